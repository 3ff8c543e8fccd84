#include "formats/byte_source.h"

#include <cstring>

namespace {

ByteRead read_memory(void* context, std::uint64_t offset, unsigned char* into,
                     std::size_t count, std::uint64_t* end) {
  const auto& bytes = *static_cast<const MemoryBytes*>(context);
  if (offset > bytes.size || count > bytes.size - offset) {
    *end = bytes.size;
    return ByteRead::kEnded;
  }
  if (count != 0) {
    std::memcpy(into, bytes.start + offset, count);
  }
  return ByteRead::kRead;
}

}  // namespace

ByteSource memory_source(MemoryBytes* bytes) { return {read_memory, bytes}; }
