// kavro: converts a mouse cursor file into cursor.c, C source that declares
// its 64 mask bytes as an array.
//
// Every message is one line on standard output. The status is 0 for the
// banner, an input that cannot be opened and a finished conversion, as it
// always was; 1 where the run fails after that (see README.md).

#include <csignal>
#include <cstdio>

#include "cursor_source.h"
#include "file_facts.h"
#include "replacement.h"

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

// The end of a message about a failure that left an incomplete file which
// could not be removed (written in place: another name holds it, or its
// folder may not be written).
constexpr char kLeftIncomplete[] = "; cursor.c left incomplete";

const char* incomplete_note(ReplacementEnd end) {
  return end == ReplacementEnd::kIncomplete ? kLeftIncomplete : "";
}

// Reports the input that could not be read whole, once the new text has
// been dropped.
int report_unread_input(CursorSourceResult result, const char* name,
                        ReplacementEnd end) {
  if (result == CursorSourceResult::kInputEnded) {
    std::printf("Error reading file : %s (shorter than %ld bytes)%s\n", name,
                kCursorFileBytes, incomplete_note(end));
  } else {
    std::printf("Error reading file : %s%s\n", name, incomplete_note(end));
  }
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
    return report_unread_input(CursorSourceResult::kInputEnded, name,
                               ReplacementEnd::kFailed);
  }
  if (names_file(kCursorSourceName, facts)) {
    std::fclose(input);
    std::printf("Error creating file : %s (it is the cursor file)\n",
                kCursorSourceName);
    return finish(kStatusFailed);
  }
  return kNotRefused;
}

// Writes cursor.c from `input` and closes both files, the input first. The
// new text replaces an earlier cursor.c only once it is complete, so that no
// build picks up half a file.
int convert(std::FILE* input, const char* name) {
  Replacement output;  // set by begin_replacement
  if (!begin_replacement(kCursorSourceName, &output)) {
    std::fclose(input);
    std::printf("Error creating file : %s\n", kCursorSourceName);
    return finish(kStatusFailed);
  }
  CursorSourceResult result = write_cursor_source(input, output.stream);
  if (std::fclose(input) != 0 && result == CursorSourceResult::kComplete) {
    result = CursorSourceResult::kInputError;
  }
  if (result != CursorSourceResult::kComplete) {
    return report_unread_input(result, name, abandon_replacement(&output));
  }
  const ReplacementEnd end = commit_replacement(&output);
  if (end != ReplacementEnd::kDone) {
    std::printf("Error writing file : %s%s\n", kCursorSourceName,
                incomplete_note(end));
    return finish(kStatusFailed);
  }
  std::puts("Done!");
  return finish(0);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGPIPE
  // A reader of standard output that has gone then fails the write, which
  // finish() sees, instead of ending the run before it can say so.
  std::signal(SIGPIPE, SIG_IGN);
#endif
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
