// The file that kavro-cursor and kavro-picture --png write: replaced whole
// (replacement.h), or an earlier file of its name kept as it was when
// anything fails.
#ifndef KAVRO_OUTPUT_FILE_H_
#define KAVRO_OUTPUT_FILE_H_

#include <cstddef>

#include "run/command_line.h"

// Writes the `size` bytes at `bytes` as the file `name`. Returns
// kStatusDone, or kStatusFailed once it has said on standard error what
// failed and what is left: "PROGRAM: cannot create NAME: REASON" where the
// file could not be begun, "PROGRAM: cannot write NAME: REASON; " and what
// is left of it (kept, removed, incomplete) where it could not be ended.
int write_output_file(const Program& program, const char* name,
                      const unsigned char* bytes, std::size_t size);

#endif  // KAVRO_OUTPUT_FILE_H_
