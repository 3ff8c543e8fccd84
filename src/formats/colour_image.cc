#include "formats/colour_image.h"

#include <cstdio>

bool check_colour_size(unsigned long width, unsigned long height,
                       ColourError* error) {
  const auto limit = static_cast<unsigned long>(kColourImageLimit);
  if (width >= 1 && width <= limit && height >= 1 && height <= limit) {
    return true;
  }
  std::snprintf(error->text, sizeof error->text,
                "holds a %lux%lu image; kavro takes 1 to %d pixels each way",
                width, height, kColourImageLimit);
  return false;
}

bool check_hot_spot_inside(const ColourImage& image, unsigned x, unsigned y,
                           ColourError* error) {
  if (x < static_cast<unsigned>(image.width) &&
      y < static_cast<unsigned>(image.height)) {
    return true;
  }
  std::snprintf(error->text, sizeof error->text,
                "has its hot spot (%u, %u) outside its %dx%d image, where "
                "it must lie (0..%d, 0..%d)",
                x, y, image.width, image.height, image.width - 1,
                image.height - 1);
  return false;
}

void add_size(SizeList* list, unsigned size) {
  for (int i = 0; i < list->count; ++i) {
    if (list->size[i] == size) {
      return;
    }
  }
  if (list->count == kSizesNamed) {
    list->more = true;
    return;
  }
  list->size[list->count++] = size;
}

void format_sizes(const SizeList& list, char* text, std::size_t capacity) {
  std::size_t used = 0;
  text[0] = '\0';
  for (int i = 0; i < list.count && used < capacity; ++i) {
    const bool last = i == list.count - 1 && !list.more;
    const char* const separator = i == 0 ? "" : last ? " and " : ", ";
    const int written = std::snprintf(text + used, capacity - used, "%s%u",
                                      separator, list.size[i]);
    used += written > 0 ? static_cast<std::size_t>(written) : 0;
  }
  if (list.more && used < capacity) {
    std::snprintf(text + used, capacity - used, " and more");
  }
}
