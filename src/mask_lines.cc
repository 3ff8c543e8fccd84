#include "mask_lines.h"

#include <charconv>
#include <cstddef>
#include <cstring>

namespace {

// The mask comments count words, not values, as they always have.
constexpr char kScreenMask[] = "/* SCREEN MASK (16 words) */";
constexpr char kCursorMask[] = "/* CURSOR MASK (16 words) */";

constexpr int kValuesPerLine = 4;
constexpr int kLinesPerMask = kCursorMaskBytes / 2 / kValuesPerLine;
// The digits of the largest byte value, 255.
constexpr int kMostDigits = 3;

char* put(char* at, const char* text) {
  const std::size_t length = std::strlen(text);
  std::memcpy(at, text, length);
  return at + length;
}

// Writes the data line of four bytes.
char* put_data_line(char* at, const unsigned char* bytes,
                    const char* line_break) {
  *at++ = '\t';
  for (int i = 0; i < kValuesPerLine; ++i) {
    at = std::to_chars(at, at + kMostDigits, unsigned{bytes[i]}).ptr;
    *at++ = ',';
    if (i + 1 < kValuesPerLine) {
      *at++ = ' ';
    }
  }
  return put(at, line_break);
}

}  // namespace

int format_mask_lines(const unsigned char* masks, const char* line_break,
                      char* text) {
  char* at = text;
  for (int line = 0; line < 2 * kLinesPerMask; ++line) {
    if (line % kLinesPerMask == 0) {
      at = put(put(at, line == 0 ? kScreenMask : kCursorMask), line_break);
    }
    at = put_data_line(
        at, masks + static_cast<std::ptrdiff_t>(line) * kValuesPerLine,
        line_break);
  }
  return static_cast<int>(at - text);
}
