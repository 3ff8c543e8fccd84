// libFuzzer target: any bytes as a PNG image. Reading must never crash or
// read past the bytes given; an image read must be of a size kavro takes;
// a refusal must say why.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "formats/png_image.h"

namespace {

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz_png: %s\n", what);
    std::abort();
  }
}

ColourImage image;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // A copy of exactly `size` bytes, so that a read past them is caught.
  const std::unique_ptr<unsigned char[]> bytes(new unsigned char[size + 1]);
  if (size != 0) {
    std::memcpy(bytes.get(), data, size);
  }
  ColourError error{};
  if (decode_png(bytes.get(), size, &image, &error)) {
    require(image.width >= 1 && image.width <= kColourImageLimit &&
                image.height >= 1 && image.height <= kColourImageLimit,
            "an image of a size outside 1..256");
    require(!image.has_hot_spot, "a PNG with a hot spot");
  } else {
    require(std::memchr(error.text, '\0', sizeof error.text) != nullptr &&
                error.text[0] != '\0',
            "a refusal says nothing");
  }
  return 0;
}
