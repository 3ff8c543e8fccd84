#include "forms/form_table.h"

#include <cstddef>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "cursor_pictures.h"
#include "forms/embed_source.h"

namespace {

// The files of `picture` in `form`, or the error that refuses it.
struct Made {
  bool made = false;
  std::string header;
  FormError error{};
};

Made made_of(CursorForm form, const Cursor& cursor, const char* name = "hand") {
  static char source[kEmbedTextBytes];
  static char header[kEmbedTextBytes];
  FormTexts texts = {source, 0, header, 0};
  const FormCursor form_cursor = {name, form, cursor, InvertedAs::kBlack,
                                  false};
  Made made;
  made.made = format_form(form_cursor, &texts, &made.error);
  if (made.made) {
    made.header.assign(header, static_cast<std::size_t>(texts.header_length));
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
    Cursor cursor{};
    ASSERT_TRUE(cursor_of(kCallPictures[0], &cursor));
    cursor.hot_x = c.x;
    cursor.hot_y = c.y;
    const Made made = made_of(form_named(c.form), cursor);
    EXPECT_EQ(made.made, c.refusal == nullptr)
        << c.form << " " << c.x << " " << c.y << ": " << made.error.text;
    EXPECT_EQ(takes_hot_spot(*find_form(c.form), c.x, c.y), made.made);
    if (!made.made && c.refusal != nullptr) {
      EXPECT_EQ(made.error.fault, FormFault::kHotSpotOutside);
      EXPECT_EQ(made.error.text, "the hot spot " + std::to_string(c.x) + " " +
                                     std::to_string(c.y) + " " + c.refusal);
    }
  }
}

TEST(FormTable, FindsAFormByItsWholeWord) {
  EXPECT_EQ(form_named("windows"), CursorForm::kWindows);
  EXPECT_EQ(form_named("dos"), CursorForm::kDos);
  for (const char* word : {"", "x", "X11", "SDL", "sdl2", "win", "dos "}) {
    EXPECT_EQ(find_form(word), nullptr) << word;
  }
}

TEST(FormTable, ListsTheFormsAsASentence) {
  char text[128];
  list_form_words(text, sizeof text, nullptr);
  EXPECT_STREQ(text, "dos, sdl, windows or x11");
  list_form_words(text, sizeof text, takes_inverted);
  EXPECT_STREQ(text, "x11");
  // Cut short, and ended, where the room ends.
  char shorter[8];
  list_form_words(shorter, sizeof shorter, nullptr);
  EXPECT_STREQ(shorter, "dos, sd");
}

// The names each row says its NAME.h declares, which kavro_add_cursor
// checks against every other cursor of a target, are those that its
// header declares: its arrays and its macros but the guard and the stamp.
TEST(FormTable, DeclaresTheNamesOfItsHeader) {
  Cursor cursor{};
  ASSERT_TRUE(cursor_of(kCallPictures[0], &cursor));
  std::size_t count = 0;
  const FormRow* const rows = form_rows(&count);
  ASSERT_EQ(count, 4U);
  const std::regex declared(R"((?:extern[^;\n]* (\w+)\[)|(?:#define (\w+)))");
  for (std::size_t i = 0; i < count; ++i) {
    const FormRow& row = rows[i];
    SCOPED_TRACE(row.word);
    EXPECT_EQ(&form_row(row.form), &row);
    const Made made = made_of(row.form, cursor, "NAME");
    ASSERT_TRUE(made.made) << made.error.text;
    std::set<std::string> in_header;
    for (std::sregex_iterator at(made.header.begin(), made.header.end(),
                                 declared);
         at != std::sregex_iterator(); ++at) {
      const std::string name = (*at)[1].matched ? (*at)[1] : (*at)[2];
      if (name.rfind("KAVRO_", 0) != 0) {
        in_header.insert(name);
      }
    }
    std::istringstream words(row.declares);
    const std::set<std::string> in_row{
        std::istream_iterator<std::string>(words),
        std::istream_iterator<std::string>()};
    EXPECT_EQ(in_row, in_header);
  }
}

}  // namespace
