// The forms that kavro-embed writes, one row each: the word that names it
// (--for, and kavro_add_cursor's FOR), the names its NAME.h declares, its
// call, its image, the hot spots the call takes, whether --inverted and
// --const apply, and, for a two-colour form, the writer of its NAME.c and
// NAME.h. A colour form's files are written by colour_source.h, a piece
// at a time, and its row points to no writer, so that a program that reads
// the table for a two-colour form links none of the colour code. forms.def
// holds the words and the names, which kavro's CMake reads too; a form is added
// as a line there and a row in form_table.cc.
#ifndef KAVRO_FORM_TABLE_H_
#define KAVRO_FORM_TABLE_H_

#include <cstddef>

#include "forms/cursor_forms.h"
#include "forms/form_cursor.h"

// The hot spots a call takes, for each of x and y: from `low` to `high`.
struct HotSpotRange {
  int low;
  int high;
};

struct FormRow {
  CursorForm form;
  const char* word;      // forms.def's
  const char* declares;  // forms.def's: NAME.h's names, NAME for the name
  const char* call;      // the call its files are for
  bool colour;  // of a colour image of any size, not a two-colour cursor
  int width;    // of the image the call takes, in pixels; 0 for any size
  int height;
  HotSpotRange hot_spot;  // each inside the image, and in a cursor's own
  bool takes_inverted;    // --inverted: what to draw for an inverted pixel
  // Why --const is refused, as a sentence that follows "--const is refused
  // for --for WORD: " (the call's pointer to the pixels is not const);
  // nullptr where the form takes --const.
  const char* const_refusal;
  // Writes NAME.c and NAME.h of a cursor whose hot spot the row takes;
  // returns false with `error` set where the call cannot take its pixels.
  // nullptr for a colour form.
  bool (*format)(const FormCursor& cursor, FormTexts* texts, FormError* error);
};

// The rows, in forms.def's order, and how many there are.
const FormRow* form_rows(std::size_t* count);

// The row of `form`.
const FormRow& form_row(CursorForm form);

// The row that `word` names, or nullptr where it names none (the words
// are matched whole, in their case).
const FormRow* find_form(const char* word);

// Whether the call of `row` takes the hot spot x y.
bool takes_hot_spot(const FormRow& row, int x, int y);

// Writes NAME.c and NAME.h of `cursor`, of a two-colour form, to `texts`
// by its form's row.
// Returns false, with `error` set and nothing written, where the call
// cannot take the cursor: a hot spot the row does not take
// (kHotSpotOutside, whose text says the range), or what its writer
// refuses.
bool format_form(const FormCursor& cursor, FormTexts* texts, FormError* error);

// Writes to `text` (of `size` bytes, cut short to fit) the words of the
// rows that `wanted` picks (all where it is null), as a sentence lists
// them: "dos, sdl, windows or x11".
void list_form_words(char* text, std::size_t size,
                     bool (*wanted)(const FormRow& row));

// Whether --inverted applies to `row`, and whether it is a colour form or a
// two-colour one: for list_form_words.
bool takes_inverted(const FormRow& row);
bool is_colour_form(const FormRow& row);
bool is_two_colour_form(const FormRow& row);

#endif  // KAVRO_FORM_TABLE_H_
