#include "run/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "text/shown_name.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#ifndef KAVRO_VERSION
#error "KAVRO_VERSION is set by the build"
#endif

namespace {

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

int usage_error(const Program& program, const char* why, const char* word) {
  std::fprintf(
      stderr, "%s: %s%s%s%s\n", program.name, why, word != nullptr ? " '" : "",
      word != nullptr ? shown(word).text : "", word != nullptr ? "'" : "");
  print_usage_lines(program);
  return kStatusUsage;
}

// Prints "Usage: ..." and the program's description (--help), or the
// version (--version).
int print_help(const Program& program);
int print_version(const Program& program);

// The option of the program's own that `word` gives: its index, or -1;
// and its value where the word holds it ("--png=a.png", "-oDIR"), else
// nullptr.
struct WordOption {
  int index;
  const char* attached;
};

WordOption option_of(const Program& program, const char* word) {
  // Lengths and memcmp, not strncmp, which would be one more of the C
  // library's calls for the loader to look up on every run.
  const std::size_t word_length = std::strlen(word);
  for (int i = 0; i < program.option_count; ++i) {
    const char* const name = program.options[i].name;
    const std::size_t length = std::strlen(name);
    if (length > word_length || std::memcmp(word, name, length) != 0) {
      continue;
    }
    if (word[length] == '\0') {
      return {i, nullptr};
    }
    const bool long_name = name[1] == '-';
    if (long_name && word[length] == '=') {
      return {i, word + length + 1};
    }
    if (!long_name && program.options[i].value_count == 1) {
      return {i, word + length};
    }
  }
  return {-1, nullptr};
}

// Takes the option `word`, argv[*at], and its values into `line`, moving
// *at past the words it takes; returns false once it has reported why it
// cannot.
bool take_option(const Program& program, int argc, char** argv, int* at,
                 CommandLine* line, int* status) {
  const char* const word = argv[*at];
  const WordOption named = option_of(program, word);
  if (named.index < 0) {
    *status = std::strcmp(word, "--help") == 0      ? print_help(program)
              : std::strcmp(word, "--version") == 0 ? print_version(program)
                                                    : usage_error(program,
                                                                  "unknown "
                                                                  "option",
                                                                  word);
    return false;
  }
  const Option& option = program.options[named.index];
  GivenOption& given = line->options[named.index];
  if (given.given) {
    *status = usage_error(program, "repeated option", option.name);
    return false;
  }
  if (named.attached != nullptr && option.value_count != 1) {
    char text[256];
    std::snprintf(text, sizeof text, "option '%s' takes %s", option.name,
                  option.value_count == 0
                      ? "no value"
                      : "its values as words of their own, not after '='");
    *status = report_usage_error(program, text);
    return false;
  }
  given.given = true;
  if (named.attached != nullptr) {
    given.values[0] = named.attached;
    return true;
  }
  if (argc - *at - 1 < option.value_count) {
    *status = usage_error(program,
                          option.value_count == 1 ? "missing value for option"
                                                  : "missing values for option",
                          word);
    return false;
  }
  for (int value = 0; value < option.value_count; ++value) {
    given.values[value] = argv[++*at];
  }
  return true;
}

// What the user may do about the input `name` that could not be opened or
// read with `error_number`: "; check its name" and the like, or "".
const char* input_advice(const char* name, int error_number) {
  struct stat status {};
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

}  // namespace

ShownName shown(const char* name) {
  ShownName result{};
  constexpr std::size_t kKept = sizeof result.text - 4;  // room for "..."
  std::size_t at = 0;                                    // in `name`
  std::size_t shown = 0;                                 // in `result.text`
  while (name[at] != '\0') {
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

bool read_command_line(const Program& program, int argc, char** argv,
                       CommandLine* line, int* status) {
  *line = CommandLine{};
  int operands = 0;
  const char* extra = nullptr;  // the first operand too many
  bool options_ended = false;
  for (int at = 1; at < argc; ++at) {
    const char* const word = argv[at];
    if (!options_ended && std::strcmp(word, "--") == 0) {
      options_ended = true;
    } else if (!options_ended && is_option(word)) {
      if (!take_option(program, argc, argv, &at, line, status)) {
        return false;
      }
    } else if (operands < program.operand_count) {
      line->operands[operands++] = word;
    } else if (extra == nullptr) {
      extra = word;
    }
  }
  if (operands < program.operand_count || extra != nullptr) {
    *status = extra == nullptr
                  ? usage_error(program, "missing operand", nullptr)
                  : usage_error(program, "extra operand", extra);
    return false;
  }
  return true;
}

bool is_standard_stream(const char* name) {
  return name[0] == '-' && name[1] == '\0';
}

constexpr char kStandardInputLabel[] = "(standard input)";

const char* input_label(const char* name) {
  return is_standard_stream(name) ? kStandardInputLabel : name;
}

const char* operand_of(const char* label) {
  return label == kStandardInputLabel ? "-" : label;
}

std::FILE* open_input(const char* name) {
  if (!is_standard_stream(name)) {
    return std::fopen(name, "rb");
  }
#ifdef _WIN32
  // Else the C runtime would take CR LF for LF, and a 0x1A for the end.
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  return stdin;
}

int print_output(const Program& program, const char* text, std::size_t length) {
#ifdef _WIN32
  // Else the C runtime would write each LF as CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  const bool written = std::fwrite(text, 1, length, stdout) == length;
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
                           const char* first, bool first_replaced,
                           const Replacement& replacement, bool begun,
                           ReplacementEnd end) {
  char reason[256];
  const bool kept = end == ReplacementEnd::kKept;
  std::fprintf(stderr, "%s: cannot %s %s%s%s; %s %s%s%s%s; run again\n",
               program.name, begun ? "write" : "create", shown(name).text,
               reason_of(replacement.error, reason),
               kept ? "" : what_is_left(end), shown(first).text,
               first_replaced ? "was replaced" : "holds the new text already",
               kept ? "; " : "", kept ? shown(name).text : "",
               kept ? " is the earlier one" : "");
}

namespace {

int print_help(const Program& program) {
  // kavro-embed's help, with the colour forms, is near 3 KiB. Static: 4 KiB
  // is too much for some systems' stacks.
  static char text[4096];
  const int length = std::snprintf(
      text, sizeof text, "Usage: %s%s [--] %s\n%s", program.name,
      options_word(program), program.operands,
      program.describe != nullptr ? program.describe() : program.description);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof text) {
    return kStatusFailed;
  }
  return print_output(program, text, static_cast<std::size_t>(length));
}

int print_version(const Program& program) {
  char text[128];
  const int length = std::snprintf(text, sizeof text, "%s (kavro) %s\n",
                                   program.name, KAVRO_VERSION);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof text) {
    return kStatusFailed;
  }
  return print_output(program, text, static_cast<std::size_t>(length));
}

}  // namespace
