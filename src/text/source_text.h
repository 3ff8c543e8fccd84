// The texts of the C sources kavro-embed writes, put together piece by
// piece into a buffer large enough for the longest, not by snprintf, whose
// parsing of the format would cost more than the rest of the text does.
#ifndef KAVRO_SOURCE_TEXT_H_
#define KAVRO_SOURCE_TEXT_H_

#include <charconv>
#include <cstddef>
#include <cstring>

struct SourceText {
  char* at;  // where the next piece goes

  SourceText& operator<<(const char* piece) {
    const std::size_t length = std::strlen(piece);
    std::memcpy(at, piece, length);
    at += length;
    return *this;
  }
  // A number of at most 4 characters, as a hot spot or a size is.
  SourceText& operator<<(int number) {
    at = std::to_chars(at, at + 4, number).ptr;
    return *this;
  }
  // How long the text is that began at `start`.
  int length_from(const char* start) const {
    return static_cast<int>(at - start);
  }
  // `pattern` with each '@' replaced by `name`.
  void named(const char* pattern, const char* name) {
    for (; *pattern != '\0'; ++pattern) {
      if (*pattern == '@') {
        *this << name;
      } else {
        *at++ = *pattern;
      }
    }
  }
};

#endif  // KAVRO_SOURCE_TEXT_H_
