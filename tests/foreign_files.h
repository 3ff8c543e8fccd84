// Windows cursor and icon files and X bitmaps built byte by byte from rows
// of pixel characters, by the tests' own rules of those formats, so that a
// test does not take the reader's word for where each bit goes.
#ifndef KAVRO_TESTS_FOREIGN_FILES_H_
#define KAVRO_TESTS_FOREIGN_FILES_H_

#include <cstdio>
#include <string>
#include <vector>

using Rows = std::vector<std::string>;

// `rows` (16 of 16 pixels) at the top left of `size` rows of `size`, the
// rest transparent.
inline Rows padded(const Rows& rows, int size) {
  Rows out(static_cast<std::size_t>(size),
           std::string(static_cast<std::size_t>(size), '.'));
  for (std::size_t row = 0; row < rows.size(); ++row) {
    out[row].replace(0, rows[row].size(), rows[row]);
  }
  return out;
}

// What a Windows file holds.
struct WindowsFile {
  int type = 2;  // 2 a cursor, 1 an icon
  int count = 1;
  int hot_x = 0;  // a cursor's; an icon's planes and bits there
  int hot_y = 0;
  int bits = 1;
  int width = 16;
  int height = 16;
  unsigned char colours[2][3] = {{0, 0, 0}, {0xFF, 0xFF, 0xFF}};
  Rows rows;  // height rows of width pixels: . # O ~
};

// All four kinds of pixel, no row or column like its mirror, so that rows
// read from the wrong end or bits in the wrong order show.
inline const Rows kFourKinds = {
    "#O~.............", "##OO~~..........", "###.............",
    "O...............", "~..............#", "..#O~...........",
    "................", "...............O", "##############~.",
    "O.O.O.O.O.O.O.O.", "~~~~............", "...#...O...~....",
    "................", "#...............", "OOOOOOOOOOOOOOO.",
    "~..............."};

// A Windows file of `type` (2 a cursor, 1 an icon), `size` pixels square,
// that draws kFourKinds at its top left, the rest transparent.
inline WindowsFile four_kinds_file(int type, int size, int hot_x, int hot_y) {
  WindowsFile file;
  file.type = type;
  file.width = file.height = size;
  file.hot_x = hot_x;
  file.hot_y = hot_y;
  file.rows = padded(kFourKinds, size);
  return file;
}

inline void put16(std::string* bytes, unsigned value) {
  bytes->push_back(static_cast<char>(value & 0xFFU));
  bytes->push_back(static_cast<char>((value >> 8U) & 0xFFU));
}

inline void put32(std::string* bytes, unsigned long value) {
  put16(bytes, static_cast<unsigned>(value & 0xFFFFU));
  put16(bytes, static_cast<unsigned>(value >> 16U));
}

// One mask of 1 bit a pixel, the bottom row first, each row padded to 4
// bytes: a bit set for each pixel that `set` holds.
inline std::string mask_rows(const Rows& rows, int width,
                             const std::string& set) {
  const int stride = (width + 31) / 32 * 4;
  std::string bytes;
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    std::string line(static_cast<std::size_t>(stride), '\0');
    for (std::size_t column = 0; column < static_cast<std::size_t>(width);
         ++column) {
      if (set.find((*row)[column]) != std::string::npos) {
        line[column / 8] =
            static_cast<char>(static_cast<unsigned char>(line[column / 8]) |
                              (0x80U >> (column % 8)));
      }
    }
    bytes += line;
  }
  return bytes;
}

// The bytes of `file`: its directory, `count` entries of the one image,
// the image's BITMAPINFOHEADER, colour table, XOR mask and AND mask.
inline std::string windows_bytes(const WindowsFile& file) {
  std::string image;
  put32(&image, 40);
  put32(&image, static_cast<unsigned long>(file.width));
  put32(&image, 2UL * static_cast<unsigned long>(file.height));
  put16(&image, 1);
  put16(&image, static_cast<unsigned>(file.bits));
  put32(&image, 0);  // BI_RGB
  put32(&image, 0);
  put32(&image, 0);
  put32(&image, 0);
  put32(&image, 0);  // colours used: all the bits give
  put32(&image, 0);
  if (file.bits == 1) {
    for (const auto& colour : file.colours) {
      image += {static_cast<char>(colour[2]), static_cast<char>(colour[1]),
                static_cast<char>(colour[0]), '\0'};
    }
    image += mask_rows(file.rows, file.width, "O~");
  } else {
    image += std::string(
        static_cast<std::size_t>(file.width * file.height * file.bits / 8),
        '\0');
  }
  image += mask_rows(file.rows, file.width, ".~");
  std::string bytes;
  put16(&bytes, 0);
  put16(&bytes, static_cast<unsigned>(file.type));
  put16(&bytes, static_cast<unsigned>(file.count));
  for (int entry = 0; entry < file.count; ++entry) {
    bytes.push_back(static_cast<char>(file.width));
    bytes.push_back(static_cast<char>(file.height));
    bytes.push_back(static_cast<char>(file.bits == 1 ? 2 : 0));
    bytes.push_back('\0');
    put16(&bytes, static_cast<unsigned>(file.type == 2 ? file.hot_x : 1));
    put16(&bytes,
          static_cast<unsigned>(file.type == 2 ? file.hot_y : file.bits));
    put32(&bytes, image.size());
    put32(&bytes, 6 + 16 * static_cast<unsigned long>(file.count));
  }
  return bytes + image;
}

// The X bitmap `name` of 16 rows: a bit set for each '#' (or each pixel
// but '.', for a mask), the least significant bit the leftmost pixel.
inline std::string xbm_text(const std::string& name, const Rows& rows,
                            bool mask, int hot_x = -1, int hot_y = -1) {
  std::string text =
      "#define " + name + "_width 16\n#define " + name + "_height 16\n";
  if (hot_x >= 0) {
    text += "#define " + name + "_x_hot " + std::to_string(hot_x) + "\n";
    text += "#define " + name + "_y_hot " + std::to_string(hot_y) + "\n";
  }
  text += "static unsigned char " + name + "_bits[] = {";
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (std::size_t half = 0; half < 2; ++half) {
      unsigned byte = 0;
      for (std::size_t bit = 0; bit < 8; ++bit) {
        const char c = rows[row][half * 8 + bit];
        if (mask ? c != '.' : c == '#') {
          byte |= 1U << bit;
        }
      }
      char word[8];
      std::snprintf(word, sizeof word, "0x%02x", byte);
      text += std::string(row + half == 0 ? "\n   " : ", ") + word;
    }
  }
  return text + "};\n";
}

#endif  // KAVRO_TESTS_FOREIGN_FILES_H_
