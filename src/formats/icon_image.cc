#include "formats/icon_image.h"

#include <cstdint>
#include <cstdio>

#include "formats/byte_order.h"
#include "formats/png_image.h"

namespace {

// The directory, each of its entries, and a BITMAPINFOHEADER.
constexpr std::size_t kDirectoryBytes = 6;
constexpr std::size_t kEntryBytes = 16;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr unsigned kIconType = 1;
constexpr unsigned kCursorType = 2;

bool refuse(ColourError* error, const char* text) {
  std::snprintf(error->text, sizeof error->text, "%s", text);
  return false;
}

// Where entry `index` places its image, and how large it is.
struct Entry {
  const unsigned char* at;  // the 16 bytes of the entry
  std::uint32_t offset;
  std::uint32_t bytes;
  unsigned width;  // as the directory gives it; 0 there is 256
};

Entry entry_of(const unsigned char* bytes, unsigned index) {
  const unsigned char* const at = bytes + kDirectoryBytes + kEntryBytes * index;
  return {at, little_long(at + 12), little_long(at + 8),
          at[0] == 0 ? 256U : at[0]};
}

// Whether the image of `entry` lies within the file's `size` bytes.
bool inside(const Entry& entry, std::size_t size) {
  return entry.offset <= size && entry.bytes <= size - entry.offset;
}

// The bits a pixel of the image of `entry`, which lies inside the file; a
// PNG counts as 32, an image without a header that kavro reads as 0.
unsigned bits_of(const unsigned char* bytes, const Entry& entry) {
  const unsigned char* const image = bytes + entry.offset;
  if (is_png(image, entry.bytes)) {
    return 32;
  }
  return entry.bytes >= kInfoHeaderBytes ? little_word(image + 14) : 0;
}

// Checks the directory, and chooses the entry to read as the header says.
bool choose_entry(const unsigned char* bytes, std::size_t size,
                  unsigned wanted_size, Entry* chosen, ColourError* error) {
  const unsigned count = little_word(bytes + 4);
  if (count == 0 || size < kDirectoryBytes + kEntryBytes * count) {
    return refuse(error, count == 0 ? "is a Windows file of no images"
                                    : "is a Windows cursor or icon file cut "
                                      "short in its directory");
  }
  SizeList sizes{};
  unsigned best_bits = 0;
  bool found = false;
  for (unsigned index = 0; index < count; ++index) {
    const Entry entry = entry_of(bytes, index);
    if (!inside(entry, size)) {
      std::snprintf(error->text, sizeof error->text,
                    "names an image (its entry %u) at bytes %lu to %lu, past "
                    "its end at %lu; is it cut short?",
                    index + 1, static_cast<unsigned long>(entry.offset),
                    static_cast<unsigned long>(entry.offset) + entry.bytes,
                    static_cast<unsigned long>(size));
      return false;
    }
    add_size(&sizes, entry.width);
    const unsigned bits = bits_of(bytes, entry);
    const bool fits = wanted_size == 0 || entry.width == wanted_size;
    if (fits && (!found || bits > best_bits)) {
      *chosen = entry;
      best_bits = bits;
      found = true;
    }
  }
  char named[96];
  format_sizes(sizes, named, sizeof named);
  if (!found) {
    std::snprintf(error->text, sizeof error->text,
                  "holds no image %u pixels wide; it holds %s", wanted_size,
                  named);
    return false;
  }
  if (wanted_size == 0 && sizes.count > 1) {
    std::snprintf(error->text, sizeof error->text,
                  "holds images of the widths %s; --size picks one", named);
    return false;
  }
  return true;
}

// A BITMAPINFOHEADER's facts, and where its rows lie.
struct Bitmap {
  long width;
  long height;  // of the image: half the header's, which counts both masks
  unsigned bits;
  const unsigned char* table;  // colours, blue green red and a zero each
  std::uint32_t colours;
  const unsigned char* xor_rows;  // bottom row first
  const unsigned char* and_rows;
  std::size_t xor_stride;
  std::size_t and_stride;
};

// The bytes of a row of `width` pixels of `bits` each, padded to 4.
std::size_t stride_of(long width, unsigned bits) {
  return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
}

// Reads the header of the `size` bytes of the image at `at`.
bool read_bitmap(const unsigned char* at, std::size_t size, Bitmap* bitmap,
                 ColourError* error) {
  if (size < kInfoHeaderBytes || little_long(at) != kInfoHeaderBytes) {
    return refuse(error,
                  "holds no BITMAPINFOHEADER where its directory places its "
                  "image; is it cut short?");
  }
  // Both are signed; a negative one is refused as a huge size.
  const std::uint32_t width = little_long(at + 4);
  const std::uint32_t height = little_long(at + 8) / 2;
  if (!check_colour_size(width, height, error)) {
    return false;
  }
  bitmap->width = static_cast<long>(width);
  bitmap->height = static_cast<long>(height);
  bitmap->bits = little_word(at + 14);
  const unsigned bits = bitmap->bits;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
    std::snprintf(error->text, sizeof error->text,
                  "holds a %lux%lu image with %u bits a pixel; kavro takes "
                  "1, 4, 8, 24 or 32",
                  static_cast<unsigned long>(width),
                  static_cast<unsigned long>(height), bits);
    return false;
  }
  if (little_long(at + 16) != 0) {
    return refuse(error,
                  "holds a compressed image; kavro takes an uncompressed one "
                  "(BI_RGB)");
  }
  const std::uint32_t full_table = bits <= 8 ? 1U << bits : 0;
  const std::uint32_t used = little_long(at + 32);
  bitmap->colours = used == 0 ? full_table : used;
  if (bitmap->colours > (bits <= 8 ? full_table : 256U)) {
    std::snprintf(error->text, sizeof error->text,
                  "holds a %u-bit image with a table of %lu colours", bits,
                  static_cast<unsigned long>(bitmap->colours));
    return false;
  }
  bitmap->table = at + kInfoHeaderBytes;
  bitmap->xor_stride = stride_of(bitmap->width, bits);
  bitmap->and_stride = stride_of(bitmap->width, 1);
  bitmap->xor_rows = bitmap->table + 4 * std::size_t{bitmap->colours};
  bitmap->and_rows =
      bitmap->xor_rows + bitmap->xor_stride * static_cast<std::size_t>(height);
  const std::size_t needed = kInfoHeaderBytes +
                             4 * std::size_t{bitmap->colours} +
                             (bitmap->xor_stride + bitmap->and_stride) *
                                 static_cast<std::size_t>(height);
  return size >= needed ||
         refuse(error, "ends within its image; is it cut short?");
}

// Bit `index` of a row of a packed image, the first pixel in the high bit.
unsigned packed(const unsigned char* row, long index, unsigned bits) {
  const std::size_t bit = static_cast<std::size_t>(index) * bits;
  const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
  return (row[bit / 8] >> shift) & ((1U << bits) - 1U);
}

// Sets the colour of each pixel, and its alpha from the image where
// `use_alpha`; returns false where a colour index is outside the table.
bool read_colours(const Bitmap& bitmap, bool use_alpha, ColourImage* image,
                  ColourError* error) {
  for (long stored = 0; stored < bitmap.height; ++stored) {
    const unsigned char* const row =
        bitmap.xor_rows + bitmap.xor_stride * static_cast<std::size_t>(stored);
    const int y = static_cast<int>(bitmap.height - 1 - stored);
    for (long x = 0; x < bitmap.width; ++x) {
      const unsigned char* bgr = nullptr;
      if (bitmap.bits <= 8) {
        const unsigned index = packed(row, x, bitmap.bits);
        if (index >= bitmap.colours) {
          std::snprintf(error->text, sizeof error->text,
                        "has a pixel at %ld, %d of colour %u, outside its "
                        "table of %lu",
                        x, y, index,
                        static_cast<unsigned long>(bitmap.colours));
          return false;
        }
        bgr = bitmap.table + 4 * std::size_t{index};
      } else {
        bgr = row + static_cast<std::size_t>(x) * (bitmap.bits / 8);
      }
      unsigned char* const pixel = colour_pixel(image, static_cast<int>(x), y);
      pixel[0] = bgr[2];
      pixel[1] = bgr[1];
      pixel[2] = bgr[0];
      pixel[3] = use_alpha ? bgr[3] : 0xFF;
    }
  }
  return true;
}

// Whether any alpha byte of a 32-bit image is not 0.
bool has_alpha(const Bitmap& bitmap) {
  for (long stored = 0; stored < bitmap.height; ++stored) {
    const unsigned char* const row =
        bitmap.xor_rows + bitmap.xor_stride * static_cast<std::size_t>(stored);
    for (long x = 0; x < bitmap.width; ++x) {
      if (row[4 * x + 3] != 0) {
        return true;
      }
    }
  }
  return false;
}

// Applies the AND mask to the opaque pixels read: transparent where its
// bit is 1 and the colour black, inverted where white, refused elsewhere.
bool apply_and_mask(const Bitmap& bitmap, ColourImage* image,
                    ColourError* error) {
  for (long stored = 0; stored < bitmap.height; ++stored) {
    const unsigned char* const row =
        bitmap.and_rows + bitmap.and_stride * static_cast<std::size_t>(stored);
    const int y = static_cast<int>(bitmap.height - 1 - stored);
    for (long x = 0; x < bitmap.width; ++x) {
      if (packed(row, x, 1) == 0) {
        continue;
      }
      unsigned char* const pixel = colour_pixel(image, static_cast<int>(x), y);
      const unsigned colour =
          (unsigned{pixel[0]} << 16U) | (unsigned{pixel[1]} << 8U) | pixel[2];
      if (colour != 0 && colour != 0xFFFFFFU) {
        std::snprintf(error->text, sizeof error->text,
                      "has a pixel at %ld, %d that inverts the screen in "
                      "colour #%06X; a colour cursor takes black (transparent) "
                      "or white (inverted) there",
                      x, y, colour);
        return false;
      }
      static constexpr unsigned char kTransparent[4] = {0, 0, 0, 0};
      static constexpr unsigned char kInverted[4] = {0xFF, 0, 0xFF, 0xFF};
      const unsigned char* const shown = colour == 0 ? kTransparent : kInverted;
      for (int channel = 0; channel < 4; ++channel) {
        pixel[channel] = shown[channel];
      }
    }
  }
  return true;
}

bool decode_bitmap(const unsigned char* at, std::size_t size,
                   ColourImage* image, ColourError* error) {
  Bitmap bitmap{};
  if (!read_bitmap(at, size, &bitmap, error)) {
    return false;
  }
  image->width = static_cast<int>(bitmap.width);
  image->height = static_cast<int>(bitmap.height);
  const bool alpha = bitmap.bits == 32 && has_alpha(bitmap);
  return read_colours(bitmap, alpha, image, error) &&
         (alpha || apply_and_mask(bitmap, image, error));
}

}  // namespace

bool decode_icon_image(const unsigned char* bytes, std::size_t size,
                       unsigned wanted_size, ColourImage* image,
                       ColourError* error) {
  if (size > static_cast<std::size_t>(kIconFileBytes)) {
    std::snprintf(error->text, sizeof error->text,
                  "holds more than %ld bytes, far more than a Windows cursor "
                  "or icon file; is it the right file?",
                  kIconFileBytes);
    return false;
  }
  const unsigned type = size >= kDirectoryBytes ? little_word(bytes + 2) : 0;
  if (size < kDirectoryBytes || little_word(bytes) != 0 ||
      (type != kIconType && type != kCursorType)) {
    return refuse(error, "is no Windows cursor or icon file");
  }
  Entry entry{};
  if (!choose_entry(bytes, size, wanted_size, &entry, error)) {
    return false;
  }
  const unsigned char* const at = bytes + entry.offset;
  const bool decoded = is_png(at, entry.bytes)
                           ? decode_png(at, entry.bytes, image, error)
                           : decode_bitmap(at, entry.bytes, image, error);
  if (!decoded) {
    return false;
  }
  // An icon's entry holds its planes and bit count where a cursor's holds
  // its hot spot.
  image->has_hot_spot = type == kCursorType;
  image->hot_x = image->has_hot_spot ? little_word(entry.at + 4) : 0;
  image->hot_y = image->has_hot_spot ? little_word(entry.at + 6) : 0;
  return true;
}
