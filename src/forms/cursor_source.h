// The C source kavro makes of a cursor file.
//
// A cursor file (cursor_file.h) is a 6-byte header, whose values kavro never
// uses, then a screen mask and a cursor mask of 32 bytes each; bytes from
// offset 70 on are ignored. The source text declares those 64 bytes, in file
// order, as one array of unsigned chars.
#ifndef KAVRO_CURSOR_SOURCE_H_
#define KAVRO_CURSOR_SOURCE_H_

#include <cstdio>

#include "formats/cursor_file.h"
// The file the source text is written to, in the current directory.
constexpr const char* kCursorSourceName = "cursor.c";

enum class CursorSourceResult {
  kComplete,    // all 64 mask bytes were read
  kInputEnded,  // the input ended before the 64th mask byte
  kInputError,  // reading the input failed
};

// Reads the 64 mask bytes of the cursor file open on `input` into `masks`,
// in file order.
//
// Moves `input` to offset 6 itself, wherever it stood. Where the input
// cannot seek (a pipe), it reads and drops the header instead, so a stream
// nothing has read from yet reads like a regular file. Prints nothing, and
// neither opens nor closes the stream.
CursorSourceResult read_cursor_masks(std::FILE* input, unsigned char* masks);

// Writes the text of cursor.c for the 64 mask bytes at `masks` to `output`,
// with CR LF line breaks and no break after the closing "};". Prints
// nothing else, neither opens nor closes the stream, and leaves write
// errors to be found on `output` by the caller.
void write_cursor_source(const unsigned char* masks, std::FILE* output);

#endif  // KAVRO_CURSOR_SOURCE_H_
