#include "files/file_facts.h"

#ifdef _WIN32

#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace {

// The C runtime's st_ino is always 0 on Windows; the volume serial number and
// file index are what identify a file there.
bool identify(HANDLE handle, unsigned long long* volume,
              unsigned long long* index) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(handle, &info) == 0) {
    return false;
  }
  *volume = info.dwVolumeSerialNumber;
  *index = static_cast<unsigned long long>(info.nFileIndexHigh) << 32 |
           info.nFileIndexLow;
  return true;
}

}  // namespace

bool describe_open_file(std::FILE* stream, FileFacts* facts) {
  // The 64-bit form: the plain one overflows on files of 2 GiB and more.
  struct _stat64 status {};
  if (_fstat64(_fileno(stream), &status) != 0) {
    return false;
  }
  const unsigned type = status.st_mode & _S_IFMT;
  facts->kind = type == _S_IFREG   ? FileKind::kRegular
                : type == _S_IFDIR ? FileKind::kDirectory
                                   : FileKind::kOther;
  facts->size = status.st_size;
  facts->has_identity =
      identify(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))),
               &facts->device, &facts->file_number);
  return true;
}

bool is_same_file(const char* path, const FileFacts& open_file) {
  if (!open_file.has_identity) {
    return false;
  }
  // Opened for no access at all, so that nothing is read, changed or locked.
  HANDLE handle = CreateFileA(
      path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return false;
  }
  unsigned long long volume = 0;
  unsigned long long index = 0;
  const bool known = identify(handle, &volume, &index);
  CloseHandle(handle);
  return known && volume == open_file.device && index == open_file.file_number;
}

#else

#include <sys/stat.h>

bool describe_open_file(std::FILE* stream, FileFacts* facts) {
  struct stat status {};
  if (fstat(fileno(stream), &status) != 0) {
    return false;
  }
  facts->kind = S_ISREG(status.st_mode)   ? FileKind::kRegular
                : S_ISDIR(status.st_mode) ? FileKind::kDirectory
                                          : FileKind::kOther;
  facts->size = status.st_size;
  facts->has_identity = true;
  facts->device = status.st_dev;
  facts->file_number = status.st_ino;
  return true;
}

bool is_same_file(const char* path, const FileFacts& open_file) {
  struct stat named {};
  return open_file.has_identity && stat(path, &named) == 0 &&
         named.st_dev == open_file.device &&
         named.st_ino == open_file.file_number;
}

#endif
