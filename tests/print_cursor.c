/* Prints the 64 values of the QELCursor array in cursor.c, one a line, so
   that each compiler's object can be checked against the cursor file. */
#include <stdio.h>

extern unsigned char QELCursor[64];

int main(void) {
  int i;
  for (i = 0; i < 64; ++i) {
    printf("%u\n", (unsigned)QELCursor[i]);
  }
  return 0;
}
