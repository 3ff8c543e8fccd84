#include "formats/foreign_cursor.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#include "formats/byte_order.h"

namespace {

constexpr char kWindowsTakes[] =
    "; kavro takes 1 bit a pixel, 16x16, or 32x32 with all but the top-left "
    "16x16 transparent (icotool -c --cursor -b 1 makes one)";

// The directory (6 bytes), its first entry (16), and a BITMAPINFOHEADER.
constexpr std::size_t kDirectoryBytes = 6;
constexpr std::size_t kEntryBytes = 16;
constexpr std::size_t kInfoHeaderBytes = 40;
// A mask row of 16 or of 32 pixels, padded to 4 bytes as a DIB's rows are.
constexpr long kRowBytes = 4;
// One mask of the .cur that encode_windows_cursor writes.
constexpr std::size_t kWindowsMaskBytes = kRowBytes * kWindowsCursorSize;

bool refuse(ForeignError* error, const char* text) {
  std::snprintf(error->text, sizeof error->text, "%s", text);
  return false;
}

// The image an ICONDIRENTRY names, as its BITMAPINFOHEADER says.
struct WindowsImage {
  long width;
  long height;  // of one mask: half the header's
  unsigned bits;
  unsigned long colours;  // in the colour table
  const unsigned char* table;
};

// Reads the BITMAPINFOHEADER at `at`, `left` bytes before the file ends.
bool read_image_header(const unsigned char* at, std::size_t left,
                       WindowsImage* image, ForeignError* error) {
  static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G'};
  if (left >= sizeof kPng && std::memcmp(at, kPng, sizeof kPng) == 0) {
    std::snprintf(error->text, sizeof error->text,
                  "holds a PNG image (of a Windows Vista icon)%s",
                  kWindowsTakes);
    return false;
  }
  if (left < kInfoHeaderBytes || little_long(at) != kInfoHeaderBytes) {
    return refuse(error,
                  "holds no BITMAPINFOHEADER where its directory places its "
                  "image; is it cut short?");
  }
  // Width and height are signed; a negative one reads as a huge size.
  image->width = static_cast<long>(little_long(at + 4) & 0x7FFFFFFFUL);
  image->height = static_cast<long>((little_long(at + 8) & 0x7FFFFFFFUL) / 2);
  image->bits = little_word(at + 14);
  image->colours = little_long(at + 32);
  if (little_long(at + 16) != 0) {
    return refuse(error,
                  "holds a compressed image; kavro takes an "
                  "uncompressed one (BI_RGB)");
  }
  if (image->bits != 1 || image->width != image->height ||
      (image->width != kCursorSize && image->width != kWindowsCursorSize)) {
    std::snprintf(error->text, sizeof error->text,
                  "holds a %ldx%ld image with %u bit%s a pixel%s", image->width,
                  image->height, image->bits, image->bits == 1 ? "" : "s",
                  kWindowsTakes);
    return false;
  }
  if (image->colours == 0) {
    image->colours = 2;
  }
  image->table = at + kInfoHeaderBytes;
  return true;
}

// Whether colour table entry `index` (blue, green, red, unused) is `value`
// in each of blue, green and red.
bool colour_is(const WindowsImage& image, int index, unsigned char value) {
  const unsigned char* const entry =
      image.table + static_cast<std::ptrdiff_t>(index) * 4;
  return entry[0] == value && entry[1] == value && entry[2] == value;
}

// Reads the masks of `image`, each row padded to 4 bytes and the bottom
// row first, into the cursor's top-left 16x16.
bool read_masks(const WindowsImage& image, const unsigned char* xor_mask,
                Cursor* cursor, ForeignError* error) {
  const unsigned char* const and_mask = xor_mask + image.height * kRowBytes;
  for (long stored = 0; stored < image.height; ++stored) {
    const long row = image.height - 1 - stored;
    const unsigned char* const xor_row = xor_mask + stored * kRowBytes;
    const unsigned char* const and_row = and_mask + stored * kRowBytes;
    for (long byte = 0; byte < image.width / 8; ++byte) {
      const bool inside = row < kCursorSize && byte < 2;
      if (!inside && (xor_row[byte] != 0 || and_row[byte] != 0xFF)) {
        const auto left =
            static_cast<unsigned>(xor_row[byte] | (0xFFU & ~and_row[byte]));
        int column = static_cast<int>(byte * 8);
        for (unsigned bit = 0x80U; (left & bit) == 0; bit >>= 1U) {
          ++column;
        }
        std::snprintf(error->text, sizeof error->text,
                      "holds a 32x32 image whose pixel at row %ld, column %d "
                      "is not transparent; kavro takes the top-left 16x16 "
                      "only, and all else transparent",
                      row, column);
        return false;
      }
    }
    if (row < kCursorSize) {
      cursor->cursor_mask[row] =
          static_cast<unsigned short>((xor_row[0] << 8U) | xor_row[1]);
      cursor->screen_mask[row] =
          static_cast<unsigned short>((and_row[0] << 8U) | and_row[1]);
    }
  }
  return true;
}

}  // namespace

ForeignForm foreign_form(const unsigned char* start, std::size_t size) {
  // The directory, and an entry whose reserved byte is 0 and whose image
  // lies after the entries and within what is read.
  const unsigned count = size >= kDirectoryBytes ? little_word(start + 4) : 0;
  if (size >= kDirectoryBytes + kEntryBytes && little_word(start) == 0 &&
      (little_word(start + 2) == 1 || little_word(start + 2) == 2) &&
      count != 0 && start[kDirectoryBytes + 3] == 0 &&
      little_long(start + kDirectoryBytes + 12) >=
          kDirectoryBytes + kEntryBytes * count &&
      little_long(start + kDirectoryBytes + 12) <
          static_cast<unsigned long>(kForeignFileBytes)) {
    return ForeignForm::kWindows;
  }
  static constexpr char kDefine[] = "#define";
  const std::size_t define_length = sizeof kDefine - 1;
  if ((size >= define_length &&
       std::memcmp(start, kDefine, define_length) == 0) ||
      (size >= 2 && start[0] == '/' && start[1] == '*')) {
    return ForeignForm::kXbm;
  }
  return ForeignForm::kNone;
}

bool holds_colour_images(const unsigned char* start, std::size_t size) {
  if (size < kDirectoryBytes + kEntryBytes) {
    return false;
  }
  if (little_word(start + 4) != 1) {
    return true;
  }
  static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G'};
  const unsigned long offset = little_long(start + kDirectoryBytes + 12);
  constexpr std::size_t kBitsAt = 14;  // in the BITMAPINFOHEADER
  if (offset >= size || size - offset < kBitsAt + 2) {
    return false;
  }
  const unsigned char* const image = start + offset;
  if (std::memcmp(image, kPng, sizeof kPng) == 0) {
    return true;
  }
  const unsigned bits = little_word(image + kBitsAt);
  return little_long(image) == kInfoHeaderBytes &&
         (bits == 4 || bits == 8 || bits == 24 || bits == 32);
}

bool decode_windows_cursor(const unsigned char* bytes, std::size_t size,
                           Cursor* cursor, ForeignError* error) {
  if (size < kDirectoryBytes + kEntryBytes) {
    return refuse(error,
                  "is a Windows cursor or icon file cut short in its "
                  "directory");
  }
  const unsigned count = little_word(bytes + 4);
  if (count != 1) {
    std::snprintf(error->text, sizeof error->text,
                  "holds %u images; kavro takes a file of one (icotool -x "
                  "takes them apart)",
                  count);
    return false;
  }
  const unsigned char* const entry = bytes + kDirectoryBytes;
  const unsigned long offset = little_long(entry + 12);
  WindowsImage image{};
  if (offset > size ||
      !read_image_header(bytes + offset, size - offset, &image, error)) {
    if (offset > size) {
      refuse(error, "names an image past its end; is it cut short?");
    }
    return false;
  }
  const std::size_t table_bytes = 4 * image.colours;
  const auto mask_bytes = static_cast<std::size_t>(image.height * kRowBytes);
  if (image.colours > 2 ||
      size - offset < kInfoHeaderBytes + table_bytes + 2 * mask_bytes) {
    return refuse(error, image.colours > 2
                             ? "holds a 1-bit image with more than 2 colours"
                             : "ends within its image; is it cut short?");
  }
  if (!colour_is(image, 0, 0x00) || !colour_is(image, 1, 0xFF)) {
    return refuse(error,
                  "holds a 1-bit image whose colours are not black "
                  "(0) and white (1); kavro takes those");
  }
  *cursor = Cursor{};
  if (!read_masks(image, image.table + table_bytes, cursor, error)) {
    return false;
  }
  // An icon's entry holds its planes and bit count where a cursor's holds
  // its hot spot.
  const bool is_cursor = little_word(bytes + 2) == 2;
  const unsigned hot_x = is_cursor ? little_word(entry + 4) : 0;
  const unsigned hot_y = is_cursor ? little_word(entry + 6) : 0;
  if (hot_x > kHotSpotLimit || hot_y > kHotSpotLimit) {
    std::snprintf(error->text, sizeof error->text,
                  "holds a cursor whose hot spot (%u, %u) is outside 0..16, "
                  "where kavro takes it",
                  hot_x, hot_y);
    return false;
  }
  cursor->hot_x = static_cast<int>(hot_x);
  cursor->hot_y = static_cast<int>(hot_y);
  return true;
}

void encode_windows_cursor(const Cursor& cursor, unsigned char* bytes) {
  std::memset(bytes, 0, kWindowsCursorBytes);
  put_little_word(bytes + 2, 2);  // a cursor
  put_little_word(bytes + 4, 1);  // of one image
  unsigned char* const entry = bytes + kDirectoryBytes;
  entry[0] = kWindowsCursorSize;
  entry[1] = kWindowsCursorSize;
  entry[2] = 2;  // colours
  put_little_word(entry + 4, static_cast<unsigned>(cursor.hot_x));
  put_little_word(entry + 6, static_cast<unsigned>(cursor.hot_y));
  const std::size_t image_bytes =
      kWindowsCursorBytes - kDirectoryBytes - kEntryBytes;
  put_little_long(entry + 8, image_bytes);
  put_little_long(entry + 12, kDirectoryBytes + kEntryBytes);
  unsigned char* const header = entry + kEntryBytes;
  put_little_long(header, kInfoHeaderBytes);
  put_little_long(header + 4, kWindowsCursorSize);
  put_little_long(header + 8, 2UL * kWindowsCursorSize);  // both masks
  put_little_word(header + 12, 1);                        // planes
  put_little_word(header + 14, 1);                        // bits a pixel
  put_little_long(header + 20, 2 * kWindowsMaskBytes);
  put_little_long(header + 32, 2);  // colours: black, then white
  unsigned char* const table = header + kInfoHeaderBytes;
  table[4] = table[5] = table[6] = 0xFF;
  unsigned char* const xor_mask = table + 8;
  unsigned char* const and_mask = xor_mask + kWindowsMaskBytes;
  // The bottom row first; all but the top-left 16x16 transparent.
  std::memset(and_mask, 0xFF, kWindowsMaskBytes);
  for (int row = 0; row < kCursorSize; ++row) {
    const std::ptrdiff_t stored =
        kRowBytes * static_cast<std::ptrdiff_t>(kWindowsCursorSize - 1 - row);
    xor_mask[stored] =
        static_cast<unsigned char>(cursor.cursor_mask[row] >> 8U);
    xor_mask[stored + 1] =
        static_cast<unsigned char>(cursor.cursor_mask[row] & 0xFFU);
    and_mask[stored] =
        static_cast<unsigned char>(cursor.screen_mask[row] >> 8U);
    and_mask[stored + 1] =
        static_cast<unsigned char>(cursor.screen_mask[row] & 0xFFU);
  }
}

namespace {

// One word ("define", "0x3f", "left_ptr_bits") or one other character of
// an X bitmap's C text; length 0 at its end.
struct Token {
  const char* text;
  std::size_t length;
  long line;
};

struct Lexer {
  const char* at;
  const char* end;
  long line;
  bool open_comment;  // the text ends within one
};

bool is_word_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_';
}

// Passes the comment "/* ... */" that starts at lexer->at.
void skip_block_comment(Lexer* lexer) {
  const char* at = lexer->at + 2;
  while (at < lexer->end &&
         !(at[0] == '*' && at + 1 < lexer->end && at[1] == '/')) {
    lexer->line += *at++ == '\n' ? 1 : 0;
  }
  lexer->open_comment = at >= lexer->end;
  lexer->at = at >= lexer->end ? lexer->end : at + 2;
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' ||
         c == '\v';
}

// Passes blanks, line breaks and comments.
void skip_space(Lexer* lexer) {
  while (lexer->at < lexer->end) {
    const char c = *lexer->at;
    const bool comment = c == '/' && lexer->end - lexer->at >= 2;
    if (comment && lexer->at[1] == '*') {
      skip_block_comment(lexer);
    } else if (comment && lexer->at[1] == '/') {
      while (lexer->at < lexer->end && *lexer->at != '\n') {
        ++lexer->at;
      }
    } else if (is_space(c)) {
      lexer->line += c == '\n' ? 1 : 0;
      ++lexer->at;
    } else {
      return;
    }
  }
}

Token next_token(Lexer* lexer) {
  skip_space(lexer);
  Token token = {lexer->at, 0, lexer->line};
  while (lexer->at < lexer->end && is_word_byte(*lexer->at)) {
    ++lexer->at;
  }
  token.length = static_cast<std::size_t>(lexer->at - token.text);
  if (token.length == 0 && lexer->at < lexer->end) {
    token.length = 1;
    ++lexer->at;
  }
  return token;
}

bool is(const Token& token, const char* word) {
  return token.length == std::strlen(word) &&
         std::memcmp(token.text, word, token.length) == 0;
}

bool ends_with(const Token& token, const char* suffix) {
  const std::size_t length = std::strlen(suffix);
  return token.length > length &&
         std::memcmp(token.text + token.length - length, suffix, length) == 0;
}

// Reads a C number of `token`, decimal or 0x hexadecimal.
bool read_number(const Token& token, long* value) {
  const bool hex = token.length > 2 && token.text[0] == '0' &&
                   (token.text[1] == 'x' || token.text[1] == 'X');
  const char* const begin = token.text + (hex ? 2 : 0);
  const char* const end = token.text + token.length;
  const auto [at, fault] = std::from_chars(begin, end, *value, hex ? 16 : 10);
  return fault == std::errc{} && at == end;
}

bool refuse_token(const Token& token, const char* wanted, ForeignError* error) {
  char shown_token[48];
  if (token.length == 0) {
    std::snprintf(shown_token, sizeof shown_token, "its end");
  } else if (token.length == 1 && (*token.text < 0x21 || *token.text > 0x7E)) {
    std::snprintf(shown_token, sizeof shown_token, "byte 0x%02X",
                  static_cast<unsigned char>(*token.text));
  } else {
    std::snprintf(shown_token, sizeof shown_token, "'%.*s'",
                  token.length > 40 ? 40 : static_cast<int>(token.length),
                  token.text);
  }
  std::snprintf(error->text, sizeof error->text,
                "is no X bitmap that kavro reads: line %ld holds %s where %s "
                "belongs",
                token.line, shown_token, wanted);
  return false;
}

// What the #define lines give; -1 where a line is missing.
struct Defines {
  long width = -1;
  long height = -1;
  long hot_x = -1;
  long hot_y = -1;
};

// Reads "define NAME VALUE" after a '#'.
bool read_define(Lexer* lexer, Defines* defines, ForeignError* error) {
  const Token define = next_token(lexer);
  const Token name = next_token(lexer);
  Token value = next_token(lexer);
  const bool negative = is(value, "-");
  if (negative) {
    value = next_token(lexer);
  }
  long number = 0;
  if (!is(define, "define")) {
    return refuse_token(define, "'define'", error);
  }
  if (name.length == 0 || !is_word_byte(*name.text)) {
    return refuse_token(name, "a name", error);
  }
  if (!read_number(value, &number)) {
    return refuse_token(value, "a number", error);
  }
  number = negative ? -number : number;
  long* const slots[] = {&defines->width, &defines->height, &defines->hot_x,
                         &defines->hot_y};
  const char* const suffixes[] = {"_width", "_height", "_x_hot", "_y_hot"};
  for (int slot = 0; slot < 4; ++slot) {
    if (ends_with(name, suffixes[slot])) {
      *slots[slot] = number;
    }
  }
  return true;
}

// Reads the array's bytes after its '{', up to its '}'.
bool read_bytes(Lexer* lexer, XBitmap* bitmap, ForeignError* error) {
  int count = 0;
  Token token = next_token(lexer);
  while (!is(token, "}")) {
    long value = 0;
    if (!read_number(token, &value) || value > 0xFF) {
      return refuse_token(token, "a byte (0x00 to 0xff)", error);
    }
    if (count < 2 * kCursorSize) {
      const int row = count / 2;
      // The first byte's pixels are the row's left eight.
      for (int bit = 0; bit < 8; ++bit) {
        if ((static_cast<unsigned long>(value) >> static_cast<unsigned>(bit) &
             1U) != 0) {
          const int column = (count % 2) * 8 + bit;
          bitmap->rows[row] = static_cast<unsigned short>(bitmap->rows[row] |
                                                          pixel_bit(column));
        }
      }
    }
    ++count;
    token = next_token(lexer);
    if (is(token, ",")) {
      token = next_token(lexer);
    } else if (!is(token, "}")) {
      return refuse_token(token, "',' or '}'", error);
    }
  }
  if (count != 2 * kCursorSize) {
    std::snprintf(error->text, sizeof error->text,
                  "is an X bitmap of 16x16 with %d bytes; one holds 32", count);
    return false;
  }
  return true;
}

// Checks the size and the hot spot that `defines` give.
bool check_defines(const Defines& defines, XBitmap* bitmap,
                   ForeignError* error) {
  if (defines.width < 0 || defines.height < 0) {
    return refuse(error,
                  "is an X bitmap without its NAME_width and "
                  "NAME_height lines");
  }
  if (defines.width != kCursorSize || defines.height != kCursorSize) {
    std::snprintf(error->text, sizeof error->text,
                  "is an X bitmap of %ldx%ld; kavro takes 16x16", defines.width,
                  defines.height);
    return false;
  }
  bitmap->has_hot_spot = defines.hot_x != -1 || defines.hot_y != -1;
  if (bitmap->has_hot_spot &&
      (defines.hot_x < 0 || defines.hot_x >= kCursorSize || defines.hot_y < 0 ||
       defines.hot_y >= kCursorSize)) {
    std::snprintf(error->text, sizeof error->text,
                  "is an X bitmap whose hot spot (%ld, %ld) is outside its "
                  "16x16 pixels",
                  defines.hot_x, defines.hot_y);
    return false;
  }
  bitmap->hot_x = bitmap->has_hot_spot ? static_cast<int>(defines.hot_x) : 0;
  bitmap->hot_y = bitmap->has_hot_spot ? static_cast<int>(defines.hot_y) : 0;
  return true;
}

}  // namespace

bool decode_xbm(const char* text, std::size_t size, XBitmap* bitmap,
                ForeignError* error) {
  *bitmap = XBitmap{};
  Lexer lexer = {text, text + size, 1, false};
  Defines defines;
  for (Token token = next_token(&lexer); !is(token, "{");
       token = next_token(&lexer)) {
    if (lexer.open_comment) {
      return refuse(error,
                    "is no X bitmap that kavro reads: it ends within "
                    "a comment");
    }
    if (token.length == 0) {
      return refuse_token(token, "the array of its bits", error);
    }
    if (is(token, "short")) {
      return refuse(error,
                    "is an X bitmap of X10's 16-bit words; kavro "
                    "takes X11's bytes (char)");
    }
    if (is(token, "#") && !read_define(&lexer, &defines, error)) {
      return false;
    }
  }
  return check_defines(defines, bitmap, error) &&
         read_bytes(&lexer, bitmap, error);
}

void cursor_of_xbm(const XBitmap& bitmap, const XBitmap* mask, Cursor* cursor) {
  cursor->hot_x = bitmap.hot_x;
  cursor->hot_y = bitmap.hot_y;
  for (int row = 0; row < kCursorSize; ++row) {
    const unsigned visible = mask != nullptr ? mask->rows[row] : 0xFFFFU;
    // Black: screen 0, cursor 0; white: 0, 1; transparent: 1, 0.
    cursor->screen_mask[row] = static_cast<unsigned short>(~visible & 0xFFFFU);
    cursor->cursor_mask[row] =
        static_cast<unsigned short>(~bitmap.rows[row] & visible & 0xFFFFU);
  }
}
