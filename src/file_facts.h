// What kavro asks the system about files, apart from reading and writing
// them: enough to refuse a bad input before cursor.c is created.
#ifndef KAVRO_FILE_FACTS_H_
#define KAVRO_FILE_FACTS_H_

#include <cstdio>

enum class FileKind { kRegular, kDirectory, kOther };

struct FileFacts {
  FileKind kind;
  long long size;  // in bytes; meaningful for a regular file only
};

// Describes the file open on `stream`, asking the open file, not its name.
// Returns false, leaving `facts` alone, when the system cannot tell.
bool describe_open_file(std::FILE* stream, FileFacts* facts);

// True when `path` names the very file open on `stream`, under this or any
// other name or link. False when it names another file or none at all.
bool names_open_file(const char* path, std::FILE* stream);

#endif  // KAVRO_FILE_FACTS_H_
