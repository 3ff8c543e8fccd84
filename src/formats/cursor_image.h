// The cursor as an image to look at, which kavro-picture --png writes as a
// PNG file.
//
// Each cursor pixel is a square of kImageScale by kImageScale image pixels,
// 8-bit RGBA: black and white ones are themselves, inverted ones magenta
// (#FF00FF), and transparent ones a checkerboard of two greys (#C0C0C0 and
// #808080, cells of kCheckerCell image pixels, the first light at the
// image's top left), none of which a cursor pixel's other kinds may be; so
// that each kind shows on a viewer's white or black background alike.
// Drawn without the checkerboard, transparent pixels have alpha 0, for an
// image to be used as one. The hot spot's square is framed in red
// (#FF0000), kHotSpotFrame image pixels wide inside the square, so that the
// kind of its pixel still shows within. The image covers the cursor's 16 by
// 16 pixels and, where the hot spot lies outside them, as INT 33h allows,
// the squares out to the hot spot's, drawn as transparent pixels but for
// its frame.
#ifndef KAVRO_CURSOR_IMAGE_H_
#define KAVRO_CURSOR_IMAGE_H_

#include "formats/cursor_file.h"

constexpr int kImageScale = 16;
constexpr int kHotSpotFrame = 2;
constexpr int kCheckerCell = 4;
// The most squares a side covers: the cursor's 16, and 16 more to a hot
// spot at -16.
constexpr int kImageMostSquares = kCursorSize + kHotSpotLimit;
constexpr int kImageMostSide = kImageMostSquares * kImageScale;

struct Rgba {
  unsigned char red;
  unsigned char green;
  unsigned char blue;
  unsigned char alpha;
};
constexpr Rgba kTransparentColour = {0, 0, 0, 0};
constexpr Rgba kLightCheckerColour = {192, 192, 192, 255};
constexpr Rgba kDarkCheckerColour = {128, 128, 128, 255};
constexpr Rgba kBlackColour = {0, 0, 0, 255};
constexpr Rgba kWhiteColour = {255, 255, 255, 255};
constexpr Rgba kInvertedColour = {255, 0, 255, 255};
constexpr Rgba kHotSpotColour = {255, 0, 0, 255};

struct CursorImage {
  int width;  // in image pixels
  int height;
  int left;  // where the square of the cursor's pixel (0, 0) starts
  int top;
  Rgba pixels[kImageMostSide * kImageMostSide];  // row 0 first, `width` a row
};

// How transparent pixels are drawn.
enum class Backdrop { kCheckerboard, kTransparent };

// Draws `cursor`, whose hot spot is in range, into `image`.
void draw_cursor_image(const Cursor& cursor, Backdrop backdrop,
                       CursorImage* image);

#endif  // KAVRO_CURSOR_IMAGE_H_
