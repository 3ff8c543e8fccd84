// Writes NAME.c and NAME.h of a colour form for the docs test, as
// kavro-embed's colour forms are to be asked for:
//
//   colour_embed -o FOLDER --for FORM [--const] [--size N]
//                [--hot-spot X Y] NAME FILE
//
// FILE is a PNG, a Windows .cur or .ico, or an Xcursor file, told apart by
// content. A test's tool, not kavro-embed: no replacement, no NAME checks.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "formats/byte_source.h"
#include "formats/icon_image.h"
#include "formats/png_image.h"
#include "formats/xcursor_image.h"
#include "forms/colour_source.h"
#include "test_support.h"

namespace {

int refuse(const std::string& why) {
  std::fprintf(stderr, "colour_embed: %s\n", why.c_str());
  return 1;
}

bool decode(const std::string& bytes, unsigned size, ColourImage* image,
            ColourError* error) {
  const auto* start = reinterpret_cast<const unsigned char*>(bytes.data());
  if (is_png(start, bytes.size())) {
    return decode_png(start, bytes.size(), image, error);
  }
  if (is_xcursor(start, bytes.size())) {
    XcursorFacts facts{};
    return decode_xcursor(memory_source(start, bytes.size()), size, image,
                          &facts, error) == XcursorResult::kDecoded;
  }
  return decode_icon_image(start, bytes.size(), size, image, error);
}

bool write_file(const std::string& path, const ColourCursor& cursor,
                bool header) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  const ColourSink sink{file, write_to_stream};
  const bool written = header ? write_colour_header(cursor, sink)
                              : write_colour_source(cursor, sink);
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = ".";
  ColourForm form = ColourForm::kSdlColor;
  bool constant = false;
  bool has_hot_spot = false;
  unsigned size = 0;
  unsigned hot_x = 0;
  unsigned hot_y = 0;
  int at = 1;
  for (; at < argc && argv[at][0] == '-'; ++at) {
    const std::string option = argv[at];
    if (option == "--const") {
      constant = true;
    } else if (option == "-o" && at + 1 < argc) {
      folder = argv[++at];
    } else if (option == "--for" && at + 1 < argc) {
      if (!read_colour_form(argv[++at], &form)) {
        return refuse(std::string("no colour form ") + argv[at]);
      }
    } else if (option == "--size" && at + 1 < argc) {
      size = static_cast<unsigned>(std::strtoul(argv[++at], nullptr, 10));
    } else if (option == "--hot-spot" && at + 2 < argc) {
      hot_x = static_cast<unsigned>(std::strtoul(argv[++at], nullptr, 10));
      hot_y = static_cast<unsigned>(std::strtoul(argv[++at], nullptr, 10));
      has_hot_spot = true;
    } else {
      return refuse("unknown option " + option);
    }
  }
  if (argc - at != 2) {
    return refuse("usage: colour_embed [options] NAME FILE");
  }
  const char* const name = argv[at];
  const std::string bytes = bytes_of(argv[at + 1]);
  auto image = std::make_unique<ColourImage>();
  ColourError error{};
  if (!decode(bytes, size, image.get(), &error)) {
    return refuse(std::string(argv[at + 1]) + " " + error.text);
  }
  if (!has_hot_spot) {
    hot_x = image->hot_x;
    hot_y = image->hot_y;
  }
  if (constant && colour_const_refusal(form) != nullptr) {
    return refuse(colour_const_refusal(form));
  }
  if (!check_hot_spot_inside(*image, hot_x, hot_y, &error)) {
    return refuse(std::string(argv[at + 1]) + " " + error.text);
  }
  const ColourCursor cursor{name, form, image.get(), hot_x, hot_y, constant};
  const std::string base = folder + "/" + name;
  if (!write_file(base + ".c", cursor, false) ||
      !write_file(base + ".h", cursor, true)) {
    return refuse("cannot write " + base + ".c and .h");
  }
  return 0;
}
