// Cursors drawn as rows of pixel characters ('.' transparent, '#' black,
// 'O' white, '~' inverted), turned into a Cursor by their own table, so that
// a test does not take the code under test's word for what a pixel is. The
// table of pictures is the one every cursor call is proven with; it builds
// with the C++ library alone, for the checks that run on Windows too.
#ifndef KAVRO_TESTS_CURSOR_PICTURES_H_
#define KAVRO_TESTS_CURSOR_PICTURES_H_

#include "formats/cursor_file.h"

struct TestPicture {
  const char* name;
  int hot_x;
  int hot_y;
  const char* rows[kCursorSize];
};

// The screen-mask and cursor-mask bits of pixel `c`, or false where `c` is
// no pixel.
inline bool pixel_bits(char c, bool* screen, bool* shown) {
  // Each kind's bits, in the order of kinds.
  constexpr char kKinds[] = ".#O~";
  constexpr bool kScreen[] = {true, false, false, true};
  constexpr bool kShown[] = {false, false, true, true};
  for (int kind = 0; kind < 4; ++kind) {
    if (c == kKinds[kind]) {
      *screen = kScreen[kind];
      *shown = kShown[kind];
      return true;
    }
  }
  return false;
}

// The cursor that `picture` draws; false where a row is not 16 pixels.
inline bool cursor_of(const TestPicture& picture, Cursor* cursor) {
  *cursor = Cursor{};
  cursor->hot_x = picture.hot_x;
  cursor->hot_y = picture.hot_y;
  for (int row = 0; row < kCursorSize; ++row) {
    const char* pixels = picture.rows[row];
    for (int column = 0; column < kCursorSize; ++column) {
      bool screen = false;
      bool drawn = false;
      if (pixels[column] == '\0' ||
          !pixel_bits(pixels[column], &screen, &drawn)) {
        return false;
      }
      const unsigned bit = 0x8000U >> column;
      cursor->screen_mask[row] = static_cast<unsigned short>(
          cursor->screen_mask[row] | (screen ? bit : 0U));
      cursor->cursor_mask[row] = static_cast<unsigned short>(
          cursor->cursor_mask[row] | (drawn ? bit : 0U));
    }
    if (pixels[kCursorSize] != '\0') {
      return false;
    }
  }
  return true;
}

// Every kind of pixel in every row and column position that tells a bit
// order, a byte order or a row order apart, and hot spots whose x and y
// differ, at the edges of the image too.
inline const TestPicture kCallPictures[] = {
    {"kinds",
     3,
     11,
     {"#O.~............", ".......#O.......", "...............~",
      "~~~~~~~~........", "........OOOOOOOO", "################",
      "#.O.~.#.O.~.#.O.", ".~#O.~#O.~#O.~#O", "O...............",
      "..............#.", "~......~........", "....#...........",
      "..........O.....", ".....~..........", "#######.........",
      "O..............."}},
    {"arrow",
     0,
     14,
     {"#...............", "##..............", "#O#.............",
      "#OO#............", "#OOO#...........", "#OOOO#..........",
      "#OOOOO#.........", "#OOOOOO#........", "#OOOOOOO#.......",
      "#OOOOO#####.....", "#OO#OO#.........", "#O#.#OO#........",
      "##..#OO#........", "#....#OO#.......", ".....#OO#.......",
      "......##........"}},
    {"corners",
     15,
     0,
     {"~..............#", "................", "................",
      "................", "................", "................",
      "................", "................", "................",
      "................", "................", "................",
      "................", "................", "................",
      "O..............~"}},
    {"beam",
     7,
     2,
     {"..OOO.....OOO...", "....~~~.~~~.....", ".......~........",
      ".......~........", ".......~........", ".......~........",
      ".......~........", ".......~........", ".......~........",
      ".......~........", ".......~........", ".......~........",
      ".......~........", ".......~........", "....~~~.~~~.....",
      "..OOO.....OOO..."}},
};

#endif  // KAVRO_TESTS_CURSOR_PICTURES_H_
