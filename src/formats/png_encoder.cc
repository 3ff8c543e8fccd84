// stb_image_write's encoder itself, which this unit alone compiles. It is
// third-party code: built without the project's warnings, and left out of
// clang-tidy and cppcheck (.ci/run), so that its own style stays its own.
#include "formats/png_encoder.h"

#include <cstdlib>

#ifdef KAVRO_HAVE_STB

// Memory only: the program writes the file itself, whole or not at all.
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

bool png_encoder_built() { return true; }

unsigned char* encode_png(const unsigned char* rgba, int width, int height,
                          int* size) {
  constexpr int kChannels = 4;
  return stbi_write_png_to_mem(rgba, width * kChannels, width, height,
                               kChannels, size);
}

void release_png(unsigned char* png) { STBIW_FREE(png); }

#else

// Built where stb_image_write.h was not found: no encoder.
bool png_encoder_built() { return false; }

unsigned char* encode_png(const unsigned char* /*rgba*/, int /*width*/,
                          int /*height*/, int* size) {
  *size = 0;
  return nullptr;
}

void release_png(unsigned char* png) { std::free(png); }

#endif
