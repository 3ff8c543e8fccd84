#include "forms/colour_source.h"
#include "forms/form_table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A sink that collects the text, counts its pieces and may refuse one.
struct Collected {
  std::string text;
  int pieces = 0;
  int refuse_piece = -1;  // the piece, from 0, refused; -1 for none
  std::size_t largest_piece = 0;
};

bool collect(void* context, const char* bytes, std::size_t size) {
  auto* collected = static_cast<Collected*>(context);
  if (collected->pieces++ == collected->refuse_piece) {
    return false;
  }
  collected->largest_piece = std::max(collected->largest_piece, size);
  collected->text.append(bytes, size);
  return true;
}

std::unique_ptr<ColourImage> image_of(int width, int height,
                                      const std::vector<unsigned char>& rgba) {
  auto image = std::make_unique<ColourImage>();
  image->width = width;
  image->height = height;
  EXPECT_EQ(rgba.size(), static_cast<std::size_t>(4 * width * height));
  std::copy(rgba.begin(), rgba.end(), image->rgba);
  return image;
}

struct Files {
  bool source_written = false;
  bool header_written = false;
  std::string source;
  std::string header;
};

Files files_of(const ColourCursor& cursor) {
  Collected source;
  Collected header;
  Files files;
  files.source_written =
      write_colour_source(cursor, ColourSink{&source, collect});
  files.header_written =
      write_colour_header(cursor, ColourSink{&header, collect});
  files.source = source.text;
  files.header = header.text;
  return files;
}

// Three by two, with half-transparent pixels, a transparent pixel with a
// colour and one without; the hot spot at the bottom right.
const std::vector<unsigned char> kSmallPixels = {
    0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x80, 0x00, 0x00, 0xFF, 0x00,
    0xFF, 0xFF, 0xFF, 0x40, 0x10, 0x20, 0x30, 0xFF, 0x00, 0x00, 0x00, 0x00};

struct WholeFile {
  CursorForm form;
  bool constant;
  const char* source;
};

const WholeFile kWholeSources[] = {
    {CursorForm::kSdlColor, false,
     "/* Made by kavro-embed: the cursor arrow for SDL_CreateColorCursor. */\n"
     "#include \"arrow.h\"\n"
     "#ifndef KAVRO_STAMP_8c170a8d_arrow\n"
     "#error \"arrow.h is not the one written with arrow.c: run kavro-embed "
     "again\"\n"
     "#endif\n"
     "\n"
     "unsigned char arrow_pixels[24] = {\n"
     "\t0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x80, 0x00, 0x00, 0xFF, "
     "0x00,\n"
     "\t0xFF, 0xFF, 0xFF, 0x40, 0x10, 0x20, 0x30, 0xFF, 0x00, 0x00, 0x00, "
     "0x00,\n"
     "};\n"},
    {CursorForm::kGlfw, false,
     "/* Made by kavro-embed: the cursor arrow for glfwCreateCursor. */\n"
     "#include \"arrow.h\"\n"
     "#ifndef KAVRO_STAMP_8f4b56f6_arrow\n"
     "#error \"arrow.h is not the one written with arrow.c: run kavro-embed "
     "again\"\n"
     "#endif\n"
     "\n"
     "unsigned char arrow_pixels[24] = {\n"
     "\t0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x80, 0x00, 0x00, 0xFF, "
     "0x00,\n"
     "\t0xFF, 0xFF, 0xFF, 0x40, 0x10, 0x20, 0x30, 0xFF, 0x00, 0x00, 0x00, "
     "0x00,\n"
     "};\n"},
    {CursorForm::kXcursor, true,
     "/* Made by kavro-embed: the cursor arrow for XcursorImageLoadCursor. */\n"
     "#include \"arrow.h\"\n"
     "#ifndef KAVRO_STAMP_1afd24ce_arrow\n"
     "#error \"arrow.h is not the one written with arrow.c: run kavro-embed "
     "again\"\n"
     "#endif\n"
     "\n"
     "const unsigned int arrow_argb[6] = {\n"
     "\t0xFFFF0000, 0x80008000, 0x00000000,\n"
     "\t0x40404040, 0xFF102030, 0x00000000,\n"
     "};\n"},
    {CursorForm::kWindowsColor, false,
     "/* Made by kavro-embed: the cursor arrow for CreateIconIndirect. */\n"
     "#include \"arrow.h\"\n"
     "#ifndef KAVRO_STAMP_e978a84d_arrow\n"
     "#error \"arrow.h is not the one written with arrow.c: run kavro-embed "
     "again\"\n"
     "#endif\n"
     "\n"
     "unsigned char arrow_bgra[24] = {\n"
     "\t0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x80, 0xFF, 0x00, 0x00, "
     "0x00,\n"
     "\t0xFF, 0xFF, 0xFF, 0x40, 0x30, 0x20, 0x10, 0xFF, 0x00, 0x00, 0x00, "
     "0x00,\n"
     "};\n"
     "\n"
     "unsigned char arrow_and[4] = {\n"
     "\t0x20, 0x00,\n"
     "\t0x20, 0x00,\n"
     "};\n"}};

TEST(ColourSource, WritesEachFormsSourceWhole) {
  const auto image = image_of(3, 2, kSmallPixels);
  for (const WholeFile& expected : kWholeSources) {
    const ColourCursor cursor{"arrow", expected.form,    image.get(), 2,
                              1,       expected.constant};
    const Files files = files_of(cursor);
    EXPECT_TRUE(files.source_written);
    EXPECT_EQ(files.source, expected.source) << form_row(expected.form).word;
  }
}

TEST(ColourSource, WritesTheHeaderWithTheCallAndTheSizes) {
  const auto image = image_of(3, 2, kSmallPixels);
  const ColourCursor cursor{"arrow", CursorForm::kXcursor, image.get(), 2, 1,
                            true};
  const Files files = files_of(cursor);
  EXPECT_TRUE(files.header_written);
  EXPECT_EQ(files.header,
            "/* Made by kavro-embed: the cursor arrow for "
            "XcursorImageLoadCursor. */\n"
            "#ifndef KAVRO_CURSOR_arrow_H\n"
            "#define KAVRO_CURSOR_arrow_H\n"
            "/* libXcursor (#include <X11/Xcursor/Xcursor.h>, <string.h>):\n"
            "   XcursorImage *image = XcursorImageCreate(arrow_width, "
            "arrow_height);\n"
            "   Cursor cursor;\n"
            "   image->xhot = arrow_hot_x;\n"
            "   image->yhot = arrow_hot_y;\n"
            "   memcpy(image->pixels, arrow_argb, sizeof arrow_argb);\n"
            "   cursor = XcursorImageLoadCursor(display, image);\n"
            "   XcursorImageDestroy(image); */\n"
            "#ifdef __cplusplus\n"
            "extern \"C\" {\n"
            "#endif\n"
            "/* A word a pixel, 0xAARRGGBB, the colours premultiplied by the "
            "alpha\n"
            "   as X takes them; row 0 (the top) first. unsigned int is 32 "
            "bits\n"
            "   wherever X runs, as XcursorPixel is. */\n"
            "extern const unsigned int arrow_argb[6];\n"
            "#ifdef __cplusplus\n"
            "}\n"
            "#endif\n"
            "#define arrow_width (3)\n"
            "#define arrow_height (2)\n"
            "#define arrow_hot_x (2)\n"
            "#define arrow_hot_y (1)\n"
            "#define KAVRO_STAMP_1afd24ce_arrow\n"
            "#endif\n");
}

// The name that `header`'s stamp defines, or "" where it has none.
std::string stamp_of(const std::string& header) {
  const std::size_t at = header.rfind("#define KAVRO_STAMP_");
  return at == std::string::npos
             ? std::string()
             : header.substr(at + 8, header.find('\n', at) - at - 8);
}

void expect_stamped(CursorForm form, const ColourImage* image,
                    const ColourImage* repainted) {
  SCOPED_TRACE(form_row(form).word);
  const Files files = files_of({"arrow", form, image, 2, 1, false});
  const std::string stamp = stamp_of(files.header);
  EXPECT_EQ(stamp.size(), sizeof "KAVRO_STAMP_12345678_arrow" - 1)
      << files.header;
  EXPECT_NE(files.source.find("#ifndef " + stamp + "\n#error "),
            std::string::npos)
      << files.source;
  EXPECT_EQ(stamp_of(files_of({"arrow", form, repainted, 2, 1, false}).header),
            stamp);
  EXPECT_NE(stamp_of(files_of({"arrow", form, image, 1, 1, false}).header),
            stamp);
}

// NAME.h ends with a stamp of its text, which NAME.c checks, so that a
// NAME.c beside another run's NAME.h stops the build. The stamp changes
// with what NAME.h says (here the hot spot), not with the pixels alone,
// so that new pixels rebuild no file that includes NAME.h.
TEST(ColourSource, StampsTheHeaderThatTheSourceChecks) {
  const auto image = image_of(3, 2, kSmallPixels);
  auto other_pixels = kSmallPixels;
  other_pixels[0] = 0x12;
  const auto repainted = image_of(3, 2, other_pixels);
  for (const CursorForm form :
       {CursorForm::kSdlColor, CursorForm::kGlfw, CursorForm::kXcursor,
        CursorForm::kWindowsColor}) {
    expect_stamped(form, image.get(), repainted.get());
  }
}

// What each form's header declares and names; the rest of each header is
// the same skeleton as the one above.
struct HeaderCase {
  CursorForm form;
  const char* call;
  const char* declarations;
};

const HeaderCase kHeaders[] = {
    {CursorForm::kSdlColor, "SDL_CreateColorCursor(surface, tall_hot_x,",
     "extern unsigned char tall_pixels[1020];\n"},
    {CursorForm::kGlfw, "glfwCreateCursor(&image, tall_hot_x, tall_hot_y)",
     "extern unsigned char tall_pixels[1020];\n"},
    {CursorForm::kXcursor, "XcursorImageLoadCursor(display, image)",
     "extern unsigned int tall_argb[255];\n"},
    {CursorForm::kWindowsColor, "CreateIconIndirect(&icon)",
     "extern unsigned char tall_bgra[1020];\n"
     "extern unsigned char tall_and[34];\n"}};

TEST(ColourSource, EachHeaderNamesItsCallAndDeclaresItsArrays) {
  const auto image = image_of(
      15, 17, std::vector<unsigned char>(std::size_t{4} * 15 * 17, 0x80));
  for (const HeaderCase& expected : kHeaders) {
    const ColourCursor cursor{"tall", expected.form, image.get(), 14,
                              16,     false};
    const Files files = files_of(cursor);
    EXPECT_NE(files.header.find(expected.call), std::string::npos)
        << files.header;
    EXPECT_NE(files.header.find("#define KAVRO_CURSOR_tall_H\n/* "),
              std::string::npos);
    EXPECT_NE(files.header.find(std::string(expected.declarations) +
                                "#ifdef __cplusplus\n}\n#endif\n"
                                "#define tall_width (15)\n"
                                "#define tall_height (17)\n"
                                "#define tall_hot_x (14)\n"
                                "#define tall_hot_y (16)\n"
                                "#define KAVRO_STAMP_"),
              std::string::npos)
        << files.header;
  }
}

// Each colour times the alpha over 255, rounded to the nearest: against
// the quotient in floating point, for every colour and alpha.
TEST(ColourSource, PremultipliesRoundedToTheNearest) {
  for (unsigned alpha = 0; alpha < 256; ++alpha) {
    for (unsigned colour = 0; colour < 256; ++colour) {
      const unsigned char rgba[] = {static_cast<unsigned char>(colour), 0,
                                    static_cast<unsigned char>(255 - colour),
                                    static_cast<unsigned char>(alpha)};
      const auto red =
          static_cast<std::uint32_t>(std::lround(colour * alpha / 255.0));
      const auto blue = static_cast<std::uint32_t>(
          std::lround((255 - colour) * alpha / 255.0));
      const std::uint32_t expected = alpha << 24U | red << 16U | blue;
      ASSERT_EQ(premultiplied_argb(rgba), expected)
          << "colour " << colour << ", alpha " << alpha;
    }
  }
  // Beside the halfway point, both ways: 127/255 and 128/255 of 1.
  const unsigned char below[] = {1, 1, 1, 127};
  const unsigned char above[] = {1, 1, 1, 128};
  EXPECT_EQ(premultiplied_argb(below), 0x7F000000U);
  EXPECT_EQ(premultiplied_argb(above), 0x80010101U);
}

// The values of the array `name` defined in `source`, and the lines that
// hold them.
struct Array {
  std::vector<unsigned long> values;
  std::vector<std::string> lines;
};

Array array_in(const std::string& source, const std::string& name) {
  Array array;
  const std::size_t start = source.find(" " + name + "[");
  const std::size_t open = source.find("= {\n", start);
  const std::size_t close = source.find("};\n", open);
  if (start == std::string::npos || open == std::string::npos ||
      close == std::string::npos) {
    ADD_FAILURE() << "no array " << name;
    return array;
  }
  std::size_t line_start = open + 4;
  for (std::size_t at = line_start; at < close; ++at) {
    if (source[at] == '\n') {
      array.lines.push_back(source.substr(line_start, at - line_start));
      line_start = at + 1;
    } else if (source.compare(at, 2, "0x") == 0) {
      char* end = nullptr;
      array.values.push_back(std::strtoul(source.c_str() + at, &end, 16));
      at = static_cast<std::size_t>(end - source.c_str()) - 1;
    }
  }
  return array;
}

// The AND mask, a row padded to 16 bits, for widths about the padding:
// each row's bits where the alpha is 0, and only there (an alpha of 1 is
// no hole); the padding 0.
TEST(ColourSource, PadsTheAndMaskRowsTo16Bits) {
  struct MaskCase {
    int width;
    std::vector<unsigned long> rows;  // the mask's bytes, 2 rows
  };
  // Row 0: every pixel transparent; row 1: alpha 0 at every third
  // pixel from 0, 1 elsewhere.
  const MaskCase cases[] = {
      {1, {0x80, 0x00, 0x80, 0x00}},
      {16, {0xFF, 0xFF, 0x92, 0x49}},
      {17, {0xFF, 0xFF, 0x80, 0x00, 0x92, 0x49, 0x00, 0x00}},
      {31, {0xFF, 0xFF, 0xFF, 0xFE, 0x92, 0x49, 0x24, 0x92}},
      {33,
       {0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x92, 0x49, 0x24, 0x92, 0x00,
        0x00}}};
  for (const MaskCase& expected : cases) {
    std::vector<unsigned char> rgba(
        static_cast<std::size_t>(8 * expected.width), 0x40);
    for (int x = 0; x < expected.width; ++x) {
      rgba[4 * static_cast<std::size_t>(x) + 3] = 0;
      rgba[4 * static_cast<std::size_t>(expected.width + x) + 3] =
          x % 3 == 0 ? 0 : 1;
    }
    const auto image = image_of(expected.width, 2, rgba);
    const ColourCursor cursor{
        "m", CursorForm::kWindowsColor, image.get(), 0, 0, false};
    const Files files = files_of(cursor);
    const Array mask = array_in(files.source, "m_and");
    EXPECT_EQ(mask.values, expected.rows) << "width " << expected.width;
    EXPECT_EQ(mask.lines.size(), 2U) << "width " << expected.width;
    EXPECT_NE(files.header.find("m_and[" +
                                std::to_string(expected.rows.size()) + "];"),
              std::string::npos);
  }
}

// The pixels of a large image: each colour a function of x and y.
std::vector<unsigned char> large_pixels(int width, int height) {
  std::vector<unsigned char> rgba;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      rgba.insert(rgba.end(),
                  {static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                   static_cast<unsigned char>(x ^ y),
                   static_cast<unsigned char>(255 - y)});
    }
  }
  return rgba;
}

// The values of `form`'s first array for the pixels `rgba`.
std::vector<unsigned long> values_of(CursorForm form,
                                     const std::vector<unsigned char>& rgba) {
  std::vector<unsigned long> values;
  for (std::size_t pixel = 0; pixel < rgba.size(); pixel += 4) {
    const unsigned char* at = &rgba[pixel];
    if (form == CursorForm::kXcursor) {
      values.push_back(premultiplied_argb(at));
    } else if (form == CursorForm::kWindowsColor) {
      values.insert(values.end(), {at[2], at[1], at[0], at[3]});
    } else {
      values.insert(values.end(), {at[0], at[1], at[2], at[3]});
    }
  }
  return values;
}

// That `array` has `lines` lines, none longer than a tab and 95
// characters.
void expect_rows(const Array& array, std::size_t lines) {
  EXPECT_EQ(array.lines.size(), lines);
  std::size_t longest = 0;
  for (const std::string& line : array.lines) {
    longest = std::max(longest, line.size());
  }
  EXPECT_LE(longest, 96U);
}

// A large image, not square: every pixel in its place, row 0 first and
// each row starting a line, no line longer than a tab and 95 characters,
// and the text handed over in pieces of at most kColourPieceBytes.
TEST(ColourSource, WritesALargeImageRowByRowInPieces) {
  constexpr int kWidth = 256;
  constexpr int kHeight = 255;
  const std::vector<unsigned char> rgba = large_pixels(kWidth, kHeight);
  const auto image = image_of(kWidth, kHeight, rgba);
  for (const auto& [form, array, lines_a_row] :
       {std::tuple{CursorForm::kGlfw, "big_pixels", kWidth / 4},
        std::tuple{CursorForm::kXcursor, "big_argb", kWidth / 8},
        std::tuple{CursorForm::kWindowsColor, "big_bgra", kWidth / 4}}) {
    const ColourCursor cursor{"big", form, image.get(), 255, 254, false};
    Collected source;
    ASSERT_TRUE(write_colour_source(cursor, ColourSink{&source, collect}));
    EXPECT_GT(source.pieces, 1);
    EXPECT_LE(source.largest_piece, kColourPieceBytes);
    expect_rows(array_in(source.text, array),
                std::size_t{kHeight} * static_cast<std::size_t>(lines_a_row));
    EXPECT_EQ(array_in(source.text, array).values, values_of(form, rgba))
        << form_row(form).word;
  }
}

// A sink that fails: the writer says so, and gives it nothing more.
TEST(ColourSource, ReportsARefusedPieceAndStops) {
  const auto image = image_of(
      200, 100, std::vector<unsigned char>(std::size_t{4} * 200 * 100, 0x11));
  for (const CursorForm form : {CursorForm::kSdlColor, CursorForm::kXcursor,
                                CursorForm::kWindowsColor}) {
    const ColourCursor cursor{"big", form, image.get(), 0, 0, false};
    for (const int refused : {0, 1}) {
      Collected source;
      source.refuse_piece = refused;
      EXPECT_FALSE(write_colour_source(cursor, ColourSink{&source, collect}));
      EXPECT_EQ(source.pieces, refused + 1) << form_row(form).word;
    }
    Collected header;
    header.refuse_piece = 0;
    EXPECT_FALSE(write_colour_header(cursor, ColourSink{&header, collect}));
  }
}

// How many times `text` is in `file`.
std::size_t occurrences(const std::string& file, const std::string& text) {
  std::size_t found = 0;
  for (std::size_t at = file.find(text); at != std::string::npos;
       at = file.find(text, at + 1)) {
    ++found;
  }
  return found;
}

// --const where the call holds a pointer that is not const is refused,
// saying why, and nothing is written.
TEST(ColourSource, RefusesConstWhereTheCallTakesNoConstPointer) {
  const auto image = image_of(3, 2, kSmallPixels);
  struct ConstCase {
    CursorForm form;
    const char* why;
  };
  const ConstCase cases[] = {
      {CursorForm::kSdlColor,
       "SDL_CreateRGBSurfaceWithFormatFrom takes the pixels as void *, not "
       "const void *, so the array cannot be const; leave out --const"},
      {CursorForm::kGlfw,
       "GLFWimage holds the pixels as unsigned char *, not const unsigned "
       "char *, so the array cannot be const; leave out --const"}};
  for (const ConstCase& expected : cases) {
    const char* const why = form_row(expected.form).const_refusal;
    EXPECT_STREQ(why == nullptr ? "" : why, expected.why);
    const ColourCursor cursor{"arrow", expected.form, image.get(), 0, 0, true};
    const Files files = files_of(cursor);
    EXPECT_FALSE(files.source_written || files.header_written);
    EXPECT_EQ(files.source + files.header, "");
  }
}

// That `files` were written, and declare and define `arrays` arrays, each
// const.
void expect_const_files(const Files& files, std::size_t arrays) {
  EXPECT_TRUE(files.source_written && files.header_written);
  EXPECT_EQ(occurrences(files.header, "extern unsigned"), 0U) << files.header;
  EXPECT_EQ(occurrences(files.header, "extern const unsigned"), arrays);
  EXPECT_EQ(occurrences(files.source, "\nconst unsigned"), arrays)
      << files.source;
}

// The forms whose calls copy the pixels take --const, and declare and
// define every array const.
TEST(ColourSource, TakesConstWhereTheCallCopiesThePixels) {
  const auto image = image_of(3, 2, kSmallPixels);
  for (const auto& [form, arrays] :
       {std::pair{CursorForm::kXcursor, std::size_t{1}},
        std::pair{CursorForm::kWindowsColor, std::size_t{2}}}) {
    EXPECT_EQ(form_row(form).const_refusal, nullptr) << form_row(form).word;
    expect_const_files(files_of({"arrow", form, image.get(), 0, 0, true}),
                       arrays);
  }
}

// A hot spot outside the image is no cursor the calls take: nothing is
// written. The last pixel each way is inside.
TEST(ColourSource, WritesNothingForAHotSpotOutsideTheImage) {
  const auto image = image_of(3, 2, kSmallPixels);
  for (const auto& [x, y, inside] :
       {std::tuple{2U, 1U, true}, std::tuple{3U, 0U, false},
        std::tuple{0U, 2U, false}}) {
    const ColourCursor cursor{"arrow", CursorForm::kGlfw, image.get(), x, y,
                              false};
    const Files files = files_of(cursor);
    EXPECT_EQ(files.source_written, inside) << x << " " << y;
    EXPECT_EQ(files.header_written, inside) << x << " " << y;
    EXPECT_EQ(files.source.empty(), !inside);
  }
}

}  // namespace
