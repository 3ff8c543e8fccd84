// Writing kavro-embed's two files, NAME.c and NAME.h (embed_source.h), in a
// folder that any number of runs may write at once.
#ifndef KAVRO_EMBED_FILES_H_
#define KAVRO_EMBED_FILES_H_

#include "forms/embed_source.h"
#include "run/command_line.h"

// Writes NAME.c and NAME.h of `cursor` in `folder`, or in the current one
// where it is null, each only where its text changes (so that its time
// stamp stays otherwise) and then replaced whole (replacement.h), NAME.c
// first. Both are looked at before either is written: where one is there
// that kavro-embed did not write, or cannot be read, neither is written.
// Returns kStatusDone, or kStatusFailed once it has said why, as
// `program`, on standard error.
int write_embed_files(const Program& program, const char* folder,
                      const EmbedCursor& cursor);

// The texts of NAME.c and NAME.h made already, as for another call's form
// (form_source.h), each in a buffer kEmbedTextBytes long.
struct EmbedTexts {
  const char* name;  // checked by check_embed_name
  const char* source;
  int source_length;
  const char* header;
  int header_length;
};

// Writes them as write_embed_files writes its own.
int write_embed_texts(const Program& program, const char* folder,
                      const EmbedTexts& texts);

#endif  // KAVRO_EMBED_FILES_H_
