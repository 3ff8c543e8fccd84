// Prints each array that kavro_add_cursor built in under a NAME: the name
// and its hot spot from its header, then its 64 values, one a line. The
// headers are the generated ones.
#include <cstdio>

#include "arrow.h"
#include "cross.h"
#include "hand.h"
#include "hot_spots.h"
#include "hourglass.h"
#include "odd.h"

namespace {

void print(const char *name, int x, int y, const unsigned char *cursor) {
  std::printf("%s %d %d\n", name, x, y);
  for (int i = 0; i < 64; ++i) {
    std::printf("%u\n", static_cast<unsigned>(cursor[i]));
  }
}

}  // namespace

int main() {
  // The same constants, as C++ reads them and as the C89 source does.
  static_assert(hand_hot_x >= -16 && hand_hot_x <= 16, "hand's x");
  const int spots[5][2] = {{arrow_hot_x, arrow_hot_y},
                           {cross_hot_x, cross_hot_y},
                           {hourglass_hot_x, hourglass_hot_y},
                           {hand_hot_x, hand_hot_y},
                           {odd_hot_x, odd_hot_y}};
  for (int i = 0; i < 5; ++i) {
    if (spots[i][0] != hot_spots[i][0] || spots[i][1] != hot_spots[i][1]) {
      std::printf("C and C++ read hot spot %d differently\n", i);
      return 1;
    }
  }
  print("arrow", arrow_hot_x, arrow_hot_y, arrow);
  print("cross", cross_hot_x, cross_hot_y, cross);
  print("hourglass", hourglass_hot_x, hourglass_hot_y, hourglass);
  print("hand", hand_hot_x, hand_hot_y, hand);
  print("odd", odd_hot_x, odd_hot_y, odd);
  return 0;
}
