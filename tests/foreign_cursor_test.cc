// The Windows cursor and icon files and the X bitmaps that kavro's programs
// read, built from bytes in the test, each read into the cursor its pixels
// draw or refused with the reason; and the .cur that kavro-cursor writes.
#include "formats/foreign_cursor.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cursor_pictures.h"
#include "foreign_files.h"

namespace {

// The cursor that `rows` draw, by the tests' own table of pixels.
Cursor expected_cursor(const Rows& rows, int hot_x, int hot_y) {
  // The table is filled by index without a check, so `rows` must hold at least kCursorSize
  // strings.
  TestPicture picture{"", hot_x, hot_y, {}};
  for (int row = 0; row < kCursorSize; ++row) {
    picture.rows[row] = rows[static_cast<std::size_t>(row)].c_str();
  }
  Cursor cursor{};
  EXPECT_TRUE(cursor_of(picture, &cursor));
  return cursor;
}

void expect_same(const Cursor& got, const Cursor& want,
                 const std::string& name) {
  EXPECT_EQ(got.hot_x, want.hot_x) << name;
  EXPECT_EQ(got.hot_y, want.hot_y) << name;
  // One check a row, so that a failure shows whether a single row is wrong or the whole image is
  // upside down.
  for (int row = 0; row < kCursorSize; ++row) {
    EXPECT_EQ(got.screen_mask[row], want.screen_mask[row])
        << name << ", row " << row;
    EXPECT_EQ(got.cursor_mask[row], want.cursor_mask[row])
        << name << ", row " << row;
  }
}

Cursor read_windows(const std::string& bytes, std::string* error_text) {
  Cursor cursor{};
  ForeignError error{};
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  // 22 bytes are the 6-byte directory header and one 16-byte entry. Shorter input, such as the
  // case cut to 21 bytes, goes straight to the decoder, whose refusal is then what the test
  // compares.
  if (bytes.size() >= 22) {
    EXPECT_EQ(foreign_form(data, bytes.size()), ForeignForm::kWindows);
  }
  *error_text = decode_windows_cursor(data, bytes.size(), &cursor, &error)
                    ? ""
                    : error.text;
  return cursor;
}

TEST(WindowsCursorTest, ReadsEachPixelKindAndTheHotSpotOfACursorOrAnIcon) {
  struct Case {
    const char* name;
    WindowsFile file;
    int hot_x;
    int hot_y;
  };
  // With type 1, windows_bytes() writes 1 and `bits` in the two words where a cursor keeps its hot
  // spot. A reader that took them for one would give (1, 1), not the (0, 0) expected below.
  WindowsFile icon = four_kinds_file(2, 32, 0, 0);
  icon.type = 1;  // its entry holds 1 plane and 1 bit where a hot spot goes
  // Both sizes must give the same 16x16 cursor, since the larger files only add transparent
  // pixels. The hot spot 16 16 is the highest one accepted, one past the last pixel; the next test
  // has 17 refused.
  const Case cases[] = {
      {"a 16x16 cursor", four_kinds_file(2, 16, 5, 11), 5, 11},
      {"a 32x32 cursor", four_kinds_file(2, 32, 14, 2), 14, 2},
      {"a cursor with its hot spot at 16 16", four_kinds_file(2, 32, 16, 16),
       16, 16},
      {"a 32x32 icon", icon, 0, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    const Cursor cursor = read_windows(windows_bytes(c.file), &error);
    EXPECT_EQ(error, "") << c.name;
    expect_same(cursor, expected_cursor(kFourKinds, c.hot_x, c.hot_y), c.name);
  }
}

TEST(WindowsCursorTest, RefusesWhatKavroCannotTakeSayingWhatTheFileHolds) {
  const std::string takes =
      "; kavro takes 1 bit a pixel, 16x16, or 32x32 with all but the "
      "top-left 16x16 transparent (icotool -c --cursor -b 1 makes one)";
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;
  };
  WindowsFile eight = four_kinds_file(2, 32, 0, 0);
  eight.bits = 8;
  WindowsFile large = four_kinds_file(2, 48, 0, 0);
  WindowsFile tall = four_kinds_file(2, 16, 0, 0);
  tall.height = 32;
  tall.rows = padded(kFourKinds, 32);
  for (std::string& row : tall.rows) {
    row.resize(16);
  }
  WindowsFile outside = four_kinds_file(2, 32, 0, 0);
  outside.rows[20][3] = '#';
  WindowsFile right = four_kinds_file(2, 32, 0, 0);
  right.rows[0][31] = '.';  // transparent, as all outside must be
  right.rows[1][17] = '~';
  WindowsFile swapped = four_kinds_file(2, 16, 0, 0);
  swapped.colours[0][0] = swapped.colours[0][1] = swapped.colours[0][2] = 0xFF;
  swapped.colours[1][0] = swapped.colours[1][1] = swapped.colours[1][2] = 0;
  // The first row past the top-left 16x16, which is no cursor row.
  WindowsFile row16 = four_kinds_file(2, 32, 0, 0);
  row16.rows[16][5] = 'O';
  WindowsFile black = four_kinds_file(2, 16, 0, 0);
  black.colours[1][0] = black.colours[1][1] = black.colours[1][2] = 0;
  // 4 colours in its BITMAPINFOHEADER, and a table that long, where 1 bit
  // a pixel indexes 2: the masks follow it whole.
  std::string four_colours = windows_bytes(four_kinds_file(2, 16, 0, 0));
  four_colours[22 + 32] = 4;
  four_colours[6 + 8] = static_cast<char>(four_colours[6 + 8] + 8);  // size
  four_colours.insert(22 + 40 + 8,
                      std::string("\x80\x80\x80\0\x40\x40\x40\0", 8));
  WindowsFile two = four_kinds_file(2, 16, 0, 0);
  two.count = 2;
  WindowsFile far = four_kinds_file(2, 32, 17, 3);
  std::string png = windows_bytes(four_kinds_file(2, 16, 0, 0));
  png.replace(22, 4, "\x89PNG");
  const std::string whole = windows_bytes(four_kinds_file(2, 16, 0, 0));
  std::string unknown = whole;
  unknown[22] = 12;  // a BITMAPCOREHEADER's size
  const Case cases[] = {
      {"8 bits", windows_bytes(eight),
       "holds a 32x32 image with 8 bits a pixel" + takes},
      {"48x48", windows_bytes(large),
       "holds a 48x48 image with 1 bit a pixel" + takes},
      {"16x32", windows_bytes(tall),
       "holds a 16x32 image with 1 bit a pixel" + takes},
      {"a pixel below", windows_bytes(outside),
       "holds a 32x32 image whose pixel at row 20, column 3 is not "
       "transparent; kavro takes the top-left 16x16 only, and all else "
       "transparent"},
      {"a pixel right", windows_bytes(right),
       "holds a 32x32 image whose pixel at row 1, column 17 is not "
       "transparent; kavro takes the top-left 16x16 only, and all else "
       "transparent"},
      {"a pixel at row 16", windows_bytes(row16),
       "holds a 32x32 image whose pixel at row 16, column 5 is not "
       "transparent; kavro takes the top-left 16x16 only, and all else "
       "transparent"},
      {"black and black", windows_bytes(black),
       "holds a 1-bit image whose colours are not black (0) and white (1); "
       "kavro takes those"},
      {"4 colours", four_colours,
       "holds a 1-bit image with more than 2 colours"},
      {"white then black", windows_bytes(swapped),
       "holds a 1-bit image whose colours are not black (0) and white (1); "
       "kavro takes those"},
      {"two images", windows_bytes(two),
       "holds 2 images; kavro takes a file of one (icotool -x takes them "
       "apart)"},
      {"hot spot 17 3", windows_bytes(far),
       "holds a cursor whose hot spot (17, 3) is outside 0..16, where kavro "
       "takes it"},
      {"a PNG image", png,
       "holds a PNG image (of a Windows Vista icon)" + takes},
      {"another header", unknown,
       "holds no BITMAPINFOHEADER where its directory places its image; is "
       "it cut short?"},
      {"cut in its masks", whole.substr(0, whole.size() - 1),
       "ends within its image; is it cut short?"},
      {"cut in its directory", whole.substr(0, 21),
       "is a Windows cursor or icon file cut short in its directory"},
      {"cut before its image", whole.substr(0, 22),
       "holds no BITMAPINFOHEADER where its directory places its image; is "
       "it cut short?"},
  };
  for (const Case& c : cases) {
    std::string error;
    read_windows(c.bytes, &error);
    EXPECT_EQ(error, c.error) << c.name;
  }
}

TEST(WindowsCursorTest, WritesACursorThatReadsBackAndHoldsWhatWindowsReads) {
  for (const TestPicture& picture : kCallPictures) {
    Cursor cursor{};
    ASSERT_TRUE(cursor_of(picture, &cursor));
    // kavro-cursor writes a Windows cursor only with a hot spot on one of the 16x16 pixels, 0..15,
    // so the other pictures have nothing to compare.
    if (cursor.hot_x < 0 || cursor.hot_y < 0 || cursor.hot_x > 15 ||
        cursor.hot_y > 15) {
      continue;
    }
    unsigned char bytes[kWindowsCursorBytes];
    encode_windows_cursor(cursor, bytes);
    Rows rows(picture.rows, picture.rows + kCursorSize);
    WindowsFile file = four_kinds_file(2, 32, cursor.hot_x, cursor.hot_y);
    // The writer makes a 32x32 image with the picture at its top left, so the expected file is
    // padded in the same way.
    file.rows = padded(rows, 32);
    file.count = 1;
    std::string want = windows_bytes(file);
    // The image's size and the colours used are given, as Windows writes.
    want[22 + 20] = 0;
    // With the 0 before it, this is 256, low byte first: two masks of 32 rows of 4 bytes. These
    // fields start at offsets 20 and 32 of the header, where windows_bytes() leaves zeros.
    want[22 + 21] = 1;
    want[22 + 32] = 2;
    // The length is given because the file is full of zero bytes, at which a plain C string would
    // end.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), sizeof bytes), want)
        << picture.name;
  }
}

// How X's tools write a bitmap: "static char", its bytes 12 a line.
TEST(XBitmapTest, ReadsBitsMaskAndHotSpotAsXDrawsTheCursor) {
  const Rows pixels = {
      "#O..............", "##O.............", "#O#O............",
      "................", "O..............#", "..#O............",
      "................", "...............O", "##############..",
      "O.O.O.O.O.O.O.O.", "................", "...#...O........",
      "................", "#...............", "OOOOOOOOOOOOOOO.",
      "O..............."};
  Rows shown_all = pixels;  // without a mask, '.' is a clear bit: white
  for (std::string& row : shown_all) {
    std::transform(row.begin(), row.end(), row.begin(),
                   [](char c) { return c == '#' ? '#' : 'O'; });
  }
  struct Case {
    const char* name;
    std::string text;
    bool mask;
    Rows want;
    int hot_x;
    int hot_y;
  };
  std::string commented =
      "/* drawn by hand */\n" + xbm_text("hand", pixels, false, 12, 3);
  commented.insert(commented.find('{') + 1, " // row 0\n");
  commented.insert(commented.rfind(','), " /* row 15, right */");
  // C's hexadecimal prefix in capitals.
  std::string capitals = xbm_text("hand", pixels, false, 12, 3);
  for (std::size_t at = capitals.find("0x"); at != std::string::npos;
       at = capitals.find("0x", at)) {
    capitals[at + 1] = 'X';
  }
  const Case cases[] = {
      {"with a mask", xbm_text("hand", pixels, false, 12, 3), true, pixels, 12,
       3},
      {"without a mask", xbm_text("hand", pixels, false, 2, 9), false,
       shown_all, 2, 9},
      {"without a hot spot", xbm_text("hand", pixels, false), true, pixels, 0,
       0},
      {"with comments", commented, true, pixels, 12, 3},
      {"with 0X", capitals, true, pixels, 12, 3},
  };
  XBitmap mask{};
  ForeignError error{};
  const std::string mask_text = xbm_text("hand_mask", pixels, true, 1, 1);
  ASSERT_TRUE(decode_xbm(mask_text.data(), mask_text.size(), &mask, &error))
      << error.text;
  for (const Case& c : cases) {
    XBitmap bitmap{};
    const auto* start = reinterpret_cast<const unsigned char*>(c.text.data());
    EXPECT_EQ(foreign_form(start, c.text.size()), ForeignForm::kXbm) << c.name;
    ASSERT_TRUE(decode_xbm(c.text.data(), c.text.size(), &bitmap, &error))
        << c.name << ": " << error.text;
    Cursor cursor{};
    cursor_of_xbm(bitmap, c.mask ? &mask : nullptr, &cursor);
    expect_same(cursor, expected_cursor(c.want, c.hot_x, c.hot_y), c.name);
  }
}

TEST(XBitmapTest, RefusesAnotherSizeOrAFaultSayingWhatItFound) {
  // Each row is written as 0x01, 0x00, so a fault in the last two bytes can be placed by searching
  // for them together with the closing brace.
  const Rows pixels(16, "#...............");
  const std::string good = xbm_text("arrow", pixels, false, 3, 4);
  // Each call changes a fresh copy of `good`, so a case holds one fault. `from` must occur in the
  // text: find would otherwise give npos, and replace throws on that.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {replaced("_width 16", "_width 32"),
       "is an X bitmap of 32x16; kavro takes 16x16"},
      {replaced("_height 16", "_height 15"),
       "is an X bitmap of 16x15; kavro takes 16x16"},
      {replaced("x_hot 3", "x_hot 16"),
       "is an X bitmap whose hot spot (16, 4) is outside its 16x16 pixels"},
      {replaced("y_hot 4", "y_hot -1"),
       "is an X bitmap whose hot spot (3, -1) is outside its 16x16 pixels"},
      {replaced("0x01, 0x00};", "0x01};"),
       "is an X bitmap of 16x16 with 31 bytes; one holds 32"},
      {replaced("0x01, 0x00};", "0x01, 0x00, 0x00};"),
       "is an X bitmap of 16x16 with 33 bytes; one holds 32"},
      {replaced("0x01, 0x00};", "0x01, 0x100};"),
       "is no X bitmap that kavro reads: line 6 holds '0x100' where a byte "
       "(0x00 to 0xff) belongs"},
      {replaced("unsigned char", "unsigned short"),
       "is an X bitmap of X10's 16-bit words; kavro takes X11's bytes (char)"},
      {replaced("#define arrow_width 16\n", ""),
       "is an X bitmap without its NAME_width and NAME_height lines"},
      {replaced("#define arrow_width", "#defin arrow_width"),
       "is no X bitmap that kavro reads: line 1 holds 'defin' where 'define' "
       "belongs"},
      {good.substr(0, good.find('{')),
       "is no X bitmap that kavro reads: line 5 holds its end where the array "
       "of its bits belongs"},
      {good.substr(0, good.size() - 4),
       "is no X bitmap that kavro reads: line 6 holds its end where ',' or "
       "'}' belongs"},
      {"/* cut short",
       "is no X bitmap that kavro reads: it ends within a comment"},
  };
  for (const Case& c : cases) {
    XBitmap bitmap{};
    ForeignError error{};
    EXPECT_FALSE(decode_xbm(c.text.data(), c.text.size(), &bitmap, &error))
        << c.text;
    EXPECT_EQ(std::string(error.text), c.error) << c.text;
  }
}

TEST(ForeignFormTest, TellsNoCursorFileOrPictureForOne) {
  // A cursor file of hot spot 0 1 whose masks hold, where a Windows
  // file's first entry is read, a reserved byte of 0 and an image's offset
  // after the entries: only its third word, 0 images, tells it apart.
  std::string low = std::string("\x00\x00\x01\x00\x00\x00", 6) +
                    std::string(32, '\xff') + std::string(32, '\0');
  low[9] = '\0';
  low.replace(18, 4, std::string("\x46\x00\x00\x00", 4));
  // A whole Windows cursor but for its entry's reserved byte.
  std::string reserved = windows_bytes(four_kinds_file(2, 16, 0, 0));
  reserved[9] = 1;
  const std::vector<std::string> others = {
      low, reserved,
      std::string("\x03\x00\x01\x00\x00\x00",
                  6),  // a cursor file, hot spot 3 1
      std::string("\x00\x00\x01\x00\x00\x00",
                  6),  // hot spot 0 1: no image count
      std::string("\x00\x00\x03\x00\x01\x00", 6),  // neither icon nor cursor
      // A cursor's directory, then the words of a cursor file's masks, as
      // a cursor file whose header was overwritten holds them: its entry's
      // reserved byte is not 0, its image nowhere.
      std::string("\x00\x00\x02\x00\x01\x00\xff\x5f\xfe\xff", 10) +
          std::string(12, '\xff'),
      // An entry whose image would start within the directory.
      std::string("\x00\x00\x02\x00\x01\x00\x10\x10\x02\x00\x00\x00\x00\x00"
                  "\x30\x01\x00\x00\x15\x00\x00\x00",
                  22),
      "hot spot 1 1\n", "#O~.", "#defin", "/", ""};
  for (const std::string& start : others) {
    EXPECT_EQ(foreign_form(reinterpret_cast<const unsigned char*>(start.data()),
                           start.size()),
              ForeignForm::kNone)
        << start;
  }
}

}  // namespace
