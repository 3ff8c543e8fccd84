// kavro-embed: writes a cursor as C source under a name of its own.
//
// Reads SOURCE, whatever file holds the cursor (cursor_input.h), and
// writes NAME.c, the array NAME of
// its 64 mask bytes, and NAME.h, which declares it and defines its hot
// spot. Each file is written only when its text changes, replaced whole,
// and only where it is one that kavro-embed wrote. Quiet on success; status
// 1 on a failure, 2 on a usage error.

#include <cstdio>
#include <cstring>

#include "formats/colour_image.h"
#include "formats/cursor_file.h"
#include "forms/colour_source.h"
#include "forms/embed_source.h"
#include "forms/form_source.h"
#include "forms/form_table.h"
#include "run/command_line.h"
#include "run/cursor_input.h"
#include "run/embed_files.h"
#include "run/input_faults.h"
#include "text/source_text.h"

namespace {

// The help, around a line for each form of the table and the forms that
// --inverted is for, which describe puts in.
constexpr char kDescriptionStart[] =
    "Writes NAME.c, the array NAME of the 64 mask bytes of the cursor in\n"
    "SOURCE, and NAME.h, which declares it for C and C++ and defines\n"
    "NAME_hot_x and NAME_hot_y. SOURCE is a cursor file or a picture (as\n"
    "kavro-cursor reads it), told apart by what it holds, or a Windows\n"
    "cursor or icon file (.cur, .ico) of 1 bit a pixel, 16x16 or 32x32 with\n"
    "all but the top-left 16x16 transparent, a 16x16 X bitmap, or a 16x16\n"
    "colour source (see below) of opaque black, white and #FF00FF (inverted)\n"
    "and fully transparent pixels; - reads standard input. Each file is\n"
    "written only when its text changes, and replaced whole; a NAME.c or\n"
    "NAME.h that kavro-embed did not write is kept, and the run fails.\n"
    "\n"
    "Options may follow the operands; -- ends them. An option of one value\n"
    "takes it as the next word or after '=' (--for=sdl).\n"
    "\n"
    "NAME is a C identifier of at most 31 characters that does not end in\n"
    "_hot_x or _hot_y.\n"
    "\n"
    "  -o DIR          write the files in the folder DIR, not here\n"
    "  --hot-spot X Y  the hot spot (each from " KAVRO_HOT_SPOT_FROM_TO
    "), for a cursor file\n"
    "                  whose header holds something else, a picture without\n"
    "                  a hot spot line, an icon (.ico) or a PNG, which have\n"
    "                  none, or an X bitmap; it replaces a .cur's, an\n"
    "                  Xcursor file's or an X bitmap's own\n"
    "  --mask FILE     the X bitmap of an X bitmap's mask (without it, every\n"
    "                  pixel shows, black where a bit is set, else white)\n"
    "  --const         declare the array const\n"
    "  --for FORM      write what FORM's call takes, NAME.h naming its arrays\n"
    "                  (where a hot spot is given, the call takes it only\n"
    "                  inside its image):\n";
constexpr char kColourForms[] =
    "\n"
    "The colour forms take SOURCE as a PNG, an Xcursor file or a Windows\n"
    "cursor or icon file of any depth, 1 to 256 pixels each way, with alpha;\n"
    "--hot-spot is then from 0, inside the image, and a PNG needs it:\n";
constexpr char kDescriptionEnd[] =
    "  --size N        an Xcursor file's nominal size, or a Windows file's\n"
    "                  width, where it holds several, for any form\n"
    "  --help          print this help and exit\n"
    "  --version       print the version and exit\n";

// The form without --for: forms.def's first, as kavro_add_cursor takes it
// without FOR.
constexpr CursorForm kDefaultForm = CursorForm::kDos;
static_assert(static_cast<int>(kDefaultForm) == 0, "forms.def's first");

// The help, put together when --help asks for it.
char g_description[sizeof kDescriptionStart + sizeof kColourForms +
                   sizeof kDescriptionEnd + 2048];

const char* describe();

constexpr Option kOptions[] = {{"-o", 1},    {"--hot-spot", 2}, {"--const", 0},
                               {"--for", 1}, {"--inverted", 1}, {"--mask", 1},
                               {"--size", 1}};
enum OptionIndex {
  kFolder,
  kHotSpot,
  kConstant,
  kForm,
  kInverted,
  kMask,
  kSize,
  kOptionCount
};

constexpr Program kProgram = {"kavro-embed", "NAME SOURCE", 2,       nullptr,
                              kOptions,      kOptionCount,  describe};

// A line of the help for each row that `wanted` picks: its word, padded
// to `width`, and its call, and its hot spots where the call takes fewer
// than a cursor has.
void describe_forms(SourceText* out, bool (*wanted)(const FormRow& row),
                    std::size_t width) {
  std::size_t count = 0;
  const FormRow* const rows = form_rows(&count);
  for (std::size_t i = 0; i < count; ++i) {
    const FormRow& row = rows[i];
    if (!wanted(row)) {
      continue;
    }
    *out << "                    " << row.word;
    for (std::size_t pad = std::strlen(row.word); pad < width; ++pad) {
      *out << " ";
    }
    *out << row.call;
    if (row.form == kDefaultForm) {
      *out << ", the default";
    }
    if (!row.colour && (row.hot_spot.low != -kHotSpotLimit ||
                        row.hot_spot.high != kHotSpotLimit)) {
      *out << ", hot spot " << row.hot_spot.low << " to " << row.hot_spot.high;
    }
    *out << "\n";
  }
}

// Puts the help together: a line for each form, the two-colour forms
// among the options and the colour forms after them. The room holds a
// line of 80 characters for each form beyond.
const char* describe() {
  SourceText out{g_description};
  out << kDescriptionStart;
  describe_forms(&out, is_two_colour_form, 9);
  char inverted[64];
  list_form_words(inverted, sizeof inverted, takes_inverted);
  out << "  --inverted black|white\n                  for " << inverted
      << ", which has no inverted pixel: what to draw\n"
         "                  in its place\n"
      << kColourForms;
  describe_forms(&out, is_colour_form, 14);
  out << kDescriptionEnd;
  *out.at = '\0';
  return g_description;
}

// The hot spot that --hot-spot gives.
struct HotSpot {
  bool given;
  int x;
  int y;
};

// Reads one coordinate of --hot-spot: the whole word is one, as a picture's
// hot spot line writes it.
bool read_coordinate(const char* word, int* value) {
  const auto size = static_cast<long>(std::strlen(word));
  long length = 0;
  return read_hot_spot_coordinate(word, size, value, &length) ==
             CoordinateResult::kRead &&
         length == size;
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
                "--hot-spot takes two whole numbers "
                "from " KAVRO_HOT_SPOT_FROM_TO
                ", x and "
                "then y, not '%s %s'",
                shown(values[0]).text, shown(values[1]).text);
  report_usage_error(kProgram, text);
  return false;
}

// Reads --for and --inverted.
bool read_form(const GivenOption* given, FormCursor* form) {
  form->form = kDefaultForm;
  form->inverted = InvertedAs::kRefused;
  char forms[160];
  char text[sizeof(ShownName) + sizeof forms + 160];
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

// Sets the cursor's hot spot to --hot-spot's, unless a picture's own line
// gives another, which is refused with both.
bool take_hot_spot(const char* name, const HotSpot& hot_spot,
                   CursorSource* source) {
  if (!hot_spot.given) {
    return true;
  }
  Cursor& cursor = source->cursor;
  if (source->hot_spot_line &&
      (cursor.hot_x != hot_spot.x || cursor.hot_y != hot_spot.y)) {
    std::fprintf(stderr,
                 "%s: --hot-spot %d %d differs from the hot spot "
                 "%d %d of %s's first line; leave out one of them\n",
                 kProgram.name, hot_spot.x, hot_spot.y, cursor.hot_x,
                 cursor.hot_y, shown(name).text);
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
                       const CursorSource& source) {
  if (error.fault != FormFault::kInvertedPixel) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgram.name, shown(source_name).text,
                 error.text);
    return;
  }
  const char* const fix = " (--inverted black or --inverted white)";
  if (source.kind == SourceKind::kPicture) {
    std::fprintf(stderr, "%s:%d:%d: the pixel %s%s\n", shown(source_name).text,
                 error.row + (source.hot_spot_line ? 2 : 1), error.column + 1,
                 error.text, fix);
    return;
  }
  std::fprintf(stderr,
               "%s: %s: the pixel in row %d, column %d (from 0) "
               "%s%s\n",
               kProgram.name, shown(source_name).text, error.row, error.column,
               error.text, fix);
}

// Writes NAME.c and NAME.h of `form` as write_embed_texts does; reports
// where the form's call cannot take the cursor `read` from `source_name`.
int write_form_files(const char* folder, const FormCursor& form,
                     const char* source_name, const CursorSource& read) {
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
  const EmbedTexts made = {
      form.name, source, static_cast<std::size_t>(texts.source_length), header,
      static_cast<std::size_t>(texts.header_length)};
  return write_embed_texts(kProgram, folder, made);
}

// ---- The colour forms: sdl-color, glfw, xcursor and windows-color, of a
// colour source (a PNG, an Xcursor file, a Windows file of any depth). ----

// Reads a whole decimal number of at most `most` into `value`.
bool read_count(const char* word, unsigned most, unsigned* value) {
  const char* const end = word + std::strlen(word);
  const auto [at, error] = std::from_chars(word, end, *value);
  return error == std::errc{} && at == end && *value <= most;
}

// Reads --size, where given, into `size` (else leaves it); reports what is
// wrong with it.
bool read_size(const GivenOption& given, unsigned* size) {
  if (!given.given ||
      (read_count(given.values[0], kColourImageLimit, size) && *size != 0)) {
    return true;
  }
  char text[sizeof(ShownName) + 64];
  std::snprintf(text, sizeof text,
                "--size takes a whole number from 1 to %d, not '%s'",
                kColourImageLimit, shown(given.values[0]).text);
  report_usage_error(kProgram, text);
  return false;
}

// What a colour form's command line asks, beside NAME and SOURCE.
struct ColourRequest {
  const FormRow* row;  // a colour form's
  unsigned size;       // --size's, or 0
  bool hot_spot_given;
  unsigned hot_x;
  unsigned hot_y;
};

// Reads --size and --hot-spot for a colour form, and refuses the options
// that are for the two-colour forms alone and --const where the form's
// call cannot take it; reports what is wrong.
bool read_colour_request(const GivenOption* given, ColourRequest* request) {
  char text[2 * sizeof(ShownName) + 160];
  const char* const word = request->row->word;
  const char* const refusal = request->row->const_refusal;
  if (given[kInverted].given || given[kMask].given) {
    std::snprintf(text, sizeof text,
                  "--%s is for the two-colour forms; --for %s takes a colour "
                  "source",
                  given[kMask].given ? "mask" : "inverted", word);
    report_usage_error(kProgram, text);
    return false;
  }
  if (given[kConstant].given && refusal != nullptr) {
    std::snprintf(text, sizeof text, "--const is refused for --for %s: %s",
                  word, refusal);
    report_usage_error(kProgram, text);
    return false;
  }
  if (!read_size(given[kSize], &request->size)) {
    return false;
  }
  const char* const* const values = given[kHotSpot].values;
  request->hot_spot_given = given[kHotSpot].given;
  if (request->hot_spot_given &&
      (!read_count(values[0], kColourImageLimit - 1, &request->hot_x) ||
       !read_count(values[1], kColourImageLimit - 1, &request->hot_y))) {
    std::snprintf(text, sizeof text,
                  "--hot-spot takes two whole numbers from 0 to %d for "
                  "--for %s, x and then y, not '%s %s'",
                  kColourImageLimit - 1, word, shown(values[0]).text,
                  shown(values[1]).text);
    report_usage_error(kProgram, text);
    return false;
  }
  return true;
}

// Sets the cursor's hot spot: --hot-spot's, else the file's; refuses a
// source that gives none (a PNG, an .ico) without --hot-spot, as a silent
// 0 0 is the classic wrong hot spot, and one outside the image.
bool take_colour_hot_spot(const ColourRequest& request, const char* label,
                          const ColourImage& image, ColourCursor* cursor) {
  if (!request.hot_spot_given && !image.has_hot_spot) {
    report_no_hot_spot(kProgram, label);
    return false;
  }
  cursor->hot_x = request.hot_spot_given ? request.hot_x : image.hot_x;
  cursor->hot_y = request.hot_spot_given ? request.hot_y : image.hot_y;
  ColourError error{};
  if (!check_hot_spot_inside(image, cursor->hot_x, cursor->hot_y, &error)) {
    std::fprintf(stderr, "kavro-embed: %s %s\n", shown(label).text, error.text);
    return false;
  }
  return true;
}

// Static: 256 KiB of pixels, too much for any stack.
ColourImage g_colour_image;

bool write_colour_c(const void* cursor, ColourSink sink) {
  return write_colour_source(*static_cast<const ColourCursor*>(cursor), sink);
}

bool write_colour_h(const void* cursor, ColourSink sink) {
  return write_colour_header(*static_cast<const ColourCursor*>(cursor), sink);
}

// A run of kavro-embed for the colour form of `row`: reads the colour
// source, then writes NAME.c and NAME.h as the other forms' are written.
int run_colour_form(const CommandLine& line, const FormRow& row) {
  const GivenOption* const given = line.options;
  const char* const name = line.operands[0];
  const char* const source_name = line.operands[1];
  ColourRequest request{&row, 0, false, 0, 0};
  if (!read_colour_request(given, &request) || !name_is_usable(name)) {
    return kStatusUsage;
  }
  const InputRequest input_request = {source_name, Wanted::kEither, nullptr,
                                      request.hot_spot_given};
  std::FILE* const input = open_cursor_source(kProgram, input_request);
  ColourSource source{};
  ColourCursor cursor = {name, row.form, &g_colour_image,
                         0,    0,        given[kConstant].given};
  if (input == nullptr ||
      !read_colour_source(kProgram, input_request, request.size, input,
                          &g_colour_image, &source) ||
      !take_colour_hot_spot(request, input_label(source_name), g_colour_image,
                            &cursor)) {
    return kStatusFailed;
  }
  const EmbedStream source_text = {write_colour_c, &cursor};
  const EmbedStream header_text = {write_colour_h, &cursor};
  return write_embed_streams(
      kProgram, given[kFolder].given ? given[kFolder].values[0] : nullptr, name,
      source_text, header_text);
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine line{};
  int status = kStatusDone;
  if (!read_command_line(kProgram, argc, argv, &line, &status)) {
    return status;
  }
  const GivenOption* const given = line.options;
  const char* const name = line.operands[0];
  const char* const source_name = line.operands[1];
  const FormRow* const asked =
      given[kForm].given ? find_form(given[kForm].values[0]) : nullptr;
  if (asked != nullptr && asked->colour) {
    return run_colour_form(line, *asked);
  }
  const char* const mask_name =
      given[kMask].given ? given[kMask].values[0] : nullptr;
  HotSpot hot_spot{};
  FormCursor form{};
  unsigned size = 0;  // --size's, for an Xcursor or Windows colour source
  if (!read_hot_spot(given[kHotSpot], &hot_spot) || !read_form(given, &form) ||
      (given[kSize].given && !read_size(given[kSize], &size)) ||
      !name_is_usable(name)) {
    return kStatusUsage;
  }
  if (mask_name != nullptr && is_standard_stream(source_name) &&
      is_standard_stream(mask_name)) {
    return report_usage_error(kProgram, kStandardInputOnce);
  }
  const InputRequest request = {source_name, Wanted::kEither, mask_name,
                                hot_spot.given};
  std::FILE* const input = open_cursor_source(kProgram, request);
  CursorSource source{};
  if (input == nullptr ||
      !read_two_colour_source(kProgram, request, size, input, &source) ||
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
