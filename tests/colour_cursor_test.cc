// The two-colour cursor of a 16x16 colour image: which colours are which
// kind of pixel, where each lands in the masks, and what is refused.
#include "formats/colour_cursor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>

namespace {

struct KindCase {
  const char* what;
  unsigned char rgba[4];
  bool taken;
  PixelKind kind;
};

TEST(ColourCursorTest, TakesTheFourColoursExactlyAndNoOther) {
  const KindCase cases[] = {
      {"opaque black", {0, 0, 0, 255}, true, PixelKind::kBlack},
      {"opaque white", {255, 255, 255, 255}, true, PixelKind::kWhite},
      {"opaque #FF00FF", {255, 0, 255, 255}, true, PixelKind::kInverted},
      {"transparent black", {0, 0, 0, 0}, true, PixelKind::kTransparent},
      {"transparent of a colour",
       {18, 52, 86, 0},
       true,
       PixelKind::kTransparent},
      {"grey", {128, 128, 128, 255}, false, PixelKind::kBlack},
      {"black but for one red step", {1, 0, 0, 255}, false, PixelKind::kBlack},
      {"white but for one blue step",
       {255, 255, 254, 255},
       false,
       PixelKind::kBlack},
      {"#FF00FF but for one green step",
       {255, 1, 255, 255},
       false,
       PixelKind::kBlack},
      {"black, nearly opaque", {0, 0, 0, 254}, false, PixelKind::kBlack},
      {"white, barely visible", {255, 255, 255, 1}, false, PixelKind::kBlack},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.what);
    PixelKind kind = PixelKind::kBlack;
    EXPECT_EQ(colour_pixel_kind(c.rgba, &kind), c.taken);
    if (c.taken) {
      EXPECT_EQ(kind, c.kind);
    }
  }
}

// A 16x16 image, all transparent, on the heap as colour_image.h asks.
std::unique_ptr<ColourImage> transparent_image(int width = 16,
                                               int height = 16) {
  auto image = std::make_unique<ColourImage>();
  image->width = width;
  image->height = height;
  return image;
}

void set_pixel(ColourImage* image, int x, int y, unsigned char red,
               unsigned char green, unsigned char blue, unsigned char alpha) {
  unsigned char* const rgba = colour_pixel(image, x, y);
  rgba[0] = red;
  rgba[1] = green;
  rgba[2] = blue;
  rgba[3] = alpha;
}

// Each kind near a corner, no row like its mirror: the leftmost pixel in bit
// 15, row 0 first, each kind's mask bits as a picture's.
TEST(ColourCursorTest, PutsEachPixelWhereThePictureWould) {
  const auto image = transparent_image();
  set_pixel(image.get(), 0, 0, 0, 0, 0, 255);        // black, top left
  set_pixel(image.get(), 1, 0, 255, 255, 255, 255);  // white, beside it
  set_pixel(image.get(), 0, 15, 255, 0, 255, 255);   // inverted, bottom left
  set_pixel(image.get(), 1, 15, 9, 9, 9, 0);         // transparent
  Cursor cursor{};
  cursor.hot_x = 5;
  RefusedPixel refused{};
  ASSERT_EQ(cursor_of_colour_image(*image, &cursor, &refused),
            ColourCursorFault::kNone);
  EXPECT_EQ(cursor_pixel(cursor, 0, 0), PixelKind::kBlack);
  EXPECT_EQ(cursor_pixel(cursor, 0, 1), PixelKind::kWhite);
  EXPECT_EQ(cursor_pixel(cursor, 15, 0), PixelKind::kInverted);
  EXPECT_EQ(cursor_pixel(cursor, 15, 1), PixelKind::kTransparent);
  EXPECT_EQ(cursor_pixel(cursor, 15, 15), PixelKind::kTransparent);
  EXPECT_EQ(cursor.screen_mask[0], 0x3FFF);
  EXPECT_EQ(cursor.cursor_mask[0], 0x4000);
  EXPECT_EQ(cursor.screen_mask[15], 0xFFFF);
  EXPECT_EQ(cursor.cursor_mask[15], 0x8000);
  EXPECT_EQ(cursor.hot_x, 0);
  EXPECT_EQ(cursor.hot_y, 0);
}

// The first pixel refused, row by row, each from its left, with its
// colour; and any size but 16x16.
TEST(ColourCursorTest, RefusesTheFirstOtherPixelAndAnyOtherSize) {
  const auto image = transparent_image();
  set_pixel(image.get(), 0, 4, 1, 2, 3, 255);
  set_pixel(image.get(), 9, 3, 0x80, 0x81, 0x82, 0x83);
  Cursor cursor{};
  RefusedPixel refused{};
  ASSERT_EQ(cursor_of_colour_image(*image, &cursor, &refused),
            ColourCursorFault::kPixel);
  EXPECT_EQ(refused.x, 9);
  EXPECT_EQ(refused.y, 3);
  const unsigned char colour[] = {0x80, 0x81, 0x82, 0x83};
  EXPECT_EQ(std::memcmp(refused.rgba, colour, sizeof colour), 0);
  for (const auto& [width, height] : {std::pair{16, 15}, std::pair{15, 16},
                                      std::pair{32, 32}, std::pair{1, 1}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    EXPECT_EQ(cursor_of_colour_image(*transparent_image(width, height), &cursor,
                                     &refused),
              ColourCursorFault::kSize);
  }
}

}  // namespace
