// The cursors that other systems' tools make, read as kavro's own: a
// Windows cursor or icon file (.cur, .ico) and an X bitmap (XBM) with its
// mask; and the Windows cursor file written of a kavro cursor.
//
// Both are told by their content, never by their names. A Windows file
// starts with the words 0, then 1 (an icon) or 2 (a cursor), then its count
// of images, low byte first: read as a cursor file that is hot spot (0, 1)
// or (0, 2) with a third word that is not 0, which no cursor file has. Its
// first entry follows, whose fourth byte is 0 and whose image starts after
// the entries and within kForeignFileBytes; a file without one is no
// Windows file, and is refused as the cursor file it is not. An
// X bitmap is text that starts with "#define" or a comment ("/*"): no
// cursor file starts with those bytes (0x23 0x64 and 0x2F are no low byte
// of a hot spot x from -16 to 16), and no picture either ('d' and '/' are
// no pixel and no start of "hot spot").
#ifndef KAVRO_FOREIGN_CURSOR_H_
#define KAVRO_FOREIGN_CURSOR_H_

#include <cstddef>
#include <cstdio>

#include "formats/cursor_file.h"

enum class ForeignForm { kNone, kWindows, kXbm };

// The bytes that tell the forms apart: foreign_form needs this many where
// the file holds them.
constexpr int kForeignStartBytes = 22;
// The most of a Windows file or an X bitmap that is read: far above a
// 16x16 or 32x32 cursor of either, so that a stream that never ends stops.
constexpr long kForeignFileBytes = 64L * 1024;
// The Windows cursor file that encode_windows_cursor writes: the directory
// of one image (6 + 16 bytes), its BITMAPINFOHEADER (40), two colours (8),
// then 32 rows of 4 bytes for each of the XOR and the AND mask.
constexpr int kWindowsCursorSize = 32;
constexpr int kWindowsCursorBytes = 22 + 40 + 8 + 2 * 4 * kWindowsCursorSize;

// What the first `size` bytes of a file (kForeignStartBytes or all of it)
// say it is: a Windows cursor or icon file, an X bitmap, or neither.
ForeignForm foreign_form(const unsigned char* start, std::size_t size);

// Whether the Windows file whose first `size` bytes are `start` (one that
// foreign_form tells for kWindows) holds what decode_windows_cursor
// refuses for its form alone and a colour reader takes (icon_image.h):
// more than one image, or one whose header, within those bytes, is a PNG's
// or of 4, 8, 24 or 32 bits a pixel. Any other, 1-bit files among them,
// is decode_windows_cursor's to read or refuse.
bool holds_colour_images(const unsigned char* start, std::size_t size);

// Why a file is refused: the end of a sentence that starts with the file's
// name ("holds a 32x32 image with 8 bits a pixel; kavro takes ...").
struct ForeignError {
  char text[256];
};

// Reads the Windows cursor or icon file in `bytes`: one image of 1 bit a
// pixel, 16x16, or 32x32 whose pixels outside the top-left 16x16 are all
// transparent, its colours black (0) and white (1). Its pixels keep their
// meaning (the AND mask is the screen mask, the XOR mask the cursor mask);
// the hot spot is a cursor's own (0..16), or 0 0 for an icon, which has
// none. Returns false with the reason otherwise.
bool decode_windows_cursor(const unsigned char* bytes, std::size_t size,
                           Cursor* cursor, ForeignError* error);

// The kWindowsCursorBytes of the Windows cursor file of `cursor`, 32x32
// with the cursor at the top left and the rest transparent; its hot spot
// must lie in that image, from 0 to 16 (form_table.h's windows row).
void encode_windows_cursor(const Cursor& cursor, unsigned char* bytes);

// An X bitmap of 16x16: row 0 first, the leftmost pixel in bit 15, a set
// bit for each bit the file sets.
struct XBitmap {
  bool has_hot_spot;
  int hot_x;
  int hot_y;
  unsigned short rows[kCursorSize];
};

// Reads the X bitmap in the `size` bytes of `text`: its #define lines of
// NAME_width and NAME_height (16 both), and NAME_x_hot and NAME_y_hot
// where it has a hot spot (each 0..15), then its array of 32 bytes, the
// least significant bit of each the leftmost of its 8 pixels. Returns
// false with the reason otherwise.
bool decode_xbm(const char* text, std::size_t size, XBitmap* bitmap,
                ForeignError* error);

// The cursor that X draws of `bitmap` with black as the foreground and
// white as the background: a set bit black, a clear one white, and with
// `mask` (else nullptr, as X's None) each pixel whose mask bit is clear
// transparent. The hot spot is the bitmap's, or 0 0.
void cursor_of_xbm(const XBitmap& bitmap, const XBitmap* mask, Cursor* cursor);

#endif  // KAVRO_FOREIGN_CURSOR_H_
