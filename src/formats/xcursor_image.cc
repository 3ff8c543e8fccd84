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
  std::uint64_t table_end;       // the byte after the table's last entry
};

// Reads the file's header; sets where its table starts and its count.
XcursorResult read_header(const ByteSource& source, std::uint32_t* toc_start,
                          std::uint32_t* toc_count, ColourError* error) {
  unsigned char header[kFileHeaderBytes];
  std::uint64_t end = 0;
  const ByteRead read =
      source.read(source.context, 0, header, sizeof header, &end);
  if (read == ByteRead::kFailed) {
    return XcursorResult::kReadFailed;
  }
  if (read == ByteRead::kEnded) {
    refuse(error, "is an Xcursor file cut short in its header");
    return XcursorResult::kRefused;
  }
  const std::uint32_t start = little_long(header + 4);
  if (std::memcmp(header, kMagic, sizeof kMagic) != 0 ||
      start < kFileHeaderBytes) {
    refuse(error, "is no Xcursor file that kavro reads: its header is wrong");
    return XcursorResult::kRefused;
  }
  *toc_start = start;
  *toc_count = little_long(header + 12);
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

// Reads the table of contents in batches, noting each image entry, and
// where the table ends.
XcursorResult read_toc(const ByteSource& source, std::uint32_t toc_start,
                       std::uint32_t toc_count, unsigned wanted_size,
                       TocFacts* facts, ColourError* error) {
  facts->table_end =
      toc_start + static_cast<std::uint64_t>(toc_count) * kTocEntryBytes;
  unsigned char batch[kTocBatch * kTocEntryBytes];
  for (std::uint32_t first = 0; first < toc_count; first += kTocBatch) {
    const std::uint32_t count = std::min(kTocBatch, toc_count - first);
    const std::uint64_t offset =
        toc_start + static_cast<std::uint64_t>(first) * kTocEntryBytes;
    std::uint64_t end = 0;
    const ByteRead read =
        source.read(source.context, offset, batch,
                    static_cast<std::size_t>(count) * kTocEntryBytes, &end);
    if (read == ByteRead::kFailed) {
      return XcursorResult::kReadFailed;
    }
    if (read == ByteRead::kEnded) {
      std::snprintf(error->text, sizeof error->text,
                    "is an Xcursor file whose table of contents of %lu "
                    "entries ends at byte %llu, past its end at %llu; is it "
                    "cut short?",
                    static_cast<unsigned long>(toc_count),
                    static_cast<unsigned long long>(facts->table_end),
                    static_cast<unsigned long long>(end));
      return XcursorResult::kRefused;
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
ByteRead read_pixels(const ByteSource& source, std::uint64_t offset,
                     ColourImage* image) {
  unsigned char row[4 * kColourImageLimit];
  const std::size_t row_bytes = 4 * static_cast<std::size_t>(image->width);
  for (int y = 0; y < image->height; ++y) {
    std::uint64_t end = 0;
    const ByteRead read = source.read(
        source.context, offset + row_bytes * static_cast<std::size_t>(y), row,
        row_bytes, &end);
    if (read != ByteRead::kRead) {
      return read;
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
  return ByteRead::kRead;
}

// Whether the chosen image's chunk lies past the table, where a file read
// forward has yet to come to it; says why not otherwise. Only an odd file
// puts one within its header or its table.
bool check_position(const TocFacts& facts, ColourError* error) {
  if (facts.first_position >= facts.table_end) {
    return true;
  }
  std::snprintf(error->text, sizeof error->text,
                "is no Xcursor file that kavro reads: its table places an "
                "image at byte %lu, before the table's end at byte %llu",
                static_cast<unsigned long>(facts.first_position),
                static_cast<unsigned long long>(facts.table_end));
  return false;
}

// Reads the image chunk's header at `position` into `header`.
XcursorResult read_image_header(const ByteSource& source,
                                std::uint64_t position,
                                unsigned char (&header)[kImageHeaderBytes],
                                ColourError* error) {
  std::uint64_t end = 0;
  const ByteRead read =
      source.read(source.context, position, header, sizeof header, &end);
  if (read == ByteRead::kFailed) {
    return XcursorResult::kReadFailed;
  }
  if (read == ByteRead::kEnded) {
    std::snprintf(error->text, sizeof error->text,
                  "is an Xcursor file whose table places an image at byte "
                  "%llu, past its end at %llu; is it cut short?",
                  static_cast<unsigned long long>(position),
                  static_cast<unsigned long long>(end));
    return XcursorResult::kRefused;
  }
  return XcursorResult::kDecoded;
}

// Reads the image chunk at `facts.first_position`.
XcursorResult read_image(const ByteSource& source, const TocFacts& facts,
                         ColourImage* image, ColourError* error) {
  const std::uint64_t position = facts.first_position;
  unsigned char header[kImageHeaderBytes];
  const XcursorResult read = read_image_header(source, position, header, error);
  if (read != XcursorResult::kDecoded) {
    return read;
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
  image->width = static_cast<int>(width);
  image->height = static_cast<int>(height);
  image->has_hot_spot = true;
  image->hot_x = little_long(header + 24);
  image->hot_y = little_long(header + 28);
  switch (read_pixels(source, position + header_bytes, image)) {
    case ByteRead::kRead:
      return XcursorResult::kDecoded;
    case ByteRead::kEnded:
      break;
    case ByteRead::kFailed:
      return XcursorResult::kReadFailed;
  }
  refuse(error,
         "is an Xcursor file that ends within its image; is it cut short?");
  return XcursorResult::kRefused;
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
    result = read_toc(source, toc_start, toc_count, wanted_size, &toc, error);
  }
  if (result == XcursorResult::kDecoded &&
      !(check_choice(toc, wanted_size, error) && check_position(toc, error))) {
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
