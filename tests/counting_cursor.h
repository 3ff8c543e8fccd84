// A cursor file whose mask bytes count from 0 to 63, and the cursor.c that
// it must give, written out in full; and the lines every cursor.c opens with.
#ifndef KAVRO_TESTS_COUNTING_CURSOR_H_
#define KAVRO_TESTS_COUNTING_CURSOR_H_

#include <vector>

using Bytes = std::vector<unsigned char>;

// A header that is not all zeros (0xff and 26 among it), then 0 to 63.
inline Bytes counting_cursor() {
  Bytes bytes = {'H', 'E', 'A', 'D', 0xff, 0x1a};
  for (int i = 0; i < 64; ++i) {
    bytes.push_back(static_cast<unsigned char>(i));
  }
  return bytes;
}

// The lines that open every cursor.c, up to its first mask's rows: a macro,
// so that the texts built on it stay literals.
#define KAVRO_CURSOR_C_OPENING                 \
  "/*************************************\r\n" \
  "/* CURSOR.C                          *\r\n" \
  "/* Created with KAVRO Version 1.0    *\r\n" \
  "*************************************/\r\n" \
  "\r\n"                                       \
  "typedef unsigned char TUC;\r\n"             \
  "\r\n"                                       \
  "TUC QELCursor[] = {\r\n"                    \
  "/* SCREEN MASK (16 words) */\r\n"

constexpr char kCountingSource[] = KAVRO_CURSOR_C_OPENING
    "\t0, 1, 2, 3,\r\n"
    "\t4, 5, 6, 7,\r\n"
    "\t8, 9, 10, 11,\r\n"
    "\t12, 13, 14, 15,\r\n"
    "\t16, 17, 18, 19,\r\n"
    "\t20, 21, 22, 23,\r\n"
    "\t24, 25, 26, 27,\r\n"
    "\t28, 29, 30, 31,\r\n"
    "/* CURSOR MASK (16 words) */\r\n"
    "\t32, 33, 34, 35,\r\n"
    "\t36, 37, 38, 39,\r\n"
    "\t40, 41, 42, 43,\r\n"
    "\t44, 45, 46, 47,\r\n"
    "\t48, 49, 50, 51,\r\n"
    "\t52, 53, 54, 55,\r\n"
    "\t56, 57, 58, 59,\r\n"
    "\t60, 61, 62, 63,\r\n"
    "\r\n"
    "};";

#endif  // KAVRO_TESTS_COUNTING_CURSOR_H_
