#include "formats/colour_cursor.h"

namespace {

constexpr unsigned char kOpaque = 255;

bool is_colour(const unsigned char* rgba, unsigned char red,
               unsigned char green, unsigned char blue) {
  return rgba[0] == red && rgba[1] == green && rgba[2] == blue &&
         rgba[3] == kOpaque;
}

}  // namespace

bool colour_pixel_kind(const unsigned char* rgba, PixelKind* kind) {
  if (rgba[3] == 0) {
    *kind = PixelKind::kTransparent;
  } else if (is_colour(rgba, 0, 0, 0)) {
    *kind = PixelKind::kBlack;
  } else if (is_colour(rgba, 255, 255, 255)) {
    *kind = PixelKind::kWhite;
  } else if (is_colour(rgba, 255, 0, 255)) {
    *kind = PixelKind::kInverted;
  } else {
    return false;
  }
  return true;
}

ColourCursorFault cursor_of_colour_image(const ColourImage& image,
                                         Cursor* cursor,
                                         RefusedPixel* refused) {
  if (image.width != kCursorSize || image.height != kCursorSize) {
    return ColourCursorFault::kSize;
  }
  cursor->hot_x = 0;
  cursor->hot_y = 0;
  for (int y = 0; y < kCursorSize; ++y) {
    unsigned screen = 0;
    unsigned drawn = 0;
    for (int x = 0; x < kCursorSize; ++x) {
      const unsigned char* const rgba = colour_pixel(image, x, y);
      PixelKind kind{};
      if (!colour_pixel_kind(rgba, &kind)) {
        *refused = {x, y, {rgba[0], rgba[1], rgba[2], rgba[3]}};
        return ColourCursorFault::kPixel;
      }
      // PixelKind numbers each kind screen-mask bit * 2 + cursor-mask bit.
      const auto bits = static_cast<unsigned>(kind);
      if ((bits & 2U) != 0) {
        screen |= pixel_bit(x);
      }
      if ((bits & 1U) != 0) {
        drawn |= pixel_bit(x);
      }
    }
    cursor->screen_mask[y] = static_cast<unsigned short>(screen);
    cursor->cursor_mask[y] = static_cast<unsigned short>(drawn);
  }
  return ColourCursorFault::kNone;
}
