// stb_image's PNG decoder (Debian's libstb-dev), in a unit of its own that
// is built with the flags of third-party code. png_image.h is the module to
// use; this is its part that calls stb.
#ifndef KAVRO_FORMATS_PNG_DECODER_H_
#define KAVRO_FORMATS_PNG_DECODER_H_

#include <cstddef>

// Whether this build holds the decoder: it is left out where stb_image.h
// was not found, and the functions below then return false.
bool png_decoder_built();

// Sets the width and the height that the PNG header in `bytes` claims,
// read without decoding anything. Returns false where stb finds no PNG
// header it takes.
bool png_claimed_size(const unsigned char* bytes, std::size_t size, int* width,
                      int* height);

// Decodes the PNG in `bytes`, of the size that png_claimed_size gave, to
// 8-bit RGBA at `rgba` (width * height * 4 bytes), row 0 first; 16-bit
// samples keep their high byte. Returns false with stb's reason ("bad
// zlib header", "outofmem") otherwise.
bool png_decode_rgba(const unsigned char* bytes, std::size_t size,
                     unsigned char* rgba, std::size_t rgba_size,
                     const char** reason);

#endif  // KAVRO_FORMATS_PNG_DECODER_H_
