#include "formats/xcursor_image.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "formats/byte_order.h"

namespace {

constexpr unsigned char kMagic[kXcursorMagicBytes] = {'X', 'c', 'u', 'r'};
constexpr std::uint32_t kFileHeaderBytes = 16;
constexpr std::uint32_t kTocEntryBytes = 12;
constexpr std::uint32_t kImageType = 0xFFFD0002U;
constexpr std::uint32_t kImageHeaderBytes = 36;
// Table entries read at once: a few hundred bytes on the stack.
constexpr std::uint32_t kTocBatch = 64;

bool refuse(ColourError* error, const char* text) {
  std::snprintf(error->text, sizeof error->text, "%s", text);
  return false;
}

// What the table of contents says of the size asked for.
struct TocFacts {
  SizeList sizes;  // every nominal size of an image
  std::uint32_t chosen_size;
  std::uint32_t first_position;  // of the first image of chosen_size
  std::uint32_t frames;          // images of chosen_size
};

// Reads the file's header; sets where its table starts and its count.
XcursorResult read_header(const ByteSource& source, std::uint32_t* toc_start,
                          std::uint32_t* toc_count, ColourError* error) {
  if (source.size > static_cast<std::uint64_t>(kXcursorFileBytes)) {
    std::snprintf(error->text, sizeof error->text,
                  "holds more than %ld bytes, far more than an Xcursor file; "
                  "is it the right file?",
                  kXcursorFileBytes);
    return XcursorResult::kRefused;
  }
  unsigned char header[kFileHeaderBytes];
  if (source.size < kFileHeaderBytes) {
    refuse(error, "is an Xcursor file cut short in its header");
    return XcursorResult::kRefused;
  }
  if (!source.read(source.context, 0, header, sizeof header)) {
    return XcursorResult::kReadFailed;
  }
  const std::uint32_t start = little_long(header + 4);
  const std::uint32_t count = little_long(header + 12);
  if (std::memcmp(header, kMagic, sizeof kMagic) != 0 ||
      start < kFileHeaderBytes) {
    refuse(error, "is no Xcursor file that kavro reads: its header is wrong");
    return XcursorResult::kRefused;
  }
  const std::uint64_t toc_end =
      start + static_cast<std::uint64_t>(count) * kTocEntryBytes;
  if (toc_end > source.size) {
    std::snprintf(error->text, sizeof error->text,
                  "is an Xcursor file whose table of contents of %lu entries "
                  "ends at byte %llu, past its end at %llu; is it cut short?",
                  static_cast<unsigned long>(count),
                  static_cast<unsigned long long>(toc_end),
                  static_cast<unsigned long long>(source.size));
    return XcursorResult::kRefused;
  }
  *toc_start = start;
  *toc_count = count;
  return XcursorResult::kDecoded;
}

// Notes one image entry of the table in `facts`.
void note_image(std::uint32_t size, std::uint32_t position,
                unsigned wanted_size, TocFacts* facts) {
  add_size(&facts->sizes, size);
  const bool chosen = facts->frames != 0
                          ? size == facts->chosen_size
                          : wanted_size == 0 || size == wanted_size;
  if (chosen) {
    if (facts->frames == 0) {
      facts->chosen_size = size;
      facts->first_position = position;
    }
    ++facts->frames;
  }
}

// Notes each image entry of the `count` table entries at `entries`.
void note_entries(const unsigned char* entries, std::uint32_t count,
                  unsigned wanted_size, TocFacts* facts) {
  const unsigned char* const end =
      entries + static_cast<std::size_t>(count) * kTocEntryBytes;
  for (const unsigned char* entry = entries; entry != end;
       entry += kTocEntryBytes) {
    if (little_long(entry) == kImageType) {
      note_image(little_long(entry + 4), little_long(entry + 8), wanted_size,
                 facts);
    }
  }
}

// Reads the table of contents in batches, noting each image entry.
XcursorResult read_toc(const ByteSource& source, std::uint32_t toc_start,
                       std::uint32_t toc_count, unsigned wanted_size,
                       TocFacts* facts) {
  unsigned char batch[kTocBatch * kTocEntryBytes];
  for (std::uint32_t first = 0; first < toc_count; first += kTocBatch) {
    const std::uint32_t count = std::min(kTocBatch, toc_count - first);
    const std::uint64_t offset =
        toc_start + static_cast<std::uint64_t>(first) * kTocEntryBytes;
    if (!source.read(source.context, offset, batch,
                     static_cast<std::size_t>(count) * kTocEntryBytes)) {
      return XcursorResult::kReadFailed;
    }
    note_entries(batch, count, wanted_size, facts);
  }
  return XcursorResult::kDecoded;
}

// Whether the table names an image to take; says why not otherwise.
bool check_choice(const TocFacts& facts, unsigned wanted_size,
                  ColourError* error) {
  char named[96];
  format_sizes(facts.sizes, named, sizeof named);
  if (facts.sizes.count == 0) {
    return refuse(error, "is an Xcursor file that holds no image");
  }
  if (wanted_size == 0 && (facts.sizes.count > 1 || facts.sizes.more)) {
    std::snprintf(error->text, sizeof error->text,
                  "is an Xcursor file of the sizes %s; --size picks one",
                  named);
    return false;
  }
  if (facts.frames == 0) {
    std::snprintf(error->text, sizeof error->text,
                  "is an Xcursor file without the size %u; it holds %s",
                  wanted_size, named);
    return false;
  }
  return true;
}

// A premultiplied colour `c` of alpha `a` (1..255), divided by the alpha.
unsigned char straight(std::uint32_t c, std::uint32_t a) {
  const std::uint32_t value = (c * 255U + a / 2U) / a;
  return static_cast<unsigned char>(value > 255U ? 255U : value);
}

// Reads the rows of `image`'s pixels, which start at `offset`.
bool read_pixels(const ByteSource& source, std::uint64_t offset,
                 ColourImage* image) {
  unsigned char row[4 * kColourImageLimit];
  const std::size_t row_bytes = 4 * static_cast<std::size_t>(image->width);
  for (int y = 0; y < image->height; ++y) {
    if (!source.read(source.context,
                     offset + row_bytes * static_cast<std::size_t>(y), row,
                     row_bytes)) {
      return false;
    }
    for (int x = 0; x < image->width; ++x) {
      const std::uint32_t argb =
          little_long(row + 4 * static_cast<std::size_t>(x));
      const std::uint32_t alpha = argb >> 24U;
      unsigned char* const pixel = colour_pixel(image, x, y);
      for (unsigned channel = 0; channel < 3; ++channel) {
        const std::uint32_t c = (argb >> (16U - 8U * channel)) & 0xFFU;
        pixel[channel] = alpha == 0 ? 0 : straight(c, alpha);
      }
      pixel[3] = static_cast<unsigned char>(alpha);
    }
  }
  return true;
}

// Reads the image chunk at `facts.first_position`.
XcursorResult read_image(const ByteSource& source, const TocFacts& facts,
                         ColourImage* image, ColourError* error) {
  const std::uint64_t position = facts.first_position;
  if (position + kImageHeaderBytes > source.size) {
    std::snprintf(error->text, sizeof error->text,
                  "is an Xcursor file whose table places an image at byte "
                  "%llu, past its end at %llu; is it cut short?",
                  static_cast<unsigned long long>(position),
                  static_cast<unsigned long long>(source.size));
    return XcursorResult::kRefused;
  }
  unsigned char header[kImageHeaderBytes];
  if (!source.read(source.context, position, header, sizeof header)) {
    return XcursorResult::kReadFailed;
  }
  const std::uint32_t header_bytes = little_long(header);
  if (header_bytes < kImageHeaderBytes ||
      little_long(header + 4) != kImageType ||
      little_long(header + 8) != facts.chosen_size) {
    std::snprintf(error->text, sizeof error->text,
                  "is no Xcursor file that kavro reads: the image its table "
                  "places at byte %llu is none",
                  static_cast<unsigned long long>(position));
    return XcursorResult::kRefused;
  }
  const std::uint32_t width = little_long(header + 16);
  const std::uint32_t height = little_long(header + 20);
  if (!check_colour_size(width, height, error)) {
    return XcursorResult::kRefused;
  }
  const std::uint64_t pixels = position + header_bytes;
  if (pixels + static_cast<std::uint64_t>(width) * height * 4 > source.size) {
    refuse(error,
           "is an Xcursor file that ends within its image; is it cut "
           "short?");
    return XcursorResult::kRefused;
  }
  image->width = static_cast<int>(width);
  image->height = static_cast<int>(height);
  image->has_hot_spot = true;
  image->hot_x = little_long(header + 24);
  image->hot_y = little_long(header + 28);
  return read_pixels(source, pixels, image) ? XcursorResult::kDecoded
                                            : XcursorResult::kReadFailed;
}

}  // namespace

bool is_xcursor(const unsigned char* start, std::size_t size) {
  return size >= kXcursorMagicBytes &&
         std::memcmp(start, kMagic, kXcursorMagicBytes) == 0;
}

XcursorResult decode_xcursor(const ByteSource& source, unsigned wanted_size,
                             ColourImage* image, XcursorFacts* facts,
                             ColourError* error) {
  std::uint32_t toc_start = 0;
  std::uint32_t toc_count = 0;
  XcursorResult result = read_header(source, &toc_start, &toc_count, error);
  TocFacts toc{};
  if (result == XcursorResult::kDecoded) {
    result = read_toc(source, toc_start, toc_count, wanted_size, &toc);
  }
  if (result == XcursorResult::kDecoded &&
      !check_choice(toc, wanted_size, error)) {
    result = XcursorResult::kRefused;
  }
  if (result == XcursorResult::kDecoded) {
    result = read_image(source, toc, image, error);
  }
  if (result == XcursorResult::kDecoded) {
    facts->nominal_size = toc.chosen_size;
    facts->frames = toc.frames;
  }
  return result;
}
