// Helpers that the test programs share: temporary directories, and the
// command under test on their own command line.
#ifndef KAVRO_TESTS_TEST_SUPPORT_H_
#define KAVRO_TESTS_TEST_SUPPORT_H_

#include <cstdlib>  // and mkdtemp, realpath
#include <cstring>
#include <string>
#include <vector>

// `text` as one word for the shell, whatever it holds: single quotes around
// it, each single quote in it written as '\''.
inline std::string shell_quote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

// Makes a new, empty directory under $TMPDIR (or /tmp) whose name begins
// with `prefix`. Returns its path, or "" when none could be made.
inline std::string make_temp_dir(const std::string& prefix) {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string pattern = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  pattern += "/" + prefix + "-XXXXXX";
  return mkdtemp(pattern.data()) != nullptr ? pattern : "";
}

// Removes `dir` and everything below it, whatever their modes. Returns
// whether that worked.
inline bool remove_tree(const std::string& dir) {
  const std::string command =
      "chmod -R u+rwx " + shell_quote(dir) + " && rm -rf " + shell_quote(dir);
  return std::system(command.c_str()) == 0;
}

// The words that follow "--" once GoogleTest has taken its own flags. A word
// with a slash in it is made absolute, since the tests run the command from
// directories of their own.
inline std::vector<std::string> command_after_dashes(int argc, char** argv) {
  int first = 1;
  if (first < argc && std::strcmp(argv[first], "--") == 0) {
    ++first;
  }
  std::vector<std::string> command;
  for (int i = first; i < argc; ++i) {
    char* absolute = std::strchr(argv[i], '/') != nullptr
                         ? realpath(argv[i], nullptr)
                         : nullptr;
    command.emplace_back(absolute != nullptr ? absolute : argv[i]);
    std::free(absolute);
  }
  return command;
}

#endif  // KAVRO_TESTS_TEST_SUPPORT_H_
