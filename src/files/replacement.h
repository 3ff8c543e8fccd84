// Replacing a file whole: the new text goes to a temporary file beside it,
// which takes the old file's name only once it is complete, so that a failed
// or interrupted run leaves the old file as it was.
#ifndef KAVRO_REPLACEMENT_H_
#define KAVRO_REPLACEMENT_H_

#include <cerrno>
#include <cstddef>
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
  // A file of that name was there before this replacement began (in place:
  // before it was opened), not one it made.
  bool had_earlier = false;
  // The earlier file's owner and group go to the temporary file (POSIX).
  bool copy_owner = false;
  unsigned owner = 0;  // POSIX user and group numbers
  unsigned group = 0;
  // Permission bits of the new file: the earlier file's, or what any new
  // file gets under the umask.
  unsigned mode = 0;
  // The errno value of the first call that failed, once begin_replacement
  // returned false or the replacement ended otherwise than kDone; 0 where
  // no call failed (the caller abandoned it). A caller whose own write to
  // `stream` failed may set it to that write's errno before it ends the
  // replacement; the first value set is kept.
  int error = 0;
  // begin_replacement refused to follow a symbolic link (`error` is then
  // EACCES): it lies in a sticky folder that anyone may write, and is
  // neither the user's nor the folder owner's, the rule by which Linux's
  // protected_symlinks keeps one user from sending another's writes
  // elsewhere (POSIX).
  bool link_refused = false;
  // The paths of the file replaced (links followed) and of the temporary
  // file are the module's own: one replacement at a time.
};

// How a replacement ended: what a failure left of the file.
enum class ReplacementEnd {
  kDone,        // the file holds the new text
  kKept,        // it failed, and the earlier file is as it was (in place:
                // none of the new text reached it)
  kFailed,      // it failed, and there is no file to tell of: there was none
                // before and none is left, or it is a device or FIFO,
                // which keeps nothing
  kRemoved,     // it failed in place, and the earlier file, which the new
                // text had reached, is removed
  kIncomplete,  // it failed in place, and an incomplete file is left that
                // was not removed (another name holds it, it is another
                // user's, its folder may not be written, or its close
                // failed)
};

// Opens `replacement->stream` for the new text of `path`, in binary mode.
// A symbolic link stays: the file it points to is the one replaced; but in
// a sticky folder that anyone may write, a link is followed only where its
// owner is the user or the folder's owner, else it is refused
// (`link_refused`); that holds for every part of the path, a folder's link
// on the way as well as the last name's. Fails, touching nothing, where the
// file may not be written (read-only, a directory, in a folder that may not
// be written when it does not exist), or a part of its path cannot be
// looked at (lstat fails otherwise than for a name that is not there),
// setting `error`. The temporary file's name is the
// target's, ".kavro-" and six letters or digits from the system's
// randomness (mkstemp). A regular file written in place is locked (POSIX
// advisory lock) until the replacement ends, so that runs at once write it
// one after another; a run that, once it holds the lock, finds the file
// removed or replaced opens it again, for as long as that goes on. A file
// system without locks (ENOLCK) is written unserialised. The file is never
// emptied: the new text is written over the earlier one, and the file is
// cut to its length once all of it is there (commit_replacement), so that
// it is never shorter than the new text. On Windows it is locked too
// (LockFileEx), and cut by SetEndOfFile. Until the
// replacement ends, SIGINT, SIGTERM, SIGHUP and SIGQUIT remove the
// temporary file before they end the run (POSIX); they are held back while
// it is made. One replacement at a time.
bool begin_replacement(const char* path, Replacement* replacement);

// Closes the stream and, unless a write failed, puts the temporary file in
// the replaced file's place, with the earlier file's owner, group and
// permission bits; a file written in place is cut to the new text's length
// first, while it is locked. On a failure it is dropped as abandon_replacement
// does, except a file written in place whose close failed: that close ended the
// lock, so the file, which a run after this one may have written, is left
// (kIncomplete).
ReplacementEnd commit_replacement(Replacement* replacement);

// Closes the stream and drops the new text: the temporary file is removed
// (kKept, or kFailed where there was no earlier file); a file written in
// place that none of the new text reached is kept (kKept); one that it
// reached is removed only where it is a regular file of the user's own with
// no other link (kRemoved, or kFailed where this run made it), and is left
// otherwise (kIncomplete; kFailed for a device or FIFO).
ReplacementEnd abandon_replacement(Replacement* replacement);

// The whole of a replacement, as every program that replaces a file makes
// it: begin_replacement for `path`, then `write(stream)`, which puts the new
// text on the stream and returns false where a write failed (errno says
// why, and goes to `replacement->error`), then commit_replacement, or
// abandon_replacement where `write` failed. A writer may leave its write
// errors on the stream and return true: the commit finds them there.
// Returns false where the replacement could not begin (`replacement` says
// why; `*end` is left as it was); else true, with `*end` how it ended.
template <typename Write>
bool replace_file(const char* path, const Write& write,
                  Replacement* replacement, ReplacementEnd* end) {
  if (!begin_replacement(path, replacement)) {
    return false;
  }
  if (write(replacement->stream)) {
    *end = commit_replacement(replacement);
  } else {
    replacement->error = errno;
    *end = abandon_replacement(replacement);
  }
  return true;
}

// replace_file, with the `size` bytes at `bytes` for the new text.
inline bool replace_file(const char* path, const void* bytes, std::size_t size,
                         Replacement* replacement, ReplacementEnd* end) {
  const auto write = [bytes, size](std::FILE* stream) {
    return std::fwrite(bytes, 1, size, stream) == size;
  };
  return replace_file(path, write, replacement, end);
}

#endif  // KAVRO_REPLACEMENT_H_
