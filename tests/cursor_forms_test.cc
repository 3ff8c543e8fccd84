#include "forms/cursor_forms.h"

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cursor_pictures.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Every kind of pixel; a black and a white pixel on either side of a byte's
// edge; an inverted one last in its row; a white one in the last row.
const TestPicture kSample = {
    "sample",
    5,
    9,
    {"#O.~............", ".......#O.......", "...............~",
     "................", "................", "................",
     "................", "................", "................",
     "................", "................", "................",
     "................", "................", "................",
     "O..............."}};

Cursor cursor_from(const TestPicture& picture) {
  Cursor cursor{};
  EXPECT_TRUE(cursor_of(picture, &cursor)) << picture.name;
  return cursor;
}

Bytes row_of(const unsigned char* plane, int row, int row_bytes) {
  const unsigned char* at =
      plane + static_cast<std::ptrdiff_t>(row) * row_bytes;
  return {at, at + row_bytes};
}

// The bytes of each of rows 0, 1, 2 and 15 of a form's two planes, worked
// out by hand from kSample.
struct Expected {
  const char* form;
  Bytes first[4];
  Bytes second[4];
};

constexpr int kRows[] = {0, 1, 2, 15};

void expect_rows(const Expected& expected, const unsigned char* first,
                 const unsigned char* second, int row_bytes) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(row_of(first, kRows[i], row_bytes), expected.first[i])
        << expected.form << ", first plane, row " << kRows[i];
    EXPECT_EQ(row_of(second, kRows[i], row_bytes), expected.second[i])
        << expected.form << ", second plane, row " << kRows[i];
  }
}

TEST(CursorForms, SdlIsDataAndMaskHighBitFirst) {
  SdlForm form{};
  sdl_form(cursor_from(kSample), &form);
  expect_rows({"sdl",
               {{0x90, 0x00}, {0x01, 0x00}, {0x00, 0x01}, {0x00, 0x00}},
               {{0xC0, 0x00}, {0x01, 0x80}, {0x00, 0x00}, {0x80, 0x00}}},
              form.data, form.mask, 2);
}

TEST(CursorForms, WindowsIsAndAndXorInTheTopLeftOf32x32) {
  WindowsForm form{};
  windows_form(cursor_from(kSample), &form);
  expect_rows({"windows",
               {{0x3F, 0xFF, 0xFF, 0xFF},
                {0xFE, 0x7F, 0xFF, 0xFF},
                {0xFF, 0xFF, 0xFF, 0xFF},
                {0x7F, 0xFF, 0xFF, 0xFF}},
               {{0x50, 0x00, 0x00, 0x00},
                {0x00, 0x80, 0x00, 0x00},
                {0x00, 0x01, 0x00, 0x00},
                {0x80, 0x00, 0x00, 0x00}}},
              form.and_plane, form.xor_plane, 4);
  // Rows 3 to 14 are transparent in the picture, rows 16 to 31 beyond it.
  for (int row = 3; row < kWindowsSize; ++row) {
    if (row != 15) {
      EXPECT_EQ(row_of(form.and_plane, row, 4), Bytes(4, 0xFF)) << row;
      EXPECT_EQ(row_of(form.xor_plane, row, 4), Bytes(4, 0x00)) << row;
    }
  }
}

TEST(CursorForms, X11IsAnXbmPairLowBitFirstWithInvertedAsAsked) {
  const Expected black = {
      "x11 black",
      {{0x09, 0x00}, {0x80, 0x00}, {0x00, 0x80}, {0x00, 0x00}},
      {{0x0B, 0x00}, {0x80, 0x01}, {0x00, 0x80}, {0x01, 0x00}}};
  const Expected white = {
      "x11 white",
      {{0x01, 0x00}, {0x80, 0x00}, {0x00, 0x00}, {0x00, 0x00}},
      {{0x0B, 0x00}, {0x80, 0x01}, {0x00, 0x80}, {0x01, 0x00}}};
  for (const auto& [inverted, expected] :
       {std::pair{InvertedAs::kBlack, black},
        std::pair{InvertedAs::kWhite, white}}) {
    X11Form form{};
    FormError error{};
    ASSERT_TRUE(x11_form(cursor_from(kSample), inverted, &form, &error))
        << error.text;
    expect_rows(expected, form.bits, form.mask_bits, 2);
  }
}

TEST(CursorForms, X11RefusesTheFirstInvertedPixelUnlessToldWhatToDraw) {
  X11Form form{};
  FormError error{};
  EXPECT_FALSE(
      x11_form(cursor_from(kSample), InvertedAs::kRefused, &form, &error));
  EXPECT_STREQ(error.text,
               "is inverted, which an X cursor cannot show; say whether to "
               "draw it black or white");
  EXPECT_EQ(std::vector<int>({error.row, error.column}),
            std::vector<int>({0, 3}));

  // Row before column: the first is in row 2, although row 3 has one
  // further left.
  TestPicture later = kSample;
  later.rows[0] = "#O..............";
  later.rows[1] = "................";
  later.rows[2] = "..........~.....";
  later.rows[3] = "~...............";
  EXPECT_FALSE(
      x11_form(cursor_from(later), InvertedAs::kRefused, &form, &error));
  EXPECT_EQ(std::vector<int>({error.row, error.column}),
            std::vector<int>({2, 10}));

  // The last pixel, alone.
  TestPicture last = later;
  last.rows[2] = last.rows[3] = "................";
  last.rows[15] = "...............~";
  EXPECT_FALSE(
      x11_form(cursor_from(last), InvertedAs::kRefused, &form, &error));
  EXPECT_EQ(std::vector<int>({error.row, error.column}),
            std::vector<int>({15, 15}));

  const TestPicture& arrow = kCallPictures[1];
  EXPECT_TRUE(x11_form(cursor_from(arrow), InvertedAs::kRefused, &form, &error))
      << error.text;
}

// Every pixel of every test picture reads back as its own kind.
TEST(CursorForms, CursorPixelIsThePicturesPixel) {
  constexpr char kKinds[] = "#O.~";  // in PixelKind's order
  for (const TestPicture& picture : kCallPictures) {
    const Cursor cursor = cursor_from(picture);
    for (int row = 0; row < kCursorSize; ++row) {
      for (int column = 0; column < kCursorSize; ++column) {
        EXPECT_EQ(kKinds[static_cast<int>(cursor_pixel(cursor, row, column))],
                  picture.rows[row][column])
            << picture.name << " row " << row << " column " << column;
      }
    }
  }
}

}  // namespace
