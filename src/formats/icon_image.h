// Windows cursor and icon files (.cur, .ico) as colour sources: an entry
// of 1, 4 or 8 bits a pixel (a colour table), 24 bits (BGR), 32 bits (BGRA
// with alpha), or a PNG image (as Windows Vista's icons hold them).
//
// Where an image has no alpha (all but 32 bits, and a 32-bit image whose
// alpha bytes are all 0, as Windows takes it), the AND mask gives it: a
// pixel whose mask bit is 0 is opaque; one whose bit is 1 is transparent
// where its colour is black, and inverts the screen where it is white,
// which the image holds as opaque #FF00FF (as kavro-picture --png draws an
// inverted pixel). A pixel that inverts with any other colour is refused:
// no colour image holds it. A 32-bit image with alpha ignores its AND mask.
//
// The file is told by content (foreign_form in foreign_cursor.h), and read
// whole: at most kIconFileBytes.
#ifndef KAVRO_FORMATS_ICON_IMAGE_H_
#define KAVRO_FORMATS_ICON_IMAGE_H_

#include <cstddef>

#include "formats/colour_image.h"

// The most of a Windows file that is read: nearly three times an icon of
// 256, 128, 64, 48, 32 and 16 pixels at 32 bits, all uncompressed.
constexpr long kIconFileBytes = 1024L * 1024;

// Reads an image of the Windows cursor or icon file in `bytes` (all of it)
// into `image`. `wanted_size` is 0, or the width of the images to choose
// from; without it the file's images must all be of one width. Of those,
// the one of the most bits a pixel is taken (the first of them where
// several tie). The hot spot is a cursor's, as its entry gives it; an
// icon has none. Returns false with the reason otherwise: a directory or
// an image outside the file, a size the file lacks (naming those it
// holds), several sizes and no choice, a form it does not take, an image
// outside 1..256 pixels each way.
bool decode_icon_image(const unsigned char* bytes, std::size_t size,
                       unsigned wanted_size, ColourImage* image,
                       ColourError* error);

#endif  // KAVRO_FORMATS_ICON_IMAGE_H_
