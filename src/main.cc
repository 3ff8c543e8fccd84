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

// Prints the name as given, except that each control character (a byte
// below 32, or 127) shows as '?', as `ls -q` shows it: a name must neither
// end the message's line nor drive the terminal. Every other byte, UTF-8
// included, stays.
void print_name(const char* name) {
  for (const char* at = name; *at != '\0'; ++at) {
    const auto byte = static_cast<unsigned char>(*at);
    std::putchar(byte < 32 || byte == 127 ? '?' : byte);
  }
}

int report_open_failure(const char* name) {
  std::fputs("Error opening file : ", stdout);
  print_name(name);
  std::putchar('\n');
  return finish(0);
}

// The end of a message about a failure that left an incomplete file which
// was not removed (written in place: another name holds it, it is another
// user's, or its folder may not be written).
constexpr char kLeftIncomplete[] = "; cursor.c left incomplete";

const char* incomplete_note(ReplacementEnd end) {
  return end == ReplacementEnd::kIncomplete ? kLeftIncomplete : "";
}

// Reports the input that could not be read whole, once the new text has
// been dropped.
int report_unread_input(CursorSourceResult result, const char* name,
                        ReplacementEnd end) {
  std::fputs("Error reading file : ", stdout);
  print_name(name);
  if (result == CursorSourceResult::kInputEnded) {
    std::printf(" (shorter than %d bytes)", kCursorBytes);
  }
  std::printf("%s\n", incomplete_note(end));
  return finish(kStatusFailed);
}

// What is known of the input before cursor.c is touched.
enum class InputVerdict {
  kConvertible,     // nothing known against it: reading will tell
  kDirectory,       // reported as an input that cannot be opened
  kShort,           // shorter than a cursor file
  kUnreadable,      // a read failed
  kIsCursorSource,  // cursor.c itself, under this or another name
};

// A regular file whose size the system gives as 0 (as the files under /proc)
// may hold more: it is measured by reading a cursor file's length, and then
// read again from its start.
InputVerdict measure_by_reading(std::FILE* input) {
  unsigned char bytes[kCursorBytes];
  if (std::fread(bytes, 1, sizeof bytes, input) != sizeof bytes) {
    return std::ferror(input) != 0 ? InputVerdict::kUnreadable
                                   : InputVerdict::kShort;
  }
  return std::fseek(input, 0, SEEK_SET) == 0 ? InputVerdict::kConvertible
                                             : InputVerdict::kUnreadable;
}

// Judges the input before cursor.c is created, so that what would be found
// only after an earlier cursor.c was emptied in place is refused first.
InputVerdict judge_input(std::FILE* input) {
  FileFacts facts{};
  if (!describe_open_file(input, &facts)) {
    return InputVerdict::kConvertible;
  }
  if (facts.kind == FileKind::kDirectory) {
    return InputVerdict::kDirectory;
  }
  if (facts.kind == FileKind::kRegular) {
    const InputVerdict measured = facts.size == 0 ? measure_by_reading(input)
                                  : facts.size < kCursorBytes
                                      ? InputVerdict::kShort
                                      : InputVerdict::kConvertible;
    if (measured != InputVerdict::kConvertible) {
      return measured;
    }
  }
  return is_same_file(kCursorSourceName, facts) ? InputVerdict::kIsCursorSource
                                                : InputVerdict::kConvertible;
}

// A conversion as far as it goes before the input is closed.
struct Conversion {
  InputVerdict verdict = InputVerdict::kConvertible;
  bool begun = false;  // `output` holds a replacement still to be ended
  CursorSourceResult result = CursorSourceResult::kComplete;
  Replacement output{};
};

// Judges the input and, unless it is refused, writes the new text of
// cursor.c from it. Closes neither the input nor the replacement.
void convert(std::FILE* input, Conversion* conversion) {
  conversion->verdict = judge_input(input);
  if (conversion->verdict != InputVerdict::kConvertible) {
    return;
  }
  conversion->begun = begin_replacement(kCursorSourceName, &conversion->output);
  if (conversion->begun) {
    conversion->result = write_cursor_source(input, conversion->output.stream);
  }
}

// Reports an input refused before cursor.c was touched; `verdict` is not
// kConvertible.
int report_refusal(InputVerdict verdict, const char* name) {
  switch (verdict) {
    case InputVerdict::kDirectory:
      return report_open_failure(name);
    case InputVerdict::kShort:
      return report_unread_input(CursorSourceResult::kInputEnded, name,
                                 ReplacementEnd::kFailed);
    case InputVerdict::kUnreadable:
      return report_unread_input(CursorSourceResult::kInputError, name,
                                 ReplacementEnd::kFailed);
    case InputVerdict::kIsCursorSource:
    case InputVerdict::kConvertible:
      break;
  }
  std::printf("Error creating file : %s (it is the cursor file)\n",
              kCursorSourceName);
  return finish(kStatusFailed);
}

// Ends the conversion once its input is closed (`input_closed` tells
// whether that worked), and reports it. The new text replaces an earlier
// cursor.c only once all of it was read, so that no build picks up half a
// file.
int finish_conversion(Conversion* conversion, bool input_closed,
                      const char* name) {
  if (conversion->verdict != InputVerdict::kConvertible) {
    return report_refusal(conversion->verdict, name);
  }
  if (!conversion->begun) {
    std::printf("Error creating file : %s\n", kCursorSourceName);
    return finish(kStatusFailed);
  }
  if (!input_closed && conversion->result == CursorSourceResult::kComplete) {
    conversion->result = CursorSourceResult::kInputError;
  }
  if (conversion->result != CursorSourceResult::kComplete) {
    return report_unread_input(conversion->result, name,
                               abandon_replacement(&conversion->output));
  }
  const ReplacementEnd end = commit_replacement(&conversion->output);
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
  Conversion conversion;
  convert(input, &conversion);
  // The one place the input is closed: before cursor.c, as it always was.
  const bool input_closed = std::fclose(input) == 0;
  return finish_conversion(&conversion, input_closed, name);
}
