// What the SDL and Xlib cursor checks share: an Xvfb of their own, and the
// cursor that the X server shows, read back and told apart from a picture
// pixel by pixel.
#ifndef KAVRO_TESTS_X_CURSOR_SUPPORT_H_
#define KAVRO_TESTS_X_CURSOR_SUPPORT_H_

// X names its cursor handle Cursor, as kavro names its cursor: X's is
// XCursor here. Every X header is included here, within the renaming.
#define Cursor XCursor
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#undef Cursor
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cursor_pictures.h"

// The size of the screen, and of the window that covers it.
constexpr int kScreenSize = 64;

// An Xvfb started on a display number that it picks itself (-displayfd), so
// that many runs at once never meet; stopped when this goes.
class Xvfb {
 public:
  Xvfb() = default;
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  ~Xvfb() { stop(); }

  // Starts it; returns "" or what went wrong.
  std::string start() {
    int fds[2];
    if (pipe(fds) != 0) {
      return "pipe failed";
    }
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) {
      return "fork failed";
    }
    if (pid_ == 0) {
      // A test killed before it stops the server (a signal, a broken pipe)
      // takes the server with it.
      if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) {
        _exit(126);
      }
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const std::string screen = std::to_string(kScreenSize) + "x" +
                                 std::to_string(kScreenSize) + "x24";
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp",
             "-screen", "0", screen.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // Xvfb writes its display number and a newline once it takes clients.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
      number += c;
    }
    close(fds[0]);
    if (number.empty()) {
      return "Xvfb (package xvfb) did not start";
    }
    display_ = ":" + number;
    return "";
  }

  [[nodiscard]] const std::string& display() const { return display_; }

 private:
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
      pid_ = -1;
    }
  }

  pid_t pid_ = -1;
  std::string display_;
};

// The cursor that the X server shows, as XFixesGetCursorImage reports it.
struct CursorImage {
  int width = 0;
  int height = 0;
  int xhot = 0;
  int yhot = 0;
  std::vector<std::uint32_t> argb;  // row 0 first
};

inline bool read_cursor_image(Display* display, CursorImage* image) {
  XFixesCursorImage* cursor_image = XFixesGetCursorImage(display);
  if (cursor_image == nullptr) {
    return false;
  }
  image->width = cursor_image->width;
  image->height = cursor_image->height;
  image->xhot = cursor_image->xhot;
  image->yhot = cursor_image->yhot;
  // Each pixel is an unsigned long, the colour in its low 32 bits.
  image->argb.assign(
      static_cast<std::size_t>(cursor_image->width) * cursor_image->height, 0);
  for (std::size_t i = 0; i < image->argb.size(); ++i) {
    image->argb[i] =
        static_cast<std::uint32_t>(cursor_image->pixels[i] & 0xFFFFFFFFU);
  }
  XFree(cursor_image);
  return true;
}

inline std::string hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// Where `image` differs from `picture` drawn with `colours` (the ARGB of
// '.', '#', 'O' and '~', in that order): "" where it does not.
inline std::string differences(const CursorImage& image,
                               const TestPicture& picture,
                               const std::uint32_t colours[4]) {
  constexpr char kKinds[] = ".#O~";
  std::string found;
  if (image.width != kCursorSize || image.height != kCursorSize) {
    return "the cursor shown is " + std::to_string(image.width) + "x" +
           std::to_string(image.height) + ", not 16x16";
  }
  if (image.xhot != picture.hot_x || image.yhot != picture.hot_y) {
    found += "hot spot " + std::to_string(image.xhot) + " " +
             std::to_string(image.yhot) + ", not " +
             std::to_string(picture.hot_x) + " " +
             std::to_string(picture.hot_y) + "\n";
  }
  for (int row = 0; row < kCursorSize; ++row) {
    for (int column = 0; column < kCursorSize; ++column) {
      const char pixel = picture.rows[row][column];
      const std::uint32_t expected = colours[std::string(kKinds).find(pixel)];
      const std::uint32_t on_screen =
          image.argb[static_cast<std::size_t>(row) * kCursorSize +
                     static_cast<std::size_t>(column)];
      if (on_screen != expected) {
        found += "row " + std::to_string(row) + ", column " +
                 std::to_string(column) + " ('" + pixel +
                 "'): " + hex(on_screen) + ", not " + hex(expected) + "\n";
      }
    }
  }
  return found;
}

// Moves the pointer into `window`, which covers the screen, so that the
// server shows that window's cursor, and waits until it has.
inline void point_into(Display* display, Window window) {
  XWarpPointer(display, None, window, 0, 0, 0, 0, kScreenSize / 2,
               kScreenSize / 2);
  XSync(display, False);
}

#endif  // KAVRO_TESTS_X_CURSOR_SUPPORT_H_
