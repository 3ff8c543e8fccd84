// The words of the binary formats, read from their bytes whatever the
// host's own order: little-endian ones (Windows files, Xcursor files) and
// big-endian ones (PNG).
#ifndef KAVRO_FORMATS_BYTE_ORDER_H_
#define KAVRO_FORMATS_BYTE_ORDER_H_

#include <cstdint>

// The 16-bit word at `at`, low byte first.
inline std::uint32_t little_word(const unsigned char* at) {
  return at[0] | (static_cast<std::uint32_t>(at[1]) << 8U);
}

// The 32-bit word at `at`, low byte first.
inline std::uint32_t little_long(const unsigned char* at) {
  return little_word(at) | (little_word(at + 2) << 16U);
}

// The 32-bit word at `at`, high byte first.
inline std::uint32_t big_long(const unsigned char* at) {
  return (static_cast<std::uint32_t>(at[0]) << 24U) |
         (static_cast<std::uint32_t>(at[1]) << 16U) |
         (static_cast<std::uint32_t>(at[2]) << 8U) | at[3];
}

#endif  // KAVRO_FORMATS_BYTE_ORDER_H_
