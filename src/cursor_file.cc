#include "cursor_file.h"

#include <charconv>

namespace {

constexpr unsigned kLeftmostBit = 0x8000U;

// The pixel characters, indexed by screen-mask bit * 2 + cursor-mask bit.
constexpr char kPixels[] = "#O.~";

constexpr char kHotSpotWords[] = "hot spot ";
constexpr long kHotSpotWordsLength = sizeof kHotSpotWords - 1;
constexpr char kDrawWith[] =
    "; draw each pixel as . (transparent), # (black), O (white) or ~ "
    "(inverted)";

int signed_word(unsigned word) {
  return word >= 0x8000U ? static_cast<int>(word) - 0x10000
                         : static_cast<int>(word);
}

void put_word(unsigned char* bytes, int index, unsigned word) {
  unsigned char* const at = bytes + 2 * static_cast<std::ptrdiff_t>(index);
  at[0] = static_cast<unsigned char>(word & 0xFFU);
  at[1] = static_cast<unsigned char>((word >> 8U) & 0xFFU);
}

bool in_range(int value) {
  return value >= -kHotSpotLimit && value <= kHotSpotLimit;
}

}  // namespace

unsigned cursor_word(const unsigned char* bytes, int index) {
  const unsigned char* const at =
      bytes + 2 * static_cast<std::ptrdiff_t>(index);
  return at[0] | (static_cast<unsigned>(at[1]) << 8U);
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
  if (!in_range(cursor->hot_x) || !in_range(cursor->hot_y)) {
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
    for (unsigned bit = kLeftmostBit; bit != 0; bit >>= 1U) {
      const unsigned screen = (cursor.screen_mask[row] & bit) != 0 ? 2U : 0U;
      const unsigned shown = (cursor.cursor_mask[row] & bit) != 0 ? 1U : 0U;
      *at++ = kPixels[screen + shown];
    }
    *at++ = '\n';
  }
  return static_cast<int>(at - text);
}

namespace {

// Enough of a line for every check: a valid line is at most 16 bytes, and
// where a line is longer only its start is looked at.
constexpr long kLineKept = 40;

// The picture as it is read, one line at a time, in blocks.
struct Scan {
  std::FILE* input;
  std::size_t at;
  std::size_t end;
  bool failed;
  unsigned char block[512];
};

// One line without its LF, or CR LF. A lone CR stays in it.
struct Line {
  long number;
  long length;   // in bytes, all of them; only kLineKept are kept
  bool present;  // false once the file has ended before the line
  bool ended;    // by an LF
  bool blank;    // nothing but blanks and tabs, or nothing at all
  // Where the file ended, once it has ended before the line: after the
  // last LF, or after the last line when no LF ends it.
  long end_line;
  long end_column;
  unsigned char text[kLineKept];
};

int next_byte(Scan* scan) {
  if (scan->at == scan->end) {
    scan->at = 0;
    scan->end = std::fread(scan->block, 1, sizeof scan->block, scan->input);
    if (scan->end == 0) {
      scan->failed = std::ferror(scan->input) != 0;
      return EOF;
    }
  }
  return scan->block[scan->at++];
}

// Reads the line after `line` into it; `line` starts as a Line{} with
// `ended` set, as though an LF came before the file.
void read_line(Scan* scan, Line* line) {
  const bool after_line_end = line->ended;
  const long previous_length = line->length;
  ++line->number;
  line->length = 0;
  line->present = false;
  line->ended = false;
  line->blank = true;
  bool blank_before_last = true;  // for a CR that turns out to end the line
  int last = EOF;
  for (int c = next_byte(scan); c != EOF; c = next_byte(scan)) {
    line->present = true;
    if (c == '\n') {
      if (last == '\r') {
        --line->length;
        line->blank = blank_before_last;
      }
      line->ended = true;
      return;
    }
    if (line->length < kLineKept) {
      line->text[line->length] = static_cast<unsigned char>(c);
    }
    ++line->length;
    blank_before_last = line->blank;
    line->blank = line->blank && (c == ' ' || c == '\t');
    last = c;
  }
  if (!line->present) {
    line->end_line = after_line_end ? line->number : line->number - 1;
    line->end_column = after_line_end ? 1 : previous_length + 1;
  }
}

// The byte at `column` (from 1) of `line`, or EOF past its end or what is
// kept of it.
int byte_at(const Line& line, long column) {
  return column <= line.length && column <= kLineKept ? line.text[column - 1]
                                                      : EOF;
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

bool read_row(const Line& line, int row, Cursor* cursor, PictureError* error) {
  unsigned screen = 0;
  unsigned shown = 0;
  for (long column = 1; column <= kCursorSize && column <= line.length;
       ++column) {
    const int c = byte_at(line, column);
    int pixel = 0;
    while (kPixels[pixel] != '\0' && kPixels[pixel] != c) {
      ++pixel;
    }
    if (kPixels[pixel] == '\0') {
      return refuse_byte(error, line, column);
    }
    screen = (screen << 1U) | (static_cast<unsigned>(pixel) >> 1U);
    shown = (shown << 1U) | (static_cast<unsigned>(pixel) & 1U);
  }
  if (line.length != kCursorSize) {
    char text[sizeof error->text];
    std::snprintf(text, sizeof text,
                  line.length < kCursorSize
                      ? "the row has %ld pixels; each row has 16"
                      : "the row is longer than 16 pixels (%ld bytes); each "
                        "row has 16",
                  line.length);
    return refuse_after_end(error, line,
                            line.length < kCursorSize ? line.length + 1 : 17,
                            "the row's 16 pixels", text);
  }
  cursor->screen_mask[row] = static_cast<unsigned short>(screen);
  cursor->cursor_mask[row] = static_cast<unsigned short>(shown);
  return true;
}

constexpr char kHotSpotForm[] =
    "the first line is to be \"hot spot X Y\", with X and Y from -16 to 16";

// Reads one number of the hot spot line from `*column` on, and moves
// `*column` past it.
bool read_coordinate(const Line& line, long* column, const char* axis,
                     int* value, PictureError* error) {
  const long start = *column;
  const bool negative = byte_at(line, *column) == '-';
  if (negative) {
    ++*column;
  }
  long magnitude = 0;
  const long digits = *column;
  for (int c = byte_at(line, *column); c >= '0' && c <= '9';
       c = byte_at(line, ++*column)) {
    magnitude =
        magnitude > kHotSpotLimit ? magnitude : magnitude * 10 + (c - '0');
  }
  if (*column == digits) {
    return refuse(error, line, *column, kHotSpotForm);
  }
  if (magnitude > kHotSpotLimit) {
    error->line = line.number;
    error->column = start;
    std::snprintf(error->text, sizeof error->text,
                  "the hot spot's %s, %.*s, is outside -16..16", axis,
                  static_cast<int>(*column - start), &line.text[start - 1]);
    return false;
  }
  *value = static_cast<int>(negative ? -magnitude : magnitude);
  return true;
}

bool read_hot_spot(const Line& line, Cursor* cursor, PictureError* error) {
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

// Reads the rows and what follows them, from `line` on.
bool read_rows(Scan* scan, Line* line, Cursor* cursor, PictureError* error) {
  for (int row = 0; row < kCursorSize; ++row, read_line(scan, line)) {
    if (!line->present || line->length == 0) {
      error->line = line->present ? line->number : line->end_line;
      error->column = line->present ? 1 : line->end_column;
      std::snprintf(error->text, sizeof error->text,
                    "%s after %d rows; the picture has 16 rows of 16 pixels",
                    line->present ? "an empty line" : "the file ends", row);
      return false;
    }
    if (!read_row(*line, row, cursor, error)) {
      return false;
    }
  }
  for (; line->present; read_line(scan, line)) {
    if (!line->blank) {
      return refuse(error, *line, 1,
                    "more than 16 rows; only blank lines may follow the last");
    }
  }
  return true;
}

}  // namespace

PictureResult read_picture(std::FILE* input, Cursor* cursor,
                           PictureError* error) {
  Scan scan{};
  scan.input = input;
  Line line{};
  line.ended = true;
  read_line(&scan, &line);
  cursor->hot_x = 0;
  cursor->hot_y = 0;
  // No row starts with 'h': such a first line is meant as the hot spot.
  bool read = true;
  if (line.length > 0 && line.text[0] == 'h') {
    read = read_hot_spot(line, cursor, error);
    if (read) {
      read_line(&scan, &line);
    }
  }
  read = read && read_rows(&scan, &line, cursor, error);
  if (scan.failed) {
    return PictureResult::kInputError;
  }
  return read ? PictureResult::kRead : PictureResult::kRefused;
}
