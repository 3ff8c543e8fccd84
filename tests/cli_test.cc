// End-to-end tests: run kavro in a temporary directory and check what it
// prints, its status and the files it leaves.
//
// The command under test follows "--" on the command line, so that a build
// for Windows runs the same cases under an emulator: cli_test -- wine kavro.exe

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "counting_cursor.h"
#include "program_runner.h"
#include "replacement_faults.h"
#include "test_support.h"
#include "trace_support.h"

namespace {

std::vector<std::string> g_command;
// A Windows build prints CR LF at the console. It runs under Wine on this
// system, which gives it /dev/full and /proc, but Windows has no FIFOs,
// signals, permission bits or owners, and kavro.exe follows no symbolic link.
bool g_windows = false;

const char kBanner[] =
    "KAVRO\n"
    "Written by the kavro developers\n"
    "Version 1.0\n"
    "\n"
    "Usage: kavro [filename]\n";

using Names = std::vector<std::string>;

// How kavro is run: as `RunOptions` say, and as nobody where asked.
struct Options : RunOptions {
  bool as_unprivileged = false;  // run as nobody, so that modes bind
};

std::string to_string(const Bytes& bytes) {
  return {bytes.begin(), bytes.end()};
}

struct LinkCase;

class CliTest : public TempDirTest {
 protected:
  CliTest() : TempDirTest("kavro-cli") {}

  // What the symbolic link `name` holds, or "<none>".
  [[nodiscard]] std::string link_text(const std::string& name) const {
    char text[4096];
    const ssize_t got = readlink(path(name).c_str(), text, sizeof text);
    return got < 0 ? "<none>"
                   : std::string(text, static_cast<std::size_t>(got));
  }

  // The permission bits of `name`, links followed; 0 when there is none.
  [[nodiscard]] unsigned mode_of(const std::string& name) const {
    struct stat status {};
    return stat(path(name).c_str(), &status) == 0 ? status.st_mode & 07777U : 0;
  }

  [[nodiscard]] bool exists(const std::string& name) const {
    struct stat status {};
    return lstat(path(name).c_str(), &status) == 0;
  }

  Outcome run(const std::vector<std::string>& args,
              const Options& options = {});
  void check_link(const LinkCase& c);
  bool make_link(const LinkCase& c);
  std::string mode_of_new_cursor_c(mode_t mask);
};

// A copy of the program that nobody may run, wherever the build tree is.
std::string g_unprivileged_program;
// What the unprivileged cases' suite setup could not do.
std::string g_setup_failure;

// Under Wine the program runs as the test's user: Wine keeps its prefix for
// that one user.
std::vector<std::string> unprivileged_command() {
  if (g_windows || geteuid() != 0) {
    return g_command;
  }
  return {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
          g_unprivileged_program};
}

Outcome CliTest::run(const std::vector<std::string>& args,
                     const Options& options) {
  std::vector<std::string> command =
      options.as_unprivileged ? unprivileged_command() : g_command;
  command.insert(command.end(), args.begin(), args.end());
  RunOptions how = options;
  how.out_crlf_to_lf = g_windows;
  return run_program(command, dir_, how);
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
    GTEST_SKIP() << "wine gives kavro.exe its name as the first word: no "
                    "empty command line can be passed through it";
  }
  Options options;
  options.no_program_name = true;
  expect_run(run({}, options), 0, kBanner);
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

TEST_F(CliTest, FailsWhenItsReportCannotBeWritten) {
  if (access("/dev/full", W_OK) != 0) {
    GTEST_SKIP() << "needs /dev/full";
  }
  write_file("counting.cur", to_string(counting_cursor()));
  Options options;
  options.stdout_path = "/dev/full";
  EXPECT_EQ(run({"counting.cur"}, options).status, 1);
  EXPECT_EQ(run({}, options).status, 1);
}

// Starts a process that writes `bytes` into the FIFO at `fifo`, which it
// makes, and then holds it open, when asked, until it is killed.
pid_t start_fifo_writer(const std::string& fifo, const std::string& bytes,
                        bool hold_open) {
  if (mkfifo(fifo.c_str(), 0666) != 0 || chmod(fifo.c_str(), 0666) != 0) {
    return -1;
  }
  const pid_t writer = fork();
  if (writer == 0) {
    const int fd = open(fifo.c_str(), O_WRONLY);
    const bool written = fd >= 0 && write(fd, bytes.data(), bytes.size()) ==
                                        static_cast<ssize_t>(bytes.size());
    if (written && hold_open) {
      for (;;) {
        pause();
      }
    }
    _exit(written ? 0 : 1);
  }
  return writer;
}

void stop_fifo_writer(pid_t* writer) {
  if (*writer > 0) {
    kill(*writer, SIGKILL);  // in case kavro never opened the FIFO
    waitpid(*writer, nullptr, 0);
  }
  *writer = -1;
}

class FifoTest : public CliTest {
 protected:
  void SetUp() override {
    if (g_windows) {
      GTEST_SKIP() << "Windows has no FIFOs, nor signals such as SIGHUP";
    }
    CliTest::SetUp();
  }

  // Starts a process that writes `bytes` into the FIFO "pipe.cur".
  void start_writer(const std::string& bytes, bool hold_open = false) {
    writer_ = start_fifo_writer(path("pipe.cur"), bytes, hold_open);
    ASSERT_GT(writer_, 0);
  }

  void TearDown() override {
    stop_fifo_writer(&writer_);
    CliTest::TearDown();
  }

  // Waits until kavro waits for more of the FIFO, for a minute at most.
  void wait_for_input(pid_t kavro) const {
    EXPECT_TRUE(wait_until_waiting_on(kavro, path("pipe.cur")))
        << "kavro never waited on pipe.cur";
  }
  void kill_while_waiting(int signal_number, bool hard_linked);

  pid_t writer_ = -1;
};

TEST_F(FifoTest, ConvertsAFifoLikeAFile) {
  Bytes bytes = counting_cursor();
  bytes.insert(bytes.end(), 100, 7);
  start_writer(to_string(bytes));
  expect_run(run({"pipe.cur"}), 0, "Done!\n");
  EXPECT_EQ(contents("cursor.c"), kCountingSource);
}

// Ends with `signal_number` a run that waits on the FIFO. Until it has its
// whole input it has touched nothing: cursor.c, written in place where
// `hard_linked`, holds its earlier text while it waits, and after.
void FifoTest::kill_while_waiting(int signal_number, bool hard_linked) {
  SCOPED_TRACE(testing::Message() << signal_number << " " << hard_linked);
  write_file("cursor.c", kEarlier);
  ASSERT_TRUE(!hard_linked ||
              link(path("cursor.c").c_str(), path("other.c").c_str()) == 0);
  // Some of the header, then nothing: kavro waits for the rest.
  start_writer("HEAD\xff\x1a\x01\x02", true);
  Options options;
  std::string while_waiting;
  options.while_running = [&](pid_t kavro) {
    wait_for_input(kavro);
    while_waiting = contents("cursor.c");
    kill(kavro, signal_number);
  };
  const Outcome outcome = run({"pipe.cur"}, options);
  EXPECT_EQ(outcome.signal, signal_number);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ((Names{while_waiting, contents("cursor.c")}),
            (Names{kEarlier, kEarlier}));
  EXPECT_EQ(files(), (hard_linked ? Names{"cursor.c", "other.c", "pipe.cur"}
                                  : Names{"cursor.c", "pipe.cur"}));
  stop_fifo_writer(&writer_);
  ASSERT_TRUE(unlink(path("pipe.cur").c_str()) == 0 &&
              (!hard_linked || unlink(path("other.c").c_str()) == 0));
}

TEST_F(FifoTest, KeepsTheEarlierOutputWhenKilledWhileWaiting) {
  for (const bool hard_linked : {false, true}) {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      kill_while_waiting(signal_number, hard_linked);
    }
  }
}

// Under nohup a hangup must not end the run: it goes on until the FIFO ends.
TEST_F(FifoTest, KeepsIgnoringAnIgnoredHangup) {
  write_file("cursor.c", kEarlier);
  start_writer("HEAD", true);
  Options options;
  options.hangup_ignored = true;
  options.while_running = [this](pid_t kavro) {
    wait_for_input(kavro);
    kill(kavro, SIGHUP);  // pending before the FIFO ends, so seen first
    stop_fifo_writer(&writer_);
  };
  const Outcome outcome = run({"pipe.cur"}, options);
  EXPECT_EQ(outcome.signal, 0);
  expect_run(outcome, 1,
             "Error reading file : pipe.cur (shorter than 70 bytes)\n");
  EXPECT_EQ(contents("cursor.c"), kEarlier);
  EXPECT_EQ(files(), (Names{"cursor.c", "pipe.cur"}));
}

// Starts a process that copies what comes through the FIFO at `fifo`, which
// it makes, into the file `into`.
pid_t start_fifo_reader(const std::string& fifo, const std::string& into) {
  if (mkfifo(fifo.c_str(), 0666) != 0) {
    return -1;
  }
  const pid_t reader = fork();
  if (reader == 0) {
    const int from = open(fifo.c_str(), O_RDONLY);
    const int to = open(into.c_str(), O_WRONLY | O_CREAT, 0644);
    char buffer[4096];
    ssize_t got = 0;
    while (from >= 0 && to >= 0 &&
           (got = read(from, buffer, sizeof buffer)) > 0 &&
           write(to, buffer, static_cast<std::size_t>(got)) == got) {
    }
    _exit(got == 0 ? 0 : 1);
  }
  return reader;
}

bool is_fifo(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// A FIFO named cursor.c is written, not replaced by a file.
TEST_F(FifoTest, WritesIntoAFifoNamedCursorC) {
  write_file("counting.cur", to_string(counting_cursor()));
  pid_t reader = start_fifo_reader(path("cursor.c"), path("read.c"));
  ASSERT_GT(reader, 0);
  expect_run(run({"counting.cur"}), 0, "Done!\n");
  EXPECT_TRUE(is_fifo(path("cursor.c")));
  if (!is_fifo(path("cursor.c"))) {
    stop_fifo_writer(&reader);  // it waits on a FIFO that nothing will open
  }
  waitpid(reader, nullptr, 0);
  EXPECT_EQ(contents("read.c"), kCountingSource);
  EXPECT_EQ(files(), (Names{"counting.cur", "cursor.c", "read.c"}));
}

// The test makes the second name with link(), which works here whatever
// system the program under test is built for: kavro.exe sees it under Wine.
TEST_F(CliTest, WritesAFileWithOtherNamesInPlace) {
  write_file("counting.cur", to_string(counting_cursor()));
  write_file("cursor.c", kEarlier);
  ASSERT_EQ(link(path("cursor.c").c_str(), path("other.c").c_str()), 0);
  expect_run(run({"counting.cur"}), 0, "Done!\n");
  EXPECT_EQ(contents("cursor.c"), kCountingSource);
  EXPECT_EQ(contents("other.c"), kCountingSource);
  EXPECT_EQ(files(), (Names{"counting.cur", "cursor.c", "other.c"}));
}

struct LinkCase {
  const char* what;
  std::string link;  // what cursor.c holds
  const char* hop;   // what sub/hop.c, a link between, holds; or nullptr
  bool target_exists;
};

// Converts counting.cur through cursor.c, a link to sub/real.c.
void CliTest::check_link(const LinkCase& c) {
  SCOPED_TRACE(c.what);
  ASSERT_TRUE(make_link(c));
  expect_run(run({"counting.cur"}), 0, "Done!\n");
  EXPECT_EQ((Names{link_text("cursor.c"), contents("sub/real.c")}),
            (Names{c.link, kCountingSource}));
  const Names in_sub =
      c.hop != nullptr ? Names{"hop.c", "real.c"} : Names{"real.c"};
  EXPECT_EQ(files("sub"), in_sub);
  EXPECT_EQ(files(), (Names{"counting.cur", "cursor.c", "sub"}));
  ASSERT_TRUE(remove_tree(path("sub")) &&
              unlink(path("cursor.c").c_str()) == 0);
}

// Makes cursor.c a link as `c` says, and what it points to.
// Returns whether all was made.
bool CliTest::make_link(const LinkCase& c) {
  if (mkdir(path("sub").c_str(), 0755) != 0) {
    return false;
  }
  if (c.target_exists) {
    write_file("sub/real.c", kEarlier);
  }
  return !HasFatalFailure() &&
         (c.hop == nullptr || symlink(c.hop, path("sub/hop.c").c_str()) == 0) &&
         symlink(c.link.c_str(), path("cursor.c").c_str()) == 0;
}

TEST_F(CliTest, ReplacesTheFileALinkPointsTo) {
  if (g_windows) {
    GTEST_SKIP() << "kavro.exe follows no symbolic link: Windows replaces a "
                    "link named cursor.c itself";
  }
  const LinkCase cases[] = {
      {"relative", "sub/real.c", nullptr, true},
      {"absolute", dir_ + "/sub/real.c", nullptr, true},
      {"through a second link", "sub/hop.c", "real.c", true},
      {"to no file yet", "sub/real.c", nullptr, false},
  };
  write_file("counting.cur", to_string(counting_cursor()));
  for (const LinkCase& c : cases) {
    check_link(c);
  }
}

TEST_F(CliTest, KeepsThePermissionBits) {
  if (g_windows) {
    GTEST_SKIP() << "Windows files have no permission bits to keep";
  }
  write_file("counting.cur", to_string(counting_cursor()));
  for (const mode_t mode : {0600U, 0640U, 0664U, 0755U, 0700U}) {
    write_file("cursor.c", kEarlier);
    ASSERT_EQ(chmod(path("cursor.c").c_str(), mode), 0);
    expect_run(run({"counting.cur"}), 0, "Done!\n");
    EXPECT_EQ(mode_of("cursor.c"), mode);
    EXPECT_EQ(contents("cursor.c"), kCountingSource);
  }
}

// Converts counting.cur under the umask `mask`, which the run inherits.
// Returns the permission bits of the new cursor.c, which it removes.
std::string CliTest::mode_of_new_cursor_c(mode_t mask) {
  const mode_t before = umask(mask);
  const Outcome outcome = run({"counting.cur"});
  umask(before);
  expect_run(outcome, 0, "Done!\n");
  const unsigned mode = mode_of("cursor.c");
  EXPECT_EQ(unlink(path("cursor.c").c_str()), 0);
  return octal(mode);
}

// Under each umask, what any new file would get: a fixed mode passes under
// one of them at most.
TEST_F(CliTest, GivesANewCursorCTheModeOfAnyNewFile) {
  if (g_windows) {
    GTEST_SKIP() << "Windows files have no permission bits, nor a umask";
  }
  write_file("counting.cur", to_string(counting_cursor()));
  for (const mode_t mask : {022U, 077U, 027U}) {
    EXPECT_EQ(mode_of_new_cursor_c(mask), octal(0666U & ~mask))
        << "umask " << octal(mask);
  }
}

// The file number of `path`, links followed; 0 when there is none.
ino_t file_number(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// Who owns the file `path` names, links followed; {-1, -1} when none.
std::pair<long, long> owner_of(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    return {-1, -1};
  }
  return {static_cast<long>(status.st_uid), static_cast<long>(status.st_gid)};
}

// Gives the file `path` to the user nobody and nobody's group; as root only.
bool give_to_nobody(const std::string& path) {
  const passwd* nobody = getpwnam("nobody");
  return nobody != nullptr &&
         chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
}

// A replaced file owned by root would lock its owner out of a 0600 file.
TEST_F(CliTest, KeepsTheOwnerAndGroup) {
  if (g_windows) {
    GTEST_SKIP() << "Windows files have no POSIX owner and group to keep";
  }
  if (geteuid() != 0) {
    GTEST_SKIP() << "only root can give cursor.c to another user";
  }
  write_file("counting.cur", to_string(counting_cursor()));
  write_file("cursor.c", kEarlier);
  ASSERT_TRUE(give_to_nobody(path("cursor.c")) &&
              chmod(path("cursor.c").c_str(), 04600) == 0);
  const std::pair<long, long> owner = owner_of(path("cursor.c"));
  expect_run(run({"counting.cur"}), 0, "Done!\n");
  EXPECT_EQ(contents("cursor.c"), kCountingSource);
  EXPECT_EQ(owner_of(path("cursor.c")), owner);
  EXPECT_EQ(mode_of("cursor.c"), 04600U);
  EXPECT_EQ(files(), (Names{"counting.cur", "cursor.c"}));
}

TEST_F(CliTest, FailsWhenTheReaderOfItsReportHasGone) {
  write_file("counting.cur", to_string(counting_cursor()));
  Options options;
  options.stdout_reader_gone = true;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"counting.cur"}, {"missing"}}) {
    const Outcome outcome = run(args, options);
    EXPECT_EQ(outcome.status, 1) << args.size();
    EXPECT_EQ(outcome.signal, 0) << args.size();
  }
  EXPECT_EQ(contents("cursor.c"), kCountingSource);
}

TEST_F(CliTest, OpensAndEchoesNamesOutsideAscii) {
  const std::string name = "\xe6\x97\xa5\xe6\x9c\xac.cur";  // 日本.cur
  write_file(name, to_string(counting_cursor()));
  expect_run(run({name}), 0, "Done!\n");
  EXPECT_EQ(contents("cursor.c"), kCountingSource);
  ASSERT_EQ(unlink(path(name).c_str()), 0);
  expect_run(run({name}), 0, "Error opening file : " + name + "\n");
}

// A name is echoed on one line whatever it holds: a control character
// would end the line (a name could print "Done!" on a line of its own) or
// drive the terminal, so each shows as '?'. Every other byte stays.
TEST_F(CliTest, EchoesControlCharactersAsQuestionMarks) {
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"missing\nDone!", "missing?Done!"},
      {"\x1b]0;PWNED\a\x1b[2J", "?]0;PWNED??[2J"},
      {"\x01tab\there\r\x1f", "?tab?here??"},
      {"del\x7f.cur", "del?.cur"},
      {"~ !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}",
       "~ !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}"},
      {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac.cur",
       "\xc3\xa9t\xc3\xa9 \xe2\x82\xac.cur"},
      // The C1 controls in UTF-8: U+009B is a terminal's CSI, as ESC [ is.
      {"\xc2\x9b"
       "2J\xc2\x85\xc2\x80\xc2\x9f\xc2\xa0.cur",
       "?2J???\xc2\xa0.cur"},
  };
  for (const Case& c : cases) {
    expect_run(run({c.name}), 0, "Error opening file : " + c.shown + "\n");
  }
  if (g_windows) {
    return;  // Windows allows no control character in a file's name
  }
  // Bytes 0x80 to 0x9F that are no part of UTF-8 are C1 controls in the
  // code pages of old terminals; inside a character they stay.
  expect_run(run({"\x9b"
                  "2J\x85\xe2\x82\xac"}),
             0, "Error opening file : ?2J?\xe2\x82\xac\n");
  write_file("short\nDone!", "HEAD");
  expect_run(run({"short\nDone!"}), 1,
             "Error reading file : short?Done! (shorter than 70 bytes)\n");
  EXPECT_FALSE(exists("cursor.c"));
}

// Linux gives the size of the files under /proc as 0: they are read, and a
// short one is still refused before an earlier cursor.c is emptied in place.
// kavro.exe under Wine opens the same files.
TEST_F(CliTest, ReadsAFileWhoseSizeTheSystemGivesAsZero) {
  const std::string version = bytes_of("/proc/version");
  write_file("cursor.c", kEarlier);
  ASSERT_EQ(link(path("cursor.c").c_str(), path("other.c").c_str()), 0);
  expect_run(run({"/proc/sys/kernel/ostype"}), 1,
             "Error reading file : /proc/sys/kernel/ostype (shorter than 70 "
             "bytes)\n");
  EXPECT_EQ(contents("other.c"), kEarlier);

  ASSERT_GE(version.size(), 70U);
  expect_run(run({"/proc/version"}), 0, "Done!\n");
  const std::string from_proc = contents("cursor.c");
  write_file("version.cur", version);
  expect_run(run({"version.cur"}), 0, "Done!\n");
  EXPECT_EQ(contents("cursor.c"), from_proc);
}

// Failures that a file system will not give on demand, made by strace: it
// lets a chosen system call of the run fail with a chosen error.
class FaultTest : public CliTest {
 protected:
  void SetUp() override {
    if (g_windows) {
      GTEST_SKIP() << "strace injects faults into Linux programs only";
    }
    if (std::system("strace -V >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "strace is not installed";
    }
    CliTest::SetUp();
    write_file("counting.cur", to_string(counting_cursor()));
    write_earlier();
  }

  void write_earlier() const {
    write_file("cursor.c", kEarlier);
    ASSERT_EQ(chmod(path("cursor.c").c_str(), 0640), 0);
  }

  // The system calls of a conversion of counting.cur, one line each as
  // strace prints them: "PID name(arguments) = result".
  Names trace() {
    const std::string log = dir_ + ".trace";
    Options options;
    options.prefix = under_strace(
        {"-o", log, "-e", "trace=openat,read,write,fchmod,close,rename"});
    expect_run(run({"counting.cur"}, options), 0, "Done!\n");
    return take_lines(log);
  }
};

// Failures of the write and the close are in the table of what a failed run
// leaves, for every kind of cursor.c (WhatRemainsTest).
TEST_F(FaultTest, KeepsTheEarlierOutputOnEveryFailure) {
  const Names lines = trace();
  struct Fault {
    const char* call;
    const char* error;
    int when;  // which call of its kind fails
    const char* message;
  };
  const Fault faults[] = {
      // The read that brings the masks (the C library may read the header
      // on its own before, and read it again if that fails).
      {"read", "EIO", nth_call(lines, "read", R"(\0\1\2\3)"),
       "Error reading file : counting.cur\n"},
      {"fchmod", "EPERM", nth_call(lines, "fchmod", "("),
       "Error writing file : cursor.c\n"},
      {"rename", "EXDEV", nth_call(lines, "rename", "cursor.c.kavro-"),
       "Error writing file : cursor.c\n"},
      // What was read cannot be trusted once the input's close fails.
      {"close", "EIO", nth_close_of(lines, "counting.cur"),
       "Error reading file : counting.cur\n"},
  };
  for (const Fault& fault : faults) {
    const std::string inject = std::string("inject=") + fault.call +
                               ":error=" + fault.error +
                               ":when=" + std::to_string(fault.when);
    SCOPED_TRACE(inject);
    ASSERT_GT(fault.when, 0) << "the call is not in the trace";
    write_earlier();
    Options options;
    options.prefix = under_strace({"-o", "/dev/null", "-e", inject});
    expect_run(run({"counting.cur"}, options), 1, fault.message);
    EXPECT_EQ(contents("cursor.c"), kEarlier);
    EXPECT_EQ(mode_of("cursor.c"), 0640U);
    EXPECT_EQ(files(), (Names{"counting.cur", "cursor.c"}));
  }
}

// Where the stream of the file written cannot be made (fdopen's fcntl
// fails), cursor.c is as it was, whether it was to be replaced or written
// in place: it is emptied only once its stream is made.
class StreamFaultTest : public FaultTest {
 protected:
  // Which call of fcntl makes the stream of the file written, from the
  // trace of a run that works.
  int stream_call() {
    const std::string log = dir_ + ".trace";
    Options traced;
    traced.prefix = under_strace({"-o", log, "-e", "trace=openat,fcntl"});
    expect_run(run({"counting.cur"}, traced), 0, "Done!\n");
    const Names lines = take_lines(log);
    return nth_call_after(lines, last_opened_to_write(lines), "fcntl",
                          "F_GETFL");
  }

  // `file` holds cursor.c's text.
  void check(const std::string& file) {
    SCOPED_TRACE(file);
    const int when = stream_call();
    ASSERT_GT(when, 0) << "no stream was made";
    ASSERT_TRUE(write_bytes(path(file), kEarlier));
    const Names before = files();
    Options options;
    options.prefix =
        under_strace({"-o", "/dev/null", "-e",
                      "inject=fcntl:error=EBADF:when=" + std::to_string(when)});
    expect_run(run({"counting.cur"}, options), 1,
               "Error creating file : cursor.c\n");
    EXPECT_EQ(contents("cursor.c"), kEarlier);
    EXPECT_EQ(files(), before);
  }
};

TEST_F(StreamFaultTest, LeavesCursorCUntouchedWhereItsStreamCannotBeMade) {
  check("cursor.c");
  // In place: a link to a file whose name leaves no room for a new file's.
  const std::string long_name(250, 'n');
  ASSERT_EQ(std::remove(path("cursor.c").c_str()), 0);
  write_file(long_name, kEarlier);
  ASSERT_EQ(symlink(long_name.c_str(), path("cursor.c").c_str()), 0);
  check(long_name);
}

// A folder on a read-only mount, around a writable cursor.c mounted on its
// own: cursor.c is written in place.
TEST_F(FaultTest, WritesInPlaceWhereTheFolderIsReadOnly) {
  const Names lines = trace();
  const std::string inject =
      "inject=openat:error=EROFS:when=" +
      std::to_string(nth_call(lines, "openat", "cursor.c.kavro-"));
  const ino_t earlier = file_number(path("cursor.c"));
  Options options;
  options.prefix = under_strace({"-o", "/dev/null", "-e", inject});
  expect_run(run({"counting.cur"}, options), 0, "Done!\n");
  EXPECT_EQ(contents("cursor.c"), kCountingSource);
  EXPECT_EQ(file_number(path("cursor.c")), earlier);
  EXPECT_EQ(files(), (Names{"counting.cur", "cursor.c"}));
}

// A run that looks at cursor.c while another renames its new file over it
// can find a file with no link at all. Having no other name, it is replaced
// as usual, never written in place. strace makes that look: it zeroes the
// link count in the status that the run's stat of cursor.c gets.
TEST_F(FaultTest, ReplacesAFileFoundBetweenNames) {
#if defined(__x86_64__)
  const std::string log = dir_ + ".trace";
  Options traced;
  traced.prefix = under_strace({"-o", log, "-e", "trace=newfstatat"});
  expect_run(run({"counting.cur"}, traced), 0, "Done!\n");
  // The last look at cursor.c by its name decides how it is written.
  int when = 0;
  int count = 0;
  for (const std::string& line : take_lines(log)) {
    if (call_of(line) == "newfstatat" && ++count > 0 &&
        line.find("\"cursor.c\"") != std::string::npos) {
      when = count;
    }
  }
  ASSERT_GT(when, 0) << "no stat of cursor.c in the trace";
  write_earlier();
  const ino_t earlier = file_number(path("cursor.c"));
  // st_dev, st_ino and st_nlink: the first 24 bytes of struct stat.
  const std::string inject =
      "inject=newfstatat:poke_exit=@arg3=" + std::string(48, '0') +
      ":when=" + std::to_string(when);
  Options options;
  options.prefix = under_strace({"-o", "/dev/null", "-e", inject});
  expect_run(run({"counting.cur"}, options), 0, "Done!\n");
  EXPECT_EQ(contents("cursor.c"), kCountingSource);
  EXPECT_NE(file_number(path("cursor.c")), earlier) << "written in place";
  EXPECT_EQ(mode_of("cursor.c"), 0640U);
  EXPECT_EQ(files(), (Names{"counting.cur", "cursor.c"}));
#else
  GTEST_SKIP() << "the layout of struct stat poked is x86-64's";
#endif
}

// Root ignores file modes, so these run as nobody (through setpriv).
class UnprivilegedTest : public CliTest {
 protected:
  // A failure here would turn every case into a skip, which hides it: it is
  // kept, and fails each case instead.
  static void SetUpTestSuite() {
    if (!g_windows) {
      g_unprivileged_program =
          copy_for_nobody(g_command.back(), "kavro", &g_setup_failure);
    }
  }

  static void TearDownTestSuite() {
    if (!g_unprivileged_program.empty()) {
      EXPECT_TRUE(remove_nobody_copy(g_unprivileged_program));
    }
  }

  void SetUp() override {
    if (!g_windows && geteuid() == 0 &&
        std::system("setpriv --version >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "running as root, and setpriv is missing";
    }
    ASSERT_EQ(g_setup_failure, "") << "the suite's setup failed";
    CliTest::SetUp();
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
    write_file("counting.cur", to_string(counting_cursor()));
  }

  // Whether a file's mode keeps the program out: not under Wine run as
  // root, which opens what it likes. Windows knows only the read-only
  // attribute, which Wine makes of a mode without write permission.
  static bool modes_bind() { return !g_windows || geteuid() != 0; }
  static constexpr const char* kWineAsRoot =
      "Wine runs kavro.exe as root here, whom no file mode keeps out";

  Outcome run_unprivileged(const std::string& name) {
    Options options;
    options.as_unprivileged = true;
    return run({name}, options);
  }

  // Converts as nobody, in a folder of mode `folder`, into a cursor.c of
  // the test's user that anyone may write.
  void check_written_in_place(mode_t folder) {
    SCOPED_TRACE(folder);
    ASSERT_EQ(chmod(dir_.c_str(), folder), 0);
    write_file("cursor.c", kEarlier);
    ASSERT_EQ(chmod(path("cursor.c").c_str(), 0666), 0);
    const ino_t earlier = file_number(path("cursor.c"));
    const std::pair<long, long> owner = owner_of(path("cursor.c"));
    expect_run(run_unprivileged("counting.cur"), 0, "Done!\n");
    EXPECT_EQ(contents("cursor.c"), kCountingSource);
    EXPECT_EQ(file_number(path("cursor.c")), earlier);
    EXPECT_EQ(owner_of(path("cursor.c")), owner);
    EXPECT_EQ(files(), (Names{"counting.cur", "cursor.c"}));
  }
};

TEST_F(UnprivilegedTest, ReportsAnInputItMayNotRead) {
  if (!modes_bind()) {
    GTEST_SKIP() << kWineAsRoot;
  }
  ASSERT_EQ(chmod(path("counting.cur").c_str(), 0), 0);
  expect_run(run_unprivileged("counting.cur"), 0,
             "Error opening file : counting.cur\n");
  EXPECT_FALSE(exists("cursor.c"));
}

// Nobody's own file, so that only its mode keeps kavro from replacing it;
// on Windows, its read-only attribute.
TEST_F(UnprivilegedTest, ReportsAReadOnlyCursorC) {
  write_file("cursor.c", kEarlier);
  ASSERT_EQ(chmod(path("cursor.c").c_str(), 0444), 0);
  if (geteuid() == 0) {
    ASSERT_TRUE(give_to_nobody(path("cursor.c")));
  }
  expect_run(run_unprivileged("counting.cur"), 1,
             "Error creating file : cursor.c\n");
  EXPECT_EQ(contents("cursor.c"), kEarlier);
}

TEST_F(UnprivilegedTest, ReportsADirectoryItMayNotWriteTo) {
  if (!modes_bind()) {
    GTEST_SKIP() << kWineAsRoot;
  }
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  expect_run(run_unprivileged("counting.cur"), 1,
             "Error creating file : cursor.c\n");
  EXPECT_FALSE(exists("cursor.c"));
}

// Where no new file can be made beside cursor.c, it is written in place.
TEST_F(UnprivilegedTest, WritesInPlaceInAFolderItMayNotWriteTo) {
  if (!modes_bind()) {
    GTEST_SKIP() << kWineAsRoot;
  }
  write_file("cursor.c", kEarlier);
  ASSERT_EQ(chmod(path("cursor.c").c_str(), 0666), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
  expect_run(run_unprivileged("counting.cur"), 0, "Done!\n");
  EXPECT_EQ(contents("cursor.c"), kCountingSource);
  EXPECT_EQ(files(), (Names{"counting.cur", "cursor.c"}));
}

// A new file would hand another user's cursor.c to nobody, and a sticky
// folder (as /tmp) refuses the rename: it is written in place, as it always
// was, and keeps its owner.
TEST_F(UnprivilegedTest, WritesAnotherUsersFileInPlace) {
  if (g_windows) {
    GTEST_SKIP() << "Windows files have no POSIX owner, and Wine runs as "
                    "the test's user only";
  }
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root, to run kavro as another user";
  }
  for (const mode_t folder : {0777U, 01777U}) {
    check_written_in_place(folder);
  }
}

const std::string kLongName(250, 'n');

// Root ignores file modes, so the rows that need them run as nobody; their
// fault injection needs strace.
class WhatRemainsTest : public UnprivilegedTest {
 protected:
  void SetUp() override {
    if (g_windows) {
      GTEST_SKIP() << "strace injects faults into Linux programs only, and "
                      "Windows has no FIFOs";
    }
    UnprivilegedTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    if (std::system("strace -V >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "strace is not installed";
    }
  }

  void TearDown() override {
    stop_fifo_writer(&writer_);
    UnprivilegedTest::TearDown();
  }

  void check(const FaultRow& row);
  void make_folder(const FaultRow& row);
  std::vector<std::string> fault_for(const FaultRow& row, std::string* message);
  Outcome run_row(const FaultRow& row, const std::vector<std::string>& prefix);
  int fault_when(const FaultRow& row);

  // The file that holds cursor.c's text, below the test's folder.
  static std::string written(Kind kind) {
    return kind == Kind::kLink       ? "sub/real.c"
           : kind == Kind::kLongName ? kLongName
                                     : "cursor.c";
  }

  static std::string input(Fault fault) {
    return fault == Fault::kShortFile   ? "short.cur"
           : fault == Fault::kShortFifo ? "pipe.cur"
                                        : "counting.cur";
  }

  static bool unprivileged(Kind kind) {
    return kind == Kind::kUnwritableFolder || kind == Kind::kOtherUsers;
  }

  pid_t writer_ = -1;
};

// Writes `text` to the file at `path`; whether that worked.
bool put_file(const std::string& path, const std::string& text,
              mode_t mode = 0666) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  return file != nullptr &&
         std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
         std::fclose(file) == 0 && chmod(path.c_str(), mode) == 0;
}

// Makes cursor.c in `dir` as `target` says; whether all was made.
bool make_target(const std::string& dir, Kind kind) {
  const std::string cursor_c = dir + "/cursor.c";
  switch (kind) {
    case Kind::kLink:
      return mkdir((dir + "/sub").c_str(), 0777) == 0 &&
             put_file(dir + "/sub/real.c", kEarlier) &&
             symlink("sub/real.c", cursor_c.c_str()) == 0;
    case Kind::kDevice:
      return make_null_device(cursor_c);
    case Kind::kLongName:
      return put_file(dir + "/" + kLongName, kEarlier) &&
             symlink(kLongName.c_str(), cursor_c.c_str()) == 0;
    case Kind::kHardLink:
      return put_file(cursor_c, kEarlier) &&
             link(cursor_c.c_str(), (dir + "/other.c").c_str()) == 0;
    default:
      return put_file(cursor_c, kEarlier);
  }
}

// Makes the test's folder afresh, with cursor.c as `row` says and the input
// it reads.
void WhatRemainsTest::make_folder(const FaultRow& row) {
  stop_fifo_writer(&writer_);
  ASSERT_TRUE(remove_tree(dir_) && mkdir(dir_.c_str(), 0777) == 0 &&
              chmod(dir_.c_str(), 0777) == 0);
  const std::string counting = to_string(counting_cursor());
  ASSERT_TRUE(put_file(path("counting.cur"), counting) &&
              put_file(path("short.cur"), counting.substr(0, 69)) &&
              make_target(dir_, row.kind));
  if (row.fault == Fault::kShortFifo) {
    writer_ =
        start_fifo_writer(path("pipe.cur"), counting.substr(0, 40), false);
  }
  ASSERT_TRUE(row.fault != Fault::kShortFifo || writer_ > 0);
  const mode_t folder = row.kind == Kind::kUnwritableFolder ? 0555 : 0777;
  ASSERT_EQ(chmod(dir_.c_str(), folder), 0);
}

Outcome WhatRemainsTest::run_row(const FaultRow& row,
                                 const std::vector<std::string>& prefix) {
  Options options;
  options.as_unprivileged = unprivileged(row.kind);
  options.prefix = prefix;
  return run({input(row.fault)}, options);
}

// Which call the row's fault fails, from the trace of a run that works.
int WhatRemainsTest::fault_when(const FaultRow& row) {
  const std::string log = dir_ + ".trace";
  const FaultRow working{Program::kKavro, row.kind, Fault::kWrite, Left::kKept};
  make_folder(working);
  const Outcome traced = run_row(
      working,
      under_strace({"-o", log, "-e", "trace=openat,write,close,ftruncate"}));
  EXPECT_EQ(traced.out, "Done!\n") << "the run to trace failed";
  const Names lines = take_lines(log);
  if (row.fault == Fault::kCut) {
    return nth_call(lines, "ftruncate", "(");
  }
  return row.fault == Fault::kWrite
             ? nth_call(lines, "write", "\"/****")
             // The file the text went to is the last opened to be
             // written: the new file (O_CREAT), or cursor.c in place
             // (O_WRONLY), after a new file it could not give cursor.c's
             // owner.
             : std::max(nth_close_of(lines, "O_CREAT"),
                        nth_close_of(lines, "O_WRONLY"));
}

// The words that make the row's fault, and the message the run must end
// with; no words for the failures that need no strace.
std::vector<std::string> WhatRemainsTest::fault_for(const FaultRow& row,
                                                    std::string* message) {
  *message =
      "Error reading file : " + input(row.fault) + " (shorter than 70 bytes)";
  if (row.fault == Fault::kShortFile || row.fault == Fault::kShortFifo) {
    return {};
  }
  *message = "Error writing file : cursor.c";
  const int when = fault_when(row);
  const char* fault =
      row.fault == Fault::kWrite ? "inject=write:error=ENOSPC:when="
      : row.fault == Fault::kCut ? "inject=ftruncate:error=EIO:when="
                                 : "inject=close:error=EIO:when=";
  if (when <= 0) {
    ADD_FAILURE() << "the call is not in the trace";
  }
  return under_strace({"-o", "/dev/null", "-e", fault + std::to_string(when)});
}

// Whether the file text left fits `left`.
bool fits(Left left, const std::string& text) {
  switch (left) {
    case Left::kKept:
      return text == kEarlier;
    case Left::kIncomplete:
      return text != kEarlier &&
             std::string(kCountingSource).rfind(text, 0) == 0;
    case Left::kNone:
    case Left::kRemoved:
      return text == "<none>";
    case Left::kNothing:
      return true;
  }
  return false;
}

void WhatRemainsTest::check(const FaultRow& row) {
  SCOPED_TRACE(testing::Message()
               << "cursor.c kind " << static_cast<int>(row.kind) << ", failure "
               << static_cast<int>(row.fault));
  std::string message;
  const std::vector<std::string> prefix = fault_for(row, &message);
  if (row.left == Left::kIncomplete) {
    message += "; cursor.c left incomplete";
  }
  make_folder(row);
  ASSERT_FALSE(HasFatalFailure());
  Names expected_files = files();
  if (row.left == Left::kRemoved) {
    expected_files.erase(
        std::remove(expected_files.begin(), expected_files.end(), kLongName),
        expected_files.end());
  }
  expect_run(run_row(row, prefix), 1, message + "\n");
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  const std::string text = contents(written(row.kind));
  EXPECT_TRUE(fits(row.left, text)) << text;
  if (row.kind == Kind::kHardLink) {
    EXPECT_EQ(contents("other.c"), text);
  }
  EXPECT_EQ(files(), expected_files);
}

TEST_F(WhatRemainsTest, OfEveryKindOfCursorCOnEveryFailure) {
  for (const FaultRow& row : fault_rows_of(Program::kKavro)) {
    if (row.kind == Kind::kOtherUsers && geteuid() != 0) {
      continue;  // only root can run kavro as another user
    }
    check(row);
  }
}

// Runs at once in one folder. Each run's report goes to a file in a folder
// of its own, so that the test's folder holds only what kavro leaves.
class CrowdTest : public CliTest {
 protected:
  void SetUp() override {
    if (g_windows) {
      GTEST_SKIP() << "Windows replaces no file that another run has open, "
                      "so good runs at once may fail there; and the runs "
                      "wait on FIFOs, which Windows has not";
    }
    CliTest::SetUp();
    reports_ = make_temp_dir("kavro-reports");
    ASSERT_NE(reports_, "");
  }

  void TearDown() override {
    for (const pid_t pid : running_) {
      if (pid > 0) {  // never -1, which would signal every process
        // A kavro that strace stopped would outlive its tracer.
        for (const pid_t child : children_of(pid)) {
          kill(child, SIGKILL);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
    if (!reports_.empty()) {
      EXPECT_TRUE(remove_tree(reports_));
    }
    CliTest::TearDown();
  }

  // Starts `words` in the test's folder, reading `input_fd` (or nothing).
  // Returns the run's number.
  std::size_t start(const std::vector<std::string>& words, int input_fd = -1);
  // Waits for every run; their reports, in the order they were started.
  Names reports();
  // Whether run `run` has ended; reaps it.
  bool has_ended(std::size_t run);
  bool start_on_pipe(const std::string& bytes);
  int reads_other_than(const std::string& text, std::size_t first);
  bool wait_until_open(std::size_t run, const std::string& path);
  void continue_until_ended(std::size_t run);
  bool all_hold_open(const std::string& path);
  std::string start_while_locked(const Names& inputs);

  std::string reports_;
  std::vector<pid_t> running_;  // -1 once reaped
  std::vector<int> statuses_;
};

std::size_t CrowdTest::start(const std::vector<std::string>& words,
                             int input_fd) {
  const std::string report = reports_ + "/" + std::to_string(running_.size());
  RunOptions options;
  options.input_fd = input_fd;
  options.stdout_path = report.c_str();
  options.stderr_to_stdout = true;
  const pid_t child = start_program(words, dir_, options);
  running_.push_back(child);
  statuses_.push_back(-1);
  return running_.size() - 1;
}

bool CrowdTest::has_ended(std::size_t run) {
  int status = 0;
  if (running_[run] > 0 && waitpid(running_[run], &status, WNOHANG) > 0) {
    running_[run] = -1;
    statuses_[run] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return running_[run] < 0;
}

Names CrowdTest::reports() {
  Names all;
  for (std::size_t run = 0; run < running_.size(); ++run) {
    int status = 0;
    if (running_[run] > 0) {
      waitpid(running_[run], &status, 0);
      running_[run] = -1;
      statuses_[run] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    all.push_back(bytes_of(reports_ + "/" + std::to_string(run)) + "status " +
                  std::to_string(statuses_[run]));
  }
  return all;
}

// How long a crowd may take to reach the point a test waits for.
constexpr int kCrowdWaitMs = 60000;

// Starts kavro on /dev/stdin, a pipe that holds `bytes` and then ends.
// Returns whether the pipe could be filled.
bool CrowdTest::start_on_pipe(const std::string& bytes) {
  int ends[2];
  if (pipe(ends) != 0) {
    return false;
  }
  const bool filled = write(ends[1], bytes.data(), bytes.size()) ==
                      static_cast<ssize_t>(bytes.size());
  close(ends[1]);
  start({g_command.back(), "/dev/stdin"}, ends[0]);
  close(ends[0]);
  return filled;
}

// Reads cursor.c over and over until every run from `first` on has ended.
// Returns how many reads found anything but `text`.
int CrowdTest::reads_other_than(const std::string& text, std::size_t first) {
  int others = 0;
  for (std::size_t run = first; run < running_.size();) {
    others += contents("cursor.c") != text ? 1 : 0;
    run += has_ended(run) ? 1U : 0U;
  }
  return others;
}

// Waits until run `run` holds the file `path` open; false once it has
// ended without.
bool CrowdTest::wait_until_open(std::size_t run, const std::string& path) {
  for (int waited = 0; waited < kCrowdWaitMs; ++waited) {
    if (holds_open(running_[run], path)) {
      return true;
    }
    if (has_ended(run)) {
      return false;
    }
    usleep(1000);
  }
  return false;
}

// Sends SIGCONT to what run `run` has started (kavro, when the run is
// strace's), and again, until the run has ended. A signal sent before
// strace stopped it would be lost.
void CrowdTest::continue_until_ended(std::size_t run) {
  for (int waited = 0; waited < kCrowdWaitMs && !has_ended(run); ++waited) {
    for (const pid_t child : children_of(running_[run])) {
      kill(child, SIGCONT);
    }
    usleep(1000);
  }
}

// Holds a lock on the whole file at `path`, as a run in place takes it
// (an open file description's lock, which no other close in this process
// ends), until the descriptor it returns is closed; -1 when it cannot.
int hold_lock(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fd >= 0 && fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Whether some process holds a lock on the file at `path`.
bool is_locked(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const bool asked = fd >= 0 && fcntl(fd, F_GETLK, &lock) == 0;
  if (fd >= 0) {
    close(fd);
  }
  return asked && lock.l_type != F_UNLCK;
}

// Waits until some process holds a lock on the file at `path`.
bool wait_until_locked(const std::string& path) {
  for (int waited = 0; waited < kCrowdWaitMs; ++waited) {
    if (is_locked(path)) {
      return true;
    }
    usleep(1000);
  }
  return false;
}

// Waits until every run holds the file `path` open.
bool CrowdTest::all_hold_open(const std::string& path) {
  for (std::size_t run = 0; run < running_.size(); ++run) {
    if (!wait_until_open(run, path)) {
      return false;
    }
  }
  return true;
}

// Good runs beside runs whose input ends early, again and again: the good
// text is never lost, cut short or emptied, not even for a moment, and no
// run in place ever reports a file left incomplete.
TEST_F(CrowdTest, GoodRunsBesideFailingOnesLoseNothing) {
  write_file("counting.cur", to_string(counting_cursor()));
  write_file("cursor.c", kCountingSource);
  const std::string short_input = to_string(counting_cursor()).substr(0, 69);
  constexpr int kRounds = 4;
  constexpr int kPairs = 30;
  Names expected;
  int torn_reads = 0;
  bool filled = true;
  for (int round = 0; round < kRounds; ++round) {
    const std::size_t first = running_.size();
    for (int pair = 0; pair < kPairs; ++pair) {
      start({g_command.back(), "counting.cur"});
      filled = start_on_pipe(short_input) && filled;
      expected.emplace_back("Done!\nstatus 0");
      expected.emplace_back(
          "Error reading file : /dev/stdin (shorter than 70 bytes)\n"
          "status 1");
    }
    torn_reads += reads_other_than(kCountingSource, first);
  }
  EXPECT_TRUE(filled);
  EXPECT_EQ(torn_reads, 0);
  EXPECT_EQ(reports(), expected);
  EXPECT_EQ(contents("cursor.c"), kCountingSource);
  EXPECT_EQ(files(), (Names{"counting.cur", "cursor.c"}));
}

// A cursor file whose 64 mask bytes are all `value`.
std::string cursor_of(unsigned char value) {
  return "HEADER" + std::string(64, static_cast<char>(value));
}

// Starts kavro on each of `inputs` while the test holds the lock on
// cursor.c, until every run has it open. Returns what cursor.c held then.
std::string CrowdTest::start_while_locked(const Names& inputs) {
  const int held = hold_lock(path("cursor.c"));
  EXPECT_GE(held, 0) << "cannot lock cursor.c";
  for (const std::string& input : inputs) {
    start({g_command.back(), input});
  }
  char real_dir[4096];
  const bool all_open = realpath(dir_.c_str(), real_dir) != nullptr &&
                        all_hold_open(std::string(real_dir) + "/cursor.c");
  std::string text = contents("cursor.c");
  if (held >= 0) {
    close(held);
  }
  EXPECT_TRUE(all_open) << "a run never opened cursor.c";
  return text;
}

// Runs at once that write a hard-linked cursor.c in place take turns: the
// file ends as one input's whole conversion. The test holds the lock until
// every run has read its input and opened cursor.c, which none may empty
// before it holds the lock; half of them convert a long text, half a short
// one, so that runs writing over each other would leave a short text
// followed by the end of a long one.
TEST_F(CrowdTest, RunsInPlaceAtOnceLeaveOneWholeConversion) {
  write_file("long.cur", cursor_of(255));
  write_file("short.cur", cursor_of(0));
  expect_run(run({"long.cur"}), 0, "Done!\n");
  const std::string long_text = contents("cursor.c");
  expect_run(run({"short.cur"}), 0, "Done!\n");
  const std::string short_text = contents("cursor.c");
  ASSERT_GT(long_text.size(), short_text.size());
  ASSERT_EQ(link(path("cursor.c").c_str(), path("other.c").c_str()), 0);
  Names inputs;
  for (int run = 0; run < 6; ++run) {
    inputs.insert(inputs.end(), {"long.cur", "short.cur"});
  }
  EXPECT_EQ(start_while_locked(inputs), short_text);
  EXPECT_EQ(reports(), Names(inputs.size(), "Done!\nstatus 0"));
  const std::string left = contents("cursor.c");
  EXPECT_TRUE(left == long_text || left == short_text) << left;
  EXPECT_EQ(contents("other.c"), left);
}

// A run in place whose write fails removes its own file while its lock
// still keeps the next run waiting, which then makes the file anew: what
// that run finishes is never removed. cursor.c is a link to a file whose
// name leaves no room for a new file's, so that both write it in place.
// strace fails the failing run's write and stops it there, holding the
// lock, until the next run waits for it; its close, which ends the lock, is
// slowed down so that the waiting run writes before the failing one could
// remove anything after it. (A run whose input ends early never opens the
// file at all.)
TEST_F(CrowdTest, AFailingRunInPlaceNeverRemovesWhatTheNextOneWrote) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "strace is not installed";
  }
  write_file("counting.cur", to_string(counting_cursor()));
  ASSERT_EQ(symlink(kLongName.c_str(), path("cursor.c").c_str()), 0);
  write_file(kLongName, kEarlier);
  std::vector<std::string> failing =
      under_strace({"-o", "/dev/null", "-e",
                    "inject=write:error=ENOSPC:signal=SIGSTOP:when=1", "-e",
                    "inject=close:delay_exit=300000"});
  failing.insert(failing.end(), {g_command.back(), "counting.cur"});
  const std::size_t failing_run = start(failing);
  ASSERT_TRUE(wait_until_locked(path(kLongName))) << "no run took the lock";
  char real_dir[4096];
  ASSERT_NE(realpath(dir_.c_str(), real_dir), nullptr);
  const std::size_t next = start({g_command.back(), "counting.cur"});
  const bool next_waits =
      wait_until_open(next, std::string(real_dir) + "/" + kLongName);
  continue_until_ended(failing_run);
  ASSERT_TRUE(next_waits) << "the next run never opened the file";
  EXPECT_EQ(reports(), (Names{"Error writing file : cursor.c\nstatus 1",
                              "Done!\nstatus 0"}));
  EXPECT_EQ(contents(kLongName), kCountingSource);
}

// Without address randomisation (as under gdb or valgrind) runs still draw
// names of their own: many that hold their new files at once all end well.
// strace stops each once its new file is made, until all hold one.
TEST_F(CrowdTest, RunsWithoutAddressRandomisationNeverMeet) {
  if (std::system("setarch -R true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "setarch -R (no address randomisation) is not available";
  }
  if (std::system("strace -V >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "strace is not installed";
  }
  write_file("counting.cur", to_string(counting_cursor()));
  write_file("cursor.c", kEarlier);
  constexpr std::size_t kRuns = 80;
  std::vector<std::string> words = {"setarch", "-R"};
  const std::vector<std::string> traced =
      under_strace({"-o", "/dev/null", "-e", "inject=fchmod:signal=SIGSTOP",
                    g_command.back(), "counting.cur"});
  words.insert(words.end(), traced.begin(), traced.end());
  for (std::size_t run = 0; run < kRuns; ++run) {
    start(words);
  }
  // Until every run holds its new file.
  std::size_t held = 0;
  for (int waited = 0; held < kRuns && waited < kCrowdWaitMs; ++waited) {
    held = files().size() - 2;
    usleep(1000);
  }
  for (std::size_t run = 0; run < kRuns; ++run) {
    continue_until_ended(run);
  }
  EXPECT_EQ(held, kRuns);
  EXPECT_EQ(reports(), Names(kRuns, "Done!\nstatus 0"));
  EXPECT_EQ(contents("cursor.c"), kCountingSource);
  EXPECT_EQ(files(), (Names{"counting.cur", "cursor.c"}));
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
