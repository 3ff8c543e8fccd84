#include "file_facts.h"

#ifdef _WIN32

#include <io.h>
#include <sys/stat.h>
#include <windows.h>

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
  return true;
}

// The C runtime's st_ino is always 0 on Windows; the volume serial number and
// file index are what identify a file there.
bool names_open_file(const char* path, std::FILE* stream) {
  BY_HANDLE_FILE_INFORMATION open_file{};
  const auto open_handle =
      reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  if (GetFileInformationByHandle(open_handle, &open_file) == 0) {
    return false;
  }
  // Opened for no access at all, so that nothing is read, changed or locked.
  HANDLE named_handle = CreateFileA(
      path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named_handle == INVALID_HANDLE_VALUE) {
    return false;
  }
  BY_HANDLE_FILE_INFORMATION named_file{};
  const bool known = GetFileInformationByHandle(named_handle, &named_file) != 0;
  CloseHandle(named_handle);
  return known &&
         named_file.dwVolumeSerialNumber == open_file.dwVolumeSerialNumber &&
         named_file.nFileIndexHigh == open_file.nFileIndexHigh &&
         named_file.nFileIndexLow == open_file.nFileIndexLow;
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
  return true;
}

bool names_open_file(const char* path, std::FILE* stream) {
  struct stat open_file {};
  struct stat named_file {};
  return fstat(fileno(stream), &open_file) == 0 &&
         stat(path, &named_file) == 0 &&
         named_file.st_dev == open_file.st_dev &&
         named_file.st_ino == open_file.st_ino;
}

#endif
