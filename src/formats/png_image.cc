#include "formats/png_image.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "formats/byte_order.h"
#include "formats/png_decoder.h"

namespace {

constexpr unsigned char kSignature[kPngSignatureBytes] = {
    0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A chunk's length and type before its data, its CRC after.
constexpr std::size_t kChunkHeadBytes = 8;
constexpr std::size_t kCrcBytes = 4;
constexpr std::uint32_t kIhdrBytes = 13;
// PNG's limit on a chunk's length.
constexpr std::uint32_t kLongestChunk = 0x7FFFFFFFU;

// The table of the CRC that PNG uses (ISO 3309, reflected, 0xEDB88320),
// computed when the program is compiled.
struct CrcTable {
  std::uint32_t entry[256];
};

constexpr CrcTable make_crc_table() {
  CrcTable table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) {
      c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1U) : c >> 1U;
    }
    table.entry[n] = c;
  }
  return table;
}

constexpr CrcTable kCrcTable = make_crc_table();

// The CRC of a chunk's type and data, the `size` bytes at `at`.
std::uint32_t chunk_crc(const unsigned char* at, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFU;
  for (std::size_t i = 0; i < size; ++i) {
    crc = kCrcTable.entry[(crc ^ at[i]) & 0xFFU] ^ (crc >> 8U);
  }
  return crc ^ 0xFFFFFFFFU;
}

bool refuse(ColourError* error, const char* text) {
  std::snprintf(error->text, sizeof error->text, "%s", text);
  return false;
}

// The chunk's four-letter type, printable whatever its bytes.
struct ChunkName {
  char text[5];
};

ChunkName chunk_name(const unsigned char* type) {
  ChunkName name{};
  for (int i = 0; i < 4; ++i) {
    const bool letter = (type[i] >= 'A' && type[i] <= 'Z') ||
                        (type[i] >= 'a' && type[i] <= 'z');
    name.text[i] = letter ? static_cast<char>(type[i]) : '?';
  }
  return name;
}

// Walks the chunks after the signature up to IEND: each whole, its CRC
// right, IHDR first and of its 13 bytes, and the first IDAT not empty,
// which stb_image would copy from into no buffer at all.
bool check_chunks(const unsigned char* bytes, std::size_t size,
                  ColourError* error) {
  std::size_t at = kPngSignatureBytes;
  bool image_data = false;  // an IDAT chunk was met
  for (bool first = true;; first = false) {
    if (size - at < kChunkHeadBytes + kCrcBytes) {
      return refuse(error,
                    "is a PNG image cut short: it ends before its IEND "
                    "chunk");
    }
    const std::uint32_t length = big_long(bytes + at);
    const unsigned char* const type = bytes + at + 4;
    const ChunkName name = chunk_name(type);
    if (length > kLongestChunk ||
        length > size - at - kChunkHeadBytes - kCrcBytes) {
      std::snprintf(error->text, sizeof error->text,
                    "is a PNG image cut short in its %s chunk at byte %lu, "
                    "which claims %lu bytes",
                    name.text, static_cast<unsigned long>(at),
                    static_cast<unsigned long>(length));
      return false;
    }
    if (first && (std::memcmp(type, "IHDR", 4) != 0 || length != kIhdrBytes)) {
      return refuse(error,
                    "is no PNG image that kavro reads: its first chunk is "
                    "no IHDR of 13 bytes");
    }
    const unsigned char* const stored_crc = type + 4 + length;
    if (chunk_crc(type, 4 + static_cast<std::size_t>(length)) !=
        big_long(stored_crc)) {
      std::snprintf(error->text, sizeof error->text,
                    "is a damaged PNG image: the CRC of its %s chunk at "
                    "byte %lu is wrong",
                    name.text, static_cast<unsigned long>(at));
      return false;
    }
    if (std::memcmp(type, "IDAT", 4) == 0) {
      if (!image_data && length == 0) {
        return refuse(error,
                      "is no PNG image that kavro reads: its first IDAT chunk "
                      "is empty");
      }
      image_data = true;
    }
    if (std::memcmp(type, "IEND", 4) == 0) {
      return true;
    }
    at += kChunkHeadBytes + length + kCrcBytes;
  }
}

}  // namespace

bool is_png(const unsigned char* start, std::size_t size) {
  return size >= kPngSignatureBytes &&
         std::memcmp(start, kSignature, kPngSignatureBytes) == 0;
}

bool png_image_decoder_built() { return png_decoder_built(); }

bool decode_png(const unsigned char* bytes, std::size_t size,
                ColourImage* image, ColourError* error) {
  if (size > static_cast<std::size_t>(kPngFileBytes)) {
    std::snprintf(error->text, sizeof error->text,
                  "holds more than %ld bytes, far more than a PNG cursor; is "
                  "it the right file?",
                  kPngFileBytes);
    return false;
  }
  if (!is_png(bytes, size)) {
    return refuse(error, "is no PNG image: it lacks the PNG signature");
  }
  if (!png_decoder_built()) {
    return refuse(error,
                  "is a PNG image, and this kavro was built without a PNG "
                  "decoder (stb_image, from libstb-dev)");
  }
  if (!check_chunks(bytes, size, error)) {
    return false;
  }
  // The size first, from IHDR itself: stb refuses a huge one too, but
  // without saying that the size is why.
  const unsigned char* const header = bytes + kPngSignatureBytes + 8;
  if (!check_colour_size(big_long(header), big_long(header + 4), error)) {
    return false;
  }
  int width = 0;
  int height = 0;
  if (!png_claimed_size(bytes, size, &width, &height)) {
    return refuse(error,
                  "is no PNG image that kavro reads: its IHDR chunk names "
                  "no size, colour type and depth that PNG allows");
  }
  image->width = width;
  image->height = height;
  image->has_hot_spot = false;
  image->hot_x = 0;
  image->hot_y = 0;
  const char* reason = "";
  if (!png_decode_rgba(bytes, size, image->rgba,
                       4 * static_cast<std::size_t>(width) *
                           static_cast<std::size_t>(height),
                       &reason)) {
    std::snprintf(error->text, sizeof error->text,
                  "is a PNG image that stb_image cannot decode (%s); is it "
                  "damaged?",
                  reason);
    return false;
  }
  return true;
}
