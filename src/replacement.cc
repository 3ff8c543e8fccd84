#include "replacement.h"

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

// Copies `text` into the path buffer `into`; false when it does not fit.
bool copy_path(char (&into)[kReplacementPathBytes], const char* text) {
  const int length = std::snprintf(into, sizeof into, "%s", text);
  return length >= 0 && length < kReplacementPathBytes;
}

}  // namespace

#ifdef _WIN32

#include <io.h>
#include <windows.h>

// Windows follows no link (MoveFileExA replaces a link named cursor.c by the
// new file) and has no signal that could remove the temporary file: a run
// ended by Ctrl+C may leave it beside the earlier file, which stays as it
// was. A file written in place there is not locked: runs at once in place
// are not serialised.

namespace {

bool follow_links(const char* path) { return copy_path(g_target, path); }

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
    return GetLastError() == ERROR_FILE_NOT_FOUND;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
  const bool known = disk && GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!disk) {
    replacement->in_place = true;  // a device such as NUL
    return true;
  }
  if (!known || (info.dwFileAttributes &
                 (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
    return false;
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

bool give_mode(const Replacement& /*replacement*/) { return true; }

std::FILE* open_stream(int fd) { return _fdopen(fd, "wb"); }

bool open_in_place(Replacement* replacement) {
  replacement->stream = std::fopen(g_target, "wb");
  return replacement->stream != nullptr;
}

bool move_over(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
}

}  // namespace

#else

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How many links in a row are followed, as the system would.
constexpr int kLinkHops = 40;

// Sets g_target to the file that `path` names once every symbolic link is
// followed. A link's text is read relative to the link's own folder.
bool follow_links(const char* path) {
  char(&target)[kReplacementPathBytes] = g_target;
  if (!copy_path(target, path)) {
    return false;
  }
  char link[kReplacementPathBytes];
  for (int hop = 0; hop < kLinkHops; ++hop) {
    const ssize_t got = readlink(target, link, sizeof link - 1);
    if (got < 0) {
      return errno == EINVAL || errno == ENOENT;  // not a link, or nothing
    }
    if (got == sizeof link - 1) {
      return false;
    }
    link[got] = '\0';
    const char* const last_slash = std::strrchr(target, '/');
    const int folder_length = link[0] == '/' || last_slash == nullptr
                                  ? 0
                                  : static_cast<int>(last_slash - target) + 1;
    const int length = std::snprintf(
        target + folder_length,
        sizeof target - static_cast<size_t>(folder_length), "%s", link);
    if (length < 0 || folder_length + length >= kReplacementPathBytes) {
      return false;
    }
  }
  return false;  // a loop of links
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

// Looks at the file to be replaced. Returns false where it may not be
// written; sets `in_place` where a temporary file would change what other
// names see, and notes the owner, group and permission bits to keep.
bool inspect_target(Replacement* replacement) {
  struct stat status {};
  if (stat(g_target, &status) != 0) {
    replacement->mode = 0666U & ~current_umask();  // what fopen would give
    return errno == ENOENT;                        // a new file
  }
  // A new file could take the place of a read-only one: ask first.
  if (S_ISDIR(status.st_mode) || access(g_target, W_OK) != 0) {
    return false;
  }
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

constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP};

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

// A signal ignored from the start (as under nohup) stays ignored.
void watch_signals() {
  struct sigaction action {};
  action.sa_handler = remove_temp_and_reraise;
  action.sa_mask = watched_set();  // one handler at a time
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
void hold_signals() {
  const sigset_t set = watched_set();
  sigprocmask(SIG_BLOCK, &set, &g_signals_before);
}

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
bool give_mode(const Replacement& replacement) {
  return fchmod(fileno(replacement.stream),
                static_cast<mode_t>(replacement.mode)) == 0;
}

std::FILE* open_stream(int fd) { return fdopen(fd, "wb"); }

// Waits for the lock on the whole file that every run writing it in place
// takes. A file system without locks (ENOLCK) is written unserialised.
bool lock_whole_file(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;  // from 0, to the end however far it grows
  while (fcntl(fd, F_SETLKW, &lock) != 0) {
    if (errno != EINTR) {
      return errno == ENOLCK;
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

// How often the file is opened again when, by the time it was locked, a
// run before had removed or replaced it.
constexpr int kOpenAttempts = 8;

// Opens the file itself, without emptying it at once, so that a run that is
// writing it is not cut short: a regular file is locked first, then emptied
// if it still bears its name. A device or FIFO is neither locked nor
// emptied.
bool open_in_place(Replacement* replacement) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    // O_CREAT: where the temporary name did not fit, a new file is made.
    const int fd = open(g_target, O_WRONLY | O_CREAT, 0666);
    struct stat status {};
    if (fd < 0) {
      return false;
    }
    if (fstat(fd, &status) != 0) {
      close(fd);
      return false;
    }
    const bool regular = S_ISREG(status.st_mode);
    if (regular && !lock_whole_file(fd)) {
      close(fd);
      return false;
    }
    if (regular &&
        (fstat(fd, &status) != 0 || !still_named(g_target, status))) {
      close(fd);
      continue;
    }
    note_file(status, replacement);
    if ((regular && ftruncate(fd, 0) != 0) ||
        (replacement->stream = open_stream(fd)) == nullptr) {
      close(fd);
      return false;
    }
    return true;
  }
  return false;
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
  const int length = std::snprintf(g_temp_path, sizeof g_temp_path,
                                   "%s.kavro-XXXXXX", g_target);
  return length >= 0 && length < kReplacementPathBytes;
}

void remove_temp() {
  std::remove(g_temp_path);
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
// beside the target, or it cannot have that owner and group.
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
    return replacement->in_place;
  }
  if (!give_owner(fd, *replacement)) {
    close(fd);
    remove_temp();
    replacement->in_place = true;
    return true;
  }
  replacement->stream = open_stream(fd);
  if (replacement->stream == nullptr) {
    close(fd);
    remove_temp();
    return false;
  }
  return true;
}

// Closes the stream; true when every write and the close itself worked.
bool close_stream(Replacement* replacement) {
  const bool written = std::ferror(replacement->stream) == 0;
  // A full disk often shows only when the last buffer is flushed here.
  const bool closed = std::fclose(replacement->stream) == 0;
  replacement->stream = nullptr;
  return written && closed;
}

}  // namespace

bool begin_replacement(const char* path, Replacement* replacement) {
  *replacement = Replacement{};
  if (!follow_links(path) || !inspect_target(replacement) ||
      (!replacement->in_place && !open_temp(replacement))) {
    return false;
  }
  return !replacement->in_place || open_in_place(replacement);
}

ReplacementEnd commit_replacement(Replacement* replacement) {
  if (replacement->in_place) {
    // Flushed while the lock still keeps other runs waiting, so that a full
    // disk drops the file before any of them can write it.
    if (std::fflush(replacement->stream) != 0 ||
        std::ferror(replacement->stream) != 0) {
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
  const bool mode_given = give_mode(*replacement);
  if (close_stream(replacement) && mode_given &&
      move_over(g_temp_path, g_target)) {
    g_temp_exists = 0;
    return ReplacementEnd::kDone;
  }
  return abandon_replacement(replacement);
}

ReplacementEnd abandon_replacement(Replacement* replacement) {
  if (!replacement->in_place) {
    if (replacement->stream != nullptr) {
      close_stream(replacement);
    }
    remove_temp();
    return ReplacementEnd::kFailed;
  }
  // In place, only a regular file keeps what was written. It is removed
  // only where no one loses by it: no other name holds it, and it is the
  // user's own. Removed before the stream closes, while the lock still
  // keeps other runs waiting, which then find it gone and make it anew.
  const bool removed = replacement->is_regular && replacement->single_link &&
                       replacement->own_file && std::remove(g_target) == 0;
  if (replacement->stream != nullptr) {
    close_stream(replacement);
  }
  return !replacement->is_regular || removed ? ReplacementEnd::kFailed
                                             : ReplacementEnd::kIncomplete;
}
