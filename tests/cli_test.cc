// End-to-end tests: run kavro in a temporary directory and check what it
// prints, its status and the files it leaves.
//
// The command under test follows "--" on the command line, so that a build
// for Windows runs the same cases under an emulator: cli_test -- wine kavro.exe

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "counting_cursor.h"
#include "test_support.h"

namespace {

std::vector<std::string> g_command;
// A Windows build prints CR LF at the console, and has no FIFOs or /dev/full.
bool g_windows = false;

const char kBanner[] =
    "KAVRO\n"
    "Written by the kavro developers\n"
    "Version 1.0\n"
    "\n"
    "Usage: kavro [filename]\n";

using Names = std::vector<std::string>;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

struct Options {
  bool no_program_name = false;       // start it with an empty argv
  bool as_unprivileged = false;       // run as nobody, so that modes bind
  const char* stdout_path = nullptr;  // instead of capturing it
};

std::string to_string(const Bytes& bytes) {
  return {bytes.begin(), bytes.end()};
}

std::string without_cr_before_lf(std::string text) {
  for (std::size_t at = text.find("\r\n"); at != std::string::npos;
       at = text.find("\r\n", at)) {
    text.erase(at, 1);
  }
  return text;
}

// Reads both pipes to their end together, so that neither can fill and stall.
void drain(int out_fd, int err_fd, std::string* out, std::string* err) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {out, err};
  int open_fds = 2;
  while (open_fds > 0) {
    if (poll(fds, 2, -1) < 0) {
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) {
        continue;
      }
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
}

class CliTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = make_temp_dir("kavro-cli");
    ASSERT_NE(dir_, "");
  }

  void TearDown() override {
    if (!dir_.empty()) {  // empty when skipped before it was made
      EXPECT_TRUE(remove_tree(dir_));
    }
  }

  [[nodiscard]] std::string path(const std::string& name) const {
    return dir_ + "/" + name;
  }

  void write_file(const std::string& name, const std::string& bytes) const {
    std::FILE* file = std::fopen(path(name).c_str(), "wb");
    ASSERT_NE(file, nullptr) << name;
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    ASSERT_EQ(std::fclose(file), 0);
  }

  // The file's bytes, or "<none>" when there is no such file.
  [[nodiscard]] std::string contents(const std::string& name) const {
    std::FILE* file = std::fopen(path(name).c_str(), "rb");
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

  // What the symbolic link `name` holds, or "<none>".
  [[nodiscard]] std::string link_text(const std::string& name) const {
    char text[4096];
    const ssize_t got = readlink(path(name).c_str(), text, sizeof text);
    return got < 0 ? "<none>"
                   : std::string(text, static_cast<std::size_t>(got));
  }

  // The names in the test's folder, or in `folder` below it, sorted.
  [[nodiscard]] Names files(const std::string& folder = "") const {
    Names names;
    DIR* listing =
        opendir(folder.empty() ? dir_.c_str() : path(folder).c_str());
    if (listing == nullptr) {
      return {"<none>"};
    }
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

  [[nodiscard]] bool exists(const std::string& name) const {
    struct stat status {};
    return lstat(path(name).c_str(), &status) == 0;
  }

  Outcome run(const std::vector<std::string>& args,
              const Options& options = {});

  std::string dir_;
};

// A copy of the program that nobody may run, wherever the build tree is.
std::string g_unprivileged_program;

std::vector<std::string> unprivileged_command() {
  if (geteuid() != 0) {
    return g_command;
  }
  return {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
          g_unprivileged_program};
}

Outcome CliTest::run(const std::vector<std::string>& args,
                     const Options& options) {
  std::vector<std::string> words =
      options.as_unprivileged ? unprivileged_command() : g_command;
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv(words.size() + 1, nullptr);
  std::transform(words.begin(), words.end(), argv.begin(),
                 [](std::string& word) { return word.data(); });

  int out_pipe[2];
  int err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return {-1, "", ""};
  }
  const pid_t child = fork();
  if (child == 0) {
    const int null_fd = open("/dev/null", O_RDONLY);
    const int out_fd = options.stdout_path != nullptr
                           ? open(options.stdout_path, O_WRONLY)
                           : out_pipe[1];
    if (chdir(dir_.c_str()) != 0 || null_fd < 0 || out_fd < 0 ||
        dup2(null_fd, 0) < 0 || dup2(out_fd, 1) < 0 ||
        dup2(err_pipe[1], 2) < 0) {
      _exit(126);
    }
    close(out_pipe[0]);
    close(err_pipe[0]);
    if (options.no_program_name) {
      char* no_args[] = {nullptr};
      execve(argv[0], no_args, environ);
    } else {
      execvp(argv[0], argv.data());
    }
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  Outcome result{-1, "", ""};
  drain(out_pipe[0], err_pipe[0], &result.out, &result.err);
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  if (g_windows) {
    result.out = without_cr_before_lf(result.out);
  }
  return result;
}

void expect_run(const Outcome& run, int status, const std::string& out) {
  EXPECT_EQ(run.status, status);
  EXPECT_EQ(run.out, out);
  EXPECT_EQ(run.err, "");
}

const char kEarlier[] = "an earlier cursor.c\n";

TEST_F(CliTest, PrintsTheBannerWithoutAnArgument) {
  expect_run(run({}), 0, kBanner);
  EXPECT_FALSE(exists("cursor.c"));
}

TEST_F(CliTest, PrintsTheBannerWithoutEvenAProgramName) {
  if (g_windows) {
    GTEST_SKIP() << "Windows always passes a program name";
  }
  expect_run(run({}, {true}), 0, kBanner);
  EXPECT_FALSE(exists("cursor.c"));
}

TEST_F(CliTest, ConvertsTheCursorFile) {
  write_file("counting.cur", to_string(counting_cursor()));
  write_file("cursor.c", std::string(5000, 'x'));  // longer than the new one
  expect_run(run({"counting.cur"}), 0, "Done!\n");
  EXPECT_EQ(contents("cursor.c"), kCountingSource);
}

TEST_F(CliTest, ConvertsTheLastArgumentOnly) {
  write_file("counting.cur", to_string(counting_cursor()));
  expect_run(run({"missing", "-h", "counting.cur"}), 0, "Done!\n");
  EXPECT_EQ(contents("cursor.c"), kCountingSource);

  write_file("cursor.c", kEarlier);
  expect_run(run({"counting.cur", "missing"}), 0,
             "Error opening file : missing\n");
  EXPECT_EQ(contents("cursor.c"), kEarlier);
}

TEST_F(CliTest, OpensNamesThatLookLikeOptions) {
  for (const char* name : {"-h", "--", "-", "--help", "-x.cur"}) {
    write_file(name, to_string(counting_cursor()));
    expect_run(run({name}), 0, "Done!\n");
    EXPECT_EQ(contents("cursor.c"), kCountingSource) << name;
    ASSERT_EQ(std::remove(path("cursor.c").c_str()), 0);
    ASSERT_EQ(std::remove(path(name).c_str()), 0);
    expect_run(run({name}), 0,
               std::string("Error opening file : ") + name + "\n");
    EXPECT_FALSE(exists("cursor.c")) << name;
  }
}

TEST_F(CliTest, ReportsAnInputItCannotOpenAndKeepsTheEarlierOutput) {
  ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
  write_file("cursor.c", kEarlier);
  for (const char* name :
       {"missing", "folder", "/?", "no such dir/x.cur", "%s%n%d"}) {
    expect_run(run({name}), 0,
               std::string("Error opening file : ") + name + "\n");
    EXPECT_EQ(contents("cursor.c"), kEarlier) << name;
  }
}

TEST_F(CliTest, RefusesAShortFileAndKeepsTheEarlierOutput) {
  write_file("cursor.c", kEarlier);
  for (const int size : {0, 5, 6, 69}) {
    Bytes bytes = counting_cursor();
    bytes.resize(static_cast<std::size_t>(size));
    write_file("short.cur", to_string(bytes));
    expect_run(run({"short.cur"}), 1,
               "Error reading file : short.cur (shorter than 70 bytes)\n");
    EXPECT_EQ(contents("cursor.c"), kEarlier) << size;
  }
}

TEST_F(CliTest, ConvertsAHugeSparseFile) {
  // 3 GiB: past what a 32-bit file size holds.
  const std::string name = path("huge.cur");
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 3LL << 30), 0);
  close(fd);
  expect_run(run({"huge.cur"}), 0, "Done!\n");
  write_file("zeros.cur", std::string(70, '\0'));
  const std::string from_huge = contents("cursor.c");
  expect_run(run({"zeros.cur"}), 0, "Done!\n");
  EXPECT_EQ(from_huge, contents("cursor.c"));
}

TEST_F(CliTest, RefusesToConvertCursorCIntoItself) {
  write_file("cursor.c", to_string(counting_cursor()));
  ASSERT_EQ(symlink("cursor.c", path("soft.cur").c_str()), 0);
  ASSERT_EQ(link(path("cursor.c").c_str(), path("hard.cur").c_str()), 0);
  const std::vector<std::string> names = {"cursor.c", "./cursor.c", "soft.cur",
                                          "hard.cur", dir_ + "/cursor.c"};
  for (const std::string& name : names) {
    expect_run(run({name}), 1,
               "Error creating file : cursor.c (it is the cursor file)\n");
    EXPECT_EQ(contents("cursor.c"), to_string(counting_cursor())) << name;
  }
}

TEST_F(CliTest, ReportsACursorCItCannotCreate) {
  write_file("counting.cur", to_string(counting_cursor()));
  ASSERT_EQ(mkdir(path("cursor.c").c_str(), 0755), 0);
  expect_run(run({"counting.cur"}), 1, "Error creating file : cursor.c\n");
}

TEST_F(CliTest, ReportsAFailedWriteToADeviceAndKeepsTheLink) {
  if (g_windows || access("/dev/full", W_OK) != 0) {
    GTEST_SKIP() << "needs /dev/full";
  }
  write_file("counting.cur", to_string(counting_cursor()));
  ASSERT_EQ(symlink("/dev/full", path("cursor.c").c_str()), 0);
  expect_run(run({"counting.cur"}), 1, "Error writing file : cursor.c\n");
  EXPECT_EQ(link_text("cursor.c"), "/dev/full");
  EXPECT_EQ(files(), (Names{"counting.cur", "cursor.c"}));
}

TEST_F(CliTest, FailsWhenItsReportCannotBeWritten) {
  if (g_windows || access("/dev/full", W_OK) != 0) {
    GTEST_SKIP() << "needs /dev/full";
  }
  write_file("counting.cur", to_string(counting_cursor()));
  Options options;
  options.stdout_path = "/dev/full";
  EXPECT_EQ(run({"counting.cur"}, options).status, 1);
  EXPECT_EQ(run({}, options).status, 1);
}

class FifoTest : public CliTest {
 protected:
  // Starts a process that writes `bytes` into the FIFO "pipe.cur".
  void start_writer(const std::string& bytes) {
    ASSERT_EQ(mkfifo(path("pipe.cur").c_str(), 0600), 0);
    writer_ = fork();
    if (writer_ == 0) {
      const int fd = open(path("pipe.cur").c_str(), O_WRONLY);
      const bool written = fd >= 0 && write(fd, bytes.data(), bytes.size()) ==
                                          static_cast<ssize_t>(bytes.size());
      _exit(written ? 0 : 1);
    }
  }

  void TearDown() override {
    if (writer_ > 0) {
      kill(writer_, SIGKILL);  // in case kavro never opened the FIFO
      waitpid(writer_, nullptr, 0);
    }
    CliTest::TearDown();
  }

  pid_t writer_ = -1;
};

TEST_F(FifoTest, ConvertsAFifoLikeAFile) {
  if (g_windows) {
    GTEST_SKIP() << "Windows has no FIFOs";
  }
  Bytes bytes = counting_cursor();
  bytes.insert(bytes.end(), 100, 7);
  start_writer(to_string(bytes));
  expect_run(run({"pipe.cur"}), 0, "Done!\n");
  EXPECT_EQ(contents("cursor.c"), kCountingSource);
}

TEST_F(FifoTest, KeepsTheEarlierOutputWhenAFifoEndsEarly) {
  if (g_windows) {
    GTEST_SKIP() << "Windows has no FIFOs";
  }
  Bytes bytes = counting_cursor();
  bytes.resize(40);
  start_writer(to_string(bytes));
  write_file("cursor.c", kEarlier);
  expect_run(run({"pipe.cur"}), 1,
             "Error reading file : pipe.cur (shorter than 70 bytes)\n");
  EXPECT_EQ(contents("cursor.c"), kEarlier);
  EXPECT_EQ(files(), (Names{"cursor.c", "pipe.cur"}));
}

// Root ignores file modes, so these run as nobody (through setpriv).
class UnprivilegedTest : public CliTest {
 protected:
  static void SetUpTestSuite() {
    const std::string dir = g_windows ? "" : make_temp_dir("kavro-bin");
    if (dir.empty()) {
      return;
    }
    g_unprivileged_program = dir + "/kavro";
    const std::string command = "chmod 755 " + dir + " && cp '" +
                                g_command.back() + "' " +
                                g_unprivileged_program;
    EXPECT_EQ(std::system(command.c_str()), 0);
  }

  static void TearDownTestSuite() {
    if (!g_unprivileged_program.empty()) {
      EXPECT_TRUE(remove_tree(
          g_unprivileged_program.substr(0, g_unprivileged_program.rfind('/'))));
    }
  }

  void SetUp() override {
    if (g_windows) {
      GTEST_SKIP() << "file modes are POSIX";
    }
    if (geteuid() == 0 &&
        std::system("setpriv --version >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "running as root, and setpriv is missing";
    }
    CliTest::SetUp();
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
    write_file("counting.cur", to_string(counting_cursor()));
  }

  Outcome run_unprivileged(const std::string& name) {
    Options options;
    options.as_unprivileged = true;
    return run({name}, options);
  }
};

TEST_F(UnprivilegedTest, ReportsAnInputItMayNotRead) {
  ASSERT_EQ(chmod(path("counting.cur").c_str(), 0), 0);
  expect_run(run_unprivileged("counting.cur"), 0,
             "Error opening file : counting.cur\n");
  EXPECT_FALSE(exists("cursor.c"));
}

TEST_F(UnprivilegedTest, ReportsAReadOnlyCursorC) {
  write_file("cursor.c", kEarlier);
  ASSERT_EQ(chmod(path("cursor.c").c_str(), 0444), 0);
  expect_run(run_unprivileged("counting.cur"), 1,
             "Error creating file : cursor.c\n");
  EXPECT_EQ(contents("cursor.c"), kEarlier);
}

TEST_F(UnprivilegedTest, ReportsADirectoryItMayNotWriteTo) {
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  expect_run(run_unprivileged("counting.cur"), 1,
             "Error creating file : cursor.c\n");
  EXPECT_FALSE(exists("cursor.c"));
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  g_command = command_after_dashes(argc, argv);
  if (g_command.empty() && !GTEST_FLAG_GET(list_tests)) {
    std::fprintf(stderr, "usage: cli_test [gtest flags] -- COMMAND...\n");
    return 2;
  }
  const std::string program = g_command.empty() ? "" : g_command.back();
  g_windows =
      program.size() > 4 && program.compare(program.size() - 4, 4, ".exe") == 0;
  return RUN_ALL_TESTS();
}
