/* Hands the cursor compiled in from cursor.c to the DOS mouse driver, reads
 * back from video memory what the driver drew, and prints it as 16 lines of
 * 16 characters, as examples/preview draws the masks:
 *   .  transparent  the screen shows through
 *   #  black
 *   O  white
 *   ~  inverted     the screen's colour XOR white
 *
 * The driver takes the masks as they stand in memory, each word low byte
 * first, and draws a pixel as the screen AND the screen-mask bit, XOR the
 * cursor-mask bit. In mode 13h, DOSBox's driver XORs white, colour 15, into
 * the pixel for a set cursor-mask bit. Drawn over two screen colours in
 * turn, each kind shows as it should: transparent as the screen's colour,
 * inverted as that colour XOR 15, black as 0 and white as 15 both times.
 * A pixel that is none of these (another driver's white) prints as ?.
 *
 * The hot spot is not part of cursor.c; build with -DHOT_X=x -DHOT_Y=y.
 * Compiled by bcc -ansi -Md into a .COM file. */
#include <stdio.h>

#ifndef HOT_X
#error "define HOT_X and HOT_Y, the cursor's hot spot"
#endif

extern unsigned char QELCursor[64];

#define kGraphicsMode 0x13 /* 320 by 200, 256 colours, at A000:0000 */
#define kTextMode 0x03
#define kScreenWidth 320
#define kWhite 15
#define kSize 16
/* Where the top left corner of the cursor's box is placed. */
#define kBoxX 100
#define kBoxY 50
#define kPasses 2

/* The screen's colour in each pass: neither 0 nor 15, so that the four
 * kinds differ in each, and two, so that the screen is seen to show
 * through. */
static unsigned char fills[kPasses] = {0x01, 0x30};
static unsigned char drawn[kPasses][kSize][kSize];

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

int main(void) {
  int pass, row, column, strange = 0;
  if (!mouse_installed() || mouse(0, 0, 0, 0) == 0) {
    printf("No mouse driver\n");
    return 1;
  }
  if (set_mode(kGraphicsMode) != kGraphicsMode) {
    set_mode(kTextMode);
    printf("No VGA\n");
    return 1;
  }
  /* Again, for the ranges of the mode now in force. */
  mouse(0, 0, 0, 0);
  mouse(9, HOT_X, HOT_Y, (int)QELCursor);
  /* The driver draws the box with its hot spot at the position, and counts
   * 640 across: two to a pixel of mode 13h. */
  mouse(4, 0, 2 * (kBoxX + HOT_X), kBoxY + HOT_Y);
  for (pass = 0; pass < kPasses; ++pass) {
    fill_screen(fills[pass]);
    mouse(1, 0, 0, 0); /* shown: drawn over the screen as it is now */
    for (row = 0; row < kSize; ++row)
      for (column = 0; column < kSize; ++column)
        drawn[pass][row][column] =
            video_byte((kBoxY + row) * kScreenWidth + kBoxX + column);
    mouse(2, 0, 0, 0); /* hidden: the screen put back */
  }
  set_mode(kTextMode);
  for (row = 0; row < kSize; ++row) {
    for (column = 0; column < kSize; ++column) {
      const int pixel = kind(row, column);
      strange = strange || pixel == '?';
      putchar(pixel);
    }
    putchar('\n');
  }
  printf("\n. transparent  # black  O white  ~ inverted\n");
  if (strange) printf("? none of them\n");
  return strange;
}
