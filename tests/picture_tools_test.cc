// End-to-end tests of kavro-cursor and kavro-picture: each runs in a
// temporary folder, and its status, its output and the files it leaves are
// checked.
//
// The programs are the last two words after "--", and any words before them
// are run first, so that a Windows build runs the same cases under Wine:
//   picture_tools_test -- wine kavro-cursor.exe kavro-picture.exe

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

std::vector<std::string> g_prefix;
std::string g_cursor_program;
std::string g_picture_program;
bool g_windows = false;

using Names = std::vector<std::string>;

struct Outcome {
  int status = -1;  // -1 when a signal ended the run
  int signal = 0;   // the signal that ended it, or 0
  std::string out;
  std::string err;  // CR LF made LF on Windows
};

const char kEarlier[] = "an earlier cursor file";

// 16 rows of `row`, each with `end`.
std::string rows(const std::string& row, int count = 16,
                 const std::string& end = "\n") {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += row + end;
  }
  return text;
}

// A picture with a pixel of each kind in its first row.
const std::string kPicture =
    "hot spot 3 -2\n#.O~............\n" + rows("...............#", 15);
// Its cursor file.
std::string picture_cursor() {
  std::string bytes = {3, 0, '\xfe', '\xff', 0, 0, '\xff', '\x5f'};
  for (int row = 1; row < 16; ++row) {
    bytes += "\xfe\xff";
  }
  bytes += std::string("\x00\x30", 2);
  bytes.resize(70, '\0');
  return bytes;
}

struct BadPicture;
struct OddFile;

class PictureToolsTest : public TempDirTest {
 protected:
  PictureToolsTest() : TempDirTest("kavro-pictures") {}

  // Runs `program` with `args` in the test's folder, standard input empty.
  // `while_running` is called with its process while it runs; `out_path`,
  // when given, is its standard output instead of a file read afterwards.
  Outcome run(const std::string& program, const std::vector<std::string>& args,
              const std::function<void(pid_t)>& while_running = nullptr,
              const char* out_path = nullptr);
  Outcome run_cursor(const std::vector<std::string>& args) {
    return run(g_cursor_program, args);
  }
  Outcome run_picture(const std::vector<std::string>& args) {
    return run(g_picture_program, args);
  }
  void expect_refused(const BadPicture& c);
  void expect_refused(const OddFile& c);
  void expect_usage_error(const std::string& program,
                          const std::vector<std::string>& args,
                          const std::string& why);
  Outcome run_on_fifo(bool killed);
  void expect_help_and_version(const std::string& program);
  void expect_unread(const std::string& name, const std::string& advice);
  void expect_kept_on_fault(const std::string& fault,
                            const std::string& reason);
};

Outcome PictureToolsTest::run(const std::string& program,
                              const std::vector<std::string>& args,
                              const std::function<void(pid_t)>& while_running,
                              const char* out_path) {
  // Beside the folder, so that its list of files stays the program's.
  const std::string out_file = out_path != nullptr ? out_path : dir_ + ".out";
  const std::string err_file = dir_ + ".err";
  std::vector<std::string> words = g_prefix;
  words.push_back(program);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv(words.size() + 1, nullptr);
  std::transform(words.begin(), words.end(), argv.begin(),
                 [](std::string& word) { return word.data(); });
  const pid_t child = fork();
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (const int signal_number : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) {
      std::signal(signal_number, SIG_DFL);
    }
    if (chdir(dir_.c_str()) != 0 || in < 0 || out < 0 || err < 0 ||
        dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
      _exit(126);
    }
    for (const int fd : {in, out, err}) {
      close(fd);  // so that the first file the program opens is 3
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (while_running) {
    while_running(child);
  }
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  Outcome outcome{WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1,
                  WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0,
                  out_path != nullptr ? "" : bytes_of(out_file),
                  bytes_of(err_file)};
  std::remove(err_file.c_str());
  if (out_path == nullptr) {
    std::remove(out_file.c_str());
  }
  if (g_windows) {
    outcome.err = without_cr_before_lf(outcome.err);
  }
  return outcome;
}

// `name` as the messages show it: each control character as '?'.
std::string shown(std::string name) {
  std::replace_if(
      name.begin(), name.end(),
      [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 32 || byte == 127;
      },
      '?');
  return name;
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(PictureToolsTest, MakesTheCursorFileOfAPicture) {
  write_file("hand.txt", kPicture);
  const Outcome made = run_cursor({"hand.txt", "hand.cur"});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.out + made.err, "");
  EXPECT_EQ(contents("hand.cur"), picture_cursor());
}

TEST_F(PictureToolsTest, PrintsThePictureOfACursorFile) {
  // What follows the 70 bytes is not the cursor's.
  write_file("hand.cur", picture_cursor() + "tail");
  const Outcome printed = run_picture({"hand.cur"});
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(printed.out, kPicture);  // LF only, on every system
  EXPECT_EQ(printed.err, "");
}

// Every shipped cursor, and its picture, through both programs.
TEST_F(PictureToolsTest, RoundTripsEveryShippedExample) {
  for (const char* example : {"arrow", "cross", "hourglass"}) {
    SCOPED_TRACE(example);
    const std::string base = std::string(KAVRO_EXAMPLES_DIR "/") + example;
    const std::string cursor_file = bytes_of(base + ".cur");
    write_file("example.cur", cursor_file);
    const Outcome printed = run_picture({"example.cur"});
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.out, bytes_of(base + ".txt"));
    write_file("example.txt", printed.out);
    const Outcome made = run_cursor({"example.txt", "again.cur"});
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(contents("again.cur"), cursor_file);
  }
}

// As a user would: kavro-picture a.cur > a.txt && kavro-cursor a.txt b.cur.
TEST_F(PictureToolsTest, RoundTripsAnyValidCursorFile) {
  std::string bytes = picture_cursor();
  for (int i = 6; i < 70; ++i) {
    bytes[static_cast<std::size_t>(i)] = static_cast<char>(i * 37 + 11);
  }
  const std::string headers[] = {
      std::string("\x00\x00\x02\x00\x00\x00", 6),  // (0, 2), as a .cur starts
      std::string("\xf0\xff\x10\x00\x00\x00", 6),  // (-16, 16)
  };
  for (const std::string& header : headers) {
    bytes.replace(0, 6, header);
    write_file("a.cur", bytes + "ignored");
    ASSERT_EQ(run(g_picture_program, {"a.cur"}, nullptr, path("a.txt").c_str())
                  .status,
              0);
    EXPECT_EQ(run_cursor({"a.txt", "b.cur"}).status, 0);
    EXPECT_EQ(contents("b.cur"), bytes);
  }
}

struct BadPicture {
  std::string text;
  const char* message;  // the start of the message, after "bad.txt:"
};

// Every refusal names the picture, the line and the column, and leaves the
// earlier cursor file as it was, with no other file beside it.
void PictureToolsTest::expect_refused(const BadPicture& c) {
  SCOPED_TRACE(c.text);
  write_file("bad.txt", c.text);
  const Outcome refused = run_cursor({"bad.txt", "cursor.cur"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err.rfind(std::string("bad.txt:") + c.message, 0), 0U)
      << refused.err;
  EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1);
  EXPECT_EQ(contents("cursor.cur"), kEarlier);
  EXPECT_EQ(files(), (Names{"bad.txt", "cursor.cur"}));
}

TEST_F(PictureToolsTest, RefusesABadPictureAndKeepsTheEarlierFile) {
  const std::string blank = "................";
  const BadPicture cases[] = {
      {rows("......x.........", 16),
       "1:7: 'x' is no pixel; draw each pixel as"},
      {rows(blank, 13), "14:1: the file ends after 13 rows"},
      {rows(blank, 17), "17:1: more than 16 rows"},
      {rows(".....", 16), "1:6: the row has 5 pixels; each row has 16"},
      {rows(blank + ".", 16), "1:17: the row is longer than 16"},
      {"hot spot 20 0\n" + rows(blank),
       "1:10: the hot spot's x, 20, is outside -16..16"},
      {"hot spot 1\n" + rows(blank),
       "1:11: the first line is to be \"hot spot X Y\""},
      {"\n" + rows(blank), "1:1: an empty line after 0 rows"},
  };
  write_file("cursor.cur", kEarlier);
  for (const BadPicture& c : cases) {
    expect_refused(c);
  }
}

// The same file under another name or link too: writing it would lose the
// picture.
TEST_F(PictureToolsTest, RefusesToWriteTheCursorFileOverItsPicture) {
  write_file("hand.txt", kPicture);
  ASSERT_EQ(link(path("hand.txt").c_str(), path("same.txt").c_str()), 0);
  for (const std::string name : {"hand.txt", "./hand.txt", "same.txt"}) {
    const Outcome refused = run_cursor({"hand.txt", name});
    EXPECT_EQ(refused.status, 1) << name;
    EXPECT_EQ(refused.err, "kavro-cursor: " + name +
                               " is the picture hand.txt itself; give the "
                               "cursor file another name\n");
  }
  EXPECT_EQ(contents("hand.txt"), kPicture);
  EXPECT_EQ(files(), (Names{"hand.txt", "same.txt"}));
}

void PictureToolsTest::expect_unread(const std::string& name,
                                     const std::string& advice) {
  SCOPED_TRACE(name);
  const Outcome refused = run_cursor({name, "cursor.cur"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(has(refused.err, "kavro-cursor: cannot open the picture " +
                                   shown(name) + ": ") ||
              has(refused.err, "kavro-cursor: cannot read the picture " +
                                   shown(name) + ": "))
      << refused.err;
  EXPECT_TRUE(has(refused.err, advice + "\n")) << refused.err;
  EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1);
  EXPECT_EQ(contents("cursor.cur"), kEarlier);
}

TEST_F(PictureToolsTest, ReportsAPictureItCannotReadAndKeepsTheEarlierFile) {
  write_file("cursor.cur", kEarlier);
  ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
  expect_unread("missing.txt", "; check its name");
  // A name never ends the message's line, nor drives the terminal.
  expect_unread("missing\n\x1b[2J\x7f.txt", "");
  expect_unread("folder", "; give a file, not a folder");
  EXPECT_EQ(files(), (Names{"cursor.cur", "folder"}));
}

TEST_F(PictureToolsTest, ReportsACursorFileItCannotCreate) {
  write_file("hand.txt", kPicture);
  ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
  // The system's reason, as strerror gives it on each system.
  const std::pair<std::string, int> cases[] = {
      {"folder", EISDIR}, {"no such folder/hand.cur", ENOENT}, {"", ENOENT}};
  for (const auto& [name, error] : cases) {
    const Outcome refused = run_cursor({"hand.txt", name});
    EXPECT_EQ(refused.status, 1) << name;
    EXPECT_EQ(refused.err, "kavro-cursor: cannot create " + name + ": " +
                               std::strerror(error) + "\n");
  }
  EXPECT_EQ(files(), (Names{"folder", "hand.txt"}));
}

TEST_F(PictureToolsTest, ReportsAFailedWriteAndKeepsTheLink) {
  if (g_windows || access("/dev/full", W_OK) != 0) {
    GTEST_SKIP() << "needs /dev/full";
  }
  write_file("hand.txt", kPicture);
  ASSERT_EQ(symlink("/dev/full", path("hand.cur").c_str()), 0);
  const Outcome refused = run_cursor({"hand.txt", "hand.cur"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(has(refused.err, "kavro-cursor: cannot write hand.cur"))
      << refused.err;
  EXPECT_EQ(files(), (Names{"hand.cur", "hand.txt"}));
}

TEST_F(PictureToolsTest, ReportsAPictureItCannotPrint) {
  if (g_windows || access("/dev/full", W_OK) != 0) {
    GTEST_SKIP() << "needs /dev/full";
  }
  write_file("hand.cur", picture_cursor());
  const Outcome unwritten =
      run(g_picture_program, {"hand.cur"}, nullptr, "/dev/full");
  EXPECT_EQ(unwritten.status, 1);
  EXPECT_EQ(unwritten.err, "kavro-picture: cannot write to standard output\n");
}

struct OddFile {
  std::string bytes;
  std::string message;  // after "kavro-picture: odd.cur is no cursor file: "
};

void PictureToolsTest::expect_refused(const OddFile& c) {
  SCOPED_TRACE(c.message);
  write_file("odd.cur", c.bytes);
  const Outcome refused = run_picture({"odd.cur"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err.rfind(
                "kavro-picture: odd.cur is no cursor file: " + c.message, 0),
            0U)
      << refused.err;
}

TEST_F(PictureToolsTest, RefusesFilesThatCannotBeCursorFiles) {
  const std::string cursor = picture_cursor();
  const OddFile cases[] = {
      {"", "it holds 0 bytes, and a cursor file at least 70"},
      {cursor.substr(0, 69),
       "it holds 69 bytes, and a cursor file at least 70"},
      {kPicture,
       "its hot spot (28520, 8308) is outside -16..16 (is it a text "
       "file?)"},
      {std::string("\x11\x00", 2) + cursor.substr(2),
       "its hot spot (17, -2) is outside -16..16"},
      {std::string("\x00\x00\xef\xff", 4) + cursor.substr(4),
       "its hot spot (0, -17) is outside -16..16"},
      {std::string("\x00\x80\xff\x7f", 4) + cursor.substr(4),
       "its hot spot (-32768, 32767) is outside -16..16 (is it a text "
       "file?)"},
      // A copy with each word high byte first: hot spot (5, -1).
      {std::string("\x00\x05\xff\xff\x00\x00", 6) + cursor.substr(6),
       "its hot spot (1280, -1) is outside -16..16 (are its words high byte "
       "first? a cursor file's are low byte first)"},
      // A Windows .cur: its hot spot reads as (0, 2), but it counts images.
      {std::string("\x00\x00\x02\x00\x01\x00", 6) + cursor.substr(6),
       "its third word is 1, not 0 (a Windows .cur counts its images there)"},
      {std::string("\x00\x00\x00\x00\x00\x01", 6) + cursor.substr(6),
       "its third word is 256, not 0"},
  };
  for (const OddFile& c : cases) {
    expect_refused(c);
  }
  const Outcome missing = run_picture({"missing.cur"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(has(missing.err, "kavro-picture: cannot open missing.cur: "));
  // Not an empty cursor file: Linux opens a folder, and fails to read it;
  // Windows says that it may not be opened.
  ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
  const Outcome folder = run_picture({"folder"});
  EXPECT_EQ(folder.status, 1);
  EXPECT_TRUE(has(folder.err, g_windows
                                  ? "kavro-picture: cannot open folder: "
                                  : "kavro-picture: cannot read folder: "))
      << folder.err;
  EXPECT_TRUE(has(folder.err, "; give a file, not a folder\n")) << folder.err;
}

TEST_F(PictureToolsTest, TakesNamesThatStartWithADashAfterTwo) {
  write_file("-hand.txt", kPicture);
  const Outcome made = run_cursor({"--", "-hand.txt", "-hand.cur"});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(contents("-hand.cur"), picture_cursor());
  const Outcome printed = run_picture({"--", "-hand.cur"});
  EXPECT_EQ(printed.out, kPicture);
}

// The name a program gives itself in its messages.
std::string name_of(const std::string& program) {
  return program.find("kavro-cursor") != std::string::npos ? "kavro-cursor"
                                                           : "kavro-picture";
}

void PictureToolsTest::expect_help_and_version(const std::string& program) {
  const std::string name = name_of(program);
  SCOPED_TRACE(name);
  const Outcome help = run(program, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: " + name + " [--] ", 0), 0U) << help.out;
  EXPECT_EQ(help.err, "");
  const Outcome version = run(program, {"--version", "a"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, name + " (kavro) 1.0\n");
  // An operand ends the options.
  EXPECT_EQ(run(program, {"a", "b", "--version"}).status, 2);
}

TEST_F(PictureToolsTest, PrintsItsHelpAndVersion) {
  expect_help_and_version(g_cursor_program);
  expect_help_and_version(g_picture_program);
  EXPECT_EQ(files(), Names{});
}

void PictureToolsTest::expect_usage_error(const std::string& program,
                                          const std::vector<std::string>& args,
                                          const std::string& why) {
  const std::string name = name_of(program);
  SCOPED_TRACE(name + ": " + why);
  const Outcome misused = run(program, args);
  EXPECT_EQ(misused.status, 2);
  EXPECT_EQ(misused.out, "");
  EXPECT_EQ(misused.err, name + ": " + why + "\nUsage: " + name + " [--] " +
                             (name == "kavro-cursor" ? "PICTURE CURSOR-FILE"
                                                     : "CURSOR-FILE") +
                             "\nTry '" + name + " --help' for more.\n");
}

TEST_F(PictureToolsTest, RefusesAWrongCommandLineWithStatusTwo) {
  for (const std::string& program : {g_cursor_program, g_picture_program}) {
    expect_usage_error(program, {}, "missing operand");
    expect_usage_error(program, {"-x", "a", "b"}, "unknown option '-x'");
    expect_usage_error(program, {"-\x1b[31m\n", "a", "b"},
                       "unknown option '-?[31m?'");
  }
  expect_usage_error(g_cursor_program, {"a"}, "missing operand");
  expect_usage_error(g_cursor_program, {"--", "a", "b", "c"},
                     "extra operand 'c'");
  expect_usage_error(g_picture_program, {"--", "a", "b"}, "extra operand 'b'");
  EXPECT_EQ(files(), Names{});
}

// Whether `process` sleeps (state S), as in a read that waits.
bool sleeps(pid_t process) {
  const std::string stat = "/proc/" + std::to_string(process) + "/stat";
  std::FILE* file = std::fopen(stat.c_str(), "r");
  char state = '?';
  if (file != nullptr) {
    if (std::fscanf(file, "%*d (%*[^)]) %c", &state) != 1) {
      state = '?';
    }
    std::fclose(file);
  }
  return state == 'S';
}

// Waits, for 20 seconds at most, until `process` has `fifo` open and
// sleeps: it waits for more of the picture.
void wait_until_waiting_on(pid_t process, const std::string& fifo) {
  for (int wait = 0; wait < 20000; ++wait) {
    if (holds_open(process, fifo) && sleeps(process)) {
      return;
    }
    usleep(1000);
  }
  ADD_FAILURE() << "the run never waited on " << fifo;
}

// Gives kavro-cursor the first 40 bytes of a picture through the FIFO
// "pipe.txt", and then the end of the file, or nothing more until it is
// killed while it waits. Either way the earlier cursor file is kept, and no
// file is left beside it.
Outcome PictureToolsTest::run_on_fifo(bool killed) {
  write_file("cursor.cur", kEarlier);
  if (mkfifo(path("pipe.txt").c_str(), 0600) != 0) {
    ADD_FAILURE() << "mkfifo failed";
    return {};
  }
  const pid_t writer = fork();
  if (writer == 0) {
    const int fd = open(path("pipe.txt").c_str(), O_WRONLY);
    const std::string part = kPicture.substr(0, 40);
    if (fd < 0 || write(fd, part.data(), part.size()) < 0) {
      _exit(1);
    }
    if (killed) {
      pause();  // holds the FIFO open
    }
    _exit(0);
  }
  Outcome outcome =
      run(g_cursor_program, {"pipe.txt", "cursor.cur"}, [&](pid_t program) {
        if (killed) {
          wait_until_waiting_on(program, path("pipe.txt"));
          kill(program, SIGTERM);
        }
      });
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  EXPECT_EQ(contents("cursor.cur"), kEarlier);
  EXPECT_EQ(files(), (Names{"cursor.cur", "pipe.txt"}));
  return outcome;
}

TEST_F(PictureToolsTest, KeepsTheEarlierFileWhenKilledWhileWaiting) {
  if (g_windows) {
    GTEST_SKIP() << "Windows has no FIFOs";
  }
  const Outcome outcome = run_on_fifo(true);
  EXPECT_EQ(outcome.signal, SIGTERM);
  EXPECT_EQ(outcome.err, "");
}

TEST_F(PictureToolsTest, KeepsTheEarlierFileWhenAFifoEndsEarly) {
  if (g_windows) {
    GTEST_SKIP() << "Windows has no FIFOs";
  }
  const Outcome outcome = run_on_fifo(false);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err,
            "pipe.txt:3:10: the row has 9 pixels; each row has 16\n");
}

// Runs kavro-cursor under strace, which lets a system call fail.
void PictureToolsTest::expect_kept_on_fault(const std::string& fault,
                                            const std::string& reason) {
  SCOPED_TRACE(fault);
  write_file("hand.cur", kEarlier);
  ASSERT_EQ(chmod(path("hand.cur").c_str(), 0640), 0);
  // LeakSanitizer cannot work under ptrace, and says so.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const Outcome refused =
      run("env", {"ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") +
                      ":detect_leaks=0",
                  "strace", "-f", "-o", "/dev/null", "-e", "inject=" + fault,
                  g_cursor_program, "hand.txt", "hand.cur"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "kavro-cursor: cannot write hand.cur: " + reason +
                            "; an earlier file of that name is kept\n");
  EXPECT_EQ(contents("hand.cur"), kEarlier);
  EXPECT_EQ(files(), (Names{"hand.cur", "hand.txt"}));
}

// Failures a file system will not give on demand: the write of the new
// file, its permission bits, the rename over the earlier one.
TEST_F(PictureToolsTest, KeepsTheEarlierFileOnEveryFailedWrite) {
  if (g_windows) {
    GTEST_SKIP() << "strace injects faults into Linux programs only";
  }
  if (std::system("strace -V >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "strace is not installed";
  }
  write_file("hand.txt", kPicture);
  expect_kept_on_fault("write:error=ENOSPC:when=1", std::strerror(ENOSPC));
  expect_kept_on_fault("fchmod:error=EPERM:when=1", std::strerror(EPERM));
  expect_kept_on_fault("rename:error=EXDEV:when=1", std::strerror(EXDEV));
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::vector<std::string> command = command_after_dashes(argc, argv);
  if (command.size() < 2 && !GTEST_FLAG_GET(list_tests)) {
    std::fprintf(stderr,
                 "usage: picture_tools_test [gtest flags] -- [PREFIX...] "
                 "KAVRO-CURSOR KAVRO-PICTURE\n");
    return 2;
  }
  if (command.size() >= 2) {
    g_picture_program = command.back();
    command.pop_back();
    g_cursor_program = command.back();
    command.pop_back();
    g_prefix = command;
  }
  g_windows =
      g_cursor_program.size() > 4 &&
      g_cursor_program.compare(g_cursor_program.size() - 4, 4, ".exe") == 0;
  return RUN_ALL_TESTS();
}
