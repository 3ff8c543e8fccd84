#include "formats/byte_source.h"

#include <cstring>

namespace {

bool read_memory(const void* context, std::uint64_t offset, unsigned char* into,
                 std::size_t count) {
  if (count != 0) {
    std::memcpy(into, static_cast<const unsigned char*>(context) + offset,
                count);
  }
  return true;
}

}  // namespace

ByteSource memory_source(const unsigned char* bytes, std::size_t size) {
  return {read_memory, bytes, size};
}
