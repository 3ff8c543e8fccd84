// libFuzzer target: any bytes as an Xcursor file, read through a source
// that checks each read: without a size and with two common ones. Reading
// must never crash or ask for bytes past the file's end; an image read
// must be of a size kavro takes, of at least one frame; a refusal must say
// why.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "formats/xcursor_image.h"

namespace {

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz_xcursor: %s\n", what);
    std::abort();
  }
}

// The size of the bytes under test, which read_checked's context points to.
std::size_t input_size = 0;

bool read_checked(const void* context, std::uint64_t offset,
                  unsigned char* into, std::size_t count) {
  require(offset <= input_size && count <= input_size - offset,
          "a read past the file's end");
  if (count != 0) {
    std::memcpy(into, static_cast<const unsigned char*>(context) + offset,
                count);
  }
  return true;
}

ColourImage image;

void check(const unsigned char* bytes, unsigned wanted) {
  const ByteSource source{read_checked, bytes, input_size};
  ColourError error{};
  XcursorFacts facts{};
  const XcursorResult result =
      decode_xcursor(source, wanted, &image, &facts, &error);
  require(result != XcursorResult::kReadFailed, "a read failed");
  if (result == XcursorResult::kDecoded) {
    require(image.width >= 1 && image.width <= kColourImageLimit &&
                image.height >= 1 && image.height <= kColourImageLimit,
            "an image of a size outside 1..256");
    require(facts.frames >= 1, "an image of no frames");
    require(wanted == 0 || facts.nominal_size == wanted,
            "an image of another size");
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
  input_size = size;
  for (const unsigned wanted : {0U, 24U, 32U}) {
    check(bytes.get(), wanted);
  }
  return 0;
}
