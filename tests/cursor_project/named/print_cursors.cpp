// Prints each array that kavro_add_cursor built in under a NAME: the name,
// then its 64 values, one a line. The headers are the generated ones.
#include <cstdio>

#include "arrow.h"
#include "cross.h"
#include "hourglass.h"

namespace {

void print(const char *name, const unsigned char *cursor) {
  std::printf("%s\n", name);
  for (int i = 0; i < 64; ++i) {
    std::printf("%u\n", static_cast<unsigned>(cursor[i]));
  }
}

}  // namespace

int main() {
  print("arrow", arrow);
  print("cross", cross);
  print("hourglass", hourglass);
  return 0;
}
