#include "text/shown_name.h"

namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0U) == 0x80U; }

// The length of the valid UTF-8 sequence that starts at `at`, or 0 where
// none does: no overlong form, no surrogate, nothing past U+10FFFF (the
// second byte's range depends on the first, as Unicode's table gives it).
std::size_t utf8_length(const unsigned char* at) {
  const unsigned char lead = at[0];
  std::size_t length = 0;
  unsigned char low = 0x80U;
  unsigned char high = 0xBFU;
  if (lead >= 0xC2U && lead <= 0xDFU) {
    length = 2;
  } else if (lead >= 0xE0U && lead <= 0xEFU) {
    length = 3;
    low = lead == 0xE0U ? 0xA0U : low;
    high = lead == 0xEDU ? 0x9FU : high;
  } else if (lead >= 0xF0U && lead <= 0xF4U) {
    length = 4;
    low = lead == 0xF0U ? 0x90U : low;
    high = lead == 0xF4U ? 0x8FU : high;
  } else {
    return 0;
  }
  if (at[1] < low || at[1] > high) {
    return 0;  // also where the name ends there
  }
  for (std::size_t i = 2; i < length; ++i) {
    if (!is_continuation(at[i])) {
      return 0;
    }
  }
  return length;
}

}  // namespace

NamePiece next_name_piece(const char* at) {
  const auto* const bytes = reinterpret_cast<const unsigned char*>(at);
  const unsigned char byte = bytes[0];
  if (byte < 0x80U) {
    return {1, byte < 32U || byte == 127U};
  }
  const std::size_t length = utf8_length(bytes);
  if (length == 0) {
    return {1, byte <= 0x9FU};  // a stray byte: 0x80 to 0x9F is C1
  }
  return {length, length == 2 && byte == 0xC2U && bytes[1] <= 0x9FU};
}
