// kavro-picture: prints the picture file of a cursor file, or writes its
// image as a PNG file.
//
// Reads the cursor file's first 70 bytes and prints their picture, the
// "hot spot" line first, on standard output, which kavro-cursor turns back
// into the same 70 bytes; with --png FILE, writes the cursor's image
// (cursor_image.h) to FILE instead, replaced whole. A Windows cursor or icon
// file and an X bitmap, told by their first bytes (foreign_cursor.h), are
// read as theirs. Refuses, with status 1, a file that cannot be a cursor
// file; status 2 on a usage error.

#include <cerrno>
#include <cstdio>

#include "command_line.h"
#include "cursor_file.h"
#include "cursor_image.h"
#include "file_facts.h"
#include "foreign_cursor.h"
#include "input_faults.h"
#include "output_file.h"
#include "png_encoder.h"

namespace {

constexpr char kDescription[] =
    "Prints the picture of the cursor file CURSOR-FILE: its first line\n"
    "\"hot spot X Y\", then 16 rows of 16 pixels, row 0 first:\n"
    "  .  transparent    #  black    O  white    ~  inverted\n"
    "kavro-cursor makes the cursor file again from that picture.\n"
    "CURSOR-FILE may also be a Windows cursor or icon file (.cur, .ico) of\n"
    "1 bit a pixel, 16x16 or 32x32 with all but the top-left 16x16\n"
    "transparent, or a 16x16 X bitmap (XBM), told by what they hold.\n"
    "\n"
    "  --png FILE   write the cursor as a PNG image to FILE instead, each\n"
    "               pixel a square of 16 by 16: transparent ones transparent\n"
    "               (alpha 0), black and white ones black and white, inverted\n"
    "               ones magenta (#FF00FF); the hot spot's square framed in\n"
    "               red (#FF0000), 2 pixels wide, and the image grown to\n"
    "               take in a hot spot outside the cursor\n"
    "  --mask FILE  the X bitmap of an X bitmap's mask (without it, every\n"
    "               pixel shows, black where a bit is set, else white)\n"
    "  --help       print this help and exit\n"
    "  --version    print the version and exit\n";

constexpr Option kOptions[] = {{"--png", 1}, {"--mask", 1}};
enum OptionIndex { kPng, kMask, kOptionCount };

constexpr Program kProgram = {"kavro-picture", "CURSOR-FILE", 1,
                              kDescription,    kOptions,      kOptionCount};

// Reads up to 70 bytes of the cursor file and closes it; sets `*size` to
// how many it holds, at most 70, and tells which file it is in `facts`
// where the system can. A Windows file or an X bitmap is read whole, into
// `*cursor`, and `*foreign` set. Reports what stops it.
bool read_cursor_file(const char* name, const char* mask_name,
                      unsigned char* bytes, std::size_t* size, Cursor* cursor,
                      bool* foreign, FileFacts* facts) {
  std::FILE* input = std::fopen(name, "rb");
  if (input == nullptr) {
    report_input_error(kProgram, "open", name, errno);
    return false;
  }
  if (!describe_open_file(input, facts)) {
    facts->has_identity = false;
  }
  errno = 0;
  *size = std::fread(bytes, 1, kCursorBytes, input);
  const int read_errno = errno;
  const bool read = std::ferror(input) == 0;
  const ForeignForm form =
      read ? foreign_form(bytes, *size) : ForeignForm::kNone;
  *foreign = form != ForeignForm::kNone;
  bool has_hot_spot = false;
  if (*foreign &&
      !read_foreign_cursor(kProgram, name, form, bytes, *size, input, mask_name,
                           cursor, &has_hot_spot)) {
    std::fclose(input);
    return false;
  }
  // What was read cannot be trusted once the close fails.
  errno = 0;
  const bool closed = std::fclose(input) == 0;
  if (!read || !closed) {
    report_input_error(kProgram, "read", name, !read ? read_errno : errno);
    return false;
  }
  if (!*foreign && mask_name != nullptr) {
    report_mask_unused(kProgram, name);
    return false;
  }
  return true;
}

// Writes the image of `cursor` as the PNG file `name`.
int write_png(const char* name, const Cursor& cursor) {
  static_assert(sizeof(Rgba) == 4, "the encoder takes 4 bytes a pixel");
  if (!png_encoder_built()) {
    std::fprintf(stderr,
                 "kavro-picture: cannot write %s: this kavro-picture was "
                 "built without a PNG encoder (stb_image_write, from "
                 "libstb-dev)\n",
                 shown(name).text);
    return kStatusFailed;
  }
  static CursorImage image;  // a megabyte at most: not on the stack
  draw_cursor_image(cursor, &image);
  int size = 0;
  unsigned char* const png =
      encode_png(reinterpret_cast<const unsigned char*>(image.pixels),
                 image.width, image.height, &size);
  if (png == nullptr) {
    std::fprintf(stderr, "kavro-picture: cannot encode %s: out of memory\n",
                 shown(name).text);
    return kStatusFailed;
  }
  const int status =
      write_output_file(kProgram, name, png, static_cast<std::size_t>(size));
  release_png(png);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 0;
  int status = kStatusDone;
  int given[kOptionCount];
  if (!read_command_line(kProgram, argc, argv, &first, &status, given)) {
    return status;
  }
  const char* const name = argv[first];
  unsigned char bytes[kCursorBytes];
  std::size_t size = 0;
  Cursor cursor{};
  bool foreign = false;
  FileFacts facts{};
  if (!read_cursor_file(name,
                        given[kMask] != 0 ? argv[given[kMask] + 1] : nullptr,
                        bytes, &size, &cursor, &foreign, &facts)) {
    return kStatusFailed;
  }
  const CursorFault fault =
      foreign ? CursorFault::kNone : decode_cursor(bytes, size, &cursor);
  if (fault != CursorFault::kNone) {
    report_cursor_fault(kProgram, Wanted::kCursorFile, name, fault, bytes, size,
                        cursor);
    return kStatusFailed;
  }
  if (given[kPng] != 0) {
    const char* const png = argv[given[kPng] + 1];
    // Replacing the cursor file with its image would lose the cursor.
    if (is_same_file(png, facts)) {
      std::fprintf(stderr,
                   "kavro-picture: %s is the cursor file %s itself; give the "
                   "PNG file another name\n",
                   shown(png).text, shown(name).text);
      return kStatusFailed;
    }
    return write_png(png, cursor);
  }
  char text[kPictureTextBytes];
  const int length = format_picture(cursor, text);
  return print_output(kProgram, text, static_cast<std::size_t>(length));
}
