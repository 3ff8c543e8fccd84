// Windows cursor and icon files as colour sources: images of 1, 4, 8, 24
// and 32 bits built by hand from a picture of named colours, .cur and .ico
// files that icotool made of a PNG (32 bits with alpha, and PNG entries),
// the choice among several images, and the files refused.
#include "formats/icon_image.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colour_files.h"
#include "test_support.h"

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

namespace {

using Rgba = std::vector<std::uint32_t>;  // 0xRRGGBBAA, row 0 first

// The picture's letters: each a colour, and whether its AND bit is set.
// '.' is black under a set bit (transparent), '~' white under one
// (inverted), and 'x' red under one, which no colour image holds.
struct Paint {
  std::uint32_t bgr;  // 0xRRGGBB: a DIB's blue, green, red, low byte first
  bool and_bit;
  std::uint32_t rgba;  // as the image must show it
};

const std::map<char, Paint>& paints() {
  static const std::map<char, Paint> table = {
      {'K', {0x000000, false, 0x000000FF}},
      {'W', {0xFFFFFF, false, 0xFFFFFFFF}},
      {'.', {0x000000, true, 0x00000000}},
      {'~', {0xFFFFFF, true, 0xFF00FFFF}},
      {'R', {0xFF0000, false, 0xFF0000FF}},
      {'G', {0x00FF00, false, 0x00FF00FF}},
      {'B', {0x0000FF, false, 0x0000FFFF}},
      {'o', {0xC08020, false, 0xC08020FF}},
      {'x', {0xFF0000, true, 0}},
  };
  return table;
}

using Picture = std::vector<std::string>;  // rows top first

// The colour table of `picture`'s colours in the order first met, and
// each colour's index in it.
struct Table {
  std::vector<std::uint32_t> colours;
  std::map<std::uint32_t, unsigned> index_of;
};

Table table_of(const Picture& picture) {
  Table table;
  for (const std::string& row : picture) {
    for (const char letter : row) {
      const std::uint32_t bgr = paints().at(letter).bgr;
      if (table.index_of
              .try_emplace(bgr, static_cast<unsigned>(table.colours.size()))
              .second) {
        table.colours.push_back(bgr);
      }
    }
  }
  return table;
}

// Sets pixel `x` of `row` to `paint`, at `bits` a pixel.
void paint_pixel(const Paint& paint, const Table& table, std::size_t x,
                 unsigned bits, Bytes* row) {
  if (bits <= 8) {
    const std::size_t bit = x * bits;
    const auto shift = static_cast<unsigned>(8 - bits - bit % 8);
    (*row)[bit / 8] = static_cast<char>(
        (*row)[bit / 8] |
        static_cast<char>(table.index_of.at(paint.bgr) << shift));
    return;
  }
  // Blue, green, red, and a 0 alpha: none of the image has alpha.
  for (unsigned byte = 0; byte < bits / 8; ++byte) {
    (*row)[x * (bits / 8) + byte] =
        static_cast<char>(byte < 3 ? (paint.bgr >> (8 * byte)) & 0xFF : 0);
  }
}

// A BITMAPINFOHEADER image of `picture` at `bits` a pixel: a table of the
// picture's colours for 8 bits and less (a full one, or for 8 bits only
// those used, as biClrUsed says), the rows bottom first, each padded to 4
// bytes, then the AND mask.
Bytes bitmap_of(const Picture& picture, unsigned bits) {
  const std::size_t width = picture[0].size();
  Table table = table_of(picture);
  const std::uint32_t used =
      bits == 8 ? static_cast<std::uint32_t>(table.colours.size()) : 0;
  if (bits <= 4) {
    table.colours.resize(std::size_t{1} << bits, 0x123456);
  } else if (bits > 8) {
    table.colours.clear();
  }
  Bytes image =
      info_header(static_cast<std::uint32_t>(width),
                  static_cast<std::uint32_t>(picture.size()), bits, used);
  for (const std::uint32_t bgr : table.colours) {
    put_little32(&image, bgr);
  }
  Bytes xor_rows;
  Bytes and_rows;
  for (auto row = picture.rbegin(); row != picture.rend(); ++row) {
    Bytes xor_row((width * bits + 31) / 32 * 4, '\0');
    Bytes and_row((width + 31) / 32 * 4, '\0');
    for (std::size_t x = 0; x < width; ++x) {
      const Paint& paint = paints().at((*row)[x]);
      paint_pixel(paint, table, x, bits, &xor_row);
      if (paint.and_bit) {
        and_row[x / 8] = static_cast<char>(and_row[x / 8] | (0x80 >> (x % 8)));
      }
    }
    xor_rows += xor_row;
    and_rows += and_row;
  }
  return image + xor_rows + and_rows;
}

Rgba expected_of(const Picture& picture) {
  Rgba pixels;
  for (const std::string& row : picture) {
    std::transform(row.begin(), row.end(), std::back_inserter(pixels),
                   [](char letter) { return paints().at(letter).rgba; });
  }
  return pixels;
}

struct Decoded {
  bool ok;
  std::string error;
  std::unique_ptr<ColourImage> image;
};

Decoded decode(const Bytes& bytes, unsigned wanted_size = 0) {
  Decoded decoded{false, "", std::make_unique<ColourImage>()};
  ColourError error{};
  decoded.ok =
      decode_icon_image(reinterpret_cast<const unsigned char*>(bytes.data()),
                        bytes.size(), wanted_size, decoded.image.get(), &error);
  decoded.error = decoded.ok ? "" : error.text;
  return decoded;
}

Rgba pixels_of(const ColourImage& image) {
  Rgba pixels;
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

// The size and the hot spot of `image`, as text.
std::string facts_of(const ColourImage& image) {
  return std::to_string(image.width) + "x" + std::to_string(image.height) +
         (image.has_hot_spot ? ", hot spot " + std::to_string(image.hot_x) +
                                   " " + std::to_string(image.hot_y)
                             : ", no hot spot");
}

// Rows of 5 and of 9 pixels, so that rows end within a byte and their
// padding differs.
const Picture kTwoColours = {"KW.~K", "~~..W", "KKWW.", ".K~WK"};
const Picture kColours = {"RGBo.~KWR", "..~~oBGRK", "WWKK.RGB~"};

// Reads `picture` at `bits` a pixel from a .cur (type 2) or an .ico (1).
void expect_read(const Picture& picture, unsigned bits, unsigned type) {
  const auto width = static_cast<unsigned>(picture[0].size());
  const auto height = static_cast<unsigned>(picture.size());
  const std::string name =
      std::to_string(bits) + " bits" + (type == 2 ? ", .cur" : ", .ico");
  const Decoded decoded = decode(
      windows_file(type, {{width, height, 3, 2, bitmap_of(picture, bits)}}));
  ASSERT_TRUE(decoded.ok) << name << ": " << decoded.error;
  // An icon's entry holds its planes and bits there, not a hot spot.
  EXPECT_EQ(facts_of(*decoded.image),
            std::to_string(width) + "x" + std::to_string(height) +
                (type == 2 ? ", hot spot 3 2" : ", no hot spot"))
      << name;
  EXPECT_EQ(pixels_of(*decoded.image), expected_of(picture)) << name;
}

TEST(IconImageTest, ReadsImagesOfEveryDepthPixelByPixel) {
  // 32 bits here without alpha: all its alpha bytes are 0.
  const struct {
    unsigned bits;
    const Picture& picture;
  } cases[] = {{1, kTwoColours},
               {4, kColours},
               {8, kColours},
               {24, kColours},
               {32, kColours}};
  for (const auto& c : cases) {
    for (const unsigned type : {1U, 2U}) {
      expect_read(c.picture, c.bits, type);
    }
  }
}

TEST(IconImageTest, ChoosesAmongImagesByWidthThenByDepth) {
  const Picture wide = {"RGBRG", "BRGBR"};
  const Picture narrow = {"RG", "GB"};
  const Bytes file = windows_file(2, {{5, 2, 1, 1, bitmap_of(wide, 4)},
                                      {2, 2, 0, 1, bitmap_of(narrow, 4)},
                                      {5, 2, 4, 0, bitmap_of(wide, 24)},
                                      {5, 2, 2, 1, bitmap_of(wide, 8)}});
  const Decoded wide_one = decode(file, 5);
  ASSERT_TRUE(wide_one.ok) << wide_one.error;
  EXPECT_EQ(wide_one.image->hot_x, 4U) << "the 24-bit image, the deepest";
  EXPECT_EQ(pixels_of(*wide_one.image), expected_of(wide));
  const Decoded narrow_one = decode(file, 2);
  ASSERT_TRUE(narrow_one.ok) << narrow_one.error;
  EXPECT_EQ(pixels_of(*narrow_one.image), expected_of(narrow));
  EXPECT_EQ(decode(file).error,
            "holds images of the widths 5 and 2; --size picks one");
  EXPECT_EQ(decode(file, 3).error,
            "holds no image 3 pixels wide; it holds 5 and 2");
}

// `file` with the 32-bit word at `at` set to `value`.
Bytes with_long(Bytes file, std::size_t at, std::uint32_t value) {
  Bytes word;
  put_little32(&word, value);
  return file.replace(at, 4, word);
}

TEST(IconImageTest, RefusesWhatItCannotReadSayingWhy) {
  const Bytes good = windows_file(2, {{9, 3, 0, 0, bitmap_of(kColours, 8)}});
  const Bytes one_bit =
      windows_file(2, {{5, 4, 0, 0, bitmap_of(kTwoColours, 1)}});
  // Offsets of the first entry's size and place, and of its header's.
  constexpr std::size_t kBytes = 6 + 8;
  constexpr std::size_t kOffset = 6 + 12;
  constexpr std::size_t kHeader = 22;
  const Picture red_inverted = {"Rx"};
  Bytes three_entries = good.substr(0, 22);
  three_entries[4] = 3;
  const struct {
    const char* name;
    Bytes bytes;
    const char* text;
  } cases[] = {
      {"an offset past the end", with_long(good, kOffset, 5000),
       "names an image (its entry 1) at bytes 5000 to 5"},
      {"an image running past the end",
       with_long(good, kBytes, static_cast<std::uint32_t>(good.size())),
       "past its end at "},
      {"an offset that wraps", with_long(good, kOffset, 0xFFFFFFF0U),
       "at bytes 4294967280 to "},
      {"a directory cut short", three_entries,
       "is a Windows cursor or icon file cut short in its directory"},
      {"no images", good.substr(0, 4) + Bytes(2, '\0'),
       "is a Windows file of no images"},
      {"type 3", with_long(good, 2, 3), "is no Windows cursor or icon file"},
      {"16 bits", with_long(good, kHeader + 14, 16),
       "holds a 9x3 image with 16 bits a pixel; kavro takes 1, 4, 8, 24 or "
       "32"},
      {"run-length compressed", with_long(good, kHeader + 16, 1),
       "holds a compressed image; kavro takes an uncompressed one (BI_RGB)"},
      {"a colour past its table", with_long(one_bit, kHeader + 32, 1),
       "of colour 1, outside its table of 1"},
      {"a table larger than 8 bits hold", with_long(good, kHeader + 32, 257),
       "holds a 8-bit image with a table of 257 colours"},
      {"257 wide", with_long(good, kHeader + 4, 257), "holds a 257x3 image"},
      {"negative height", with_long(good, kHeader + 8, 0xFFFFFFFAU),
       "holds a 9x2147483645 image"},
      {"no header", with_long(good, kHeader, 12),
       "holds no BITMAPINFOHEADER where its directory places its image"},
      {"cut short in its mask",
       with_long(good.substr(0, good.size() - 1), kBytes,
                 static_cast<std::uint32_t>(good.size() - 1 - 22)),
       "ends within its image; is it cut short?"},
      {"a red pixel that inverts",
       windows_file(2, {{2, 1, 0, 0, bitmap_of(red_inverted, 24)}}),
       "has a pixel at 1, 0 that inverts the screen in colour #FF0000"},
      {"more than the limit",
       good + Bytes(static_cast<std::size_t>(kIconFileBytes), '\0'),
       "holds more than 1048576 bytes"},
  };
  for (const auto& c : cases) {
    const Decoded decoded = decode(c.bytes);
    EXPECT_FALSE(decoded.ok) << c.name;
    EXPECT_NE(decoded.error.find(c.text), std::string::npos)
        << c.name << ": " << decoded.error;
  }
  for (std::size_t size = 0; size < good.size(); ++size) {
    EXPECT_FALSE(decode(good.substr(0, size)).ok) << "cut at " << size;
  }
}

// A 32-bit image whose alpha bytes are all 0 is one without alpha (as
// Windows takes it): the AND mask gives it; one alpha byte that is not 0
// makes the alpha the image's, and the mask is ignored.
TEST(IconImageTest, TakesAlphaFromA32BitImageThatHasSome) {
  const Picture picture = {"R.", "~G"};
  Bytes bitmap = bitmap_of(picture, 32);
  ASSERT_EQ(decode(windows_file(2, {{2, 2, 0, 0, bitmap}})).ok, true);
  // Row 0 is stored last: its first pixel's alpha.
  bitmap[40 + 8 + 3] = '\x80';
  const Decoded decoded = decode(windows_file(2, {{2, 2, 0, 0, bitmap}}));
  ASSERT_TRUE(decoded.ok) << decoded.error;
  EXPECT_EQ(pixels_of(*decoded.image),
            (Rgba{0xFF000080, 0x00000000, 0xFFFFFF00, 0x00FF0000}));
}

class IcotoolTest : public TempDirTest {
 protected:
  IcotoolTest() : TempDirTest("kavro-icotool") {}
};

// A PNG of `width` x `height` of opaque, half-transparent and transparent
// pixels, written as `path`, and its RGBA.
Rgba write_png(const std::string& path, int width, int height) {
  std::vector<unsigned char> rgba;
  Rgba pixels;
  for (int i = 0; i < width * height; ++i) {
    const auto alpha = static_cast<unsigned char>(i % 3 == 0   ? 0xFF
                                                  : i % 3 == 1 ? 0x80
                                                               : 0);
    const unsigned char colour[4] = {
        static_cast<unsigned char>(alpha == 0 ? 0 : i * 41),
        static_cast<unsigned char>(alpha == 0 ? 0 : i * 7),
        static_cast<unsigned char>(alpha == 0 ? 0 : 255 - i), alpha};
    rgba.insert(rgba.end(), colour, colour + 4);
    pixels.push_back((std::uint32_t{colour[0]} << 24U) |
                     (std::uint32_t{colour[1]} << 16U) |
                     (std::uint32_t{colour[2]} << 8U) | colour[3]);
  }
  int size = 0;
  unsigned char* const png =
      stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &size);
  EXPECT_NE(png, nullptr);
  EXPECT_TRUE(write_bytes(path, std::string(reinterpret_cast<const char*>(png),
                                            static_cast<std::size_t>(size))));
  STBIW_FREE(png);
  return pixels;
}

void run(const std::string& command) {
  ASSERT_EQ(std::system(command.c_str()), 0) << command << " (icoutils)";
}

TEST_F(IcotoolTest, ReadsIcotoolsColourFilesPixelByPixel) {
  const std::string png = path("image.png");
  const std::string big_png = path("big.png");
  const Rgba pixels = write_png(png, 13, 7);
  const Rgba big_pixels = write_png(big_png, 32, 32);
  run("icotool -c --cursor -b 32 -X 5 -Y 6 -o " + path("c32.cur") + " " + png);
  run("icotool -c -r " + png + " -o " + path("raw.ico"));
  run("icotool -c -b 32 -o " + path("two.ico") + " " + png + " " + big_png);
  const Decoded cursor = decode(contents("c32.cur"));
  ASSERT_TRUE(cursor.ok) << cursor.error;
  EXPECT_EQ(cursor.image->width, 13);
  EXPECT_EQ(cursor.image->height, 7);
  EXPECT_EQ(pixels_of(*cursor.image), pixels) << "icotool -b 32";
  EXPECT_TRUE(cursor.image->has_hot_spot);
  EXPECT_EQ(cursor.image->hot_x, 5U);
  EXPECT_EQ(cursor.image->hot_y, 6U);
  const Decoded raw = decode(contents("raw.ico"));
  ASSERT_TRUE(raw.ok) << raw.error;
  EXPECT_EQ(pixels_of(*raw.image), pixels) << "a PNG entry";
  EXPECT_FALSE(raw.image->has_hot_spot);
  const Bytes two = contents("two.ico");
  EXPECT_EQ(decode(two).error,
            "holds images of the widths 13 and 32; --size picks one");
  const Decoded big = decode(two, 32);
  ASSERT_TRUE(big.ok) << big.error;
  EXPECT_EQ(pixels_of(*big.image), big_pixels);
}

}  // namespace
