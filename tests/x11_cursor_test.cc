// The X form handed to XCreateBitmapFromData and XCreatePixmapCursor on an
// Xvfb of the test's own, and the cursor that the server then shows read
// back with XFixesGetCursorImage, pixel by pixel and its hot spot.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "cursor_pictures.h"
#include "formats/foreign_cursor.h"
#include "forms/cursor_forms.h"
#include "x_cursor_support.h"

namespace {

constexpr std::uint32_t kClear = 0x00000000U;
constexpr std::uint32_t kBlack = 0xFF000000U;
constexpr std::uint32_t kWhite = 0xFFFFFFFFU;

// A connection to a server of its own, and a mapped window that covers
// its screen.
class X11Cursor : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string failure = xvfb_.start();
    ASSERT_EQ(failure, "");
    display_ = XOpenDisplay(xvfb_.display().c_str());
    ASSERT_NE(display_, nullptr) << "cannot open " << xvfb_.display();
    int event_base = 0;
    int error_base = 0;
    ASSERT_TRUE(XFixesQueryExtension(display_, &event_base, &error_base));
    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(
        display_, RootWindow(display_, screen), 0, 0, kScreenSize, kScreenSize,
        0, BlackPixel(display_, screen), WhitePixel(display_, screen));
    XSelectInput(display_, window_, StructureNotifyMask);
    XMapWindow(display_, window_);
    XEvent event{};
    do {
      XWindowEvent(display_, window_, StructureNotifyMask, &event);
    } while (event.type != MapNotify);
  }

  void TearDown() override {
    if (display_ != nullptr) {
      XCloseDisplay(display_);
    }
  }

  // The cursor that the X form of `picture` makes, as the server shows it
  // on the window.
  CursorImage shown(const TestPicture& picture, InvertedAs inverted) {
    Cursor cursor{};
    X11Form form{};
    FormError error{};
    if (!cursor_of(picture, &cursor) ||
        !x11_form(cursor, inverted, &form, &error)) {
      ADD_FAILURE() << picture.name << ": " << error.text;
      return {};
    }
    const int screen = DefaultScreen(display_);
    XColor colours[2]{};  // black, white
    colours[1].red = colours[1].green = colours[1].blue = 0xFFFF;
    for (XColor& colour : colours) {
      colour.flags = DoRed | DoGreen | DoBlue;
      XAllocColor(display_, DefaultColormap(display_, screen), &colour);
    }
    const Pixmap bits = XCreateBitmapFromData(
        display_, window_, reinterpret_cast<const char*>(form.bits), kX11Size,
        kX11Size);
    const Pixmap mask = XCreateBitmapFromData(
        display_, window_, reinterpret_cast<const char*>(form.mask_bits),
        kX11Size, kX11Size);
    const XCursor made =
        XCreatePixmapCursor(display_, bits, mask, &colours[0], &colours[1],
                            static_cast<unsigned>(cursor.hot_x),
                            static_cast<unsigned>(cursor.hot_y));
    XDefineCursor(display_, window_, made);
    point_into(display_, window_);
    CursorImage image;
    EXPECT_TRUE(read_cursor_image(display_, &image));
    XUndefineCursor(display_, window_);
    XFreeCursor(display_, made);
    XFreePixmap(display_, bits);
    XFreePixmap(display_, mask);
    return image;
  }

  // The cursor that X makes of the bitmap file `bits` and its mask file
  // `mask` (or None where it is ""), read by Xlib itself, with black as
  // the foreground and white as the background, at the bitmap's hot spot.
  CursorImage shown_bitmaps(const std::string& bits, const std::string& mask) {
    const int screen = DefaultScreen(display_);
    XColor colours[2]{};  // black, white
    colours[1].red = colours[1].green = colours[1].blue = 0xFFFF;
    Pixmap pixmaps[2]{};
    int hot_x = -1;
    int hot_y = -1;
    for (int i = 0; i < 2; ++i) {
      XAllocColor(display_, DefaultColormap(display_, screen), &colours[i]);
      if (i == 1 && mask.empty()) {
        break;
      }
      unsigned width = 0;
      unsigned height = 0;
      int x = -1;
      int y = -1;
      EXPECT_EQ(
          XReadBitmapFile(display_, window_, (i == 0 ? bits : mask).c_str(),
                          &width, &height, &pixmaps[i], &x, &y),
          BitmapSuccess)
          << (i == 0 ? bits : mask);
      if (i == 0) {
        hot_x = x;
        hot_y = y;
      }
    }
    const XCursor made = XCreatePixmapCursor(
        display_, pixmaps[0], pixmaps[1], &colours[0], &colours[1],
        static_cast<unsigned>(hot_x < 0 ? 0 : hot_x),
        static_cast<unsigned>(hot_y < 0 ? 0 : hot_y));
    XDefineCursor(display_, window_, made);
    point_into(display_, window_);
    CursorImage image;
    EXPECT_TRUE(read_cursor_image(display_, &image));
    XUndefineCursor(display_, window_);
    XFreeCursor(display_, made);
    XFreePixmap(display_, pixmaps[0]);
    if (pixmaps[1] != None) {
      XFreePixmap(display_, pixmaps[1]);
    }
    return image;
  }

  Xvfb xvfb_;
  Display* display_ = nullptr;
  Window window_ = 0;
};

TEST_F(X11Cursor, ShowsEachPictureWithInvertedPixelsAsAsked) {
  for (const auto& [inverted, colour] :
       {std::pair{InvertedAs::kBlack, kBlack},
        std::pair{InvertedAs::kWhite, kWhite}}) {
    const std::uint32_t colours[] = {kClear, kBlack, kWhite, colour};
    for (const TestPicture& picture : kCallPictures) {
      EXPECT_EQ(differences(shown(picture, inverted), picture, colours), "")
          << picture.name << ", inverted drawn as " << hex(colour);
    }
  }
}

// The X bitmap in the file at `path`, as kavro reads it.
bool read_bitmap(const std::string& path, XBitmap* bitmap) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  const std::string bytes = text.str();
  ForeignError error{};
  const bool read =
      file.good() && decode_xbm(bytes.data(), bytes.size(), bitmap, &error);
  EXPECT_TRUE(read) << path << " (package xbitmaps): " << error.text;
  return read;
}

// The picture of `cursor`, its rows kept in `rows`.
TestPicture picture_of(const Cursor& cursor, std::string (&rows)[kCursorSize]) {
  TestPicture picture{"", cursor.hot_x, cursor.hot_y, {}};
  for (int row = 0; row < kCursorSize; ++row) {
    rows[row].clear();
    for (int column = 0; column < kCursorSize; ++column) {
      const unsigned bit = 0x8000U >> static_cast<unsigned>(column);
      const bool screen = (cursor.screen_mask[row] & bit) != 0;
      const bool drawn = (cursor.cursor_mask[row] & bit) != 0;
      rows[row] += ".#O~"[screen ? (drawn ? 3 : 0) : (drawn ? 2 : 1)];
    }
    picture.rows[row] = rows[row].c_str();
  }
  return picture;
}

// X's own cursor bitmaps, which Debian ships in xbitmaps: each pair read
// by kavro as the server draws it.
TEST_F(X11Cursor, ReadsXsOwnCursorBitmapsAsTheServerDrawsThem) {
  const std::string folder = "/usr/include/X11/bitmaps/";
  const std::pair<const char*, const char*> pairs[] = {
      {"left_ptr", "left_ptrmsk"},
      {"right_ptr", "right_ptrmsk"},
      {"cntr_ptr", "cntr_ptrmsk"},
      {"star", "starMask"},
      {"opendot", "opendotMask"}};
  const std::uint32_t colours[] = {kClear, kBlack, kWhite, 0};
  for (const auto& [bits_name, mask_name] : pairs) {
    XBitmap bits{};
    XBitmap mask{};
    if (!read_bitmap(folder + bits_name, &bits) ||
        !read_bitmap(folder + mask_name, &mask)) {
      continue;
    }
    for (const bool masked : {true, false}) {
      Cursor cursor{};
      cursor_of_xbm(bits, masked ? &mask : nullptr, &cursor);
      std::string rows[kCursorSize];
      const TestPicture picture = picture_of(cursor, rows);
      EXPECT_EQ(differences(shown_bitmaps(folder + bits_name,
                                          masked ? folder + mask_name : ""),
                            picture, colours),
                "")
          << bits_name << (masked ? " with its mask" : " without a mask");
    }
  }
}

}  // namespace
