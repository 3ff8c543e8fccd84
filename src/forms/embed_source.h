// The two files that kavro-embed writes for a cursor, NAME.c and NAME.h:
// the array NAME of the cursor's 64 mask bytes, and its declaration with the
// hot spot, for C and C++.
//
// NAME.c holds the same values on the same lines, with the same two mask
// comments, as kavro's cursor.c, and starts as NAME.h does with a line that
// says what wrote it, by which kavro-embed knows the files it may replace.
// Both have LF line breaks on every system: every C compiler reads them,
// and a file that a build compares or copies is the same everywhere.
#ifndef KAVRO_EMBED_SOURCE_H_
#define KAVRO_EMBED_SOURCE_H_

#include <cstddef>

// The longest NAME: C compilers need tell apart no more characters of an
// external name.
constexpr int kEmbedNameLimit = 31;
// Room for either text: the Windows form's source, the longest, with its
// stamp check and a 31-character NAME, holds more than 2 KiB.
constexpr int kEmbedTextBytes = 4096;
// How every file that kavro-embed writes starts, whatever its form.
constexpr char kEmbedMadeBy[] = "/* Made by kavro";

// Whether `name` can name a cursor's array, its files and its hot spot's
// macros: a C identifier of at most 31 characters that is no keyword of C
// or C++ (nor main), does not end in "_hot_x" or "_hot_y" as another
// cursor's macros do, and does not make NAME.h the name of a C library
// header (in any case, as Windows and macOS match file names), which would
// hide that header from sources that include NAME.h's folder. Where it
// cannot, `why` gets the reason and what to do, to follow "NAME 'name' ".
bool check_embed_name(const char* name, char* why, std::size_t size);

struct EmbedCursor {
  const char* name;            // checked by check_embed_name
  const unsigned char* masks;  // 64 bytes, in the cursor file's order
  int hot_x;                   // each from -16 to 16
  int hot_y;
  bool constant;  // the array is declared const
};

// Writes NAME.c to `text` (kEmbedTextBytes long at least): it includes
// NAME.h, which gives the array C linkage in C++ and, when const, external
// linkage, checks NAME.h's stamp (write_stamp_check), and defines the
// array. `header` is NAME.h's text, as format_embed_header writes it.
// Returns the text's length.
int format_embed_source(const EmbedCursor& cursor, const char* header,
                        char* text);

// Writes NAME.h to `text` (kEmbedTextBytes long at least): an include
// guard, a comment that names the form (DOS's INT 33h function 9) and
// --for for the others, the array's declaration inside extern "C" for C++,
// "#define NAME_hot_x (X)" and "#define NAME_hot_y (Y)", and its stamp
// (end_with_stamp). Returns the text's length.
int format_embed_header(const EmbedCursor& cursor, char* text);

struct SourceText;

// Ends the text of a NAME.h begun at `start`, whatever its form: defines
// its stamp, the macro KAVRO_STAMP_ and eight hexadecimal digits of a hash
// of all of the text before it (FNV-1a's steps over eight bytes at a
// time), '_' and NAME, and ends the include
// guard. The stamp changes only with that text, which changes only with
// what NAME.h declares, so that new pixels rebuild no file that includes
// it.
void end_with_stamp(SourceText* out, const char* start, const char* name);

// Writes, after NAME.c's #include, the check that NAME.h is the one written
// with it: the stamp of `header` (a NAME.h's text, ended by end_with_stamp)
// must be defined, else #error stops the compiler and says to run
// kavro-embed again. So a NAME.c and NAME.h from two runs, left by a
// failure, a kill or runs at once, never compile as one cursor. Plain C89
// preprocessing (#ifndef, #error), which every C compiler takes.
void write_stamp_check(SourceText* out, const char* header, const char* name);

// Whether the `length` bytes of `text`, a file's start, begin as
// kavro-embed's files do, or as those of the build step before it.
bool is_embed_output(const char* text, std::size_t length);

#endif  // KAVRO_EMBED_SOURCE_H_
