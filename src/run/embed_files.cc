#include "run/embed_files.h"

#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/replacement.h"

namespace {

// One file to write: its path, its new text (in `own`, a caller's, or one
// written piece by piece as often as asked), whether the file there holds that
// text already, whether there was one, and whether this run replaced it.
struct Output {
  char path[kReplacementPathBytes];
  char own[kEmbedTextBytes];
  const char* text;
  std::size_t length;
  const EmbedStream* stream;  // the text written piece by piece, or null
  bool unchanged;
  bool existed;
  bool replaced;
};

// Whether `c` ends a folder's name in a path: a backslash does so on
// Windows alone, and is a letter of a name elsewhere.
bool is_separator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

// Sets the paths of NAME.c and NAME.h, in `folder` unless it is null.
bool set_paths(const Program& program, const char* folder, const char* name,
               Output* source, Output* header) {
  const std::size_t folder_length = folder != nullptr ? std::strlen(folder) : 0;
  const bool separated =
      folder_length == 0 || is_separator(folder[folder_length - 1]);
  const std::size_t name_length = std::strlen(name);
  const std::size_t length =
      folder_length + (separated ? 0 : 1) + name_length + 2;  // ".c"
  if (length >= sizeof source->path) {
    std::fprintf(stderr, "%s: the path of %s.c in %s is too long\n",
                 program.name, name, shown(folder).text);
    return false;
  }
  // Each piece is copied with its '\0', which the next one overwrites.
  char* at = source->path;
  if (folder_length > 0) {
    std::memcpy(at, folder, folder_length + 1);
    at += folder_length;
  }
  if (!separated) {
    *at++ = '/';
  }
  std::memcpy(at, name, name_length + 1);
  std::memcpy(at + name_length, ".c", 3);
  std::memcpy(header->path, source->path, length + 1);
  header->path[length - 1] = 'h';
  return true;
}

// Asks for `folder` as stat does. Windows' stat finds no folder by a name
// that ends in a separator ("out/"), which the paths of the files keep as
// given: it is asked for without them, but a root's own ("/", "C:/").
int stat_folder(const char* folder, struct stat* status) {
#ifdef _WIN32
  char trimmed[kReplacementPathBytes];
  std::size_t length = std::strlen(folder);
  if (length >= sizeof trimmed) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(trimmed, folder, length + 1);
  while (length > 1 && is_separator(trimmed[length - 1]) &&
         trimmed[length - 2] != ':') {
    trimmed[--length] = '\0';
  }
  return stat(trimmed, status);
#else
  return stat(folder, status);
#endif
}

// Stops unless `folder` is one.
bool is_folder(const Program& program, const char* folder) {
  struct stat status {};
  if (stat_folder(folder, &status) != 0) {
    report_input_error(program, "use the folder", folder, errno);
    return false;
  }
  if ((status.st_mode & S_IFMT) != S_IFDIR) {
    std::fprintf(stderr,
                 "%s: %s is no folder; -o takes the folder "
                 "to write in\n",
                 program.name, shown(folder).text);
    return false;
  }
  return true;
}

// What reading the start of an earlier file found.
enum class Earlier { kNone, kRead, kOpenFailed, kReadFailed };

// Reads up to `size` bytes of the file at `path` into `text`, sets `*got`
// to how many and `*regular` to whether it is a regular file, and closes
// it; sets errno where it fails (0 where the system gives no errno). The
// system's own calls read it: a stream, set up and dropped for each file, costs
// a run that changes nothing about a fifth of its own instructions.
Earlier read_earlier(const char* path, char* text, std::size_t size,
                     std::size_t* got, bool* regular);

#ifdef _WIN32

// Shared for deletion too, so that a run at once may replace the file while
// this one reads it; Windows refuses the replacement otherwise.
Earlier read_earlier(const char* path, char* text, std::size_t size,
                     std::size_t* got, bool* regular) {
  HANDLE file =
      CreateFileA(path, GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    errno = error == ERROR_ACCESS_DENIED    ? EACCES
            : error == ERROR_PATH_NOT_FOUND ? ENOENT
                                            : 0;
    return error == ERROR_FILE_NOT_FOUND ? Earlier::kNone
                                         : Earlier::kOpenFailed;
  }
  *regular = GetFileType(file) == FILE_TYPE_DISK;
  *got = 0;
  DWORD last = 0;
  BOOL read = TRUE;
  while (*got < size &&
         (read = ReadFile(file, text + *got, static_cast<DWORD>(size - *got),
                          &last, nullptr)) != 0 &&
         last > 0) {
    *got += last;
  }
  const bool closed = CloseHandle(file) != 0;
  errno = 0;
  return read != 0 && closed ? Earlier::kRead : Earlier::kReadFailed;
}

#else

// A FIFO in a file's place opens at once, and reads as empty: no file of
// kavro-embed's, and so refused, not waited on.
Earlier read_earlier(const char* path, char* text, std::size_t size,
                     std::size_t* got, bool* regular) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    return errno == ENOENT ? Earlier::kNone : Earlier::kOpenFailed;
  }
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    const int stat_errno = errno;
    close(fd);
    errno = stat_errno;
    return Earlier::kReadFailed;
  }
  *regular = S_ISREG(status.st_mode);
  *got = 0;
  ssize_t last = 0;
  while (*got < size && (last = read(fd, text + *got, size - *got)) > 0) {
    *got += static_cast<std::size_t>(last);
  }
  const int read_errno = errno;
  const bool closed = close(fd) == 0;
  if (last < 0) {
    errno = read_errno;
    return Earlier::kReadFailed;
  }
  return closed ? Earlier::kRead : Earlier::kReadFailed;
}

#endif

// An earlier file opened again, to be compared with a text written piece
// by piece (EmbedStream), a piece at a time: the text is never held whole.
#ifdef _WIN32

using EarlierFile = HANDLE;

bool open_again(const char* path, EarlierFile* file) {
  *file = CreateFileA(path, GENERIC_READ,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return *file != INVALID_HANDLE_VALUE;
}

bool read_some(EarlierFile file, char* into, std::size_t count,
               std::size_t* got) {
  DWORD last = 0;
  const bool read =
      ReadFile(file, into, static_cast<DWORD>(count), &last, nullptr) != 0;
  *got = last;
  return read;
}

bool close_again(EarlierFile file) { return CloseHandle(file) != 0; }

#else

using EarlierFile = int;

bool open_again(const char* path, EarlierFile* file) {
  *file = open(path, O_RDONLY | O_NONBLOCK);
  return *file >= 0;
}

bool read_some(EarlierFile file, char* into, std::size_t count,
               std::size_t* got) {
  const ssize_t last = read(file, into, count);
  *got = last > 0 ? static_cast<std::size_t>(last) : 0;
  return last >= 0;
}

bool close_again(EarlierFile file) { return close(file) == 0; }

#endif

// Whether the next `size` bytes of the earlier file are `bytes`: a
// ColourSink's write, whose context is the file.
bool same_piece(void* context, const char* bytes, std::size_t size) {
  const EarlierFile file = *static_cast<EarlierFile*>(context);
  static char earlier[kColourPieceBytes];
  std::size_t got = 0;
  std::size_t last = 0;
  while (got < size && read_some(file, earlier + got, size - got, &last) &&
         last > 0) {
    got += last;
  }
  return got == size && std::memcmp(earlier, bytes, size) == 0;
}

// Whether the file at `path` holds the text of `stream`, no more and no
// less. Opened again, as the first read of it was closed: where another
// run replaced the file in between, what is compared is the file that this
// run would replace, which is what matters. False where it cannot be read,
// so that the file is written.
bool same_as_stream(const char* path, const EmbedStream& stream) {
  EarlierFile file{};
  if (!open_again(path, &file)) {
    return false;
  }
  char after = 0;
  std::size_t last = 1;
  const bool same =
      stream.write(stream.context, ColourSink{&file, same_piece}) &&
      read_some(file, &after, 1, &last) && last == 0;
  return close_again(file) && same;
}

// How a step went: done; refused, for good; or failed, where a later try
// may pass.
enum class Step { kDone, kRefused, kFailed };

// Windows refuses to open or replace a file while another run replaces it
// (ERROR_ACCESS_DENIED: under Wine, for one rename in four where four runs
// at once replace one file), and the earlier file is then kept. There a
// failed try is made again a little later, a few times, before the run
// fails; elsewhere a failure is final.
#ifdef _WIN32
constexpr int kTries = 10;
void pause_before(int next_try) { Sleep(static_cast<DWORD>(next_try)); }
#else
constexpr int kTries = 1;
void pause_before(int /*next_try*/) {}
#endif

// Looks at the file the output would replace: none, one with the same
// text, or one of kavro-embed's: one that starts as its files do, or an
// empty regular file, which holds nothing to lose (as a run in place that
// was cut short may leave it). Refuses any other, which is kept: a FIFO,
// which reads as empty, too. Says why
// it fails only where `last` try.
Step may_write(const Program& program, Output* output, bool last) {
  output->unchanged = false;
  output->existed = false;
  // Static: 4 KiB is too much for some systems' stacks.
  static char text[kEmbedTextBytes + 1];
  std::size_t size = 0;
  bool regular = false;
  const Earlier earlier =
      read_earlier(output->path, text, sizeof text, &size, &regular);
  if (earlier == Earlier::kNone) {
    return Step::kDone;
  }
  output->existed = true;
  if (earlier != Earlier::kRead) {
    if (last) {
      report_input_error(program,
                         earlier == Earlier::kOpenFailed ? "open the earlier"
                                                         : "read the earlier",
                         output->path, errno);
    }
    return Step::kFailed;
  }
  output->unchanged = output->stream != nullptr
                          ? same_as_stream(output->path, *output->stream)
                          : size == output->length &&
                                std::memcmp(text, output->text, size) == 0;
  if (!output->unchanged && !is_embed_output(text, size) &&
      !(size == 0 && regular)) {
    std::fprintf(stderr,
                 "%s: %s was not written by kavro-embed, so it is "
                 "kept; move it away, or choose another NAME\n",
                 program.name, shown(output->path).text);
    return Step::kRefused;
  }
  return Step::kDone;
}

// Says why the output's file could not be replaced: where `first`, the
// other file, was replaced already, that the two are one run's no longer.
void report_failure(const Program& program, const Output& output,
                    const Output* first, const Replacement& replacement,
                    bool begun, ReplacementEnd end) {
  // A first file unchanged beside a second that must change was left so
  // by an earlier run that failed on the second: the pair is no one run's.
  if (first != nullptr && (first->replaced || first->unchanged)) {
    report_second_failure(program, output.path, first->path, first->replaced,
                          replacement, begun, end);
  } else if (begun) {
    report_write_failure(program, output.path, replacement, end);
  } else {
    report_create_failure(program, output.path, replacement);
  }
}

// Replaces the output's file whole with its text, unless it holds that
// text already. Says why it fails only where `last` try, or where a file
// written in place is left incomplete, which no later try would mend.
// `first` is the file written before this one, if any.
Step write_output(const Program& program, Output* output, const Output* first,
                  bool last) {
  if (output->unchanged) {
    return Step::kDone;
  }
  Replacement replacement{};
  ReplacementEnd end = ReplacementEnd::kDone;
  // Whole, or a piece at a time where the text is too large to hold.
  const auto write = [output](std::FILE* stream) {
    return output->stream != nullptr
               ? output->stream->write(output->stream->context,
                                       ColourSink{stream, write_to_stream})
               : std::fwrite(output->text, 1, output->length, stream) ==
                     output->length;
  };
  if (!replace_file(output->path, write, &replacement, &end)) {
    if (last) {
      report_failure(
          program, *output, first, replacement, false,
          output->existed ? ReplacementEnd::kKept : ReplacementEnd::kFailed);
    }
    return Step::kFailed;
  }
  if (end == ReplacementEnd::kDone) {
    output->replaced = true;
    return Step::kDone;
  }
  if (last || end == ReplacementEnd::kIncomplete) {
    report_failure(program, *output, first, replacement, true, end);
  }
  return end == ReplacementEnd::kIncomplete ? Step::kRefused : Step::kFailed;
}

// One try at both files: both are looked at before either is written, so
// that a refused one leaves both; NAME.c is written first, so that the
// header is never the older of the two.
Step write_both(const Program& program, Output* source, Output* header,
                bool last) {
  Step step = may_write(program, source, last);
  if (step == Step::kDone) {
    step = may_write(program, header, last);
  }
  if (step == Step::kDone) {
    step = write_output(program, source, nullptr, last);
  }
  return step == Step::kDone ? write_output(program, header, source, last)
                             : step;
}

#ifdef _WIN32

// Windows runs at once are not serialised across the two files: NAME.c's
// check of NAME.h's stamp still keeps a pair of two runs from compiling.
void take_turn_in(const char* /*folder*/) {}

#else

// The folder held locked until the run ends.
int g_turn = -1;

// Waits until no other run of kavro-embed writes in `folder` (the current
// one where it is null), and keeps others waiting until this run ends: a
// lock (flock) on the folder, held from before either file is looked at
// until both are written. So whose file each is is judged under the lock
// that the writes are made under, and runs at once of one NAME leave one
// run's pair, never the pixels of one and the hot spot of another. A
// folder that cannot be opened or locked (as on a file system without
// locks) is written unserialised: the stamp NAME.c checks still keeps a
// pair of two runs from compiling.
void take_turn_in(const char* folder) {
  g_turn = open(folder != nullptr ? folder : ".",
                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (g_turn >= 0 && flock(g_turn, LOCK_EX) != 0 && errno == EINTR) {
  }
}

#endif

// 16 KiB together, too much for some systems' stacks.
Output g_source;
Output g_header;

// Writes g_source and g_header, whose texts are set, in `folder`.
int write_texts(const Program& program, const char* folder, const char* name) {
  Output& source = g_source;
  Output& header = g_header;
  if ((folder != nullptr && !is_folder(program, folder)) ||
      !set_paths(program, folder, name, &source, &header)) {
    return kStatusFailed;
  }
  source.replaced = false;
  header.replaced = false;
  take_turn_in(folder);
  for (int next_try = 1;; ++next_try) {
    const bool last = next_try == kTries;
    const Step step = write_both(program, &source, &header, last);
    if (step != Step::kFailed || last) {
      return step == Step::kDone ? kStatusDone : kStatusFailed;
    }
    pause_before(next_try);
  }
}

}  // namespace

int write_embed_files(const Program& program, const char* folder,
                      const EmbedCursor& cursor) {
  const int header_length = format_embed_header(cursor, g_header.own);
  g_header.own[header_length] = '\0';  // for the source's stamp check
  g_header.text = g_header.own;
  g_header.length = static_cast<std::size_t>(header_length);
  g_header.stream = nullptr;
  g_source.stream = nullptr;
  g_source.text = g_source.own;
  g_source.length = static_cast<std::size_t>(
      format_embed_source(cursor, g_header.own, g_source.own));
  return write_texts(program, folder, cursor.name);
}

int write_embed_texts(const Program& program, const char* folder,
                      const EmbedTexts& texts) {
  g_source.stream = nullptr;
  g_header.stream = nullptr;
  g_source.text = texts.source;
  g_source.length = texts.source_length;
  g_header.text = texts.header;
  g_header.length = texts.header_length;
  return write_texts(program, folder, texts.name);
}

int write_embed_streams(const Program& program, const char* folder,
                        const char* name, const EmbedStream& source,
                        const EmbedStream& header) {
  g_source.stream = &source;
  g_header.stream = &header;
  return write_texts(program, folder, name);
}
