/* Prints the hot spot that hand.h defines and the 64 values of the array
   hand, one a line, so that each compiler's object of kavro-embed's hand.c
   can be checked against the cursor file. The array's declaration, const
   or not, comes from the header, as in a program that uses it. */
#include <stdio.h>

#include "hand.h"

int main(void) {
  int i;
  printf("%d\n%d\n", hand_hot_x, hand_hot_y);
  for (i = 0; i < 64; ++i) {
    printf("%u\n", (unsigned)hand[i]);
  }
  return 0;
}
