/* The hot spots of the named cursors, from their headers, as constants
   that a C89 compiler must know while compiling. */
#include "arrow.h"
#include "cross.h"
#include "hand.h"
#include "hourglass.h"
#include "odd.h"

#include "hot_spots.h"

const int hot_spots[5][2] = {{arrow_hot_x, arrow_hot_y},
                             {cross_hot_x, cross_hot_y},
                             {hourglass_hot_x, hourglass_hot_y},
                             {hand_hot_x, hand_hot_y},
                             {odd_hot_x, odd_hot_y}};

/* Fails to compile unless each is a signed constant below 17: as an
   unsigned number, -3 would be far above. */
typedef char hand_hot_spot_is_signed[(hand_hot_x - 17 < 0) ? 1 : -1];
typedef char odd_hot_spot_is_signed[(odd_hot_x - 17 < 0) ? 1 : -1];
