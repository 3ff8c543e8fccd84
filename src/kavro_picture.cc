// kavro-picture: prints the picture file of a cursor file.
//
// Reads the cursor file's first 70 bytes and prints their picture, the
// "hot spot" line first, on standard output, which kavro-cursor turns back
// into the same 70 bytes. Refuses, with status 1, a file that cannot be a
// cursor file; status 2 on a usage error.

#include <cerrno>
#include <cstdio>

#include "command_line.h"
#include "cursor_file.h"
#include "input_faults.h"

namespace {

constexpr char kDescription[] =
    "Prints the picture of the cursor file CURSOR-FILE: its first line\n"
    "\"hot spot X Y\", then 16 rows of 16 pixels, row 0 first:\n"
    "  .  transparent    #  black    O  white    ~  inverted\n"
    "kavro-cursor makes the cursor file again from that picture.\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n";

constexpr Program kProgram = {"kavro-picture", "CURSOR-FILE", 1, kDescription};

// Reads up to 70 bytes of the cursor file and closes it; sets `*size` to
// how many it holds, at most 70. Reports what stops it.
bool read_cursor_file(const char* name, unsigned char* bytes,
                      std::size_t* size) {
  std::FILE* input = std::fopen(name, "rb");
  if (input == nullptr) {
    report_input_error(kProgram, "open", name, errno);
    return false;
  }
  errno = 0;
  *size = std::fread(bytes, 1, kCursorBytes, input);
  const int read_errno = errno;
  const bool read = std::ferror(input) == 0;
  // What was read cannot be trusted once the close fails.
  errno = 0;
  const bool closed = std::fclose(input) == 0;
  if (!read || !closed) {
    report_input_error(kProgram, "read", name, !read ? read_errno : errno);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 0;
  int status = kStatusDone;
  if (!read_command_line(kProgram, argc, argv, &first, &status)) {
    return status;
  }
  const char* const name = argv[first];
  unsigned char bytes[kCursorBytes];
  std::size_t size = 0;
  if (!read_cursor_file(name, bytes, &size)) {
    return kStatusFailed;
  }
  Cursor cursor{};
  const CursorFault fault = decode_cursor(bytes, size, &cursor);
  if (fault != CursorFault::kNone) {
    report_cursor_fault(kProgram, Wanted::kCursorFile, name, fault, bytes, size,
                        cursor);
    return kStatusFailed;
  }
  char text[kPictureTextBytes];
  const int length = format_picture(cursor, text);
  return print_output(kProgram, text, static_cast<std::size_t>(length));
}
