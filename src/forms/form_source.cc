#include "forms/form_source.h"

#include <charconv>
#include <cstring>

#include "forms/embed_source.h"
#include "text/source_text.h"

namespace {

// What a form's files say, '@' standing for NAME. Arrays, not pointers,
// which the loader would relocate on every run.
struct FormText {
  char call[24];    // in the first line
  char usage[288];  // the call, in a comment
  char layout[256];
  char first[8];  // the arrays' names after NAME
  char second[16];
  int size;  // pixels a row, and rows
};

constexpr FormText kSdlText = {
    "SDL_CreateCursor",
    "/* SDL 1.2, 2 and 3:\n"
    "   SDL_CreateCursor(@_data, @_mask, @_width, @_height,\n"
    "                    @_hot_x, @_hot_y) */\n",
    "/* 2 bytes a row, row 0 first, the leftmost pixel in the high bit.\n"
    "   data 1 mask 1: black, 0 1: white, 0 0: transparent, 1 0: inverted\n"
    "   (\"inverted color if possible, black if not\", as SDL says). */\n",
    "_data",
    "_mask",
    kSdlSize};

constexpr FormText kWindowsText = {
    "CreateCursor",
    "/* CreateCursor(instance, @_hot_x, @_hot_y, @_width, @_height,\n"
    "                @_and, @_xor) */\n",
    "/* 4 bytes a row, row 0 first, the leftmost pixel in the high bit; the\n"
    "   cursor in the top left 16x16, the rest transparent.\n"
    "   AND 0 XOR 0: black, 0 1: white, 1 0: transparent, 1 1: inverted. */\n",
    "_and",
    "_xor",
    kWindowsSize};

constexpr FormText kX11Text = {
    "XCreatePixmapCursor",
    "/* Pixmap bits = XCreateBitmapFromData(display, window,\n"
    "       (const char *) @_bits, @_width, @_height);\n"
    "   and mask of @_mask_bits the same way, then\n"
    "   XCreatePixmapCursor(display, bits, mask, &black, &white,\n"
    "                       @_hot_x, @_hot_y) */\n",
    "/* XBM's order: 2 bytes a row, row 0 first, the leftmost pixel in the\n"
    "   low bit. bits 1 mask 1: black (the foreground), 0 1: white (the\n"
    "   background), mask 0: transparent. */\n",
    "_bits",
    "_mask_bits",
    kX11Size};

void first_line(SourceText* out, const FormCursor& cursor,
                const FormText& form) {
  *out << kEmbedMadeBy << "-embed: the cursor " << cursor.name << " for "
       << form.call << ". */\n";
}

// The definition of one array, a row of pixels a line.
void write_array(SourceText* out, const FormCursor& cursor, const char* suffix,
                 const unsigned char* bytes, int size) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  const int row_bytes = size / 8;
  *out << (cursor.constant ? "const " : "") << "unsigned char " << cursor.name
       << suffix << "[" << size * row_bytes << "] = {\n";
  for (int row = 0; row < size; ++row) {
    *out << "\t";
    for (int i = 0; i < row_bytes; ++i) {
      const unsigned byte = bytes[row * row_bytes + i];
      const char hex[] = {'0',
                          'x',
                          kDigits[byte >> 4U],
                          kDigits[byte & 15U],
                          ',',
                          i + 1 < row_bytes ? ' ' : '\n',
                          '\0'};
      *out << hex;
    }
  }
  *out << "};\n";
}

int write_source(const FormCursor& cursor, const FormText& form,
                 const unsigned char* first, const unsigned char* second,
                 const char* header, char* text) {
  SourceText out{text};
  first_line(&out, cursor, form);
  out << "#include \"" << cursor.name << ".h\"\n";
  write_stamp_check(&out, header, cursor.name);
  out << "\n";
  write_array(&out, cursor, form.first, first, form.size);
  out << "\n";
  write_array(&out, cursor, form.second, second, form.size);
  return out.length_from(text);
}

int write_header(const FormCursor& cursor, const FormText& form, char* text) {
  const char* const name = cursor.name;
  const int bytes = form.size * form.size / 8;
  SourceText out{text};
  first_line(&out, cursor, form);
  out << "#ifndef KAVRO_CURSOR_" << name << "_H\n"
      << "#define KAVRO_CURSOR_" << name << "_H\n";
  out.named(form.usage, name);
  out << "#ifdef __cplusplus\nextern \"C\" {\n#endif\n" << form.layout;
  if (cursor.form == CursorForm::kX11 &&
      cursor.inverted != InvertedAs::kRefused) {
    out << (cursor.inverted == InvertedAs::kBlack
                ? "/* Inverted pixels, which X cannot show, are black. */\n"
                : "/* Inverted pixels, which X cannot show, are white. */\n");
  }
  const char* const suffixes[] = {form.first, form.second};
  for (const char* suffix : suffixes) {
    out << "extern " << (cursor.constant ? "const " : "") << "unsigned char "
        << name << suffix << "[" << bytes << "];\n";
  }
  out << "#ifdef __cplusplus\n}\n#endif\n"
      << "#define " << name << "_width (" << form.size << ")\n"
      << "#define " << name << "_height (" << form.size << ")\n"
      << "#define " << name << "_hot_x (" << cursor.cursor.hot_x << ")\n"
      << "#define " << name << "_hot_y (" << cursor.cursor.hot_y << ")\n";
  end_with_stamp(&out, text, name);
  return out.length_from(text);
}

}  // namespace

bool read_inverted_as(const char* word, InvertedAs* inverted) {
  if (std::strcmp(word, "black") == 0 || std::strcmp(word, "white") == 0) {
    *inverted = word[0] == 'b' ? InvertedAs::kBlack : InvertedAs::kWhite;
    return true;
  }
  return false;
}

namespace {

// Writes the header first: the source checks its stamp.
void write_texts(const FormCursor& cursor, const FormText& form,
                 const unsigned char* first, const unsigned char* second,
                 FormTexts* texts) {
  texts->header_length = write_header(cursor, form, texts->header);
  texts->header[texts->header_length] = '\0';
  texts->source_length =
      write_source(cursor, form, first, second, texts->header, texts->source);
}

}  // namespace

bool format_sdl_files(const FormCursor& cursor, FormTexts* texts,
                      FormError* /*error*/) {
  SdlForm sdl;  // sdl_form sets all of it
  sdl_form(cursor.cursor, &sdl);
  write_texts(cursor, kSdlText, sdl.data, sdl.mask, texts);
  return true;
}

bool format_windows_files(const FormCursor& cursor, FormTexts* texts,
                          FormError* /*error*/) {
  WindowsForm windows;  // windows_form sets all of it
  windows_form(cursor.cursor, &windows);
  write_texts(cursor, kWindowsText, windows.and_plane, windows.xor_plane,
              texts);
  return true;
}

bool format_x11_files(const FormCursor& cursor, FormTexts* texts,
                      FormError* error) {
  X11Form x11;  // x11_form sets all of it where it returns true
  if (!x11_form(cursor.cursor, cursor.inverted, &x11, error)) {
    return false;
  }
  write_texts(cursor, kX11Text, x11.bits, x11.mask_bits, texts);
  return true;
}
