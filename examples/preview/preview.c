/* Draws the cursor compiled in from cursor.c as 16 lines of 16 characters.
 *
 * Each mask is sixteen 16-bit words, low byte first, row 0 at the top and
 * the leftmost pixel in bit 15. As a DOS mouse driver does, a pixel shows
 * the screen AND the screen-mask bit, XOR the cursor-mask bit. */
#include <stdio.h>

extern unsigned char QELCursor[64];

enum { kRows = 16, kColumns = 16, kCursorMask = 32 };

static unsigned word_at(int offset) {
  return QELCursor[offset] | (unsigned)QELCursor[offset + 1] << 8;
}

/* Indexed by screen-mask bit * 2 + cursor-mask bit. */
static const char kPixels[] = {'#', 'O', '.', '~'};

int main(void) {
  int row;
  int column;
  for (row = 0; row < kRows; ++row) {
    const unsigned screen = word_at(2 * row);
    const unsigned cursor = word_at(kCursorMask + 2 * row);
    for (column = 0; column < kColumns; ++column) {
      const int bit = 15 - column;
      putchar(kPixels[((screen >> bit) & 1u) * 2 + ((cursor >> bit) & 1u)]);
    }
    putchar('\n');
  }
  printf("\n. transparent  # black  O white  ~ inverted\n");
  return 0;
}
