#include "run/cursor_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "formats/foreign_cursor.h"

namespace {

// What a failed open or read of the file is said to be, after "cannot ".
struct Verbs {
  const char* open;
  const char* read;
};

Verbs verbs_for(Wanted wanted) {
  return wanted == Wanted::kPicture
             ? Verbs{"open the picture", "read the picture"}
             : Verbs{"open", "read"};
}

// An open input with what was read of it and what its reads did.
struct Input {
  const Program& program;
  const InputRequest& request;
  const char* name;  // as messages show it
  Verbs verbs;
  std::FILE* stream;
  const unsigned char* start;  // the first kCursorBytes, or all the file holds
  std::size_t start_size;
};

// Closes the input, and says so where that failed after a read that did
// not: what was read cannot be trusted once the close fails.
bool close_input(const Input& input, bool read) {
  errno = 0;
  const bool closed = std::fclose(input.stream) == 0;
  if (!closed && read) {
    report_input_error(input.program, input.verbs.read, input.name, errno);
  }
  return closed;
}

// Static: too much for some systems' stacks. One more byte than is read,
// to tell a file that goes past the limit.
unsigned char file_bytes[kForeignFileBytes + 1];

// Reads `stream` to its end after the `start_size` bytes of `start` (an
// array of kCursorBytes where start_size is not 0) into file_bytes; sets
// `*size`. Reports what stops it.
bool read_whole(const Program& program, const char* read_verb, const char* name,
                const unsigned char* start, std::size_t start_size,
                std::FILE* stream, std::size_t* size) {
  // All kCursorBytes of the start, which the read then writes over past
  // start_size: a copy of a constant length is made in place, where one the
  // compiler cannot bound would be a checked call (__memcpy_chk), one more
  // of the C library's calls for the loader to look up on every run.
  if (start_size != 0) {
    std::memcpy(file_bytes, start, kCursorBytes);
  }
  errno = 0;
  *size = start_size + std::fread(file_bytes + start_size, 1,
                                  sizeof file_bytes - start_size, stream);
  if (std::ferror(stream) != 0) {
    report_input_error(program, read_verb, name, errno);
    return false;
  }
  if (*size > static_cast<std::size_t>(kForeignFileBytes)) {
    std::fprintf(stderr,
                 "%s: %s holds more than %ld bytes, far more than a cursor "
                 "of its form; is it the right file?\n",
                 program.name, shown(name).text, kForeignFileBytes);
    return false;
  }
  return true;
}

bool report_refusal(const Program& program, const char* name,
                    const ForeignError& error) {
  std::fprintf(stderr, "%s: %s %s\n", program.name, shown(name).text,
               error.text);
  return false;
}

// Reads the X bitmap `name` of --mask ("-": standard input).
bool read_mask(const Program& program, const char* name, XBitmap* mask) {
  std::FILE* stream = open_input(name);
  if (stream == nullptr) {
    report_input_error(program, "open the mask", name, errno);
    return false;
  }
  name = input_label(name);
  std::size_t size = 0;
  const bool read =
      read_whole(program, "read the mask", name, nullptr, 0, stream, &size);
  errno = 0;
  if (std::fclose(stream) != 0 && read) {
    report_input_error(program, "read the mask", name, errno);
    return false;
  }
  ForeignError error{};
  if (read && foreign_form(file_bytes, size) != ForeignForm::kXbm) {
    std::fprintf(stderr,
                 "%s: the mask %s is no X bitmap; --mask takes the X bitmap "
                 "of the cursor's mask\n",
                 program.name, shown(name).text);
    return false;
  }
  return read && (decode_xbm(reinterpret_cast<const char*>(file_bytes), size,
                             mask, &error) ||
                  report_refusal(program, name, error));
}

// Reads the rest of the Windows file or X bitmap that `form` says the
// input is, and its mask.
bool read_foreign(const Input& input, ForeignForm form, Cursor* cursor) {
  const Program& program = input.program;
  const char* const mask_name = input.request.mask_name;
  if (form != ForeignForm::kXbm && mask_name != nullptr) {
    report_mask_unused(program, input.name);
    return false;
  }
  std::size_t size = 0;
  if (!read_whole(program, input.verbs.read, input.name, input.start,
                  input.start_size, input.stream, &size)) {
    return false;
  }
  ForeignError error{};
  if (form == ForeignForm::kWindows) {
    return decode_windows_cursor(file_bytes, size, cursor, &error) ||
           report_refusal(program, input.name, error);
  }
  XBitmap bitmap{};
  if (!decode_xbm(reinterpret_cast<const char*>(file_bytes), size, &bitmap,
                  &error)) {
    return report_refusal(program, input.name, error);
  }
  XBitmap mask{};
  if (mask_name != nullptr && !read_mask(program, mask_name, &mask)) {
    return false;
  }
  // X itself draws such a bitmap as a square, which is seldom what was meant.
  if (mask_name == nullptr) {
    std::fprintf(stderr,
                 "%s: note: %s is an X bitmap without --mask, so no pixel of "
                 "it is transparent: it is black where a bit is set, else "
                 "white; give its mask with --mask FILE\n",
                 program.name, shown(input.name).text);
  }
  cursor_of_xbm(bitmap, mask_name != nullptr ? &mask : nullptr, cursor);
  return true;
}

// Reads the rest of the picture, and closes the input.
bool read_picture_input(const Input& input, Wanted wanted, Cursor* cursor) {
  PictureError error{};
  errno = 0;
  const PictureResult result =
      read_picture(input.stream, cursor, &error, input.start, input.start_size);
  const int read_errno = errno;
  errno = 0;
  const bool closed = std::fclose(input.stream) == 0;
  const int close_errno = errno;
  if (result == PictureResult::kRefused) {
    report_picture_error(input.program, wanted, input.name, error);
    return false;
  }
  if (result == PictureResult::kInputError || !closed) {
    report_input_error(
        input.program, input.verbs.read, input.name,
        result == PictureResult::kInputError ? read_errno : close_errno);
    return false;
  }
  if (input.request.mask_name != nullptr) {
    report_mask_unused(input.program, input.name);
    return false;
  }
  return true;
}

// Whether the `size` bytes at `bytes` are text: no control character but
// tab, LF and CR, and no NUL, which every cursor file's zero word holds.
// Bytes from 0x80 on are taken for text, as UTF-8 has them.
bool holds_text(const unsigned char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char c = bytes[i];
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
      return false;
    }
  }
  return size > 0;
}

// Reads the cursor file of the first 70 bytes, and closes the input. One
// that is none but holds text is refused as the picture it may be meant
// for, where the program reads pictures; with --hot-spot, whose header may
// hold anything, only where it is too short to be one.
bool read_cursor_file_input(const Input& input, Cursor* cursor) {
  const Wanted wanted = input.request.wanted;
  const CursorFault fault =
      decode_cursor(input.start, input.start_size, cursor);
  const bool header_fault_only =
      input.request.header_ignored && fault != CursorFault::kShort;
  if (fault != CursorFault::kNone && !header_fault_only &&
      wanted == Wanted::kEither && holds_text(input.start, input.start_size)) {
    return read_picture_input(input, wanted, cursor);
  }
  if (!close_input(input, true)) {
    return false;
  }
  if (input.request.mask_name != nullptr) {
    report_mask_unused(input.program, input.name);
    return false;
  }
  if (fault == CursorFault::kNone) {
    return true;
  }
  // With --hot-spot the header may hold anything; an image is still none.
  if (header_fault_only) {
    return !report_other_file(input.program, wanted, input.name, input.start,
                              input.start_size);
  }
  report_cursor_fault(input.program, wanted, input.name, fault, input.start,
                      input.start_size, *cursor);
  return false;
}

// What read_cursor_source does after the file's start: one body for it and
// read_cursor_source_rest, so that the programs that read through the
// first make no call more for it (bench/callgrind.sh counts their runs).
inline bool read_after_start(const Program& program,
                             const InputRequest& request, std::FILE* stream,
                             const unsigned char* start, std::size_t start_size,
                             CursorSource* source) {
  const Input input{program,
                    request,
                    input_label(request.name),
                    verbs_for(request.wanted),
                    stream,
                    start,
                    start_size};
  const ForeignForm form = foreign_form(start, start_size);
  if (form != ForeignForm::kNone) {
    source->kind =
        form == ForeignForm::kWindows ? SourceKind::kWindows : SourceKind::kXbm;
    const bool read = read_foreign(input, form, &source->cursor);
    return close_input(input, read) && read;
  }
  const bool picture = request.wanted == Wanted::kPicture ||
                       (request.wanted == Wanted::kEither && start_size > 0 &&
                        is_picture_start(start[0]));
  if (picture) {
    source->kind = SourceKind::kPicture;
    source->hot_spot_line = start_size > 0 && start[0] == 'h';
    return read_picture_input(input, request.wanted, &source->cursor);
  }
  source->kind = SourceKind::kCursorFile;
  return read_cursor_file_input(input, &source->cursor);
}

}  // namespace

std::FILE* open_cursor_source(const Program& program,
                              const InputRequest& request) {
  std::FILE* const stream = open_input(request.name);
  if (stream == nullptr) {
    report_input_error(program, verbs_for(request.wanted).open, request.name,
                       errno);
  }
  return stream;
}

void report_mask_unused(const Program& program, const char* name) {
  std::fprintf(stderr,
               "%s: --mask is for an X bitmap, and %s is none; leave it out\n",
               program.name, shown(name).text);
}

bool read_cursor_source(const Program& program, const InputRequest& request,
                        std::FILE* stream, CursorSource* source) {
  unsigned char start[kCursorBytes];
  errno = 0;
  const std::size_t start_size = std::fread(start, 1, sizeof start, stream);
  if (std::ferror(stream) != 0) {
    const int read_errno = errno;
    std::fclose(stream);  // nothing was read to trust
    report_input_error(program, verbs_for(request.wanted).read,
                       input_label(request.name), read_errno);
    return false;
  }
  return read_after_start(program, request, stream, start, start_size, source);
}

bool read_cursor_source_rest(const Program& program,
                             const InputRequest& request, std::FILE* stream,
                             const unsigned char* start, std::size_t start_size,
                             CursorSource* source) {
  return read_after_start(program, request, stream, start, start_size, source);
}
