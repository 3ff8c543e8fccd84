#include "input_faults.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Whether the bytes read as a cursor file once each header word is taken
// high byte first, as a copy made on a big-endian machine may have it.
// `bytes` holds a whole cursor file's 70.
bool is_header_high_byte_first(const unsigned char* bytes) {
  unsigned char swapped[kCursorBytes];
  std::memcpy(swapped, bytes, sizeof swapped);
  for (int at = 0; at < kCursorHeaderBytes; at += 2) {
    std::swap(swapped[at], swapped[at + 1]);
  }
  Cursor cursor{};
  return decode_cursor(swapped, sizeof swapped, &cursor) == CursorFault::kNone;
}

}  // namespace

void report_cursor_fault(const Program& program, const char* name,
                         CursorFault fault, const unsigned char* bytes,
                         std::size_t size, const Cursor& cursor) {
  if (fault == CursorFault::kShort) {
    std::fprintf(stderr,
                 "%s: %s is no cursor file: it holds %lu bytes, and a cursor "
                 "file at least %d\n",
                 program.name, shown(name).text,
                 static_cast<unsigned long>(size), kCursorBytes);
  } else if (fault == CursorFault::kHotSpotOutside) {
    std::fprintf(stderr,
                 "%s: %s is no cursor file: its hot spot (%d, %d) is outside "
                 "-16..16 (%s)\n",
                 program.name, shown(name).text, cursor.hot_x, cursor.hot_y,
                 is_header_high_byte_first(bytes)
                     ? "are its words high byte first? a cursor file's are "
                       "low byte first"
                     : "is it a text file?");
  } else {
    std::fprintf(stderr,
                 "%s: %s is no cursor file: its third word is %u, not 0 (a "
                 "Windows .cur counts its images there)\n",
                 program.name, shown(name).text, cursor_word(bytes, 2));
  }
}

void report_picture_error(const char* name, const PictureError& error) {
  std::fprintf(stderr, "%s:%ld:%ld: %s\n", shown(name).text, error.line,
               error.column, error.text);
}
