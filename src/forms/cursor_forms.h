// A cursor in the form each system's cursor call takes.
//
// A cursor's pixels come in four kinds (PixelKind, in cursor_file.h); each call
// takes them as two bit planes with a meaning, a bit order and a size of its
// own:
//
//   kind         DOS screen/cursor  SDL data/mask  Windows AND/XOR  X bits/mask
//   transparent        1 0              0 0             1 0            0 0
//   black              0 0              1 1             0 0            1 1
//   white              0 1              0 1             0 1            0 1
//   inverted           1 1              1 0             1 1           (none)
//
// SDL and Windows take the leftmost pixel in a byte's most significant bit,
// X (as an XBM) in its least significant one. Every row is whole bytes, row
// 0 first. X draws a set bit in the foreground colour, which the X form
// takes to be black, and a clear one in the background colour, white.
#ifndef KAVRO_CURSOR_FORMS_H_
#define KAVRO_CURSOR_FORMS_H_

#include "formats/cursor_file.h"

// SDL_CreateCursor(data, mask, 16, 16, hot_x, hot_y), as SDL 1.2, 2 and 3
// define it: 2 bytes a row. An inverted pixel is data 1, mask 0, which SDL
// documents as "inverted color if possible, black if not".
constexpr int kSdlSize = 16;
constexpr int kSdlBytes = kSdlSize * kSdlSize / 8;
struct SdlForm {
  unsigned char data[kSdlBytes];
  unsigned char mask[kSdlBytes];
};

// CreateCursor(instance, hot_x, hot_y, 32, 32, and_plane, xor_plane): 4
// bytes a row, the picture at the top left, the rest transparent. Windows
// draws a cursor of its own size only, and its smallest is 32x32.
constexpr int kWindowsSize = 32;
constexpr int kWindowsBytes = kWindowsSize * kWindowsSize / 8;
struct WindowsForm {
  unsigned char and_plane[kWindowsBytes];
  unsigned char xor_plane[kWindowsBytes];
};

// XCreateBitmapFromData(display, drawable, bits, 16, 16), the same for
// mask_bits, then XCreatePixmapCursor(display, bits, mask, black, white,
// hot_x, hot_y): 2 bytes a row.
constexpr int kX11Size = 16;
constexpr int kX11Bytes = kX11Size * kX11Size / 8;
struct X11Form {
  unsigned char bits[kX11Bytes];
  unsigned char mask_bits[kX11Bytes];
};

// What the X form draws where the cursor has an inverted pixel, which an X
// cursor cannot show.
enum class InvertedAs { kRefused, kBlack, kWhite };

// Why a cursor has no form for a call: the hot spot, or an inverted pixel
// (X only); and what is wrong and what to do, without the name of its file
// (for an inverted pixel, what follows "the pixel ... ", its place in `row`
// and `column`).
enum class FormFault { kHotSpotOutside, kInvertedPixel };
struct FormError {
  FormFault fault;
  int row;     // of the inverted pixel, from 0
  int column;  // the same
  char text[160];
};

// Each sets its form from `cursor`. x11_form returns false with `error`
// set (and the form unspecified), first in row order, where a pixel is
// inverted and `inverted` is kRefused. The hot spot is passed on as it is:
// which ones a call takes is its row's rule (form_table.h).
void sdl_form(const Cursor& cursor, SdlForm* form);
void windows_form(const Cursor& cursor, WindowsForm* form);
bool x11_form(const Cursor& cursor, InvertedAs inverted, X11Form* form,
              FormError* error);

#endif  // KAVRO_CURSOR_FORMS_H_
