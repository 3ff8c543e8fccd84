/* Draws the cursors compiled in from cursor.c, each under its array's name,
 * as 16 lines of 16 characters.
 *
 * Each mask is sixteen 16-bit words, low byte first, row 0 at the top and
 * the leftmost pixel in bit 15. As a DOS mouse driver does, a pixel shows
 * the screen AND the screen-mask bit, XOR the cursor-mask bit. */
#include <stdio.h>

#include "arrow.h"
#include "cross.h"
#include "hourglass.h"

enum { kRows = 16, kColumns = 16, kCursorMask = 32 };

static unsigned word_at(const unsigned char *cursor, int offset) {
  return cursor[offset] | (unsigned)cursor[offset + 1] << 8;
}

/* Indexed by screen-mask bit * 2 + cursor-mask bit. */
static const char kPixels[] = {'#', 'O', '.', '~'};

static void draw(const char *name, const unsigned char *cursor) {
  int row;
  int column;
  printf("%s\n", name);
  for (row = 0; row < kRows; ++row) {
    const unsigned screen = word_at(cursor, 2 * row);
    const unsigned pointer = word_at(cursor, kCursorMask + 2 * row);
    for (column = 0; column < kColumns; ++column) {
      const int bit = 15 - column;
      putchar(kPixels[((screen >> bit) & 1u) * 2 + ((pointer >> bit) & 1u)]);
    }
    putchar('\n');
  }
  putchar('\n');
}

int main(void) {
  draw("arrow", arrow);
  draw("cross", cross);
  draw("hourglass", hourglass);
  printf(". transparent  # black  O white  ~ inverted\n");
  return 0;
}
