// kavro-cursor: makes a cursor file from a picture file.
//
// Reads the whole picture first, so that a bad picture, or a run ended
// while it waits for one, never touches the cursor file; then writes the
// 70 bytes to a new file that replaces an earlier cursor file only once it
// is complete. A Windows cursor or icon file and an X bitmap are read as
// theirs where given for the picture; --windows writes a Windows .cur.
// Quiet on success; status 1 on a failure, 2 on a usage error.

#include <cerrno>
#include <cstdio>

#include "command_line.h"
#include "cursor_file.h"
#include "file_facts.h"
#include "foreign_cursor.h"
#include "input_faults.h"
#include "output_file.h"

namespace {

constexpr char kDescription[] =
    "Writes CURSOR-FILE, the 70-byte cursor file that the picture file\n"
    "PICTURE draws. An earlier CURSOR-FILE is replaced whole, or kept as it\n"
    "was when anything fails.\n"
    "\n"
    "PICTURE is text: an optional first line \"hot spot X Y\" (each from\n"
    "-16 to 16; 0 0 without it), then 16 rows of 16 pixels, row 0 first:\n"
    "  .  transparent    #  black    O  white    ~  inverted\n"
    "kavro-picture prints the picture of a cursor file.\n"
    "PICTURE may also be a Windows cursor or icon file (.cur, .ico) of 1 bit\n"
    "a pixel, 16x16 or 32x32 with all but the top-left 16x16 transparent,\n"
    "or a 16x16 X bitmap (XBM), told by what they hold (a file, not a pipe).\n"
    "\n"
    "  --windows    write a Windows cursor file (.cur) instead: 32x32, 1 bit\n"
    "               a pixel, the cursor at the top left and the rest\n"
    "               transparent; its hot spot must be from 0 to 15\n"
    "  --mask FILE  the X bitmap of an X bitmap's mask (without it, every\n"
    "               pixel shows, black where a bit is set, else white)\n"
    "  --help       print this help and exit\n"
    "  --version    print the version and exit\n";

constexpr Option kOptions[] = {{"--windows", 0}, {"--mask", 1}};
enum OptionIndex { kWindows, kMask, kOptionCount };

constexpr Program kProgram = {
    "kavro-cursor", "PICTURE CURSOR-FILE", 2, kDescription,
    kOptions,       kOptionCount};

// Reads the Windows file or X bitmap `name`, whose picture read_picture
// refused on its first line, where `input` can go back to its start; else
// reports the picture's fault.
bool read_foreign_picture(const char* name, std::FILE* input,
                          const char* mask_name, const PictureError& error,
                          Cursor* cursor) {
  unsigned char start[kForeignStartBytes];
  std::size_t start_size = 0;
  int read_error = 0;
  ForeignForm form = ForeignForm::kNone;
  if (error.line == 1 &&
      !look_again(input, start, &start_size, &form, &read_error)) {
    report_input_error(kProgram, "read the picture", name, read_error);
    return false;
  }
  if (form == ForeignForm::kNone) {
    report_picture_error(kProgram, Wanted::kPicture, name, error);
    return false;
  }
  bool has_hot_spot = false;
  return read_foreign_cursor(kProgram, name, form, start, start_size, input,
                             mask_name, cursor, &has_hot_spot);
}

// Reads and closes the picture, and tells which file it is in `facts`
// where the system can. Reports what stops it.
bool read_picture_file(const char* name, const char* mask_name, Cursor* cursor,
                       FileFacts* facts) {
  std::FILE* input = std::fopen(name, "rb");
  if (input == nullptr) {
    report_input_error(kProgram, "open the picture", name, errno);
    return false;
  }
  if (!describe_open_file(input, facts)) {
    facts->has_identity = false;
  }
  PictureError error{};
  errno = 0;
  const PictureResult result = read_picture(input, cursor, &error);
  const int read_errno = errno;
  const bool foreign_read =
      result == PictureResult::kRefused &&
      read_foreign_picture(name, input, mask_name, error, cursor);
  // What was read cannot be trusted once the close fails.
  errno = 0;
  const bool closed = std::fclose(input) == 0;
  const int close_errno = errno;
  if (result == PictureResult::kRefused && !foreign_read) {
    return false;
  }
  if (result == PictureResult::kRead && mask_name != nullptr) {
    report_mask_unused(kProgram, name);
    return false;
  }
  if (foreign_read && !closed) {
    report_input_error(kProgram, "read the picture", name, close_errno);
    return false;
  }
  if (foreign_read) {
    return true;
  }
  if (result == PictureResult::kInputError || !closed) {
    report_input_error(
        kProgram, "read the picture", name,
        result == PictureResult::kInputError ? read_errno : close_errno);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 0;
  int status = kStatusDone;
  int given[kOptionCount];
  if (!read_command_line(kProgram, argc, argv, &first, &status, given)) {
    return status;
  }
  Cursor cursor{};
  FileFacts picture{};
  if (!read_picture_file(argv[first],
                         given[kMask] != 0 ? argv[given[kMask] + 1] : nullptr,
                         &cursor, &picture)) {
    return kStatusFailed;
  }
  // Replacing the picture with its cursor file would lose the drawing.
  if (is_same_file(argv[first + 1], picture)) {
    std::fprintf(stderr,
                 "kavro-cursor: %s is the picture %s itself; give the cursor "
                 "file another name\n",
                 shown(argv[first + 1]).text, shown(argv[first]).text);
    return kStatusFailed;
  }
  if (given[kWindows] == 0) {
    unsigned char bytes[kCursorBytes];
    encode_cursor(cursor, bytes);
    return write_output_file(kProgram, argv[first + 1], bytes, sizeof bytes);
  }
  // A Windows cursor's hot spot is a pixel of its image, and kavro's
  // cursor covers the top-left 16x16 of it.
  if (cursor.hot_x < 0 || cursor.hot_x >= kCursorSize || cursor.hot_y < 0 ||
      cursor.hot_y >= kCursorSize) {
    std::fprintf(stderr,
                 "kavro-cursor: %s: the hot spot %d %d is outside 0..15, the "
                 "pixels that a Windows cursor's hot spot may be at\n",
                 shown(argv[first]).text, cursor.hot_x, cursor.hot_y);
    return kStatusFailed;
  }
  unsigned char bytes[kWindowsCursorBytes];
  encode_windows_cursor(cursor, bytes);
  return write_output_file(kProgram, argv[first + 1], bytes, sizeof bytes);
}
