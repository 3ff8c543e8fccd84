/* Prints the cursors that the make and Meson builds convert, arrow from a
   cursor file and hand from a picture: each name with its hot spot from its
   header, then its 64 values, one a line. */
#include <stdio.h>

#include "arrow.h"
#include "hand.h"

static void print(const char *name, int x, int y, const unsigned char *cursor) {
  int i;
  printf("%s %d %d\n", name, x, y);
  for (i = 0; i < 64; ++i) {
    printf("%u\n", (unsigned)cursor[i]);
  }
}

int main(void) {
  print("arrow", arrow_hot_x, arrow_hot_y, arrow);
  print("hand", hand_hot_x, hand_hot_y, hand);
  return 0;
}
