#include "replacement.h"

#include <cerrno>
#include <csignal>
#include <cstdint>

namespace {

enum class Created { kYes, kNameTaken, kFolderDenied, kNo };

// Copies `text` and its '\0' to `into`, short of `limit`. Returns where the
// '\0' went, or nullptr when the text does not fit. By hand: each C-library
// function imported costs every run.
char* copy_text(char* into, const char* limit, const char* text) {
  for (; into < limit; ++into, ++text) {
    if ((*into = *text) == '\0') {
      return into;
    }
  }
  return nullptr;
}

// The new file that a signal removes before it ends the run; set while the
// file exists.
const char* volatile g_fresh = nullptr;
volatile std::sig_atomic_t g_fresh_exists = 0;

}  // namespace

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <windows.h>

// Windows follows no link (MoveFileExA replaces a link named cursor.c by the
// new file) and has no signal that could remove the new file: a run ended by
// Ctrl+C may leave it beside the earlier file, which stays as it was.

namespace {

bool follow_links(const char* path, Replacement* replacement) {
  return copy_text(replacement->target,
                   replacement->target + sizeof replacement->target,
                   path) != nullptr;
}

// Looks at the file to be replaced. Returns false where it may not be
// written; sets `in_place` where it is a device or has other names.
bool inspect_target(Replacement* replacement) {
  HANDLE handle =
      CreateFileA(replacement->target, 0,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_FILE_NOT_FOUND;  // a new file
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
  replacement->stores = true;
  replacement->sole_name = info.nNumberOfLinks == 1;
  replacement->in_place = !replacement->sole_name;
  return true;
}

void watch_signals() {}

Created create_fresh(Replacement* replacement) {
  HANDLE handle = CreateFileA(replacement->fresh, GENERIC_WRITE, 0, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS     ? Created::kNameTaken
           : error == ERROR_ACCESS_DENIED ? Created::kFolderDenied
                                          : Created::kNo;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                 _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
  } else if ((replacement->stream = _fdopen(fd, "wb")) == nullptr) {
    _close(fd);
  }
  if (replacement->stream == nullptr) {
    DeleteFileA(replacement->fresh);
    return Created::kNo;
  }
  return Created::kYes;
}

bool keep_owner(const Replacement& /*replacement*/) { return true; }

bool keep_mode(const Replacement& /*replacement*/) { return true; }

bool move_over(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
}

bool remove_file(const char* path) { return DeleteFileA(path) != 0; }

}  // namespace

#else

#include <sys/stat.h>
#include <unistd.h>

namespace {

// How many links in a row are followed, as the system would.
constexpr int kLinkHops = 40;

// Sets `target` to the file that `path` names once every symbolic link is
// followed. A link's text is read relative to the link's own folder.
bool follow_links(const char* path, Replacement* replacement) {
  char* const target = replacement->target;
  const char* const limit = target + sizeof replacement->target;
  if (copy_text(target, limit, path) == nullptr) {
    return false;
  }
  char* const link = replacement->fresh;  // free until the new file is named
  for (int hop = 0; hop < kLinkHops; ++hop) {
    const ssize_t got = readlink(target, link, sizeof replacement->fresh - 1);
    if (got < 0) {
      return errno == EINVAL || errno == ENOENT;  // not a link, or nothing
    }
    link[got] = '\0';
    char* folder_end = target;  // past the link's last slash
    for (char* at = target; link[0] != '/' && *at != '\0'; ++at) {
      if (*at == '/') {
        folder_end = at + 1;
      }
    }
    if (got == sizeof replacement->fresh - 1 ||
        copy_text(folder_end, limit, link) == nullptr) {
      return false;
    }
  }
  return false;  // a loop of links
}

// Looks at the file to be replaced. Returns false where it may not be
// written; sets `in_place` where a new file would change what other names
// see, and notes the permission bits to keep.
bool inspect_target(Replacement* replacement) {
  struct stat status {};
  if (stat(replacement->target, &status) != 0) {
    return errno == ENOENT;  // a new file
  }
  // A new file could take the place of a read-only one: ask first.
  if (S_ISDIR(status.st_mode) || access(replacement->target, W_OK) != 0) {
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    replacement->in_place = true;  // a device, a FIFO, a socket
    return true;
  }
  replacement->stores = true;
  replacement->sole_name = status.st_nlink == 1;
  replacement->in_place = !replacement->sole_name;
  replacement->keeps_mode = true;
  replacement->mode = status.st_mode & 07777U;
  replacement->owner = status.st_uid;
  replacement->group = status.st_gid;
  return true;
}

// Removes the new file, then ends the run as the signal would have.
// Async-signal-safe: unlink, signal and raise only.
extern "C" void remove_fresh_and_reraise(int signal_number) {
  if (g_fresh_exists != 0) {
    unlink(g_fresh);
  }
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// A signal ignored from the start (as under nohup) stays ignored.
void watch_signals() {
  constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP};
  for (const int signal_number : kWatched) {
    if (std::signal(signal_number, remove_fresh_and_reraise) == SIG_IGN) {
      std::signal(signal_number, SIG_IGN);
    }
  }
}

// Gives the new file the earlier file's owner and group. Only root can give
// a file away, so another user's file (as in a shared or sticky folder, where
// the rename would be refused) is written in place instead, as is a file
// whose group the user is not in: else the new file would change who may
// use it. Set before the permission bits, which a change of owner clears.
bool keep_owner(const Replacement& replacement) {
  return !replacement.keeps_mode ||
         fchown(fileno(replacement.stream),
                static_cast<uid_t>(replacement.owner),
                static_cast<gid_t>(replacement.group)) == 0;
}

// "x": created exclusively (O_EXCL), so never through a link. A folder on a
// read-only mount can hold a writable cursor.c (a file mounted on its own,
// as into a container), which is written in place like any other folder
// that may not be written.
Created create_fresh(Replacement* replacement) {
  replacement->stream = std::fopen(replacement->fresh, "wbx");
  if (replacement->stream != nullptr) {
    return Created::kYes;
  }
  const bool denied = errno == EACCES || errno == EPERM || errno == EROFS;
  return errno == EEXIST ? Created::kNameTaken
         : denied        ? Created::kFolderDenied
                         : Created::kNo;
}

bool keep_mode(const Replacement& replacement) {
  return !replacement.keeps_mode ||
         fchmod(fileno(replacement.stream),
                static_cast<mode_t>(replacement.mode)) == 0;
}

bool move_over(const char* from, const char* to) {
  return std::rename(from, to) == 0;
}

bool remove_file(const char* path) { return unlink(path) == 0; }

}  // namespace

#endif

namespace {

// Tries this many names before giving up; another is tried only when a file
// of that name exists already.
constexpr int kNameAttempts = 64;

// Names the new file: the replaced file's name, ".kavro-" and six letters
// or digits that differ from run to run (the stack's address moves with
// each start) and from attempt to attempt. Returns false when the name is
// too long.
bool name_fresh(Replacement* replacement, int attempt) {
  constexpr int kLetters = 6;
  const char* const limit =
      replacement->fresh + sizeof replacement->fresh - kLetters;
  char* end = copy_text(replacement->fresh, limit, replacement->target);
  end = end != nullptr ? copy_text(end, limit, ".kavro-") : nullptr;
  if (end == nullptr) {
    return false;
  }
  unsigned long long seed = reinterpret_cast<std::uintptr_t>(&attempt) >> 4U;
  seed = seed * 0x9E3779B97F4A7C15ULL +
         static_cast<unsigned long long>(attempt) * 0xBF58476D1CE4E5B9ULL;
  for (int i = 0; i < kLetters; ++i) {
    seed ^= seed >> 29U;
    seed *= 0x94D049BB133111EBULL;
    *end++ = "abcdefghijklmnopqrstuvwxyz012345"[seed >> 59U];
  }
  *end = '\0';
  return true;
}

// Drops the new file before anything is written to it.
void drop_fresh(Replacement* replacement) {
  std::fclose(replacement->stream);
  replacement->stream = nullptr;
  remove_file(replacement->fresh);
  g_fresh_exists = 0;
}

// Creates the new file under a name of its own, with the earlier file's
// owner and group. Sets `in_place` instead when the folder may not be
// written or the new file cannot have that owner and group.
bool open_fresh(Replacement* replacement) {
  watch_signals();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    if (!name_fresh(replacement, attempt)) {
      return false;
    }
    g_fresh = replacement->fresh;
    const Created created = create_fresh(replacement);
    if (created == Created::kYes) {
      g_fresh_exists = 1;  // from here on a signal removes it
      if (!keep_owner(*replacement)) {
        drop_fresh(replacement);
        replacement->in_place = true;
      }
      return true;
    }
    if (created != Created::kNameTaken) {
      replacement->in_place = created == Created::kFolderDenied;
      return replacement->in_place;
    }
  }
  return false;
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
  // Field by field: clearing the paths too would cost more than the run.
  replacement->stream = nullptr;
  replacement->in_place = false;
  replacement->stores = false;
  replacement->sole_name = false;
  replacement->keeps_mode = false;
  replacement->mode = 0;
  replacement->owner = 0;
  replacement->group = 0;
  if (!follow_links(path, replacement) || !inspect_target(replacement) ||
      (!replacement->in_place && !open_fresh(replacement))) {
    return false;
  }
  if (replacement->in_place) {
    replacement->stream = std::fopen(replacement->target, "wb");
  }
  return replacement->stream != nullptr;
}

ReplacementEnd commit_replacement(Replacement* replacement) {
  if (replacement->in_place) {
    return close_stream(replacement) ? ReplacementEnd::kDone
                                     : abandon_replacement(replacement);
  }
  const bool moded = keep_mode(*replacement);
  if (close_stream(replacement) && moded &&
      move_over(replacement->fresh, replacement->target)) {
    g_fresh_exists = 0;
    return ReplacementEnd::kDone;
  }
  return abandon_replacement(replacement);
}

ReplacementEnd abandon_replacement(Replacement* replacement) {
  if (replacement->stream != nullptr) {
    close_stream(replacement);
  }
  if (!replacement->in_place) {
    remove_file(replacement->fresh);
    g_fresh_exists = 0;
    return ReplacementEnd::kFailed;
  }
  // In place, only a regular file holds what was written, and it may be
  // removed only where it has no other name that would keep it.
  if (!replacement->stores ||
      (replacement->sole_name && remove_file(replacement->target))) {
    return ReplacementEnd::kFailed;
  }
  return ReplacementEnd::kIncomplete;
}
