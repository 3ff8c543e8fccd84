// kavro-embed: writes a cursor as C source under a name of its own.
//
// Reads the cursor file or the picture SOURCE, telling them apart by their
// first byte (a Windows cursor or icon file and an X bitmap too, by their
// first bytes: foreign_cursor.h), and writes NAME.c, the array NAME of
// its 64 mask bytes, and NAME.h, which declares it and defines its hot
// spot. Each file is written only when its text changes, replaced whole,
// and only where it is one that kavro-embed wrote. Quiet on success; status
// 1 on a failure, 2 on a usage error.

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "command_line.h"
#include "cursor_file.h"
#include "embed_files.h"
#include "embed_source.h"
#include "foreign_cursor.h"
#include "form_source.h"
#include "input_faults.h"

namespace {

constexpr char kDescription[] =
    "Writes NAME.c, the array NAME of the 64 mask bytes of the cursor in\n"
    "SOURCE, and NAME.h, which declares it for C and C++ and defines\n"
    "NAME_hot_x and NAME_hot_y. SOURCE is a cursor file or a picture (as\n"
    "kavro-cursor reads it), told apart by what it holds, or a Windows\n"
    "cursor or icon file (.cur, .ico) of 1 bit a pixel, 16x16 or 32x32 with\n"
    "all but the top-left 16x16 transparent, or a 16x16 X bitmap. Each\n"
    "file is written only when its text changes, and replaced whole; a\n"
    "NAME.c or NAME.h that kavro-embed did not write is kept, and the run\n"
    "fails.\n"
    "\n"
    "NAME is a C identifier of at most 31 characters that does not end in\n"
    "_hot_x or _hot_y.\n"
    "\n"
    "  -o DIR          write the files in the folder DIR, not here\n"
    "  --hot-spot X Y  the hot spot (each from -16 to 16), for a cursor file\n"
    "                  whose header holds something else, a picture without\n"
    "                  a hot spot line, an icon (.ico, which has none) or an\n"
    "                  X bitmap; it replaces a .cur's or an X bitmap's own\n"
    "  --mask FILE     the X bitmap of an X bitmap's mask (without it, every\n"
    "                  pixel shows, black where a bit is set, else white)\n"
    "  --const         declare the array const\n"
    "  --for FORM      write what FORM's call takes: dos (INT 33h function 9,\n"
    "                  the default), sdl (SDL_CreateCursor), windows\n"
    "                  (CreateCursor) or x11 (XCreatePixmapCursor); see\n"
    "                  NAME.h for the names\n"
    "  --inverted black|white\n"
    "                  for x11, which has no inverted pixel: what to draw\n"
    "                  in its place\n"
    "  --help          print this help and exit\n"
    "  --version       print the version and exit\n";

constexpr Option kOptions[] = {{"-o", 1},    {"--hot-spot", 2}, {"--const", 0},
                               {"--for", 1}, {"--inverted", 1}, {"--mask", 1}};
enum OptionIndex {
  kFolder,
  kHotSpot,
  kConstant,
  kForm,
  kInverted,
  kMask,
  kOptionCount
};

constexpr Program kProgram = {"kavro-embed", "NAME SOURCE", 2,
                              kDescription,  kOptions,      kOptionCount};

// The hot spot that --hot-spot gives.
struct HotSpot {
  bool given;
  int x;
  int y;
};

// Reads one coordinate of --hot-spot: a whole decimal number from -16 to 16.
bool read_coordinate(const char* word, int* value) {
  const char* const end = word + std::strlen(word);
  const auto [at, error] = std::from_chars(word, end, *value);
  return error == std::errc{} && at == end && *value >= -kHotSpotLimit &&
         *value <= kHotSpotLimit;
}

// Reads --hot-spot's values from argv[at]; reports what is wrong with them.
bool read_hot_spot(char** argv, int at, HotSpot* hot_spot) {
  hot_spot->given = at != 0;
  if (at == 0 || (read_coordinate(argv[at + 1], &hot_spot->x) &&
                  read_coordinate(argv[at + 2], &hot_spot->y))) {
    return true;
  }
  char text[2 * sizeof(ShownName) + 128];
  std::snprintf(text, sizeof text,
                "--hot-spot takes two whole numbers from -16 to 16, x and "
                "then y, not '%s %s'",
                shown(argv[at + 1]).text, shown(argv[at + 2]).text);
  report_usage_error(kProgram, text);
  return false;
}

// Reads --for and --inverted from argv (`given` says where they are).
bool read_form(char** argv, const int* given, FormCursor* form) {
  form->form = CursorForm::kDos;
  form->inverted = InvertedAs::kRefused;
  char text[sizeof(ShownName) + 96];
  const char* const word = given[kForm] != 0 ? argv[given[kForm] + 1] : "dos";
  if (!read_cursor_form(word, &form->form)) {
    std::snprintf(text, sizeof text,
                  "--for takes dos, sdl, windows or x11, not '%s'",
                  shown(word).text);
    report_usage_error(kProgram, text);
    return false;
  }
  if (given[kInverted] == 0) {
    return true;
  }
  const char* const colour = argv[given[kInverted] + 1];
  if (form->form != CursorForm::kX11) {
    report_usage_error(kProgram,
                       "--inverted is for --for x11 only; the other calls "
                       "show inverted pixels");
    return false;
  }
  if (!read_inverted_as(colour, &form->inverted)) {
    std::snprintf(text, sizeof text,
                  "--inverted takes black or white, not '%s'",
                  shown(colour).text);
    report_usage_error(kProgram, text);
    return false;
  }
  return true;
}

bool name_is_usable(const char* name) {
  char why[192];
  if (check_embed_name(name, why, sizeof why)) {
    return true;
  }
  char text[sizeof(ShownName) + sizeof why + 16];
  std::snprintf(text, sizeof text, "NAME '%s' %s", shown(name).text, why);
  report_usage_error(kProgram, text);
  return false;
}

// The cursor that SOURCE holds.
struct Source {
  Cursor cursor;
  bool picture;
  bool hot_spot_line;  // a picture's own "hot spot" line
};

// A valid cursor file starts with the low byte of its hot spot's x, from
// -16 to 16: 0x00 to 0x10, or 0xF0 to 0xFF. A valid picture starts with
// the 'h' of its hot spot line or with a pixel of its first row, '.', '#',
// 'O' or '~': 0x68, 0x2E, 0x23, 0x4F, 0x7E, none of them such a byte. So
// the first byte tells the two apart, whatever the file is called; a file
// that is neither fails as a cursor file, with the reason why it is none.
// (With --hot-spot a cursor file's header is not read, and one that starts
// with a picture's byte is taken for a picture.)
bool is_picture_start(int byte) {
  return byte == 'h' || byte == '.' || byte == '#' || byte == 'O' ||
         byte == '~';
}

// Reads the Windows file or X bitmap on `input` whose `start_size` bytes
// in `start` told it as `form`; without `form`, reports that the cursor
// file is none, or that --mask is for no file of the kind.
bool read_foreign_source(const char* name, const char* mask_name,
                         ForeignForm form, const unsigned char* start,
                         std::size_t start_size, std::FILE* input,
                         Source* source) {
  bool has_hot_spot = false;
  return read_foreign_cursor(kProgram, name, form, start, start_size, input,
                             mask_name, &source->cursor, &has_hot_spot);
}

// Reads the picture on `input`, and closes it: or, where the picture is
// refused on its first line, the Windows file or X bitmap that it may be.
bool read_picture_source(const char* name, const char* mask_name,
                         std::FILE* input, Source* source) {
  PictureError error{};
  errno = 0;
  const PictureResult result = read_picture(input, &source->cursor, &error);
  const int read_errno = errno;
  unsigned char start[kForeignStartBytes];
  std::size_t start_size = 0;
  ForeignForm form = ForeignForm::kNone;
  int look_errno = 0;
  if (result == PictureResult::kRefused && error.line == 1 &&
      !look_again(input, start, &start_size, &form, &look_errno)) {
    std::fclose(input);  // what was read is dropped anyway
    report_input_error(kProgram, "read", name, look_errno);
    return false;
  }
  const bool foreign_read = form != ForeignForm::kNone &&
                            read_foreign_source(name, mask_name, form, start,
                                                start_size, input, source);
  source->hot_spot_line = source->hot_spot_line && form == ForeignForm::kNone;
  // What was read cannot be trusted once the close fails.
  errno = 0;
  const bool closed = std::fclose(input) == 0;
  const int close_errno = errno;
  if (form != ForeignForm::kNone && (!foreign_read || !closed)) {
    if (foreign_read) {
      report_input_error(kProgram, "read", name, close_errno);
    }
    return false;
  }
  if (result == PictureResult::kRefused && form == ForeignForm::kNone) {
    report_picture_error(kProgram, Wanted::kEither, name, error);
    return false;
  }
  if (mask_name != nullptr && form == ForeignForm::kNone) {
    report_mask_unused(kProgram, name);
    return false;
  }
  if (form != ForeignForm::kNone) {
    return true;
  }
  if (result == PictureResult::kInputError || !closed) {
    report_input_error(
        kProgram, "read", name,
        result == PictureResult::kInputError ? read_errno : close_errno);
    return false;
  }
  return true;
}

// Reads the cursor file on `input`, and closes it. With `hot_spot_given`
// its header is not checked.
bool read_cursor_source(const char* name, const char* mask_name,
                        std::FILE* input, bool hot_spot_given, Source* source) {
  unsigned char bytes[kCursorBytes];
  errno = 0;
  const std::size_t size = std::fread(bytes, 1, sizeof bytes, input);
  const int read_errno = errno;
  const bool read = std::ferror(input) == 0;
  const ForeignForm form =
      read ? foreign_form(bytes, size) : ForeignForm::kNone;
  const bool foreign_read =
      form != ForeignForm::kNone &&
      read_foreign_source(name, mask_name, form, bytes, size, input, source);
  errno = 0;
  const bool closed = std::fclose(input) == 0;
  if (!read || !closed) {
    report_input_error(kProgram, "read", name, !read ? read_errno : errno);
    return false;
  }
  if (form != ForeignForm::kNone) {
    return foreign_read;
  }
  if (mask_name != nullptr) {
    report_mask_unused(kProgram, name);
    return false;
  }
  const CursorFault fault = decode_cursor(bytes, size, &source->cursor);
  if (fault == CursorFault::kNone) {
    return true;
  }
  // With --hot-spot the header may hold anything; an image is still none.
  if (hot_spot_given && fault != CursorFault::kShort) {
    return !report_other_file(kProgram, Wanted::kEither, name, bytes, size);
  }
  report_cursor_fault(kProgram, Wanted::kEither, name, fault, bytes, size,
                      source->cursor);
  return false;
}

bool read_source(const char* name, const char* mask_name, bool hot_spot_given,
                 Source* source) {
  std::FILE* input = std::fopen(name, "rb");
  if (input == nullptr) {
    report_input_error(kProgram, "open", name, errno);
    return false;
  }
  unsigned char byte = 0;
  errno = 0;
  const int first = std::fread(&byte, 1, 1, input) == 1 ? byte : EOF;
  if (std::ferror(input) != 0) {
    const int read_errno = errno;
    std::fclose(input);  // nothing was read to trust
    report_input_error(kProgram, "read", name, read_errno);
    return false;
  }
  // One byte pushed back is what the C library promises on every stream.
  if (first != EOF && std::ungetc(first, input) == EOF) {
    std::fclose(input);
    report_input_error(kProgram, "read", name, 0);
    return false;
  }
  source->picture = is_picture_start(first);
  source->hot_spot_line = first == 'h';
  return source->picture ? read_picture_source(name, mask_name, input, source)
                         : read_cursor_source(name, mask_name, input,
                                              hot_spot_given, source);
}

// Sets the cursor's hot spot to --hot-spot's, unless a picture's own line
// gives another, which is refused with both.
bool take_hot_spot(const char* name, const HotSpot& hot_spot, Source* source) {
  if (!hot_spot.given) {
    return true;
  }
  Cursor& cursor = source->cursor;
  if (source->hot_spot_line &&
      (cursor.hot_x != hot_spot.x || cursor.hot_y != hot_spot.y)) {
    std::fprintf(stderr,
                 "kavro-embed: --hot-spot %d %d differs from the hot spot "
                 "%d %d of %s's first line; leave out one of them\n",
                 hot_spot.x, hot_spot.y, cursor.hot_x, cursor.hot_y,
                 shown(name).text);
    return false;
  }
  cursor.hot_x = hot_spot.x;
  cursor.hot_y = hot_spot.y;
  return true;
}

// Writes NAME.c and NAME.h of `form`, a form other than DOS's, as
// write_embed_files does; reports where the form's call cannot take the
// cursor read from `source_name`.
int write_form_files(const char* folder, const FormCursor& form,
                     const char* source_name) {
  // Static, as write_embed_files keeps its texts: 4 KiB is too much for
  // some systems' stacks.
  static char source[kEmbedTextBytes];
  static char header[kEmbedTextBytes];
  int source_length = 0;
  int header_length = 0;
  FormError error;  // set where it fails
  if (!format_form_files(form, source, &source_length, header, &header_length,
                         &error)) {
    std::fprintf(stderr, "kavro-embed: %s: %s%s\n", shown(source_name).text,
                 error.text,
                 error.fault == FormFault::kInvertedPixel
                     ? " (--inverted black or --inverted white)"
                     : "");
    return kStatusFailed;
  }
  const EmbedTexts texts = {form.name, source, source_length, header,
                            header_length};
  return write_embed_texts(kProgram, folder, texts);
}

}  // namespace

int main(int argc, char** argv) {
  int first = 0;
  int status = kStatusDone;
  int given[kOptionCount];
  if (!read_command_line(kProgram, argc, argv, &first, &status, given)) {
    return status;
  }
  HotSpot hot_spot{};
  FormCursor form{};
  if (!read_hot_spot(argv, given[kHotSpot], &hot_spot) ||
      !read_form(argv, given, &form) || !name_is_usable(argv[first])) {
    return kStatusUsage;
  }
  Source source{};
  const char* const mask_name =
      given[kMask] != 0 ? argv[given[kMask] + 1] : nullptr;
  if (!read_source(argv[first + 1], mask_name, hot_spot.given, &source) ||
      !take_hot_spot(argv[first + 1], hot_spot, &source)) {
    return kStatusFailed;
  }
  unsigned char bytes[kCursorBytes];
  encode_cursor(source.cursor, bytes);
  const EmbedCursor cursor = {argv[first], bytes + kCursorHeaderBytes,
                              source.cursor.hot_x, source.cursor.hot_y,
                              given[kConstant] != 0};
  const char* const folder =
      given[kFolder] != 0 ? argv[given[kFolder] + 1] : nullptr;
  if (form.form != CursorForm::kDos) {
    form.name = cursor.name;
    form.cursor = source.cursor;
    form.constant = cursor.constant;
    return write_form_files(folder, form, argv[first + 1]);
  }
  return write_embed_files(kProgram, folder, cursor);
}
