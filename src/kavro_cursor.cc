// kavro-cursor: makes a cursor file from a picture file.
//
// Reads the whole picture first, so that a bad picture, or a run ended
// while it waits for one, never touches the cursor file; then writes the
// 70 bytes to a new file that replaces an earlier cursor file only once it
// is complete. Quiet on success; status 1 on a failure, 2 on a usage error.

#include <cerrno>
#include <cstdio>

#include "command_line.h"
#include "cursor_file.h"
#include "file_facts.h"
#include "input_faults.h"
#include "replacement.h"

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
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n";

constexpr Program kProgram = {"kavro-cursor", "PICTURE CURSOR-FILE", 2,
                              kDescription};

// Reads and closes the picture, and tells which file it is in `facts`
// where the system can. Reports what stops it.
bool read_picture_file(const char* name, Cursor* cursor, FileFacts* facts) {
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
  // What was read cannot be trusted once the close fails.
  errno = 0;
  const bool closed = std::fclose(input) == 0;
  const int close_errno = errno;
  if (result == PictureResult::kRefused) {
    report_picture_error(name, error);
    return false;
  }
  if (result == PictureResult::kInputError || !closed) {
    report_input_error(
        kProgram, "read the picture", name,
        result == PictureResult::kInputError ? read_errno : close_errno);
    return false;
  }
  return true;
}

int write_cursor_file(const char* name, const Cursor& cursor) {
  unsigned char bytes[kCursorBytes];
  encode_cursor(cursor, bytes);
  Replacement output{};
  if (!begin_replacement(name, &output)) {
    report_create_failure(kProgram, name, output);
    return kStatusFailed;
  }
  const bool written =
      std::fwrite(bytes, 1, sizeof bytes, output.stream) == sizeof bytes;
  if (!written) {
    output.error = errno;
  }
  const ReplacementEnd end =
      written ? commit_replacement(&output) : abandon_replacement(&output);
  if (end != ReplacementEnd::kDone) {
    report_write_failure(kProgram, name, output, end);
    return kStatusFailed;
  }
  return kStatusDone;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 0;
  int status = kStatusDone;
  if (!read_command_line(kProgram, argc, argv, &first, &status)) {
    return status;
  }
  Cursor cursor{};
  FileFacts picture{};
  if (!read_picture_file(argv[first], &cursor, &picture)) {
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
  return write_cursor_file(argv[first + 1], cursor);
}
