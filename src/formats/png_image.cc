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

// Refuses what stb_image refused, with its reason.
bool refuse_undecoded(const char* reason, ColourError* error) {
  std::snprintf(error->text, sizeof error->text,
                "is a PNG image that stb_image cannot decode (%s); is it "
                "damaged?",
                reason);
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

// What the walk of the chunks finds for the palette check.
struct ChunkFacts {
  std::size_t palette_entries;  // of PLTE, or 0
  std::size_t transparency_at;  // where tRNS's chunk starts, or 0
};

// Walks the chunks after the signature up to IEND: each whole, its CRC
// right, IHDR first and of its 13 bytes, and the first IDAT not empty,
// which stb_image would copy from into no buffer at all.
bool check_chunks(const unsigned char* bytes, std::size_t size,
                  ChunkFacts* facts, ColourError* error) {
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
    if (std::memcmp(type, "PLTE", 4) == 0) {
      facts->palette_entries = length / 3;
    }
    if (std::memcmp(type, "tRNS", 4) == 0) {
      facts->transparency_at = at;
    }
    if (std::memcmp(type, "IEND", 4) == 0) {
      return true;
    }
    at += kChunkHeadBytes + length + kCrcBytes;
  }
}

// Where IHDR's depth and colour type lie in the file, after the signature,
// the chunk's length and type, and the width and the height.
constexpr std::size_t kDepthAt = kPngSignatureBytes + kChunkHeadBytes + 8;
constexpr std::size_t kColourTypeAt = kDepthAt + 1;
constexpr unsigned char kPaletteType = 3;

// Refuses a palette image of fewer entries than its depth can name where a
// pixel names one past them: stb_image would give it the colour of memory
// it never set. Its indices come from stb itself, the file read as grey
// (its tRNS, which grey would take for its own, read as a chunk of no
// meaning). `scratch` holds width * height bytes.
bool check_palette_indices(const unsigned char* bytes, std::size_t size,
                           const ChunkFacts& facts, int width, int height,
                           unsigned char* scratch, ColourError* error) {
  const unsigned depth = bytes[kDepthAt];
  if (bytes[kColourTypeAt] != kPaletteType || depth > 8 ||
      facts.palette_entries >= (1U << depth)) {
    return true;
  }
  BytePatch patches[2] = {{kColourTypeAt, 0}, {0, 0}};
  std::size_t count = 1;
  if (facts.transparency_at != 0) {
    patches[count++] = {facts.transparency_at + 7, 's'};  // "tRNs"
  }
  const std::size_t pixels =
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const char* reason = "";
  if (!png_decode_grey_view(bytes, size, patches, count, scratch, pixels,
                            &reason)) {
    return refuse_undecoded(reason, error);
  }
  const unsigned scale = 255U / ((1U << depth) - 1U);
  for (std::size_t i = 0; i < pixels; ++i) {
    const unsigned index = scratch[i] / scale;
    if (index >= facts.palette_entries) {
      std::snprintf(error->text, sizeof error->text,
                    "is a damaged PNG image: its pixel at x %d, y %d (from 0) "
                    "names the palette entry %u, where its PLTE chunk holds "
                    "%lu",
                    static_cast<int>(i % static_cast<std::size_t>(width)),
                    static_cast<int>(i / static_cast<std::size_t>(width)),
                    index, static_cast<unsigned long>(facts.palette_entries));
      return false;
    }
  }
  return true;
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
  ChunkFacts facts{};
  if (!check_chunks(bytes, size, &facts, error)) {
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
  // The pixels' room holds the indices first.
  if (!check_palette_indices(bytes, size, facts, width, height, image->rgba,
                             error)) {
    return false;
  }
  const char* reason = "";
  if (!png_decode_rgba(bytes, size, image->rgba,
                       4 * static_cast<std::size_t>(width) *
                           static_cast<std::size_t>(height),
                       &reason)) {
    return refuse_undecoded(reason, error);
  }
  return true;
}
