#include "forms/embed_source.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::string refusal(const char* name) {
  char why[192];
  return check_embed_name(name, why, sizeof why) ? "" : why;
}

TEST(EmbedSourceTest, TakesTheNamesThatCanNameAnArrayAndItsFiles) {
  const std::string longest(31, 'n');
  for (const char* name :
       {"a", "_", "hand", "Hand2", "_private", "hot_x", "hand_hot_z",
        "hand_hot_xy", "Main", "mains", "stdio_cursor", "TUC", "QELCursor",
        longest.c_str()}) {
    EXPECT_EQ(refusal(name), "") << name;
  }
}

TEST(EmbedSourceTest, RefusesEveryOtherNameSayingWhy) {
  const std::string too_long(32, 'n');
  const struct {
    const char* name;
    const char* why;  // the start of the reason
  } cases[] = {
      {"", "is not a C identifier"},
      {"2hand", "is not a C identifier"},
      {"hand-2", "is not a C identifier"},
      {"hand.c", "is not a C identifier"},
      {"h\xc3\xa4nd", "is not a C identifier"},
      {too_long.c_str(), "is 32 characters long"},
      {"hand_hot_x", "ends like the hot spot macros"},
      {"_hot_y", "ends like the hot spot macros"},
      {"int", "is a keyword of C or C++"},
      {"_Bool", "is a keyword of C or C++"},
      {"typeof", "is a keyword of C or C++"},
      {"class", "is a keyword of C or C++"},
      {"xor_eq", "is a keyword of C or C++"},
      {"main", "is the name of the program's main function in C and C++"},
      {"stdio",
       "would make the header stdio.h, which hides the C library's "
       "<stdio.h>"},
      {"STDLIB",
       "would make the header STDLIB.h, which hides the C "
       "library's <stdlib.h>"},
      {"stdckdint", "would make the header stdckdint.h"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refusal(c.name).rfind(c.why, 0), 0U)
        << c.name << ": " << refusal(c.name);
  }
}

// Every word that NAME.h's readers reserve, by the test's own lists from
// the languages' standards, not the program's: a word the program's table
// lacks is refused by no check at all, and so passes any sample of it. The
// C library's headers are refused in capitals too.
// The words of `text`, one blank between each two.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> found;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    found.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return found;
}

TEST(EmbedSourceTest, RefusesEveryKeywordAndEveryLibraryHeader) {
  const std::vector<std::string> c23_keywords = words(
      "alignas alignof auto bool break case char const constexpr continue "
      "default do double else enum extern false float for goto if inline int "
      "long nullptr register restrict return short signed sizeof static "
      "static_assert struct switch thread_local true typedef typeof "
      "typeof_unqual union unsigned void volatile while _Alignas _Alignof "
      "_Atomic _BitInt _Bool _Complex _Decimal128 _Decimal32 _Decimal64 "
      "_Generic _Imaginary _Noreturn _Static_assert _Thread_local");
  // With the alternative tokens (and, bitor, ...), which C++ reserves too.
  const std::vector<std::string> cpp20_keywords = words(
      "alignas alignof and and_eq asm auto bitand bitor bool break case catch "
      "char char8_t char16_t char32_t class compl concept const consteval "
      "constexpr constinit const_cast continue co_await co_return co_yield "
      "decltype default delete do double dynamic_cast else enum explicit "
      "export extern false float for friend goto if inline int long mutable "
      "namespace new noexcept not not_eq nullptr operator or or_eq private "
      "protected public register reinterpret_cast requires return short "
      "signed sizeof static static_assert static_cast struct switch template "
      "this thread_local throw true try typedef typeid typename union "
      "unsigned using virtual void volatile wchar_t while xor xor_eq");
  const std::vector<std::string> c23_headers = words(
      "assert complex ctype errno fenv float inttypes iso646 limits locale "
      "math setjmp signal stdalign stdarg stdatomic stdbit stdbool stdckdint "
      "stddef stdint stdio stdlib stdnoreturn string tgmath threads time "
      "uchar wchar wctype");
  const std::string keyword = "is a keyword of C or C++;";
  std::set<std::string> keywords(c23_keywords.begin(), c23_keywords.end());
  keywords.insert(cpp20_keywords.begin(), cpp20_keywords.end());
  for (const std::string& name : keywords) {
    EXPECT_EQ(refusal(name.c_str()).rfind(keyword, 0), 0U) << name;
  }
  for (const std::string& name : c23_headers) {
    std::string capitals = name;
    std::transform(name.begin(), name.end(), capitals.begin(), [](char c) {
      return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    for (const std::string& spelled : {name, capitals}) {
      // "float" is refused first as the keyword it is.
      std::string why = keyword;
      if (keywords.count(spelled) == 0) {
        why = "would make the header ";
        why += spelled;
        why += ".h, which hides the C library's <";
        why += name;
        why += ".h>";
      }
      EXPECT_EQ(refusal(spelled.c_str()).rfind(why, 0), 0U) << spelled;
    }
  }
}

// main is no keyword, but a name no cursor may take, with its own reason.
TEST(EmbedSourceTest, RefusesMainWithItsOwnReason) {
  EXPECT_EQ(refusal("main").rfind("is the name of the program's main", 0), 0U);
}

// The longest name, a const array and the widest values and hot spot fit.
TEST(EmbedSourceTest, TheLongestTextsFit) {
  const std::string name(31, 'n');
  unsigned char masks[64];
  std::memset(masks, 255, sizeof masks);
  const EmbedCursor cursor = {name.c_str(), masks, -16, -16, true};
  char header[kEmbedTextBytes];
  const int header_length = format_embed_header(cursor, header);
  ASSERT_LT(header_length, kEmbedTextBytes);
  header[header_length] = '\0';
  EXPECT_NE(std::string(header).find("_hot_y (-16)\n#define KAVRO_STAMP_"),
            std::string::npos);
  char text[kEmbedTextBytes];
  EXPECT_LT(format_embed_source(cursor, header, text), kEmbedTextBytes);
  EXPECT_NE(std::string(text).find("\t255, 255, 255, 255,\n};\n"),
            std::string::npos);
}

TEST(EmbedSourceTest, KnowsItsOwnFilesAndTheEarlierStepsByTheirFirstLine) {
  unsigned char masks[64] = {};
  const EmbedCursor cursor = {"hand", masks, 0, 0, false};
  char header[kEmbedTextBytes];
  const int header_length = format_embed_header(cursor, header);
  EXPECT_TRUE(is_embed_output(header, static_cast<std::size_t>(header_length)));
  header[header_length] = '\0';
  char text[kEmbedTextBytes];
  const int source = format_embed_source(cursor, header, text);
  EXPECT_TRUE(is_embed_output(text, static_cast<std::size_t>(source)));
  const std::string earlier_step =
      "/* Made by kavro: the cursor array hand and its hot spot. */\n";
  EXPECT_TRUE(is_embed_output(earlier_step.data(), earlier_step.size()));
  for (const std::string foreign :
       {"", "/* Made by kav", "int hand;\n", "\n/* Made by kavro-embed",
        "/*************************************\r\n"}) {
    EXPECT_FALSE(is_embed_output(foreign.data(), foreign.size())) << foreign;
  }
}

}  // namespace
