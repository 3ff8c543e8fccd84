// The SDL form handed to SDL 2's SDL_CreateCursor and SDL_SetCursor on its
// X11 backend, on an Xvfb of the test's own, and the cursor that the server
// then shows read back with XFixesGetCursorImage, pixel by pixel and its hot
// spot.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "cursor_pictures.h"
#include "forms/cursor_forms.h"
#include "forms/form_table.h"
#include "x_cursor_support.h"  // before SDL_syswm.h, which includes Xlib.h

#include <SDL.h>
#include <SDL_syswm.h>

namespace {

constexpr std::uint32_t kClear = 0x00000000U;
constexpr std::uint32_t kBlack = 0xFF000000U;
constexpr std::uint32_t kWhite = 0xFFFFFFFFU;
// What the X server shows where SDL 2 is given data 1, mask 0 ("inverted
// color if possible, black if not"): opaque black, as measured with SDL
// 2.26 on its X11 backend.
constexpr std::uint32_t kInvertedAsShown = kBlack;

class SdlCursor : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string failure = xvfb_.start();
    ASSERT_EQ(failure, "");
    ASSERT_EQ(setenv("DISPLAY", xvfb_.display().c_str(), 1), 0);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("cursor", 0, 0, kScreenSize, kScreenSize,
                               SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window_, &info)) << SDL_GetError();
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    // SDL's own connection, so that the server has taken SDL's requests
    // before this one's.
    display_ = info.info.x11.display;
    x_window_ = info.info.x11.window;
  }

  void TearDown() override {
    if (window_ != nullptr) {
      SDL_DestroyWindow(window_);
    }
    SDL_Quit();
  }

  // The cursor that SDL makes of `form`, as the server shows it on the
  // window.
  CursorImage shown(const SdlForm& form, int hot_x, int hot_y) {
    CursorImage image;
    SDL_Cursor* made = SDL_CreateCursor(form.data, form.mask, kSdlSize,
                                        kSdlSize, hot_x, hot_y);
    if (made == nullptr) {
      ADD_FAILURE() << SDL_GetError();
      return image;
    }
    SDL_SetCursor(made);
    point_into(display_, x_window_);
    EXPECT_TRUE(read_cursor_image(display_, &image));
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(made);
    return image;
  }

  Xvfb xvfb_;
  SDL_Window* window_ = nullptr;
  Display* display_ = nullptr;
  Window x_window_ = 0;
};

TEST_F(SdlCursor, ShowsEachPicture) {
  for (const TestPicture& picture : kCallPictures) {
    Cursor cursor{};
    ASSERT_TRUE(cursor_of(picture, &cursor)) << picture.name;
    SdlForm form{};
    sdl_form(cursor, &form);
    const std::uint32_t colours[] = {kClear, kBlack, kWhite, kInvertedAsShown};
    EXPECT_EQ(
        differences(shown(form, cursor.hot_x, cursor.hot_y), picture, colours),
        "")
        << picture.name;
  }
}

// Whether SDL_CreateCursor takes `form` with the hot spot `x` `y`.
bool sdl_takes(const SdlForm& form, int x, int y) {
  SDL_Cursor* made =
      SDL_CreateCursor(form.data, form.mask, kSdlSize, kSdlSize, x, y);
  if (made == nullptr) {
    return false;
  }
  SDL_FreeCursor(made);
  return true;
}

// The hot spots that the sdl row takes are SDL's own: either takes x and
// y of 15, and neither 16.
TEST_F(SdlCursor, TakesTheHotSpotsThatSdlTakes) {
  Cursor cursor{};
  ASSERT_TRUE(cursor_of(kCallPictures[1], &cursor));
  SdlForm form{};
  sdl_form(cursor, &form);
  for (const auto& [x, y] : {std::pair{15, 0}, std::pair{0, 15},
                             std::pair{16, 0}, std::pair{0, 16}}) {
    const bool taken = takes_hot_spot(form_row(CursorForm::kSdl), x, y);
    EXPECT_EQ(taken, sdl_takes(form, x, y)) << x << " " << y;
    EXPECT_EQ(taken, x < kSdlSize && y < kSdlSize) << x << " " << y;
  }
}

}  // namespace
