// The PNG reader of a build where stb_image.h was missing: built here from
// the same sources without the decoder, it refuses every PNG, saying why,
// as kavro-picture --png does without stb_image_write.h.
#include <string>

#include <gtest/gtest.h>

#include "colour_files.h"
#include "formats/png_image.h"

namespace {

TEST(PngWithoutStbTest, RefusesEveryPngSayingThatNoDecoderIsBuilt) {
  EXPECT_FALSE(png_image_decoder_built());
  static ColourImage image;
  ColourError error{};
  const Bytes png = grey_png();
  EXPECT_FALSE(decode_png(reinterpret_cast<const unsigned char*>(png.data()),
                          png.size(), &image, &error));
  EXPECT_STREQ(error.text,
               "is a PNG image, and this kavro was built without a PNG "
               "decoder (stb_image, from libstb-dev)");
}

}  // namespace
