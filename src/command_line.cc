#include "command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "shown_name.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#ifndef KAVRO_VERSION
#error "KAVRO_VERSION is set by the build"
#endif

namespace {

// An empty word is an operand, like "-": the first test fails on it, so word[1] is not read past
// its end.
bool is_option(const char* word) { return word[0] == '-' && word[1] != '\0'; }

// " [OPTION]..." in the usage line of a program with options of its own.
const char* options_word(const Program& program) {
  return program.option_count > 0 ? " [OPTION]..." : "";
}

void print_usage_lines(const Program& program) {
  std::fprintf(stderr, "Usage: %s%s [--] %s\nTry '%s --help' for more.\n",
               program.name, options_word(program), program.operands,
               program.name);
}

// With `word` null the message ends after `why`, without quotes. The text from shown lives only
// until the fprintf statement ends, so it is used in place and not kept in a variable.
int usage_error(const Program& program, const char* why, const char* word) {
  std::fprintf(
      stderr, "%s: %s%s%s%s\n", program.name, why, word != nullptr ? " '" : "",
      word != nullptr ? shown(word).text : "", word != nullptr ? "'" : "");
  print_usage_lines(program);
  return kStatusUsage;
}

// The index in `program.options` of the option `word`, or -1.
int option_index(const Program& program, const char* word) {
  for (int i = 0; i < program.option_count; ++i) {
    if (std::strcmp(program.options[i].name, word) == 0) {
      return i;
    }
  }
  return -1;
}

// What the user may do about the input `name` that could not be opened or
// read with `error_number`: "; check its name" and the like, or "".
const char* input_advice(const char* name, int error_number) {
  struct stat status {};
  // EACCES alone cannot tell a folder from a file without read permission, so stat decides. If
  // stat fails too, the advice is the one for permissions below.
  if (error_number == EACCES && stat(name, &status) == 0 &&
      (status.st_mode & S_IFMT) == S_IFDIR) {
    return "; give a file, not a folder";
  }
  switch (error_number) {
    case ENOENT:
    case ENOTDIR:
      return "; check its name";
    case EACCES:
    case EPERM:
      return "; check that you may read it";
    case EISDIR:
      return "; give a file, not a folder";
    default:
      return "";
  }
}

// Prints "Usage: ..." and the program's description (--help), or the
// version (--version).
int print_help(const Program& program);
int print_version(const Program& program);

}  // namespace

ShownName shown(const char* name) {
  ShownName result{};
  // 4096 - 4 = 4092 bytes of the name at most; "..." and its NUL take the last four.
  constexpr std::size_t kKept = sizeof result.text - 4;  // room for "..."
  std::size_t at = 0;                                    // in `name`
  std::size_t shown = 0;                                 // in `result.text`
  while (name[at] != '\0') {
    // `at` moves by the piece's whole length but `shown` by 1 for a hidden piece, so the two drift
    // apart. A piece is copied whole or not at all: with 4090 bytes kept, a 3-byte character would
    // make 4093, so the name is cut before it.
    const NamePiece piece = next_name_piece(name + at);
    const std::size_t length = piece.hidden ? 1 : piece.length;
    if (shown + length > kKept) {
      break;
    }
    if (piece.hidden) {
      result.text[shown] = '?';
    } else {
      std::memcpy(result.text + shown, name + at, length);
    }
    at += piece.length;
    shown += length;
  }
  // Only a name that was cut still has bytes here. One that fitted is already ended by the zeros
  // `result` started with.
  if (name[at] != '\0') {
    std::memcpy(result.text + shown, "...", 4);
  }
  return result;
}

int report_usage_error(const Program& program, const char* text) {
  std::fprintf(stderr, "%s: %s\n", program.name, text);
  print_usage_lines(program);
  return kStatusUsage;
}

// *first_operand is set only when this returns true, and *status only when it returns false.
bool read_command_line(const Program& program, int argc, char** argv,
                       int* first_operand, int* status, int* given) {
  // A null `given` is fine only for a program without options: this loop then does nothing, and
  // option_index finds none below.
  for (int i = 0; i < program.option_count; ++i) {
    given[i] = 0;
  }
  int first = 1;
  for (; first < argc && is_option(argv[first]); ++first) {
    if (std::strcmp(argv[first], "--") == 0) {
      // The break skips the loop's own ++first, so "--" is stepped over here.
      ++first;
      break;
    }
    const int own = option_index(program, argv[first]);
    // 0 can mean "not given" because options start at argv[1].
    if (own >= 0 && given[own] != 0) {
      *status = usage_error(program, "repeated option", argv[first]);
      return false;
    }
    // argc - first - 1 words follow the option. For "prog --hot-spot -3" with two values wanted, 3
    // - 1 - 1 = 1 is too few.
    if (own >= 0 && argc - first - 1 < program.options[own].value_count) {
      *status = usage_error(program,
                            program.options[own].value_count == 1
                                ? "missing value for option"
                                : "missing values for option",
                            argv[first]);
      return false;
    }
    // The values are skipped unread, so "-3" is not taken for an option. In "prog --hot-spot -3 2
    // in out", `first` goes from 1 to 3, the loop makes it 4, and 6 - 4 = 2 operands remain.
    if (own >= 0) {
      given[own] = first;
      first += program.options[own].value_count;
      continue;
    }
    if (std::strcmp(argv[first], "--help") == 0) {
      *status = print_help(program);
    } else if (std::strcmp(argv[first], "--version") == 0) {
      *status = print_version(program);
    } else {
      *status = usage_error(program, "unknown option", argv[first]);
    }
    // The first such word settles the run: later words and the number of operands are not looked
    // at.
    return false;
  }
  // With an argc of 0, `first` is still 1, and the difference would be -1.
  const int operands = argc > first ? argc - first : 0;
  if (operands != program.operand_count) {
    *status = operands < program.operand_count
                  ? usage_error(program, "missing operand", nullptr)
                  : usage_error(program, "extra operand",
                                argv[first + program.operand_count]);
    return false;
  }
  *first_operand = first;
  return true;
}

int print_output(const Program& program, const char* text, std::size_t length) {
#ifdef _WIN32
  // Else the C runtime would write each LF as CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  const bool written = std::fwrite(text, 1, length, stdout) == length;
  // fwrite may only have filled the buffer, so an error such as a full disk can first show in
  // fflush.
  if (!written || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "%s: cannot write to standard output\n", program.name);
    return kStatusFailed;
  }
  return kStatusDone;
}

void report_input_error(const Program& program, const char* what,
                        const char* name, int error_number) {
  std::fprintf(stderr, "%s: cannot %s %s: %s%s\n", program.name, what,
               shown(name).text,
               error_number != 0 ? std::strerror(error_number) : "failed",
               input_advice(name, error_number));
}

namespace {

// ": " and the system's reason for `error_number`, or "" where no call
// failed.
const char* reason_of(int error_number, char (&text)[256]) {
  // `text` is a reference to the whole array, so sizeof gives 256, not a pointer's size. A longer
  // reason is cut to fit.
  text[0] = '\0';
  if (error_number != 0) {
    std::snprintf(text, sizeof text, ": %s", std::strerror(error_number));
  }
  return text;
}

// What a failed replacement left, as the end of its message.
const char* what_is_left(ReplacementEnd end) {
  switch (end) {
    case ReplacementEnd::kKept:
      return "; an earlier file of that name is kept";
    case ReplacementEnd::kRemoved:
      return "; it was written in place, and is removed";
    case ReplacementEnd::kIncomplete:
      return "; it is left incomplete";
    case ReplacementEnd::kDone:
    case ReplacementEnd::kFailed:
      break;
  }
  return "";
}

}  // namespace

// When replacement.error is 0, reason_of gives "", and the note on the link, if any, follows the
// name directly.
void report_create_failure(const Program& program, const char* name,
                           const Replacement& replacement) {
  char reason[256];
  std::fprintf(stderr, "%s: cannot create %s%s%s\n", program.name,
               shown(name).text, reason_of(replacement.error, reason),
               replacement.link_refused
                   ? " (another user's link in a sticky folder that anyone "
                     "may write is not followed)"
                   : "");
}

void report_write_failure(const Program& program, const char* name,
                          const Replacement& replacement, ReplacementEnd end) {
  char reason[256];
  std::fprintf(stderr, "%s: cannot write %s%s%s\n", program.name,
               shown(name).text, reason_of(replacement.error, reason),
               what_is_left(end));
}

void report_second_failure(const Program& program, const char* name,
                           const char* first, const Replacement& replacement,
                           bool begun, ReplacementEnd end) {
  char reason[256];
  const bool kept = end == ReplacementEnd::kKept;
  std::fprintf(
      stderr, "%s: cannot %s %s%s%s; %s was replaced%s%s%s; run again\n",
      program.name, begun ? "write" : "create", shown(name).text,
      reason_of(replacement.error, reason), kept ? "" : what_is_left(end),
      shown(first).text, kept ? "; " : "", kept ? shown(name).text : "",
      kept ? " is the earlier one" : "");
}

namespace {

int print_help(const Program& program) {
  char text[2048];
  const int length = std::snprintf(text, sizeof text, "Usage: %s%s [--] %s\n%s",
                                   program.name, options_word(program),
                                   program.operands, program.description);
  // snprintf returns the length the whole text needs, so 2048 or more means it was cut. Usage line
  // and description must fit in 2047 bytes together, or --help prints nothing and fails.
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof text) {
    return kStatusFailed;
  }
  return print_output(program, text, static_cast<std::size_t>(length));
}

int print_version(const Program& program) {
  char text[128];
  const int length = std::snprintf(text, sizeof text, "%s (kavro) %s\n",
                                   program.name, KAVRO_VERSION);
  // The same rule as in print_help, with room for 127 bytes.
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof text) {
    return kStatusFailed;
  }
  return print_output(program, text, static_cast<std::size_t>(length));
}

}  // namespace
