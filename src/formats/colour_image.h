// The colour image that every colour source decodes to: a PNG, an entry
// of a Windows cursor or icon file, an image of an Xcursor file. Pixels
// are RGBA bytes with straight (not premultiplied) alpha, row 0 (the top)
// first, and each way 1 to kColourImageLimit pixels.
//
// The image holds its pixels in a fixed buffer (256 KiB), so that no
// decoder allocates for them: keep one in static storage or on the heap,
// never on the stack.
#ifndef KAVRO_FORMATS_COLOUR_IMAGE_H_
#define KAVRO_FORMATS_COLOUR_IMAGE_H_

#include <cstddef>

// The most pixels each way: the largest cursor any system takes (Windows'
// and Xcursor's themes stop at 256), and the size of the largest icon.
constexpr int kColourImageLimit = 256;
constexpr std::size_t kColourImageBytes =
    std::size_t{4} * kColourImageLimit * kColourImageLimit;

struct ColourImage {
  int width;   // 1..kColourImageLimit
  int height;  // 1..kColourImageLimit
  // The hot spot as the file gives it (a .cur's entry, an Xcursor image),
  // not judged: the caller holds it to the range of the form it writes,
  // for example with check_hot_spot_inside. 0 0 where the file gives none
  // (a PNG, an .ico).
  bool has_hot_spot;
  unsigned hot_x;
  unsigned hot_y;
  // width * height pixels of red, green, blue and alpha.
  unsigned char rgba[kColourImageBytes];
};

// Why a colour source is refused: the end of a sentence that starts with
// the file's name ("holds a 300x300 image; kavro takes 1 to 256 pixels
// each way"), as ForeignError's.
struct ColourError {
  char text[256];
};

// The pixel at column x, row y of `image`, 4 bytes.
// `x` and `y` lie inside the image.
inline std::size_t colour_offset(int width, int x, int y) {
  return 4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
              static_cast<std::size_t>(x));
}
inline unsigned char* colour_pixel(ColourImage* image, int x, int y) {
  return image->rgba + colour_offset(image->width, x, y);
}
inline const unsigned char* colour_pixel(const ColourImage& image, int x,
                                         int y) {
  return image.rgba + colour_offset(image.width, x, y);
}

// Whether a width and a height are ones a colour image can have; where
// they are not, sets `error` to "holds a WxH image; kavro takes ...".
bool check_colour_size(unsigned long width, unsigned long height,
                       ColourError* error);

// Whether the hot spot (x, y) lies inside `image`'s pixels; where it does
// not, sets `error` to say so, naming the hot spot and the size.
bool check_hot_spot_inside(const ColourImage& image, unsigned x, unsigned y,
                           ColourError* error);

// The nominal sizes a file holds, each once, in the order first met: for
// the messages that name them. Past kSizesNamed the rest are counted only.
constexpr int kSizesNamed = 16;
struct SizeList {
  int count;  // of sizes named
  bool more;  // further sizes, not named
  unsigned size[kSizesNamed];
};

// Adds `size` to `list` unless it holds it already.
void add_size(SizeList* list, unsigned size);

// Writes `list` as text, "24", "24 and 32" or "24, 32, 48 and more", into
// the `capacity` bytes at `text`, cut short where they are too few.
void format_sizes(const SizeList& list, char* text, std::size_t capacity);

#endif  // KAVRO_FORMATS_COLOUR_IMAGE_H_
