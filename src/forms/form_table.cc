#include "forms/form_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "formats/colour_image.h"
#include "forms/embed_source.h"
#include "forms/form_source.h"

namespace {

// DOS's form, the 64 bytes of the cursor file's masks (embed_source.h).
bool format_dos_files(const FormCursor& cursor, FormTexts* texts,
                      FormError* /*error*/) {
  unsigned char bytes[kCursorBytes];
  encode_cursor(cursor.cursor, bytes);
  const EmbedCursor embed = {cursor.name, bytes + kCursorHeaderBytes,
                             cursor.cursor.hot_x, cursor.cursor.hot_y,
                             cursor.constant};
  texts->header_length = format_embed_header(embed, texts->header);
  texts->header[texts->header_length] = '\0';  // for the stamp check
  texts->source_length =
      format_embed_source(embed, texts->header, texts->source);
  return true;
}

// A form's word and names as forms.def gives them, in CursorForm's order.
struct DefinedForm {
  const char* word;
  const char* declares;
};
constexpr DefinedForm kDefined[] = {
#define KAVRO_FORM(identifier, word, names) {word, names},
#include "forms/forms.def"
#undef KAVRO_FORM
};

// The row of the two-colour form `form`, its word and names from
// forms.def.
constexpr FormRow two_colour_row(CursorForm form, const char* call, int size,
                                 HotSpotRange hot_spot, bool inverted,
                                 decltype(FormRow::format) format) {
  const DefinedForm& defined = kDefined[static_cast<std::size_t>(form)];
  return {form, defined.word, defined.declares, call,    false, size,
          size, hot_spot,     inverted,         nullptr, format};
}

// The row of the colour form `form`: an image of any size, which holds
// its hot spot.
constexpr FormRow colour_row(CursorForm form, const char* call,
                             const char* const_refusal) {
  const DefinedForm& defined = kDefined[static_cast<std::size_t>(form)];
  return {form,
          defined.word,
          defined.declares,
          call,
          true,
          0,
          0,
          {0, kColourImageLimit - 1},
          false,
          const_refusal,
          nullptr};
}

// SDL, Windows and X take a hot spot inside their image only; Windows'
// 32x32 holds the cursor at its top left, so that every hot spot of a
// cursor from 0 (its own range ends at 16) lies in it. DOS takes the
// cursor's own range. The colour calls copy the pixels but for SDL's and
// GLFW's, which point to them as they are, not const.
constexpr FormRow kRows[] = {
    two_colour_row(CursorForm::kDos, "INT 33h function 9", kCursorSize,
                   {-kHotSpotLimit, kHotSpotLimit}, false, format_dos_files),
    two_colour_row(CursorForm::kSdl, "SDL_CreateCursor", kSdlSize,
                   {0, kSdlSize - 1}, false, format_sdl_files),
    two_colour_row(CursorForm::kWindows, "CreateCursor", kWindowsSize,
                   {0, kHotSpotLimit}, false, format_windows_files),
    two_colour_row(CursorForm::kX11, "XCreatePixmapCursor", kX11Size,
                   {0, kX11Size - 1}, true, format_x11_files),
    colour_row(CursorForm::kSdlColor, "SDL_CreateColorCursor",
               "SDL_CreateRGBSurfaceWithFormatFrom takes the pixels as "
               "void *, not const void *, so the array cannot be const; "
               "leave out --const"),
    colour_row(CursorForm::kGlfw, "glfwCreateCursor",
               "GLFWimage holds the pixels as unsigned char *, not const "
               "unsigned char *, so the array cannot be const; leave out "
               "--const"),
    colour_row(CursorForm::kXcursor, "XcursorImageLoadCursor", nullptr),
    colour_row(CursorForm::kWindowsColor, "CreateIconIndirect", nullptr),
};
static_assert(std::size(kRows) == std::size(kDefined),
              "a row for each form of forms.def");

// Each row stands at its form's place, where form_row looks.
constexpr bool rows_in_order() {
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    if (static_cast<std::size_t>(kRows[i].form) != i) {
      return false;
    }
  }
  return true;
}
static_assert(rows_in_order(), "the rows in forms.def's order");

}  // namespace

const FormRow* form_rows(std::size_t* count) {
  *count = std::size(kRows);
  return kRows;
}

const FormRow& form_row(CursorForm form) {
  return kRows[static_cast<std::size_t>(form)];
}

const FormRow* find_form(const char* word) {
  const auto* const row = std::find_if(
      std::begin(kRows), std::end(kRows),
      [word](const FormRow& r) { return std::strcmp(word, r.word) == 0; });
  return row == std::end(kRows) ? nullptr : row;
}

bool takes_hot_spot(const FormRow& row, int x, int y) {
  const HotSpotRange range = row.hot_spot;
  return x >= range.low && x <= range.high && y >= range.low && y <= range.high;
}

bool format_form(const FormCursor& cursor, FormTexts* texts, FormError* error) {
  const FormRow& row = form_row(cursor.form);
  if (row.format == nullptr) {
    error->fault = FormFault::kHotSpotOutside;
    std::snprintf(error->text, sizeof error->text,
                  "%s takes a colour image, not a two-colour cursor", row.call);
    return false;
  }
  const int x = cursor.cursor.hot_x;
  const int y = cursor.cursor.hot_y;
  if (!takes_hot_spot(row, x, y)) {
    error->fault = FormFault::kHotSpotOutside;
    std::snprintf(error->text, sizeof error->text,
                  "the hot spot %d %d lies outside the %dx%d image that %s "
                  "takes; move it into %d..%d for each of x and y",
                  x, y, row.width, row.height, row.call, row.hot_spot.low,
                  row.hot_spot.high);
    return false;
  }
  return row.format(cursor, texts, error);
}

bool takes_inverted(const FormRow& row) { return row.takes_inverted; }

bool is_colour_form(const FormRow& row) { return row.colour; }

bool is_two_colour_form(const FormRow& row) { return !row.colour; }

void list_form_words(char* text, std::size_t size,
                     bool (*wanted)(const FormRow& row)) {
  const FormRow* picked[std::size(kRows)];
  std::size_t count = 0;
  for (const FormRow& row : kRows) {
    if (wanted == nullptr || wanted(row)) {
      picked[count++] = &row;
    }
  }
  std::size_t at = 0;
  text[0] = '\0';
  for (std::size_t i = 0; i < count && at < size; ++i) {
    const char* const before = i == 0 ? "" : i + 1 == count ? " or " : ", ";
    const int length =
        std::snprintf(text + at, size - at, "%s%s", before, picked[i]->word);
    at += length > 0 ? static_cast<std::size_t>(length) : size;
  }
}
