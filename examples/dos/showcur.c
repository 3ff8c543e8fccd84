/* A DOS program with two cursors, made by kavro-embed: pointer, from a
 * cursor file, and busy, from a picture. It hands each in turn to the DOS
 * mouse driver with its own hot spot, pointer_hot_x and pointer_hot_y, or
 * busy_hot_x and busy_hot_y (interrupt 33h, function 9), reads back from
 * video memory what the driver drew, and prints, for each, its name and
 * then a picture file: the line "hot spot X Y", the hot spot the driver was
 * seen to use, then 16 lines of 16 characters, as examples/preview draws
 * the masks:
 *   .  transparent  the screen shows through
 *   #  black
 *   O  white
 *   ~  inverted     the screen's colour XOR white
 * and at the end, after a blank line, a legend of these.
 *
 * The driver takes the masks as they stand in memory, each word low byte
 * first, and draws a pixel as the screen AND the screen-mask bit, XOR the
 * cursor-mask bit. In mode 13h, DOSBox's driver XORs white, colour 15, into
 * the pixel for a set cursor-mask bit. Drawn over two screen colours in
 * turn, each kind shows as it should: transparent as the screen's colour,
 * inverted as that colour XOR 15, black as 0 and white as 15 both times.
 * A pixel that is none of these (another driver's white) prints as ?.
 *
 * The driver draws the box with the hot spot at the mouse's position. The
 * picture is read with the mouse moved by the hot spot, so that the box
 * lands where it is read; the hot spot is seen with the mouse at a point
 * of its own, as the place where the driver drew the same picture. So a
 * hot spot that went astray on its way to the driver is printed as the
 * driver had it, and also makes the status 1.
 *
 * Compiled by bcc -ansi -Md into a .COM file, with -I for the folder that
 * holds pointer.h and busy.h. */
#include <stdio.h>

#include "busy.h"
#include "pointer.h"

/* A cursor as the driver takes it: its masks and its hot spot. */
struct cursor {
  const char *name;
  unsigned char *masks;
  int hot_x, hot_y;
};

static struct cursor cursors[] = {
    {"pointer", pointer, pointer_hot_x, pointer_hot_y},
    {"busy", busy, busy_hot_x, busy_hot_y},
};
#define kCursors (sizeof cursors / sizeof cursors[0])

#define kGraphicsMode 0x13 /* 320 by 200, 256 colours, at A000:0000 */
#define kTextMode 0x03
#define kScreenWidth 320
#define kWhite 15
#define kSize 16
/* Where the top left corner of the box is read for the picture. */
#define kBoxX 100
#define kBoxY 50
/* Where the mouse is placed to see the hot spot, and how far from there
 * the driver may draw the box: a hot spot is -16..16 on each axis. The
 * window read around it holds every box it may draw. */
#define kPointX 200
#define kPointY 120
#define kReach 16
#define kWindow (2 * kReach + kSize)
#define kPasses 2

/* The screen's colour in each pass: neither 0 nor 15, so that the four
 * kinds differ in each, and two, so that the screen is seen to show
 * through. */
static unsigned char fills[kPasses] = {0x01, 0x30};
static unsigned char drawn[kPasses][kSize][kSize];
static unsigned char seen[kPasses][kWindow][kWindow];

/* Each function below is a BIOS or driver call in assembly. bcc pushes the
 * arguments, defines f.name as the offset of argument name from SP, and
 * returns what is left in AX. A function keeps BP, SI, DI, DS and ES. */

/* Sets a BIOS video mode and returns the mode then in force, another one
 * when the adapter lacks the one asked for. */
static int set_mode(int mode) {
  /* clang-format off */
#asm
	mov	bx,sp
	mov	al,_set_mode.mode[bx]
	xor	ah,ah
	int	$10
	mov	ah,*$0F
	int	$10
	xor	ah,ah
#endasm
  /* clang-format on */
}

/* Whether interrupt 33h leads anywhere: with no driver loaded, calling it
 * would jump to address 0. */
static int mouse_installed(void) {
  /* clang-format off */
#asm
	push	es
	xor	ax,ax
	mov	es,ax
	seg	es
	mov	ax,[$33*4]
	seg	es
	or	ax,[$33*4+2]
	pop	es
#endasm
  /* clang-format on */
}

/* Calls the mouse driver with these registers, and ES the data segment,
 * where the cursor's masks are. Returns AX. */
static int mouse(int ax, int bx, int cx, int dx) {
  /* clang-format off */
#asm
	mov	bx,sp
	mov	ax,_mouse.ax[bx]
	mov	cx,_mouse.cx[bx]
	mov	dx,_mouse.dx[bx]
	mov	bx,_mouse.bx[bx]
	push	es
	push	ds
	pop	es
	int	$33
	pop	es
#endasm
  /* clang-format on */
}

/* Paints all of mode 13h's 64000 pixels in one colour. */
static void fill_screen(int colour) {
  /* clang-format off */
#asm
	mov	bx,sp
	mov	al,_fill_screen.colour[bx]
	mov	ah,al
	push	di
	push	es
	mov	bx,#$A000
	mov	es,bx
	xor	di,di
	mov	cx,#32000
	cld
	rep
	stosw
	pop	es
	pop	di
#endasm
  /* clang-format on */
}

/* The byte at A000:offset, the pixel in video memory. */
static int video_byte(unsigned offset) {
  /* clang-format off */
#asm
	mov	bx,sp
	mov	bx,_video_byte.offset[bx]
	push	es
	mov	ax,#$A000
	mov	es,ax
	seg	es
	mov	al,[bx]
	xor	ah,ah
	pop	es
#endasm
  /* clang-format on */
}

/* What the driver drew at row, column in both passes, as one of . # O ~,
 * or ? when it matches none of them. */
static int kind(int row, int column) {
  int pass;
  int transparent = 1, black = 1, white = 1, inverted = 1;
  for (pass = 0; pass < kPasses; ++pass) {
    const int value = drawn[pass][row][column];
    transparent = transparent && value == fills[pass];
    black = black && value == 0;
    white = white && value == kWhite;
    inverted = inverted && value == (fills[pass] ^ kWhite);
  }
  if (transparent) return '.';
  if (black) return '#';
  if (white) return 'O';
  if (inverted) return '~';
  return '?';
}

/* Draws the cursor with the mouse at x, y over each pass's screen, and
 * copies the square of side size whose top left corner is at left, top
 * into square[pass][row][column]. */
static void draw_and_read(int x, int y, int left, int top, int size,
                          unsigned char *square) {
  int pass, row, column;
  /* The driver counts 640 across: two to a pixel of mode 13h. */
  mouse(4, 0, 2 * x, y);
  for (pass = 0; pass < kPasses; ++pass) {
    fill_screen(fills[pass]);
    mouse(1, 0, 0, 0); /* shown: drawn over the screen as it is now */
    for (row = 0; row < size; ++row)
      for (column = 0; column < size; ++column)
        *square++ = video_byte((top + row) * kScreenWidth + left + column);
    mouse(2, 0, 0, 0); /* hidden: the screen put back */
  }
}

/* Whether the window seen around kPointX, kPointY shows the picture drawn
 * before with its top left corner at row, column, and only the screen
 * around it. */
static int shows_picture_at(int row, int column) {
  int pass, y, x, expected;
  for (pass = 0; pass < kPasses; ++pass)
    for (y = 0; y < kWindow; ++y)
      for (x = 0; x < kWindow; ++x) {
        expected = fills[pass];
        if (y >= row && y < row + kSize && x >= column && x < column + kSize)
          expected = drawn[pass][y - row][x - column];
        if (seen[pass][y][x] != expected) return 0;
      }
  return 1;
}

/* Places the mouse at kPointX, kPointY without allowing for the hot spot,
 * finds where the driver drew the picture read before, and sets *x, *y to
 * the hot spot that puts it there. Returns 1 when found, 0 when the picture
 * is all transparent and so cannot be seen anywhere, and -1 when the
 * window shows anything else. */
static int find_hot_spot(int *x, int *y) {
  int pass, row, column, top = kSize, left = kSize;
  int seen_top = kWindow, seen_left = kWindow;
  for (row = 0; row < kSize; ++row)
    for (column = 0; column < kSize; ++column)
      if (kind(row, column) != '.') {
        if (row < top) top = row;
        if (column < left) left = column;
      }
  if (top == kSize) return 0;
  draw_and_read(kPointX, kPointY, kPointX - kReach, kPointY - kReach, kWindow,
                &seen[0][0][0]);
  /* The first row and column that differ from the screen, as in the
   * picture its first that are not transparent. */
  for (pass = 0; pass < kPasses; ++pass)
    for (row = 0; row < kWindow; ++row)
      for (column = 0; column < kWindow; ++column)
        if (seen[pass][row][column] != fills[pass]) {
          if (row < seen_top) seen_top = row;
          if (column < seen_left) seen_left = column;
        }
  row = seen_top - top;
  column = seen_left - left;
  if (row < 0 || row > 2 * kReach || column < 0 || column > 2 * kReach ||
      !shows_picture_at(row, column))
    return -1;
  *x = kReach - column;
  *y = kReach - row;
  return 1;
}

/* Hands *cursor to the driver, and prints its name and what the driver
 * drew, in mode 13h, which it leaves for text mode. Returns 1 when the
 * driver drew a pixel that is none of the four kinds or put the hot spot
 * elsewhere than where it was handed, or when the picture was not found
 * where the hot spot puts it; 0 otherwise. */
static int show(const struct cursor *cursor) {
  int row, column, strange = 0, found, astray, x = 0, y = 0;
  /* Again, for the ranges of the mode now in force. */
  mouse(0, 0, 0, 0);
  mouse(9, cursor->hot_x, cursor->hot_y, (int)cursor->masks);
  draw_and_read(kBoxX + cursor->hot_x, kBoxY + cursor->hot_y, kBoxX, kBoxY,
                kSize, &drawn[0][0][0]);
  found = find_hot_spot(&x, &y);
  set_mode(kTextMode);
  printf("%s\n", cursor->name);
  if (found > 0)
    printf("hot spot %d %d\n", x, y);
  else if (found == 0)
    printf("hot spot unseen: the cursor is transparent\n");
  else
    printf("hot spot not found: the driver drew another picture\n");
  for (row = 0; row < kSize; ++row) {
    for (column = 0; column < kSize; ++column) {
      const int pixel = kind(row, column);
      strange = strange || pixel == '?';
      putchar(pixel);
    }
    putchar('\n');
  }
  astray = found > 0 && (x != cursor->hot_x || y != cursor->hot_y);
  if (astray)
    printf("but showcur.com handed the driver hot spot %d %d\n", cursor->hot_x,
           cursor->hot_y);
  if (strange) printf("? none of the four kinds\n");
  return strange || found < 0 || astray;
}

int main(void) {
  unsigned i;
  int failed = 0;
  if (!mouse_installed() || mouse(0, 0, 0, 0) == 0) {
    printf("No mouse driver\n");
    return 1;
  }
  for (i = 0; i < kCursors; ++i) {
    if (set_mode(kGraphicsMode) != kGraphicsMode) {
      set_mode(kTextMode);
      printf("No VGA\n");
      return 1;
    }
    failed = show(&cursors[i]) || failed;
  }
  printf("\n. transparent  # black  O white  ~ inverted\n");
  return failed;
}
