/* Writes the benchmarks' colour source: a SIZE x SIZE RGBA PNG of
   gradients with alpha of every kind (opaque, clear, partly), and its
   decoded pixels, SIZE * SIZE * 4 bytes, as a raw file for xxd -i, which
   does the same work on the same bytes.

   Usage: rgba_png SIZE IMAGE.png PIXELS.raw   (SIZE from 2 to 256) */
#include <stdio.h>
#include <stdlib.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

static unsigned char pixels[256 * 256 * 4];

static void draw(int size) {
  int x, y;
  for (y = 0; y < size; ++y) {
    for (x = 0; x < size; ++x) {
      unsigned char *p = pixels + 4 * (y * size + x);
      p[0] = (unsigned char)(x * 255 / (size - 1));
      p[1] = (unsigned char)(y * 255 / (size - 1));
      p[2] = (unsigned char)((x ^ y) * 7);
      p[3] = (unsigned char)((x + y) % 3 == 0 ? 255 : (x * y) & 0xFF);
    }
  }
}

int main(int argc, char **argv) {
  int size;
  size_t bytes;
  FILE *raw;
  if (argc != 4 || (size = atoi(argv[1])) < 2 || size > 256) {
    fprintf(stderr, "usage: rgba_png SIZE IMAGE.png PIXELS.raw\n");
    return 2;
  }
  draw(size);
  bytes = (size_t)size * size * 4;
  if (!stbi_write_png(argv[2], size, size, 4, pixels, size * 4)) {
    fprintf(stderr, "rgba_png: cannot write %s\n", argv[2]);
    return 1;
  }
  raw = fopen(argv[3], "wb");
  if (raw == NULL || fwrite(pixels, 1, bytes, raw) != bytes ||
      fclose(raw) != 0) {
    fprintf(stderr, "rgba_png: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
