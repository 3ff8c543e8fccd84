// The C source kavro makes of a cursor file.
//
// A cursor file (cursor_file.h) is a 6-byte header, whose values kavro never
// uses, then a screen mask and a cursor mask of 32 bytes each; bytes from
// offset 70 on are ignored. The source text declares those 64 bytes, in file
// order, as one array of unsigned chars.
#ifndef KAVRO_CURSOR_SOURCE_H_
#define KAVRO_CURSOR_SOURCE_H_

#include <cstdio>

#include "cursor_file.h"
// The file the source text is written to, in the current directory.
constexpr const char* kCursorSourceName = "cursor.c";

enum class CursorSourceResult {
  kComplete,    // all 64 bytes were read and their text written
  kInputEnded,  // the input ended before the 64th mask byte
  kInputError,  // reading the input failed
};

// Writes the text of cursor.c for the cursor file open on `input` to
// `output`, with CR LF line breaks and no break after the closing "};".
//
// Moves `input` to offset 6 itself, wherever it stood. Where the input
// cannot seek (a pipe), it reads and drops the header instead, so a stream
// nothing has read from yet converts like a regular file.
//
// Reads all 64 mask bytes before it writes anything, so an input that ends
// early or fails leaves `output` untouched. Prints nothing, neither opens
// nor closes a stream, and leaves write errors to be found on `output` by
// the caller.
CursorSourceResult write_cursor_source(std::FILE* input, std::FILE* output);

#endif  // KAVRO_CURSOR_SOURCE_H_
