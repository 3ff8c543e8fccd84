// The lines of C source that hold a cursor's two masks, as kavro's cursor.c
// has them and kavro-embed's arrays repeat them: a comment that names the
// screen mask, its 32 bytes four a line, then the same for the cursor mask.
#ifndef KAVRO_MASK_LINES_H_
#define KAVRO_MASK_LINES_H_

#include "formats/cursor_file.h"
// The longest text format_mask_lines makes, with CR LF line breaks.
constexpr int kMaskLinesBytes = 2 * 30 + 16 * 22;

enum class LineBreak { kLf, kCrLf };

// Writes to `text` (kMaskLinesBytes long at least) the lines of the 64
// bytes in `masks`: "/* SCREEN MASK (16 words) */", eight lines of four
// values, "/* CURSOR MASK (16 words) */", eight more. A data line is a tab,
// then each value in decimal followed by a comma, a blank between; each line
// ends with `line_break`. Returns the text's length.
int format_mask_lines(const unsigned char* masks, LineBreak line_break,
                      char* text);

#endif  // KAVRO_MASK_LINES_H_
