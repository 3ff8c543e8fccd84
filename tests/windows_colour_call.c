/* Makes the cursor of kavro-embed's windows-color form in cursor.c and
   cursor.h with CreateIconIndirect, as cursor.h's comment shows it, and
   prints what Windows made of it, read back with GetIconInfo and
   GetDIBits: "width height hot_x hot_y", then each pixel's colour bitmap
   as an ARGB word and its mask bit, row 0 first, a line each. Given a
   .cur file, does the same for the cursor that LoadImageA loads of it,
   after a line "file". Exits with 1, saying why on standard error, where
   a call fails. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "cursor.h"

static int fail(const char *what) {
  fprintf(stderr, "windows_colour_call: %s (%lu)\n", what,
          (unsigned long)GetLastError());
  return 1;
}

/* The rows of a bitmap of `bits` bits a pixel, top first, into `pixels`;
   `pixels` is NULL to learn the size only. */
static int read_bits(HDC dc, HBITMAP bitmap, LONG width, LONG height, WORD bits,
                     void *pixels) {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
  } info;
  memset(&info, 0, sizeof info);
  info.header.biSize = sizeof info.header;
  info.header.biWidth = width;
  info.header.biHeight = -height;
  info.header.biPlanes = 1;
  info.header.biBitCount = bits;
  info.header.biCompression = BI_RGB;
  return GetDIBits(dc, bitmap, 0, (UINT)height, pixels, (BITMAPINFO *)&info,
                   DIB_RGB_COLORS) == height;
}

static int print_cursor(HCURSOR cursor) {
  ICONINFO icon;
  BITMAP colour;
  HDC dc = GetDC(NULL);
  unsigned char *pixels, *mask;
  LONG x, y, mask_row;
  int status = 0;

  if (cursor == NULL || !GetIconInfo(cursor, &icon)) {
    return fail("no cursor");
  }
  if (icon.fIcon || icon.hbmColor == NULL ||
      GetObject(icon.hbmColor, sizeof colour, &colour) != sizeof colour) {
    return fail("not a colour cursor");
  }
  mask_row = (colour.bmWidth + 31) / 32 * 4;
  pixels = malloc((size_t)colour.bmWidth * colour.bmHeight * 4);
  mask = malloc((size_t)mask_row * colour.bmHeight);
  if (pixels == NULL || mask == NULL ||
      !read_bits(dc, icon.hbmColor, colour.bmWidth, colour.bmHeight, 32,
                 pixels) ||
      !read_bits(dc, icon.hbmMask, colour.bmWidth, colour.bmHeight, 1, mask)) {
    return fail("GetDIBits failed");
  }
  printf("%ld %ld %lu %lu\n", colour.bmWidth, colour.bmHeight,
         (unsigned long)icon.xHotspot, (unsigned long)icon.yHotspot);
  for (y = 0; y < colour.bmHeight; ++y) {
    for (x = 0; x < colour.bmWidth; ++x) {
      const unsigned char *p = pixels + 4 * (y * colour.bmWidth + x);
      const unsigned bit = (mask[y * mask_row + x / 8] >> (7 - x % 8)) & 1;
      printf("%02X%02X%02X%02X %u\n", p[3], p[2], p[1], p[0], bit);
    }
  }
  free(pixels);
  free(mask);
  DeleteObject(icon.hbmColor);
  DeleteObject(icon.hbmMask);
  ReleaseDC(NULL, dc);
  return status;
}

static HCURSOR make_cursor(void) {
  BITMAPINFO info;
  ICONINFO icon;
  void *bits = NULL;
  HCURSOR cursor;

  memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = cursor_width;
  info.bmiHeader.biHeight = -cursor_height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  icon.fIcon = FALSE;
  icon.xHotspot = cursor_hot_x;
  icon.yHotspot = cursor_hot_y;
  icon.hbmColor = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
  if (icon.hbmColor == NULL) {
    return NULL;
  }
  memcpy(bits, cursor_bgra, sizeof cursor_bgra);
  icon.hbmMask = CreateBitmap(cursor_width, cursor_height, 1, 1, cursor_and);
  cursor = CreateIconIndirect(&icon);
  DeleteObject(icon.hbmColor);
  DeleteObject(icon.hbmMask);
  return cursor;
}

int main(int argc, char **argv) {
  HCURSOR made = make_cursor();
  if (made == NULL) {
    return fail("CreateIconIndirect failed");
  }
  if (print_cursor(made) != 0) {
    return 1;
  }
  DestroyCursor(made);
  if (argc > 1) {
    HCURSOR loaded =
        (HCURSOR)LoadImageA(NULL, argv[1], IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE);
    if (loaded == NULL) {
      return fail("LoadImageA failed");
    }
    printf("file\n");
    if (print_cursor(loaded) != 0) {
      return 1;
    }
    DestroyCursor(loaded);
  }
  return fflush(stdout) == 0 ? 0 : fail("cannot write standard output");
}
