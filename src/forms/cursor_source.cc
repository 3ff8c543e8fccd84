#include "forms/cursor_source.h"

#include <cstddef>

#include "forms/mask_lines.h"

namespace {

// Lines 1 to 8, before the masks' lines. The box opens "/*" inside its own
// comment and names the file in capitals. All as it has always been, since
// sources that include the file may be compared with it.
constexpr char kOpening[] =
    "/*************************************\r\n"
    "/* CURSOR.C                          *\r\n"
    "/* Created with KAVRO Version 1.0    *\r\n"
    "*************************************/\r\n"
    "\r\n"
    "typedef unsigned char TUC;\r\n"
    "\r\n"
    "TUC QELCursor[] = {\r\n";
// Appended after the last data line, whose comma stays: an empty line, then
// "};" with no line break after it.
constexpr char kClosing[] = "\r\n};";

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

}  // namespace

CursorSourceResult read_cursor_masks(std::FILE* input, unsigned char* masks) {
  const CursorSourceResult result = skip_header(input);
  return result == CursorSourceResult::kComplete
             ? read_bytes(input, masks, kCursorMaskBytes)
             : result;
}

void write_cursor_source(const unsigned char* masks, std::FILE* output) {
  char lines[kMaskLinesBytes];
  const int length = format_mask_lines(masks, LineBreak::kCrLf, lines);
  std::fputs(kOpening, output);
  std::fwrite(lines, 1, static_cast<std::size_t>(length), output);
  std::fputs(kClosing, output);
}
