// Replacing a file whole: the new text goes to a new file beside it, which
// takes the old file's name only once it is complete, so that a failed or
// interrupted run leaves the old file as it was.
#ifndef KAVRO_REPLACEMENT_H_
#define KAVRO_REPLACEMENT_H_

#include <cstdio>

// Longest path of a file replaced, or of the new file beside it.
constexpr int kReplacementPathBytes = 4096;

struct Replacement {
  std::FILE* stream;  // where the new text is written
  // Writing the file itself, where a new file would change what other names
  // see or cannot be made (more than one link, a device or FIFO, a folder
  // that may not be written, an owner or group it cannot be given).
  bool in_place;
  bool stores;      // the file replaced is a regular file
  bool sole_name;   // ... with no other name: it may be removed
  bool keeps_mode;  // an earlier file's owner, group and permission bits
                    // are to be kept
  unsigned mode;    // those bits
  unsigned owner;   // POSIX user and group numbers
  unsigned group;
  char target[kReplacementPathBytes];  // the file replaced, links followed
  char fresh[kReplacementPathBytes];   // the new file beside it
};

enum class ReplacementEnd {
  kDone,        // the file holds the new text
  kFailed,      // it failed, and left no incomplete file: an earlier file
                // is as it was, unless it was written in place and removed
  kIncomplete,  // it failed in place, and an incomplete file is left that
                // could not be removed (another name holds it, or its folder
                // may not be written)
};

// Opens `replacement->stream` for the new text of `path`, in binary mode.
// A symbolic link stays: the file it points to is the one replaced. Fails,
// touching nothing, where the file may not be written (read-only, a
// directory, in a folder that may not be written when it does not exist).
// Until the replacement ends, SIGINT, SIGTERM and SIGHUP remove the new
// file before they end the run (POSIX). One replacement at a time.
bool begin_replacement(const char* path, Replacement* replacement);

// Closes the stream and, unless a write failed, puts the new file in the
// replaced file's place, with the earlier file's owner, group and
// permission bits. On a failure it is dropped as abandon_replacement does.
ReplacementEnd commit_replacement(Replacement* replacement);

// Closes the stream and drops the new text: the new file is removed, or the
// file written in place where that is allowed.
ReplacementEnd abandon_replacement(Replacement* replacement);

#endif  // KAVRO_REPLACEMENT_H_
