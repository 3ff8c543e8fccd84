#include "formats/cursor_file.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "text/shown_name.h"

namespace {

constexpr char kHotSpotWords[] = "hot spot ";
constexpr long kHotSpotWordsLength = sizeof kHotSpotWords - 1;
constexpr char kDrawWith[] = "; " KAVRO_PIXEL_LEGEND_DRAW;

void put_word(unsigned char* bytes, int index, unsigned word) {
  put_little_word(bytes + 2 * static_cast<std::ptrdiff_t>(index), word);
}

}  // namespace

CoordinateResult read_hot_spot_coordinate(const char* text, long size,
                                          int* value, long* length) {
  long at = 0;
  const bool negative = size > 0 && text[0] == '-';
  at += negative ? 1 : 0;
  // Once past the limit it grows no more, so that no number of digits can
  // wrap it back into range.
  long magnitude = 0;
  const long digits = at;
  for (; at < size && text[at] >= '0' && text[at] <= '9'; ++at) {
    magnitude = magnitude > kHotSpotLimit ? magnitude
                                          : magnitude * 10 + (text[at] - '0');
  }
  *length = at;
  if (at == digits) {
    return CoordinateResult::kNoDigits;
  }
  if (magnitude > kHotSpotLimit) {
    return CoordinateResult::kOutside;
  }
  *value = static_cast<int>(negative ? -magnitude : magnitude);
  return CoordinateResult::kRead;
}

CursorFault decode_cursor(const unsigned char* bytes, std::size_t size,
                          Cursor* cursor) {
  if (size < static_cast<std::size_t>(kCursorBytes)) {
    return CursorFault::kShort;
  }
  cursor->hot_x = signed_word(cursor_word(bytes, 0));
  cursor->hot_y = signed_word(cursor_word(bytes, 1));
  for (int row = 0; row < kCursorSize; ++row) {
    cursor->screen_mask[row] = static_cast<unsigned short>(
        cursor_word(bytes, kCursorHeaderWords + row));
    cursor->cursor_mask[row] = static_cast<unsigned short>(
        cursor_word(bytes, kCursorHeaderWords + kCursorSize + row));
  }
  if (!is_hot_spot_coordinate(cursor->hot_x) ||
      !is_hot_spot_coordinate(cursor->hot_y)) {
    return CursorFault::kHotSpotOutside;
  }
  return cursor_word(bytes, 2) != 0 ? CursorFault::kThirdWordNotZero
                                    : CursorFault::kNone;
}

void encode_cursor(const Cursor& cursor, unsigned char* bytes) {
  put_word(bytes, 0, static_cast<unsigned>(cursor.hot_x) & 0xFFFFU);
  put_word(bytes, 1, static_cast<unsigned>(cursor.hot_y) & 0xFFFFU);
  put_word(bytes, 2, 0);
  for (int row = 0; row < kCursorSize; ++row) {
    put_word(bytes, kCursorHeaderWords + row, cursor.screen_mask[row]);
    put_word(bytes, kCursorHeaderWords + kCursorSize + row,
             cursor.cursor_mask[row]);
  }
}

int format_picture(const Cursor& cursor, char* text) {
  char* at = text;
  for (const char c : kHotSpotWords) {
    if (c != '\0') {
      *at++ = c;
    }
  }
  char* const limit = text + kPictureTextBytes;
  at = std::to_chars(at, limit, cursor.hot_x).ptr;
  *at++ = ' ';
  at = std::to_chars(at, limit, cursor.hot_y).ptr;
  *at++ = '\n';
  for (int row = 0; row < kCursorSize; ++row) {
    for (int column = 0; column < kCursorSize; ++column) {
      *at++ =
          kPixelCharacters[static_cast<int>(cursor_pixel(cursor, row, column))];
    }
    *at++ = '\n';
  }
  return static_cast<int>(at - text);
}

namespace {

// How much of a line is read: a row's 16 pixels, and the rest of a UTF-8
// character that starts at the 16th, so that it can be shown; for a hot
// spot line, enough for a number too large however a user may write one.
// One byte more tells whether the line ends there (two for a CR LF).
constexpr int kUtf8Longest = 4;
constexpr long kRowRead = kCursorSize + kUtf8Longest - 1;
constexpr long kHotSpotRead = 48;
// The lines read so, the hot spot line and the rows, end far before
// kPictureFileBytes, which only the blank lines after them can reach: so
// take_text need not look for it.
static_assert((kCursorSize + 1) * (kHotSpotRead + 2) < kPictureFileBytes,
              "the rows end within kPictureFileBytes");

// The picture as it is read, one byte at a time from blocks, with the
// position of the next byte.
struct Scan {
  std::FILE* input;
  std::size_t at;
  std::size_t end;
  bool ended;              // the input has ended, or a read failed
  bool failed;             // a read failed
  bool too_long;           // a byte came after kPictureFileBytes
  long taken;              // bytes taken so far
  long line;               // from 1
  long column;             // from 1, counted in bytes
  std::size_t first_size;  // of the first block
  unsigned char block[512];
};

// The next byte, or EOF once the input has ended or failed, or once the
// file goes on past kPictureFileBytes (the byte after them is not taken,
// so that the position is its own).
int next_byte(Scan* scan) {
  if (scan->at == scan->end) {
    // Never read again once ended: a terminal would wait for a second end.
    if (scan->ended) {
      return EOF;
    }
    scan->at = 0;
    scan->end = std::fread(scan->block, 1, sizeof scan->block, scan->input);
    // fread returns short only at the end or on an error, so the first
    // block holds as much of the file's start as it has.
    scan->first_size = scan->taken == 0 ? scan->end : scan->first_size;
    if (scan->end == 0) {
      scan->ended = true;
      scan->failed = std::ferror(scan->input) != 0;
      return EOF;
    }
  }
  if (scan->taken == kPictureFileBytes) {
    scan->too_long = true;
    return EOF;
  }
  ++scan->taken;
  const int c = scan->block[scan->at++];
  if (c == '\n') {
    ++scan->line;
    scan->column = 1;
  } else {
    ++scan->column;
  }
  return c;
}

// Takes up to `most` bytes into `text` at once, as next_byte would take
// them one at a time, where none of them is a LF: those the block holds
// from the next byte on, before the first LF. Reads nothing, so may take
// fewer; returns how many it took.
long take_text(Scan* scan, unsigned char* text, long most) {
  const unsigned char* const from = &scan->block[scan->at];
  const std::size_t most_here =
      std::min(scan->end - scan->at, static_cast<std::size_t>(most));
  // std::find, which the compiler writes out in place, not memchr, which
  // would be one more of the C library's calls for the loader to find.
  const auto count =
      static_cast<std::size_t>(std::find(from, from + most_here, '\n') - from);
  std::memcpy(text, from, count);
  scan->at += count;
  scan->taken += static_cast<long>(count);
  scan->column += static_cast<long>(count);
  return static_cast<long>(count);
}

// The start of one line, without its LF or CR LF. A lone CR stays in it.
struct Line {
  long number;
  long length;   // of the bytes read, which `text` holds
  bool present;  // false once the file has ended before the line
  bool cut;      // it goes on past `length`: `next` follows, the rest unread
  int next;      // the byte after `length`, where `cut`
  unsigned char text[kHotSpotRead];
};

// Reads the start of the next line into `line`: up to kRowRead bytes of
// it, or kHotSpotRead where `may_be_hot_spot` and it starts with 'h', and
// the byte after them, which tells whether it ends there. What follows in
// a longer line stays unread.
void read_line(Scan* scan, bool may_be_hot_spot, Line* line) {
  line->number = scan->line;
  line->length = 0;
  line->present = false;
  line->cut = false;
  long limit = kRowRead;
  bool after_cr = false;  // a CR came last, whose LF would end the line
  for (int c = next_byte(scan); c != EOF; c = next_byte(scan)) {
    line->present = true;
    if (c == '\n') {
      line->length -= after_cr && !line->cut ? 1 : 0;
      line->cut = false;  // a CR LF right after the limit
      return;
    }
    if (line->cut) {
      return;  // a CR right after the limit, and no LF after it
    }
    if (line->length == 0 && may_be_hot_spot && c == 'h') {
      limit = kHotSpotRead;
    }
    after_cr = c == '\r';
    if (line->length < limit) {
      line->text[line->length++] = static_cast<unsigned char>(c);
      // The rest of the line up to the limit, as far as the block holds it.
      line->length +=
          take_text(scan, &line->text[line->length], limit - line->length);
      after_cr = line->text[line->length - 1] == '\r';
    } else {
      line->cut = true;
      line->next = c;
      if (!after_cr) {
        return;
      }
    }
  }
}

// The byte at `column` (from 1) of `line`, or EOF past what was read of it.
int byte_at(const Line& line, long column) {
  if (column <= line.length) {
    return line.text[column - 1];
  }
  return line.cut && column == line.length + 1 ? line.next : EOF;
}

// A character of the line as a message shows it.
struct Character {
  int length;  // in bytes
  char bytes[kUtf8Longest + 1];
};

// The printable UTF-8 character of more than one byte that starts at
// `column` of `line`, of what was read of it, or one of length 0.
Character utf8_character_at(const Line& line, long column) {
  Character character{};
  for (int i = 0; i < kUtf8Longest; ++i) {
    const int c = byte_at(line, column + i);
    if (c == EOF) {
      break;
    }
    character.bytes[i] = static_cast<char>(c);
  }
  if (character.bytes[0] == '\0') {
    return {};
  }
  const NamePiece piece = next_name_piece(character.bytes);
  if (piece.length < 2 || piece.hidden) {
    return {};
  }
  character.length = static_cast<int>(piece.length);
  return character;
}

bool refuse(PictureError* error, const Line& line, long column,
            const char* text) {
  error->line = line.number;
  error->column = column;
  std::snprintf(error->text, sizeof error->text, "%s", text);
  return false;
}

// Refuses a byte that is no pixel, saying which it is.
bool refuse_byte(PictureError* error, const Line& line, long column) {
  const int c = byte_at(line, column);
  error->line = line.number;
  error->column = column;
  if (c == '\r') {
    std::snprintf(error->text, sizeof error->text,
                  "a CR that no LF follows; lines end in LF or CR LF");
  } else if (c == ' ' || c == '\t') {
    std::snprintf(error->text, sizeof error->text, "a %s is no pixel%s",
                  c == ' ' ? "blank" : "tab", kDrawWith);
  } else if (c == 0xEF && line.number == 1 && column == 1) {
    std::snprintf(error->text, sizeof error->text,
                  "the file starts with a UTF-8 byte order mark; save it "
                  "as plain text without one");
  } else if (c > ' ' && c < 0x7F) {
    std::snprintf(error->text, sizeof error->text, "'%c' is no pixel%s", c,
                  kDrawWith);
  } else if (const Character character = utf8_character_at(line, column);
             character.length > 1) {
    std::snprintf(error->text, sizeof error->text, "'%.*s' is no pixel%s",
                  character.length, character.bytes, kDrawWith);
  } else {
    std::snprintf(error->text, sizeof error->text, "byte 0x%02X is no pixel%s",
                  static_cast<unsigned>(c), kDrawWith);
  }
  return false;
}

// Refuses what follows the end of a row or of the hot spot line (`end`,
// such as "the hot spot"): a CR, blank or tab there is easy to leave
// unseen, so it is named. Otherwise it says `text`.
bool refuse_after_end(PictureError* error, const Line& line, long column,
                      const char* end, const char* text) {
  const int c = byte_at(line, column);
  if (c == '\r') {
    return refuse_byte(error, line, column);
  }
  if (c == ' ' || c == '\t') {
    error->line = line.number;
    error->column = column;
    std::snprintf(error->text, sizeof error->text, "a %s after %s; delete it",
                  c == ' ' ? "blank" : "tab", end);
    return false;
  }
  return refuse(error, line, column, text);
}

constexpr char kHotSpotLineFirst[] =
    "a hot spot line may only be the first line, before the rows; move it "
    "there";

// Whether the `length` bytes at `text` start as the hot spot line's words,
// in small letters (`in_any_case` false) or in any.
bool starts_as_hot_spot(const unsigned char* text, long length,
                        bool in_any_case) {
  if (length < kHotSpotWordsLength) {
    return false;
  }
  for (long i = 0; i < kHotSpotWordsLength; ++i) {
    const unsigned c = text[i];
    const unsigned small = c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
    if ((in_any_case ? small : c) != static_cast<unsigned>(kHotSpotWords[i])) {
      return false;
    }
  }
  return true;
}

// What each byte adds to a row read so far, both masks in one word: its
// screen-mask bit at bit 16 and its cursor-mask bit at bit 0, so that 16
// pixels shifted in one by one fill the two halves; kNoPixel where it is no
// pixel. One look per byte, where a search of kPixelCharacters would take
// up to five.
constexpr unsigned kNoPixel = 0xFFFFFFFFU;

struct PixelTable {
  unsigned bits[256];
};

// What `byte` adds, found in kPixelCharacters: at compile time only.
constexpr unsigned pixel_bits(unsigned byte) {
  for (unsigned pixel = 0; kPixelCharacters[pixel] != '\0'; ++pixel) {
    if (static_cast<unsigned char>(kPixelCharacters[pixel]) == byte) {
      return ((pixel >> 1U) << 16U) | (pixel & 1U);
    }
  }
  return kNoPixel;
}

constexpr PixelTable make_pixel_table() {
  PixelTable table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    table.bits[byte] = pixel_bits(byte);
  }
  return table;
}

constexpr PixelTable kPixelBits = make_pixel_table();

bool read_row(const Line& line, int row, Cursor* cursor, PictureError* error) {
  if (starts_as_hot_spot(line.text, line.length, false)) {
    return refuse(error, line, 1, kHotSpotLineFirst);
  }
  unsigned masks = 0;  // the screen mask's bits above the cursor mask's
  const long pixels = std::min(line.length, static_cast<long>(kCursorSize));
  for (long column = 1; column <= pixels; ++column) {
    const unsigned bits = kPixelBits.bits[line.text[column - 1]];
    if (bits == kNoPixel) {
      return refuse_byte(error, line, column);
    }
    masks = (masks << 1U) | bits;
  }
  if (line.length < kCursorSize) {
    char text[sizeof error->text];
    std::snprintf(text, sizeof text, "the row has %ld pixels; each row has 16",
                  line.length);
    return refuse_after_end(error, line, line.length + 1, "the row's 16 pixels",
                            text);
  }
  // Its 17th byte is where it is refused, whatever follows.
  if (line.length > kCursorSize || line.cut) {
    return refuse_after_end(
        error, line, kCursorSize + 1, "the row's 16 pixels",
        "the row is longer than 16 pixels; each row has 16");
  }
  cursor->screen_mask[row] = static_cast<unsigned short>(masks >> 16U);
  cursor->cursor_mask[row] = static_cast<unsigned short>(masks & 0xFFFFU);
  return true;
}

constexpr char kHotSpotForm[] =
    "the first line is to be \"hot spot X Y\", with X and Y "
    "from " KAVRO_HOT_SPOT_FROM_TO;

// Reads one number of the hot spot line from `*column` on, of what was
// read of it (none of a cut line's rest), and moves `*column` past it.
bool read_coordinate(const Line& line, long* column, const char* axis,
                     int* value, PictureError* error) {
  const long start = *column;
  long length = 0;
  const CoordinateResult read = read_hot_spot_coordinate(
      reinterpret_cast<const char*>(&line.text[start - 1]),
      start <= line.length ? line.length - start + 1 : 0, value, &length);
  *column += length;
  if (read == CoordinateResult::kNoDigits) {
    return refuse(error, line, *column, kHotSpotForm);
  }
  if (read == CoordinateResult::kOutside) {
    error->line = line.number;
    error->column = start;
    std::snprintf(error->text, sizeof error->text,
                  "the hot spot's %s, %.*s, is outside " KAVRO_HOT_SPOT_RANGE,
                  axis, static_cast<int>(length), &line.text[start - 1]);
    return false;
  }
  return true;
}

bool parse_hot_spot(const Line& line, Cursor* cursor, PictureError* error) {
  long column = 1;
  for (; column <= kHotSpotWordsLength; ++column) {
    if (byte_at(line, column) != kHotSpotWords[column - 1]) {
      return refuse(error, line, column, kHotSpotForm);
    }
  }
  if (!read_coordinate(line, &column, "x", &cursor->hot_x, error)) {
    return false;
  }
  if (byte_at(line, column) != ' ') {
    return refuse(error, line, column, kHotSpotForm);
  }
  ++column;
  if (!read_coordinate(line, &column, "y", &cursor->hot_y, error)) {
    return false;
  }
  return column > line.length ||
         refuse_after_end(error, line, column, "the hot spot", kHotSpotForm);
}

// Reads the hot spot from what was read of the first line. A line longer
// than that is refused where it goes on, unless a fault comes before.
bool read_hot_spot(const Line& line, Cursor* cursor, PictureError* error) {
  Line kept = line;
  kept.cut = false;
  const bool read = parse_hot_spot(kept, cursor, error);
  if (line.cut && (read || error->column > line.length)) {
    char text[sizeof error->text];
    std::snprintf(text, sizeof text, "the line is longer than %ld bytes; %s",
                  kHotSpotRead, kHotSpotForm);
    return refuse(error, line, line.length + 1, text);
  }
  return read;
}

// Reads what follows the last row, to the end of the file: blank lines,
// each refused at its first byte that is neither a blank nor a tab (nor the
// CR of a CR LF), however long they are.
bool read_blank_lines(Scan* scan, PictureError* error) {
  bool after_cr = false;  // the byte before was a CR
  long line = scan->line;
  const char* after_rows = nullptr;  // what follows them, where not blank
  for (int c = next_byte(scan); c != EOF; c = next_byte(scan)) {
    if (c == '\n') {
      after_cr = false;
      line = scan->line;
      continue;
    }
    if (after_cr || (c != ' ' && c != '\t' && c != '\r')) {
      // A hot spot line put last is read as far as its words go.
      long matched = c == 'h' && scan->column == 2 ? 1 : 0;
      while (matched > 0 && matched < kHotSpotWordsLength &&
             next_byte(scan) == kHotSpotWords[matched]) {
        ++matched;
      }
      after_rows = matched == kHotSpotWordsLength
                       ? kHotSpotLineFirst
                       : "more than 16 rows; only blank lines may follow the "
                         "last";
      break;
    }
    after_cr = c == '\r';
  }
  if (!after_cr && scan->ended && after_rows == nullptr) {
    return true;
  }
  error->line = line;
  error->column = 1;
  std::snprintf(error->text, sizeof error->text, "%s",
                after_rows != nullptr ? after_rows
                                      : "more than 16 rows; only blank lines "
                                        "may follow the last");
  return false;
}

// Reads the rows and what follows them, from `line` on.
bool read_rows(Scan* scan, Line* line, Cursor* cursor, PictureError* error) {
  for (int row = 0; row < kCursorSize; ++row) {
    if (!line->present || line->length == 0) {
      error->line = line->present ? line->number : scan->line;
      error->column = line->present ? 1 : scan->column;
      std::snprintf(error->text, sizeof error->text,
                    "%s after %d rows; the picture has 16 rows of 16 pixels",
                    line->present ? "an empty line" : "the file ends", row);
      return false;
    }
    if (!read_row(*line, row, cursor, error)) {
      return false;
    }
    if (row + 1 < kCursorSize) {
      read_line(scan, false, line);
    }
  }
  return read_blank_lines(scan, error);
}

constexpr char kFirstLineHolds[] =
    "the first line holds \"hot spot X Y\" or the first row of pixels "
    "(" KAVRO_PIXEL_CHARACTERS ")";

// Refuses a first line that is meant as neither a row nor the hot spot line
// (a title, a comment, "Hot spot" in capitals), saying what it may hold.
// Returns true where it is meant as one of them.
bool is_first_line(const Line& line, PictureError* error) {
  if (line.length == 0) {
    return true;
  }
  const int first = line.text[0];
  char text[sizeof error->text];
  if (starts_as_hot_spot(line.text, line.length, true) &&
      !starts_as_hot_spot(line.text, line.length, false)) {
    std::snprintf(text, sizeof text, "write \"hot spot\" in small letters; %s",
                  kFirstLineHolds);
  } else if (first == '#' && line.length > 1 &&
             (line.text[1] == ' ' || line.text[1] == '\t')) {
    std::snprintf(text, sizeof text, "a picture has no comments; %s",
                  kFirstLineHolds);
  } else if (first > ' ' && first < 0x7F && first != 'h' &&
             kPixelBits.bits[first] == kNoPixel) {
    std::snprintf(text, sizeof text,
                  "'%c' starts no row and no hot spot line; %s, and a picture "
                  "has no comments",
                  first, kFirstLineHolds);
  } else {
    return true;
  }
  return refuse(error, line, 1, text);
}

}  // namespace

bool is_pixel_character(int c) {
  return c >= 0 && c <= 0xFF &&
         kPixelBits.bits[static_cast<unsigned char>(c)] != kNoPixel;
}

bool is_picture_start(int byte) {
  return byte == 'h' || is_pixel_character(byte);
}

PictureResult read_picture(std::FILE* input, Cursor* cursor,
                           PictureError* error, const unsigned char* start,
                           std::size_t start_size) {
  Scan scan{};
  scan.input = input;
  // The start is the first block, as if read from the input.
  static_assert(sizeof scan.block >= kCursorBytes, "the start fits a block");
  if (start_size > 0) {
    // Bounded, as it is, so that the compiler sees the copy fit the block:
    // else it would be a checked call (__memcpy_chk), one more of the C
    // library's calls for the loader to look up on every run.
    std::memcpy(scan.block, start,
                std::min(start_size, static_cast<std::size_t>(kCursorBytes)));
    scan.end = start_size;
    scan.first_size = start_size;
  }

  scan.line = 1;
  scan.column = 1;
  Line line{};
  read_line(&scan, true, &line);
  cursor->hot_x = 0;
  cursor->hot_y = 0;
  // No row starts with 'h': such a first line is meant as the hot spot.
  bool read = is_first_line(line, error);
  if (read && line.length > 0 && line.text[0] == 'h') {
    read = read_hot_spot(line, cursor, error);
    if (read) {
      read_line(&scan, false, &line);
    }
  }
  read = read && read_rows(&scan, &line, cursor, error);
  error->start_size = 0;
  // The first block is still there where the first line is refused, which
  // is all that is read of the file then.
  if (!read && error->line == 1) {
    error->start_size = scan.first_size < sizeof error->start
                            ? scan.first_size
                            : sizeof error->start;
    // All of the start, past start_size too: a copy of a constant length
    // is made in place, where one the compiler cannot bound would be a
    // checked call (__memcpy_chk), one more of the C library's calls for
    // the loader to look up on every run.
    std::memcpy(error->start, scan.block, sizeof error->start);
  }
  if (scan.failed) {
    return PictureResult::kInputError;
  }
  if (scan.too_long) {
    error->line = scan.line;
    error->column = scan.column;
    std::snprintf(error->text, sizeof error->text,
                  "the file goes on past %ld bytes, more than any picture "
                  "needs; is it a picture file?",
                  kPictureFileBytes);
    return PictureResult::kRefused;
  }
  return read ? PictureResult::kRead : PictureResult::kRefused;
}
