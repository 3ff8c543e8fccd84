// Xcursor files as colour sources: the cursor themes' own files (Adwaita,
// DMZ) compared pixel by pixel with what libXcursor loads of them, every
// size each holds and none it lacks; files built from bytes in the test
// for the choice of a size, an animation's frames, the premultiplied
// colours made straight, and every refusal.
//
// libXcursor gives premultiplied ARGB words, and decode_xcursor straight
// RGBA: each of its pixels is premultiplied again (c * a / 255, rounded)
// and must then be libXcursor's word exactly. That is exact both ways: a
// colour divided by its alpha and rounded comes back to itself.
#include "formats/xcursor_image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colour_files.h"
#include "test_support.h"

// After GoogleTest: Xlib's macros (None, Bool) break its headers.
#include <X11/Xcursor/Xcursor.h>

namespace {

struct Decoded {
  XcursorResult result;
  std::string error;
  XcursorFacts facts;
  std::unique_ptr<ColourImage> image;
};

Decoded decode(const ByteSource& source, unsigned wanted_size) {
  Decoded decoded{
      XcursorResult::kRefused, "", {}, std::make_unique<ColourImage>()};
  ColourError error{};
  decoded.result = decode_xcursor(source, wanted_size, decoded.image.get(),
                                  &decoded.facts, &error);
  decoded.error = decoded.result == XcursorResult::kRefused ? error.text : "";
  return decoded;
}

// The end of the last read of memory read as a stream is, and whether a
// read went behind it, which decode_xcursor promises never to do.
std::uint64_t last_end = 0;
bool went_back = false;

ByteRead read_forward(void* context, std::uint64_t offset, unsigned char* into,
                      std::size_t count, std::uint64_t* end) {
  went_back = went_back || offset < last_end;
  last_end = offset + count;
  return memory_source(static_cast<MemoryBytes*>(context))
      .read(context, offset, into, count, end);
}

Decoded decode(const Bytes& bytes, unsigned wanted_size) {
  MemoryBytes memory{reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size()};
  last_end = 0;
  went_back = false;
  Decoded decoded = decode(ByteSource{read_forward, &memory}, wanted_size);
  EXPECT_FALSE(went_back) << "a read behind the one before it";
  return decoded;
}

// The premultiplied ARGB word of a straight RGBA pixel.
std::uint32_t premultiplied(const unsigned char* rgba) {
  const std::uint32_t alpha = rgba[3];
  std::uint32_t word = alpha << 24U;
  for (unsigned channel = 0; channel < 3; ++channel) {
    word |= (rgba[channel] * alpha + 127U) / 255U << (16U - 8U * channel);
  }
  return word;
}

// The size and hot spot of an image, as text.
std::string facts_of(std::uint32_t width, std::uint32_t height,
                     std::uint32_t hot_x, std::uint32_t hot_y) {
  return std::to_string(width) + "x" + std::to_string(height) + ", hot spot " +
         std::to_string(hot_x) + " " + std::to_string(hot_y);
}

// Compares `image` with libXcursor's `loaded`, naming `what`.
void expect_same(const ColourImage& image, const XcursorImage& loaded,
                 const std::string& what) {
  ASSERT_TRUE(image.has_hot_spot) << what;
  ASSERT_EQ(facts_of(static_cast<std::uint32_t>(image.width),
                     static_cast<std::uint32_t>(image.height), image.hot_x,
                     image.hot_y),
            facts_of(loaded.width, loaded.height, loaded.xhot, loaded.yhot))
      << what;
  std::vector<std::uint32_t> ours;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      ours.push_back(premultiplied(colour_pixel(image, x, y)));
    }
  }
  const std::vector<std::uint32_t> theirs(
      loaded.pixels, loaded.pixels + std::size_t{loaded.width} * loaded.height);
  EXPECT_TRUE(ours == theirs) << what << ": the pixels differ";
}

// The bytes read_counting gave, of the Bytes its context points to.
std::uint64_t bytes_given = 0;

ByteRead read_counting(void* context, std::uint64_t offset, unsigned char* into,
                       std::size_t count, std::uint64_t* /*end*/) {
  static_cast<const Bytes*>(context)->copy(reinterpret_cast<char*>(into), count,
                                           static_cast<std::size_t>(offset));
  bytes_given += count;
  return ByteRead::kRead;
}

const char* const kThemeFiles[] = {
    "/usr/share/icons/Adwaita/cursors/left_ptr",
    "/usr/share/icons/Adwaita/cursors/watch",  // animated
    "/usr/share/icons/DMZ-White/cursors/left_ptr",
    "/usr/share/icons/DMZ-White/cursors/xterm",
    "/usr/share/icons/DMZ-Black/cursors/watch",  // animated
};

// Reads `file` at `size`, and what libXcursor loads of it at that size:
// where the file holds the size, the same image with as many frames; where
// it lacks it, another size from libXcursor. Counts in `held` the sizes it
// holds.
void expect_size_as_libxcursor(const char* file, const Bytes& bytes,
                               unsigned size, int* held) {
  const std::string what = std::string(file) + " at " + std::to_string(size);
  const Decoded decoded = decode(bytes, size);
  XcursorImages* const loaded =
      XcursorFilenameLoadImages(file, static_cast<int>(size));
  ASSERT_TRUE(loaded != nullptr && loaded->nimage > 0) << what;
  if (decoded.result == XcursorResult::kDecoded) {
    ++*held;
    EXPECT_EQ(std::to_string(decoded.facts.nominal_size) + ", " +
                  std::to_string(decoded.facts.frames) + " frames",
              std::to_string(loaded->images[0]->size) + ", " +
                  std::to_string(loaded->nimage) + " frames")
        << what;
    expect_same(*decoded.image, *loaded->images[0], what);
  } else {
    EXPECT_NE(loaded->images[0]->size, size) << what << ": " << decoded.error;
    EXPECT_NE(decoded.error.find("without the size " + std::to_string(size)),
              std::string::npos)
        << what << ": " << decoded.error;
  }
  XcursorImagesDestroy(loaded);
}

// Every size from 1 to 256: each the file holds is libXcursor's image of
// it, pixel for pixel, with as many frames; each it lacks is one for which
// libXcursor gives another size.
TEST(XcursorImageTest, ReadsTheThemesFilesAsLibXcursorDoes) {
  for (const char* const file : kThemeFiles) {
    const Bytes bytes = bytes_of(file);
    ASSERT_NE(bytes, "<none>")
        << file << " (adwaita-icon-theme, dmz-cursor-theme)";
    int held = 0;
    for (unsigned size = 1; size <= kColourImageLimit; ++size) {
      expect_size_as_libxcursor(file, bytes, size, &held);
    }
    EXPECT_GT(held, 1) << file;
    EXPECT_NE(decode(bytes, 0).error.find("--size picks one"),
              std::string::npos)
        << file;
  }
}

TEST(XcursorImageTest, ReadsOfAnAnimationItsTableAndOneImageOnly) {
  const char* const file = "/usr/share/icons/Adwaita/cursors/watch";
  Bytes bytes = bytes_of(file);
  ASSERT_GT(bytes.size(), 4000000U) << file;
  bytes_given = 0;
  const ByteSource source{read_counting, &bytes};
  const Decoded decoded = decode(source, 32);
  ASSERT_EQ(decoded.result, XcursorResult::kDecoded) << decoded.error;
  EXPECT_GT(decoded.facts.frames, 1U);
  EXPECT_LT(bytes_given, 16U * 1024) << "of " << bytes.size() << " bytes";
}

// An image of `nominal` at `width` x `height` whose pixels are `fill`.
XcursorTestImage image(std::uint32_t nominal, std::uint32_t width,
                       std::uint32_t height, std::uint32_t fill) {
  return {nominal,
          width,
          height,
          width / 2,
          height - 1,
          std::vector<std::uint32_t>(std::size_t{width} * height, fill)};
}

// The pixels of `image` as 0xRRGGBBAA words, row 0 first.
std::vector<std::uint32_t> pixels_of(const ColourImage& image) {
  std::vector<std::uint32_t> pixels;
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

TEST(XcursorImageTest, MakesPremultipliedColoursStraight) {
  // Premultiplied words, and the straight RGBA each must give.
  const struct {
    std::uint32_t argb;
    std::uint32_t rgba;
  } cases[] = {
      {0xFF123456U, 0x123456FFU},
      {0x80402000U, 0x80400080U},  // 0x40 * 255 / 0x80 = 127.5, rounded up
      {0x01010000U, 0xFF000001U},
      {0x00000000U, 0x00000000U},
      {0x00FFFFFFU, 0x00000000U},  // no alpha, no colour
      {0x40FF0000U, 0xFF000040U},  // more colour than alpha: at most 255
      {0xC0604020U, 0x80552BC0U},
  };
  XcursorTestImage row = image(24, 7, 1, 0);
  std::vector<std::uint32_t> want;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    row.argb[i] = cases[i].argb;
    want.push_back(cases[i].rgba);
  }
  const Decoded decoded = decode(xcursor_file({row}), 0);
  ASSERT_EQ(decoded.result, XcursorResult::kDecoded) << decoded.error;
  EXPECT_EQ(pixels_of(*decoded.image), want);
}

TEST(XcursorImageTest, TakesTheFirstFrameOfTheSizeChosenAndCountsItsFrames) {
  const Bytes file =
      xcursor_file({image(32, 7, 7, 0xFFFFFFFFU), image(24, 5, 3, 0xFF102030U),
                    image(24, 5, 3, 0xFFFF0000U), image(48, 2, 9, 0xFF00FF00U),
                    image(24, 5, 3, 0xFF0000FFU)});
  const Decoded decoded = decode(file, 24);
  ASSERT_EQ(decoded.result, XcursorResult::kDecoded) << decoded.error;
  EXPECT_EQ(decoded.facts.nominal_size, 24U);
  EXPECT_EQ(decoded.facts.frames, 3U);
  EXPECT_EQ(facts_of(static_cast<std::uint32_t>(decoded.image->width),
                     static_cast<std::uint32_t>(decoded.image->height),
                     decoded.image->hot_x, decoded.image->hot_y),
            facts_of(5, 3, 2, 2));
  EXPECT_EQ(pixels_of(*decoded.image),
            std::vector<std::uint32_t>(15, 0x102030FFU));
  const Decoded tall = decode(file, 48);
  ASSERT_EQ(tall.result, XcursorResult::kDecoded) << tall.error;
  EXPECT_EQ(tall.facts.frames, 1U);
  EXPECT_EQ(tall.image->height, 9);
}

// `file` with the 32-bit word at `at` set to `value`.
Bytes with_long(Bytes file, std::size_t at, std::uint32_t value) {
  Bytes word;
  put_little32(&word, value);
  return file.replace(at, 4, word);
}

TEST(XcursorImageTest, RefusesWhatItCannotReadSayingWhy) {
  const Bytes two_sizes =
      xcursor_file({image(24, 4, 4, 0xFF000000U), image(32, 4, 4, 0xFF000000U),
                    image(24, 4, 4, 0xFF000000U)});
  const Bytes one = xcursor_file({image(24, 4, 4, 0xFF000000U)});
  // The table's count, and the image entry's position (after the comment's
  // entry); the image's width.
  constexpr std::size_t kCount = 12;
  constexpr std::size_t kImagePosition = 16 + 12 + 8;
  // The header, two table entries, the comment chunk (20 bytes and its
  // text): the image chunk; its width 16 bytes in.
  constexpr std::size_t kTableEnd = 16 + 2 * 12;
  constexpr std::size_t kImage = kTableEnd + 20 + 14;
  constexpr std::size_t kWidth = kImage + 16;
  std::vector<XcursorTestImage> many;
  for (std::uint32_t size = 1; size <= 20; ++size) {
    many.push_back(image(size, 1, 1, 0));
  }
  const struct {
    const char* name;
    Bytes bytes;
    unsigned wanted;
    const char* text;
  } cases[] = {
      {"several sizes, none chosen", two_sizes, 0,
       "is an Xcursor file of the sizes 24 and 32; --size picks one"},
      {"a size it lacks", two_sizes, 48,
       "is an Xcursor file without the size 48; it holds 24 and 32"},
      {"more sizes than are named", xcursor_file(many), 0,
       "of the sizes 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 "
       "and more; --size picks one"},
      {"2^31 entries", with_long(one, kCount, 0x80000000U), 0,
       "whose table of contents of 2147483648 entries ends at byte "
       "25769803792, past its end"},
      {"a table past the end", with_long(one, kCount, 20), 0,
       "whose table of contents of 20 entries ends at byte 256, past its end "
       "at 174"},
      {"an image past the end", with_long(one, kImagePosition, 1U << 30U), 24,
       "whose table places an image at byte 1073741824, past its end"},
      {"an image cut short", one.substr(0, one.size() - 1), 24,
       "is an Xcursor file that ends within its image; is it cut short?"},
      {"an image cut short in its header", one.substr(0, kImage + 35), 24,
       "places an image at byte 74, past its end at 109"},
      {"an image header longer than the file",
       with_long(one, kImage, 1U << 20U), 24,
       "is an Xcursor file that ends within its image"},
      {"a table entry on no image", with_long(one, kImagePosition, kTableEnd),
       24, "the image its table places at byte 40 is none"},
      {"an image in the header", with_long(one, kImagePosition, 0), 24,
       "its table places an image at byte 0, before the table's end at byte "
       "40"},
      {"an image in the table", with_long(one, kImagePosition, kTableEnd - 1),
       24, "places an image at byte 39, before the table's end at byte 40"},
      {"257 wide", with_long(one, kWidth, 257), 24, "holds a 257x4 image"},
      {"0 high", with_long(one, kWidth + 4, 0), 24, "holds a 4x0 image"},
      {"no image", xcursor_file({}), 0,
       "is an Xcursor file that holds no image"},
      {"a wrong magic", "Xcus" + one.substr(4), 24,
       "is no Xcursor file that kavro reads: its header is wrong"},
      {"a header cut short", one.substr(0, 15), 24,
       "is an Xcursor file cut short in its header"},
  };
  for (const auto& c : cases) {
    const Decoded decoded = decode(c.bytes, c.wanted);
    EXPECT_EQ(decoded.result, XcursorResult::kRefused) << c.name;
    EXPECT_NE(decoded.error.find(c.text), std::string::npos)
        << c.name << ": " << decoded.error;
  }
  for (std::size_t size = 0; size < one.size(); ++size) {
    EXPECT_EQ(decode(one.substr(0, size), 24).result, XcursorResult::kRefused)
        << "cut at " << size;
  }
}

// The reads a source may give before it fails: the rest fail.
int reads_left = 0;

ByteRead read_then_fail(void* context, std::uint64_t offset,
                        unsigned char* into, std::size_t count,
                        std::uint64_t* end) {
  if (reads_left-- == 0) {
    return ByteRead::kFailed;
  }
  return memory_source(static_cast<MemoryBytes*>(context))
      .read(context, offset, into, count, end);
}

// A read that fails anywhere, in the header, the table or any row of the
// image, is the caller's to report, never a refusal.
TEST(XcursorImageTest, LeavesAFailedReadToItsCallerToReport) {
  const Bytes one = xcursor_file({image(24, 4, 4, 0xFF000000U)});
  MemoryBytes memory{reinterpret_cast<const unsigned char*>(one.data()),
                     one.size()};
  // The header, the table, the image's header and its four rows.
  constexpr int kReads = 7;
  for (int fail_at = 0; fail_at < kReads; ++fail_at) {
    reads_left = fail_at;
    EXPECT_EQ(decode(ByteSource{read_then_fail, &memory}, 24).result,
              XcursorResult::kReadFailed)
        << "read " << fail_at << " failed";
  }
  reads_left = kReads;
  EXPECT_EQ(decode(ByteSource{read_then_fail, &memory}, 24).result,
            XcursorResult::kDecoded);
}

// What decode gives of `file` at `size`, as text: the image's size and
// pixels, or the refusal.
std::string image_at(const Bytes& file, unsigned size) {
  const Decoded decoded = decode(file, size);
  if (decoded.result != XcursorResult::kDecoded) {
    return "refused: " + decoded.error;
  }
  std::string text = std::to_string(decoded.image->width) + "x" +
                     std::to_string(decoded.image->height) + ":";
  for (const std::uint32_t pixel : pixels_of(*decoded.image)) {
    text += " " + std::to_string(pixel);
  }
  return text;
}

// The chunks of a file need not be in its table's order: each size's
// image is found wherever it lies past the table, the one before the
// other as well.
TEST(XcursorImageTest, ReadsImagesInAnotherOrderThanTheTable) {
  const Bytes in_order = xcursor_file(
      {image(24, 3, 2, 0xFF102030U), image(32, 2, 5, 0xFF405060U)});
  // The table's entries of the two images swapped: 32's first, then 24's.
  constexpr std::size_t kFirstImageEntry = 16 + 12;
  const Bytes swapped = in_order.substr(0, kFirstImageEntry) +
                        in_order.substr(kFirstImageEntry + 12, 12) +
                        in_order.substr(kFirstImageEntry, 12) +
                        in_order.substr(kFirstImageEntry + 24);
  for (const unsigned size : {24U, 32U}) {
    const std::string want = image_at(in_order, size);
    EXPECT_EQ(want.rfind("refused", 0), std::string::npos) << want;
    EXPECT_EQ(image_at(swapped, size), want) << size;
  }
}

}  // namespace
