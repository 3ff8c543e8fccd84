// Prints each array that kavro_add_cursor built in under a NAME: the name
// and its hot spot from its header, then its 64 values, one a line. The
// headers are the generated ones. Then, for the cross drawn for
// XCreatePixmapCursor, the count of black pixels with its inverted ones
// drawn white, and drawn black.
#include <cstdio>
#include <type_traits>

#include "arrow.h"
#include "cross.h"
#include "cross_black.h"
#include "cross_white.h"
#include "hand.h"
#include "hot_spots.h"
#include "hourglass.h"
#include "odd.h"
#include "star.h"

namespace {

void print(const char *name, int x, int y, const unsigned char *cursor) {
  std::printf("%s %d %d\n", name, x, y);
  for (int i = 0; i < 64; ++i) {
    std::printf("%u\n", static_cast<unsigned>(cursor[i]));
  }
}

// The black pixels of an X bitmap and its mask: set in both.
int black_pixels(const unsigned char *bits, const unsigned char *mask) {
  int count = 0;
  for (int i = 0; i < 32; ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      count += (bits[i] & mask[i] & (1 << bit)) != 0;
    }
  }
  return count;
}

}  // namespace

int main() {
  // The same constants, as C++ reads them and as the C89 source does.
  static_assert(hand_hot_x >= -16 && hand_hot_x <= 16, "hand's x");
  static_assert(
      std::is_const<std::remove_reference<decltype(star[0])>::type>::value,
      "CONST declares star const");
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
  print("star", star_hot_x, star_hot_y, star);
  std::printf("cross_x11 %d %d\n",
              black_pixels(cross_white_bits, cross_white_mask_bits),
              black_pixels(cross_black_bits, cross_black_mask_bits));
  return 0;
}
