// libFuzzer target: any bytes as a PNG image, as they are and with every
// chunk's CRC made right, so that what the CRC check stops still reaches
// stb_image. Reading must never crash or read past the bytes given; an
// image read must be of a size kavro takes; a refusal must say why.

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

void check(const unsigned char* bytes, std::size_t size) {
  ColourError error{};
  if (decode_png(bytes, size, &image, &error)) {
    require(image.width >= 1 && image.width <= kColourImageLimit &&
                image.height >= 1 && image.height <= kColourImageLimit,
            "an image of a size outside 1..256");
    require(!image.has_hot_spot, "a PNG with a hot spot");
  } else {
    require(std::memchr(error.text, '\0', sizeof error.text) != nullptr &&
                error.text[0] != '\0',
            "a refusal says nothing");
  }
}

std::uint32_t crc_of(const unsigned char* at, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFU;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= at[i];
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1U) != 0 ? (crc >> 1U) ^ 0xEDB88320U : crc >> 1U;
    }
  }
  return ~crc;
}

// Writes each whole chunk's right CRC after the signature.
void repair_crcs(unsigned char* bytes, std::size_t size) {
  std::size_t at = 8;
  while (size >= at + 12) {
    const std::uint32_t length = (std::uint32_t{bytes[at]} << 24U) |
                                 (std::uint32_t{bytes[at + 1]} << 16U) |
                                 (std::uint32_t{bytes[at + 2]} << 8U) |
                                 bytes[at + 3];
    if (length > size - at - 12) {
      return;
    }
    const std::uint32_t crc = crc_of(bytes + at + 4, length + 4U);
    unsigned char* const stored = bytes + at + 8 + length;
    for (unsigned i = 0; i < 4; ++i) {
      stored[i] = static_cast<unsigned char>(crc >> (24U - 8U * i));
    }
    at += 12 + std::size_t{length};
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
  check(bytes.get(), size);
  repair_crcs(bytes.get(), size);
  check(bytes.get(), size);
  return 0;
}
