// Colour source files built from bytes in the tests and the fuzzers' seed
// maker: PNG images (stored deflate blocks, so no zlib is needed), Windows
// cursor and icon files with bitmap entries of any depth, Xcursor files.
// Each writes what the file's own layout says, independent of the readers.
#ifndef KAVRO_TESTS_COLOUR_FILES_H_
#define KAVRO_TESTS_COLOUR_FILES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::string;

inline void put_big32(Bytes* bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    bytes->push_back(static_cast<char>((value >> shift) & 0xFFU));
  }
}

inline void put_little16(Bytes* bytes, std::uint32_t value) {
  bytes->push_back(static_cast<char>(value & 0xFFU));
  bytes->push_back(static_cast<char>((value >> 8U) & 0xFFU));
}

inline void put_little32(Bytes* bytes, std::uint32_t value) {
  put_little16(bytes, value & 0xFFFFU);
  put_little16(bytes, value >> 16U);
}

// PNG's CRC, bit by bit.
inline std::uint32_t png_crc(const Bytes& bytes) {
  std::uint32_t crc = 0xFFFFFFFFU;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1U) != 0 ? (crc >> 1U) ^ 0xEDB88320U : crc >> 1U;
    }
  }
  return ~crc;
}

// A chunk: length, type, data, CRC of type and data.
inline Bytes png_chunk(const std::string& type, const Bytes& data) {
  Bytes chunk;
  put_big32(&chunk, static_cast<std::uint32_t>(data.size()));
  const Bytes typed = type + data;
  chunk += typed;
  put_big32(&chunk, png_crc(typed));
  return chunk;
}

// A zlib stream of stored (uncompressed) blocks.
inline Bytes stored_zlib(const Bytes& raw) {
  Bytes stream = "\x78\x01";
  std::size_t at = 0;
  do {
    const std::size_t length =
        raw.size() - at < 65535 ? raw.size() - at : 65535;
    stream.push_back(at + length == raw.size() ? '\x01' : '\x00');
    put_little16(&stream, static_cast<std::uint32_t>(length));
    put_little16(&stream, static_cast<std::uint32_t>(~length & 0xFFFFU));
    stream += raw.substr(at, length);
    at += length;
  } while (at < raw.size());
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const char c : raw) {
    a = (a + static_cast<unsigned char>(c)) % 65521U;
    b = (b + a) % 65521U;
  }
  put_big32(&stream, (b << 16U) | a);
  return stream;
}

inline const Bytes kPngSignature = "\x89PNG\r\n\x1A\n";

// The IHDR chunk's data.
inline Bytes png_header(std::uint32_t width, std::uint32_t height, int depth,
                        int colour_type, bool interlaced = false) {
  Bytes data;
  put_big32(&data, width);
  put_big32(&data, height);
  data.push_back(static_cast<char>(depth));
  data.push_back(static_cast<char>(colour_type));
  data += Bytes(2, '\0');                    // deflate, adaptive filters
  data.push_back(interlaced ? '\1' : '\0');  // Adam7
  return data;
}

// A PNG of IHDR, the chunks `before_data` (PLTE, tRNS, tEXt), one IDAT of
// the scanlines `rows` (each with its filter byte) and IEND.
inline Bytes make_png(std::uint32_t width, std::uint32_t height, int depth,
                      int colour_type, const Bytes& rows,
                      const Bytes& before_data = "") {
  return kPngSignature +
         png_chunk("IHDR", png_header(width, height, depth, colour_type)) +
         before_data + png_chunk("IDAT", stored_zlib(rows)) +
         png_chunk("IEND", "");
}

// A 24x24 opaque grey PNG, filter 0 rows of 0x80.
inline Bytes grey_png(std::uint32_t side = 24) {
  Bytes rows;
  for (std::uint32_t y = 0; y < side; ++y) {
    rows += '\0' + Bytes(side, '\x80');
  }
  return make_png(side, side, 8, 0, rows);
}

// One entry of a Windows file: its directory facts and its image's bytes.
struct WindowsEntry {
  unsigned width;  // as the directory gives it: 256 is written 0
  unsigned height;
  unsigned hot_x;  // a cursor's; an icon's planes and bits
  unsigned hot_y;
  Bytes image;
};

// A .cur (type 2) or .ico (type 1) of `entries`, images after the
// directory in order.
inline Bytes windows_file(unsigned type,
                          const std::vector<WindowsEntry>& entries) {
  Bytes file;
  put_little16(&file, 0);
  put_little16(&file, type);
  put_little16(&file, static_cast<std::uint32_t>(entries.size()));
  std::size_t offset = 6 + 16 * entries.size();
  for (const WindowsEntry& entry : entries) {
    file.push_back(static_cast<char>(entry.width & 0xFFU));
    file.push_back(static_cast<char>(entry.height & 0xFFU));
    file += Bytes(2, '\0');  // colours, reserved
    put_little16(&file, entry.hot_x);
    put_little16(&file, entry.hot_y);
    put_little32(&file, static_cast<std::uint32_t>(entry.image.size()));
    put_little32(&file, static_cast<std::uint32_t>(offset));
    offset += entry.image.size();
  }
  for (const WindowsEntry& entry : entries) {
    file += entry.image;
  }
  return file;
}

// A BITMAPINFOHEADER of a cursor image: the height counts both masks.
inline Bytes info_header(std::uint32_t width, std::uint32_t height,
                         unsigned bits, std::uint32_t colours_used,
                         std::uint32_t compression = 0) {
  Bytes header;
  put_little32(&header, 40);
  put_little32(&header, width);
  put_little32(&header, 2 * height);
  put_little16(&header, 1);
  put_little16(&header, bits);
  put_little32(&header, compression);
  put_little32(&header, 0);  // image size: may be 0 for BI_RGB
  put_little32(&header, 0);
  put_little32(&header, 0);
  put_little32(&header, colours_used);
  put_little32(&header, 0);
  return header;
}

// One Xcursor image: its nominal size, size, hot spot and ARGB words
// (premultiplied), row 0 first.
struct XcursorTestImage {
  std::uint32_t nominal;
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t hot_x;
  std::uint32_t hot_y;
  std::vector<std::uint32_t> argb;
};

// The image chunk of `image`: its header of 36 bytes, then its pixels.
inline Bytes xcursor_chunk(const XcursorTestImage& image) {
  Bytes chunk;
  for (const std::uint32_t word :
       {36U, 0xFFFD0002U, image.nominal, 1U, image.width, image.height,
        image.hot_x, image.hot_y, 50U}) {
    put_little32(&chunk, word);
  }
  for (const std::uint32_t pixel : image.argb) {
    put_little32(&chunk, pixel);
  }
  return chunk;
}

// An Xcursor file of a comment chunk, then `images` in order, each with
// its table entry.
inline Bytes xcursor_file(const std::vector<XcursorTestImage>& images) {
  const Bytes comment_text = "made by a test";
  Bytes comment;
  put_little32(&comment, 20);
  put_little32(&comment, 0xFFFE0001U);
  put_little32(&comment, 1);  // a copyright
  put_little32(&comment, 1);
  put_little32(&comment, static_cast<std::uint32_t>(comment_text.size()));
  comment += comment_text;
  const auto count = static_cast<std::uint32_t>(images.size() + 1);
  Bytes file = "Xcur";
  put_little32(&file, 16);
  put_little32(&file, 0x10000);
  put_little32(&file, count);
  std::uint32_t position = 16 + 12 * count;
  put_little32(&file, 0xFFFE0001U);
  put_little32(&file, 1);
  put_little32(&file, position);
  position += static_cast<std::uint32_t>(comment.size());
  for (const XcursorTestImage& image : images) {
    put_little32(&file, 0xFFFD0002U);
    put_little32(&file, image.nominal);
    put_little32(&file, position);
    position += 36 + 4 * static_cast<std::uint32_t>(image.argb.size());
  }
  file += comment;
  for (const XcursorTestImage& image : images) {
    file += xcursor_chunk(image);
  }
  return file;
}

#endif  // KAVRO_TESTS_COLOUR_FILES_H_
