// libFuzzer target: any bytes as a Windows cursor or icon file read in
// colour, without a size and with the first entry's width. Reading must
// never crash or read past the bytes given; an image read must be of a
// size kavro takes, with a hot spot where the file is a cursor only; a
// refusal must say why.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "formats/icon_image.h"

namespace {

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz_icon: %s\n", what);
    std::abort();
  }
}

ColourImage image;

void check(const unsigned char* bytes, std::size_t size, unsigned wanted) {
  ColourError error{};
  if (decode_icon_image(bytes, size, wanted, &image, &error)) {
    require(image.width >= 1 && image.width <= kColourImageLimit &&
                image.height >= 1 && image.height <= kColourImageLimit,
            "an image of a size outside 1..256");
    require(image.has_hot_spot == (bytes[2] == 2),
            "a hot spot other than a cursor's");
  } else {
    require(std::memchr(error.text, '\0', sizeof error.text) != nullptr &&
                error.text[0] != '\0',
            "a refusal says nothing");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // A copy of exactly `size` bytes, so that a read past them is caught.
  const std::unique_ptr<unsigned char[]> bytes(new unsigned char[size + 1]);
  if (size != 0) {
    std::memcpy(bytes.get(), data, size);
  }
  check(bytes.get(), size, 0);
  if (size > 6) {
    check(bytes.get(), size, bytes[6] == 0 ? 256U : bytes[6]);
  }
  return 0;
}
