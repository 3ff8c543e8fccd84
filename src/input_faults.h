// Why an input is no cursor file or no picture, said the same way by every
// program that reads one, on standard error.
#ifndef KAVRO_INPUT_FAULTS_H_
#define KAVRO_INPUT_FAULTS_H_

#include <cstddef>

#include "command_line.h"
#include "cursor_file.h"

// Says why the first `size` bytes of the file `name` (at most 70, in
// `bytes`), which decode_cursor read into `cursor` with `fault`, are no
// cursor file: "PROGRAM: NAME is no cursor file: " and the reason, with a
// hint at what the file may be instead (text, a copy with its words high
// byte first, a Windows .cur). `fault` is not kNone.
void report_cursor_fault(const Program& program, const char* name,
                         CursorFault fault, const unsigned char* bytes,
                         std::size_t size, const Cursor& cursor);

// Says where and why read_picture refused the picture `name`:
// "NAME:LINE:COLUMN: TEXT", as compilers place their errors, so that
// editors can go there.
void report_picture_error(const char* name, const PictureError& error);

#endif  // KAVRO_INPUT_FAULTS_H_
