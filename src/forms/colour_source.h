// NAME.c and NAME.h of a colour cursor, any size with alpha, for the four
// calls that take one (--for sdl-color, glfw, xcursor, windows-color): the
// form's arrays, each row of pixels starting a line, and a header that
// names its call in a comment and defines NAME_width, NAME_height,
// NAME_hot_x and NAME_hot_y.
//
// A 256x256 image is 256 KiB of pixels and a few MB of C, so the text is
// not made whole in memory: it goes to a sink, a few KiB at a time, which
// may write a file, compare it with one, or collect it. The files start
// as every file of kavro-embed does (kEmbedMadeBy), are C89, and have LF
// line breaks on every system, as form_source.h's do.
#ifndef KAVRO_FORMS_COLOUR_SOURCE_H_
#define KAVRO_FORMS_COLOUR_SOURCE_H_

#include <cstddef>
#include <cstdint>

#include "formats/colour_image.h"
#include "forms/form_cursor.h"

// The colour forms (form_table.h's rows that are `colour`), each with the
// array it takes:
// - kSdlColor: unsigned char NAME_pixels[W*H*4], RGBA with straight alpha,
//   for SDL 2's SDL_CreateRGBSurfaceWithFormatFrom(..., 32, W*4,
//   SDL_PIXELFORMAT_RGBA32) and then SDL_CreateColorCursor;
// - kGlfw: the same array, for a GLFWimage and glfwCreateCursor;
// - kXcursor: unsigned int NAME_argb[W*H], ARGB words (0xAARRGGBB) with
//   the colours premultiplied by the alpha, as X takes them, for
//   XcursorImageCreate and XcursorImageLoadCursor;
// - kWindowsColor: unsigned char NAME_bgra[W*H*4], BGRA with straight
//   alpha for a top-down 32-bit DIB section, and unsigned char
//   NAME_and[((W+15)/16*2)*H], a bit a pixel, 1 where the alpha is 0, the
//   leftmost pixel in a byte's high bit, each row padded with 0 bits to 16
//   as CreateBitmap(W, H, 1, 1, NAME_and) takes it; for CreateIconIndirect
//   with fIcon FALSE.
struct ColourCursor {
  const char* name;  // checked by check_embed_name
  CursorForm form;   // a colour form
  const ColourImage* image;
  unsigned hot_x;  // inside the image (check_hot_spot_inside)
  unsigned hot_y;
  bool constant;  // the arrays are declared const; only where the form
                  // takes it (its row's const_refusal is nullptr)
};

// Where the text goes: `write` is given it piece by piece, in order, each
// piece `size` bytes (at most kColourPieceBytes), and returns false where
// it could not take one.
struct ColourSink {
  void* context;
  bool (*write)(void* context, const char* bytes, std::size_t size);
};

constexpr std::size_t kColourPieceBytes = 8192;

// The same writes to `stream`, a std::FILE* opened in binary mode, through
// fwrite; for ColourSink{stream, write_to_stream}.
bool write_to_stream(void* stream, const char* bytes, std::size_t size);

// Writes NAME.c of `cursor` to `sink`: it includes NAME.h, which gives the
// arrays C linkage in C++ (and, when const, external linkage), stops the
// build where that NAME.h is not the one written with it (its stamp, as
// embed_source.h's write_stamp_check), and defines
// each array, a row of pixels starting a line, at most 4 pixels a line (8
// of xcursor's words, 16 bytes of the AND mask), so that no line is longer
// than a tab and 95 characters. Returns false where the sink refused a piece,
// or where the cursor breaks ColourCursor's rules (then writing nothing).
bool write_colour_source(const ColourCursor& cursor, ColourSink sink);

// Writes NAME.h of `cursor` to `sink`: an include guard, the call in a
// comment with the lines of C that make the cursor, how the array holds
// the pixels, the arrays' declarations inside extern "C" for C++, and
// "#define NAME_width (W)", NAME_height, NAME_hot_x and NAME_hot_y, and its
// stamp (embed_source.h's end_with_stamp), which changes only with that
// text. Returns false as write_colour_source does.
bool write_colour_header(const ColourCursor& cursor, ColourSink sink);

// The same text in `text`, a buffer of kEmbedTextBytes, ended by a NUL;
// returns its length, or -1 where the cursor breaks ColourCursor's rules.
int format_colour_header(const ColourCursor& cursor, char* text);

// The premultiplied ARGB word of the straight RGBA pixel at `rgba`: each
// colour times the alpha over 255, rounded to the nearest.
std::uint32_t premultiplied_argb(const unsigned char* rgba);

#endif  // KAVRO_FORMS_COLOUR_SOURCE_H_
