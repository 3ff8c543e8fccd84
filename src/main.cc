// kavro: converts a mouse cursor file into cursor.c, C source that declares
// its 64 mask bytes as an array.
//
// Every message is one line on standard output. The status is 0 for the
// banner, an input that cannot be opened and a finished conversion, as it
// always was; 1 where the run fails after that (see README.md).

#include <cstdio>

#include "cursor_source.h"
#include "file_facts.h"

namespace {

constexpr int kStatusFailed = 1;
// What refuse_bad_input returns when the conversion may go on.
constexpr int kNotRefused = -1;

constexpr char kBanner[] =
    "KAVRO\n"
    "Written by the kavro developers\n"
    "Version 1.0\n"
    "\n"
    "Usage: kavro [filename]\n";

// Ends the run with `status`, unless its report never reached the console:
// a message lost is a failure too.
int finish(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    return kStatusFailed;
  }
  return status;
}

int report_open_failure(const char* name) {
  std::printf("Error opening file : %s\n", name);
  return finish(0);
}

int report_short_input(const char* name) {
  std::printf("Error reading file : %s (shorter than %ld bytes)\n", name,
              kCursorFileBytes);
  return finish(kStatusFailed);
}

// Refuses, before cursor.c is created, the inputs that would otherwise be
// found only after an earlier cursor.c was truncated. Closes `input` when it
// refuses; returns the run's status then, else kNotRefused.
int refuse_bad_input(std::FILE* input, const char* name) {
  FileFacts facts{};
  if (!describe_open_file(input, &facts)) {
    return kNotRefused;  // nothing known: reading will tell
  }
  if (facts.kind == FileKind::kDirectory) {
    std::fclose(input);
    return report_open_failure(name);
  }
  if (facts.kind == FileKind::kRegular && facts.size < kCursorFileBytes) {
    std::fclose(input);
    return report_short_input(name);
  }
  if (names_file(kCursorSourceName, facts)) {
    std::fclose(input);
    std::printf("Error creating file : %s (it is the cursor file)\n",
                kCursorSourceName);
    return finish(kStatusFailed);
  }
  return kNotRefused;
}

// Writes cursor.c from `input` and closes both files, the input first. An
// incomplete cursor.c is removed, so that no build picks up half a file.
int convert(std::FILE* input, const char* name) {
  // Binary mode, so that the CR LF written is stored as it is everywhere.
  std::FILE* output = std::fopen(kCursorSourceName, "wb");
  if (output == nullptr) {
    std::fclose(input);
    std::printf("Error creating file : %s\n", kCursorSourceName);
    return finish(kStatusFailed);
  }
  const CursorSourceResult result = write_cursor_source(input, output);
  const bool input_closed = std::fclose(input) == 0;
  const bool output_written = std::ferror(output) == 0;
  // A full disk often shows only when the last buffer is flushed here.
  const bool output_closed = std::fclose(output) == 0;
  const bool input_read =
      result == CursorSourceResult::kComplete && input_closed;
  if (!input_read || !output_written || !output_closed) {
    std::remove(kCursorSourceName);
  }
  if (result == CursorSourceResult::kInputEnded) {
    return report_short_input(name);
  }
  if (!input_read) {
    std::printf("Error reading file : %s\n", name);
    return finish(kStatusFailed);
  }
  if (!output_written || !output_closed) {
    std::printf("Error writing file : %s\n", kCursorSourceName);
    return finish(kStatusFailed);
  }
  std::puts("Done!");
  return finish(0);
}

}  // namespace

int main(int argc, char** argv) {
  // argc may be 0: a program can be started with no arguments at all.
  if (argc < 2) {
    std::fputs(kBanner, stdout);
    return finish(0);
  }
  // The last argument is the cursor file; nothing is an option, so names
  // such as "-h" or "/?" are opened like any other.
  const char* name = argv[argc - 1];
  // Binary mode: Windows would otherwise drop the CR of each CR LF and stop
  // at the first byte 26.
  std::FILE* input = std::fopen(name, "rb");
  if (input == nullptr) {
    return report_open_failure(name);
  }
  const int refused = refuse_bad_input(input, name);
  if (refused != kNotRefused) {
    return refused;
  }
  return convert(input, name);
}
