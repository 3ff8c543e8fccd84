// The one way the end-to-end tests run a program under test: in a folder of
// their own, with standard input from nowhere, a pipe or a descriptor, its
// standard output and error captured (or sent where a case says), the
// signals the tests send at their defaults, optionally under words run
// first (Wine, strace, setpriv), and its status, signal and output
// collected when it ends.
#ifndef KAVRO_TESTS_PROGRAM_RUNNER_H_
#define KAVRO_TESTS_PROGRAM_RUNNER_H_

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "test_support.h"

// How a run ended, and what it printed.
struct Outcome {
  int status = -1;  // -1 when a signal ended the run
  int signal = 0;   // the signal that ended it, or 0
  std::string out;  // "" where standard output went elsewhere
  std::string err;
};

// How to run a program; the defaults run it as a shell would with its
// standard input from /dev/null and both output streams captured.
struct RunOptions {
  std::vector<std::string> prefix;  // words run before the command
  // Standard input: `*input` through a pipe, which cannot seek, where it is
  // given; else `input_fd` where it is not -1; else /dev/null.
  const std::string* input = nullptr;
  int input_fd = -1;
  // Standard output to this file (made where missing, emptied) instead of
  // captured; standard error there too with `stderr_to_stdout`.
  const char* stdout_path = nullptr;
  bool stderr_to_stdout = false;
  bool stdout_reader_gone = false;  // a pipe whose reading end is closed
  bool hangup_ignored = false;      // SIGHUP ignored, as under nohup
  bool no_program_name = false;     // start it with an empty argv
  // Called with the command's process while it runs.
  std::function<void(pid_t)> while_running;
  // A Windows build prints CR LF at the console, and each of these makes
  // it LF in the stream it names, as the stream reads on every system.
  bool out_crlf_to_lf = false;
  bool err_crlf_to_lf = false;
  // Names the files that capture the output, beside the folder (so that
  // its list of files stays the program's): runs at once need tags of
  // their own.
  std::string tag = "run";
};

// The file beside `folder` that captures the stream `stream` of the run
// tagged `tag`.
inline std::string capture_file(const std::string& folder,
                                const std::string& tag, const char* stream) {
  return folder + "." + tag + "." + stream;
}

// In the child: where its standard output goes, as `options` ask; -1
// where that cannot be made.
inline int standard_output_of(const RunOptions& options,
                              const std::string& captured) {
  if (options.stdout_reader_gone) {
    int gone[2];
    return pipe(gone) != 0 || close(gone[0]) != 0 ? -1 : gone[1];
  }
  const std::string to =
      options.stdout_path != nullptr ? options.stdout_path : captured;
  return open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
}

// In the child: the signals that the tests send at their defaults whatever
// the test runner left them at, SIGHUP ignored where asked, and no core
// file left behind by SIGQUIT.
inline bool set_up_signals(const RunOptions& options) {
  for (const int signal_number : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    std::signal(signal_number, SIG_DFL);
  }
  if (options.hangup_ignored) {
    std::signal(SIGHUP, SIG_IGN);
  }
  const rlimit no_core = {0, 0};
  return setrlimit(RLIMIT_CORE, &no_core) == 0;
}

// In the child: its three streams as `options` ask, and no other
// descriptor of theirs left open, so that the first file the program
// opens is 3. Returns whether that worked.
inline bool set_up_streams(const RunOptions& options,
                           const std::string& folder) {
  const int in = options.input != nullptr || options.input_fd < 0
                     ? standard_input_of(options.input)
                     : options.input_fd;
  const int out =
      standard_output_of(options, capture_file(folder, options.tag, "out"));
  const int err = options.stderr_to_stdout
                      ? out
                      : open(capture_file(folder, options.tag, "err").c_str(),
                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
      dup2(err, 2) < 0) {
    return false;
  }
  for (const int fd : {in, out, err}) {
    if (fd > 2) {
      close(fd);
    }
  }
  return true;
}

// Starts `command` (after `options.prefix`) in `folder`; returns its
// process. A child that cannot be set up ends with status 126, one whose
// program cannot be run with 127.
inline pid_t start_program(const std::vector<std::string>& command,
                           const std::string& folder,
                           const RunOptions& options) {
  std::vector<std::string> words = options.prefix;
  words.insert(words.end(), command.begin(), command.end());
  std::vector<char*> argv(words.size() + 1, nullptr);
  std::transform(words.begin(), words.end(), argv.begin(),
                 [](std::string& word) { return word.data(); });
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0 || !set_up_signals(options) ||
        !set_up_streams(options, folder)) {
      _exit(126);
    }
    if (options.no_program_name) {
      char* no_args[] = {nullptr};
      execve(argv[0], no_args, environ);
    } else {
      execvp(argv[0], argv.data());
    }
    _exit(127);
  }
  return child;
}

// Waits for the run `child` started in `folder` with `options`, and
// collects how it ended and what it printed.
inline Outcome finish_program(pid_t child, const std::string& folder,
                              const RunOptions& options) {
  const std::string out = capture_file(folder, options.tag, "out");
  const std::string err = capture_file(folder, options.tag, "err");
  int wait_status = 0;
  Outcome outcome;
  if (child > 0 && waitpid(child, &wait_status, 0) == child) {
    outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    outcome.signal = WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
  }
  const bool captured =
      options.stdout_path == nullptr && !options.stdout_reader_gone;
  if (captured) {
    outcome.out = bytes_of(out);
    std::remove(out.c_str());
  }
  if (!options.stderr_to_stdout) {
    outcome.err = bytes_of(err);
    std::remove(err.c_str());
  }
  if (options.out_crlf_to_lf) {
    outcome.out = without_cr_before_lf(outcome.out);
  }
  if (options.err_crlf_to_lf) {
    outcome.err = without_cr_before_lf(outcome.err);
  }
  return outcome;
}

// Runs `command` (after `options.prefix`) in `folder` to its end, calling
// `options.while_running` with its process meanwhile.
inline Outcome run_program(const std::vector<std::string>& command,
                           const std::string& folder,
                           const RunOptions& options = {}) {
  const pid_t child = start_program(command, folder, options);
  if (child > 0 && options.while_running) {
    options.while_running(child);
  }
  return finish_program(child, folder, options);
}

#endif  // KAVRO_TESTS_PROGRAM_RUNNER_H_
