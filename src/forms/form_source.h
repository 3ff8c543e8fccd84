// NAME.c and NAME.h as kavro-embed writes them for a cursor call other than
// DOS's (--for sdl, windows or x11): the form's two arrays, one row of
// pixels a line, and a header that names its call and defines NAME_width,
// NAME_height, NAME_hot_x and NAME_hot_y.
//
// They start as the DOS form's files do (see embed_source.h), so that
// kavro-embed knows them for its own whatever the form, and have LF line
// breaks on every system.
#ifndef KAVRO_FORM_SOURCE_H_
#define KAVRO_FORM_SOURCE_H_

#include "formats/cursor_file.h"
#include "forms/cursor_forms.h"

// The calls kavro-embed writes for: DOS's INT 33h function 9 (embed_source.h
// writes it), SDL_CreateCursor, CreateCursor and XCreatePixmapCursor.
enum class CursorForm { kDos, kSdl, kWindows, kX11 };

// The form that `word` names ("dos", "sdl", "windows", "x11"); false where
// it names none.
bool read_cursor_form(const char* word, CursorForm* form);

// What `word` says an inverted pixel is drawn as in the X form ("black",
// "white"); false where it says neither.
bool read_inverted_as(const char* word, InvertedAs* inverted);

struct FormCursor {
  const char* name;  // checked by check_embed_name
  CursorForm form;   // not kDos
  Cursor cursor;
  InvertedAs inverted;  // for kX11
  bool constant;        // the arrays are declared const
};

// Writes NAME.c to `source` and NAME.h to `header` (each kEmbedTextBytes
// long at least), and their lengths to the two lengths. Returns false, with
// `error` set and nothing written, where the call cannot take the cursor.
bool format_form_files(const FormCursor& cursor, char* source,
                       int* source_length, char* header, int* header_length,
                       FormError* error);

#endif  // KAVRO_FORM_SOURCE_H_
