/* The hot spots of arrow, cross, hourglass, hand and odd, x then y. */
#ifndef HOT_SPOTS_H
#define HOT_SPOTS_H
#ifdef __cplusplus
extern "C" {
#endif
extern const int hot_spots[5][2];
#ifdef __cplusplus
}
#endif
#endif
