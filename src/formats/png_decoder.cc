// stb_image's decoder itself, which this unit alone compiles. It is
// third-party code: built without the project's warnings, and left out of
// clang-tidy and cppcheck (.ci/run), so that its own style stays its own.
#include "formats/png_decoder.h"

#include <cstring>

#ifdef KAVRO_HAVE_STB_IMAGE

// PNG only, from memory only (the input layer reads the file). The size
// is held to a colour image's by the caller, which asks for it first.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include "stb_image.h"

bool png_decoder_built() { return true; }

bool png_claimed_size(const unsigned char* bytes, std::size_t size, int* width,
                      int* height) {
  int channels = 0;
  return stbi_info_from_memory(bytes, static_cast<int>(size), width, height,
                               &channels) != 0;
}

bool png_decode_rgba(const unsigned char* bytes, std::size_t size,
                     unsigned char* rgba, std::size_t rgba_size,
                     const char** reason) {
  constexpr int kChannels = 4;
  int width = 0;
  int height = 0;
  int channels = 0;
  unsigned char* const pixels = stbi_load_from_memory(
      bytes, static_cast<int>(size), &width, &height, &channels, kChannels);
  if (pixels == nullptr) {
    *reason = stbi_failure_reason();
    return false;
  }
  const std::size_t decoded = static_cast<std::size_t>(width) *
                              static_cast<std::size_t>(height) * kChannels;
  const bool fits = decoded == rgba_size;
  if (fits) {
    std::memcpy(rgba, pixels, decoded);
  } else {
    *reason = "a size other than its header's";
  }
  stbi_image_free(pixels);
  return fits;
}

#else

// Built where stb_image.h was not found: no decoder.
bool png_decoder_built() { return false; }

bool png_claimed_size(const unsigned char* /*bytes*/, std::size_t /*size*/,
                      int* width, int* height) {
  *width = 0;
  *height = 0;
  return false;
}

bool png_decode_rgba(const unsigned char* /*bytes*/, std::size_t /*size*/,
                     unsigned char* /*rgba*/, std::size_t /*rgba_size*/,
                     const char** reason) {
  *reason = "no decoder built";
  return false;
}

#endif
