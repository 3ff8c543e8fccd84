// The cursor file, and the picture file that draws one as text.
//
// A cursor file starts with 70 bytes: hot spot x, hot spot y (signed), a
// zero word, then 16 screen-mask words and 16 cursor-mask words, each word
// low byte first, row 0 first, the leftmost pixel in bit 15. A pixel shows
// the screen AND its screen-mask bit, XOR its cursor-mask bit.
//
// A picture file is text: an optional first line "hot spot X Y" (decimal,
// each from -16 to 16; without it the hot spot is 0 0), then 16 rows of 16
// pixels, row 0 first: '.' transparent (screen-mask bit 1, cursor-mask bit
// 0), '#' black (0, 0), 'O' white (0, 1), '~' inverted (1, 1). Lines end in
// LF or CR LF (the last one may end with the file); blank lines (empty, or
// of blanks and tabs only) may follow the last row, and nothing else may.
// The whole file holds kPictureFileBytes at most.
#ifndef KAVRO_CURSOR_FILE_H_
#define KAVRO_CURSOR_FILE_H_

#include <cstddef>
#include <cstdio>

#include "formats/byte_order.h"

// Rows, and pixels in a row.
constexpr int kCursorSize = 16;
// The layout of a cursor file, for every program that reads or writes one:
// the header's three words, then the two masks' 16 words each; the bytes
// after those 70 are not the cursor's, and are ignored.
constexpr int kCursorHeaderWords = 3;
constexpr int kCursorHeaderBytes = 2 * kCursorHeaderWords;
constexpr int kCursorMaskBytes = 2 * 2 * kCursorSize;  // both masks
constexpr int kCursorBytes = kCursorHeaderBytes + kCursorMaskBytes;
// The hot spot's range, as the mouse driver's "set graphics cursor" call
// (INT 33h function 9) takes it in BX and CX: -16 to 16.
constexpr int kHotSpotLimit = 16;
// The range as texts write it, string literals that help and messages put
// together at compile time take in: "-16..16", and "from -16 to 16".
#define KAVRO_HOT_SPOT_RANGE "-16..16"
#define KAVRO_HOT_SPOT_FROM_TO "-16 to 16"
static_assert(kHotSpotLimit == 16, "the range's texts say 16");
// The longest picture text that format_picture makes.
constexpr int kPictureTextBytes = 17 + kCursorSize * (kCursorSize + 1);
// The most a picture file may hold, blank lines after the rows included:
// far above any picture drawn by hand, so that only a stream that never
// ends (/dev/zero, a pipe) or a file given by mistake goes past it.
constexpr long kPictureFileBytes = 64L * 1024;

struct Cursor {
  int hot_x;
  int hot_y;
  unsigned short screen_mask[kCursorSize];  // row 0 first
  unsigned short cursor_mask[kCursorSize];
};

// Whether `value` is a hot spot coordinate in range.
constexpr bool is_hot_spot_coordinate(int value) {
  return value >= -kHotSpotLimit && value <= kHotSpotLimit;
}

// The four kinds of pixel, numbered screen-mask bit * 2 + cursor-mask bit.
enum class PixelKind {
  kBlack = 0,
  kWhite = 1,
  kTransparent = 2,
  kInverted = 3
};

// Each kind's character in a picture, indexed by PixelKind.
constexpr char kPixelCharacters[] = "#O.~";

// The legend of those characters, in each way the texts lay it out: for a
// message, for the programs' help, after a character that is no pixel, and
// the characters alone.
#define KAVRO_PIXEL_LEGEND ". transparent, # black, O white, ~ inverted"
#define KAVRO_PIXEL_LEGEND_LINE \
  "  .  transparent    #  black    O  white    ~  inverted\n"
#define KAVRO_PIXEL_LEGEND_DRAW \
  "draw each pixel as . (transparent), # (black), O (white) or ~ (inverted)"
#define KAVRO_PIXEL_CHARACTERS ". # O ~"

// A row's mask bit of the pixel in `column` (0..15): the leftmost in bit 15.
constexpr unsigned pixel_bit(int column) {
  return 0x8000U >> static_cast<unsigned>(column);
}

// The pixel in `row` and `column` (each 0..15) of `cursor`.
inline PixelKind cursor_pixel(const Cursor& cursor, int row, int column) {
  const unsigned bit = pixel_bit(column);
  const bool screen_bit = (cursor.screen_mask[row] & bit) != 0;
  const bool cursor_bit = (cursor.cursor_mask[row] & bit) != 0;
  return static_cast<PixelKind>((screen_bit ? 2 : 0) + (cursor_bit ? 1 : 0));
}

enum class CursorFault {
  kNone,
  kShort,            // fewer than 70 bytes
  kHotSpotOutside,   // x or y outside -16..16 (text reads as such)
  kThirdWordNotZero  // as in a Windows .cur, which counts its images there
};

// Word `index` (0 for hot spot x) of the cursor file in `bytes`, low byte
// first; `bytes` holds at least 2 * index + 2 bytes.
inline unsigned cursor_word(const unsigned char* bytes, int index) {
  return little_word(bytes + 2 * static_cast<std::ptrdiff_t>(index));
}

// How a hot spot coordinate reads: an optional '-', then decimal digits.
enum class CoordinateResult {
  kRead,      // in range, in `*value`
  kNoDigits,  // no digit where the number starts, or after its '-'
  kOutside,   // digits, but outside -16..16 however many they are
};

// Reads the hot spot coordinate that starts `text`, of `size` bytes, as
// far as its digits go; sets `*length` to the bytes it took (the '-'
// alone where no digit follows it). Every program reads a coordinate so:
// the picture's hot spot line, and kavro-embed's --hot-spot.
CoordinateResult read_hot_spot_coordinate(const char* text, long size,
                                          int* value, long* length);

// Reads the cursor in the first `size` bytes of a cursor file. Sets all of
// `cursor` whenever size >= 70, also where it returns a fault, so that the
// hot spot found can be shown; a fault says why the bytes are no cursor.
CursorFault decode_cursor(const unsigned char* bytes, std::size_t size,
                          Cursor* cursor);

// The 70 bytes of the cursor file for `cursor`, whose hot spot is in range.
void encode_cursor(const Cursor& cursor, unsigned char* bytes);

// Where and why a picture is refused. `text` says what is wrong and what to
// do, without the file's name and the position.
struct PictureError {
  long line;    // from 1
  long column;  // from 1, counted in bytes
  char text[160];
  // Where the file is refused on its first line: its first bytes, as many
  // as it holds up to kCursorBytes, so that it can be told for what else it
  // is (an image, a cursor file). Elsewhere, start_size is 0.
  unsigned char start[kCursorBytes];
  std::size_t start_size;
};

enum class PictureResult {
  kRead,
  kRefused,     // `error` says where and why
  kInputError,  // reading `input` failed
};

// Whether `c` is one of a picture's pixel characters, . # O ~.
bool is_pixel_character(int c);

// Whether a file that starts with `byte` (EOF for an empty one) is taken for
// a picture, where a program reads both a picture and a cursor file. A
// valid cursor file starts with the low byte of its hot spot's x, from -16
// to 16: 0x00 to 0x10, or 0xF0 to 0xFF. A valid picture starts with the
// 'h' of its hot spot line or with a pixel of its first row, '.', '#', 'O'
// or '~': 0x68, 0x2E, 0x23, 0x4F, 0x7E, none of them such a byte. So the
// first byte tells the two apart, whatever the file is called; a file that
// is neither fails as a cursor file, with the reason why it is none.
bool is_picture_start(int byte);

// Reads a picture file from `input` to its end into `cursor`: its first
// `start_size` bytes (at most kCursorBytes), where they were read already
// to tell what the file is, from `start`, then the rest from `input`; a
// `start_size` short of kCursorBytes must be all the file holds. Neither
// opens nor closes the stream. Looks at each byte as it comes, and stops at the
// first fault: a row is refused at its 17th byte (read to its 20th at most,
// for a UTF-8 character that starts at its 16th), a file at its byte after
// kPictureFileBytes, whatever follows, so that no input can keep it
// reading or grow what it keeps. On kRefused, `error` names the first fault
// found and `cursor` is unspecified; on kInputError errno tells why the read
// failed. A character that is no
// pixel is shown as itself where it is printable ASCII or valid UTF-8 (as
// shown_name.h tells it), and as its byte's value otherwise; a first line
// that is neither a row nor the hot spot line, and a hot spot line among or
// after the rows, are named as such.
PictureResult read_picture(std::FILE* input, Cursor* cursor,
                           PictureError* error,
                           const unsigned char* start = nullptr,
                           std::size_t start_size = 0);

// Writes the picture of `cursor` to `text` (kPictureTextBytes long at
// least), its hot spot line first, LF line breaks; returns its length. The
// hot spot must be in range. read_picture reads it back as `cursor`.
int format_picture(const Cursor& cursor, char* text);

#endif  // KAVRO_CURSOR_FILE_H_
