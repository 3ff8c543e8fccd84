// Why an input is no cursor file or no picture, said the same way by every
// program that reads one, on standard error.
#ifndef KAVRO_INPUT_FAULTS_H_
#define KAVRO_INPUT_FAULTS_H_

#include <cstddef>

#include "formats/cursor_file.h"
#include "run/command_line.h"

// What a program reads: a cursor file (kavro-picture), a picture
// (kavro-cursor), or either (kavro-embed).
enum class Wanted { kCursorFile, kPicture, kEither };

// Says why the first `size` bytes of the file `name` (at most 70, in
// `bytes`), which decode_cursor read into `cursor` with `fault`, are no
// cursor file. Where those bytes show what else the file is (see
// report_other_file), says that; otherwise "PROGRAM: NAME is no cursor
// file: " and the reason, with a hint at what the file may be instead
// (text, a copy with its words high byte first, a Windows .cur). `fault` is
// not kNone.
void report_cursor_fault(const Program& program, Wanted wanted,
                         const char* name, CursorFault fault,
                         const unsigned char* bytes, std::size_t size,
                         const Cursor& cursor);

// Says why read_picture refused the picture `name`. Where its first bytes
// show what else the file is (see report_other_file), says that; otherwise
// where and why: "NAME:LINE:COLUMN: TEXT", as compilers place their errors,
// so that editors can go there.
void report_picture_error(const Program& program, Wanted wanted,
                          const char* name, const PictureError& error);

// What else than what a program reads a file's first bytes show it to be.
enum class OtherFile { kNone, kImage, kPicture, kCursorFile };

// Tells from the first `size` bytes of a file whether it is a file given by
// mistake: a PNG, GIF, BMP or JPEG image or an Xcursor file (kImage, with
// `*format` its name, "PNG", "Xcursor" and so on), told by the bytes each
// format starts with; and, where
// the program reads the other one only, a picture (its hot spot line, or a
// row of 16 pixels and its line's end) or a whole cursor file.
OtherFile tell_other_file(Wanted wanted, const unsigned char* bytes,
                          std::size_t size, const char** format);

// Where tell_other_file tells the file `name` for another, says so on
// standard error, and what to do, and returns true; returns false, saying
// nothing, otherwise.
bool report_other_file(const Program& program, Wanted wanted, const char* name,
                       const unsigned char* bytes, std::size_t size);

#endif  // KAVRO_INPUT_FAULTS_H_
