// PNG images of every colour type and bit depth, built from bytes in the
// test and each pixel compared with what PNG says it is; an image made by
// stb_image_write's compressor; and the damaged, cut short and too large
// files refused, each before stb decodes it.
#include "formats/png_image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colour_files.h"

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

namespace {

enum ColourType {
  kGrey = 0,
  kRgb = 2,
  kPalette = 3,
  kGreyAlpha = 4,
  kRgba = 6
};

struct PngCase {
  const char* name;
  int colour_type;
  int depth;
  bool transparency;  // a tRNS chunk
};

int channels_of(int colour_type) {
  switch (colour_type) {
    case kRgb:
      return 3;
    case kGreyAlpha:
      return 2;
    case kRgba:
      return 4;
    default:
      return 1;
  }
}

// Sample `channel` of pixel (x, y), spread over all of 0..2^depth-1.
std::uint32_t sample(int x, int y, int channel, int depth) {
  const auto h = static_cast<std::uint32_t>(x * 7919 + y * 104729 +
                                            channel * 15485863 + x * y * 31);
  return (h ^ (h >> 7U)) % (1U << static_cast<unsigned>(depth));
}

// A sample as 8 bits: 16-bit samples keep their high byte, lower depths
// scale to the full range (a 1-bit 1 is 255).
std::uint32_t as_8_bits(std::uint32_t value, int depth) {
  if (depth == 16) {
    return value >> 8U;
  }
  return value * 255U / ((1U << static_cast<unsigned>(depth)) - 1U);
}

using Rgba = std::vector<std::uint32_t>;  // 0xRRGGBBAA, row 0 first

std::uint32_t rgba_word(std::uint32_t r, std::uint32_t g, std::uint32_t b,
                        std::uint32_t a) {
  return (r << 24U) | (g << 16U) | (b << 8U) | a;
}

// The palette of a case, its entries' alphas (one fewer than there are
// entries: the last is opaque), and the one grey or RGB value that tRNS
// makes transparent, that of a pixel of the image so that it counts.
struct Colours {
  Bytes palette;
  Bytes alphas;
  std::uint32_t key[3];
};

Colours colours_of(const PngCase& c) {
  Colours colours{};
  const int entries = c.colour_type == kPalette ? 1 << c.depth : 0;
  for (int i = 0; i < entries; ++i) {
    colours.palette += {static_cast<char>(i * 53), static_cast<char>(i * 97),
                        static_cast<char>(i * 193)};
    if (i < entries - 1) {
      colours.alphas.push_back(static_cast<char>(i * 29 + 1));
    }
  }
  for (int channel = 0; channel < channels_of(c.colour_type); ++channel) {
    colours.key[channel] = sample(2, 1, channel, c.depth);
  }
  return colours;
}

// The chunks before IDAT: PLTE, tRNS, and a tEXt that changes nothing.
Bytes chunks_of(const PngCase& c, const Colours& colours) {
  Bytes chunks;
  if (c.colour_type == kPalette) {
    chunks += png_chunk("PLTE", colours.palette);
  }
  if (c.transparency && c.colour_type == kPalette) {
    chunks += png_chunk("tRNS", colours.alphas);
  } else if (c.transparency) {
    Bytes trns;
    for (int channel = 0; channel < channels_of(c.colour_type); ++channel) {
      trns += {static_cast<char>(colours.key[channel] >> 8U),
               static_cast<char>(colours.key[channel] & 0xFFU)};
    }
    chunks += png_chunk("tRNS", trns);
  }
  return chunks + png_chunk("tEXt", Bytes("Comment\0a test", 14));
}

// Samples packed into a scanline: 16 bits high byte first, lower depths
// the first sample in the high bits, the last byte padded with 0 bits.
class RowPacker {
 public:
  RowPacker(Bytes* rows, int depth) : rows_(rows), depth_(depth) {
    rows_->push_back('\0');  // filter: none
  }
  void add(std::uint32_t value) {
    if (depth_ == 16) {
      *rows_ +=
          {static_cast<char>(value >> 8U), static_cast<char>(value & 0xFFU)};
      return;
    }
    bits_ = (bits_ << static_cast<unsigned>(depth_)) | value;
    held_ += depth_;
    if (held_ == 8) {
      flush();
    }
  }
  void finish() {
    if (held_ != 0) {
      bits_ <<= static_cast<unsigned>(8 - held_);
      flush();
    }
  }

 private:
  void flush() {
    rows_->push_back(static_cast<char>(bits_));
    bits_ = 0;
    held_ = 0;
  }
  Bytes* rows_;
  int depth_;
  unsigned bits_ = 0;
  int held_ = 0;
};

// What PNG says the pixel of samples `s` is.
std::uint32_t pixel_of(const PngCase& c, const Colours& colours,
                       const std::uint32_t* s) {
  if (c.colour_type == kPalette) {
    const auto index = static_cast<std::size_t>(s[0]);
    const auto entry = [&](std::size_t at) {
      return static_cast<std::uint32_t>(
          static_cast<unsigned char>(colours.palette[at]));
    };
    const std::uint32_t alpha =
        c.transparency && index < colours.alphas.size()
            ? static_cast<unsigned char>(colours.alphas[index])
            : 255U;
    return rgba_word(entry(3 * index), entry(3 * index + 1),
                     entry(3 * index + 2), alpha);
  }
  const bool colour = c.colour_type == kRgb || c.colour_type == kRgba;
  const bool alpha = c.colour_type == kGreyAlpha || c.colour_type == kRgba;
  const std::uint32_t g = s[colour ? 1 : 0];
  const std::uint32_t b = s[colour ? 2 : 0];
  const bool keyed = s[0] == colours.key[0] &&
                     (!colour || (g == colours.key[1] && b == colours.key[2]));
  std::uint32_t a =
      alpha ? as_8_bits(s[channels_of(c.colour_type) - 1], c.depth) : 255U;
  if (c.transparency && keyed) {
    a = 0;
  }
  return rgba_word(as_8_bits(s[0], c.depth), as_8_bits(g, c.depth),
                   as_8_bits(b, c.depth), a);
}

// The PNG of `c` at `width` x `height`, and the RGBA it must decode to.
Bytes build(const PngCase& c, int width, int height, Rgba* expected) {
  const Colours colours = colours_of(c);
  Bytes rows;
  expected->clear();
  for (int y = 0; y < height; ++y) {
    RowPacker row(&rows, c.depth);
    for (int x = 0; x < width; ++x) {
      std::uint32_t s[4] = {};
      for (int channel = 0; channel < channels_of(c.colour_type); ++channel) {
        s[channel] = sample(x, y, channel, c.depth);
        row.add(s[channel]);
      }
      expected->push_back(pixel_of(c, colours, s));
    }
    row.finish();
  }
  return make_png(static_cast<std::uint32_t>(width),
                  static_cast<std::uint32_t>(height), c.depth, c.colour_type,
                  rows, chunks_of(c, colours));
}

struct Decoded {
  bool ok;
  std::string error;
  std::unique_ptr<ColourImage> image;
};

Decoded decode(const Bytes& bytes) {
  Decoded decoded{false, "", std::make_unique<ColourImage>()};
  ColourError error{};
  decoded.ok = decode_png(reinterpret_cast<const unsigned char*>(bytes.data()),
                          bytes.size(), decoded.image.get(), &error);
  decoded.error = decoded.ok ? "" : error.text;
  return decoded;
}

Rgba pixels_of(const ColourImage& image) {
  Rgba pixels;
  pixels.reserve(static_cast<std::size_t>(image.width) *
                 static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const unsigned char* const p = colour_pixel(image, x, y);
      pixels.push_back((std::uint32_t{p[0]} << 24U) |
                       (std::uint32_t{p[1]} << 16U) |
                       (std::uint32_t{p[2]} << 8U) | p[3]);
    }
  }
  return pixels;
}

constexpr PngCase kCases[] = {
    {"grey 1", kGrey, 1, false},
    {"grey 2", kGrey, 2, false},
    {"grey 4", kGrey, 4, false},
    {"grey 8", kGrey, 8, false},
    {"grey 16", kGrey, 16, false},
    {"grey 2 tRNS", kGrey, 2, true},
    {"grey 8 tRNS", kGrey, 8, true},
    {"grey 16 tRNS", kGrey, 16, true},
    {"RGB 8", kRgb, 8, false},
    {"RGB 16", kRgb, 16, false},
    {"RGB 8 tRNS", kRgb, 8, true},
    {"RGB 16 tRNS", kRgb, 16, true},
    {"palette 1", kPalette, 1, false},
    {"palette 2", kPalette, 2, true},
    {"palette 4", kPalette, 4, true},
    {"palette 8", kPalette, 8, true},
    {"palette 8 opaque", kPalette, 8, false},
    {"grey+alpha 8", kGreyAlpha, 8, false},
    {"grey+alpha 16", kGreyAlpha, 16, false},
    {"RGBA 8", kRgba, 8, false},
    {"RGBA 16", kRgba, 16, false},
};

// Decodes `c` at `width` x `height` and compares every pixel.
void expect_decoded(const PngCase& c, int width, int height) {
  Rgba expected;
  const Bytes png = build(c, width, height, &expected);
  const std::string name = std::string(c.name) + ", " + std::to_string(width) +
                           "x" + std::to_string(height);
  const Decoded decoded = decode(png);
  ASSERT_TRUE(decoded.ok) << name << ": " << decoded.error;
  EXPECT_EQ(decoded.image->width, width) << name;
  EXPECT_EQ(decoded.image->height, height) << name;
  EXPECT_FALSE(decoded.image->has_hot_spot) << name;
  EXPECT_EQ(pixels_of(*decoded.image), expected) << name;
}

TEST(PngImageTest, DecodesEveryColourTypeAndDepthPixelByPixel) {
  ASSERT_TRUE(png_image_decoder_built());
  // Not square, not a power of two, rows that end within a byte; and the
  // largest size.
  const int sizes[][2] = {{7, 5}, {17, 2}, {1, 1}, {256, 3}, {3, 256}};
  for (const PngCase& c : kCases) {
    for (const auto& size : sizes) {
      expect_decoded(c, size[0], size[1]);
    }
  }
}

TEST(PngImageTest, DecodesWhatACompressorWrote) {
  // Half-transparent pixels through zlib's filters and Huffman codes.
  constexpr int width = 13;
  constexpr int height = 9;
  std::vector<unsigned char> rgba(std::size_t{width} * height * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    rgba[i] = static_cast<unsigned char>((i * 37) ^ (i >> 3U));
  }
  int size = 0;
  unsigned char* const written =
      stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &size);
  ASSERT_NE(written, nullptr);
  const Bytes png(reinterpret_cast<const char*>(written),
                  static_cast<std::size_t>(size));
  STBIW_FREE(written);
  const Decoded decoded = decode(png);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  ASSERT_EQ(decoded.image->width, width);
  ASSERT_EQ(decoded.image->height, height);
  EXPECT_EQ(std::vector<unsigned char>(decoded.image->rgba,
                                       decoded.image->rgba + rgba.size()),
            rgba);
}

TEST(PngImageTest, DecodesAnInterlacedImage) {
  // Adam7's seven passes: each a grid of the pixels from (x0, y0) every dx
  // columns and dy rows, its rows each with a filter byte.
  struct Pass {
    int x0;
    int y0;
    int dx;
    int dy;
  };
  constexpr Pass kPasses[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8},
                              {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2},
                              {0, 1, 1, 2}};
  constexpr int width = 11;
  constexpr int height = 6;
  Rgba expected(std::size_t{width} * height);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    expected[i] = rgba_word(static_cast<std::uint32_t>(i * 3),
                            255U - static_cast<std::uint32_t>(i),
                            static_cast<std::uint32_t>(i * 7) & 0xFFU,
                            128U + static_cast<std::uint32_t>(i));
  }
  Bytes rows;
  for (const Pass& pass : kPasses) {
    for (int y = pass.y0; y < height && pass.x0 < width; y += pass.dy) {
      rows.push_back('\0');
      for (int x = pass.x0; x < width; x += pass.dx) {
        put_big32(&rows, expected[static_cast<std::size_t>(y) * width +
                                  static_cast<std::size_t>(x)]);
      }
    }
  }
  const Bytes png =
      kPngSignature +
      png_chunk("IHDR", png_header(width, height, 8, kRgba, true)) +
      png_chunk("IDAT", stored_zlib(rows)) + png_chunk("IEND", "");
  const Decoded decoded = decode(png);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  EXPECT_EQ(pixels_of(*decoded.image), expected);
}

// `png` with the byte at `at` changed.
Bytes flipped(Bytes png, std::size_t at) {
  png[at] = static_cast<char>(png[at] ^ 0x01);
  return png;
}

TEST(PngImageTest, RefusesWhatIsDamagedOrTooLargeSayingWhy) {
  const Bytes good = grey_png();
  const Bytes text = png_chunk("tEXt", Bytes("Comment\0x", 9));
  const Bytes with_text = kPngSignature +
                          png_chunk("IHDR", png_header(24, 24, 8, 0)) + text +
                          good.substr(kPngSignature.size() + 25);
  const std::size_t idat = good.find("IDAT");
  const Bytes tiny_idat = png_chunk("IDAT", stored_zlib(Bytes(2, '\0')));
  const auto claiming = [&](std::uint32_t width, std::uint32_t height,
                            int depth, int colour_type) {
    return kPngSignature +
           png_chunk("IHDR", png_header(width, height, depth, colour_type)) +
           tiny_idat + png_chunk("IEND", "");
  };
  Bytes huge_chunk = good.substr(0, idat - 4);
  put_big32(&huge_chunk, 0x7FFFFFF0U);
  huge_chunk += good.substr(idat);
  Bytes bad_zlib = good.substr(0, idat - 4) + png_chunk("IDAT", "\x78\x01zz");
  bad_zlib += png_chunk("IEND", "");
  Bytes text_first = kPngSignature + text + good.substr(kPngSignature.size());
  const Bytes empty_idat_first =
      good.substr(0, idat - 4) + png_chunk("IDAT", "") + good.substr(idat - 4);
  Bytes padded = good + Bytes(static_cast<std::size_t>(kPngFileBytes), '\0');
  const struct {
    const char* name;
    Bytes bytes;
    const char* text;
  } cases[] = {
      {"a bad CRC in IDAT's data", flipped(good, idat + 10),
       "is a damaged PNG image: the CRC of its IDAT chunk at byte 33 is "
       "wrong"},
      {"a bad CRC in IHDR's CRC", flipped(good, 8 + 8 + 13),
       "the CRC of its IHDR chunk at byte 8 is wrong"},
      {"a bad CRC in an ancillary chunk", flipped(with_text, 33 + 12),
       "the CRC of its tEXt chunk at byte 33 is wrong"},
      {"no IEND", good.substr(0, good.size() - 12),
       "is a PNG image cut short: it ends before its IEND chunk"},
      {"a chunk longer than the file", huge_chunk,
       "is a PNG image cut short in its IDAT chunk at byte 33, which claims "
       "2147483632 bytes"},
      {"IHDR not first", text_first, "its first chunk is no IHDR of 13 bytes"},
      {"an empty first IDAT", empty_idat_first,
       "its first IDAT chunk is empty"},
      {"no signature", flipped(good, 1),
       "is no PNG image: it lacks the PNG signature"},
      {"65535x65535", claiming(65535, 65535, 8, 6),
       "holds a 65535x65535 image; kavro takes 1 to 256 pixels each way"},
      {"257 wide", claiming(257, 1, 8, 0), "holds a 257x1 image"},
      {"257 high", claiming(1, 257, 1, 0), "holds a 1x257 image"},
      {"0 wide", claiming(0, 1, 8, 0), "holds a 0x1 image"},
      {"depth 3", claiming(1, 1, 3, 0), "names no size, colour type and depth"},
      {"a broken zlib stream", bad_zlib,
       "is a PNG image that stb_image cannot decode ("},
      {"more than the limit", padded,
       "holds more than 1048576 bytes, far more than a PNG cursor"},
  };
  for (const auto& c : cases) {
    const Decoded decoded = decode(c.bytes);
    EXPECT_FALSE(decoded.ok) << c.name;
    EXPECT_NE(decoded.error.find(c.text), std::string::npos)
        << c.name << ": " << decoded.error;
  }
}

// A palette of fewer entries than its depth can name is read as it is,
// its tRNS too; a pixel that names an entry past it is refused, where
// stb_image would give it the colour of memory it never set.
TEST(PngImageTest, ReadsAShortPaletteAndRefusesAnIndexPastIt) {
  // Three entries at 2 bits a pixel, the first half transparent (a tRNS
  // of one byte, which a grey image's would not be); rows of the indices
  // 0 2 1 and 0 1 2 (or 3).
  const Bytes palette =
      png_chunk("PLTE", Bytes("\xff\0\0\0\xff\0\0\0\xff", 9)) +
      png_chunk("tRNS", "\x80");
  const Bytes row0 = {'\0', '\x24'};
  const Decoded short_palette =
      decode(make_png(3, 2, 2, 3, row0 + Bytes{'\0', '\x18'}, palette));
  ASSERT_TRUE(short_palette.ok) << short_palette.error;
  const Bytes expected = {
      "\xff\0\0\x80\0\0\xff\xff\0\xff\0\xff\xff\0\0\x80\0\xff\0\xff\0\0\xff"
      "\xff",
      24};
  EXPECT_EQ(Bytes(reinterpret_cast<const char*>(short_palette.image->rgba), 24),
            expected);
  Bytes nines;  // 16 rows, each its filter byte 0 and 16 indices 9
  for (int y = 0; y < 16; ++y) {
    nines += Bytes(1, '\0') + Bytes(16, '\x09');
  }
  const struct {
    const char* name;
    Bytes bytes;
    const char* text;
  } cases[] = {
      {"2 bits, three entries and tRNS, index 3 at the end",
       make_png(3, 2, 2, 3, row0 + Bytes{'\0', '\x1c'}, palette),
       "is a damaged PNG image: its pixel at x 2, y 1 (from 0) names the "
       "palette entry 3, where its PLTE chunk holds 3"},
      {"8 bits, two entries, index 9 first",
       make_png(16, 16, 8, 3, nines, png_chunk("PLTE", Bytes(6, '\0'))),
       "is a damaged PNG image: its pixel at x 0, y 0 (from 0) names the "
       "palette entry 9, where its PLTE chunk holds 2"},
  };
  for (const auto& c : cases) {
    const Decoded decoded = decode(c.bytes);
    EXPECT_FALSE(decoded.ok) << c.name;
    EXPECT_EQ(decoded.error, c.text) << c.name;
  }
}

TEST(PngImageTest, RefusesAFileCutShortAnywhere) {
  Rgba expected;
  const Bytes png = build(kCases[8], 5, 4, &expected);
  for (std::size_t size = 0; size < png.size(); ++size) {
    const Decoded decoded = decode(png.substr(0, size));
    EXPECT_FALSE(decoded.ok) << "cut at " << size;
    EXPECT_FALSE(decoded.error.empty()) << "cut at " << size;
  }
}

}  // namespace
