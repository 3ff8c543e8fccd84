// libFuzzer target: any bytes as a cursor file. A conversion must never
// crash or read out of bounds, and must give exactly the text that a small
// formatter of its own derives from the bytes, or report them short.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/cursor_source.h"

#include "counting_cursor.h"

namespace {

// The text of cursor.c for the 64 mask bytes at `masks`, written out
// separately from the writer so that a fault in one shows against the other.
std::string reference_source(const std::uint8_t* masks) {
  std::string text = KAVRO_CURSOR_C_OPENING;
  for (int line = 0; line < 16; ++line) {
    if (line == 8) {
      text += "/* CURSOR MASK (16 words) */\r\n";
    }
    text += "\t";
    for (int i = 0; i < 4; ++i) {
      text += std::to_string(masks[line * 4 + i]);
      text += i < 3 ? ", " : ",\r\n";
    }
  }
  return text + "\r\n};";
}

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz_cursor_source: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // fmemopen wants a buffer it may own; a copy also keeps a writer fault
  // from touching the fuzzer's input.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::FILE* input = fmemopen(bytes.data(), size, "rb");
  char* text = nullptr;
  std::size_t text_size = 0;
  std::FILE* output = open_memstream(&text, &text_size);
  require(input != nullptr && output != nullptr, "cannot open streams");

  unsigned char masks[kCursorMaskBytes];
  const CursorSourceResult result = read_cursor_masks(input, masks);
  if (result == CursorSourceResult::kComplete) {
    write_cursor_source(masks, output);
  }
  std::fclose(input);
  require(std::fclose(output) == 0, "cannot close the output");

  if (size >= static_cast<std::size_t>(kCursorBytes)) {
    require(result == CursorSourceResult::kComplete, "complete input refused");
    require(std::string(text, text_size) == reference_source(data + 6),
            "text differs from the reference");
  } else {
    require(result == CursorSourceResult::kInputEnded, "short input accepted");
  }
  std::free(text);
  return 0;
}
