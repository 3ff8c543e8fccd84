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
// Its failure reason and flip flag as plain statics, not thread-locals:
// kavro-embed runs one thread, and a thread-local gives the program a TLS
// block, which the loader sets up on every run, a two-colour run too.
#define STBI_NO_THREAD_LOCALS

// stb's memory comes from a static arena, and its memset is made of
// memcpy: kavro-embed links this unit, and every C library function it
// imports is bound when any run starts (-z now), a two-colour run too,
// which has no instructions to spare. Only the pages a decode uses are
// touched; the arena is emptied before each decode.
namespace {

// Far more than stb asks for an image of 256x256 (about 1 MB at 8 bits,
// 3 MB at 16 bits, interlaced, from a file of kPngFileBytes).
constexpr std::size_t kArenaBytes = std::size_t{6} * 1024 * 1024;
constexpr std::size_t kAlignment = 16;
alignas(kAlignment) unsigned char arena[kArenaBytes];
std::size_t arena_used;
unsigned char* arena_last;  // the block given last, which may grow in place

std::size_t rounded(std::size_t size) {
  return (size + kAlignment - 1) / kAlignment * kAlignment;
}

void* arena_malloc(std::size_t size) {
  if (size > kArenaBytes - arena_used) {
    return nullptr;
  }
  arena_last = arena + arena_used;
  arena_used += rounded(size);
  return arena_last;
}

void* arena_realloc(void* block, std::size_t old_size, std::size_t size) {
  auto* const bytes = static_cast<unsigned char*>(block);
  if (bytes != nullptr && bytes == arena_last) {
    const std::size_t start = static_cast<std::size_t>(bytes - arena);
    if (size > kArenaBytes - start) {
      return nullptr;
    }
    arena_used = start + rounded(size);
    return block;
  }
  void* const moved = arena_malloc(size);
  if (moved != nullptr && bytes != nullptr) {
    std::memcpy(moved, bytes, old_size < size ? old_size : size);
  }
  return moved;
}

void arena_reset() {
  arena_used = 0;
  arena_last = nullptr;
}

void* kavro_stb_fill(void* to, int value, std::size_t count) {
  auto* const bytes = static_cast<unsigned char*>(to);
  if (count == 0) {
    return to;
  }
  bytes[0] = static_cast<unsigned char>(value);
  for (std::size_t done = 1; done < count;) {
    const std::size_t step = done < count - done ? done : count - done;
    std::memcpy(bytes + done, bytes, step);
    done += step;
  }
  return to;
}

}  // namespace

#define STBI_MALLOC(size) arena_malloc(size)
#define STBI_REALLOC_SIZED(block, old_size, size) \
  arena_realloc(block, old_size, size)
#define STBI_FREE(block) static_cast<void>(block)
#define memset kavro_stb_fill
#include "stb_image.h"
#undef memset

bool png_decoder_built() { return true; }

namespace {

// Copies the `decoded` bytes of what stb gave to `out`, of `out_size`
// bytes; false with stb's reason where it gave nothing, or with another
// size than its header's.
bool take_pixels(unsigned char* pixels, std::size_t decoded, unsigned char* out,
                 std::size_t out_size, const char** reason) {
  if (pixels == nullptr) {
    *reason = stbi_failure_reason();
    return false;
  }
  const bool fits = decoded == out_size;
  if (fits) {
    std::memcpy(out, pixels, decoded);
  } else {
    *reason = "a size other than its header's";
  }
  stbi_image_free(pixels);
  return fits;
}

}  // namespace

bool png_claimed_size(const unsigned char* bytes, std::size_t size, int* width,
                      int* height) {
  int channels = 0;
  arena_reset();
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
  arena_reset();
  unsigned char* const pixels = stbi_load_from_memory(
      bytes, static_cast<int>(size), &width, &height, &channels, kChannels);
  return take_pixels(pixels,
                     static_cast<std::size_t>(width) *
                         static_cast<std::size_t>(height) * kChannels,
                     rgba, rgba_size, reason);
}

namespace {

// The file as stb reads it through its callbacks: the bytes, with the
// patches read in place of theirs.
struct PatchedFile {
  const unsigned char* bytes;
  std::size_t size;
  std::size_t at;
  const BytePatch* patches;
  std::size_t count;
};

int read_patched(void* user, char* data, int size) {
  auto* const file = static_cast<PatchedFile*>(user);
  const std::size_t left = file->size - file->at;
  const std::size_t taken = static_cast<std::size_t>(size) < left
                                ? static_cast<std::size_t>(size)
                                : left;
  std::memcpy(data, file->bytes + file->at, taken);
  for (std::size_t i = 0; i < file->count; ++i) {
    const std::size_t at = file->patches[i].at;
    if (at >= file->at && at < file->at + taken) {
      data[at - file->at] = static_cast<char>(file->patches[i].byte);
    }
  }
  file->at += taken;
  return static_cast<int>(taken);
}

void skip_patched(void* user, int count) {
  auto* const file = static_cast<PatchedFile*>(user);
  const std::size_t left = file->size - file->at;
  file->at += count < 0 ? 0
              : static_cast<std::size_t>(count) < left
                  ? static_cast<std::size_t>(count)
                  : left;
}

int patched_ended(void* user) {
  const auto* const file = static_cast<const PatchedFile*>(user);
  return file->at == file->size ? 1 : 0;
}

}  // namespace

bool png_decode_grey_view(const unsigned char* bytes, std::size_t size,
                          const BytePatch* patches, std::size_t count,
                          unsigned char* grey, std::size_t grey_size,
                          const char** reason) {
  PatchedFile file = {bytes, size, 0, patches, count};
  const stbi_io_callbacks callbacks = {read_patched, skip_patched,
                                       patched_ended};
  int width = 0;
  int height = 0;
  int channels = 0;
  arena_reset();
  unsigned char* const pixels = stbi_load_from_callbacks(
      &callbacks, &file, &width, &height, &channels, 1);
  return take_pixels(
      pixels,
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height), grey,
      grey_size, reason);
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

bool png_decode_grey_view(const unsigned char* /*bytes*/, std::size_t /*size*/,
                          const BytePatch* /*patches*/, std::size_t /*count*/,
                          unsigned char* /*grey*/, std::size_t /*grey_size*/,
                          const char** reason) {
  *reason = "no decoder built";
  return false;
}

#endif
