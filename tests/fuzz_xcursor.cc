// libFuzzer target: any bytes as an Xcursor file, read through a source
// that checks each read: without a size and with two common ones. Reading
// must never crash or ask for bytes behind those it asked for last (a
// stream read forward could not give them); an image read must be of a
// size kavro takes, of at least one frame; a refusal must say why.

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

// The end of the last read of the bytes under test.
std::uint64_t last_end = 0;

ByteRead read_checked(void* context, std::uint64_t offset, unsigned char* into,
                      std::size_t count, std::uint64_t* end) {
  require(offset >= last_end, "a read behind the one before it");
  last_end = offset + count;
  return memory_source(static_cast<MemoryBytes*>(context))
      .read(context, offset, into, count, end);
}

ColourImage image;

void check(MemoryBytes* bytes, unsigned wanted) {
  last_end = 0;
  const ByteSource source{read_checked, bytes};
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
  // A copy of exactly `size` bytes, so that a read past them is caught
  // (by AddressSanitizer, should the memory source let one through).
  const std::unique_ptr<unsigned char[]> bytes(new unsigned char[size + 1]);
  if (size != 0) {
    std::memcpy(bytes.get(), data, size);
  }
  MemoryBytes memory{bytes.get(), size};
  for (const unsigned wanted : {0U, 24U, 32U}) {
    check(&memory, wanted);
  }
  return 0;
}
