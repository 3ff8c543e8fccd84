#include "formats/cursor_image.h"

namespace {

// The colour of the cursor's pixel at `column` of `row`, as the mouse
// driver shows it: the screen AND the screen-mask bit, XOR the cursor-mask
// bit.
Rgba pixel_colour(const Cursor& cursor, int row, int column) {
  switch (cursor_pixel(cursor, row, column)) {
    case PixelKind::kBlack:
      return kBlackColour;
    case PixelKind::kWhite:
      return kWhiteColour;
    case PixelKind::kTransparent:
      return kTransparentColour;
    case PixelKind::kInverted:
      break;
  }
  return kInvertedColour;
}

// The first square a side covers (0 or the hot spot's, where it is
// negative) and how many.
int first_square(int hot) { return hot < 0 ? hot : 0; }
int square_count(int hot) {
  return (hot >= kCursorSize ? hot + 1 : kCursorSize) - first_square(hot);
}

// The colour of a transparent pixel at the image pixel (x, y).
Rgba backdrop_colour(Backdrop backdrop, int x, int y) {
  if (backdrop == Backdrop::kTransparent) {
    return kTransparentColour;
  }
  return (x / kCheckerCell + y / kCheckerCell) % 2 == 0 ? kLightCheckerColour
                                                        : kDarkCheckerColour;
}

bool in_frame(int offset) {
  return offset < kHotSpotFrame || offset >= kImageScale - kHotSpotFrame;
}

}  // namespace

void draw_cursor_image(const Cursor& cursor, Backdrop backdrop,
                       CursorImage* image) {
  image->width = square_count(cursor.hot_x) * kImageScale;
  image->height = square_count(cursor.hot_y) * kImageScale;
  image->left = -first_square(cursor.hot_x) * kImageScale;
  image->top = -first_square(cursor.hot_y) * kImageScale;
  for (int y = 0; y < image->height; ++y) {
    // The squares counted from the image's first, which may be the hot
    // spot's, left of or above the cursor.
    const int row = y / kImageScale + first_square(cursor.hot_y);
    for (int x = 0; x < image->width; ++x) {
      const int column = x / kImageScale + first_square(cursor.hot_x);
      Rgba colour = kTransparentColour;
      if (row >= 0 && row < kCursorSize && column >= 0 &&
          column < kCursorSize) {
        colour = pixel_colour(cursor, row, column);
      }
      if (colour.alpha == 0) {
        colour = backdrop_colour(backdrop, x, y);
      }
      if (row == cursor.hot_y && column == cursor.hot_x &&
          (in_frame(y % kImageScale) || in_frame(x % kImageScale))) {
        colour = kHotSpotColour;
      }
      image->pixels[y * image->width + x] = colour;
    }
  }
}
