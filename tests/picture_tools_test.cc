// End-to-end tests of kavro-cursor and kavro-picture: each runs in a
// temporary folder, and its status, its output and the files it leaves are
// checked.
//
// The programs are the last two words after "--", and any words before them
// are run first, so that a Windows build runs the same cases under Wine:
//   picture_tools_test -- wine kavro-cursor.exe kavro-picture.exe

#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

// The decoder of the same family as the program's encoder, but not its code.
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#include "stb_image.h"

#include "foreign_files.h"
#include "mistaken_files.h"
#include "program_runner.h"
#include "replacement_faults.h"
#include "test_support.h"
#include "trace_support.h"

namespace {

std::vector<std::string> g_prefix;
std::string g_cursor_program;
std::string g_picture_program;
bool g_windows = false;

using Names = std::vector<std::string>;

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

// How the image shows transparent pixels: as a checkerboard, kavro-picture's
// default, or as transparent (--transparent).
enum class Backdrop { kChecked, kTransparent };

struct BadPicture;
struct OddFile;

// A cursor file with another name, written in place: over an earlier file
// longer than 70 bytes; read-only; locked by another process.
enum class InPlaceRow { kLonger, kReadOnly, kLocked };

class PictureToolsTest : public TempDirTest {
 protected:
  PictureToolsTest() : TempDirTest("kavro-pictures") {}

  // Runs `program` with `args` in the test's folder, standard input empty.
  // `while_running` is called with its process while it runs; `out_path`,
  // when given, is its standard output instead of a file read afterwards.
  Outcome run(const std::string& program, const std::vector<std::string>& args,
              const std::function<void(pid_t)>& while_running = nullptr,
              const char* out_path = nullptr);
  void check_in_place(InPlaceRow row);
  Outcome run_and_let_go(int held, bool* waited);
  Outcome run_cursor(const std::vector<std::string>& args) {
    return run(g_cursor_program, args);
  }
  Outcome run_picture(const std::vector<std::string>& args) {
    return run(g_picture_program, args);
  }
  // Runs `program` with `args`, `input` piped to its standard input.
  Outcome run_on_input(const std::string& program,
                       const std::vector<std::string>& args,
                       const std::string& input) {
    input_ = &input;
    Outcome outcome = run(program, args);
    input_ = nullptr;
    return outcome;
  }
  const std::string* input_ = nullptr;  // standard input, else empty
  void expect_refused(const BadPicture& c);
  void expect_refused(const OddFile& c);
  void expect_named(const MistakenFile& c);
  void expect_png_of(const std::vector<std::string>& rows, int hot_x, int hot_y,
                     Backdrop backdrop);
  void expect_same_png_of_picture_and_input(std::vector<std::string> args);
  void expect_usage_error(const std::string& program,
                          const std::vector<std::string>& args,
                          const std::string& message);
  Outcome run_on_fifo(bool killed);
  void expect_help_and_version(const std::string& program,
                               const std::string& usage,
                               const std::string& version, int operand_status);
  void expect_unread(const std::string& name, const std::string& shown,
                     const std::string& advice);
  void expect_kept_on_fault(const std::string& program,
                            const std::vector<std::string>& args,
                            const std::string& output, const std::string& fault,
                            const std::string& reason);
  std::string mode_of_new_cursor_file(mode_t mask);
  int close_of(const std::vector<std::string>& command,
               const std::string& name);
  void expect_failed_close(const std::vector<std::string>& command,
                           const std::string& input,
                           const std::string& message);
  Outcome run_cursor_on_endless_fifo(const std::string& start,
                                     const std::string& pattern);
};

Outcome PictureToolsTest::run(const std::string& program,
                              const std::vector<std::string>& args,
                              const std::function<void(pid_t)>& while_running,
                              const char* out_path) {
  RunOptions options;
  options.prefix = g_prefix;
  options.input = input_;
  options.stdout_path = out_path;
  options.while_running = while_running;
  options.err_crlf_to_lf = g_windows;
  std::vector<std::string> command = {program};
  command.insert(command.end(), args.begin(), args.end());
  return run_program(command, dir_, options);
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

// Makes hand.cur of hand.txt under the umask `mask`, which the run
// inherits. Returns the permission bits of hand.cur, which it removes.
std::string PictureToolsTest::mode_of_new_cursor_file(mode_t mask) {
  const mode_t before = umask(mask);
  const Outcome made = run_cursor({"hand.txt", "hand.cur"});
  umask(before);
  EXPECT_EQ(made.status, 0) << made.err;
  struct stat status {};
  const bool made_file = stat(path("hand.cur").c_str(), &status) == 0;
  EXPECT_EQ(std::remove(path("hand.cur").c_str()), 0);
  return made_file ? octal(status.st_mode & 07777U) : "<none>";
}

// Under each umask, what any new file would get: a fixed mode passes under
// one of them at most.
TEST_F(PictureToolsTest, GivesANewCursorFileTheModeOfAnyNewFile) {
  if (g_windows) {
    GTEST_SKIP() << "Windows files have no permission bits, nor a umask";
  }
  write_file("hand.txt", kPicture);
  for (const mode_t mask : {022U, 077U, 027U}) {
    EXPECT_EQ(mode_of_new_cursor_file(mask), octal(0666U & ~mask))
        << "umask " << octal(mask);
  }
}

// A cursor file with a second name is written in place, so that both names
// show the new bytes. Among them a line feed and a carriage return, which a
// file opened in text mode on Windows would change.
TEST_F(PictureToolsTest, WritesACursorFileWithOtherNamesInPlace) {
  std::string bytes = picture_cursor();
  bytes[10] = '\n';
  bytes[11] = '\r';
  write_file("a.cur", bytes);
  ASSERT_EQ(
      run(g_picture_program, {"a.cur"}, nullptr, path("a.txt").c_str()).status,
      0);
  write_file("hand.cur", kEarlier);
  ASSERT_EQ(link(path("hand.cur").c_str(), path("other.cur").c_str()), 0);
  const Outcome made = run_cursor({"a.txt", "hand.cur"});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(contents("hand.cur"), bytes);
  EXPECT_EQ(contents("other.cur"), bytes);
  EXPECT_EQ(files(), (Names{"a.cur", "a.txt", "hand.cur", "other.cur"}));
}

void PictureToolsTest::expect_unread(const std::string& name,
                                     const std::string& shown,
                                     const std::string& advice) {
  SCOPED_TRACE(shown);
  const Outcome refused = run_cursor({name, "cursor.cur"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(
      has(refused.err,
          "kavro-cursor: cannot open the picture " + shown + ": ") ||
      has(refused.err, "kavro-cursor: cannot read the picture " + shown + ": "))
      << refused.err;
  EXPECT_TRUE(has(refused.err, advice + "\n")) << refused.err;
  EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1);
  EXPECT_EQ(contents("cursor.cur"), kEarlier);
}

TEST_F(PictureToolsTest, ReportsAPictureItCannotReadAndKeepsTheEarlierFile) {
  write_file("cursor.cur", kEarlier);
  ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
  expect_unread("missing.txt", "missing.txt", "; check its name");
  // A name never ends the message's line, nor drives the terminal.
  expect_unread("missing\n\x1b[2J\x7f.txt", "missing??[2J?.txt", "");
  expect_unread("folder", "folder", "; give a file, not a folder");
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
  if (access("/dev/full", W_OK) != 0) {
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
  if (access("/dev/full", W_OK) != 0) {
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
      {"hotspot 3 -2\n" + rows("................"),
       "its hot spot (28520, 29556) is outside -16..16 (is it a text "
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

// A PNG file decoded: its size and its RGBA pixels, row 0 first.
struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
};

Decoded decode_png(const std::string& bytes) {
  Decoded decoded;
  int channels = 0;
  unsigned char* pixels = stbi_load_from_memory(
      reinterpret_cast<const unsigned char*>(bytes.data()),
      static_cast<int>(bytes.size()), &decoded.width, &decoded.height,
      &channels, 4);
  if (pixels == nullptr) {
    ADD_FAILURE() << "stb_image cannot decode it: " << stbi_failure_reason();
    return {};
  }
  EXPECT_EQ(channels, 4) << "no alpha channel";
  decoded.rgba.assign(pixels, pixels + 4L * decoded.width * decoded.height);
  stbi_image_free(pixels);
  return decoded;
}

// The colour that the image of the picture `rows` shows at the image pixel
// (x, y), as kavro-picture --help says it: each cursor pixel a 16 by 16
// square, the squares from the hot spot's where it lies left of or above
// the cursor, the hot spot's framed 2 pixels wide in red; transparent ones
// a checkerboard of cells of 4 by 4, light grey at the top left, then mid
// grey, or with alpha 0.
std::vector<int> expected_colour(const std::vector<std::string>& rows,
                                 int hot_x, int hot_y, Backdrop backdrop, int x,
                                 int y) {
  const int column = x / 16 + std::min(hot_x, 0);
  const int row = y / 16 + std::min(hot_y, 0);
  const auto in_frame = [](int at) { return at % 16 < 2 || at % 16 >= 14; };
  if (column == hot_x && row == hot_y && (in_frame(x) || in_frame(y))) {
    return {255, 0, 0, 255};
  }
  const char pixel = row >= 0 && row < 16 && column >= 0 && column < 16
                         ? rows[static_cast<std::size_t>(row)]
                               [static_cast<std::size_t>(column)]
                         : '.';
  switch (pixel) {
    case '#':
      return {0, 0, 0, 255};
    case 'O':
      return {255, 255, 255, 255};
    case '~':
      return {255, 0, 255, 255};
    default:
      break;
  }
  if (backdrop == Backdrop::kTransparent) {
    return {-1, -1, -1, 0};  // any colour, alpha 0
  }
  return (x / 4 + y / 4) % 2 == 0 ? std::vector<int>{192, 192, 192, 255}
                                  : std::vector<int>{128, 128, 128, 255};
}

// The image pixels of `image` that differ from what the picture `rows`
// with the hot spot (hot_x, hot_y) shows, each reported, the first five.
int wrong_pixels(const Decoded& image, const std::vector<std::string>& rows,
                 int hot_x, int hot_y, Backdrop backdrop) {
  int wrong = 0;
  const std::size_t count = image.rgba.size() / 4;
  for (std::size_t i = 0; i < count && wrong < 5; ++i) {
    const int x = static_cast<int>(i % static_cast<std::size_t>(image.width));
    const int y = static_cast<int>(i / static_cast<std::size_t>(image.width));
    const std::vector<int> expected =
        expected_colour(rows, hot_x, hot_y, backdrop, x, y);
    const unsigned char* at = &image.rgba[4 * i];
    const std::vector<int> found = {at[0], at[1], at[2], at[3]};
    if (expected[3] == 0 ? found[3] != 0 : found != expected) {
      ++wrong;
      ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << found[0] << " "
                    << found[1] << " " << found[2] << " " << found[3]
                    << ", not " << expected[0] << " " << expected[1] << " "
                    << expected[2] << " " << expected[3];
    }
  }
  return wrong;
}

// 16 rows of all four kinds of pixel, each row shifted, one all inverted.
std::vector<std::string> rows_of_every_kind() {
  std::vector<std::string> drawn;
  for (int row = 0; row < 16; ++row) {
    std::string text(16, '.');
    for (int column = 0; column < 16; ++column) {
      text[static_cast<std::size_t>(column)] = "#.O~"[(row * 3 + column) % 4];
    }
    drawn.push_back(text);
  }
  drawn[2] = "~~~~~~~~~~~~~~~~";
  return drawn;
}

std::string lines_of(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) {
    text += row + "\n";
  }
  return text;
}

// Writes the PNG of the picture `rows` with the hot spot (hot_x, hot_y),
// through its cursor file, and checks it; and that the picture itself, and
// the cursor file on standard input, make the same PNG.
// The PNG on standard output of `args` ("--png FILE hand.cur" and any
// more) with the picture hand.txt, and with hand.cur on standard input, is
// that of hand.cur.
void PictureToolsTest::expect_same_png_of_picture_and_input(
    std::vector<std::string> args) {
  args[1] = "-";
  args[2] = "hand.txt";
  EXPECT_EQ(run_picture(args).out, contents("hand.png"));
  args[2] = "-";
  EXPECT_EQ(run_on_input(g_picture_program, args, contents("hand.cur")).out,
            contents("hand.png"));
}

void PictureToolsTest::expect_png_of(const std::vector<std::string>& rows,
                                     int hot_x, int hot_y, Backdrop backdrop) {
  const std::string hot_spot =
      std::to_string(hot_x) + " " + std::to_string(hot_y);
  SCOPED_TRACE(hot_spot);
  write_file("hand.txt", "hot spot " + hot_spot + "\n" + lines_of(rows));
  ASSERT_EQ(run_cursor({"hand.txt", "hand.cur"}).status, 0);
  std::vector<std::string> args = {"--png", "hand.png", "hand.cur"};
  if (backdrop == Backdrop::kTransparent) {
    args.emplace_back("--transparent");
  }
  const Outcome made = run_picture(args);
  EXPECT_EQ(std::to_string(made.status) + made.out + made.err, "0");
  expect_same_png_of_picture_and_input(args);
  const std::string check =
      "pngcheck -q " + shell_quote(path("hand.png")) + " >/dev/null";
  EXPECT_EQ(std::system(check.c_str()), 0) << "pngcheck refuses it";
  const Decoded image = decode_png(contents("hand.png"));
  const int columns = (hot_x >= 16 ? hot_x + 1 : 16) - std::min(hot_x, 0);
  const int lines = (hot_y >= 16 ? hot_y + 1 : 16) - std::min(hot_y, 0);
  ASSERT_EQ((std::vector<int>{image.width, image.height}),
            (std::vector<int>{16 * columns, 16 * lines}));
  EXPECT_EQ(wrong_pixels(image, rows, hot_x, hot_y, backdrop), 0);
}

// Each image pixel of the PNG that kavro-picture --png writes of a cursor
// with all four kinds of pixel, against what its picture draws, hot spot
// and inverted colour included, with the hot spot in the cursor and out of
// it on each side, transparent pixels checked or transparent; pngcheck
// passes each file.
TEST_F(PictureToolsTest, WritesThePngImageOfACursor) {
  const std::vector<std::string> drawn = rows_of_every_kind();
  const std::pair<int, int> hot_spots[] = {
      {5, 2}, {0, 15}, {-3, 16}, {16, -16}, {15, 0}};
  for (const auto& [hot_x, hot_y] : hot_spots) {
    expect_png_of(drawn, hot_x, hot_y, Backdrop::kChecked);
  }
  expect_png_of(drawn, 5, 2, Backdrop::kTransparent);
  expect_png_of(drawn, -3, 16, Backdrop::kTransparent);
}

// The PNG file is written whole or not at all, as a cursor file is; it
// never takes the place of the cursor file it shows.
TEST_F(PictureToolsTest, WritesThePngFileWholeOrNotAtAll) {
  write_file("hand.cur", picture_cursor());
  write_file("hand.png", kEarlier);
  ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--png", "hand.png", "short.cur"},
       "kavro-picture: cannot open short.cur: "},
      // With --png a text is read as the picture it may be meant for.
      {{"--png", "hand.png", "hand.png"},
       "hand.png:1:1: 'a' starts no row and no hot spot line; the first line "
       "holds \"hot spot X Y\" or the first row of pixels (. # O ~), and a "
       "picture has no comments\n"},
      {{"--png", "hand.cur", "hand.cur"},
       "kavro-picture: hand.cur is the cursor file hand.cur itself; give the "
       "PNG file another name\n"},
      {{"--png", "folder", "hand.cur"},
       "kavro-picture: cannot create folder: " +
           std::string(std::strerror(EISDIR)) + "\n"},
      {{"--png", "hand.png", "--png", "b.png", "hand.cur"},
       "kavro-picture: repeated option '--png'\n"},
      {{"--png"}, "kavro-picture: missing value for option '--png'\n"},
  };
  // What a run leaves: its message's start, and the files.
  const auto left = [&](const std::vector<std::string>& args,
                        std::size_t message_size) {
    const Outcome refused = run_picture(args);
    return (refused.status != 0 ? "1" : "0") + refused.out +
           refused.err.substr(0, message_size) + contents("hand.png") +
           contents("hand.cur") + std::to_string(files().size());
  };
  for (const auto& [args, message] : cases) {
    EXPECT_EQ(left(args, message.size()),
              "1" + message + kEarlier + picture_cursor() + "3");
  }
  const Outcome made = run_picture({"hand.cur", "--png=hand.png"});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(contents("hand.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(files(), (Names{"folder", "hand.cur", "hand.png"}));
}

void PictureToolsTest::expect_named(const MistakenFile& c) {
  SCOPED_TRACE(c.name);
  write_file(c.name, c.bytes);
  // The status, the output and the messages of a run.
  const auto result = [](const Outcome& outcome) {
    return std::to_string(outcome.status) + " " + outcome.out + outcome.err;
  };
  const Outcome made = run_cursor({c.name, "out.cur"});
  EXPECT_EQ(result(made), c.cursor.empty() ? "0 " : "1 " + c.cursor);
  // A cursor file made, or none.
  const std::string out = contents("out.cur");
  EXPECT_TRUE(c.cursor.empty() ? out.size() == 70 : out == "<none>") << out;
  std::remove(path("out.cur").c_str());
  const Outcome printed = run_picture({c.name});
  if (!c.picture.empty()) {
    EXPECT_EQ(result(printed), "1 " + c.picture);
  } else {
    EXPECT_EQ(printed.status, 0) << printed.err;
  }
}

// Each file given by mistake is named for what it is, by each program,
// which then makes nothing.
TEST_F(PictureToolsTest, NamesAFileGivenByMistake) {
  for (const MistakenFile& c : mistaken_files()) {
    expect_named(c);
    std::remove(path(c.name).c_str());
  }
}

// A lone "-" is standard input, read from a pipe, where a picture or a
// cursor file is read, and standard output where one is written; "./-"
// names a file called "-".
TEST_F(PictureToolsTest, TakesADashForStandardInputAndOutput) {
  const Outcome made = run_on_input(g_cursor_program, {"-", "-"}, kPicture);
  EXPECT_EQ(std::to_string(made.status) + made.err, "0");
  EXPECT_EQ(made.out, picture_cursor());
  const Outcome printed =
      run_on_input(g_picture_program, {"-"}, picture_cursor());
  EXPECT_EQ(std::to_string(printed.status) + printed.err + printed.out,
            "0" + kPicture);
  EXPECT_EQ(files(), Names{});
  write_file("-", kPicture);
  const Outcome from_file = run_cursor({"./-", "./-.cur"});
  EXPECT_EQ(from_file.status, 0) << from_file.err;
  EXPECT_EQ(contents("-.cur"), picture_cursor());
  // A picture's fault is placed in "(standard input)", as in a file.
  const Outcome refused =
      run_on_input(g_cursor_program, {"-", "out.cur"}, "#.O~x\n");
  EXPECT_EQ(std::to_string(refused.status) + refused.err.substr(0, 22),
            "1(standard input):1:5: ");
  // The command a message gives to run names standard input as "-".
  EXPECT_EQ(run_on_input(g_picture_program, {"-"}, kPicture).err,
            "kavro-picture: (standard input) is a picture, not a cursor file; "
            "make its cursor file with 'kavro-cursor - CURSOR-FILE'\n");
  EXPECT_EQ(
      run_on_input(g_cursor_program, {"-", "out.cur"}, picture_cursor()).err,
      "kavro-cursor: (standard input) is a cursor file, not a picture; "
      "print its picture with 'kavro-picture -'\n");
  // As long a picture as a file may be, and not a byte more.
  std::string longest =
      kPicture + std::string(64UL * 1024 - kPicture.size(), '\n');
  EXPECT_EQ(run_on_input(g_cursor_program, {"-", "-"}, longest).out,
            picture_cursor());
  const Outcome too_long =
      run_on_input(g_cursor_program, {"-", "-"}, longest + "\n");
  EXPECT_EQ(std::to_string(too_long.status) + too_long.out, "1")
      << too_long.err;
  EXPECT_TRUE(has(too_long.err, "the file goes on past 65536 bytes"))
      << too_long.err;
  EXPECT_EQ(files(), (Names{"-", "-.cur"}));
}

TEST_F(PictureToolsTest, TakesNamesThatStartWithADashAfterTwo) {
  write_file("-hand.txt", kPicture);
  const Outcome made = run_cursor({"--", "-hand.txt", "-hand.cur"});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(contents("-hand.cur"), picture_cursor());
  const Outcome printed = run_picture({"--", "-hand.cur"});
  EXPECT_EQ(printed.out, kPicture);
}

// The two lines that follow the message of a wrong command line, as each
// program prints them; the first is its --help's first line.
const std::string kCursorUsage =
    "Usage: kavro-cursor [OPTION]... [--] PICTURE CURSOR-FILE\n"
    "Try 'kavro-cursor --help' for more.\n";
const std::string kPictureUsage =
    "Usage: kavro-picture [OPTION]... [--] CURSOR-FILE\n"
    "Try 'kavro-picture --help' for more.\n";

void PictureToolsTest::expect_help_and_version(const std::string& program,
                                               const std::string& usage,
                                               const std::string& version,
                                               int operand_status) {
  SCOPED_TRACE(version);
  const Outcome help = run(program, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind(usage.substr(0, usage.find('\n') + 1), 0), 0U)
      << help.out;
  EXPECT_EQ(help.err, "");
  // Options may follow the operands, as the first option asked for.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version", "a"},
        {"a", "b", "--version"},
        {"a", "--version", "--help"}}) {
    const Outcome version_run = run(program, args);
    EXPECT_EQ(
        std::to_string(version_run.status) + version_run.out + version_run.err,
        "0" + version);
  }
  // Not after "--", where it is an operand.
  EXPECT_EQ(run(program, {"--", "--version"}).status, operand_status);
}

TEST_F(PictureToolsTest, PrintsItsHelpAndVersion) {
  // kavro-cursor lacks its second operand; kavro-picture finds no file.
  expect_help_and_version(g_cursor_program, kCursorUsage,
                          "kavro-cursor (kavro) 1.0\n", 2);
  expect_help_and_version(g_picture_program, kPictureUsage,
                          "kavro-picture (kavro) 1.0\n", 1);
  EXPECT_EQ(files(), Names{});
}

void PictureToolsTest::expect_usage_error(const std::string& program,
                                          const std::vector<std::string>& args,
                                          const std::string& message) {
  SCOPED_TRACE(message);
  const Outcome misused = run(program, args);
  EXPECT_EQ(misused.status, 2);
  EXPECT_EQ(misused.out, "");
  EXPECT_EQ(misused.err, message);
}

TEST_F(PictureToolsTest, RefusesAWrongCommandLineWithStatusTwo) {
  struct Case {
    bool cursor;  // kavro-cursor's, else kavro-picture's
    std::vector<std::string> args;
    std::string message;  // its first line, before the usage lines
  };
  const Case cases[] = {
      {true, {}, "kavro-cursor: missing operand"},
      {false, {}, "kavro-picture: missing operand"},
      {true, {"-x", "a", "b"}, "kavro-cursor: unknown option '-x'"},
      {false, {"-x", "a", "b"}, "kavro-picture: unknown option '-x'"},
      {true,
       {"-\x1b[31m\n", "a", "b"},
       "kavro-cursor: unknown option '-?[31m?'"},
      {false,
       {"-\x1b[31m\n", "a", "b"},
       "kavro-picture: unknown option '-?[31m?'"},
      {true,
       {"-\xc2\x9b"
        "31m\xc3\xa9",
        "a", "b"},
       "kavro-cursor: unknown option '-?31m\xc3\xa9'"},
      {false,
       {"-\xc2\x9b"
        "31m\xc3\xa9",
        "a", "b"},
       "kavro-picture: unknown option '-?31m\xc3\xa9'"},
      {true, {"a"}, "kavro-cursor: missing operand"},
      // Options after the operands are options still.
      {false,
       {"a", "--png"},
       "kavro-picture: missing value for option '--png'"},
      {true,
       {"a", "b", "--windows=yes"},
       "kavro-cursor: option '--windows' takes no value"},
      {false,
       {"a", "--transparent"},
       "kavro-picture: --transparent is for --png only; a picture shows "
       "transparent pixels as '.'"},
      {true,
       {"--mask=-", "-", "b"},
       "kavro-cursor: '-' is given for both the cursor and --mask, and "
       "standard input can be read only once; give one of them as a file"},
      {true, {"--", "a", "b", "c"}, "kavro-cursor: extra operand 'c'"},
      {false, {"--", "a", "b"}, "kavro-picture: extra operand 'b'"},
      // The first of them is named.
      {true, {"a", "b", "c", "d"}, "kavro-cursor: extra operand 'c'"},
      {false, {"a", "b", "c"}, "kavro-picture: extra operand 'b'"},
  };
  for (const Case& c : cases) {
    expect_usage_error(
        c.cursor ? g_cursor_program : g_picture_program, c.args,
        c.message + "\n" + (c.cursor ? kCursorUsage : kPictureUsage));
  }
  if (!g_windows) {  // Windows takes command lines as UTF-8
    expect_usage_error(g_cursor_program,
                       {"-\x9b"
                        "31m",
                        "a", "b"},
                       "kavro-cursor: unknown option '-?31m'\n" + kCursorUsage);
    expect_usage_error(
        g_picture_program,
        {"-\x9b"
         "31m",
         "a", "b"},
        "kavro-picture: unknown option '-?31m'\n" + kPictureUsage);
  }
  EXPECT_EQ(files(), Names{});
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
          EXPECT_TRUE(wait_until_waiting_on(program, path("pipe.txt")))
              << "the run never waited on pipe.txt";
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
    GTEST_SKIP() << "Windows has no FIFOs, nor signals such as SIGTERM";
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

// Starts a process that writes `start` into the FIFO `fifo`, which it
// makes, and then `pattern` over and over until the reader has gone.
pid_t start_endless_writer(const std::string& fifo, const std::string& start,
                           const std::string& pattern) {
  if (mkfifo(fifo.c_str(), 0600) != 0) {
    return -1;
  }
  const pid_t writer = fork();
  if (writer == 0) {
    std::string block;
    while (block.size() < 4096) {
      block += pattern;
    }
    const int fd = open(fifo.c_str(), O_WRONLY);
    if (fd < 0 || write(fd, start.data(), start.size()) < 0) {
      _exit(1);
    }
    while (write(fd, block.data(), block.size()) > 0) {
    }
    _exit(0);
  }
  return writer;
}

// Runs kavro-cursor on the FIFO "pipe.txt", into which a process writes
// `start` and then `pattern` over and over, and removes the FIFO after.
Outcome PictureToolsTest::run_cursor_on_endless_fifo(
    const std::string& start, const std::string& pattern) {
  const pid_t writer = start_endless_writer(path("pipe.txt"), start, pattern);
  if (writer < 0) {
    ADD_FAILURE() << "cannot start the FIFO's writer";
    return {};
  }
  Outcome outcome = run_cursor({"pipe.txt", "cursor.cur"});
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  EXPECT_EQ(unlink(path("pipe.txt").c_str()), 0);
  return outcome;
}

// Inputs that never end are refused at once: at their first fault, or once
// they go past what a picture file may hold. The earlier cursor file stays.
TEST_F(PictureToolsTest, RefusesAPictureThatNeverEnds) {
  if (g_windows) {
    GTEST_SKIP() << "the devices and FIFOs are Linux's";
  }
  struct Case {
    std::string start;  // before `pattern`, which never ends; or a device
    std::string pattern;
    std::string message;
  };
  // 70 zeros are a cursor file's bytes (hot spot 0 0, all black), and are
  // named as such.
  const auto zeros = [](const std::string& device) {
    return "kavro-cursor: " + device +
           " is a cursor file, not a picture; print its picture with "
           "'kavro-picture " +
           device + "'\n";
  };
  const Case cases[] = {
      {"/dev/zero", "", zeros("/dev/zero")},
      {"/dev/full", "", zeros("/dev/full")},
      {"", "\x01",
       "pipe.txt:1:1: byte 0x01 is no pixel; draw each pixel as . "
       "(transparent), # (black), O (white) or ~ (inverted)\n"},
      {"", ".",
       "pipe.txt:1:17: the row is longer than 16 pixels; each row has 16\n"},
      {rows("................"), "\n",
       "pipe.txt:65281:1: the file goes on past 65536 bytes, more than any "
       "picture needs; is it a picture file?\n"},
  };
  write_file("cursor.cur", kEarlier);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const Outcome refused =
        c.pattern.empty() ? run_cursor({c.start, "cursor.cur"})
                          : run_cursor_on_endless_fifo(c.start, c.pattern);
    EXPECT_EQ(std::to_string(refused.status) + " " + refused.err,
              "1 " + c.message);
    EXPECT_EQ(contents("cursor.cur"), kEarlier);
    EXPECT_EQ(files(), Names{"cursor.cur"});
  }
}

// Runs `program` (kavro-cursor or kavro-picture) with `args`, which write
// `output`, under strace, which lets a system call fail.
void PictureToolsTest::expect_kept_on_fault(
    const std::string& program, const std::vector<std::string>& args,
    const std::string& output, const std::string& fault,
    const std::string& reason) {
  SCOPED_TRACE(output + ", " + fault);
  write_file(output, kEarlier);
  ASSERT_EQ(chmod(path(output).c_str(), 0640), 0);
  const Names before = files();
  // LeakSanitizer cannot work under ptrace, and says so.
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::vector<std::string> words = {
      "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") +
          ":detect_leaks=0",
      "strace",
      "-f",
      "-o",
      "/dev/null",
      "-e",
      "inject=" + fault,
      program};
  words.insert(words.end(), args.begin(), args.end());
  const Outcome refused = run("env", words);
  const std::string name =
      program == g_cursor_program ? "kavro-cursor" : "kavro-picture";
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, name + ": cannot write " + output + ": " + reason +
                             "; an earlier file of that name is kept\n");
  EXPECT_EQ(contents(output), kEarlier);
  EXPECT_EQ(files(), before);
}

// Failures a file system will not give on demand: the write of the new
// file, its permission bits, the rename over the earlier one; of
// kavro-cursor's cursor file, and of kavro-picture's PNG image.
TEST_F(PictureToolsTest, KeepsTheEarlierFileOnEveryFailedWrite) {
  if (g_windows) {
    GTEST_SKIP() << "strace injects faults into Linux programs only";
  }
  if (std::system("strace -V >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "strace is not installed";
  }
  write_file("hand.txt", kPicture);
  // A cursor whose image, grown to take in its hot spot, makes a PNG
  // larger than the stream's buffer: the write that fails is then
  // fwrite's own, not the flush at the close.
  std::string far = {'\xf0', '\xff', '\xf0', '\xff', 0, 0};
  for (int i = 0; i < 64; ++i) {
    far += static_cast<char>(i * 37 + 11);
  }
  write_file("far.cur", far);
  ASSERT_EQ(run_picture({"--png", "far.png", "far.cur"}).status, 0);
  struct stat folder {};
  ASSERT_EQ(stat(dir_.c_str(), &folder), 0);
  ASSERT_GT(contents("far.png").size(),
            static_cast<std::size_t>(folder.st_blksize));
  const std::pair<std::string, std::string> faults[] = {
      {"write:error=ENOSPC:when=1", std::strerror(ENOSPC)},
      {"fchmod:error=EPERM:when=1", std::strerror(EPERM)},
      {"rename:error=EXDEV:when=1", std::strerror(EXDEV)},
  };
  for (const auto& [fault, reason] : faults) {
    expect_kept_on_fault(g_cursor_program, {"hand.txt", "hand.cur"}, "hand.cur",
                         fault, reason);
    expect_kept_on_fault(g_picture_program, {"--png", "far.png", "far.cur"},
                         "far.png", fault, reason);
  }
}

// A copy of kavro-cursor that nobody may run, wherever the build tree is,
// and what the suite's setup could not do to make it.
std::string g_nobody_program;
std::string g_nobody_failure;

// The words that run `program` as nobody, when the tests run as root.
std::vector<std::string> as_nobody(const std::string& program) {
  if (geteuid() != 0) {
    return {program};
  }
  return {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
          program};
}

bool give_to(const std::string& path, const char* user, gid_t group) {
  const passwd* entry = getpwnam(user);
  return entry != nullptr && lchown(path.c_str(), entry->pw_uid, group) == 0;
}

struct LookRow;

// Cases that need strace to fail a call, or nobody (through setpriv, as
// root ignores file modes) to run kavro-cursor; Linux only.
class CursorFileFaultTest : public PictureToolsTest {
 protected:
  static void SetUpTestSuite() {
    if (!g_windows) {
      g_nobody_program =
          copy_for_nobody(g_cursor_program, "kavro-cursor", &g_nobody_failure);
    }
  }

  static void TearDownTestSuite() {
    if (!g_nobody_program.empty()) {
      EXPECT_TRUE(remove_nobody_copy(g_nobody_program));
    }
  }

  void SetUp() override {
    if (g_windows) {
      GTEST_SKIP() << "strace, setpriv and file owners are Linux's here";
    }
    if (std::system("strace -V >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "strace is not installed";
    }
    if (geteuid() == 0 &&
        std::system("setpriv --version >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "running as root, and setpriv is missing";
    }
    ASSERT_EQ(g_nobody_failure, "") << "the suite's setup failed";
    PictureToolsTest::SetUp();
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  }

  int rest_read_call(const std::string& picture);
  std::pair<int, int> new_in_place_calls(const std::string& name);
  int lstat_call(const LookRow& row);
  void check_look(const LookRow& row);

  // Runs `words` (a command, then its arguments) in the test's folder.
  Outcome run_words(std::vector<std::string> words,
                    const std::function<void(pid_t)>& while_running = nullptr) {
    const std::string program = words.front();
    words.erase(words.begin());
    return run(program, words, while_running);
  }
};

const std::string kLongName(250, 'n');

bool unprivileged(Kind kind) {
  return kind == Kind::kOtherGroup || kind == Kind::kOtherUsers ||
         kind == Kind::kUnwritableFolder;
}

// The name kavro-cursor is given, and the file that holds what it writes.
std::string argument(Kind kind) {
  return kind == Kind::kNewLongName ? kLongName : "hand.cur";
}

std::string written(Kind kind) {
  return kind == Kind::kLink       ? "sub/real.cur"
         : kind == Kind::kLongName ? kLongName
                                   : argument(kind);
}

// Makes the cursor file in `dir` as `kind` says; whether all was made.
bool make_kind(const std::string& dir, Kind kind) {
  const std::string file = dir + "/hand.cur";
  switch (kind) {
    case Kind::kNew:
    case Kind::kNewLongName:
      return true;
    case Kind::kLink:
      return mkdir((dir + "/sub").c_str(), 0777) == 0 &&
             write_bytes(dir + "/sub/real.cur", kEarlier) &&
             symlink("sub/real.cur", file.c_str()) == 0;
    case Kind::kHardLink:
      return write_bytes(file, kEarlier) &&
             link(file.c_str(), (dir + "/other.cur").c_str()) == 0;
    case Kind::kLongName:
      return write_bytes(dir + "/" + kLongName, kEarlier) &&
             symlink(kLongName.c_str(), file.c_str()) == 0;
    case Kind::kOtherGroup:
      return write_bytes(file, kEarlier) && give_to(file, "nobody", 0);
    case Kind::kOtherUsers:
      return write_bytes(file, kEarlier) && chmod(file.c_str(), 0666) == 0;
    case Kind::kUnwritableFolder:
      return write_bytes(file, kEarlier) &&
             give_to(file, "nobody", static_cast<gid_t>(-1));
    case Kind::kDevice:
      return make_null_device(file);
    case Kind::kFile:
      break;
  }
  return write_bytes(file, kEarlier);
}

// Makes the folder `dir` afresh, with hand.txt and the cursor file of
// `kind`; whether all was made.
bool make_kind_afresh(const std::string& dir, Kind kind) {
  return remove_tree(dir) && mkdir(dir.c_str(), 0777) == 0 &&
         write_bytes(dir + "/hand.txt", kPicture) && make_kind(dir, kind);
}

class WhatRemainsTest : public CursorFileFaultTest {
 protected:
  void check(const FaultRow& row);
  void make_folder(Kind kind);
  static std::vector<std::string> words(Kind kind,
                                        const std::vector<std::string>& strace);
  int fault_when(const FaultRow& row);
};

void WhatRemainsTest::make_folder(Kind kind) {
  ASSERT_TRUE(remove_tree(dir_) && mkdir(dir_.c_str(), 0777) == 0 &&
              chmod(dir_.c_str(), 0777) == 0);
  write_file("hand.txt", kPicture);
  ASSERT_TRUE(make_kind(dir_, kind));
  const mode_t folder = kind == Kind::kUnwritableFolder ? 0555 : 0777;
  ASSERT_EQ(chmod(dir_.c_str(), folder), 0);
}

std::vector<std::string> WhatRemainsTest::words(
    Kind kind, const std::vector<std::string>& strace) {
  std::vector<std::string> all = under_strace(strace);
  const std::vector<std::string> program =
      unprivileged(kind) ? as_nobody(g_nobody_program)
                         : std::vector<std::string>{g_cursor_program};
  all.insert(all.end(), program.begin(), program.end());
  all.insert(all.end(), {"hand.txt", argument(kind)});
  return all;
}

// Which call the row's fault fails, from the trace of a run that works.
int WhatRemainsTest::fault_when(const FaultRow& row) {
  const std::string log = dir_ + ".trace";
  make_folder(row.kind);
  const Outcome traced = run_words(words(
      row.kind, {"-o", log, "-e",
                 "trace=openat,write,close,fchmod,rename,fcntl,ftruncate"}));
  EXPECT_EQ(traced.status, 0) << "the run to trace failed: " << traced.err;
  const std::vector<std::string> lines = take_lines(log);
  switch (row.fault) {
    case Fault::kWrite:
      return nth_call(lines, "write", R"("\3\0\376\377)");
    case Fault::kClose:
      return std::max(nth_close_of(lines, "O_CREAT"),
                      nth_close_of(lines, "O_WRONLY"));
    case Fault::kFchmod:
      return nth_call(lines, "fchmod", "(");
    case Fault::kRename:
      return nth_call(lines, "rename", ".kavro-");
    case Fault::kStream:
      return nth_call_after(lines, last_opened_to_write(lines), "fcntl",
                            "F_GETFL");
    case Fault::kCreate:
      return nth_call(lines, "openat", ".kavro-");
    case Fault::kCut:
      return nth_call(lines, "ftruncate", "(");
    case Fault::kShortFile:  // kavro's faults of its input
    case Fault::kShortFifo:
      break;
  }
  return 0;
}

// The injection that makes `fault` at call `when`, and its errno.
std::string injection(Fault fault, int when, int* error) {
  const char* call = "write";
  *error = ENOSPC;
  switch (fault) {
    case Fault::kWrite:
      break;
    case Fault::kClose:
      call = "close";
      *error = EIO;
      break;
    case Fault::kFchmod:
      call = "fchmod";
      *error = EPERM;
      break;
    case Fault::kRename:
      call = "rename";
      *error = EXDEV;
      break;
    case Fault::kStream:
      call = "fcntl";
      *error = EBADF;
      break;
    case Fault::kCreate:
      call = "openat";
      break;
    case Fault::kCut:
      call = "ftruncate";
      *error = EIO;
      break;
    case Fault::kShortFile:  // kavro's faults of its input
    case Fault::kShortFifo:
      break;
  }
  const char* name = *error == ENOSPC  ? "ENOSPC"
                     : *error == EIO   ? "EIO"
                     : *error == EPERM ? "EPERM"
                     : *error == EXDEV ? "EXDEV"
                                       : "EBADF";
  return std::string("inject=") + call + ":error=" + name +
         ":when=" + std::to_string(when);
}

bool fits(Left left, const std::string& text) {
  switch (left) {
    case Left::kKept:
      return text == kEarlier;
    case Left::kIncomplete:
      return text != kEarlier && picture_cursor().rfind(text, 0) == 0;
    case Left::kNone:
    case Left::kRemoved:
      return text == "<none>";
    case Left::kNothing:
      return true;
  }
  return false;
}

// How a run ended, in one line, then what it printed on standard error.
std::string status_and_err(const Outcome& outcome) {
  return "status " + std::to_string(outcome.status) + ", signal " +
         std::to_string(outcome.signal) + "\n" + outcome.err;
}

// The files the row's failed run leaves, from those there before.
std::vector<std::string> files_left(const FaultRow& row,
                                    std::vector<std::string> names) {
  const std::string file = written(row.kind);
  if (row.left == Left::kRemoved) {
    names.erase(std::remove(names.begin(), names.end(), file), names.end());
  }
  // An incomplete file that the run made itself is left too.
  if (row.left == Left::kIncomplete &&
      std::count(names.begin(), names.end(), file) == 0) {
    names.push_back(file);
    std::sort(names.begin(), names.end());
  }
  return names;
}

// The message of a failed run, by where it failed and what it left, as the
// user reads it: NAME stands for the name given, REASON for the system's
// reason. The new file and its stream are made as the replacement begins, so
// that a failure there is one to create the file, and leaves it untouched.
struct FaultMessage {
  bool creating;  // the fault is the new file's or its stream's
  Left left;
  const char* text;
};
const FaultMessage kFaultMessages[] = {
    {true, Left::kKept, "kavro-cursor: cannot create NAME: REASON\n"},
    {true, Left::kNone, "kavro-cursor: cannot create NAME: REASON\n"},
    {true, Left::kNothing, "kavro-cursor: cannot create NAME: REASON\n"},
    {false, Left::kKept,
     "kavro-cursor: cannot write NAME: REASON; an earlier file of that name "
     "is kept\n"},
    {false, Left::kNone, "kavro-cursor: cannot write NAME: REASON\n"},
    {false, Left::kIncomplete,
     "kavro-cursor: cannot write NAME: REASON; it is left incomplete\n"},
    {false, Left::kRemoved,
     "kavro-cursor: cannot write NAME: REASON; it was written in place, and "
     "is removed\n"},
    {false, Left::kNothing, "kavro-cursor: cannot write NAME: REASON\n"},
};

// The row's message, its NAME and REASON filled in; "" where the table has
// none.
std::string expected_message(const FaultRow& row, int error) {
  const bool creating =
      row.fault == Fault::kStream || row.fault == Fault::kCreate;
  const FaultMessage* const message = std::find_if(
      std::begin(kFaultMessages), std::end(kFaultMessages),
      [&](const FaultMessage& candidate) {
        return candidate.creating == creating && candidate.left == row.left;
      });
  if (message == std::end(kFaultMessages)) {
    return "";
  }
  std::string text = message->text;
  text.replace(text.find("NAME"), 4, argument(row.kind));
  text.replace(text.find("REASON"), 6, std::strerror(error));
  return text;
}

void WhatRemainsTest::check(const FaultRow& row) {
  SCOPED_TRACE(testing::Message()
               << "cursor file kind " << static_cast<int>(row.kind)
               << ", fault " << static_cast<int>(row.fault));
  const int when = fault_when(row);
  ASSERT_GT(when, 0) << "the call is not in the trace";
  int error = 0;
  const std::string inject = injection(row.fault, when, &error);
  make_folder(row.kind);
  const std::vector<std::string> expected_files = files_left(row, files());
  const Outcome failed =
      run_words(words(row.kind, {"-o", "/dev/null", "-e", inject}));
  EXPECT_EQ(status_and_err(failed),
            status_and_err({1, 0, "", ""}) + expected_message(row, error));
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  const std::string text = contents(written(row.kind));
  // The other name of a hard link holds the same.
  const std::string other =
      row.kind == Kind::kHardLink ? contents("other.cur") : text;
  EXPECT_TRUE(fits(row.left, text) && other == text) << text;
  EXPECT_EQ(files(), expected_files);
}

TEST_F(WhatRemainsTest, OfEveryKindOfCursorFileOnEveryFailure) {
  for (const FaultRow& row : fault_rows_of(Program::kKavroCursor)) {
    if (unprivileged(row.kind) && geteuid() != 0) {
      continue;  // only root can make nobody's files and run as nobody
    }
    check(row);
  }
}

// A symbolic link as the cursor file, in the table of which links are
// followed: where it lies, whose it is, and who runs kavro-cursor.
struct LinkRow {
  mode_t folder;             // the mode of the folder that holds the link
  const char* folder_owner;  // its owner
  const char* link_owner;
  bool by_nobody;  // kavro-cursor runs as nobody, else as the tests' root
  bool followed;   // the file the link points to is replaced
  // The link is a folder's on the way, via -> sub, and the file named
  // via/real.cur; else the last name's, hand.cur -> sub/real.cur.
  bool on_the_way = false;
};

class LinkTest : public CursorFileFaultTest {
 protected:
  bool make_link_folder(const LinkRow& row);
  void check(const LinkRow& row);
  void check_png(const LinkRow& row);
};

// The link the row makes, and the name the programs are given.
std::string link_of(const LinkRow& row) {
  return row.on_the_way ? "via" : "hand.cur";
}
std::string named(const LinkRow& row) {
  return row.on_the_way ? "via/real.cur" : "hand.cur";
}

// Makes the test's folder afresh: hand.txt, and hand.cur, a link to
// sub/real.cur that holds kEarlier (or via, a link to sub), each owned as
// `row` says.
bool LinkTest::make_link_folder(const LinkRow& row) {
  const std::string real = path("sub/real.cur");
  return remove_tree(dir_) && mkdir(dir_.c_str(), 0777) == 0 &&
         chmod(dir_.c_str(), 0777) == 0 &&
         write_bytes(path("hand.txt"), kPicture) &&
         mkdir(path("sub").c_str(), 0777) == 0 &&
         chmod(path("sub").c_str(), 0777) == 0 && write_bytes(real, kEarlier) &&
         give_to(real, row.by_nobody ? "nobody" : "root",
                 static_cast<gid_t>(-1)) &&
         symlink(row.on_the_way ? "sub" : "sub/real.cur",
                 path(link_of(row)).c_str()) == 0 &&
         give_to(path(link_of(row)), row.link_owner, static_cast<gid_t>(-1)) &&
         give_to(dir_, row.folder_owner, static_cast<gid_t>(-1)) &&
         chmod(dir_.c_str(), row.folder) == 0;
}

// How a run of `program` writing `name` that follows the link, or refuses
// it, ends.
Outcome link_outcome(bool followed, const std::string& name = "hand.cur",
                     const std::string& program = "kavro-cursor") {
  if (followed) {
    return {0, 0, "", ""};
  }
  return {1, 0, "",
          program + ": cannot create " + name + ": " +
              std::string(std::strerror(EACCES)) +
              " (another user's link in a sticky folder that anyone may "
              "write is not followed)\n"};
}

// What the file written holds after a run that wrote it, or did not.
std::string left_after(bool written) {
  return written ? picture_cursor() : kEarlier;
}

// kavro-picture --png goes the way kavro-cursor goes.
void LinkTest::check_png(const LinkRow& row) {
  write_file("c.cur", picture_cursor());
  EXPECT_EQ(
      status_and_err(run(g_picture_program, {"--png", "via/q.png", "c.cur"})),
      status_and_err(link_outcome(row.followed, "via/q.png", "kavro-picture")));
  std::remove(path("c.cur").c_str());
  std::remove(path("sub/q.png").c_str());
}

void LinkTest::check(const LinkRow& row) {
  const char* const runner = row.by_nobody ? "nobody" : "root";
  SCOPED_TRACE(testing::Message()
               << std::oct << row.folder << " of " << row.folder_owner
               << ", link of " << row.link_owner << ", run by " << runner);
  ASSERT_TRUE(make_link_folder(row));
  std::vector<std::string> words =
      row.by_nobody ? as_nobody(g_nobody_program) : Names{g_cursor_program};
  words.insert(words.end(), {"hand.txt", named(row)});
  EXPECT_EQ(status_and_err(run_words(words)),
            status_and_err(link_outcome(row.followed, named(row))));
  EXPECT_EQ(contents("sub/real.cur"), left_after(row.followed));
  if (row.on_the_way && !row.by_nobody) {
    check_png(row);
  }
  Names left = files();
  left.push_back("and in sub:");
  const Names in_sub = files("sub");
  left.insert(left.end(), in_sub.begin(), in_sub.end());
  Names expected = {link_of(row), "hand.txt", "sub"};
  std::sort(expected.begin(), expected.end());
  expected.insert(expected.end(), {"and in sub:", "real.cur"});
  EXPECT_EQ(left, expected);
}

// In a sticky folder that anyone may write, as /tmp, a link is followed
// only where its owner is the user or the folder's owner, as Linux's
// protected_symlinks allows; else the run is refused, and touches nothing.
// Everywhere else a link is followed.
TEST_F(LinkTest, FollowsALinkOnlyAsTheKernelWould) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root, to give the links and folders away";
  }
  const LinkRow table[] = {
      {01777, "root", "nobody", false, false},
      {01777, "root", "root", false, true},
      {01777, "nobody", "nobody", false, true},
      {00777, "root", "nobody", false, true},
      {01775, "root", "nobody", false, true},  // not for anyone to write
      {01777, "root", "nobody", true, true},
      {01777, "root", "root", true, true},
      {01777, "root", "daemon", true, false},
      {01777, "daemon", "daemon", true, true},
      {00777, "root", "daemon", true, true},
      // A folder's link on the way is judged as the last name's is.
      {01777, "root", "nobody", false, false, true},
      {01777, "root", "root", false, true, true},
      {01777, "nobody", "nobody", false, true, true},
      {00777, "root", "nobody", false, true, true},
      {01777, "root", "daemon", true, false, true},
      {01777, "root", "nobody", true, true, true},
  };
  for (const LinkRow& row : table) {
    check(row);
  }
}

// A link directly in "/", which is no sticky folder, is followed whoever
// owns it: here root's, followed by nobody.
TEST_F(LinkTest, FollowsALinkInTheRootFolder) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root, to make a link in /";
  }
  const std::string link = "/kavro-link-" + std::to_string(getpid());
  write_file("hand.txt", kPicture);
  ASSERT_TRUE(mkdir(path("sub").c_str(), 0777) == 0 &&
              chmod(path("sub").c_str(), 0777) == 0 &&
              write_bytes(path("sub/real.cur"), kEarlier) &&
              give_to(path("sub/real.cur"), "nobody", static_cast<gid_t>(-1)) &&
              symlink(path("sub/real.cur").c_str(), link.c_str()) == 0);
  std::vector<std::string> words = as_nobody(g_nobody_program);
  words.insert(words.end(), {"hand.txt", link});
  const Outcome followed = run_words(words);
  EXPECT_EQ(unlink(link.c_str()), 0);
  EXPECT_EQ(status_and_err(followed), status_and_err({0, 0, "", ""}));
  EXPECT_EQ(contents("sub/real.cur"), picture_cursor());
}

// A read error while the rest of a file that is no picture (an X bitmap,
// which starts as a row may; a Windows cursor file) is read is the input's
// fault, with the system's reason, not a picture's mistake.
TEST_F(CursorFileFaultTest, ReportsAReadErrorOfTheRestOfAFileNoPicture) {
  std::string xbm =
      "#define x_width 16\n#define x_height 16\nstatic unsigned char "
      "x_bits[] = {\n";
  for (int i = 0; i < 32; ++i) {
    xbm += "0x00, ";
  }
  write_file("a.xbm", xbm + "};\n");
  write_file("a.cur", windows_bytes(four_kinds_file(2, 16, 1, 2)));
  for (const char* picture : {"a.xbm", "a.cur"}) {
    SCOPED_TRACE(picture);
    const int when = rest_read_call(picture);
    ASSERT_GT(when, 0);
    EXPECT_EQ(status_and_err(run_words(under_strace(
                  {"-o", "/dev/null", "-e",
                   "inject=read:error=EIO:when=" + std::to_string(when),
                   g_cursor_program, picture, "out.cur"}))),
              status_and_err({1, 0, "",
                              "kavro-cursor: cannot read the picture " +
                                  std::string(picture) + ": " +
                                  std::strerror(EIO) + "\n"}));
    EXPECT_EQ(files(), (Names{"a.cur", "a.xbm"}));
  }
}

// Which read of a run of kavro-cursor on `picture` reads the rest of it,
// after the first read that told what it is, from a trace; 0 where none
// does. The first read takes all of so short a file, and the second finds
// its end.
int CursorFileFaultTest::rest_read_call(const std::string& picture) {
  const std::string log = dir_ + ".trace";
  run_words(under_strace({"-o", log, "-e", "trace=openat,read",
                          g_cursor_program, picture, "out.cur"}));
  std::remove(path("out.cur").c_str());
  return nth_read_after_open(take_lines(log), "\"" + picture + "\"", 2);
}

// A run that writes through the link `name`, to sub/NAME, by `program`
// with `arguments`; `error` fails its lstat of the link.
struct LookRow {
  std::string program;
  Names arguments;
  std::string name;
  const char* error;
};

// Which call of newfstatat looks at the link itself, from a trace of a run
// that works.
int CursorFileFaultTest::lstat_call(const LookRow& row) {
  const std::string log = dir_ + ".trace";
  Names words =
      under_strace({"-o", log, "-e", "trace=newfstatat", row.program});
  words.insert(words.end(), row.arguments.begin(), row.arguments.end());
  return run_words(words).status == 0
             ? nth_call(take_lines(log), "newfstatat",
                        "\"" + row.name + "\", {st_mode=S_IFLNK")
             : 0;
}

void CursorFileFaultTest::check_look(const LookRow& row) {
  SCOPED_TRACE(row.name + ", " + row.error);
  write_file("sub/" + row.name, kEarlier);
  std::remove(path(row.name).c_str());
  ASSERT_EQ(symlink(("sub/" + row.name).c_str(), path(row.name).c_str()), 0);
  const int when = lstat_call(row);
  ASSERT_GT(when, 0);
  write_file("sub/" + row.name, kEarlier);
  Names words =
      under_strace({"-o", "/dev/null", "-e",
                    "inject=newfstatat:error=" + std::string(row.error) +
                        ":when=" + std::to_string(when),
                    row.program});
  words.insert(words.end(), row.arguments.begin(), row.arguments.end());
  const int number = std::string(row.error) == "EIO" ? EIO : EACCES;
  const std::string program =
      row.program == g_cursor_program ? "kavro-cursor" : "kavro-picture";
  EXPECT_EQ(status_and_err(run_words(words)),
            status_and_err({1, 0, "",
                            program + ": cannot create " + row.name + ": " +
                                std::strerror(number) + "\n"}));
  struct stat status {};
  EXPECT_TRUE(lstat(path(row.name).c_str(), &status) == 0 &&
              S_ISLNK(status.st_mode));
  EXPECT_EQ(contents("sub/" + row.name), kEarlier);
}

// A link that cannot be looked at (lstat fails) is no "no link": the run
// fails with the system's reason, and the link and the file it points to
// stay as they were; kavro-picture --png too.
TEST_F(CursorFileFaultTest, FailsWhereALinkCannotBeLookedAt) {
  write_file("hand.txt", kPicture);
  write_file("c.cur", picture_cursor());
  ASSERT_EQ(mkdir(path("sub").c_str(), 0777), 0);
  const Names cursor = {"hand.txt", "w.cur"};
  const Names png = {"--png", "w.png", "c.cur"};
  const LookRow looks[] = {{g_cursor_program, cursor, "w.cur", "EIO"},
                           {g_cursor_program, cursor, "w.cur", "EACCES"},
                           {g_picture_program, png, "w.png", "EIO"},
                           {g_picture_program, png, "w.png", "EACCES"}};
  for (const LookRow& row : looks) {
    check_look(row);
  }
}

// A folder on the way that lstat finds missing (as where another user
// takes a link away and puts it back as the run looks) fails the run with
// that reason: it is not taken for a new file's folder, and the link that
// may be back a moment later is not followed. ENOTDIR the same.
TEST_F(CursorFileFaultTest, FailsWhereAFolderOnTheWayIsMissingAsItLooks) {
  write_file("hand.txt", kPicture);
  ASSERT_EQ(mkdir(path("sub").c_str(), 0777), 0);
  write_file("sub/w.cur", kEarlier);
  ASSERT_EQ(symlink("sub", path("lnk").c_str()), 0);
  const std::string log = dir_ + ".trace";
  run_words(under_strace({"-o", log, "-e", "trace=newfstatat", g_cursor_program,
                          "hand.txt", "lnk/w.cur"}));
  const int when =
      nth_call(take_lines(log), "newfstatat", "\"lnk\", {st_mode=S_IFLNK");
  ASSERT_GT(when, 0);
  for (const auto& [error, number] :
       {std::pair<std::string, int>{"ENOENT", ENOENT}, {"ENOTDIR", ENOTDIR}}) {
    SCOPED_TRACE(error);
    write_file("sub/w.cur", kEarlier);
    EXPECT_EQ(status_and_err(run_words(
                  under_strace({"-o", "/dev/null", "-e",
                                "inject=newfstatat:error=" + error +
                                    ":when=" + std::to_string(when),
                                g_cursor_program, "hand.txt", "lnk/w.cur"}))),
              status_and_err({1, 0, "",
                              "kavro-cursor: cannot create lnk/w.cur: " +
                                  std::string(std::strerror(number)) + "\n"}));
    EXPECT_EQ(contents("sub/w.cur"), kEarlier);
  }
}

// The process, other than this one, that holds open a file whose path
// starts with `prefix`; 0 when none does.
pid_t holder_of(const std::string& prefix) {
  DIR* processes = opendir("/proc");
  pid_t found = 0;
  for (const dirent* entry = processes != nullptr ? readdir(processes)
                                                  : nullptr;
       entry != nullptr && found == 0; entry = readdir(processes)) {
    const std::string fds = std::string("/proc/") + entry->d_name + "/fd";
    DIR* listing = entry->d_name[0] >= '1' && entry->d_name[0] <= '9'
                       ? opendir(fds.c_str())
                       : nullptr;
    for (const dirent* fd = listing != nullptr ? readdir(listing) : nullptr;
         fd != nullptr && found == 0; fd = readdir(listing)) {
      char target[PATH_MAX];
      const ssize_t got =
          readlink((fds + "/" + fd->d_name).c_str(), target, sizeof target);
      if (got > 0 &&
          std::string(target, static_cast<std::size_t>(got)).rfind(prefix, 0) ==
              0) {
        found = static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10));
      }
    }
    if (listing != nullptr) {
      closedir(listing);
    }
  }
  if (processes != nullptr) {
    closedir(processes);
  }
  return found;
}

// Waits, for 20 seconds at most, until a process holds open a file whose
// path starts with `prefix`, and sends it `signal_number`; whether it did.
bool signal_holder(const std::string& prefix, int signal_number) {
  for (int waited = 0; waited < 20000; ++waited) {
    const pid_t holder = holder_of(prefix);
    if (holder > 0) {
      return kill(holder, signal_number) == 0;
    }
    usleep(1000);
  }
  return false;
}

class SignalTest : public CursorFileFaultTest {
 protected:
  void end_by(int signal_number, const std::string& moment);
  void empty_folder();
};

// Leaves hand.txt and hand.cur, and nothing that a case before left.
void SignalTest::empty_folder() {
  for (const std::string& left : files()) {
    std::remove(path(left).c_str());
  }
  write_file("hand.txt", kPicture);
  write_file("hand.cur", kEarlier);
}

// Runs kavro-cursor held by strace at `moment`, and sends it
// `signal_number` once it holds its new file open.
void SignalTest::end_by(int signal_number, const std::string& moment) {
  SCOPED_TRACE(moment + ", signal " + std::to_string(signal_number));
  empty_folder();
  char real_dir[PATH_MAX];
  ASSERT_NE(realpath(dir_.c_str(), real_dir), nullptr);
  const std::string temp_prefix = std::string(real_dir) + "/hand.cur.kavro-";
  bool sent = false;
  const Outcome ended = run_words(
      under_strace({"-o", "/dev/null", "-e", "inject=" + moment,
                    g_cursor_program, "hand.txt", "hand.cur"}),
      [&](pid_t /*run*/) { sent = signal_holder(temp_prefix, signal_number); });
  EXPECT_TRUE(sent) << "no run held a new file";
  EXPECT_EQ(status_and_err(ended), status_and_err({-1, signal_number, "", ""}));
  EXPECT_EQ(contents("hand.cur"), kEarlier);
  EXPECT_EQ(files(), (Names{"hand.cur", "hand.txt"}));
}

// A run ended by SIGINT, SIGTERM, SIGHUP or SIGQUIT removes its new file,
// also when the signal comes just as mkstemp has made it: strace holds the
// run at that moment (the end of mkstemp's open, or of the fchmod after
// it) while the signal is sent.
TEST_F(SignalTest, RemovesTheNewFileWhateverEndsTheRun) {
  write_file("hand.txt", kPicture);
  const std::string log = dir_ + ".trace";
  const Outcome traced =
      run_words(under_strace({"-o", log, "-e", "trace=openat,fchmod",
                              g_cursor_program, "hand.txt", "hand.cur"}));
  ASSERT_EQ(traced.status, 0) << traced.err;
  const std::vector<std::string> lines = take_lines(log);
  const std::string moments[] = {
      "openat:delay_exit=1000000:when=" +
          std::to_string(nth_call(lines, "openat", ".kavro-")),
      "fchmod:delay_exit=1000000:when=" +
          std::to_string(nth_call(lines, "fchmod", "("))};
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    for (const std::string& moment : moments) {
      end_by(signal_number, moment);
    }
  }
}

struct LockCase {
  Kind kind;
  const char* error;  // with which the lock fails
  bool works;         // the run writes the file, else it is untouched
};

class LockTest : public CursorFileFaultTest {
 protected:
  int lock_call(Kind kind);
  void check(const LockCase& c);

  // Makes the test's folder afresh, with the cursor file of `kind`.
  bool make_lock_folder(Kind kind) {
    return remove_tree(dir_) && mkdir(dir_.c_str(), 0777) == 0 &&
           write_bytes(path("hand.txt"), kPicture) && make_kind(dir_, kind);
  }
};

// Which call of fcntl takes the lock, from the trace of a run that works
// in a new folder; 0 where there is none.
int LockTest::lock_call(Kind kind) {
  if (!make_lock_folder(kind)) {
    return 0;
  }
  const std::string log = dir_ + ".trace";
  const Outcome traced =
      run_words(under_strace({"-o", log, "-e", "trace=fcntl", g_cursor_program,
                              "hand.txt", argument(kind)}));
  EXPECT_EQ(traced.status, 0) << traced.err;
  return nth_call(take_lines(log), "fcntl", "F_SETLKW");
}

void LockTest::check(const LockCase& c) {
  SCOPED_TRACE(testing::Message()
               << "cursor file kind " << static_cast<int>(c.kind) << ", "
               << c.error);
  const int when = lock_call(c.kind);
  ASSERT_GT(when, 0) << "the file was not locked";
  ASSERT_TRUE(make_lock_folder(c.kind));
  // A new file that the run wrote is left too.
  const Names expected_files = c.works && c.kind == Kind::kNewLongName
                                   ? Names{"hand.txt", kLongName}
                                   : files();
  const Outcome outcome =
      run_words(under_strace({"-o", "/dev/null", "-e",
                              std::string("inject=fcntl:error=") + c.error +
                                  ":when=" + std::to_string(when),
                              g_cursor_program, "hand.txt", argument(c.kind)}));
  const Outcome refused = {1, 0, "",
                           "kavro-cursor: cannot create hand.cur: " +
                               std::string(std::strerror(EDEADLK)) + "\n"};
  EXPECT_EQ(status_and_err(outcome),
            status_and_err(c.works ? Outcome{0, 0, "", ""} : refused));
  EXPECT_EQ(contents(written(c.kind)), left_after(c.works));
  EXPECT_EQ(files(), expected_files);
}

// A file system without locks (ENOLCK) is written in place unserialised;
// any other failure to lock it is one to create the file, which is left
// untouched.
TEST_F(LockTest, WritesInPlaceWithoutLocksWhereTheFileSystemHasNone) {
  const LockCase cases[] = {
      {Kind::kHardLink, "ENOLCK", true},    {Kind::kLongName, "ENOLCK", true},
      {Kind::kNewLongName, "ENOLCK", true}, {Kind::kHardLink, "EDEADLK", false},
      {Kind::kLongName, "EDEADLK", false},
  };
  for (const LockCase& c : cases) {
    check(c);
  }
}

// `path` with every link followed; "" where it cannot be.
std::string real_path(const std::string& path) {
  char real[PATH_MAX];
  return realpath(path.c_str(), real) != nullptr ? real : "";
}

// Opens `path` for writing and locks it as a run in place would; -1 when
// that cannot be done at once.
// Whether `process` still runs after `microseconds`.
bool still_running_after(pid_t process, useconds_t microseconds) {
  usleep(microseconds);
  int status = 0;
  return waitpid(process, &status, WNOHANG) == 0;
}

int open_and_lock(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fd >= 0 && fcntl(fd, F_SETLK, &lock) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Waits, for 20 seconds at most, until `process` holds `path` open (under
// that name, not a removed file) and sleeps: it waits for its lock.
bool waits_for_lock_on(pid_t process, const std::string& path) {
  for (int wait = 0; wait < 20000; ++wait) {
    if (holds_open(process, path) && state_of(process) == 'S') {
      return true;
    }
    usleep(1000);
  }
  return false;
}

// As often as `rounds` asks, waits until `program` waits for the lock on
// `file`, which `held` holds, then removes the file, or renames `next`
// over it, and lets the lock go; then lets the run go on. The next file is
// locked before the last is let go, so that the run finds the file it
// waited for gone, and waits again. Returns how many rounds it made.
int replace_while_waiting(pid_t program, const std::string& file,
                          const std::string& next, int held, int rounds) {
  int made = 0;
  for (; made < rounds && held >= 0 && waits_for_lock_on(program, file);
       ++made) {
    const bool replaced =
        made % 2 == 0 ? unlink(file.c_str()) == 0 && write_bytes(file, kEarlier)
                      : write_bytes(next, kEarlier) &&
                            rename(next.c_str(), file.c_str()) == 0;
    const int next_held = replaced ? open_and_lock(file) : -1;
    close(held);
    held = next_held;
  }
  if (held >= 0) {
    close(held);
  }
  return held >= 0 ? made : -1;
}

// A run in place that waits for another's lock, which then removes the
// file or renames another over it before it lets go, opens the file again
// and waits anew, as often as that happens, and never gives up: the test
// does so a dozen times, then lets the run write.
// A cursor file with another name, written in place on every system,
// Windows under Wine too: over an earlier file longer than 70 bytes, which
// is cut to the new 70; read-only, refused and kept (where modes bind: not
// for root); locked by another process, written once the lock is let go.
TEST_F(PictureToolsTest, WritesAFileWithOtherNamesOverItAndCutsIt) {
  write_file("hand.txt", kPicture);
  check_in_place(InPlaceRow::kLonger);
  // Root writes a read-only file all the same.
  if (g_windows || geteuid() != 0) {
    check_in_place(InPlaceRow::kReadOnly);
  }
  check_in_place(InPlaceRow::kLocked);
}

// Runs kavro-cursor hand.txt hand.cur; where this process holds the lock
// `held` (else -1), lets it go after 0.3 s, and sets `*waited` to whether
// the run still ran then.
Outcome PictureToolsTest::run_and_let_go(int held, bool* waited) {
  return run(g_cursor_program, {"hand.txt", "hand.cur"}, [&](pid_t program) {
    if (held >= 0) {
      *waited = still_running_after(program, 300000);
      close(held);
    }
  });
}

// How the row's run ends.
Outcome in_place_outcome(InPlaceRow row) {
  if (row != InPlaceRow::kReadOnly) {
    return {0, 0, "", ""};
  }
  return {1, 0, "",
          "kavro-cursor: cannot create hand.cur: " +
              std::string(std::strerror(EACCES)) + "\n"};
}

// Writes hand.cur, which other.cur names too, as the row says.
void PictureToolsTest::check_in_place(InPlaceRow row) {
  SCOPED_TRACE(static_cast<int>(row));
  const std::string longer(100, 'e');
  const bool refused = row == InPlaceRow::kReadOnly;
  std::remove(path("hand.cur").c_str());
  std::remove(path("other.cur").c_str());
  ASSERT_TRUE(write_bytes(path("hand.cur"), longer) &&
              link(path("hand.cur").c_str(), path("other.cur").c_str()) == 0 &&
              chmod(path("hand.cur").c_str(), refused ? 0444 : 0644) == 0);
  const int held =
      row == InPlaceRow::kLocked ? open_and_lock(path("hand.cur")) : -1;
  ASSERT_EQ(held >= 0, row == InPlaceRow::kLocked);
  bool waited = false;
  const Outcome outcome = run_and_let_go(held, &waited);
  EXPECT_EQ(status_and_err(outcome), status_and_err(in_place_outcome(row)));
  EXPECT_EQ(waited, row == InPlaceRow::kLocked) << "ran past another's lock";
  EXPECT_EQ(contents("other.cur"), refused ? longer : picture_cursor());
  EXPECT_EQ(chmod(path("hand.cur").c_str(), 0644), 0);
}

TEST_F(PictureToolsTest, WaitsInPlaceHoweverOftenTheFileIsReplaced) {
  if (g_windows) {
    GTEST_SKIP() << "Windows follows no link, so no run reaches the file "
                    "whose name leaves no room for a new file's";
  }
  write_file("hand.txt", kPicture);
  write_file(kLongName, kEarlier);
  ASSERT_EQ(symlink(kLongName.c_str(), path("hand.cur").c_str()), 0);
  const std::string file = real_path(dir_) + "/" + kLongName;
  const int held = open_and_lock(file);
  ASSERT_GE(held, 0);
  constexpr int kRounds = 12;
  int rounds = 0;
  const Outcome outcome =
      run(g_cursor_program, {"hand.txt", "hand.cur"}, [&](pid_t program) {
        rounds =
            replace_while_waiting(program, file, path("next"), held, kRounds);
      });
  EXPECT_EQ(rounds, kRounds);
  EXPECT_EQ(status_and_err(outcome), status_and_err({0, 0, "", ""}));
  EXPECT_EQ(contents(kLongName), picture_cursor());
  EXPECT_EQ(files(), (Names{"hand.cur", "hand.txt", kLongName}));
}

// A file that another run removes while this one looks at it (strace
// makes access(2) find it gone, after stat found it) is taken as a new
// file, not as one that cannot be created.
class RemovedWhileLookingTest : public CursorFileFaultTest {
 protected:
  // Which call of access looks at the cursor file, from the trace of a run
  // that works in a new folder; 0 where none does.
  int access_call(Kind kind) {
    const std::string log = dir_ + ".trace";
    if (!make_kind_afresh(dir_, kind)) {
      return 0;
    }
    run_words(under_strace({"-o", log, "-e", "trace=access", g_cursor_program,
                            "hand.txt", "hand.cur"}));
    return nth_call(take_lines(log), "access", "W_OK");
  }

  void check(Kind kind) {
    SCOPED_TRACE(static_cast<int>(kind));
    const int when = access_call(kind);
    ASSERT_GT(when, 0) << "no look at the file in the trace";
    ASSERT_TRUE(make_kind_afresh(dir_, kind));
    const Outcome outcome = run_words(
        under_strace({"-o", "/dev/null", "-e",
                      "inject=access:error=ENOENT:when=" + std::to_string(when),
                      g_cursor_program, "hand.txt", "hand.cur"}));
    EXPECT_EQ(status_and_err(outcome), status_and_err({0, 0, "", ""}));
    EXPECT_EQ(contents(written(kind)), picture_cursor());
  }
};

TEST_F(RemovedWhileLookingTest, TakesAFileRemovedWhileItLooksAsANewOne) {
  check(Kind::kFile);
  check(Kind::kLongName);
}

// Starts `words` in `dir`, its standard output and error to `report`;
// returns its process.
pid_t start_in(const std::string& dir, const std::vector<std::string>& words,
               const std::string& report) {
  RunOptions options;
  options.stdout_path = report.c_str();
  options.stderr_to_stdout = true;
  return start_program(words, dir, options);
}

// Waits for `run`; its status, or -1 where a signal ended it.
int status_of(pid_t run) {
  int status = 0;
  return waitpid(run, &status, 0) == run && WIFEXITED(status)
             ? WEXITSTATUS(status)
             : -1;
}

// Waits for `run`, and returns its status, a newline and its report, which
// is removed.
std::string report_of(pid_t run, const std::string& report) {
  const int status = status_of(run);
  const std::string text = bytes_of(report);
  std::remove(report.c_str());
  return "status " + std::to_string(status) + "\n" + text;
}

// Runs in place at once, where a third fail (a full disk, once the new
// bytes are written over the old) and remove the file while others wait
// for it: every good run still writes it, and each failing one says what
// it left. The file is a link to one whose name
// leaves no room for a new file's, so that all write it in place.
TEST_F(CursorFileFaultTest, GoodRunsInPlaceBesideFailingOnesAllWrite) {
  write_file("hand.txt", kPicture);
  write_file(kLongName, kEarlier);
  ASSERT_EQ(symlink(kLongName.c_str(), path("hand.cur").c_str()), 0);
  constexpr int kRuns = 36;
  std::vector<pid_t> runs;
  for (int run = 0; run < kRuns; ++run) {
    std::vector<std::string> words =
        run % 3 == 2 ? under_strace({"-o", "/dev/null", "-e",
                                     "inject=ftruncate:error=ENOSPC:when=1"})
                     : Names{};
    words.insert(words.end(), {g_cursor_program, "hand.txt", "hand.cur"});
    runs.push_back(start_in(dir_, words, dir_ + ".run" + std::to_string(run)));
  }
  const std::string full = "kavro-cursor: cannot write hand.cur: " +
                           std::string(std::strerror(ENOSPC));
  const Names failed = {
      "status 1\n" + full + "\n",
      "status 1\n" + full + "; it was written in place, and is removed\n"};
  // Each run waited for before its report is read.
  Names unexpected;
  for (int run = 0; run < kRuns; ++run) {
    const std::string seen = report_of(runs[static_cast<std::size_t>(run)],
                                       dir_ + ".run" + std::to_string(run));
    const bool expected =
        run % 3 == 2 ? std::count(failed.begin(), failed.end(), seen) == 1
                     : seen == "status 0\n";
    if (!expected) {
      unexpected.push_back("run " + std::to_string(run) + ": " + seen);
    }
  }
  EXPECT_EQ(unexpected, Names{});
  const std::string left = contents(kLongName);
  EXPECT_TRUE(left == picture_cursor() || left == "<none>") << left;
}

// Which openat and which write of a run that makes the new file `name` in
// place (no room beside it) open it and write the cursor, from a trace.
std::pair<int, int> CursorFileFaultTest::new_in_place_calls(
    const std::string& name) {
  const std::string log = dir_ + ".trace";
  run_words(under_strace({"-o", log, "-e", "trace=openat,write",
                          g_cursor_program, "hand.txt", name}));
  std::remove(path(name).c_str());
  const std::vector<std::string> lines = take_lines(log);
  return {nth_call(lines, "openat", name + "\", O_WRONLY)"),
          nth_call(lines, "write", R"("\3\0\376\377)")};
}

// A file that another run makes between this run's look for it in place
// and its making of it (O_EXCL) is that run's, not this one's: a failed
// write here that reached none of it keeps it, never removes it. strace
// holds the run after its first open finds no file, while the file comes.
TEST_F(CursorFileFaultTest, KeepsAFileAnotherRunMadeWhileItMadeItInPlace) {
  write_file("hand.txt", kPicture);
  const auto [open_call, write_call] = new_in_place_calls(kLongName);
  ASSERT_GT(open_call, 0);
  ASSERT_GT(write_call, 0);
  const Outcome failed = run_words(
      under_strace(
          {"-o", "/dev/null", "-e",
           "inject=openat:delay_exit=400000:when=" + std::to_string(open_call),
           "-e", "inject=write:error=ENOSPC:when=" + std::to_string(write_call),
           g_cursor_program, "hand.txt", kLongName}),
      [this](pid_t /*run*/) {
        usleep(150000);
        write_file(kLongName, kEarlier);
      });
  EXPECT_EQ(status_and_err(failed),
            status_and_err({1, 0, "",
                            "kavro-cursor: cannot write " + kLongName + ": " +
                                std::strerror(ENOSPC) +
                                "; an earlier file of that name is kept\n"}));
  EXPECT_EQ(contents(kLongName), kEarlier);
}

// The words that run `command` under strace with `options`. LeakSanitizer
// cannot work under ptrace, and says so.
std::vector<std::string> under_strace(const std::vector<std::string>& options,
                                      const std::vector<std::string>& command) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::vector<std::string> words = {
      "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") +
          ":detect_leaks=0",
      "strace", "-f"};
  words.insert(words.end(), options.begin(), options.end());
  words.insert(words.end(), command.begin(), command.end());
  return words;
}

// Which of the closes of a run of `command` (1 for its first) closes the
// file it opens as `name`, from the trace of a run that works; 0 when none
// does.
int PictureToolsTest::close_of(const std::vector<std::string>& command,
                               const std::string& name) {
  const std::string log = dir_ + ".trace";
  const Outcome traced = run(
      "env", under_strace({"-o", log, "-e", "trace=openat,close"}, command));
  EXPECT_EQ(traced.status, 0) << traced.err;
  std::FILE* file = std::fopen(log.c_str(), "rb");
  std::string fd;  // the descriptor `name` was opened as, once it was
  int closes = 0;
  char line[4096];
  while (file != nullptr && std::fgets(line, sizeof line, file) != nullptr) {
    const std::string text = line;
    const std::size_t result = text.rfind("= ");
    if (text.find("close(") != std::string::npos && ++closes > 0 &&
        !fd.empty() && text.find("close(" + fd + ")") != std::string::npos) {
      std::fclose(file);
      std::remove(log.c_str());
      return closes;
    }
    if (fd.empty() && text.find("openat(") != std::string::npos &&
        has(text, "\"" + name + "\"") && result != std::string::npos) {
      fd = text.substr(result + 2,
                       text.find_first_of(" \n", result + 2) - result - 2);
    }
  }
  if (file != nullptr) {
    std::fclose(file);
  }
  std::remove(log.c_str());
  return 0;
}

// Runs `command` with the close of its input `input` failed with EIO;
// it must end with `message` and leave the folder as it was.
void PictureToolsTest::expect_failed_close(
    const std::vector<std::string>& command, const std::string& input,
    const std::string& message) {
  SCOPED_TRACE(input);
  const int when = close_of(command, input);
  ASSERT_GT(when, 0) << "no close of " << input << " in the trace";
  write_file("cursor.cur", kEarlier);
  const Outcome failed =
      run("env",
          under_strace({"-o", "/dev/null", "-e",
                        "inject=close:error=EIO:when=" + std::to_string(when)},
                       command));
  EXPECT_EQ(std::to_string(failed.status) + " " + failed.out + failed.err,
            "1 " + message);
  EXPECT_EQ(contents("cursor.cur"), kEarlier);
  EXPECT_EQ(files(), (Names{"cursor.cur", "hand.cur", "hand.txt"}));
}

// What was read cannot be trusted once its close fails: the run fails with
// the system's reason, writes no cursor file and prints no picture.
TEST_F(PictureToolsTest, FailsWhenTheCloseOfItsInputFails) {
  if (g_windows) {
    GTEST_SKIP() << "strace injects faults into Linux programs only";
  }
  if (std::system("strace -V >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "strace is not installed";
  }
  write_file("hand.txt", kPicture);
  write_file("hand.cur", picture_cursor());
  write_file("cursor.cur", kEarlier);
  struct Case {
    std::vector<std::string> command;
    std::string input;
    std::string message;
  };
  const Case cases[] = {
      {{g_cursor_program, "hand.txt", "cursor.cur"},
       "hand.txt",
       "kavro-cursor: cannot read the picture hand.txt: Input/output error\n"},
      {{g_picture_program, "hand.cur"},
       "hand.cur",
       "kavro-picture: cannot read hand.cur: Input/output error\n"},
  };
  for (const Case& c : cases) {
    expect_failed_close(c.command, c.input, c.message);
  }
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
    const std::vector<std::string> programs = take_programs(&command, 2);
    g_cursor_program = programs[0];
    g_picture_program = programs[1];
    g_prefix = command;
  }
  g_windows =
      g_cursor_program.size() > 4 &&
      g_cursor_program.compare(g_cursor_program.size() - 4, 4, ".exe") == 0;
  return RUN_ALL_TESTS();
}
