// A 16x16 colour image (colour_image.h) as a two-colour cursor, for the
// forms that take only black, white, transparent and inverted pixels.
//
// Each pixel must be one of those exactly: opaque (alpha 255) black or
// white, fully transparent (alpha 0, whatever its colour), or opaque
// #FF00FF, the colour kavro-picture --png draws an inverted pixel in and
// icon_image.h gives a Windows pixel that inverts. Any other is refused,
// not rounded: a grey or half-transparent pixel has no two-colour meaning
// that its maker could be said to have wanted.
#ifndef KAVRO_FORMATS_COLOUR_CURSOR_H_
#define KAVRO_FORMATS_COLOUR_CURSOR_H_

#include "formats/colour_image.h"
#include "formats/cursor_file.h"

enum class ColourCursorFault {
  kNone,
  kSize,  // the image is not 16x16
  kPixel  // a pixel is none of the four kinds
};

// What a refused image holds: the first pixel refused, row 0 first and
// each row from its left, with its colour.
struct RefusedPixel {
  int x;  // from 0, from the left
  int y;  // from 0, from the top
  unsigned char rgba[4];
};

// The kind of the pixel of red, green, blue and alpha at `rgba`; false
// where it is none of the four.
bool colour_pixel_kind(const unsigned char* rgba, PixelKind* kind);

// Sets the masks of `cursor` to the pixels of `image`, and its hot spot
// to 0 0 (the caller gives it, from the file or the command line).
// Returns kNone, or the fault with `refused` set for kPixel; on a fault
// `cursor` is unspecified.
ColourCursorFault cursor_of_colour_image(const ColourImage& image,
                                         Cursor* cursor, RefusedPixel* refused);

#endif  // KAVRO_FORMATS_COLOUR_CURSOR_H_
