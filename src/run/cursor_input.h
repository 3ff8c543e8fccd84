// Reading the cursor a program is given, whatever file holds it, with one
// order of telling the files apart and one set of messages, for
// kavro-cursor, kavro-picture and kavro-embed alike.
//
// The order, by content only, never by name, from the file's first 70
// bytes:
//   1. a Windows cursor or icon file, or an X bitmap (foreign_cursor.h);
//   2. where the program reads pictures, a picture: a file whose first byte
//      starts one (is_picture_start), also with --hot-spot;
//   3. a cursor file. One that is none (its header out of range, or too
//      short; with --hot-spot, whose header is not judged, too short) but
//      holds text, where the program reads pictures, is refused with the
//      picture reader's message, which names the line and the column; any
//      other is refused as the cursor file it is not.
//
// A colour form reads its source through read_colour_source, in this
// order, by content too:
//   1. a PNG image (png_image.h), by its signature;
//   2. an Xcursor file (xcursor_image.h), by its magic;
//   3. a Windows cursor or icon file of any depth (icon_image.h);
// and refuses any other, naming the three.
//
// kavro-embed's two-colour forms read theirs through read_two_colour_source,
// which takes a colour source too, told before all else by its first bytes:
//   1. a PNG image, by its signature, whose first byte, 0x89, starts no
//      cursor file (it is no low byte of a hot spot x from -16 to 16), no
//      picture and no Windows file or X bitmap;
//   2. an Xcursor file, by its magic "Xcur": 'X' (0x58) starts none of them
//      either;
//   3. a Windows file of colour images (holds_colour_images in
//      foreign_cursor.h): of more than one image, or one of a PNG or of 4,
//      8, 24 or 32 bits a pixel, which decode_windows_cursor refuses;
// then every file read_cursor_source takes, as it takes it: a 1-bit
// Windows file is read as before. The colour parts are a unit of their own
// (cursor_input_colour.cc), so that only kavro-embed links the colour
// decoders.
#ifndef KAVRO_RUN_CURSOR_INPUT_H_
#define KAVRO_RUN_CURSOR_INPUT_H_

#include <cstddef>
#include <cstdio>

#include "files/file_facts.h"
#include "formats/colour_image.h"
#include "formats/cursor_file.h"
#include "run/command_line.h"
#include "run/input_faults.h"

// What a program asks to read.
struct InputRequest {
  const char* name;       // the file, or "-" for standard input
  Wanted wanted;          // what the program reads, as its messages say
  const char* mask_name;  // --mask's X bitmap, or nullptr
  // --hot-spot was given: a cursor file's header is not judged, as the
  // hot spot comes from the command line.
  bool header_ignored;
};

// The kinds of file a cursor is read from.
enum class SourceKind { kCursorFile, kPicture, kWindows, kXbm, kColour };

struct CursorSource {
  Cursor cursor;
  SourceKind kind;
  bool hot_spot_line;  // a picture whose own first line gave the hot spot
};

// Opens `request.name` to be read (standard input for "-"), in binary
// mode; returns nullptr once it has said why it cannot. A program that
// must not write over its input asks which file it is (file_facts.h)
// before it reads it; the others need not ask.
std::FILE* open_cursor_source(const Program& program,
                              const InputRequest& request);

// Reads the cursor of `request.name`, open on `stream`, into `source`, and
// closes the stream.
// A cursor file is read to its 70th byte; anything else whole, up to its
// format's limit. Returns false once it has said on standard error, as
// `program`, what stops it: the file cannot be opened, read or closed
// (with the system's reason), is no file of a kind the program reads, or
// --mask was given for a file that is no X bitmap.
bool read_cursor_source(const Program& program, const InputRequest& request,
                        std::FILE* stream, CursorSource* source);

// Reads as read_cursor_source does, where the file's first `start_size`
// bytes are read already into `start`: kCursorBytes, or fewer where the
// file holds no more.
bool read_cursor_source_rest(const Program& program,
                             const InputRequest& request, std::FILE* stream,
                             const unsigned char* start, std::size_t start_size,
                             CursorSource* source);

// Says that --mask was given for `name`, which is no X bitmap.
void report_mask_unused(const Program& program, const char* name);

// Opens, tells which file it is in `facts` (has_identity false where the
// system cannot), and reads the cursor of `request.name`: for a program
// that must not write over its input. Inline, so that a program that does
// not ask links none of file_facts.h's calls.
inline bool read_identified_source(const Program& program,
                                   const InputRequest& request,
                                   FileFacts* facts, CursorSource* source) {
  std::FILE* const stream = open_cursor_source(program, request);
  if (stream == nullptr) {
    return false;
  }
  if (!describe_open_file(stream, facts)) {
    facts->has_identity = false;
  }
  return read_cursor_source(program, request, stream, source);
}
// The colour sources.
enum class ColourKind { kPng, kXcursor, kWindows };

struct ColourSource {
  ColourKind kind;
  unsigned frames;  // of an Xcursor file's size taken; 1 for the others
};

// Reads the colour image of `request.name`, open on `stream` (from
// open_cursor_source), into `image`, and closes the stream. `wanted_size`
// is --size's value, or 0: an Xcursor file's nominal size, a Windows
// file's width. A PNG or Windows file is read whole, up to its format's
// limit; an Xcursor file forward, with fread alone, holding only its
// table and the image taken and skipping the rest, but to its end, so that
// one past its limit is refused too (reading by offset would take C
// library calls that every run would bind at its start, and a pipe has
// none). `request`'s mask is not taken. Returns false once it has said on
// standard error, as `program`, what stops it: the file cannot be read or
// closed (with the system's reason), is none of the colour sources, or its
// decoder refuses it (with the reason).
bool read_colour_source(const Program& program, const InputRequest& request,
                        unsigned wanted_size, std::FILE* stream,
                        ColourImage* image, ColourSource* source);

// Reads the cursor of `request.name`, open on `stream`, into `source` for
// a two-colour form, and closes the stream: a colour source (of the kinds
// above) as kColour, anything else as read_cursor_source reads it.
// `wanted_size` is --size's value, or 0, and is refused (said, false) for
// any source but an Xcursor file or a Windows file of colour images, as
// --mask is for a colour source. A colour source is refused where it is
// not 16x16, naming its size and that the colour forms take any; where a
// pixel is none of the four kinds (colour_cursor.h), naming the first by
// its x and y from 0 and its colour as #RRGGBBAA; and, without --hot-spot
// (`request.header_ignored`), where it has no hot spot of its own (a PNG,
// an .ico) or one outside its pixels. The hot spot is the file's, or 0 0
// where --hot-spot is to give it.
bool read_two_colour_source(const Program& program, const InputRequest& request,
                            unsigned wanted_size, std::FILE* stream,
                            CursorSource* source);

// Says that the colour source `name` holds no hot spot and --hot-spot must
// give it: a silent 0 0 is the classic wrong hot spot.
void report_no_hot_spot(const Program& program, const char* name);

#endif  // KAVRO_RUN_CURSOR_INPUT_H_
