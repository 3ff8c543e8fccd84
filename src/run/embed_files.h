// Writing kavro-embed's two files, NAME.c and NAME.h (embed_source.h), in a
// folder that any number of runs may write at once.
#ifndef KAVRO_EMBED_FILES_H_
#define KAVRO_EMBED_FILES_H_

#include <cstddef>

#include "forms/colour_source.h"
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
// (form_source.h) or a colour cursor's (colour_source.h): of any length,
// the megabytes of a 256x256 colour cursor too.
struct EmbedTexts {
  const char* name;  // checked by check_embed_name
  const char* source;
  std::size_t source_length;
  const char* header;
  std::size_t header_length;
};

// Writes them as write_embed_files writes its own; the texts are not
// copied, and need only last the call. An earlier file is compared with
// the text a few KiB at a time, so a long text is held once.
int write_embed_texts(const Program& program, const char* folder,
                      const EmbedTexts& texts);

// Writes NAME.c and NAME.h of the colour cursor `cursor` (colour_source.h)
// as write_embed_files writes its own: each text made whole on the heap
// first (a 256x256 cursor's NAME.c is about 1.6 MB), so that nothing is
// written where it cannot be made. Returns kStatusDone, or kStatusFailed
// once it has said why, also where the memory for a text is not there.
int write_colour_files(const Program& program, const char* folder,
                       const ColourCursor& cursor);

#endif  // KAVRO_EMBED_FILES_H_
