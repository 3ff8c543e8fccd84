#include "embed_source.h"

#include <cstring>
#include <string>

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
      {"main", "is a keyword of C or C++, or main"},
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
