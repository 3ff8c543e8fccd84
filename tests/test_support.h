// Helpers that the test programs share: temporary directories and a
// fixture that runs each test in one, files read and written whole, what a
// process holds open, and the command under test on their own command line.
#ifndef KAVRO_TESTS_TEST_SUPPORT_H_
#define KAVRO_TESTS_TEST_SUPPORT_H_

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>  // and mkdtemp, realpath
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

// Copies `program` as `name` into a new folder that anyone may enter, for
// the cases run as nobody, who may not enter the build tree. Returns the
// copy's path ("" where no folder could be made), and sets `*failure` to
// what went wrong, if anything; remove_nobody_copy removes it again.
inline std::string copy_for_nobody(const std::string& program,
                                   const std::string& name,
                                   std::string* failure) {
  const std::string dir = make_temp_dir("kavro-bin");
  if (dir.empty()) {
    *failure = "no temporary directory";
    return "";
  }
  std::string copy = dir + "/" + name;
  const std::string command = "chmod 755 " + shell_quote(dir) + " && cp " +
                              shell_quote(program) + " " + shell_quote(copy);
  if (std::system(command.c_str()) != 0) {
    *failure = "cannot copy " + name + " for nobody: " + command;
  }
  return copy;
}

// Removes the folder of a copy that copy_for_nobody made.
inline bool remove_nobody_copy(const std::string& copy) {
  return remove_tree(copy.substr(0, copy.rfind('/')));
}

// The bytes of the file at `path`, or "<none>" when there is no such file.
inline std::string bytes_of(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return "<none>";
  }
  std::string bytes;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
    bytes.push_back(static_cast<char>(c));
  }
  std::fclose(file);
  return bytes;
}

// Makes the file at `path` hold exactly `bytes`. Returns whether it does.
inline bool write_bytes(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

// The names in the directory `dir`, but "." and "..", sorted; {"<none>"}
// when it cannot be listed.
inline std::vector<std::string> names_in(const std::string& dir) {
  DIR* listing = opendir(dir.c_str());
  if (listing == nullptr) {
    return {"<none>"};
  }
  std::vector<std::string> names;
  for (const dirent* entry = readdir(listing); entry != nullptr;
       entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") {
      names.push_back(name);
    }
  }
  closedir(listing);
  std::sort(names.begin(), names.end());
  return names;
}

// Whether process `pid` has the file `path` open, under any descriptor: it
// may have inherited others from the test runner.
inline bool holds_open(pid_t pid, const std::string& path) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  DIR* listing = opendir(fds.c_str());
  if (listing == nullptr) {
    return false;
  }
  bool found = false;
  for (const dirent* entry = readdir(listing); entry != nullptr && !found;
       entry = readdir(listing)) {
    char target[4096];
    const std::string link = fds + "/" + entry->d_name;
    const ssize_t got = readlink(link.c_str(), target, sizeof target);
    found =
        got > 0 && path == std::string(target, static_cast<std::size_t>(got));
  }
  closedir(listing);
  return found;
}

// The state of process `pid` as /proc shows it: 'S' asleep (as in a read
// that waits), 't' or 'T' stopped, and so on; '?' when it cannot be read.
inline char state_of(pid_t pid) {
  const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
  std::FILE* file = std::fopen(stat.c_str(), "r");
  char state = '?';
  if (file != nullptr) {
    if (std::fscanf(file, "%*d (%*[^)]) %c", &state) != 1) {
      state = '?';
    }
    std::fclose(file);
  }
  return state;
}

// The processes that process `pid` has started and not yet reaped.
inline std::vector<pid_t> children_of(pid_t pid) {
  const std::string list = "/proc/" + std::to_string(pid) + "/task/" +
                           std::to_string(pid) + "/children";
  std::vector<pid_t> children;
  const std::string text = bytes_of(list);
  const char* at = text.c_str();
  for (char* end = nullptr;; at = end) {
    const long child = std::strtol(at, &end, 10);
    if (end == at) {
      return children;
    }
    children.push_back(static_cast<pid_t>(child));
  }
}

// Waits, for a minute at most, until process `pid` has the file `path`
// open and sleeps: it waits for more of what it reads there. Returns
// whether it came to that.
inline bool wait_until_waiting_on(pid_t pid, const std::string& path) {
  for (int wait = 0; wait < 60000; ++wait) {
    if (holds_open(pid, path) && state_of(pid) == 'S') {
      return true;
    }
    usleep(1000);
  }
  return false;
}

// `text` with each CR LF made LF, as a Windows build's console output reads
// on every system.
inline std::string without_cr_before_lf(std::string text) {
  for (std::size_t at = text.find("\r\n"); at != std::string::npos;
       at = text.find("\r\n", at)) {
    text.erase(at, 1);
  }
  return text;
}

// Makes `path` a device that takes every write, as /dev/null does. Root
// makes a node of its own beside the test's files, so that a fault that
// replaces a device instead of writing into it replaces the test's node,
// never the system's /dev/null; anyone else gets a link to /dev/null.
inline bool make_null_device(const std::string& path) {
  struct stat null_device {};
  if (stat("/dev/null", &null_device) != 0) {
    return false;
  }
  if (mknod(path.c_str(), S_IFCHR | 0666, null_device.st_rdev) == 0) {
    return chmod(path.c_str(), 0666) == 0;
  }
  return errno == EPERM && symlink("/dev/null", path.c_str()) == 0;
}

// A file's permission bits as chmod writes them, as 0644.
inline std::string octal(unsigned mode) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", mode);
  return text;
}

// A fixture whose every test runs in a new, empty directory of its own
// under $TMPDIR, named from `prefix`, which is removed after the test
// whatever it left there. A directory that cannot be made fails the test.
class TempDirTest : public testing::Test {
 protected:
  explicit TempDirTest(const char* prefix) : prefix_(prefix) {}

  void SetUp() override {
    dir_ = make_temp_dir(prefix_);
    ASSERT_NE(dir_, "");
  }

  void TearDown() override {
    // Empty when a test was skipped before SetUp, or SetUp failed.
    if (!dir_.empty()) {
      EXPECT_TRUE(remove_tree(dir_));
    }
  }

  // The path of `name` in the test's directory.
  [[nodiscard]] std::string path(const std::string& name) const {
    return dir_ + "/" + name;
  }

  void write_file(const std::string& name, const std::string& bytes) const {
    ASSERT_TRUE(write_bytes(path(name), bytes)) << name;
  }

  // The file's bytes, or "<none>" when there is no such file.
  [[nodiscard]] std::string contents(const std::string& name) const {
    return bytes_of(path(name));
  }

  // The names in the test's directory, or in `folder` below it, sorted.
  [[nodiscard]] std::vector<std::string> files(
      const std::string& folder = "") const {
    return names_in(folder.empty() ? dir_ : path(folder));
  }

  std::string dir_;

 private:
  const char* prefix_;
};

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

// Takes the programs under test, the last `count` words of `*command`, in
// their order, and leaves in `*command` the words that run them (as Wine).
inline std::vector<std::string> take_programs(std::vector<std::string>* command,
                                              std::size_t count) {
  const auto first = command->end() - static_cast<std::ptrdiff_t>(count);
  std::vector<std::string> programs(first, command->end());
  command->erase(first, command->end());
  return programs;
}

// For a child about to run a program: a descriptor to be its standard
// input. /dev/null where `input` is null; else the read end of a pipe that a
// process of its own fills with `*input` and closes, so that the program
// reads a stream it cannot seek, as from a shell's pipe. -1 where it fails.
inline int standard_input_of(const std::string* input) {
  if (input == nullptr) {
    return open("/dev/null", O_RDONLY);
  }
  int ends[2];
  if (pipe(ends) != 0) {
    return -1;
  }
  const pid_t writer = fork();
  if (writer == 0) {
    close(ends[0]);
    // A program that stops reading early ends the writer with SIGPIPE.
    const bool written = write(ends[1], input->data(), input->size()) ==
                         static_cast<ssize_t>(input->size());
    _exit(written ? 0 : 1);
  }
  close(ends[1]);
  return writer < 0 ? -1 : ends[0];
}

#endif  // KAVRO_TESTS_TEST_SUPPORT_H_
