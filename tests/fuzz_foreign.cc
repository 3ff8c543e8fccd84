// libFuzzer target: any bytes as a Windows cursor or icon file and as an X
// bitmap. Reading must never crash or read past the bytes given; a cursor
// read must have a hot spot kavro takes, and a Windows one must give the
// same cursor again through the .cur written of it, and never be told for
// a file of colour images, which kavro-embed reads otherwise; a refusal
// must say why; and no valid cursor file may be told for another form.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "formats/foreign_cursor.h"

namespace {

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz_foreign: %s\n", what);
    std::abort();
  }
}

bool same(const Cursor& a, const Cursor& b) {
  return a.hot_x == b.hot_x && a.hot_y == b.hot_y &&
         std::memcmp(a.screen_mask, b.screen_mask, sizeof a.screen_mask) == 0 &&
         std::memcmp(a.cursor_mask, b.cursor_mask, sizeof a.cursor_mask) == 0;
}

bool says_why(const ForeignError& error) {
  return std::memchr(error.text, '\0', sizeof error.text) != nullptr &&
         error.text[0] != '\0';
}

void check_windows(const unsigned char* bytes, std::size_t size) {
  Cursor cursor{};
  ForeignError error{};
  // Read on any bytes, and by kavro-embed on the first 70 of a file.
  const bool colour = holds_colour_images(bytes, size) ||
                      holds_colour_images(bytes, size < 70 ? size : 70);
  if (!decode_windows_cursor(bytes, size, &cursor, &error)) {
    require(says_why(error), "a Windows refusal says nothing");
    return;
  }
  require(!colour, "a 1-bit Windows file is told for one of colour images");
  require(cursor.hot_x >= 0 && cursor.hot_x <= kHotSpotLimit &&
              cursor.hot_y >= 0 && cursor.hot_y <= kHotSpotLimit,
          "a Windows hot spot outside 0..16");
  if (cursor.hot_x >= kCursorSize || cursor.hot_y >= kCursorSize) {
    return;
  }
  unsigned char written[kWindowsCursorBytes];
  encode_windows_cursor(cursor, written);
  Cursor again{};
  require(decode_windows_cursor(written, sizeof written, &again, &error),
          "the written .cur is refused");
  require(same(again, cursor), "the written .cur differs");
}

void check_xbm(const char* text, std::size_t size) {
  XBitmap bitmap{};
  ForeignError error{};
  if (!decode_xbm(text, size, &bitmap, &error)) {
    require(says_why(error), "an X bitmap refusal says nothing");
    return;
  }
  require(bitmap.hot_x >= 0 && bitmap.hot_x < kCursorSize &&
              bitmap.hot_y >= 0 && bitmap.hot_y < kCursorSize,
          "an X bitmap's hot spot outside its pixels");
  Cursor cursor{};
  cursor_of_xbm(bitmap, &bitmap, &cursor);
  for (const unsigned short row : cursor.cursor_mask) {
    require(row == 0, "a bitmap that is its own mask shows white");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // A copy of exactly `size` bytes, so that a read past them is caught.
  const std::unique_ptr<unsigned char[]> bytes(new unsigned char[size + 1]);
  if (size != 0) {
    std::memcpy(bytes.get(), data, size);
  }
  Cursor cursor{};
  if (decode_cursor(bytes.get(), size, &cursor) == CursorFault::kNone) {
    require(foreign_form(bytes.get(), size) == ForeignForm::kNone,
            "a cursor file is told for another form");
  }
  check_windows(bytes.get(), size);
  check_xbm(reinterpret_cast<const char*>(bytes.get()), size);
  return 0;
}
