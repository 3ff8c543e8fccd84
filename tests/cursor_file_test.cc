#include "formats/cursor_file.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<unsigned char>;

bool operator==(const Cursor& a, const Cursor& b) {
  for (int row = 0; row < kCursorSize; ++row) {
    if (a.screen_mask[row] != b.screen_mask[row] ||
        a.cursor_mask[row] != b.cursor_mask[row]) {
      return false;
    }
  }
  return a.hot_x == b.hot_x && a.hot_y == b.hot_y;
}

struct Read {
  PictureResult result;
  Cursor cursor;
  PictureError error;
};

Read read_text(const std::string& text) {
  std::string copy = text;  // fmemopen wants a buffer it may use
  Read read{};
  std::FILE* input =
      fmemopen(copy.empty() ? nullptr : copy.data(), copy.size(), "rb");
  if (input == nullptr) {
    ADD_FAILURE() << "fmemopen failed";
    return read;
  }
  read.result = read_picture(input, &read.cursor, &read.error);
  std::fclose(input);
  return read;
}

std::string picture_of(const Cursor& cursor) {
  char text[kPictureTextBytes];
  const int length = format_picture(cursor, text);
  return {text, static_cast<std::size_t>(length)};
}

Bytes bytes_of(const Cursor& cursor) {
  Bytes bytes(kCursorBytes);
  encode_cursor(cursor, bytes.data());
  return bytes;
}

// `cursor` to bytes and back, and to a picture and back.
void expect_round_trips(const Cursor& cursor) {
  Cursor decoded{};
  EXPECT_EQ(decode_cursor(bytes_of(cursor).data(), kCursorBytes, &decoded),
            CursorFault::kNone);
  EXPECT_TRUE(decoded == cursor);
  const Read read = read_text(picture_of(cursor));
  ASSERT_EQ(read.result, PictureResult::kRead)
      << read.error.line << ":" << read.error.column << ": " << read.error.text
      << "\n"
      << picture_of(cursor);
  EXPECT_TRUE(read.cursor == cursor) << picture_of(cursor);
}

Cursor filled(int hot_x, int hot_y, unsigned short screen,
              unsigned short shown) {
  Cursor cursor{hot_x, hot_y, {}, {}};
  for (int row = 0; row < kCursorSize; ++row) {
    cursor.screen_mask[row] = screen;
    cursor.cursor_mask[row] = shown;
  }
  return cursor;
}

TEST(CursorFileTest, RoundTripsATable) {
  Cursor stripes = filled(-16, 16, 0xAAAA, 0x5555);
  stripes.screen_mask[0] = 0x8001;
  stripes.cursor_mask[15] = 0x7FFE;
  const Cursor cursors[] = {
      filled(0, 0, 0, 0),           filled(0, 0, 0xFFFF, 0xFFFF),
      filled(16, -16, 0xFFFF, 0),   filled(-1, 1, 0, 0xFFFF),
      filled(0, 2, 0x8000, 0x0001), stripes,
  };
  for (const Cursor& cursor : cursors) {
    expect_round_trips(cursor);
  }
}

// Seeded, so that a failure repeats.
TEST(CursorFileTest, RoundTripsRandomValidFiles) {
  std::seed_seq seed = {2026, 12, 23};
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> hot(-kHotSpotLimit, kHotSpotLimit);
  for (int i = 0; i < 2000; ++i) {
    Bytes bytes(kCursorBytes);
    std::generate(bytes.begin(), bytes.end(),
                  [&] { return static_cast<unsigned char>(byte(random)); });
    const int hot_x = hot(random);
    const int hot_y = hot(random);
    bytes[0] = static_cast<unsigned char>(hot_x & 0xFF);
    bytes[1] = static_cast<unsigned char>((hot_x >> 8) & 0xFF);
    bytes[2] = static_cast<unsigned char>(hot_y & 0xFF);
    bytes[3] = static_cast<unsigned char>((hot_y >> 8) & 0xFF);
    bytes[4] = 0;
    bytes[5] = 0;
    Cursor cursor{};
    ASSERT_EQ(decode_cursor(bytes.data(), bytes.size(), &cursor),
              CursorFault::kNone);
    const Read read = read_text(picture_of(cursor));
    ASSERT_EQ(read.result, PictureResult::kRead) << read.error.text;
    ASSERT_EQ(bytes_of(read.cursor), bytes) << picture_of(cursor);
  }
}

// The easy mistakes: x before y, each word low byte first, the leftmost
// pixel in bit 15, screen-mask 1 transparent.
TEST(CursorFileTest, LaysOutThePictureAsTheMouseDriverReadsIt) {
  std::string picture = "hot spot 3 -2\n#.O~............\n";
  for (int row = 1; row < kCursorSize; ++row) {
    picture += "...............#\n";
  }
  const Read read = read_text(picture);
  ASSERT_EQ(read.result, PictureResult::kRead) << read.error.text;
  Bytes expected = {3, 0, 0xFE, 0xFF, 0, 0};
  // Row 0: screen 0101 1111..., cursor 0011 0000...; then ...1110, ...0000.
  expected.insert(expected.end(), {0xFF, 0x5F});
  for (int row = 1; row < kCursorSize; ++row) {
    expected.insert(expected.end(), {0xFE, 0xFF});
  }
  expected.insert(expected.end(), {0x00, 0x30});
  expected.resize(kCursorBytes, 0);
  EXPECT_EQ(bytes_of(read.cursor), expected);
  EXPECT_EQ(picture_of(read.cursor), picture);
}

// The bytes of rows(16).
constexpr long kSixteenRows = 16L * 17;

std::string rows(int count, const std::string& end = "\n") {
  std::string text;
  for (int row = 0; row < count; ++row) {
    text += "................" + end;
  }
  return text;
}

TEST(CursorFileTest, ReadsEveryLineEndAndNoHotSpotLine) {
  const std::string pictures[] = {
      rows(16),
      rows(16, "\r\n"),
      rows(15) + "................",  // the file ends the last line
      rows(16) + "\n\r\n\n",
      rows(16) + " \t\n\n  ",  // blank lines hold blanks and tabs
      "hot spot 0 0\r\n" + rows(16, "\r\n") + "\r\n",
      "hot spot -0 00\n" + rows(16),
      "hot spot 0 " + std::string(37, '0') + "\n" + rows(16),
      "hot spot 0 " + std::string(37, '0') + "\r\n" + rows(16),
      // As long as a picture file may be.
      rows(16) + std::string(kPictureFileBytes - kSixteenRows, '\n'),
  };
  for (const std::string& picture : pictures) {
    const Read read = read_text(picture);
    ASSERT_EQ(read.result, PictureResult::kRead) << read.error.text;
    EXPECT_TRUE(read.cursor == filled(0, 0, 0xFFFF, 0)) << picture;
  }
}

struct BadPicture {
  std::string text;
  long line;
  long column;
  const char* says;
};

TEST(CursorFileTest, NamesTheLineAndColumnOfWhatItRefuses) {
  const std::string row = "................\n";
  const BadPicture cases[] = {
      {"", 1, 1, "the file ends after 0 rows"},
      {"hot spot 1 2\n", 2, 1, "the file ends after 0 rows"},
      {"hot spot 1 2", 1, 13, "the file ends after 0 rows"},
      {rows(2) + "................", 3, 17, "the file ends after 3 rows"},
      {rows(2) + "................\r", 3, 17, "a CR that no LF"},
      {rows(13), 14, 1, "the file ends after 13 rows"},
      {rows(3) + "\n" + rows(13), 4, 1, "an empty line after 3 rows"},
      {rows(15) + "\n", 16, 1, "an empty line after 15 rows"},
      {rows(16) + row, 17, 1, "more than 16 rows"},
      {rows(16) + "\n\n \r\n\t.", 20, 1, "only blank lines may follow"},
      {rows(2) + "......x.........\n" + rows(13), 3, 7, "'x' is no pixel"},
      {rows(2) + "......o.........\n" + rows(13), 3, 7, "'o' is no pixel"},
      {"....\t...........\n" + rows(15), 1, 5, "a tab is no pixel"},
      {".... ...........\n" + rows(15), 1, 5, "a blank is no pixel"},
      {"....\x7f...........\n" + rows(15), 1, 5, "byte 0x7F is no pixel"},
      {"\xEF\xBB\xBF" + rows(16), 1, 1, "byte order mark"},
      {rows(4) + "...........\n" + rows(11), 5, 12, "the row has 11 pixels"},
      {rows(4) + ".................\n" + rows(11), 5, 17,
       "the row is longer than 16 pixels; each row has 16"},
      {rows(4) + std::string(100, '.') + "\n" + rows(11), 5, 17,
       "longer than 16 pixels"},
      {rows(4) + "................\r\r\n" + rows(11), 5, 17, "a CR that no LF"},
      {rows(1) + "........\r.......\n" + rows(14), 2, 9, "a CR that no LF"},
      {rows(1) + "................\r" + rows(14), 2, 17, "a CR that no LF"},
      {rows(1) + "................ \n" + rows(14), 2, 17,
       "a blank after the row's 16 pixels; delete it"},
      {rows(1) + "................\t.\n" + rows(14), 2, 17,
       "a tab after the row's 16 pixels"},
      {"hot spot 17 0\n" + rows(16), 1, 10, "the hot spot's x, 17, is outside"},
      {"hot spot 0 -17\n" + rows(16), 1, 12,
       "the hot spot's y, -17, is outside"},
      {"hot spot 0 99999999999\n" + rows(16), 1, 12, "y, 99999999999, is"},
      // Past what any integer type holds.
      {"hot spot " + std::string(30, '9') + " 0\n" + rows(16), 1, 10,
       "x, 999999999999999999999999999999, is outside"},
      // Numbers that wrap into range where they overflow an int or a long,
      // of 32 or 64 bits: 2^31 + 5, 2^32 + 16, 2^64 + 5, -(2^63 + 5).
      {"hot spot 2147483653 0\n" + rows(16), 1, 10, "x, 2147483653, is"},
      {"hot spot 0 4294967312\n" + rows(16), 1, 12, "y, 4294967312, is"},
      {"hot spot 18446744073709551621 0\n" + rows(16), 1, 10,
       "x, 18446744073709551621, is outside"},
      {"hot spot -9223372036854775813 0\n" + rows(16), 1, 10,
       "x, -9223372036854775813, is outside"},
      // A hot spot line is read up to 48 bytes, and the byte after them.
      {"hot spot 0 " + std::string(37, '0') + "1\n" + rows(16), 1, 49,
       "the line is longer than 48 bytes; the first line is to be"},
      {"hot spot 0 " + std::string(37, '0') + "\r\r\n" + rows(16), 1, 49,
       "longer than 48 bytes"},
      {"hotspot 1 2\n" + rows(16), 1, 4, "\"hot spot X Y\""},
      {"hot spot 1,2\n" + rows(16), 1, 11, "\"hot spot X Y\""},
      {"hot spot 1  2\n" + rows(16), 1, 12, "\"hot spot X Y\""},
      {"hot spot 1 2 \n" + rows(16), 1, 13,
       "a blank after the hot spot; delete it"},
      {"hot spot 1 2x\n" + rows(16), 1, 13, "\"hot spot X Y\""},
      // Lines ended by CR alone, as old Macintosh editors wrote them.
      {"hot spot 1 2\r" + rows(16, "\r"), 1, 13, "a CR that no LF"},
      {"hot spot 1\n" + rows(16), 1, 11, "\"hot spot X Y\""},
      {"hot spot - 1\n" + rows(16), 1, 11, "\"hot spot X Y\""},
      {"hot spot +1 2\n" + rows(16), 1, 10, "\"hot spot X Y\""},
      {"hot spot 1 2\nhot spot 1 2\n" + rows(16), 2, 1,
       "a hot spot line may only be the first line, before the rows"},
      {rows(3) + "hot spot 1 2\n" + rows(13), 4, 1,
       "a hot spot line may only be the first line"},
      {rows(16) + "hot spot 1 2\n", 17, 1,
       "a hot spot line may only be the first line, before the rows; move it "
       "there"},
      {rows(16) + "\n\r\nhot spot 1 2", 19, 1, "a hot spot line may only be"},
      {rows(16) + "hot spo", 17, 1, "more than 16 rows"},
      {rows(16) + " hot spot 1 2\n", 17, 1, "more than 16 rows"},
      {rows(3) + "hot spo.........\n" + rows(12), 4, 1, "'h' is no pixel"},
      // A first line that is neither a row nor the hot spot line.
      {"Hot spot 1 2\n" + rows(16), 1, 1,
       "write \"hot spot\" in small letters; the first line holds \"hot spot "
       "X Y\" or the first row of pixels (. # O ~)"},
      {"HOT SPOT 1 2\n" + rows(16), 1, 1, "in small letters"},
      {"hot Spot 1 2\n" + rows(16), 1, 1, "in small letters"},
      {"# hand\n" + rows(16), 1, 1,
       "a picture has no comments; the first line holds"},
      {"// hand\n" + rows(16), 1, 1,
       "'/' starts no row and no hot spot line; the first line holds \"hot "
       "spot X Y\" or the first row of pixels (. # O ~), and a picture has "
       "no comments"},
      {"x...............\n" + rows(15), 1, 1, "'x' starts no row"},
      {"#.x.............\n" + rows(15), 1, 3, "'x' is no pixel"},
      {"#...............\n" + rows(15) + "Hot spot 1 2\n", 17, 1,
       "more than 16 rows"},
      // A UTF-8 character is shown as itself, wherever in the row it starts.
      {"\xE2\x96\x88" + rows(16), 1, 1, "'\xE2\x96\x88' is no pixel; draw"},
      {rows(2) + "..\xC3\xA9............\n" + rows(13), 3, 3,
       "'\xC3\xA9' is no pixel"},
      {rows(2) + "...............\xE2\x96\x88\n" + rows(13), 3, 16,
       "'\xE2\x96\x88' is no pixel"},
      {rows(2) + "...............\xF0\x9F\x98\x80\n" + rows(13), 3, 16,
       "'\xF0\x9F\x98\x80' is no pixel"},
      // Not where it is cut short, a control (C1) or not UTF-8 at all.
      {rows(2) + "..\xE2\x96.............\n" + rows(13), 3, 3,
       "byte 0xE2 is no pixel"},
      {rows(2) + "...............\xE2\x96\n" + rows(13), 3, 16,
       "byte 0xE2 is no pixel"},
      {rows(2) + "...............\xE2\x96", 3, 16, "byte 0xE2 is no pixel"},
      {rows(2) + "..\xC2\x85............\n" + rows(13), 3, 3,
       "byte 0xC2 is no pixel"},
      {rows(2) + "..\xC0\xAE............\n" + rows(13), 3, 3,
       "byte 0xC0 is no pixel"},
      {rows(2) + "..\xE9..............\n" + rows(13), 3, 3,
       "byte 0xE9 is no pixel"},
      {rows(2) + "................\xE2\x96\x88\n" + rows(13), 3, 17,
       "the row is longer than 16 pixels"},
      // The file's limit, reached by blank lines.
      {rows(16) + std::string(kPictureFileBytes - kSixteenRows + 1, '\n'),
       kPictureFileBytes - kSixteenRows + 17, 1,
       "the file goes on past 65536 bytes"},
      {rows(16) + std::string(kPictureFileBytes - kSixteenRows + 1, ' '), 17,
       kPictureFileBytes - kSixteenRows + 1, "goes on past 65536 bytes"},
  };
  for (const BadPicture& c : cases) {
    SCOPED_TRACE(c.text);
    const Read read = read_text(c.text);
    ASSERT_EQ(read.result, PictureResult::kRefused);
    EXPECT_EQ(read.error.line, c.line);
    EXPECT_EQ(read.error.column, c.column);
    EXPECT_NE(std::string(read.error.text).find(c.says), std::string::npos)
        << read.error.text;
  }
}

// A file refused on its first line keeps its first bytes, as many as a
// cursor file has at most, for telling what else it is; one refused later
// keeps none.
TEST(CursorFileTest, KeepsTheStartOfAFileRefusedOnItsFirstLine) {
  const std::string png = "\x89PNG\r\n\x1a\n" + std::string(100, 'x');
  const std::pair<std::string, std::string> cases[] = {
      {png, png.substr(0, kCursorBytes)},
      {"GIF89a", "GIF89a"},
      {"hot spot 99 0\n" + rows(16),
       "hot spot 99 0\n" + rows(16).substr(0, 56)},
      {rows(1) + "x", ""},
      {"hot spot 1 2\n" + rows(1) + "x", ""},
  };
  for (const auto& [text, start] : cases) {
    SCOPED_TRACE(text);
    const Read read = read_text(text);
    ASSERT_EQ(read.result, PictureResult::kRefused);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(read.error.start),
                          read.error.start_size),
              start);
  }
}

// A stream of `pattern` over and over, after `start`, up to `limit` bytes
// in all; it counts how many were taken.
struct Endless {
  std::string start;
  std::string pattern;
  std::size_t limit;
  std::size_t taken;
};

ssize_t read_endless(void* cookie, char* into, std::size_t size) {
  auto* endless = static_cast<Endless*>(cookie);
  std::size_t given = 0;
  for (; given < size && endless->taken < endless->limit; ++given) {
    const std::size_t at = endless->taken++;
    into[given] = at < endless->start.size()
                      ? endless->start[at]
                      : endless->pattern[(at - endless->start.size()) %
                                         endless->pattern.size()];
  }
  return static_cast<ssize_t>(given);
}

struct EndlessPicture {
  Endless stream;
  long line;
  long column;
  const char* says;
  long before;  // bytes before the one where reading stops
};

// Reads the endless stream of `c` as a picture, which must be refused where
// `c` says, with only as much of the stream taken as the C library's buffer
// holds beyond that.
void expect_stops(EndlessPicture c) {
  SCOPED_TRACE(c.stream.start + c.stream.pattern);
  std::FILE* input =
      fopencookie(&c.stream, "rb", {read_endless, nullptr, nullptr, nullptr});
  ASSERT_NE(input, nullptr);
  Cursor cursor{};
  PictureError error{};
  const PictureResult result = read_picture(input, &cursor, &error);
  std::fclose(input);
  ASSERT_EQ(result, PictureResult::kRefused);
  EXPECT_EQ((std::vector<long>{error.line, error.column}),
            (std::vector<long>{c.line, c.column}));
  EXPECT_NE(std::string(error.text).find(c.says), std::string::npos)
      << error.text;
  constexpr long kBuffer = 16L * 1024;
  EXPECT_LE(c.stream.taken, static_cast<std::size_t>(c.before + kBuffer));
}

// However much more there is, the reader stops at the first fault, or at
// the file's limit, of a stream 256 MiB long.
TEST(CursorFileTest, StopsReadingAStreamThatNeverEnds) {
  constexpr std::size_t kLong = std::size_t{256} << 20U;
  const long after_rows = kPictureFileBytes - kSixteenRows;
  const EndlessPicture cases[] = {
      {{"", std::string(1, '\0'), kLong, 0}, 1, 1, "byte 0x00 is no pixel", 0},
      {{"", ".", kLong, 0}, 1, 17, "the row is longer than 16 pixels", 16},
      {{rows(3), ".", kLong, 0}, 4, 17, "the row is longer than", 3 * 17 + 16},
      {{"", "\n", kLong, 0}, 1, 1, "an empty line after 0 rows", 0},
      {{"hot spot ", "9", kLong, 0}, 1, 10, "the hot spot's x", 48},
      {{"hot spot 0 ", "0", kLong, 0}, 1, 49, "longer than 48 bytes", 48},
      {{rows(16), "\n", kLong, 0},
       17 + after_rows,
       1,
       "the file goes on past 65536 bytes",
       kPictureFileBytes},
      {{rows(16), " \t", kLong, 0},
       17,
       after_rows + 1,
       "the file goes on past 65536 bytes",
       kPictureFileBytes},
  };
  for (const EndlessPicture& c : cases) {
    expect_stops(c);
  }
}

TEST(CursorFileTest, ReportsAFailedRead) {
  std::FILE* folder = std::fopen(".", "rb");  // reading a folder fails
  ASSERT_NE(folder, nullptr);
  Cursor cursor{};
  PictureError error{};
  EXPECT_EQ(read_picture(folder, &cursor, &error), PictureResult::kInputError);
  std::fclose(folder);
}

struct OddFile {
  Bytes bytes;
  CursorFault fault;
};

TEST(CursorFileTest, TellsWhyBytesAreNoCursorFile) {
  Bytes zeros(kCursorBytes, 0);
  auto with_header = [&](Bytes header) {
    header.resize(kCursorBytes, 0);
    return header;
  };
  const std::string text = "hot spot 1 2\n" + rows(4);
  const OddFile cases[] = {
      {{}, CursorFault::kShort},
      {Bytes(kCursorBytes - 1, 0), CursorFault::kShort},
      {zeros, CursorFault::kNone},
      {with_header({16, 0, 0xF0, 0xFF}), CursorFault::kNone},
      {with_header({17, 0}), CursorFault::kHotSpotOutside},
      {with_header({0, 0, 0xEF, 0xFF}), CursorFault::kHotSpotOutside},
      {with_header({0, 0x80, 0, 0}), CursorFault::kHotSpotOutside},
      {Bytes(text.begin(), text.end()), CursorFault::kHotSpotOutside},
      // A Windows .cur: reserved 0, type 2, then its count of images. The
      // hot spot it reads as, (0, 2), is a valid one.
      {with_header({0, 0, 2, 0, 1, 0}), CursorFault::kThirdWordNotZero},
      {with_header({0, 0, 2, 0, 0, 0}), CursorFault::kNone},
      {with_header({0, 0, 0, 0, 0, 1}), CursorFault::kThirdWordNotZero},
  };
  for (const OddFile& c : cases) {
    Cursor cursor{};
    EXPECT_EQ(decode_cursor(c.bytes.data(), c.bytes.size(), &cursor), c.fault)
        << testing::PrintToString(c.bytes);
  }
  Cursor cursor{};
  decode_cursor(with_header({0xF0, 0xFF, 0x10, 0x27, 5, 0}).data(),
                kCursorBytes, &cursor);
  EXPECT_EQ(cursor.hot_x, -16);
  EXPECT_EQ(cursor.hot_y, 10000);
  EXPECT_EQ(cursor_word(with_header({0, 0, 0, 0, 5, 1}).data(), 2), 0x105U);
}

std::string file_text(const std::string& path) {
  std::string text;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    ADD_FAILURE() << "cannot open " << path;
    return text;
  }
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
    text.push_back(static_cast<char>(c));
  }
  std::fclose(file);
  return text;
}

void check_example(const char* example) {
  SCOPED_TRACE(example);
  const std::string base = std::string(KAVRO_EXAMPLES_DIR "/") + example;
  const std::string cursor_file = file_text(base + ".cur");
  ASSERT_EQ(cursor_file.size(), static_cast<std::size_t>(kCursorBytes));
  const Bytes bytes(cursor_file.begin(), cursor_file.end());
  Cursor cursor{};
  ASSERT_EQ(decode_cursor(bytes.data(), bytes.size(), &cursor),
            CursorFault::kNone);
  const std::string picture = file_text(base + ".txt");
  EXPECT_EQ(picture_of(cursor), picture);
  const Read read = read_text(picture);
  ASSERT_EQ(read.result, PictureResult::kRead) << read.error.text;
  EXPECT_EQ(bytes_of(read.cursor), bytes);
}

// What read_hot_spot_coordinate makes of the first `size` bytes of
// `text`: its result, the bytes it took, and the value where it read one.
std::tuple<CoordinateResult, long, int> coordinate_of(const std::string& text,
                                                      std::size_t size) {
  int value = 99;
  long length = -1;
  const CoordinateResult result = read_hot_spot_coordinate(
      text.data(), static_cast<long>(size), &value, &length);
  return {result, length, result == CoordinateResult::kRead ? value : 0};
}

// The one reading of a coordinate, which the hot spot line and kavro-embed's
// --hot-spot share: where it stops, and what it makes of what it took.
TEST(CursorFileTest, ReadsAHotSpotCoordinateAsFarAsItsDigitsGo) {
  struct Case {
    std::string text;
    std::size_t size;  // of the bytes looked at
    CoordinateResult result;
    long length;
    int value;  // where kRead
  };
  const Case cases[] = {
      {"16", 2, CoordinateResult::kRead, 2, 16},
      {"-16 2", 5, CoordinateResult::kRead, 3, -16},
      {"007", 3, CoordinateResult::kRead, 3, 7},
      {"-0", 2, CoordinateResult::kRead, 2, 0},
      {"3x", 2, CoordinateResult::kRead, 1, 3},
      // Only the bytes given are the number's.
      {"123", 1, CoordinateResult::kRead, 1, 1},
      {"17", 2, CoordinateResult::kOutside, 2, 0},
      {"-17", 3, CoordinateResult::kOutside, 3, 0},
      // 2^32 + 16, which wraps into range in 32 bits.
      {"4294967312", 10, CoordinateResult::kOutside, 10, 0},
      {"", 0, CoordinateResult::kNoDigits, 0, 0},
      {"-", 1, CoordinateResult::kNoDigits, 1, 0},
      {"-x", 2, CoordinateResult::kNoDigits, 1, 0},
      {"+1", 2, CoordinateResult::kNoDigits, 0, 0},
      {" 1", 2, CoordinateResult::kNoDigits, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(coordinate_of(c.text, c.size),
              std::make_tuple(c.result, c.length, c.value))
        << c.text;
  }
}

// The shipped cursor files are kept beside their pictures; each is the
// other's.
TEST(CursorFileTest, ShipsEachExampleWithItsPicture) {
  for (const char* example : {"arrow", "cross", "hourglass"}) {
    check_example(example);
  }
}

}  // namespace
