// The Windows form of each test picture handed to CreateCursor, and the
// .cur file that kavro-cursor --windows writes of it handed to
// LoadCursorFromFile, and the cursor that each makes read back with
// GetIconInfo and its mask bitmap's bits, pixel by pixel and its hot spot;
// and kavro's own 70-byte cursor file of each, which README says Windows
// cannot read, handed to LoadCursorFromFile too, which must refuse it.
// Built for Windows and run under Wine; prints each difference, and exits with
// 1 where there is any.
#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <iterator>
#include <numeric>

#include "cursor_pictures.h"
#include "formats/cursor_file.h"
#include "formats/foreign_cursor.h"
#include "forms/cursor_forms.h"

namespace {

// The bit of `row` and `column` in a monochrome bitmap's bits, 4 bytes a
// row, the leftmost pixel in a byte's high bit.
bool bit_at(const unsigned char* bits, int row, int column) {
  const unsigned char byte = bits[row * (kWindowsSize / 8) + column / 8];
  return ((byte >> (7 - column % 8)) & 1U) != 0;
}

// The picture's character for a pixel with these AND and XOR bits.
char pixel_of(bool and_bit, bool xor_bit) {
  if (and_bit) {
    return xor_bit ? '~' : '.';
  }
  return xor_bit ? 'O' : '#';
}

// The mask bitmap of `made`, AND plane over XOR plane, each 32 rows of 4
// bytes, into `bits`; checks what GetIconInfo says of it.
int read_mask(HCURSOR made, const TestPicture& picture,
              unsigned char (&bits)[2 * kWindowsBytes]) {
  int failures = 0;
  ICONINFO info{};
  if (GetIconInfo(made, &info) == 0) {
    std::printf("%s: GetIconInfo failed (%lu)\n", picture.name, GetLastError());
    return 1;
  }
  if (info.fIcon != FALSE || info.hbmColor != nullptr) {
    std::printf("%s: not a monochrome cursor\n", picture.name);
    ++failures;
  }
  if (static_cast<int>(info.xHotspot) != picture.hot_x ||
      static_cast<int>(info.yHotspot) != picture.hot_y) {
    std::printf("%s: hot spot %lu %lu, not %d %d\n", picture.name,
                info.xHotspot, info.yHotspot, picture.hot_x, picture.hot_y);
    ++failures;
  }
  BITMAP mask{};
  if (GetObject(info.hbmMask, sizeof mask, &mask) != sizeof mask ||
      mask.bmWidth != kWindowsSize || mask.bmHeight != 2 * kWindowsSize ||
      mask.bmBitsPixel != 1) {
    std::printf("%s: the mask is %ldx%ld, %u bits a pixel, not 32x64, 1\n",
                picture.name, mask.bmWidth, mask.bmHeight, mask.bmBitsPixel);
    ++failures;
  } else if (GetBitmapBits(info.hbmMask, sizeof bits, bits) != sizeof bits) {
    std::printf("%s: GetBitmapBits failed\n", picture.name);
    ++failures;
  }
  DeleteObject(info.hbmMask);
  if (info.hbmColor != nullptr) {
    DeleteObject(info.hbmColor);
  }
  return failures;
}

// Counts where the cursor `made` differs from `picture`, and destroys it.
int compare(HCURSOR made, const TestPicture& picture) {
  unsigned char bits[2 * kWindowsBytes] = {};
  int failures = read_mask(made, picture, bits);
  DestroyCursor(made);
  for (int row = 0; failures == 0 && row < kWindowsSize; ++row) {
    for (int column = 0; column < kWindowsSize; ++column) {
      const char expected = row < kCursorSize && column < kCursorSize
                                ? picture.rows[row][column]
                                : '.';
      const char drawn = pixel_of(bit_at(bits, row, column),
                                  bit_at(bits, kWindowsSize + row, column));
      if (drawn != expected) {
        std::printf("%s: row %d, column %d is '%c', not '%c'\n", picture.name,
                    row, column, drawn, expected);
        ++failures;
      }
    }
  }
  return failures;
}

// Writes the `size` bytes to a file of its own, loads it with
// LoadCursorFromFile, and removes the file. Sets `*loaded` to the cursor,
// nullptr where Windows refuses the file; false where the file could not
// be written.
bool load_file(const unsigned char* bytes, std::size_t size, const char* name,
               HCURSOR* loaded) {
  char folder[MAX_PATH];
  char path[MAX_PATH];
  if (GetTempPathA(sizeof folder, folder) == 0 ||
      GetTempFileNameA(folder, "kav", 0, path) == 0) {
    std::printf("%s: no temporary file (%lu)\n", name, GetLastError());
    return false;
  }
  std::FILE* file = std::fopen(path, "wb");
  const bool written =
      file != nullptr && std::fwrite(bytes, 1, size, file) == size;
  const bool closed = file != nullptr && std::fclose(file) == 0;
  if (!written || !closed) {
    std::printf("%s: cannot write %s\n", name, path);
  }
  *loaded = written && closed ? LoadCursorFromFileA(path) : nullptr;
  DeleteFileA(path);
  return written && closed;
}

// Writes the .cur of `cursor` to a file of its own, loads it with
// LoadCursorFromFile, and removes the file; nullptr where that fails.
HCURSOR load_cursor_file(const Cursor& cursor, const char* name) {
  unsigned char bytes[kWindowsCursorBytes];
  encode_windows_cursor(cursor, bytes);
  HCURSOR made = nullptr;
  if (load_file(bytes, sizeof bytes, name, &made) && made == nullptr) {
    std::printf("%s: LoadCursorFromFile failed (%lu)\n", name, GetLastError());
  }
  return made;
}

// 1 where LoadCursorFromFile takes kavro's own cursor file of `picture`,
// or it cannot be tried; else 0.
int check_kavro_file(const TestPicture& picture) {
  Cursor cursor{};
  if (!cursor_of(picture, &cursor)) {
    std::printf("%s: no cursor\n", picture.name);
    return 1;
  }
  unsigned char bytes[kCursorBytes];
  encode_cursor(cursor, bytes);
  HCURSOR made = nullptr;
  if (!load_file(bytes, sizeof bytes, picture.name, &made)) {
    return 1;
  }
  if (made != nullptr) {
    std::printf("%s: LoadCursorFromFile took kavro's 70-byte cursor file\n",
                picture.name);
    DestroyCursor(made);
    return 1;
  }
  return 0;
}

// Loads the .cur of `picture` and counts where its cursor differs.
int check_file(const TestPicture& picture) {
  Cursor cursor{};
  if (!cursor_of(picture, &cursor)) {
    std::printf("%s: no cursor\n", picture.name);
    return 1;
  }
  HCURSOR made = load_cursor_file(cursor, picture.name);
  return made == nullptr ? 1 : compare(made, picture);
}

// Makes the cursor of `picture` and counts where it differs.
int check(const TestPicture& picture) {
  Cursor cursor{};
  WindowsForm form{};
  if (!cursor_of(picture, &cursor)) {
    std::printf("%s: no cursor\n", picture.name);
    return 1;
  }
  windows_form(cursor, &form);
  HCURSOR made =
      CreateCursor(GetModuleHandle(nullptr), cursor.hot_x, cursor.hot_y,
                   kWindowsSize, kWindowsSize, form.and_plane, form.xor_plane);
  if (made == nullptr) {
    std::printf("%s: CreateCursor failed (%lu)\n", picture.name,
                GetLastError());
    return 1;
  }
  return compare(made, picture);
}

}  // namespace

int main() {
  const int failures = std::accumulate(
      std::begin(kCallPictures), std::end(kCallPictures), 0,
      [](int sum, const TestPicture& picture) { return sum + check(picture); });
  std::printf("CreateCursor: %d difference(s) in %d pictures\n", failures,
              static_cast<int>(sizeof kCallPictures / sizeof kCallPictures[0]));
  const int file_failures =
      std::accumulate(std::begin(kCallPictures), std::end(kCallPictures), 0,
                      [](int sum, const TestPicture& picture) {
                        return sum + check_file(picture);
                      });
  std::printf("LoadCursorFromFile: %d difference(s) in %d .cur files\n",
              file_failures,
              static_cast<int>(sizeof kCallPictures / sizeof kCallPictures[0]));
  const int taken =
      std::accumulate(std::begin(kCallPictures), std::end(kCallPictures), 0,
                      [](int sum, const TestPicture& picture) {
                        return sum + check_kavro_file(picture);
                      });
  std::printf("LoadCursorFromFile: %d of kavro's cursor files taken\n", taken);
  return failures == 0 && file_failures == 0 && taken == 0 ? 0 : 1;
}
