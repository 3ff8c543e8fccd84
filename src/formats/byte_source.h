// Bytes read by offset from a file or from memory, for the decoders of
// formats whose files are too large to be held whole (an Xcursor theme's
// animated cursor holds megabytes): they read only the parts they need,
// at rising offsets, so that a stream read forward serves them.
#ifndef KAVRO_FORMATS_BYTE_SOURCE_H_
#define KAVRO_FORMATS_BYTE_SOURCE_H_

#include <cstddef>
#include <cstdint>

// What one read gave.
enum class ByteRead {
  kRead,    // every byte asked for
  kEnded,   // the file ends before the last of them
  kFailed,  // the read failed; the source keeps why for its caller
};

// The input layer backs one with a stream read forward, the tests and the
// fuzzers with memory. A plain struct of a function, not a class with
// virtual functions, so that the programs need nothing of libstdc++. Its
// size need not be known before it is read: a pipe's is not.
struct ByteSource {
  // Copies the `count` bytes at `offset` into `into`. Where the file ends
  // before the last of them, returns kEnded and sets `*end` to the file's
  // size (what `into` holds then is unspecified). A decoder asks for
  // bytes at an offset at or past the end of the bytes it asked for last.
  ByteRead (*read)(void* context, std::uint64_t offset, unsigned char* into,
                   std::size_t count, std::uint64_t* end);
  void* context;
};

// Bytes in memory, which a source reads.
struct MemoryBytes {
  const unsigned char* start;
  std::size_t size;
};

// A source of `bytes`, which outlive it.
ByteSource memory_source(MemoryBytes* bytes);

#endif  // KAVRO_FORMATS_BYTE_SOURCE_H_
