#include "files/replacement.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

// The file replaced, once every link is followed, and the temporary file
// beside it, which a signal removes before it ends the run while
// g_temp_exists is set.
char g_target[kReplacementPathBytes];
char g_temp_path[kReplacementPathBytes];
volatile std::sig_atomic_t g_temp_exists = 0;
// The temporary file's descriptor, under its stream, kept for fchmod, so
// that fileno is not one more call for the loader to look up.
int g_temp_fd = -1;

// Copies `text` into the path buffer `into`; false when it does not fit.
// Measured and copied, not printed: snprintf's reading of a format costs
// more than the rest of a replacement's own work.
bool copy_path(char (&into)[kReplacementPathBytes], const char* text) {
  const std::size_t length = std::strlen(text);
  if (length >= sizeof into) {
    return false;
  }
  std::memcpy(into, text, length + 1);
  return true;
}

// Records `error_number` as the reason the replacement failed, unless an
// earlier failure is recorded already: the first is the cause.
void note_error(Replacement* replacement, int error_number) {
  if (replacement->error == 0) {
    replacement->error = error_number;
  }
}

// Records `error_number` and returns false, for a step that failed.
bool fail_with(Replacement* replacement, int error_number) {
  note_error(replacement, error_number);
  return false;
}

}  // namespace

#ifdef _WIN32

#include <io.h>
#include <windows.h>

// Windows follows no link (MoveFileExA replaces a link named cursor.c by the
// new file) and has no signal that could remove the temporary file: a run
// ended by Ctrl+C may leave it beside the earlier file, which stays as it
// was. A file written in place is locked there too (LockFileEx).

namespace {

// The errno value closest to what GetLastError() says, for strerror.
int last_error_number() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    default:
      return EIO;
  }
}

bool follow_links(const char* path, Replacement* replacement) {
  return copy_path(g_target, path) || fail_with(replacement, ENAMETOOLONG);
}

// Looks at the file to be replaced. Returns false where it may not be
// written; sets `in_place` where it is a device or has other names.
bool inspect_target(Replacement* replacement) {
  HANDLE handle = CreateFileA(
      g_target, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // A new file: if it must be written in place, it is a file of its own.
    replacement->is_regular = true;
    replacement->single_link = true;
    replacement->own_file = true;
    return GetLastError() == ERROR_FILE_NOT_FOUND ||
           fail_with(replacement, last_error_number());
  }
  replacement->had_earlier = true;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
  const bool known = disk && GetFileInformationByHandle(handle, &info) != 0;
  const int known_error = known ? 0 : last_error_number();
  CloseHandle(handle);
  if (!disk) {
    replacement->in_place = true;  // a device such as NUL
    return true;
  }
  if (!known) {
    return fail_with(replacement, known_error);
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return fail_with(replacement, EISDIR);
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return fail_with(replacement, EACCES);
  }
  replacement->is_regular = true;
  replacement->single_link = info.nNumberOfLinks <= 1;
  replacement->own_file = true;  // the owner does not decide what kavro may do
  replacement->in_place = !replacement->single_link;
  return true;
}

void watch_signals() {}
void hold_signals() {}
void release_signals() {}

bool give_owner(int /*fd*/, const Replacement& /*replacement*/) { return true; }

bool give_mode(int /*fd*/, const Replacement& /*replacement*/) { return true; }

std::FILE* open_stream(int fd) { return _fdopen(fd, "wb"); }

bool remove_file(const char* path) { return std::remove(path) == 0; }

// The file written in place, under its stream.
HANDLE g_in_place_handle = INVALID_HANDLE_VALUE;

// Waits for the lock on the whole file that every run writing it in place
// takes, as on other systems; shared for reading, writing and deletion, so
// that other runs may open it while this one writes. A file system without
// locks is written unserialised.
bool lock_whole_file(HANDLE handle) {
  OVERLAPPED from_start{};
  return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD,
                    &from_start) != 0 ||
         GetLastError() == ERROR_NOT_SUPPORTED ||
         GetLastError() == ERROR_INVALID_FUNCTION;
}

// Opens the file itself without emptying it, locked, and makes its stream;
// the new text goes over the old, and cut_to_written shortens the file once
// all of it is there. A device such as NUL is opened as it is.
bool open_in_place(Replacement* replacement) {
  if (!replacement->is_regular) {
    replacement->stream = std::fopen(g_target, "wb");
    return replacement->stream != nullptr || fail_with(replacement, errno);
  }
  HANDLE handle =
      CreateFileA(g_target, GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return fail_with(replacement, last_error_number());
  }
  const bool made = GetLastError() != ERROR_ALREADY_EXISTS;
  replacement->had_earlier = !made;
  if (!lock_whole_file(handle)) {
    fail_with(replacement, last_error_number());
    CloseHandle(handle);
    return false;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
  replacement->stream = fd >= 0 ? open_stream(fd) : nullptr;
  if (replacement->stream == nullptr) {
    fail_with(replacement, errno);
    if (fd >= 0) {
      _close(fd);
    } else {
      CloseHandle(handle);
    }
    if (made) {
      DeleteFileA(g_target);
    }
    return false;
  }
  g_in_place_handle = handle;
  return true;
}

// Cuts a regular file written in place, whose stream is flushed, to what
// this run wrote. Sets errno where it fails.
bool cut_to_written(const Replacement& replacement) {
  if (!replacement.is_regular || SetEndOfFile(g_in_place_handle) != 0) {
    return true;
  }
  errno = last_error_number();
  return false;
}

long long written_in_place() {
  LARGE_INTEGER none{};
  LARGE_INTEGER at{};
  return SetFilePointerEx(g_in_place_handle, none, &at, FILE_CURRENT) != 0
             ? static_cast<long long>(at.QuadPart)
             : -1;
}

// Sets errno where it fails.
bool move_over(const char* from, const char* to) {
  if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0) {
    return true;
  }
  errno = last_error_number();
  return false;
}

}  // namespace

#else

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The last '/' of `path`, or null where it has none. By hand: strrchr
// would be one more of the C library's calls for the loader to look up on
// every run.
const char* last_slash_in(const char* path) {
  const char* last = nullptr;
  for (const char* at = path; *at != '\0'; ++at) {
    last = *at == '/' ? at : last;
  }
  return last;
}

// The descriptor of a file written in place, under its stream, kept to cut
// it to its new length.
int g_in_place_fd = -1;

// How many links in a row are followed, as the system would.
constexpr int kLinkHops = 40;

// Whether the link at `path`, whose lstat is `link`, may be followed: not
// where it lies in a sticky folder that anyone may write (as /tmp) and is
// neither the user's nor the folder owner's, the rule of Linux's
// protected_symlinks. The kernel cannot apply it here, as the links are
// followed by hand to find the folder the temporary file goes to; it is
// applied whether that setting is on or not.
bool may_follow(const char* path, const struct stat& link,
                Replacement* replacement) {
  if (link.st_uid == geteuid()) {
    return true;
  }
  const char* const last_slash = last_slash_in(path);
  char folder[kReplacementPathBytes];
  if (last_slash == nullptr) {
    copy_path(folder, ".");
  } else {
    // The slash itself for a link in "/", so that "/x" looks at "/".
    const int length =
        static_cast<int>(last_slash - path) + (last_slash == path ? 1 : 0);
    std::snprintf(folder, sizeof folder, "%.*s", length, path);
  }
  struct stat status {};
  if (stat(folder, &status) != 0) {
    return fail_with(replacement, errno);
  }
  constexpr mode_t kShared = S_ISVTX | S_IWOTH;
  if ((status.st_mode & kShared) != kShared || status.st_uid == link.st_uid) {
    return true;
  }
  replacement->link_refused = true;
  return fail_with(replacement, EACCES);
}

// Where lstat of the last part of a path failed with `error`: true where
// nothing is there (ENOENT, or ENOTDIR for a name below a file), as for a
// new file, which the steps after tell of; else false, with the reason
// recorded, since a link that cannot be looked at is not known to be none.
// A folder on the way that is not there is a failure too: the file cannot
// be made in it, and a link planted there a moment later must not be
// followed unlooked at.
bool is_absent(int error, bool last_part, Replacement* replacement) {
  return (last_part && (error == ENOENT || error == ENOTDIR)) ||
         fail_with(replacement, error);
}

// Whether only slashes, if anything, follow `at`.
bool ends_path(const char* at) {
  while (*at == '/') {
    ++at;
  }
  return *at == '\0';
}

// The length of the first part of `path`, from its start to the end of a
// name, that is a symbolic link; 0 where none is; -1, with the reason
// recorded, where a part cannot be looked at. Sets `*status` to the link's
// lstat. Every part is looked at, not only the last: a folder's link on
// the way sends the file elsewhere just as well.
int first_link(char* path, struct stat* status, Replacement* replacement) {
  for (char* at = path; *at != '\0';) {
    while (*at == '/') {
      ++at;
    }
    while (*at != '\0' && *at != '/') {
      ++at;
    }
    const char end = *at;
    *at = '\0';  // the part up to here, for a moment
    const bool looked = lstat(path, status) == 0;
    const int error = errno;
    *at = end;
    if (!looked) {
      return is_absent(error, ends_path(at), replacement) ? 0 : -1;
    }
    if (S_ISLNK(status->st_mode)) {
      return static_cast<int>(at - path);
    }
  }
  return 0;
}

// Puts the text of the link that the first `length` bytes of g_target name
// in their place: relative to the link's own folder, unless it starts with
// a slash.
bool replace_by_link_text(int length, Replacement* replacement) {
  char(&target)[kReplacementPathBytes] = g_target;
  char link[kReplacementPathBytes];
  char rest[kReplacementPathBytes];
  copy_path(rest, target + length);  // fits: it is part of target
  target[length] = '\0';
  const ssize_t got = readlink(target, link, sizeof link - 1);
  if (got < 0) {
    return fail_with(replacement, errno);
  }
  if (got == sizeof link - 1) {
    return fail_with(replacement, ENAMETOOLONG);
  }
  link[got] = '\0';
  const char* const last_slash = last_slash_in(target);
  const int folder_length = link[0] == '/' || last_slash == nullptr
                                ? 0
                                : static_cast<int>(last_slash - target) + 1;
  const int written = std::snprintf(
      target + folder_length,
      sizeof target - static_cast<size_t>(folder_length), "%s%s", link, rest);
  return (written >= 0 && folder_length + written < kReplacementPathBytes) ||
         fail_with(replacement, ENAMETOOLONG);
}

// Sets g_target to the file that `path` names once every symbolic link on
// the way is followed, each only where may_follow allows it. The first link
// is replaced by its text, and the path looked at again from its start, so
// that a link in what a link says is judged in its own folder too.
bool follow_links(const char* path, Replacement* replacement) {
  if (!copy_path(g_target, path)) {
    return fail_with(replacement, ENAMETOOLONG);
  }
  for (int hop = 0; hop < kLinkHops; ++hop) {
    struct stat status {};
    const int length = first_link(g_target, &status, replacement);
    if (length <= 0) {
      return length == 0;
    }
    const char end = g_target[length];
    g_target[length] = '\0';
    const bool allowed = may_follow(g_target, status, replacement);
    g_target[length] = end;
    if (!allowed || !replace_by_link_text(length, replacement)) {
      return false;
    }
  }
  return fail_with(replacement, ELOOP);  // a loop of links
}

// The process's umask. Read by setting it twice, which would race with
// another thread; kavro has one.
mode_t current_umask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Notes what the open file `status` describes: the facts that decide
// whether a file written in place may be removed again.
void note_file(const struct stat& status, Replacement* replacement) {
  replacement->is_regular = S_ISREG(status.st_mode);
  // No link at all: the file is between names, as while another run renames
  // its file over it. It has no other name, so it is replaced as usual.
  replacement->single_link = status.st_nlink <= 1;
  replacement->own_file = status.st_uid == geteuid();
}

// Where looking at the target failed with `error`: true for a new file
// (ENOENT), which gets the permission bits of any new file; else false,
// with the error recorded.
bool is_new_target(int error, Replacement* replacement) {
  replacement->mode = 0666U & ~current_umask();  // what fopen would give
  return error == ENOENT || fail_with(replacement, error);
}

// Looks at the file to be replaced. Returns false where it may not be
// written; sets `in_place` where a temporary file would change what other
// names see, and notes the owner, group and permission bits to keep.
bool inspect_target(Replacement* replacement) {
  struct stat status {};
  if (stat(g_target, &status) != 0) {
    return is_new_target(errno, replacement);
  }
  if (S_ISDIR(status.st_mode)) {
    return fail_with(replacement, EISDIR);
  }
  // A new file could take the place of a read-only one: ask first. A file
  // gone since the stat (another run in place removed it) is a new one.
  if (access(g_target, W_OK) != 0) {
    return is_new_target(errno, replacement);
  }
  replacement->had_earlier = true;
  note_file(status, replacement);
  if (!replacement->is_regular) {
    replacement->in_place = true;  // a device, a FIFO, a socket
    return true;
  }
  replacement->in_place = !replacement->single_link;
  replacement->copy_owner = true;
  replacement->mode = status.st_mode & 07777U;
  replacement->owner = status.st_uid;
  replacement->group = status.st_gid;
  return true;
}

// The signals that end a run by default and that a user or the system
// sends to stop it; SIGKILL cannot be caught.
constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Removes the temporary file; SA_RESETHAND has restored the signal's
// default action, which ends the run once the handler returns.
// Async-signal-safe: unlink and raise only.
extern "C" void remove_temp_and_reraise(int signal_number) {
  if (g_temp_exists != 0) {
    unlink(g_temp_path);
  }
  std::raise(signal_number);
}

sigset_t watched_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kWatched) {
    sigaddset(&set, signal_number);
  }
  return set;
}

// The watched signals as a set, once watch_signals has made it.
sigset_t g_watched;
bool g_watching = false;

// A signal ignored from the start (as under nohup) stays ignored. The
// handlers are set once a run: they stay from one replacement to the next,
// and nothing else in the run changes them.
void watch_signals() {
  if (g_watching) {
    return;
  }
  g_watching = true;
  g_watched = watched_set();
  struct sigaction action {};
  action.sa_handler = remove_temp_and_reraise;
  action.sa_mask = g_watched;  // one handler at a time
  action.sa_flags = static_cast<int>(SA_RESETHAND);
  for (const int signal_number : kWatched) {
    struct sigaction before {};
    if (sigaction(signal_number, nullptr, &before) == 0 &&
        before.sa_handler != SIG_IGN) {
      sigaction(signal_number, &action, nullptr);
    }
  }
}

sigset_t g_signals_before;

// Holds the watched signals back while the temporary file is made and
// noted, so that none can come between and leave it behind.
void hold_signals() { sigprocmask(SIG_BLOCK, &g_watched, &g_signals_before); }

void release_signals() { sigprocmask(SIG_SETMASK, &g_signals_before, nullptr); }

// Gives the temporary file the earlier file's owner and group. Only root
// can give a file away, so another user's file (as in a shared or sticky
// folder, where the rename would be refused) is written in place instead,
// as is a file whose group the user is not in: else the new file would
// change who may use it. Set before the permission bits, which a change of
// owner clears.
bool give_owner(int fd, const Replacement& replacement) {
  return !replacement.copy_owner ||
         fchown(fd, static_cast<uid_t>(replacement.owner),
                static_cast<gid_t>(replacement.group)) == 0;
}

// mkstemp makes the file readable by its owner only; this gives it the
// earlier file's bits, or a new file's.
bool give_mode(int fd, const Replacement& replacement) {
  return fchmod(fd, static_cast<mode_t>(replacement.mode)) == 0;
}

std::FILE* open_stream(int fd) { return fdopen(fd, "wb"); }

// unlink, which the signal handler calls anyway, not std::remove: that
// would be one more of the C library's calls for the loader to look up on
// every run, and would remove an empty folder put in the file's place.
bool remove_file(const char* path) { return unlink(path) == 0; }

// Waits for the lock on the whole file that every run writing it in place
// takes. A file system without locks (ENOLCK) is written unserialised.
bool lock_whole_file(int fd, Replacement* replacement) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;  // from 0, to the end however far it grows
  while (fcntl(fd, F_SETLKW, &lock) != 0) {
    if (errno != EINTR) {
      return errno == ENOLCK || fail_with(replacement, errno);
    }
  }
  return true;
}

// Whether `path` still names the open file `status` describes.
bool still_named(const char* path, const struct stat& status) {
  struct stat named {};
  return status.st_nlink > 0 && stat(path, &named) == 0 &&
         named.st_dev == status.st_dev && named.st_ino == status.st_ino;
}

// Opens the file itself for writing, or, where there is none (the
// temporary name did not fit, or another run removed it), makes it; sets
// `*made` to which. -1, with errno, where neither works.
int open_or_make(bool* made) {
  for (;;) {
    const int fd = open(g_target, O_WRONLY);
    if (fd >= 0 || errno != ENOENT) {
      *made = false;
      return fd;
    }
    const int new_fd = open(g_target, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (new_fd >= 0 || errno != EEXIST) {  // else another run made it first
      *made = new_fd >= 0;
      return new_fd;
    }
  }
}

// Opens the file written in place, and for a regular file waits until it
// holds the lock on it under its name: where a run before removed or
// replaced it meanwhile, it opens it again, as often as that happens. Sets
// `*made` where this run made the file. -1 where that failed.
int open_locked(bool* made, Replacement* replacement) {
  for (;;) {
    const int fd = open_or_make(made);
    if (fd < 0) {
      fail_with(replacement, errno);
      return -1;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0) {
      fail_with(replacement, errno);
      close(fd);
      return -1;
    }
    const bool regular = S_ISREG(status.st_mode);
    if (regular && !lock_whole_file(fd, replacement)) {
      close(fd);
      return -1;
    }
    if (!regular ||
        (fstat(fd, &status) == 0 && still_named(g_target, status))) {
      note_file(status, replacement);
      return fd;
    }
    close(fd);
  }
}

// Opens the file itself, without emptying it: a regular file is locked
// first, then its stream is made, and the new text is written over the old,
// which cut_to_written shortens once all of it is there, so that the file
// is never empty or shorter than the new text for a moment, and a failure
// before the first write leaves it as it was. A device or FIFO is not
// locked. A file this run made and could not go on with is removed again.
bool open_in_place(Replacement* replacement) {
  bool made = false;
  const int fd = open_locked(&made, replacement);
  if (fd < 0) {
    return false;
  }
  replacement->had_earlier = !made;
  replacement->stream = open_stream(fd);
  if (replacement->stream == nullptr) {
    fail_with(replacement, errno);
    if (made) {
      unlink(g_target);
    }
    close(fd);
    return false;
  }
  g_in_place_fd = fd;
  return true;
}

// Cuts a regular file written in place, whose stream is flushed, to what
// this run wrote: the rest is the earlier text's end. Sets errno where it
// fails.
bool cut_to_written(const Replacement& replacement) {
  if (!replacement.is_regular) {
    return true;
  }
  const off_t written = lseek(g_in_place_fd, 0, SEEK_CUR);
  return written >= 0 && ftruncate(g_in_place_fd, written) == 0;
}

// How many bytes of the new text reached the file written in place, once
// its stream is flushed; -1 where that is not known.
long long written_in_place() {
  return static_cast<long long>(lseek(g_in_place_fd, 0, SEEK_CUR));
}

bool move_over(const char* from, const char* to) {
  return std::rename(from, to) == 0;
}

}  // namespace

#endif

namespace {

// Names the temporary file as mkstemp wants it: the target's name, then
// ".kavro-XXXXXX". False when the path has no room for that.
bool name_temp() {
  constexpr char kTempEnd[] = ".kavro-XXXXXX";
  const std::size_t length = std::strlen(g_target);
  if (length + sizeof kTempEnd > sizeof g_temp_path) {
    return false;
  }
  // Each piece is copied with its '\0', which the next one overwrites.
  std::memcpy(g_temp_path, g_target, length + 1);
  std::memcpy(&g_temp_path[length], kTempEnd, sizeof kTempEnd);
  return true;
}

void remove_temp() {
  remove_file(g_temp_path);
  g_temp_exists = 0;
}

// Whether mkstemp's `error` says no file can be made beside the target
// (a folder that may not be written, a read-only mount that holds a
// writable file mounted on its own, a name too long): then the target is
// written in place.
bool no_room_beside(int error) {
  return error == EACCES || error == EPERM || error == EROFS ||
         error == ENAMETOOLONG;
}

// Makes the temporary file under a name of its own, with the earlier
// file's owner and group. Sets `in_place` instead where no file can be made
// beside the target, or it cannot have that owner and group. The signals
// that remove the file are held back from before mkstemp makes it until it
// is noted as made, so that none can come between and leave it behind.
bool open_temp(Replacement* replacement) {
  if (!name_temp()) {
    replacement->in_place = true;
    return true;
  }
  watch_signals();
  hold_signals();
  const int fd = mkstemp(g_temp_path);
  const int error = errno;
  if (fd >= 0) {
    g_temp_exists = 1;  // from here on a signal removes it
  }
  release_signals();
  if (fd < 0) {
    replacement->in_place = no_room_beside(error);
    return replacement->in_place || fail_with(replacement, error);
  }
  if (!give_owner(fd, *replacement)) {
    close(fd);
    remove_temp();
    replacement->in_place = true;
    return true;
  }
  replacement->stream = open_stream(fd);
  if (replacement->stream == nullptr) {
    fail_with(replacement, errno);
    close(fd);
    remove_temp();
    return false;
  }
  g_temp_fd = fd;
  return true;
}

// Closes the stream; true when every write and the close itself worked.
bool close_stream(Replacement* replacement) {
  const bool written = std::ferror(replacement->stream) == 0;
  // A full disk often shows only when the last buffer is flushed here.
  const bool closed = std::fclose(replacement->stream) == 0;
  if (!closed) {
    note_error(replacement, errno);
  }
  replacement->stream = nullptr;
  return written && closed;
}

// Whether a regular file written in place, there before this run, holds
// its earlier text still: none of the new text reached it. A failed write
// drops what it could not write, so the flush writes nothing more then.
bool earlier_untouched(Replacement* replacement) {
  if (!replacement->is_regular || !replacement->had_earlier ||
      replacement->stream == nullptr) {
    return false;
  }
  std::fflush(replacement->stream);
  return written_in_place() == 0;
}

}  // namespace

bool begin_replacement(const char* path, Replacement* replacement) {
  *replacement = Replacement{};
  if (*path == '\0') {
    return fail_with(replacement, ENOENT);  // as open("") fails
  }
  if (!follow_links(path, replacement) || !inspect_target(replacement) ||
      (!replacement->in_place && !open_temp(replacement))) {
    return false;
  }
  return !replacement->in_place || open_in_place(replacement);
}

ReplacementEnd commit_replacement(Replacement* replacement) {
  if (replacement->in_place) {
    // Flushed while the lock still keeps other runs waiting, so that a full
    // disk drops the file before any of them can write it.
    if (std::fflush(replacement->stream) != 0) {
      note_error(replacement, errno);
      return abandon_replacement(replacement);
    }
    if (std::ferror(replacement->stream) != 0) {
      return abandon_replacement(replacement);
    }
    if (!cut_to_written(*replacement)) {
      note_error(replacement, errno);
      return abandon_replacement(replacement);
    }
    if (close_stream(replacement)) {
      return ReplacementEnd::kDone;
    }
    // The close let the lock go: the next run may have written the file by
    // now, so it is not removed.
    return replacement->is_regular ? ReplacementEnd::kIncomplete
                                   : ReplacementEnd::kFailed;
  }
  const bool mode_given = give_mode(g_temp_fd, *replacement);
  if (!mode_given) {
    note_error(replacement, errno);
  }
  if (close_stream(replacement) && mode_given) {
    if (move_over(g_temp_path, g_target)) {
      g_temp_exists = 0;
      return ReplacementEnd::kDone;
    }
    note_error(replacement, errno);
  }
  return abandon_replacement(replacement);
}

ReplacementEnd abandon_replacement(Replacement* replacement) {
  if (!replacement->in_place) {
    if (replacement->stream != nullptr) {
      close_stream(replacement);
    }
    remove_temp();
    return replacement->had_earlier ? ReplacementEnd::kKept
                                    : ReplacementEnd::kFailed;
  }
  // An earlier file that none of the new text reached (its first write
  // failed) is as it was: the new text goes over the old, and nothing
  // emptied it.
  if (earlier_untouched(replacement)) {
    close_stream(replacement);
    return ReplacementEnd::kKept;
  }
  // In place, only a regular file keeps what was written. It is removed
  // only where no one loses by it: no other name holds it, and it is the
  // user's own. Removed before the stream closes, while the lock still
  // keeps other runs waiting, which then find it gone and make it anew.
  const bool removed = replacement->is_regular && replacement->single_link &&
                       replacement->own_file && remove_file(g_target);
  if (replacement->stream != nullptr) {
    close_stream(replacement);
  }
  if (!replacement->is_regular) {
    return ReplacementEnd::kFailed;  // a device or FIFO keeps nothing
  }
  if (!removed) {
    return ReplacementEnd::kIncomplete;
  }
  // A file this run made is gone as if never made.
  return replacement->had_earlier ? ReplacementEnd::kRemoved
                                  : ReplacementEnd::kFailed;
}
