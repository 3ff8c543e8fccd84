#include "forms/mask_lines.h"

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

// Puts a literal without its '\0'.
template <std::size_t size>
char* put(char* at, const char (&text)[size]) {
  std::memcpy(at, text, size - 1);
  return at + size - 1;
}

char* put(char* at, LineBreak line_break) {
  if (line_break == LineBreak::kCrLf) {
    *at++ = '\r';
  }
  *at++ = '\n';
  return at;
}

// Writes the data line of four bytes.
char* put_data_line(char* at, const unsigned char* bytes,
                    LineBreak line_break) {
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

int format_mask_lines(const unsigned char* masks, LineBreak line_break,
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
