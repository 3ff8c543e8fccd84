#include "forms/form_source.h"

#include "forms/form_table.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cursor_pictures.h"
#include "forms/embed_source.h"

namespace {

using Bytes = std::vector<unsigned char>;

struct Files {
  bool made = false;
  std::string source;
  std::string header;
  FormError error{};
};

Files files_of(const FormCursor& cursor) {
  // One byte beyond the room promised, which must stay unwritten.
  std::string source(kEmbedTextBytes + 1, '\x7f');
  std::string header(kEmbedTextBytes + 1, '\x7f');
  FormTexts texts = {source.data(), -1, header.data(), -1};
  Files files;
  files.made = format_form(cursor, &texts, &files.error);
  if (files.made) {
    EXPECT_EQ(source.back(), '\x7f');
    EXPECT_EQ(header.back(), '\x7f');
    files.source =
        source.substr(0, static_cast<std::size_t>(texts.source_length));
    files.header =
        header.substr(0, static_cast<std::size_t>(texts.header_length));
  }
  return files;
}

FormCursor form_cursor(CursorForm form, const char* name,
                       const TestPicture& picture, bool constant = false) {
  FormCursor cursor{name, form, {}, InvertedAs::kBlack, constant};
  EXPECT_TRUE(cursor_of(picture, &cursor.cursor));
  return cursor;
}

// The values of the array `name` defined in `source`, and its lines.
struct Array {
  Bytes values;
  int lines = 0;
};

Array array_in(const std::string& source, const std::string& name) {
  Array array;
  const std::size_t start = source.find(" " + name + "[");
  const std::size_t open = source.find("= {\n", start);
  const std::size_t close = source.find("};\n", open);
  if (start == std::string::npos || open == std::string::npos ||
      close == std::string::npos) {
    ADD_FAILURE() << "no array " << name << " in\n" << source;
    return array;
  }
  for (std::size_t at = open + 4; at < close; ++at) {
    if (source[at] == '\n') {
      ++array.lines;
    } else if (source.compare(at, 2, "0x") == 0) {
      array.values.push_back(static_cast<unsigned char>(
          std::strtoul(source.substr(at + 2, 2).c_str(), nullptr, 16)));
      at += 3;
    }
  }
  return array;
}

// What one form's files hold: its two arrays' names and values, and its
// size.
struct FormCase {
  CursorForm form;
  const char* first;
  const char* second;
  Bytes first_bytes;
  Bytes second_bytes;
  int size;
};

// The lines of `header` that declare the form's arrays and define its
// size and hot spot.
void expect_header(const std::string& header, const FormCase& c) {
  const std::string size = std::to_string(c.size);
  const std::string bytes = std::to_string(c.size * c.size / 8);
  const std::string lines[] = {
      "extern unsigned char " + std::string(c.first) + "[" + bytes + "];",
      "extern unsigned char " + std::string(c.second) + "[" + bytes + "];",
      "#define arrow_width (" + size + ")",
      "#define arrow_height (" + size + ")",
      "#define arrow_hot_x (3)",
      "#define arrow_hot_y (11)"};
  for (const std::string& line : lines) {
    EXPECT_NE(header.find("\n" + line + "\n"), std::string::npos)
        << line << " in\n"
        << header;
  }
  EXPECT_TRUE(is_embed_output(header.data(), header.size()));
}

// The form's files of kCallPictures[0] (hot spot 3 11) as "arrow".
void expect_files(const FormCase& c) {
  SCOPED_TRACE(c.first);
  const Files files = files_of(form_cursor(c.form, "arrow", kCallPictures[0]));
  ASSERT_TRUE(files.made) << files.error.text;
  const Array first = array_in(files.source, c.first);
  const Array second = array_in(files.source, c.second);
  EXPECT_EQ(first.values, c.first_bytes);
  EXPECT_EQ(second.values, c.second_bytes);
  EXPECT_EQ(first.lines, c.size);
  EXPECT_EQ(second.lines, c.size);
  EXPECT_TRUE(is_embed_output(files.source.data(), files.source.size()));
  expect_header(files.header, c);
}

// Each form's arrays hold its planes in order, a row of pixels a line, and
// its header declares them and defines the rest of the call's values.
TEST(FormSource, WritesEachFormsPlanesARowALine) {
  Cursor cursor{};
  ASSERT_TRUE(cursor_of(kCallPictures[0], &cursor));
  SdlForm sdl{};
  WindowsForm windows{};
  X11Form x11{};
  FormError error{};
  sdl_form(cursor, &sdl);
  windows_form(cursor, &windows);
  ASSERT_TRUE(x11_form(cursor, InvertedAs::kBlack, &x11, &error));
  expect_files({CursorForm::kSdl, "arrow_data", "arrow_mask",
                Bytes(sdl.data, sdl.data + kSdlBytes),
                Bytes(sdl.mask, sdl.mask + kSdlBytes), 16});
  expect_files({CursorForm::kWindows, "arrow_and", "arrow_xor",
                Bytes(windows.and_plane, windows.and_plane + kWindowsBytes),
                Bytes(windows.xor_plane, windows.xor_plane + kWindowsBytes),
                32});
  expect_files({CursorForm::kX11, "arrow_bits", "arrow_mask_bits",
                Bytes(x11.bits, x11.bits + kX11Bytes),
                Bytes(x11.mask_bits, x11.mask_bits + kX11Bytes), 16});
}

// The longest texts, of the longest name, const, fit the room promised.
TEST(FormSource, TheLongestTextsFit) {
  const std::string name(kEmbedNameLimit, 'n');
  for (const CursorForm form :
       {CursorForm::kSdl, CursorForm::kWindows, CursorForm::kX11}) {
    const Files files =
        files_of(form_cursor(form, name.c_str(), kCallPictures[0], true));
    ASSERT_TRUE(files.made);
    EXPECT_LT(files.source.size(), static_cast<std::size_t>(kEmbedTextBytes));
    EXPECT_EQ(files.source.substr(files.source.size() - 3), "};\n");
    EXPECT_EQ(files.header.substr(files.header.size() - 7), "#endif\n");
  }
}

TEST(FormSource, RefusesWhatTheCallCannotTakeAndWritesNothing) {
  FormCursor cursor = form_cursor(CursorForm::kX11, "hand", kCallPictures[0]);
  cursor.inverted = InvertedAs::kRefused;
  Files files = files_of(cursor);
  EXPECT_FALSE(files.made);
  EXPECT_EQ(files.error.fault, FormFault::kInvertedPixel);
  cursor.form = CursorForm::kSdl;
  cursor.cursor.hot_x = -1;
  files = files_of(cursor);
  EXPECT_FALSE(files.made);
  EXPECT_EQ(files.error.fault, FormFault::kHotSpotOutside);
}

TEST(FormSource, ReadsTheColoursOfInvertedPixels) {
  InvertedAs inverted = InvertedAs::kRefused;
  EXPECT_TRUE(read_inverted_as("white", &inverted));
  EXPECT_EQ(inverted, InvertedAs::kWhite);
  EXPECT_TRUE(read_inverted_as("black", &inverted));
  EXPECT_EQ(inverted, InvertedAs::kBlack);
  for (const char* word : {"", "b", "Black", "blackish", "grey"}) {
    EXPECT_FALSE(read_inverted_as(word, &inverted)) << word;
  }
}

}  // namespace
