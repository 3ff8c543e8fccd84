// Replacing a file whole: the new text goes to a temporary file beside it,
// which takes the old file's name only once it is complete, so that a failed
// or interrupted run leaves the old file as it was.
#ifndef KAVRO_REPLACEMENT_H_
#define KAVRO_REPLACEMENT_H_

#include <cstdio>

// Longest path of a file replaced, or of the temporary file beside it,
// with its '\0'.
constexpr int kReplacementPathBytes = 4096;

// Value-initialise it (`Replacement r{};`); begin_replacement sets the rest.
struct Replacement {
  std::FILE* stream = nullptr;  // where the new text is written
  // Writing the file itself, where a temporary file would change what other
  // names see or cannot be made (more than one link, a device or FIFO, a
  // folder that may not be written, an owner or group it cannot be given, a
  // path with no room for the temporary name).
  bool in_place = false;
  bool is_regular = false;   // the file replaced is a regular file
  bool single_link = false;  // ... with no other hard link
  bool own_file = false;     // ... owned by the user who runs this
  // The earlier file's owner and group go to the temporary file (POSIX).
  bool copy_owner = false;
  unsigned owner = 0;  // POSIX user and group numbers
  unsigned group = 0;
  // Permission bits of the new file: the earlier file's, or what any new
  // file gets under the umask.
  unsigned mode = 0;
  // The paths of the file replaced (links followed) and of the temporary
  // file are the module's own: one replacement at a time.
};

enum class ReplacementEnd {
  kDone,        // the file holds the new text
  kFailed,      // it failed, and left no incomplete file: an earlier file
                // is as it was, unless it was written in place and removed
  kIncomplete,  // it failed in place, and an incomplete file is left that
                // was not removed (another name holds it, it is another
                // user's, or its folder may not be written)
};

// Opens `replacement->stream` for the new text of `path`, in binary mode.
// A symbolic link stays: the file it points to is the one replaced. Fails,
// touching nothing, where the file may not be written (read-only, a
// directory, in a folder that may not be written when it does not exist).
// The temporary file's name is the target's, ".kavro-" and six letters or
// digits from the system's randomness (mkstemp). A regular file written in
// place is locked (POSIX advisory lock) until the replacement ends, so that
// runs at once write it one after another; it is emptied only once locked.
// Until the replacement ends, SIGINT, SIGTERM and SIGHUP remove the
// temporary file before they end the run (POSIX). One replacement at a time.
bool begin_replacement(const char* path, Replacement* replacement);

// Closes the stream and, unless a write failed, puts the temporary file in
// the replaced file's place, with the earlier file's owner, group and
// permission bits. On a failure it is dropped as abandon_replacement does,
// except a file written in place whose close failed: that close ended the
// lock, so the file, which a run after this one may have written, is left.
ReplacementEnd commit_replacement(Replacement* replacement);

// Closes the stream and drops the new text: the temporary file is removed;
// a file written in place is removed only where it is a regular file of the
// user's own with no other link.
ReplacementEnd abandon_replacement(Replacement* replacement);

#endif  // KAVRO_REPLACEMENT_H_
