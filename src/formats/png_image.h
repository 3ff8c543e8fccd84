// PNG images as colour sources: every colour type and bit depth that PNG
// allows (grey, grey and alpha, RGB, RGBA, palette, each with its tRNS
// chunk where it may have one; 1, 2, 4, 8 and 16 bits), interlaced or not.
//
// Decoding is stb_image's (png_decoder.h). Before stb sees a byte, the
// file's chunks are walked and every chunk's CRC checked, which stb does
// not do, and the size its header claims is held to kColourImageLimit, so
// that a PNG that claims 65535x65535 is refused before anything is
// allocated for it.
#ifndef KAVRO_FORMATS_PNG_IMAGE_H_
#define KAVRO_FORMATS_PNG_IMAGE_H_

#include <cstddef>

#include "formats/colour_image.h"

// The eight bytes every PNG file starts with.
constexpr std::size_t kPngSignatureBytes = 8;
// The most of a PNG file that is read: twice a 256x256 image of 16-bit
// RGBA stored without compression (525,000 bytes), so that only a stream
// that never ends, or a file given by mistake, goes past it.
constexpr long kPngFileBytes = 1024L * 1024;

// Whether the first `size` bytes of a file (kPngSignatureBytes are enough)
// are a PNG signature.
bool is_png(const unsigned char* start, std::size_t size);

// Whether this build can decode PNG: false where stb_image.h was missing
// at build time, and decode_png then refuses every PNG, saying so.
bool png_image_decoder_built();

// Reads the PNG file in `bytes` (all of it, at most kPngFileBytes) into
// `image`: its pixels as 8-bit straight RGBA (16-bit samples keep their
// high byte; tRNS gives the alpha of a palette's entries, or 0 to the one
// grey or RGB value it names), and no hot spot, which PNG has none of.
// Returns false with the reason otherwise: more than kPngFileBytes, no PNG
// signature, a chunk cut short or with a bad CRC, no IHDR first or no IEND,
// a size outside 1..256 each way, a pixel that names an entry past its
// palette (which stb would take from memory it never set), or what stb
// refuses.
bool decode_png(const unsigned char* bytes, std::size_t size,
                ColourImage* image, ColourError* error);

#endif  // KAVRO_FORMATS_PNG_IMAGE_H_
