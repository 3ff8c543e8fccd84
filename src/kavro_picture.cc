// kavro-picture: prints the picture file of a cursor file.
//
// Reads the cursor file's first 70 bytes and prints their picture, the
// "hot spot" line first, on standard output, which kavro-cursor turns back
// into the same 70 bytes. Refuses, with status 1, a file that cannot be a
// cursor file; status 2 on a usage error.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "command_line.h"
#include "cursor_file.h"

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

// Whether the bytes read as a cursor file once each header word is taken
// high byte first, as a copy made on a big-endian machine may have it.
// `bytes` holds a whole cursor file's 70.
bool is_header_high_byte_first(const unsigned char* bytes) {
  unsigned char swapped[kCursorBytes];
  std::memcpy(swapped, bytes, sizeof swapped);
  for (int at = 0; at < 6; at += 2) {  // the header's three words
    std::swap(swapped[at], swapped[at + 1]);
  }
  Cursor cursor{};
  return decode_cursor(swapped, sizeof swapped, &cursor) == CursorFault::kNone;
}

// Says why the bytes of `name` are no cursor file.
void report_fault(const char* name, CursorFault fault,
                  const unsigned char* bytes, std::size_t size,
                  const Cursor& cursor) {
  if (fault == CursorFault::kShort) {
    std::fprintf(stderr,
                 "kavro-picture: %s is no cursor file: it holds %lu bytes, "
                 "and a cursor file at least %d\n",
                 shown(name).text, static_cast<unsigned long>(size),
                 kCursorBytes);
  } else if (fault == CursorFault::kHotSpotOutside) {
    std::fprintf(stderr,
                 "kavro-picture: %s is no cursor file: its hot spot (%d, %d) "
                 "is outside -16..16 (%s)\n",
                 shown(name).text, cursor.hot_x, cursor.hot_y,
                 is_header_high_byte_first(bytes)
                     ? "are its words high byte first? a cursor file's are "
                       "low byte first"
                     : "is it a text file?");
  } else {
    std::fprintf(stderr,
                 "kavro-picture: %s is no cursor file: its third word is %u, "
                 "not 0 (a Windows .cur counts its images there)\n",
                 shown(name).text, cursor_word(bytes, 2));
  }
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
    report_fault(name, fault, bytes, size, cursor);
    return kStatusFailed;
  }
  char text[kPictureTextBytes];
  const int length = format_picture(cursor, text);
  return print_output(kProgram, text, static_cast<std::size_t>(length));
}
