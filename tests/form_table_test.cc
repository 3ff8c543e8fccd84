#include "forms/form_table.h"

#include <cctype>
#include <cstddef>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "cursor_pictures.h"
#include "forms/colour_source.h"
#include "forms/embed_source.h"
#include "mistaken_files.h"

namespace {

// The files of `picture` in `form`, or the error that refuses it.
struct Made {
  bool made = false;
  std::string header;
  FormError error{};
};

Made made_of(CursorForm form, const Cursor& cursor, const char* name = "hand") {
  std::string source(kEmbedTextBytes, '\0');
  std::string header(kEmbedTextBytes, '\0');
  FormTexts texts = {source.data(), 0, header.data(), 0};
  const FormCursor form_cursor = {name, form, cursor, InvertedAs::kBlack,
                                  false};
  Made made;
  made.made = format_form(form_cursor, &texts, &made.error);
  if (made.made) {
    made.header =
        header.substr(0, static_cast<std::size_t>(texts.header_length));
  }
  return made;
}

CursorForm form_named(const char* word) {
  const FormRow* const row = find_form(word);
  EXPECT_NE(row, nullptr) << word;
  return row == nullptr ? CursorForm::kDos : row->form;
}

// The hot spot that each form takes, at the edges of its range and beyond.
struct HotSpotCase {
  const char* form;
  int x;
  int y;
  const char* refusal;  // nullptr where taken
};

// Whether the form takes the case's hot spot, and what it says where not.
void expect_hot_spot(const HotSpotCase& c) {
  SCOPED_TRACE(std::string(c.form) + " " + std::to_string(c.x) + " " +
               std::to_string(c.y));
  Cursor cursor{};
  ASSERT_TRUE(cursor_of(kCallPictures[0], &cursor));
  cursor.hot_x = c.x;
  cursor.hot_y = c.y;
  const Made made = made_of(form_named(c.form), cursor);
  EXPECT_EQ(made.made, c.refusal == nullptr) << made.error.text;
  EXPECT_EQ(takes_hot_spot(*find_form(c.form), c.x, c.y), made.made);
  if (made.made || c.refusal == nullptr) {
    return;
  }
  EXPECT_EQ(made.error.fault, FormFault::kHotSpotOutside);
  EXPECT_EQ(made.error.text, "the hot spot " + std::to_string(c.x) + " " +
                                 std::to_string(c.y) + " " + c.refusal);
}

TEST(FormTable, TakesAHotSpotInsideTheImageOnly) {
  constexpr char kSdlRange[] =
      "lies outside the 16x16 image that SDL_CreateCursor takes; move it "
      "into 0..15 for each of x and y";
  constexpr char kX11Range[] =
      "lies outside the 16x16 image that XCreatePixmapCursor takes; move it "
      "into 0..15 for each of x and y";
  // A cursor's own hot spot is at most 16: every one from 0 lies in the
  // 32x32 image, whose top-left 16x16 the cursor is.
  constexpr char kWindowsRange[] =
      "lies outside the 32x32 image that CreateCursor takes; move it into "
      "0..16 for each of x and y";
  const HotSpotCase cases[] = {
      {"sdl", 0, 0, nullptr},
      {"sdl", 15, 15, nullptr},
      {"sdl", 16, 0, kSdlRange},
      {"sdl", 0, 16, kSdlRange},
      {"sdl", -1, 3, kSdlRange},
      {"sdl", 3, -1, kSdlRange},
      {"x11", 15, 0, nullptr},
      {"x11", 0, 16, kX11Range},
      {"x11", -16, -16, kX11Range},
      {"windows", 16, 16, nullptr},
      {"windows", 0, 0, nullptr},
      {"windows", 17, 0, kWindowsRange},
      {"windows", 0, -1, kWindowsRange},
      {"windows", -1, 0, kWindowsRange},
      {"dos", -16, 16, nullptr},
      {"dos", 16, -16, nullptr},
  };
  for (const HotSpotCase& c : cases) {
    expect_hot_spot(c);
  }
}

TEST(FormTable, FindsAFormByItsWholeWord) {
  EXPECT_EQ(form_named("windows"), CursorForm::kWindows);
  EXPECT_EQ(form_named("dos"), CursorForm::kDos);
  for (const char* word : {"", "x", "X11", "SDL", "sdl2", "win", "dos ",
                           "SDL-color", "sdl-colour", "glfw3", "windows-"}) {
    EXPECT_EQ(find_form(word), nullptr) << word;
  }
}

// The colour forms are rows of the table too, told from the two-colour
// ones, which are forms.def's first.
TEST(FormTable, FindsTheColourForms) {
  const std::pair<const char*, CursorForm> colour[] = {
      {"sdl-color", CursorForm::kSdlColor},
      {"glfw", CursorForm::kGlfw},
      {"xcursor", CursorForm::kXcursor},
      {"windows-color", CursorForm::kWindowsColor}};
  for (const auto& [word, form] : colour) {
    SCOPED_TRACE(word);
    EXPECT_EQ(form_named(word), form);
    // A colour row names no writer: its files are written a piece at a
    // time, and a program that reads the table links no colour code.
    EXPECT_TRUE(form_row(form).colour && form_row(form).format == nullptr);
  }
  for (const char* word : {"dos", "sdl", "windows", "x11"}) {
    EXPECT_FALSE(find_form(word)->colour) << word;
  }
}

TEST(FormTable, ListsTheFormsAsASentence) {
  char text[128];
  list_form_words(text, sizeof text, nullptr);
  EXPECT_STREQ(text,
               "dos, sdl, windows, x11, sdl-color, glfw, xcursor or "
               "windows-color");
  list_form_words(text, sizeof text, is_two_colour_form);
  EXPECT_STREQ(text, "dos, sdl, windows or x11");
  list_form_words(text, sizeof text, is_colour_form);
  EXPECT_STREQ(text, "sdl-color, glfw, xcursor or windows-color");
  list_form_words(text, sizeof text, takes_inverted);
  EXPECT_STREQ(text, "x11");
  // Cut short, and ended, where the room ends.
  char shorter[8];
  list_form_words(shorter, sizeof shorter, nullptr);
  EXPECT_STREQ(shorter, "dos, sd");
}

// kavro-cursor and kavro-picture name the colour forms where they refuse a
// colour image, in a text of their own, as they link no form table; the
// text that picture_tools_test holds them to names the table's.
TEST(FormTable, IsWhatTheOtherProgramsNameForAColourImage) {
  char words[128];
  list_form_words(words, sizeof words, is_colour_form);
  EXPECT_NE(mistaken::image("a.png", "PNG", "kavro-cursor")
                .find("--for " + std::string(words) + ","),
            std::string::npos);
}

// The names that `header` declares: its arrays and its macros but the
// guard and the stamp.
std::set<std::string> declared_in(const std::string& header) {
  const auto is_word = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
  };
  std::set<std::string> names;
  std::istringstream lines(header);
  for (std::string line; std::getline(lines, line);) {
    std::string name;
    if (line.rfind("#define ", 0) == 0) {
      const std::size_t start = sizeof "#define " - 1;
      std::size_t end = start;
      while (end < line.size() && is_word(line[end])) {
        ++end;
      }
      name = line.substr(start, end - start);
    } else if (line.rfind("extern ", 0) == 0 &&
               line.find('[') != std::string::npos) {
      const std::size_t end = line.find('[');
      std::size_t start = end;
      while (start > 0 && is_word(line[start - 1])) {
        --start;
      }
      name = line.substr(start, end - start);
    }
    if (!name.empty() && name.rfind("KAVRO_", 0) != 0) {
      names.insert(name);
    }
  }
  return names;
}

std::set<std::string> words_of(const char* text) {
  std::istringstream words(text);
  return {std::istream_iterator<std::string>(words),
          std::istream_iterator<std::string>()};
}

bool collect(void* text, const char* bytes, std::size_t size) {
  static_cast<std::string*>(text)->append(bytes, size);
  return true;
}

// The header of a colour form's row, of a 3x2 image.
std::string colour_header(const FormRow& row) {
  static ColourImage image{};
  image.width = 3;
  image.height = 2;
  const ColourCursor cursor{"NAME", row.form, &image, 0, 0, false};
  std::string header;
  EXPECT_TRUE(write_colour_header(cursor, ColourSink{&header, collect}));
  return header;
}

void expect_declares(const FormRow& row, const Cursor& cursor) {
  SCOPED_TRACE(row.word);
  EXPECT_EQ(&form_row(row.form), &row);
  if (row.colour) {
    EXPECT_EQ(words_of(row.declares), declared_in(colour_header(row)));
    return;
  }
  const Made made = made_of(row.form, cursor, "NAME");
  ASSERT_TRUE(made.made) << made.error.text;
  EXPECT_EQ(words_of(row.declares), declared_in(made.header));
}

// The names each row says its NAME.h declares, which kavro_add_cursor
// checks against every other cursor of a target, are those its header
// declares.
TEST(FormTable, DeclaresTheNamesOfItsHeader) {
  Cursor cursor{};
  ASSERT_TRUE(cursor_of(kCallPictures[0], &cursor));
  std::size_t count = 0;
  const FormRow* const rows = form_rows(&count);
  ASSERT_EQ(count, 8U);
  for (std::size_t i = 0; i < count; ++i) {
    expect_declares(rows[i], cursor);
  }
}

}  // namespace
