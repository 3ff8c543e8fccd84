#include "text/shown_name.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// `name` as the messages show it, built from its pieces.
std::string shown(const std::string& name) {
  std::string text;
  for (const char* at = name.c_str(); *at != '\0';) {
    const NamePiece piece = next_name_piece(at);
    EXPECT_GE(piece.length, 1U);
    EXPECT_LE(piece.length, 4U);
    text += piece.hidden ? std::string("?") : std::string(at, piece.length);
    at += piece.length;
  }
  return text;
}

TEST(ShownNameTest, ShowsEachControlCharacterAsOneQuestionMark) {
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"plain.cur", "plain.cur"},
      {"a\nb\x1b[2J\x7f\x01\x1f", "a?b?[2J???"},
      {" ~!", " ~!"},
      // C1 in UTF-8 (U+0080, U+009B CSI, U+009F), and the first character
      // after them, U+00A0, which stays.
      {"\xc2\x80x\xc2\x9b"
       "2J\xc2\x9f",
       "?x?2J?"},
      {"\xc2\xa0\xc3\xa9", "\xc2\xa0\xc3\xa9"},
      // Stray bytes: 0x80 to 0x9F as C1, the rest as they are.
      {"\x9b"
       "2J\x80\x9f",
       "?2J??"},
      {"\xa0\xff\xc0\xc1\xf5", "\xa0\xff\xc0\xc1\xf5"},
      // Continuation bytes 0x80 to 0x9F inside valid sequences stay: U+0800
      // (E0 A0 80), U+20AC, U+D7FF, U+10000, U+10FFFF.
      {"\xe0\xa0\x80\xe2\x82\xac\xed\x9f\xbf",
       "\xe0\xa0\x80\xe2\x82\xac\xed\x9f\xbf"},
      {"\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"},
      // Not valid: an overlong C1 (C1 80 is no lead), an overlong U+0080
      // in three bytes, a surrogate (ED A0 80), past U+10FFFF, a sequence
      // cut short by the name's end or by another byte.
      {"\xe0\x82\x80", "\xe0??"},
      {"\xed\xa0\x80", "\xed\xa0?"},
      {"\xf4\x90\x80\x80", "\xf4???"},
      {"\xc2", "\xc2"},
      {"\xe2\x82", "\xe2?"},
      {"\xc2x\x85", "\xc2x?"},
      {"\xf0\x90\x80", "\xf0??"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown(c.name), c.shown) << testing::PrintToString(c.name);
  }
}

}  // namespace
