// kavro-cursor: makes a cursor file from a picture file.
//
// Reads the whole picture first, so that a bad picture, or a run ended
// while it waits for one, never touches the cursor file; then writes the
// 70 bytes to a new file that replaces an earlier cursor file only once it
// is complete. A Windows cursor or icon file and an X bitmap are read as
// theirs where given for the picture; --windows writes a Windows .cur.
// Quiet on success; status 1 on a failure, 2 on a usage error.

#include <cstdio>

#include "files/file_facts.h"
#include "formats/cursor_file.h"
#include "formats/foreign_cursor.h"
#include "forms/form_table.h"
#include "run/command_line.h"
#include "run/cursor_input.h"
#include "run/output_file.h"

namespace {

constexpr char kDescription[] =
    "Writes CURSOR-FILE, the 70-byte cursor file that the picture file\n"
    "PICTURE draws. An earlier CURSOR-FILE is replaced whole, or kept as it\n"
    "was when anything fails.\n"
    "\n"
    "PICTURE is text: an optional first line \"hot spot X Y\" (each "
    "from\n" KAVRO_HOT_SPOT_FROM_TO
    "; 0 0 without it), then 16 rows of 16 pixels, "
    "row 0 first:\n" KAVRO_PIXEL_LEGEND_LINE
    "kavro-picture prints the picture of a cursor file.\n"
    "PICTURE may also be a Windows cursor or icon file (.cur, .ico) of 1 bit\n"
    "a pixel, 16x16 or 32x32 with all but the top-left 16x16 transparent,\n"
    "or a 16x16 X bitmap (XBM), told by what they hold. With -, standard\n"
    "input is read, and CURSOR-FILE - writes to standard output.\n"
    "\n"
    "  --windows    write a Windows cursor file (.cur) instead: 32x32, 1 bit\n"
    "               a pixel, the cursor's 16x16 at the top left and the\n"
    "               rest transparent; the hot spot must lie in that image,\n"
    "               0 to 16 for each of x and y\n"
    "  --mask FILE  the X bitmap of an X bitmap's mask (without it, every\n"
    "               pixel shows, black where a bit is set, else white)\n"
    "  --help       print this help and exit\n"
    "  --version    print the version and exit\n";

constexpr Option kOptions[] = {{"--windows", 0}, {"--mask", 1}};
enum OptionIndex { kWindows, kMask, kOptionCount };

constexpr Program kProgram = {
    "kavro-cursor", "PICTURE CURSOR-FILE", 2, kDescription,
    kOptions,       kOptionCount};

// Writes the `size` bytes at `bytes` as the cursor file `name`, or on
// standard output for "-".
int write_cursor_file(const char* name, const unsigned char* bytes,
                      std::size_t size) {
  return is_standard_stream(name)
             ? print_output(kProgram, reinterpret_cast<const char*>(bytes),
                            size)
             : write_output_file(kProgram, name, bytes, size);
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine line{};
  int status = kStatusDone;
  if (!read_command_line(kProgram, argc, argv, &line, &status)) {
    return status;
  }
  const char* const picture_name = line.operands[0];
  const char* const cursor_name = line.operands[1];
  const GivenOption& mask = line.options[kMask];
  if (mask.given && is_standard_stream(picture_name) &&
      is_standard_stream(mask.values[0])) {
    return report_usage_error(kProgram, kStandardInputOnce);
  }
  const InputRequest request = {picture_name, Wanted::kPicture,
                                mask.given ? mask.values[0] : nullptr, false};
  FileFacts picture{};
  CursorSource source{};
  if (!read_identified_source(kProgram, request, &picture, &source)) {
    return kStatusFailed;
  }
  const Cursor& cursor = source.cursor;
  // Replacing the picture with its cursor file would lose the drawing.
  if (!is_standard_stream(cursor_name) && is_same_file(cursor_name, picture)) {
    std::fprintf(stderr,
                 "%s: %s is the picture %s itself; give the cursor "
                 "file another name\n",
                 kProgram.name, shown(cursor_name).text,
                 shown(input_label(picture_name)).text);
    return kStatusFailed;
  }
  if (!line.options[kWindows].given) {
    unsigned char bytes[kCursorBytes];
    encode_cursor(cursor, bytes);
    return write_cursor_file(cursor_name, bytes, sizeof bytes);
  }
  // The cursor covers the top-left 16x16 of the Windows cursor's image,
  // whose hot spots are CreateCursor's.
  const FormRow& windows = form_row(CursorForm::kWindows);
  if (!takes_hot_spot(windows, cursor.hot_x, cursor.hot_y)) {
    std::fprintf(stderr,
                 "%s: %s: the hot spot %d %d is outside %d..%d; "
                 "--windows puts the cursor's 16x16 pixels at the top left "
                 "of the %dx%d image, and the hot spot must lie in it\n",
                 kProgram.name, shown(input_label(picture_name)).text,
                 cursor.hot_x, cursor.hot_y, windows.hot_spot.low,
                 windows.hot_spot.high, windows.width, windows.height);
    return kStatusFailed;
  }
  unsigned char bytes[kWindowsCursorBytes];
  encode_windows_cursor(cursor, bytes);
  return write_cursor_file(cursor_name, bytes, sizeof bytes);
}
