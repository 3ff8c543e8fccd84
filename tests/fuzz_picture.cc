// libFuzzer target: any bytes as a picture file. Reading must never crash
// or read out of bounds; a picture it takes must give the same cursor
// again through its cursor file and through the picture written of it; a
// refusal must name a position that the input has, and keep the input's
// start where it names the first line. The same bytes are then told for
// what else they may be (an image, a picture, a cursor file), as each
// program tells a file given by mistake.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/cursor_file.h"
#include "run/input_faults.h"

namespace {

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz_picture: %s\n", what);
    std::abort();
  }
}

bool same(const Cursor& a, const Cursor& b) {
  return a.hot_x == b.hot_x && a.hot_y == b.hot_y &&
         std::memcmp(a.screen_mask, b.screen_mask, sizeof a.screen_mask) == 0 &&
         std::memcmp(a.cursor_mask, b.cursor_mask, sizeof a.cursor_mask) == 0;
}

PictureResult read_bytes(std::string bytes, Cursor* cursor,
                         PictureError* error) {
  // fmemopen wants a buffer it may own, and one byte at least.
  bytes.push_back('\0');
  std::FILE* input = fmemopen(bytes.data(), bytes.size() - 1, "rb");
  require(input != nullptr, "cannot open a stream");
  const PictureResult result = read_picture(input, cursor, error);
  std::fclose(input);
  return result;
}

// Where a refusal may point: a line the input has, or the one after its
// last; a column within that line, or just past its end.
void check_position(const std::string& bytes, const PictureError& error) {
  long line = 1;
  long length = 0;
  std::size_t at = 0;
  for (; at < bytes.size() && line < error.line; ++at) {
    if (bytes[at] == '\n') {
      ++line;
    }
  }
  require(line == error.line, "the refusal names a line past the end");
  for (; at < bytes.size() && bytes[at] != '\n'; ++at) {
    ++length;
  }
  require(error.column >= 1 && error.column <= length + 1,
          "the refusal names a column outside its line");
  require(std::memchr(error.text, '\0', sizeof error.text) != nullptr &&
              error.text[0] != '\0',
          "the refusal says nothing");
}

// The start that a refusal keeps: the input's, on its first line.
void check_start(const std::string& bytes, const PictureError& error) {
  const std::size_t kept =
      error.line == 1 ? std::min<std::size_t>(bytes.size(), kCursorBytes) : 0;
  require(error.start_size == kept, "the refusal keeps the wrong start");
  require(std::memcmp(error.start, bytes.data(), kept) == 0,
          "the refusal keeps another start");
}

// Tells the bytes, as each program would, for what else they may be: an
// image for every program alike, which then names its format.
void check_other_file(const std::string& bytes) {
  const std::size_t size = std::min<std::size_t>(bytes.size(), kCursorBytes);
  const auto* const start =
      reinterpret_cast<const unsigned char*>(bytes.data());
  const char* format = nullptr;
  const bool image = tell_other_file(Wanted::kEither, start, size, &format) ==
                     OtherFile::kImage;
  require(!image || format != nullptr, "an image of no format");
  for (const Wanted wanted : {Wanted::kCursorFile, Wanted::kPicture}) {
    require((tell_other_file(wanted, start, size, &format) ==
             OtherFile::kImage) == image,
            "an image for one program only");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Cursor cursor{};
  PictureError error{};
  const PictureResult result = read_bytes(bytes, &cursor, &error);
  require(result != PictureResult::kInputError, "reading memory failed");
  check_other_file(bytes);
  if (result == PictureResult::kRefused) {
    check_position(bytes, error);
    check_start(bytes, error);
    return 0;
  }
  unsigned char file[kCursorBytes];
  encode_cursor(cursor, file);
  Cursor decoded{};
  require(decode_cursor(file, sizeof file, &decoded) == CursorFault::kNone,
          "the cursor file of a picture is refused");
  require(same(decoded, cursor), "the cursor file differs");
  char text[kPictureTextBytes];
  const int length = format_picture(cursor, text);
  require(length > 0 && length <= kPictureTextBytes, "picture length");
  Cursor again{};
  require(read_bytes(std::string(text, static_cast<std::size_t>(length)),
                     &again, &error) == PictureResult::kRead,
          "the written picture is refused");
  require(same(again, cursor), "the written picture differs");
  return 0;
}
