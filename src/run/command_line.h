// The command line and standard output of kavro-cursor, kavro-picture and
// kavro-embed, which follow GNU's conventions: options and operands in any
// order, "--" ends the options, "--opt=value" for an option of one value,
// "-" for standard input or output, --help and --version, messages on
// standard error.
#ifndef KAVRO_COMMAND_LINE_H_
#define KAVRO_COMMAND_LINE_H_

#include <cstddef>
#include <cstdio>

#include "files/replacement.h"

// The status of a run that did what it was asked; of one that failed; of a
// command line that is no way to run the program.
constexpr int kStatusDone = 0;
constexpr int kStatusFailed = 1;
constexpr int kStatusUsage = 2;

// An option of a program's own, besides --help and --version: its word
// ("-o"), and how many values it takes (0, 1 or 2). A value may be the next
// word, which is taken whatever it holds ("--hot-spot -3 2"); the value of
// an option of one value may also follow its word after '=' ("--png=a.png")
// or, for a one-letter option, straight after it ("-oDIR").
struct Option {
  const char* name;
  int value_count;
};
constexpr int kMostValues = 2;
constexpr int kMostOptions = 8;
constexpr int kMostOperands = 2;

// What the program is called in its messages, its usage line's operands
// ("PICTURE CURSOR-FILE"), how many operands it takes (at most
// kMostOperands), what --help says after the usage line, and its own
// options, if any (at most kMostOptions). A description that is put
// together (from a table) is made by `describe`, where given, only when
// --help asks for it, so that no other run pays for it.
struct Program {
  const char* name;
  const char* operands;
  int operand_count;
  const char* description;
  const Option* options = nullptr;
  int option_count = 0;
  const char* (*describe)() = nullptr;
};

// One of the program's own options as the command line gives it.
struct GivenOption {
  bool given;
  const char* values[kMostValues];  // its value_count of them
};

// The operands, in their order, and the program's options, in the order
// of Program::options.
struct CommandLine {
  const char* operands[kMostOperands];
  GivenOption options[kMostOptions];
};

// Reads argv: every word that starts with '-' (but "-" itself, which is an
// operand) is an option, wherever it stands, up to "--", after which every
// word is an operand. The first of "--help" and "--version" asks for that.
// Each of the program's own options may be given once, with its values.
// There must be exactly `operand_count` operands. Returns true when the
// program is to run on `line`. Otherwise it has answered --help or
// --version, or reported a usage error on standard error, and *status is the
// status the run ends with.
bool read_command_line(const Program& program, int argc, char** argv,
                       CommandLine* line, int* status);

// Why a command line that gives "-" for both the cursor and --mask is
// refused.
constexpr char kStandardInputOnce[] =
    "'-' is given for both the cursor and --mask, and standard input can be "
    "read only once; give one of them as a file";

// Whether `name`, an operand or an option's value, is "-": standard input
// where a file is read, standard output where one is written. "./-" names
// a file called "-".
bool is_standard_stream(const char* name);

// The name of the input `name` in messages: "(standard input)" for "-",
// else `name`.
const char* input_label(const char* name);

// The operand that the input_label `label` stands for, for a command that
// a message gives to run: "-" for standard input's label (that very
// pointer, not a file of that name), else `label`.
const char* operand_of(const char* label);

// Opens the input `name` to be read in binary mode, so that every system
// gets the same bytes: the file, or standard input for "-". Returns nullptr
// with errno set where the file cannot be opened.
std::FILE* open_input(const char* name);

// Reports on standard error that the command line is no way to run the
// program: "PROGRAM: TEXT", then the usage line and where to find more.
// Returns kStatusUsage.
int report_usage_error(const Program& program, const char* text);

// Writes `length` bytes of `text` to standard output, in binary mode so
// that every system gets the same bytes, and flushes it. Returns
// kStatusDone, or kStatusFailed with a message when not all of it got there.
int print_output(const Program& program, const char* text, std::size_t length);

// Reports on standard error that the input `name` could not be opened or
// read with `error_number` (an errno value, or 0 where the system gave
// none): "PROGRAM: cannot WHAT NAME: REASON" and what the user may do about
// it ("; check its name" and the like), where `what` is, for example,
// "open the picture". A folder is named as one also where the system only
// says that it may not be read, as Windows does.
void report_input_error(const Program& program, const char* what,
                        const char* name, int error_number);

// Report on standard error that the file `name` could not be replaced
// (replacement.h), with the system's reason for the call that failed:
// "PROGRAM: cannot create NAME: REASON" where begin_replacement failed, and
// nothing was touched; "PROGRAM: cannot write NAME: REASON" and what the
// failure left, as `end` tells it ("; an earlier file of that name is
// kept", "; it was written in place, and is removed", "; it is left
// incomplete"; nothing where there is no file to tell of).
void report_create_failure(const Program& program, const char* name,
                           const Replacement& replacement);
void report_write_failure(const Program& program, const char* name,
                          const Replacement& replacement, ReplacementEnd end);

// Reports as those two do a failure to replace `name`, the second of two
// files written together, once the first, `first`, holds its new text, and
// says so, as the two are one run's no longer: "...; FIRST was replaced;
// NAME is the earlier one; run again" where the earlier `name` is kept
// (`end` kKept), else what the failure left and "; FIRST was replaced; run
// again". Where `first` held the new text already (an earlier run that
// failed the same way left it), "FIRST holds the new text already" stands
// for "FIRST was replaced". `begun` tells which of the two it is: false
// where begin_replacement failed.
void report_second_failure(const Program& program, const char* name,
                           const char* first, bool first_replaced,
                           const Replacement& replacement, bool begun,
                           ReplacementEnd end);

// A name as messages show it, as kavro shows a name (shown_name.h): each
// control character as '?', so that no name can end the message's line or
// drive the terminal; a name too long for `text` is cut short, between
// characters, with "...". Use `shown(name).text` within the message's
// statement.
struct ShownName {
  char text[4096];
};
ShownName shown(const char* name);

#endif  // KAVRO_COMMAND_LINE_H_
