#include "embed_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "replacement.h"

namespace {

// One file to write: its path, its new text, and whether the file there
// holds that text already.
struct Output {
  char path[kReplacementPathBytes];
  char text[kEmbedTextBytes];
  int length;
  bool unchanged;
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

// Stops unless `folder` is one.
bool is_folder(const Program& program, const char* folder) {
  struct stat status {};
  if (stat(folder, &status) != 0) {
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

// The system's own calls read the earlier files: a stream, set up and
// dropped for each, costs a run that changes nothing about a fifth of its
// own instructions. Binary mode on Windows, where it is not the default.
#ifdef _WIN32
int open_to_read(const char* path) {
  return _open(path, _O_RDONLY | _O_BINARY);
}
long read_some(int fd, char* into, std::size_t size) {
  return _read(fd, into, static_cast<unsigned>(size));
}
int close_file(int fd) { return _close(fd); }
#else
// A FIFO in a file's place opens at once, and reads as empty: no file of
// kavro-embed's, and so refused, not waited on.
int open_to_read(const char* path) { return open(path, O_RDONLY | O_NONBLOCK); }
long read_some(int fd, char* into, std::size_t size) {
  return read(fd, into, size);
}
int close_file(int fd) { return close(fd); }
#endif

// Reads up to `size` bytes of the file open on `fd` into `text`, and
// closes it. Returns how many, or -1 with errno set on a failure.
long read_start(int fd, char* text, std::size_t size) {
  std::size_t got = 0;
  long last = 0;
  while (got < size && (last = read_some(fd, text + got, size - got)) > 0) {
    got += static_cast<std::size_t>(last);
  }
  const int read_errno = errno;
  const bool closed = close_file(fd) == 0;
  if (last < 0) {
    errno = read_errno;
    return -1;
  }
  return closed ? static_cast<long>(got) : -1;
}

// Looks at the file the output would replace: none, one with the same
// text, or one of kavro-embed's. Refuses any other, which is kept.
bool may_write(const Program& program, Output* output) {
  output->unchanged = false;
  const int fd = open_to_read(output->path);
  if (fd < 0 && errno == ENOENT) {
    return true;
  }
  if (fd < 0) {
    report_input_error(program, "open the earlier", output->path, errno);
    return false;
  }
  char text[kEmbedTextBytes + 1];
  const long size = read_start(fd, text, sizeof text);
  if (size < 0) {
    report_input_error(program, "read the earlier", output->path, errno);
    return false;
  }
  const auto length = static_cast<std::size_t>(size);
  output->unchanged =
      size == output->length && std::memcmp(text, output->text, length) == 0;
  if (!output->unchanged && !is_embed_output(text, length)) {
    std::fprintf(stderr,
                 "%s: %s was not written by kavro-embed, so it is "
                 "kept; move it away, or choose another NAME\n",
                 program.name, shown(output->path).text);
    return false;
  }
  return true;
}

// Replaces the output's file whole with its text.
bool write_output(const Program& program, const Output& output) {
  Replacement replacement{};
  if (!begin_replacement(output.path, &replacement)) {
    std::fprintf(stderr,
                 "%s: cannot create %s; is it a folder, or may it "
                 "or its folder not be written?\n",
                 program.name, shown(output.path).text);
    return false;
  }
  const auto length = static_cast<std::size_t>(output.length);
  const bool written =
      std::fwrite(output.text, 1, length, replacement.stream) == length;
  const ReplacementEnd end = written ? commit_replacement(&replacement)
                                     : abandon_replacement(&replacement);
  if (end != ReplacementEnd::kDone) {
    std::fprintf(stderr, "%s: cannot write %s (is the disk full?)%s\n",
                 program.name, shown(output.path).text,
                 end == ReplacementEnd::kIncomplete
                     ? "; it is left incomplete"
                     : "; an earlier file of that name is kept");
    return false;
  }
  return true;
}

}  // namespace

int write_embed_files(const Program& program, const char* folder,
                      const EmbedCursor& cursor) {
  // 12 KiB together, too much for some systems' stacks.
  static Output source;
  static Output header;
  if ((folder != nullptr && !is_folder(program, folder)) ||
      !set_paths(program, folder, cursor.name, &source, &header)) {
    return kStatusFailed;
  }
  source.length = format_embed_source(cursor, source.text);
  header.length = format_embed_header(cursor, header.text);
  if (!may_write(program, &source) || !may_write(program, &header)) {
    return kStatusFailed;
  }
  // NAME.c first, so that the header is never the older of the two.
  const bool written = (source.unchanged || write_output(program, source)) &&
                       (header.unchanged || write_output(program, header));
  return written ? kStatusDone : kStatusFailed;
}
