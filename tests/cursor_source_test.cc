#include "forms/cursor_source.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "counting_cursor.h"

namespace {

// A temporary binary stream holding `bytes`, positioned at its start.
std::FILE* stream_with(const Bytes& bytes) {
  std::FILE* stream = std::tmpfile();
  EXPECT_NE(stream, nullptr);
  EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), stream), bytes.size());
  std::rewind(stream);
  return stream;
}

std::string contents_of(std::FILE* stream) {
  std::rewind(stream);
  std::string text;
  for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) {
    text.push_back(static_cast<char>(c));
  }
  return text;
}

struct Conversion {
  CursorSourceResult result;
  std::string text;
};

// Converts `input` as kavro does, reading first, and closes it.
Conversion convert_stream(std::FILE* input) {
  std::FILE* output = std::tmpfile();
  unsigned char masks[kCursorMaskBytes];
  const CursorSourceResult result = read_cursor_masks(input, masks);
  if (result == CursorSourceResult::kComplete) {
    write_cursor_source(masks, output);
  }
  Conversion conversion{result, contents_of(output)};
  std::fclose(output);
  std::fclose(input);
  return conversion;
}

Conversion convert(const Bytes& bytes) {
  return convert_stream(stream_with(bytes));
}

// Line `number` of `text`, counted from 1, without its line break.
std::string line_of(const std::string& text, int number) {
  std::size_t start = 0;
  for (int line = 1; line < number; ++line) {
    start = text.find("\r\n", start) + 2;
  }
  return text.substr(start, text.find("\r\n", start) - start);
}

TEST(CursorSourceTest, WritesTheExactText) {
  const Conversion conversion = convert(counting_cursor());
  EXPECT_EQ(conversion.result, CursorSourceResult::kComplete);
  EXPECT_EQ(conversion.text, kCountingSource);
}

TEST(CursorSourceTest, IgnoresHeaderAndTail) {
  Bytes other = counting_cursor();
  for (int i = 0; i < 6; ++i) {
    other[static_cast<std::size_t>(i)] = 0;
  }
  other.insert(other.end(), {99, 98, 0xff, '\n'});
  EXPECT_EQ(convert(other).text, kCountingSource);
}

TEST(CursorSourceTest, SeeksToTheMasksFromWhereverTheStreamStands) {
  for (const long offset : {3L, 6L, 40L, 70L}) {
    std::FILE* input = stream_with(counting_cursor());
    ASSERT_EQ(std::fseek(input, offset, SEEK_SET), 0);
    EXPECT_EQ(convert_stream(input).text, kCountingSource) << offset;
  }
}

TEST(CursorSourceTest, WritesEveryByteValueUntranslated) {
  struct Case {
    Bytes data_line;
    const char* text;
  };
  const Case cases[] = {
      {{0, 10, 13, 10}, "\t0, 10, 13, 10,"},
      {{26, 1, 2, 3}, "\t26, 1, 2, 3,"},
      {{128, 255, 127, 129}, "\t128, 255, 127, 129,"},
      {{255, 0, 7, 128}, "\t255, 0, 7, 128,"},
  };
  for (const Case& c : cases) {
    Bytes bytes(6, 0);
    for (int line = 0; line < 16; ++line) {
      bytes.insert(bytes.end(), c.data_line.begin(), c.data_line.end());
    }
    const Conversion conversion = convert(bytes);
    ASSERT_EQ(conversion.result, CursorSourceResult::kComplete) << c.text;
    EXPECT_EQ(line_of(conversion.text, 10), c.text);
    EXPECT_EQ(line_of(conversion.text, 26), c.text);
  }
}

// Where a CR without an LF, or an LF without a CR, stands in `text`.
std::vector<std::size_t> lone_line_breaks(const std::string& text) {
  std::vector<std::size_t> places;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool lone_lf = text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
    const bool lone_cr =
        text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n');
    if (lone_lf || lone_cr) {
      places.push_back(i);
    }
  }
  return places;
}

TEST(CursorSourceTest, StoresCrLfAndEndsWithABraceLine) {
  Bytes bytes = counting_cursor();
  bytes[20] = '\n';
  bytes[21] = '\r';
  const std::string text = convert(bytes).text;
  EXPECT_EQ(lone_line_breaks(text), std::vector<std::size_t>{});
  EXPECT_EQ(line_of(text, 26), "\t60, 61, 62, 63,");
  EXPECT_EQ(line_of(text, 27), "");
  EXPECT_EQ(text.substr(text.size() - 4), "\r\n};");
}

TEST(CursorSourceTest, ReportsInputThatEndsBeforeTheLastMaskByte) {
  struct Case {
    std::size_t size;
    CursorSourceResult result;
  };
  const Case cases[] = {
      {0, CursorSourceResult::kInputEnded},
      {5, CursorSourceResult::kInputEnded},
      {6, CursorSourceResult::kInputEnded},
      {69, CursorSourceResult::kInputEnded},
      {70, CursorSourceResult::kComplete},
      {71, CursorSourceResult::kComplete},
  };
  for (const Case& c : cases) {
    Bytes bytes = counting_cursor();
    bytes.resize(c.size, 0xff);
    const Conversion conversion = convert(bytes);
    EXPECT_EQ(conversion.result, c.result) << c.size;
  }
}

TEST(CursorSourceTest, ReportsAReadError) {
  // Linux opens a directory for reading, but every read of it fails.
  std::FILE* input = std::fopen(".", "rb");
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(convert_stream(input).result, CursorSourceResult::kInputError);
}

// A stream over a pipe that already holds `bytes` and has no more to come.
std::FILE* pipe_with(const Bytes& bytes) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  EXPECT_EQ(write(ends[1], bytes.data(), bytes.size()),
            static_cast<ssize_t>(bytes.size()));
  close(ends[1]);
  return fdopen(ends[0], "rb");
}

TEST(CursorSourceTest, ReadsPastTheHeaderOfAPipe) {
  Bytes bytes = counting_cursor();
  bytes.push_back(77);
  const Conversion conversion = convert_stream(pipe_with(bytes));
  EXPECT_EQ(conversion.result, CursorSourceResult::kComplete);
  EXPECT_EQ(conversion.text, kCountingSource);

  bytes.resize(40);
  EXPECT_EQ(convert_stream(pipe_with(bytes)).result,
            CursorSourceResult::kInputEnded);
  bytes.resize(3);
  EXPECT_EQ(convert_stream(pipe_with(bytes)).result,
            CursorSourceResult::kInputEnded);
}

}  // namespace
