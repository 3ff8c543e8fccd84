// PNG files, encoded by stb_image_write (Debian's libstb-dev), a
// well-kept encoder, in a unit of its own that is built with the flags of
// third-party code.
#ifndef KAVRO_PNG_ENCODER_H_
#define KAVRO_PNG_ENCODER_H_

// Whether this build holds the encoder: it is left out where
// stb_image_write.h was not found, and encode_png then returns nullptr.
bool png_encoder_built();

// The PNG file, 8-bit RGBA, of the `width` by `height` pixels at `rgba`,
// 4 bytes a pixel (red, green, blue, alpha), row 0 first. Returns its
// bytes, to be freed with release_png, and sets *size; returns nullptr
// where memory runs out.
unsigned char* encode_png(const unsigned char* rgba, int width, int height,
                          int* size);

void release_png(unsigned char* png);

#endif  // KAVRO_PNG_ENCODER_H_
