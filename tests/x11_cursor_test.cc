// The X form handed to XCreateBitmapFromData and XCreatePixmapCursor on an
// Xvfb of the test's own, and the cursor that the server then shows read
// back with XFixesGetCursorImage, pixel by pixel and its hot spot.
#include <cstdint>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "cursor_forms.h"
#include "cursor_pictures.h"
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

}  // namespace
