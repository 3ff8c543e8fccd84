// What kavro asks the system about files, apart from reading and writing
// them: enough to refuse a bad input before cursor.c is created.
#ifndef KAVRO_FILE_FACTS_H_
#define KAVRO_FILE_FACTS_H_

#include <cstdio>

enum class FileKind { kRegular, kDirectory, kOther };

struct FileFacts {
  FileKind kind;
  // In bytes; meaningful for a regular file only, and there 0 may also mean
  // that the system does not know (as for the files under /proc).
  long long size;
  // Which file it is, whatever its name: device (or volume) and file number.
  // Not every open file has one (a pipe on Windows has not).
  bool has_identity;
  unsigned long long device;
  unsigned long long file_number;
};

// Describes the file open on `stream`, asking the open file, not its name.
// Returns false, leaving `facts` alone, when the system cannot tell.
bool describe_open_file(std::FILE* stream, FileFacts* facts);

// True when `path` names the file that `open_file` describes, under this or
// any other name or link. False when it names another file or none at all,
// or when `open_file` has no identity.
bool is_same_file(const char* path, const FileFacts& open_file);

#endif  // KAVRO_FILE_FACTS_H_
