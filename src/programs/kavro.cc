// kavro: converts a mouse cursor file into cursor.c, C source that declares
// its 64 mask bytes as an array.
//
// Every message is one line on standard output. The status is 0 for the
// banner, an input that cannot be opened and a finished conversion, as it
// always was; 1 where the run fails after that (see README.md).

#include <csignal>
#include <cstdio>

#include "files/file_facts.h"
#include "files/replacement.h"
#include "forms/cursor_source.h"
#include "text/shown_name.h"

namespace {

constexpr int kStatusFailed = 1;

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

// Prints the name as shown_name.h shows it, whole however long: each
// control character as '?'.
void print_name(const char* name) {
  for (const char* at = name; *at != '\0';) {
    const NamePiece piece = next_name_piece(at);
    if (piece.hidden) {
      std::putchar('?');
    } else {
      std::fwrite(at, 1, piece.length, stdout);
    }
    at += piece.length;
  }
}

int report_open_failure(const char* name) {
  std::fputs("Error opening file : ", stdout);
  print_name(name);
  std::putchar('\n');
  return finish(0);
}

// Reports the input that could not be read whole; cursor.c is untouched.
int report_unread_input(CursorSourceResult result, const char* name) {
  std::fputs("Error reading file : ", stdout);
  print_name(name);
  if (result == CursorSourceResult::kInputEnded) {
    std::printf(" (shorter than %d bytes)", kCursorBytes);
  }
  std::putchar('\n');
  return finish(kStatusFailed);
}

// What is known of the input before it is read.
enum class InputVerdict {
  kConvertible,     // nothing known against it: reading will tell
  kDirectory,       // reported as an input that cannot be opened
  kShort,           // a regular file shorter than a cursor file
  kIsCursorSource,  // cursor.c itself, under this or another name
};

// Judges the input before it is read: a directory is an input that cannot
// be opened, as it always was, and cursor.c itself is refused unread (as a
// FIFO, it would be waited on). A regular file whose size the system gives
// as 0 (as the files under /proc) may hold more: reading tells.
InputVerdict judge_input(std::FILE* input) {
  FileFacts facts{};
  if (!describe_open_file(input, &facts)) {
    return InputVerdict::kConvertible;
  }
  if (facts.kind == FileKind::kDirectory) {
    return InputVerdict::kDirectory;
  }
  if (facts.kind == FileKind::kRegular && facts.size != 0 &&
      facts.size < kCursorBytes) {
    return InputVerdict::kShort;
  }
  return is_same_file(kCursorSourceName, facts) ? InputVerdict::kIsCursorSource
                                                : InputVerdict::kConvertible;
}

// Reports an input refused before it was read; `verdict` is not
// kConvertible.
int report_refusal(InputVerdict verdict, const char* name) {
  switch (verdict) {
    case InputVerdict::kDirectory:
      return report_open_failure(name);
    case InputVerdict::kShort:
      return report_unread_input(CursorSourceResult::kInputEnded, name);
    case InputVerdict::kIsCursorSource:
    case InputVerdict::kConvertible:
      break;
  }
  std::printf("Error creating file : %s (it is the cursor file)\n",
              kCursorSourceName);
  return finish(kStatusFailed);
}

// Judges the input, reads its mask bytes into `masks` unless `*verdict`
// refuses it, and closes it: all before cursor.c is touched, so that a run
// that waits for its input (a FIFO), is ended while it waits, or finds it
// short, leaves cursor.c as it was.
CursorSourceResult read_input(std::FILE* input, InputVerdict* verdict,
                              unsigned char* masks) {
  *verdict = judge_input(input);
  CursorSourceResult read = CursorSourceResult::kComplete;
  if (*verdict == InputVerdict::kConvertible) {
    read = read_cursor_masks(input, masks);
  }
  // The one place the input is closed. What was read cannot be trusted once
  // the close fails.
  if (std::fclose(input) != 0 && read == CursorSourceResult::kComplete) {
    read = CursorSourceResult::kInputError;
  }
  return read;
}

// The end of a message about a failure that left an incomplete file which
// was not removed (written in place: another name holds it, it is another
// user's, or its folder may not be written).
constexpr char kLeftIncomplete[] = "; cursor.c left incomplete";

const char* incomplete_note(ReplacementEnd end) {
  return end == ReplacementEnd::kIncomplete ? kLeftIncomplete : "";
}

// Writes the text of the mask bytes to cursor.c, and reports it. The new
// text replaces an earlier cursor.c only once all of it is written, so that
// no build picks up half a file.
int write_conversion(const unsigned char* masks) {
  // write_cursor_source leaves its write errors on the stream, where the
  // commit finds them.
  const auto write = [masks](std::FILE* stream) {
    write_cursor_source(masks, stream);
    return true;
  };
  Replacement output{};
  ReplacementEnd end = ReplacementEnd::kDone;
  if (!replace_file(kCursorSourceName, write, &output, &end)) {
    std::printf("Error creating file : %s\n", kCursorSourceName);
    return finish(kStatusFailed);
  }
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
  InputVerdict verdict = InputVerdict::kConvertible;
  unsigned char masks[kCursorMaskBytes];
  const CursorSourceResult read = read_input(input, &verdict, masks);
  if (verdict != InputVerdict::kConvertible) {
    return report_refusal(verdict, name);
  }
  if (read != CursorSourceResult::kComplete) {
    return report_unread_input(read, name);
  }
  return write_conversion(masks);
}
