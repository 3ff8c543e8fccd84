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

// A byte of the file that png_decode_grey_view reads as another.
struct BytePatch {
  std::size_t at;
  unsigned char byte;
};

// Decodes the PNG in `bytes` as png_decode_rgba does, but with the
// `count` bytes of `patches` read in place of the file's, to one 8-bit
// grey sample a pixel at `grey` (width * height bytes). A palette image
// whose header is patched to grey gives its indices this way, scaled as
// stb scales grey samples of fewer than 8 bits (by 255, 85 or 17): stb
// reads a palette image's indices past its PLTE from memory it never set.
bool png_decode_grey_view(const unsigned char* bytes, std::size_t size,
                          const BytePatch* patches, std::size_t count,
                          unsigned char* grey, std::size_t grey_size,
                          const char** reason);

#endif  // KAVRO_FORMATS_PNG_DECODER_H_
