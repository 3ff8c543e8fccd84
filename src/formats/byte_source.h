// Bytes read by offset from a file or from memory, for the decoders of
// formats whose files are too large to be held whole (an Xcursor theme's
// animated cursor holds megabytes): they read only the parts they need.
#ifndef KAVRO_FORMATS_BYTE_SOURCE_H_
#define KAVRO_FORMATS_BYTE_SOURCE_H_

#include <cstddef>
#include <cstdint>

// The input layer backs one with a file (fseek and fread, or pread), the
// tests and the fuzzers with memory. A plain struct of a function, not a
// class with virtual functions, so that the programs need nothing of
// libstdc++.
struct ByteSource {
  // Copies the `count` bytes at `offset` into `into`. A decoder asks only
  // for bytes within `size`. Returns false where the read fails; the
  // source keeps what its caller needs to report it (errno).
  bool (*read)(const void* context, std::uint64_t offset, unsigned char* into,
               std::size_t count);
  const void* context;
  std::uint64_t size;  // of the whole file
};

// A source of the `size` bytes at `bytes`, which outlive it.
ByteSource memory_source(const unsigned char* bytes, std::size_t size);

#endif  // KAVRO_FORMATS_BYTE_SOURCE_H_
