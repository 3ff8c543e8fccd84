#include "forms/cursor_forms.h"

#include <cstdio>

namespace {

// A pixel's bit in each of a form's two planes.
struct PlaneBits {
  bool first;
  bool second;
};

// The table in cursor_forms.h: black, white, transparent, inverted, in
// PixelKind's order. X's inverted entry is never used: the kind is
// replaced, or refused, first.
constexpr PlaneBits kSdlBits[] = {
    {true, true}, {false, true}, {false, false}, {true, false}};
constexpr PlaneBits kWindowsBits[] = {
    {false, false}, {false, true}, {true, false}, {true, true}};
constexpr PlaneBits kX11Bits[] = {
    {true, true}, {false, true}, {false, false}, {false, false}};

enum class BitOrder { kMostSignificantFirst, kLeastSignificantFirst };

// What one form's planes look like.
struct Layout {
  const PlaneBits* bits;
  int size;  // pixels a row, and rows
  BitOrder order;
};

// The pixel kind at `row` and `column` of a form's image, whose pixels
// beyond the cursor's 16x16 are transparent.
PixelKind kind_at(const Cursor& cursor, int row, int column) {
  return row < kCursorSize && column < kCursorSize
             ? cursor_pixel(cursor, row, column)
             : PixelKind::kTransparent;
}

// Fills both planes, each size * size / 8 bytes, drawing an inverted pixel
// as `inverted`. Each byte is put together whole, eight pixels at a time.
void fill_planes(const Cursor& cursor, const Layout& layout, PixelKind inverted,
                 unsigned char* first, unsigned char* second) {
  for (int row = 0; row < layout.size; ++row) {
    for (int column = 0; column < layout.size; column += 8) {
      unsigned first_byte = 0;
      unsigned second_byte = 0;
      for (int pixel = 0; pixel < 8; ++pixel) {
        PixelKind kind = kind_at(cursor, row, column + pixel);
        if (kind == PixelKind::kInverted) {
          kind = inverted;
        }
        const PlaneBits bits = layout.bits[static_cast<int>(kind)];
        const unsigned shift = layout.order == BitOrder::kMostSignificantFirst
                                   ? 7U - static_cast<unsigned>(pixel)
                                   : static_cast<unsigned>(pixel);
        first_byte |= (bits.first ? 1U : 0U) << shift;
        second_byte |= (bits.second ? 1U : 0U) << shift;
      }
      const int at = (row * layout.size + column) / 8;
      first[at] = static_cast<unsigned char>(first_byte);
      second[at] = static_cast<unsigned char>(second_byte);
    }
  }
}

}  // namespace

void sdl_form(const Cursor& cursor, SdlForm* form) {
  const Layout layout{kSdlBits, kSdlSize, BitOrder::kMostSignificantFirst};
  fill_planes(cursor, layout, PixelKind::kInverted, form->data, form->mask);
}

void windows_form(const Cursor& cursor, WindowsForm* form) {
  const Layout layout{kWindowsBits, kWindowsSize,
                      BitOrder::kMostSignificantFirst};
  fill_planes(cursor, layout, PixelKind::kInverted, form->and_plane,
              form->xor_plane);
}

bool x11_form(const Cursor& cursor, InvertedAs inverted, X11Form* form,
              FormError* error) {
  for (int row = 0; inverted == InvertedAs::kRefused && row < kX11Size; ++row) {
    for (int column = 0; column < kX11Size; ++column) {
      if (cursor_pixel(cursor, row, column) == PixelKind::kInverted) {
        error->fault = FormFault::kInvertedPixel;
        error->row = row;
        error->column = column;
        std::snprintf(error->text, sizeof error->text,
                      "is inverted, which an X cursor cannot show; say "
                      "whether to draw it black or white");
        return false;
      }
    }
  }
  const Layout layout{kX11Bits, kX11Size, BitOrder::kLeastSignificantFirst};
  fill_planes(
      cursor, layout,
      inverted == InvertedAs::kWhite ? PixelKind::kWhite : PixelKind::kBlack,
      form->bits, form->mask_bits);
  return true;
}
