// The words of the binary formats, read from their bytes and put into
// them whatever the host's own order: little-endian ones (the cursor file,
// Windows files, Xcursor files) and big-endian ones (PNG).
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

// Puts the low 16 bits of `word` at `at`, low byte first.
inline void put_little_word(unsigned char* at, std::uint32_t word) {
  at[0] = static_cast<unsigned char>(word & 0xFFU);
  at[1] = static_cast<unsigned char>((word >> 8U) & 0xFFU);
}

// Puts `value` at `at` as a 32-bit word, low byte first.
inline void put_little_long(unsigned char* at, std::uint32_t value) {
  put_little_word(at, value & 0xFFFFU);
  put_little_word(at + 2, (value >> 16U) & 0xFFFFU);
}

// The 16-bit `word` (its low 16 bits) read as a signed one, two's
// complement, whatever the host's own representation.
inline int signed_word(std::uint32_t word) {
  const auto low = static_cast<int>(word & 0xFFFFU);
  return low >= 0x8000 ? low - 0x10000 : low;
}

// The 32-bit word at `at`, high byte first.
inline std::uint32_t big_long(const unsigned char* at) {
  return (static_cast<std::uint32_t>(at[0]) << 24U) |
         (static_cast<std::uint32_t>(at[1]) << 16U) |
         (static_cast<std::uint32_t>(at[2]) << 8U) | at[3];
}

#endif  // KAVRO_FORMATS_BYTE_ORDER_H_
