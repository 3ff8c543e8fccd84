// Each colour form's files, compiled as C89 into a small C program that
// makes the cursor with the form's own call, as the header's comment shows
// it (colour_call.c, windows_colour_call.c), and the cursor that the
// system then made read back pixel by pixel with its hot spot: SDL 2, GLFW
// 3 and libXcursor on an Xvfb of the test's own, read back with
// XFixesGetCursorImage; CreateIconIndirect under Wine, read back with
// GetIconInfo and GetDIBits (the tests named WindowsColour, which take the
// words that run a Windows program after "--").
//
// The sources are PNG images of several colour types, a 32-bit .cur and
// an Xcursor file, made in the test, none square or of a power of two,
// with half-transparent pixels; and the real files: the cursor themes'
// Xcursor files against what libXcursor loads of them, and icotool's
// 32-bit .cur against what LoadImageA loads of it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colour_files.h"
#include "formats/byte_source.h"
#include "formats/icon_image.h"
#include "formats/png_image.h"
#include "formats/xcursor_image.h"
#include "forms/colour_source.h"
#include "forms/form_table.h"
#include "test_support.h"
#include "x_cursor_support.h"  // before Xcursor.h, which includes Xlib.h

#define Cursor XCursor
#include <X11/Xcursor/Xcursor.h>
#undef Cursor

namespace {

std::vector<std::string> g_windows_runner;  // the words after "--"

// What a call made of a cursor, as the program printed it.
struct Shown {
  int width = 0;
  int height = 0;
  int hot_x = 0;
  int hot_y = 0;
  std::vector<std::uint32_t> argb;  // row 0 first
  std::vector<int> mask;            // Windows' mask bits, the same way
};

// Reads one cursor's lines, as the programs print them, from `lines`.
bool read_shown(std::istringstream* lines, bool with_mask, Shown* shown) {
  if (!(*lines >> shown->width >> shown->height >> shown->hot_x >>
        shown->hot_y) ||
      shown->width <= 0 || shown->height <= 0) {
    return false;
  }
  const std::size_t count = static_cast<std::size_t>(shown->width) *
                            static_cast<std::size_t>(shown->height);
  for (std::size_t i = 0; i < count; ++i) {
    std::string word;
    int bit = 0;
    if (!(*lines >> word) || (with_mask && !(*lines >> bit))) {
      return false;
    }
    shown->argb.push_back(
        static_cast<std::uint32_t>(std::stoul(word, nullptr, 16)));
    shown->mask.push_back(bit);
  }
  return true;
}

// A source file, and the image kavro reads of it.
struct Source {
  std::string label;
  std::string file_name;
  Bytes bytes;
  unsigned hot_x;  // for a PNG, which gives none
  unsigned hot_y;
};

// The alpha of pixel `x`, `y` in the sources made here: 0, 1, 64, 128, 200
// or 255 in turn.
unsigned char alpha_at(unsigned x, unsigned y) {
  constexpr unsigned char kAlphas[] = {0, 1, 64, 128, 200, 255};
  return kAlphas[(x + 2 * y) % 6];
}

unsigned char byte_of(unsigned value) {
  return static_cast<unsigned char>(value & 0xFFU);
}

// 23x13 8-bit RGBA, whose transparent pixels keep their colours.
Source rgba_png() {
  Bytes rows;
  for (unsigned y = 0; y < 13; ++y) {
    rows += '\0';
    for (unsigned x = 0; x < 23; ++x) {
      rows += {static_cast<char>(byte_of(x * 11)),
               static_cast<char>(byte_of(y * 19 + 7)),
               static_cast<char>(byte_of(x * y + 3)),
               static_cast<char>(alpha_at(x, y))};
    }
  }
  return {"RGBA PNG", "rgba.png", make_png(23, 13, 8, 6, rows), 22, 0};
}

// 7x30 16-bit grey and alpha, black where transparent.
Source grey_alpha_png() {
  Bytes rows;
  for (unsigned y = 0; y < 30; ++y) {
    rows += '\0';
    for (unsigned x = 0; x < 7; ++x) {
      const unsigned char alpha = alpha_at(x, y);
      const unsigned char grey = alpha == 0 ? 0 : byte_of(x * 37 + y * 5 + 1);
      rows +=
          {static_cast<char>(grey), '\x5A', static_cast<char>(alpha), '\xA5'};
    }
  }
  return {"16-bit grey and alpha PNG", "grey.png", make_png(7, 30, 16, 4, rows),
          3, 29};
}

// 19x11 of a 4-bit palette whose tRNS makes entry 0 transparent black and
// others half-transparent.
Source palette_png() {
  Bytes palette;
  Bytes transparency;
  for (unsigned entry = 0; entry < 16; ++entry) {
    palette += {static_cast<char>(byte_of(entry * 16)),
                static_cast<char>(byte_of(255 - entry * 9)),
                static_cast<char>(byte_of(entry * entry))};
    transparency += static_cast<char>(entry == 0 ? 0 : byte_of(entry * 17));
  }
  palette.replace(0, 3, 3, '\0');
  Bytes rows;
  for (unsigned y = 0; y < 11; ++y) {
    rows += '\0';
    for (unsigned x = 0; x < 19; x += 2) {
      const unsigned left = (x + y) % 16;
      const unsigned right = x + 1 < 19 ? (x + 1 + y) % 16 : 0;
      rows += static_cast<char>(left << 4U | right);
    }
  }
  return {
      "palette PNG with tRNS", "palette.png",
      make_png(19, 11, 4, 3, rows,
               png_chunk("PLTE", palette) + png_chunk("tRNS", transparency)),
      0, 10};
}

// 21x9 32-bit .cur, whose transparent pixels keep their colours; the hot
// spot from its entry.
Source bgra_cursor_file() {
  constexpr unsigned kWidth = 21;
  constexpr unsigned kHeight = 9;
  Bytes image = info_header(kWidth, kHeight, 32, 0);
  for (unsigned row = kHeight; row-- > 0;) {  // bottom up
    for (unsigned x = 0; x < kWidth; ++x) {
      image += {static_cast<char>(byte_of(row * 29)),
                static_cast<char>(byte_of(x * 12)),
                static_cast<char>(byte_of(200 - x)),
                static_cast<char>(alpha_at(x + 1, row))};
    }
  }
  image += Bytes(std::size_t{(kWidth + 31) / 32} * 4 * kHeight,
                 '\0');  // the AND mask
  return {"32-bit .cur", "bgra.cur",
          windows_file(2, {{kWidth, kHeight, 20, 4, image}}), 0, 0};
}

// 17x27 Xcursor image; the hot spot from the file.
Source xcursor_source() {
  XcursorTestImage image{27, 17, 27, 3, 26, {}};
  for (unsigned y = 0; y < 27; ++y) {
    for (unsigned x = 0; x < 17; ++x) {
      const unsigned alpha = alpha_at(x, y + 1);
      const unsigned red = (x * 13 + y * 7) % (alpha + 1);
      const unsigned green = alpha;
      const unsigned blue = (x * y) % (alpha + 1);
      image.argb.push_back(alpha << 24U | red << 16U | green << 8U | blue);
    }
  }
  return {"Xcursor file", "x.cursor", xcursor_file({image}), 0, 0};
}

std::vector<Source> sources() {
  return {rgba_png(), grey_alpha_png(), palette_png(), bgra_cursor_file(),
          xcursor_source()};
}

// The image kavro reads of `source`, with its hot spot.
std::unique_ptr<ColourImage> decoded(const Source& source) {
  auto image = std::make_unique<ColourImage>();
  const auto* bytes =
      reinterpret_cast<const unsigned char*>(source.bytes.data());
  ColourError error{};
  bool read = false;
  if (is_png(bytes, source.bytes.size())) {
    read = decode_png(bytes, source.bytes.size(), image.get(), &error);
    image->hot_x = source.hot_x;
    image->hot_y = source.hot_y;
  } else if (is_xcursor(bytes, source.bytes.size())) {
    XcursorFacts facts{};
    MemoryBytes memory{bytes, source.bytes.size()};
    read = decode_xcursor(memory_source(&memory), 0, image.get(), &facts,
                          &error) == XcursorResult::kDecoded;
  } else {
    read =
        decode_icon_image(bytes, source.bytes.size(), 0, image.get(), &error);
  }
  EXPECT_TRUE(read) << source.label << ": " << error.text;
  return image;
}

bool write_text(const std::string& path, const ColourCursor& cursor,
                bool header) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  const ColourSink sink{file, write_to_stream};
  const bool written = header ? write_colour_header(cursor, sink)
                              : write_colour_source(cursor, sink);
  return std::fclose(file) == 0 && written;
}

// The straight RGBA pixel as an ARGB word.
std::uint32_t straight_argb(const unsigned char* rgba) {
  return static_cast<std::uint32_t>(rgba[3]) << 24U |
         static_cast<std::uint32_t>(rgba[0]) << 16U |
         static_cast<std::uint32_t>(rgba[1]) << 8U | rgba[2];
}

// Whether some pixel of `image` is fully transparent and has a colour.
bool has_coloured_hole(const ColourImage& image) {
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const unsigned char* pixel = colour_pixel(image, x, y);
      if (pixel[3] == 0 && (pixel[0] | pixel[1] | pixel[2]) != 0) {
        return true;
      }
    }
  }
  return false;
}

// The premultiplied ARGB word of a straight RGBA pixel as GLFW 3.3 and
// the X server make it: each colour times the alpha over 255, rounded
// down (kavro's xcursor form rounds to the nearest).
std::uint32_t premultiplied_down(const unsigned char* rgba) {
  const std::uint32_t alpha = rgba[3];
  std::uint32_t word = alpha << 24U;
  for (unsigned channel = 0; channel < 3; ++channel) {
    word |= rgba[channel] * alpha / 255U << (16U - 8U * channel);
  }
  return word;
}

// The cursor the call is expected to make of `image`, as measured (see
// docs/cursor-calls.md): libXcursor's as given, premultiplied by kavro;
// GLFW's premultiplied by GLFW, rounded down; SDL's straight, as given,
// unless a transparent pixel has a colour, which no premultiplied image
// has: then the X server premultiplies the whole image, rounding down.
std::vector<std::uint32_t> expected_argb(CursorForm form,
                                         const ColourImage& image) {
  const bool server_premultiplies = has_coloured_hole(image);
  std::vector<std::uint32_t> argb;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const unsigned char* pixel = colour_pixel(image, x, y);
      if (form == CursorForm::kXcursor) {
        argb.push_back(premultiplied_argb(pixel));
      } else if (form == CursorForm::kGlfw || server_premultiplies) {
        argb.push_back(premultiplied_down(pixel));
      } else {
        argb.push_back(straight_argb(pixel));
      }
    }
  }
  return argb;
}

// Where `shown` differs from `argb` of a `width` x `height` cursor with
// the hot spot `x` `y`: "" where it does not; at most 8 pixels named.
std::string differences(const Shown& shown, int width, int height, int hot_x,
                        int hot_y, const std::vector<std::uint32_t>& argb) {
  std::ostringstream found;
  if (shown.width != width || shown.height != height) {
    found << "shown " << shown.width << "x" << shown.height << ", not " << width
          << "x" << height << "\n";
    return found.str();
  }
  if (shown.hot_x != hot_x || shown.hot_y != hot_y) {
    found << "hot spot " << shown.hot_x << " " << shown.hot_y << ", not "
          << hot_x << " " << hot_y << "\n";
  }
  int named = 0;
  int differing = 0;
  for (std::size_t i = 0; i < argb.size(); ++i) {
    if (shown.argb[i] != argb[i]) {
      ++differing;
      if (named++ < 8) {
        found << "x " << i % static_cast<std::size_t>(width) << ", y "
              << i / static_cast<std::size_t>(width) << ": "
              << hex(shown.argb[i]) << ", not " << hex(argb[i]) << "\n";
      }
    }
  }
  if (differing > 0) {
    found << differing << " pixels differ\n";
  }
  return found.str();
}

// The words of a command for the shell.
std::string command_of(const std::vector<std::string>& words) {
  std::string command;
  for (const std::string& word : words) {
    command += (command.empty() ? "" : " ") + shell_quote(word);
  }
  return command;
}

// What `command` printed on standard output; false where it failed.
bool output_of(const std::string& command, std::string* output) {
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return false;
  }
  char buffer[4096];
  for (std::size_t got = 0;
       (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    output->append(buffer, got);
  }
  return pclose(pipe) == 0;
}

class ColourCallTest : public TempDirTest {
 protected:
  ColourCallTest() : TempDirTest("kavro-colour-calls") {}

  // Writes cursor.c and cursor.h of `image` for `form` in a folder of its
  // own, and compiles cursor.c as C89 with every warning an error, with
  // `cc`. Returns the folder, "" where that failed.
  std::string write_form(const std::string& folder, CursorForm form,
                         const ColourImage& image, unsigned hot_x,
                         unsigned hot_y, const std::string& cc,
                         bool constant = false) {
    std::string dir = path(folder);
    const ColourCursor cursor{"cursor", form, &image, hot_x, hot_y, constant};
    std::string output;
    if (!output_of("mkdir " + shell_quote(dir), &output) ||
        !write_text(dir + "/cursor.c", cursor, false) ||
        !write_text(dir + "/cursor.h", cursor, true)) {
      ADD_FAILURE() << "cannot write the files in " << dir;
      return "";
    }
    if (!output_of(command_of({cc, "-std=c89", "-pedantic", "-Wall", "-Wextra",
                               "-Werror", "-c", dir + "/cursor.c", "-o",
                               dir + "/cursor.o"}),
                   &output)) {
      ADD_FAILURE() << cc << " does not compile " << dir << "/cursor.c as C89";
      return "";
    }
    return dir;
  }
};

// The X calls: each source's image, in each form, on the display of an
// Xvfb of the test's own.
class XColourCall : public ColourCallTest {
 protected:
  void SetUp() override {
    ColourCallTest::SetUp();
    const std::string failure = xvfb_.start();
    ASSERT_EQ(failure, "");
  }

  // The cursor the C program for `form` makes of cursor.c in `dir`.
  bool shown(CursorForm form, const std::string& dir, Shown* cursor) {
    std::vector<std::string> build = {
        KAVRO_HOST_CC, "-std=c99", "-Wall", "-Wextra", "-Werror", "-I", dir};
    const char* call = "-DKAVRO_CALL_XCURSOR";
    std::string libraries = KAVRO_XCURSOR_LIBRARY;
    if (form == CursorForm::kSdlColor) {
      call = "-DKAVRO_CALL_SDL";
      libraries = KAVRO_SDL_LIBRARY;
      std::istringstream includes(KAVRO_SDL_INCLUDES);
      for (std::string folder; std::getline(includes, folder, '|');) {
        build.push_back("-I" + folder);
      }
    } else if (form == CursorForm::kGlfw) {
      call = "-DKAVRO_CALL_GLFW";
      libraries = KAVRO_GLFW_LIBRARY;
    }
    build.insert(build.end(),
                 {call, std::string(KAVRO_TESTS_DIR) + "/colour_call.c",
                  dir + "/cursor.o", libraries, KAVRO_XFIXES_LIBRARY,
                  KAVRO_X11_LIBRARY, "-o", dir + "/call"});
    std::string output;
    if (!output_of(command_of(build), &output)) {
      ADD_FAILURE() << "cannot build " << command_of(build);
      return false;
    }
    output.clear();
    const std::string run =
        "DISPLAY=" + xvfb_.display() + " " + shell_quote(dir + "/call");
    if (!output_of(run, &output)) {
      ADD_FAILURE() << run << " failed";
      return false;
    }
    std::istringstream lines(output);
    const bool read = read_shown(&lines, false, cursor);
    EXPECT_TRUE(read) << output.substr(0, 200);
    return read;
  }

  void check_form(CursorForm form) {
    for (const Source& source : sources()) {
      const auto image = decoded(source);
      const std::string dir =
          write_form(source.file_name, form, *image, image->hot_x, image->hot_y,
                     KAVRO_HOST_CC);
      Shown cursor;
      if (dir.empty() || !shown(form, dir, &cursor)) {
        continue;
      }
      EXPECT_EQ(differences(cursor, image->width, image->height,
                            static_cast<int>(image->hot_x),
                            static_cast<int>(image->hot_y),
                            expected_argb(form, *image)),
                "")
          << source.label << " for " << form_row(form).word;
    }
  }

  Xvfb xvfb_;
};

TEST_F(XColourCall, SdlShowsEachSource) {
  const std::vector<Source> all = sources();
  const auto with_holes = std::count_if(
      all.begin(), all.end(),
      [](const Source& source) { return has_coloured_hole(*decoded(source)); });
  // Both of the ways the server takes SDL's pixels.
  ASSERT_GT(with_holes, 0);
  ASSERT_LT(static_cast<std::size_t>(with_holes), all.size());
  check_form(CursorForm::kSdlColor);
}

TEST_F(XColourCall, GlfwShowsEachSource) { check_form(CursorForm::kGlfw); }

TEST_F(XColourCall, XcursorShowsEachSource) {
  check_form(CursorForm::kXcursor);
}

// What kavro reads of the Xcursor file `file` at `size`; null where it
// cannot.
std::unique_ptr<ColourImage> theme_image(const char* file, unsigned size) {
  const std::string bytes = bytes_of(file);
  auto image = std::make_unique<ColourImage>();
  XcursorFacts facts{};
  ColourError error{};
  MemoryBytes memory{reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size()};
  const XcursorResult result =
      decode_xcursor(memory_source(&memory), size, image.get(), &facts, &error);
  if (result != XcursorResult::kDecoded) {
    ADD_FAILURE() << file
                  << " (adwaita-icon-theme, dmz-cursor-theme): " << error.text;
    return nullptr;
  }
  return image;
}

// What libXcursor loads of `file` at `size`, as a Shown.
bool libxcursor_image(const char* file, unsigned size, Shown* loaded) {
  XcursorImage* image = XcursorFilenameLoadImage(file, static_cast<int>(size));
  if (image == nullptr) {
    return false;
  }
  loaded->width = static_cast<int>(image->width);
  loaded->height = static_cast<int>(image->height);
  loaded->hot_x = static_cast<int>(image->xhot);
  loaded->hot_y = static_cast<int>(image->yhot);
  loaded->argb.assign(
      image->pixels,
      image->pixels + static_cast<std::size_t>(image->width) * image->height);
  XcursorImageDestroy(image);
  return true;
}

// The themes' own files: the xcursor form of what kavro reads of each, as
// the server shows it, against what libXcursor loads of the same file.
TEST_F(XColourCall, XcursorShowsTheThemesFilesAsLibXcursorLoadsThem) {
  const std::pair<const char*, unsigned> files[] = {
      {"/usr/share/icons/Adwaita/cursors/left_ptr", 24},
      {"/usr/share/icons/Adwaita/cursors/left_ptr", 96},
      {"/usr/share/icons/Adwaita/cursors/hand2", 48},
      {"/usr/share/icons/Adwaita/cursors/watch", 32},  // the first frame
      {"/usr/share/icons/DMZ-White/cursors/left_ptr", 32},
      {"/usr/share/icons/DMZ-Black/cursors/xterm", 48}};
  int folder = 0;
  for (const auto& [file, size] : files) {
    const auto image = theme_image(file, size);
    Shown loaded;
    ASSERT_TRUE(image != nullptr && libxcursor_image(file, size, &loaded))
        << file;
    const std::string dir =
        write_form("theme" + std::to_string(folder++), CursorForm::kXcursor,
                   *image, image->hot_x, image->hot_y, KAVRO_HOST_CC, true);
    Shown cursor;
    ASSERT_TRUE(!dir.empty() && shown(CursorForm::kXcursor, dir, &cursor));
    EXPECT_EQ(differences(cursor, loaded.width, loaded.height, loaded.hot_x,
                          loaded.hot_y, loaded.argb),
              "")
        << file << " at " << size;
  }
}

// CreateIconIndirect under Wine: the colour bitmap and the mask that
// Windows made of the windows-color form, read back.
class WindowsColourCall : public ColourCallTest {
 protected:
  // What windows_colour_call.c, built with cursor.c of `dir`, prints: its
  // own cursor and, where `file` is given, LoadImageA's of it.
  static bool shown(const std::string& dir, const std::string& file,
                    Shown* made, Shown* loaded) {
    if (g_windows_runner.empty()) {
      ADD_FAILURE() << "no Wine command after --";
      return false;
    }
    const std::vector<std::string> build = {
        KAVRO_MINGW_CC,
        "-std=c99",
        "-Wall",
        "-Wextra",
        "-Werror",
        "-I",
        dir,
        std::string(KAVRO_TESTS_DIR) + "/windows_colour_call.c",
        dir + "/cursor.o",
        "-lgdi32",
        "-luser32",
        "-o",
        dir + "/call.exe"};
    std::string output;
    if (!output_of(command_of(build), &output)) {
      ADD_FAILURE() << "cannot build " << command_of(build);
      return false;
    }
    output.clear();
    std::vector<std::string> run = g_windows_runner;
    run.push_back(dir + "/call.exe");
    if (!file.empty()) {
      run.push_back(file);
    }
    if (!output_of(command_of(run), &output)) {
      ADD_FAILURE() << command_of(run) << " failed";
      return false;
    }
    std::istringstream lines(output);
    std::string word;
    const bool read = read_shown(&lines, true, made) &&
                      (file.empty() || ((lines >> word) && word == "file" &&
                                        read_shown(&lines, true, loaded)));
    EXPECT_TRUE(read) << output.substr(0, 200);
    return read;
  }
};

TEST_F(WindowsColourCall, CreateIconIndirectMakesEachSource) {
  for (const Source& source : sources()) {
    const auto image = decoded(source);
    const std::string dir =
        write_form(source.file_name, CursorForm::kWindowsColor, *image,
                   image->hot_x, image->hot_y, KAVRO_MINGW_CC, true);
    Shown made;
    if (dir.empty() || !shown(dir, "", &made, nullptr)) {
      continue;
    }
    std::vector<std::uint32_t> argb;
    std::vector<int> mask;
    for (int y = 0; y < image->height; ++y) {
      for (int x = 0; x < image->width; ++x) {
        argb.push_back(straight_argb(colour_pixel(*image, x, y)));
        mask.push_back(colour_pixel(*image, x, y)[3] == 0 ? 1 : 0);
      }
    }
    EXPECT_EQ(differences(made, image->width, image->height,
                          static_cast<int>(image->hot_x),
                          static_cast<int>(image->hot_y), argb),
              "")
        << source.label;
    EXPECT_EQ(made.mask, mask) << source.label;
  }
}

// The mask bits of a cursor whose pixels below the alpha `opaque` are
// transparent.
std::vector<int> masks_of(const Shown& cursor, unsigned opaque) {
  std::vector<int> mask(cursor.argb.size());
  std::transform(
      cursor.argb.begin(), cursor.argb.end(), mask.begin(),
      [opaque](std::uint32_t word) { return word >> 24U < opaque ? 1 : 0; });
  return mask;
}

// icotool's 32-bit .cur, made of a PNG: what kavro makes of it with
// CreateIconIndirect against what LoadImageA loads of the file itself.
// Their colours are the same; their masks differ only where icotool marks
// a pixel of alpha 1 to 127 transparent, which kavro's mask does not.
TEST_F(WindowsColourCall,
       CreateIconIndirectMakesIcotoolsCursorAsLoadImageDoes) {
  const Source png = rgba_png();
  write_file(png.file_name, png.bytes);
  std::string output;
  ASSERT_TRUE(output_of(
      command_of({"icotool", "-c", "--cursor", "-b", "32", "-X", "9", "-Y",
                  "12", "-o", path("icotool.cur"), path(png.file_name)}),
      &output))
      << "icotool (icoutils)";
  const std::string bytes = contents("icotool.cur");
  auto image = std::make_unique<ColourImage>();
  ColourError error{};
  ASSERT_TRUE(
      decode_icon_image(reinterpret_cast<const unsigned char*>(bytes.data()),
                        bytes.size(), 0, image.get(), &error))
      << error.text;
  ASSERT_EQ(image->hot_x, 9U);
  ASSERT_EQ(image->hot_y, 12U);
  const std::string dir =
      write_form("icotool", CursorForm::kWindowsColor, *image, image->hot_x,
                 image->hot_y, KAVRO_MINGW_CC);
  Shown made;
  Shown loaded;
  ASSERT_FALSE(dir.empty());
  ASSERT_TRUE(shown(dir, path("icotool.cur"), &made, &loaded));
  EXPECT_EQ(differences(made, loaded.width, loaded.height, loaded.hot_x,
                        loaded.hot_y, loaded.argb),
            "");
  EXPECT_EQ(loaded.mask, masks_of(made, 128)) << "icotool's mask";
  EXPECT_EQ(made.mask, masks_of(made, 1)) << "kavro's mask";
  const int mask_differences = static_cast<int>(std::inner_product(
      made.mask.begin(), made.mask.end(), loaded.mask.begin(), 0, std::plus<>(),
      std::not_equal_to<>()));
  EXPECT_GT(mask_differences, 0) << "the source has pixels of alpha 1 and 64";
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--") {
      g_windows_runner.assign(argv + i + 1, argv + argc);
      break;
    }
  }
  return RUN_ALL_TESTS();
}
