// NAME.c and NAME.h as kavro-embed writes them for a cursor call other than
// DOS's (--for sdl, windows or x11): the form's two arrays, one row of
// pixels a line, and a header that names its call and defines NAME_width,
// NAME_height, NAME_hot_x and NAME_hot_y.
//
// They start as the DOS form's files do (see embed_source.h), so that
// kavro-embed knows them for its own whatever the form, and have LF line
// breaks on every system. form_table.h holds them as its rows' writers.
#ifndef KAVRO_FORM_SOURCE_H_
#define KAVRO_FORM_SOURCE_H_

#include "forms/cursor_forms.h"
#include "forms/form_cursor.h"

// What `word` says an inverted pixel is drawn as in the X form ("black",
// "white"); false where it says neither.
bool read_inverted_as(const char* word, InvertedAs* inverted);

// Each writes NAME.c and NAME.h of `cursor` for its call to `texts`.
// Returns false, with `error` set and nothing written, where the call
// cannot take the cursor's pixels (X's inverted pixel, with `inverted`
// kRefused). The hot spot is the form row's to check (form_table.h).
bool format_sdl_files(const FormCursor& cursor, FormTexts* texts,
                      FormError* error);
bool format_windows_files(const FormCursor& cursor, FormTexts* texts,
                          FormError* error);
bool format_x11_files(const FormCursor& cursor, FormTexts* texts,
                      FormError* error);

#endif  // KAVRO_FORM_SOURCE_H_
