#include "cursor_source.h"

#include <charconv>
#include <cstddef>

namespace {

// Lines 1 to 9. The box opens "/*" inside its own comment and names the file
// in capitals; the mask comments count words, not values. All as it has
// always been, since sources that include the file may be compared with it.
constexpr char kOpening[] =
    "/*************************************\r\n"
    "/* CURSOR.C                          *\r\n"
    "/* Created with KAVRO Version 1.0    *\r\n"
    "*************************************/\r\n"
    "\r\n"
    "typedef unsigned char TUC;\r\n"
    "\r\n"
    "TUC QELCursor[] = {\r\n"
    "/* SCREEN MASK (16 words) */\r\n";
constexpr char kBetweenMasks[] = "/* CURSOR MASK (16 words) */\r\n";
// Appended after the last data line, whose comma stays: an empty line, then
// "};" with no line break after it.
constexpr char kClosing[] = "\r\n};";

constexpr int kValuesPerLine = 4;
constexpr int kLinesPerMask = kCursorMaskBytes / 2 / kValuesPerLine;

// Tells, once a read came up short, whether the input ended or failed.
CursorSourceResult why_reading_stopped(std::FILE* input) {
  return std::ferror(input) != 0 ? CursorSourceResult::kInputError
                                 : CursorSourceResult::kInputEnded;
}

// Reads exactly `size` bytes into `into`.
CursorSourceResult read_bytes(std::FILE* input, unsigned char* into,
                              std::size_t size) {
  return std::fread(into, 1, size, input) == size
             ? CursorSourceResult::kComplete
             : why_reading_stopped(input);
}

// Moves `input` to the first mask byte. A pipe cannot seek, so there the
// header is read and dropped: nothing has read from such a stream before.
CursorSourceResult skip_header(std::FILE* input) {
  if (std::fseek(input, kCursorHeaderBytes, SEEK_SET) == 0) {
    return CursorSourceResult::kComplete;
  }
  unsigned char header[kCursorHeaderBytes];
  return read_bytes(input, header, sizeof header);
}

// The digits of the largest byte value, 255.
constexpr int kMostDigits = 3;

// Writes the data line of four bytes: a tab, then each value in decimal
// followed by a comma, with a blank between.
void write_data_line(const unsigned char* bytes, std::FILE* output) {
  char line[32] = "\t";
  char* end = line + 1;
  for (int i = 0; i < kValuesPerLine; ++i) {
    end = std::to_chars(end, end + kMostDigits, unsigned{bytes[i]}).ptr;
    *end++ = ',';
    *end++ = ' ';
  }
  end[-1] = '\r';
  *end++ = '\n';
  std::fwrite(line, 1, static_cast<std::size_t>(end - line), output);
}

}  // namespace

CursorSourceResult read_cursor_masks(std::FILE* input, unsigned char* masks) {
  const CursorSourceResult result = skip_header(input);
  return result == CursorSourceResult::kComplete
             ? read_bytes(input, masks, kCursorMaskBytes)
             : result;
}

void write_cursor_source(const unsigned char* masks, std::FILE* output) {
  std::fputs(kOpening, output);
  for (int line = 0; line < 2 * kLinesPerMask; ++line) {
    if (line == kLinesPerMask) {
      std::fputs(kBetweenMasks, output);
    }
    write_data_line(masks + static_cast<std::ptrdiff_t>(line) * kValuesPerLine,
                    output);
  }
  std::fputs(kClosing, output);
}
