// kavro-embed: writes a cursor as C source under a name of its own.
//
// Reads the cursor file or the picture SOURCE, telling them apart by their
// first byte (a Windows cursor or icon file and an X bitmap too, by their
// first bytes: foreign_cursor.h), and writes NAME.c, the array NAME of
// its 64 mask bytes, and NAME.h, which declares it and defines its hot
// spot. Each file is written only when its text changes, replaced whole,
// and only where it is one that kavro-embed wrote. Quiet on success; status
// 1 on a failure, 2 on a usage error.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "formats/cursor_file.h"
#include "formats/foreign_cursor.h"
#include "forms/embed_source.h"
#include "forms/form_source.h"
#include "forms/form_table.h"
#include "run/command_line.h"
#include "run/embed_files.h"
#include "run/input_faults.h"
#include "text/source_text.h"

namespace {

// The help, around a line for each form of the table and the forms that
// --inverted is for, which write_description puts in.
constexpr char kDescriptionStart[] =
    "Writes NAME.c, the array NAME of the 64 mask bytes of the cursor in\n"
    "SOURCE, and NAME.h, which declares it for C and C++ and defines\n"
    "NAME_hot_x and NAME_hot_y. SOURCE is a cursor file or a picture (as\n"
    "kavro-cursor reads it), told apart by what it holds, or a Windows\n"
    "cursor or icon file (.cur, .ico) of 1 bit a pixel, 16x16 or 32x32 with\n"
    "all but the top-left 16x16 transparent, or a 16x16 X bitmap; - reads\n"
    "standard input. Each file is written only when its text changes, and\n"
    "replaced whole; a NAME.c or NAME.h that kavro-embed did not write is\n"
    "kept, and the run fails.\n"
    "\n"
    "Options may follow the operands; -- ends them. An option of one value\n"
    "takes it as the next word or after '=' (--for=sdl).\n"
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
    "  --for FORM      write what FORM's call takes, NAME.h naming its arrays\n"
    "                  (where a hot spot is given, the call takes it only\n"
    "                  inside its image):\n";
constexpr char kDescriptionEnd[] =
    "  --help          print this help and exit\n"
    "  --version       print the version and exit\n";

// The form without --for: forms.def's first, as kavro_add_cursor takes it
// without FOR.
constexpr CursorForm kDefaultForm = CursorForm::kDos;
static_assert(static_cast<int>(kDefaultForm) == 0, "forms.def's first");

// The help, put together before the command line is read.
char g_description[sizeof kDescriptionStart + sizeof kDescriptionEnd + 2048];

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
                              g_description, kOptions,      kOptionCount};

// Puts the help together: a line for each form, its word and its call,
// and its hot spots where the call takes fewer than a cursor has. The
// room holds a line of 80 characters for each form beyond.
void write_description() {
  SourceText out{g_description};
  out << kDescriptionStart;
  std::size_t count = 0;
  const FormRow* const rows = form_rows(&count);
  for (std::size_t i = 0; i < count; ++i) {
    const FormRow& row = rows[i];
    out << "                    " << row.word;
    for (std::size_t pad = std::strlen(row.word); pad < 9; ++pad) {
      out << " ";
    }
    out << row.call;
    if (row.form == kDefaultForm) {
      out << ", the default";
    }
    if (row.hot_spot.low != -kHotSpotLimit ||
        row.hot_spot.high != kHotSpotLimit) {
      out << ", hot spot " << row.hot_spot.low << " to " << row.hot_spot.high;
    }
    out << "\n";
  }
  char inverted[64];
  list_form_words(inverted, sizeof inverted, takes_inverted);
  out << "  --inverted black|white\n                  for " << inverted
      << ", which has no inverted pixel: what to draw\n"
         "                  in its place\n"
      << kDescriptionEnd;
  *out.at = '\0';
}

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

// Reads --hot-spot's values; reports what is wrong with them.
bool read_hot_spot(const GivenOption& given, HotSpot* hot_spot) {
  hot_spot->given = given.given;
  const char* const* const values = given.values;
  if (!given.given || (read_coordinate(values[0], &hot_spot->x) &&
                       read_coordinate(values[1], &hot_spot->y))) {
    return true;
  }
  char text[2 * sizeof(ShownName) + 128];
  std::snprintf(text, sizeof text,
                "--hot-spot takes two whole numbers from -16 to 16, x and "
                "then y, not '%s %s'",
                shown(values[0]).text, shown(values[1]).text);
  report_usage_error(kProgram, text);
  return false;
}

// Reads --for and --inverted.
bool read_form(const GivenOption* given, FormCursor* form) {
  form->form = kDefaultForm;
  form->inverted = InvertedAs::kRefused;
  char forms[128];
  char text[sizeof(ShownName) + sizeof forms + 96];
  if (given[kForm].given) {
    const char* const word = given[kForm].values[0];
    const FormRow* const row = find_form(word);
    if (row == nullptr) {
      list_form_words(forms, sizeof forms, nullptr);
      std::snprintf(text, sizeof text, "--for takes %s, not '%s'", forms,
                    shown(word).text);
      report_usage_error(kProgram, text);
      return false;
    }
    form->form = row->form;
  }
  if (!given[kInverted].given) {
    return true;
  }
  const char* const colour = given[kInverted].values[0];
  if (!form_row(form->form).takes_inverted) {
    list_form_words(forms, sizeof forms, takes_inverted);
    std::snprintf(text, sizeof text,
                  "--inverted is for --for %s only; the other calls show "
                  "inverted pixels",
                  forms);
    report_usage_error(kProgram, text);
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

// Reads the picture on `input`, whose first `start_size` bytes are in
// `start`, and closes it.
bool read_picture_source(const char* name, const char* mask_name,
                         const unsigned char* start, std::size_t start_size,
                         std::FILE* input, Source* source) {
  PictureError error{};
  errno = 0;
  const PictureResult result =
      read_picture(input, &source->cursor, &error, start, start_size);
  const int read_errno = errno;
  // What was read cannot be trusted once the close fails.
  errno = 0;
  const bool closed = std::fclose(input) == 0;
  const int close_errno = errno;
  if (result == PictureResult::kRefused) {
    report_picture_error(kProgram, Wanted::kEither, name, error);
    return false;
  }
  if (mask_name != nullptr) {
    report_mask_unused(kProgram, name);
    return false;
  }
  if (result == PictureResult::kInputError || !closed) {
    report_input_error(
        kProgram, "read", name,
        result == PictureResult::kInputError ? read_errno : close_errno);
    return false;
  }
  return true;
}

// Reads the cursor file of the `size` bytes in `bytes`, the first 70 of
// the file. With `hot_spot_given` its header is not checked.
bool read_cursor_source(const char* name, const char* mask_name,
                        const unsigned char* bytes, std::size_t size,
                        bool hot_spot_given, Source* source) {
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

// Reads and closes the Windows file or X bitmap on `input` that its first
// `size` bytes in `bytes` tell as `form`.
bool read_foreign_source(const char* name, const char* mask_name,
                         ForeignForm form, const unsigned char* bytes,
                         std::size_t size, std::FILE* input, Source* source) {
  bool has_hot_spot = false;
  const bool read =
      read_foreign_cursor(kProgram, "read", name, form, bytes, size, input,
                          mask_name, &source->cursor, &has_hot_spot);
  errno = 0;
  if (std::fclose(input) != 0 && read) {
    report_input_error(kProgram, "read", name, errno);
    return false;
  }
  return read;
}

// Reads SOURCE (standard input for "-"), told by its first bytes: a
// Windows file or an X bitmap (foreign_cursor.h), a picture, or else a
// cursor file, of which only the first 70 bytes are read.
bool read_source(const char* name, const char* mask_name, bool hot_spot_given,
                 Source* source) {
  std::FILE* input = open_input(name);
  if (input == nullptr) {
    report_input_error(kProgram, "open", name, errno);
    return false;
  }
  name = input_label(name);
  unsigned char start[kCursorBytes];
  errno = 0;
  const std::size_t size = std::fread(start, 1, sizeof start, input);
  const int read_errno = errno;
  if (std::ferror(input) != 0) {
    std::fclose(input);
    report_input_error(kProgram, "read", name, read_errno);
    return false;
  }
  const ForeignForm form = foreign_form(start, size);
  if (form != ForeignForm::kNone) {
    return read_foreign_source(name, mask_name, form, start, size, input,
                               source);
  }
  source->picture = size > 0 && is_picture_start(start[0]);
  source->hot_spot_line = size > 0 && start[0] == 'h';
  if (source->picture) {
    return read_picture_source(name, mask_name, start, size, input, source);
  }
  errno = 0;
  if (std::fclose(input) != 0) {
    report_input_error(kProgram, "read", name, errno);
    return false;
  }
  return read_cursor_source(name, mask_name, start, size, hot_spot_given,
                            source);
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

// Reports that the form's call cannot take the cursor read from
// `source_name`: an inverted pixel of a picture where compilers place their
// errors, "NAME:LINE:COLUMN: ", and of any other file by its row and
// column.
void report_form_error(const FormError& error, const char* source_name,
                       const Source& source) {
  if (error.fault != FormFault::kInvertedPixel) {
    std::fprintf(stderr, "kavro-embed: %s: %s\n", shown(source_name).text,
                 error.text);
    return;
  }
  const char* const fix = " (--inverted black or --inverted white)";
  if (source.picture) {
    std::fprintf(stderr, "%s:%d:%d: the pixel %s%s\n", shown(source_name).text,
                 error.row + (source.hot_spot_line ? 2 : 1), error.column + 1,
                 error.text, fix);
    return;
  }
  std::fprintf(stderr,
               "kavro-embed: %s: the pixel in row %d, column %d (from 0) "
               "%s%s\n",
               shown(source_name).text, error.row, error.column, error.text,
               fix);
}

// Writes NAME.c and NAME.h of `form` as write_embed_texts does; reports
// where the form's call cannot take the cursor `read` from `source_name`.
int write_form_files(const char* folder, const FormCursor& form,
                     const char* source_name, const Source& read) {
  // Static, as write_embed_files keeps its texts: 4 KiB is too much for
  // some systems' stacks.
  static char source[kEmbedTextBytes];
  static char header[kEmbedTextBytes];
  FormTexts texts = {source, 0, header, 0};
  FormError error;  // set where it fails
  if (!format_form(form, &texts, &error)) {
    report_form_error(error, source_name, read);
    return kStatusFailed;
  }
  const EmbedTexts made = {form.name, source, texts.source_length, header,
                           texts.header_length};
  return write_embed_texts(kProgram, folder, made);
}

}  // namespace

int main(int argc, char** argv) {
  // Put together only for --help, so that a conversion costs nothing more.
  if (std::find_if(argv + 1, argv + argc, [](const char* word) {
        return std::strcmp(word, "--help") == 0;
      }) != argv + argc) {
    write_description();
  }
  CommandLine line{};
  int status = kStatusDone;
  if (!read_command_line(kProgram, argc, argv, &line, &status)) {
    return status;
  }
  const GivenOption* const given = line.options;
  const char* const name = line.operands[0];
  const char* const source_name = line.operands[1];
  const char* const mask_name =
      given[kMask].given ? given[kMask].values[0] : nullptr;
  HotSpot hot_spot{};
  FormCursor form{};
  if (!read_hot_spot(given[kHotSpot], &hot_spot) || !read_form(given, &form) ||
      !name_is_usable(name)) {
    return kStatusUsage;
  }
  if (mask_name != nullptr && is_standard_stream(source_name) &&
      is_standard_stream(mask_name)) {
    return report_usage_error(kProgram, kStandardInputOnce);
  }
  Source source{};
  if (!read_source(source_name, mask_name, hot_spot.given, &source) ||
      !take_hot_spot(input_label(source_name), hot_spot, &source)) {
    return kStatusFailed;
  }
  form.name = name;
  form.cursor = source.cursor;
  form.constant = given[kConstant].given;
  const char* const folder =
      given[kFolder].given ? given[kFolder].values[0] : nullptr;
  return write_form_files(folder, form, input_label(source_name), source);
}
