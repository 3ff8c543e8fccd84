// kavro-picture: prints the picture file of a cursor file, or writes its
// image as a PNG file.
//
// Reads the cursor file's first 70 bytes and prints their picture, the
// "hot spot" line first, on standard output, which kavro-cursor turns back
// into the same 70 bytes; with --png FILE, writes the cursor's image
// (cursor_image.h) to FILE instead, replaced whole, of a picture too. A
// Windows cursor or icon file and an X bitmap, told by their first bytes
// (foreign_cursor.h), are read as theirs. Refuses, with status 1, a file
// that cannot be a cursor file; status 2 on a usage error.

#include <cstdio>

#include "files/file_facts.h"
#include "formats/cursor_file.h"
#include "formats/cursor_image.h"
#include "formats/png_encoder.h"
#include "run/command_line.h"
#include "run/cursor_input.h"
#include "run/output_file.h"

namespace {

constexpr char kDescription[] =
    "Prints the picture of the cursor file CURSOR-FILE: its first line\n"
    "\"hot spot X Y\", then 16 rows of 16 pixels, row 0 "
    "first:\n" KAVRO_PIXEL_LEGEND_LINE
    "kavro-cursor makes the cursor file again from that picture.\n"
    "CURSOR-FILE may also be a Windows cursor or icon file (.cur, .ico) of\n"
    "1 bit a pixel, 16x16 or 32x32 with all but the top-left 16x16\n"
    "transparent, or a 16x16 X bitmap (XBM), told by what they hold; with\n"
    "--png, a picture too. With -, standard input is read.\n"
    "\n"
    "  --png FILE     write the cursor as a PNG image to FILE instead (- for\n"
    "                 standard output), each pixel a square of 16 by 16:\n"
    "                 black and white ones black and white, inverted ones\n"
    "                 magenta (#FF00FF), transparent ones a checkerboard of\n"
    "                 greys (#C0C0C0 and #808080, cells of 4 by 4), which\n"
    "                 shows on a white or a black background alike; the hot\n"
    "                 spot's square framed in red (#FF0000), 2 pixels wide,\n"
    "                 and the image grown to take in a hot spot outside the\n"
    "                 cursor\n"
    "  --transparent  with --png, leave transparent pixels transparent\n"
    "                 (alpha 0), for the image to be used as one\n"
    "  --mask FILE    the X bitmap of an X bitmap's mask (without it, every\n"
    "                 pixel shows, black where a bit is set, else white)\n"
    "  --help         print this help and exit\n"
    "  --version      print the version and exit\n";

constexpr Option kOptions[] = {
    {"--png", 1}, {"--mask", 1}, {"--transparent", 0}};
enum OptionIndex { kPng, kMask, kTransparent, kOptionCount };

constexpr Program kProgram = {"kavro-picture", "CURSOR-FILE", 1,
                              kDescription,    kOptions,      kOptionCount};

// Writes the image of `cursor` as the PNG file `name`, or on standard
// output for "-".
int write_png(const char* name, const Cursor& cursor, Backdrop backdrop) {
  static_assert(sizeof(Rgba) == 4, "the encoder takes 4 bytes a pixel");
  if (!png_encoder_built()) {
    std::fprintf(stderr,
                 "%s: cannot write %s: this %s was "
                 "built without a PNG encoder (stb_image_write, from "
                 "libstb-dev)\n",
                 kProgram.name, shown(name).text, kProgram.name);
    return kStatusFailed;
  }
  static CursorImage image;  // a megabyte at most: not on the stack
  draw_cursor_image(cursor, backdrop, &image);
  int size = 0;
  unsigned char* const png =
      encode_png(reinterpret_cast<const unsigned char*>(image.pixels),
                 image.width, image.height, &size);
  if (png == nullptr) {
    std::fprintf(stderr, "%s: cannot encode %s: out of memory\n", kProgram.name,
                 shown(name).text);
    return kStatusFailed;
  }
  const int status =
      is_standard_stream(name)
          ? print_output(kProgram, reinterpret_cast<const char*>(png),
                         static_cast<std::size_t>(size))
          : write_output_file(kProgram, name, png,
                              static_cast<std::size_t>(size));
  release_png(png);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine line{};
  int status = kStatusDone;
  if (!read_command_line(kProgram, argc, argv, &line, &status)) {
    return status;
  }
  const char* const name = line.operands[0];
  const GivenOption& mask = line.options[kMask];
  const GivenOption& png = line.options[kPng];
  if (mask.given && is_standard_stream(name) &&
      is_standard_stream(mask.values[0])) {
    return report_usage_error(kProgram, kStandardInputOnce);
  }
  if (line.options[kTransparent].given && !png.given) {
    return report_usage_error(kProgram,
                              "--transparent is for --png only; a picture "
                              "shows transparent pixels as '.'");
  }
  // A picture is taken for its image only: printing its picture again
  // would be of no use.
  const InputRequest request = {
      name, png.given ? Wanted::kEither : Wanted::kCursorFile,
      mask.given ? mask.values[0] : nullptr, false};
  FileFacts facts{};
  CursorSource source{};
  if (!read_identified_source(kProgram, request, &facts, &source)) {
    return kStatusFailed;
  }
  const Cursor& cursor = source.cursor;
  if (png.given) {
    const char* const png_name = png.values[0];
    // Replacing the cursor file with its image would lose the cursor.
    if (!is_standard_stream(png_name) && is_same_file(png_name, facts)) {
      std::fprintf(stderr,
                   "%s: %s is the cursor file %s itself; give the "
                   "PNG file another name\n",
                   kProgram.name, shown(png_name).text,
                   shown(input_label(name)).text);
      return kStatusFailed;
    }
    return write_png(png_name, cursor,
                     line.options[kTransparent].given
                         ? Backdrop::kTransparent
                         : Backdrop::kCheckerboard);
  }
  char text[kPictureTextBytes];
  const int length = format_picture(cursor, text);
  return print_output(kProgram, text, static_cast<std::size_t>(length));
}
