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

// A text written piece by piece to a sink, the same each time it is asked
// for: a colour cursor's (colour_source.h), whose NAME.c is 1.6 MB at
// 256x256, so that it is never held whole. `write` returns false where
// the sink refused a piece, or where it cannot make the text.
struct EmbedStream {
  bool (*write)(const void* context, ColourSink sink);
  const void* context;
};

// Writes NAME.c and NAME.h of the texts `source` and `header` as
// write_embed_files writes its own: each earlier file is compared with its
// text as the text is made again, a piece at a time, and a changed one is
// replaced with the text made once more, straight into the new file.
int write_embed_streams(const Program& program, const char* folder,
                        const char* name, const EmbedStream& source,
                        const EmbedStream& header);

#endif  // KAVRO_EMBED_FILES_H_
