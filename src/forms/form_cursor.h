// What a form's writer takes and gives: the cursor, under its name, in one
// of the forms of forms.def, and the texts of NAME.c and NAME.h.
#ifndef KAVRO_FORM_CURSOR_H_
#define KAVRO_FORM_CURSOR_H_

#include "formats/cursor_file.h"
#include "forms/cursor_forms.h"

// The calls kavro-embed writes for, in forms.def's order: DOS's INT 33h
// function 9, SDL_CreateCursor, CreateCursor and XCreatePixmapCursor, of
// a two-colour cursor (FormCursor); then SDL_CreateColorCursor,
// glfwCreateCursor, XcursorImageLoadCursor and CreateIconIndirect, of a
// colour image (colour_source.h).
enum class CursorForm {
#define KAVRO_FORM(identifier, word, names) identifier,
#include "forms/forms.def"
#undef KAVRO_FORM
};

// The two-colour cursor to write, in a form whose row is not `colour`.
struct FormCursor {
  const char* name;  // checked by check_embed_name
  CursorForm form;
  Cursor cursor;
  InvertedAs inverted;  // for a form whose row takes_inverted
  bool constant;        // the arrays are declared const
};

// The texts of NAME.c and NAME.h, each in a buffer of kEmbedTextBytes
// (embed_source.h), and their lengths.
struct FormTexts {
  char* source;
  int source_length;
  char* header;
  int header_length;
};

#endif  // KAVRO_FORM_CURSOR_H_
