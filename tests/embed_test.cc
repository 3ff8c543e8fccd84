// End-to-end tests of kavro-embed: each case runs it in a temporary folder
// and compares its status, its messages and the bytes of every file left.
//
// kavro and kavro-embed are the last two words after "--", and any words
// before them are run first, so that a Windows build runs the same cases
// under Wine:
//   embed_test -- wine kavro.exe kavro-embed.exe

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "colour_files.h"
#include "foreign_files.h"
#include "mistaken_files.h"
#include "program_runner.h"
#include "test_support.h"
#include "trace_support.h"

namespace {

std::vector<std::string> g_prefix;
std::string g_kavro;
std::string g_embed;
bool g_windows = false;

using Words = std::vector<std::string>;
using Files = std::map<std::string, std::string>;  // name: bytes

std::string rows(const std::string& row, int count = 16) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += row + "\n";
  }
  return text;
}

// A picture with a pixel of each kind in its first row, and its cursor
// file, whose header holds its hot spot (3, -2).
const std::string kPictureRows =
    "#.O~............\n" + rows("...............#", 15);
const std::string kPicture = "hot spot 3 -2\n" + kPictureRows;
std::string picture_cursor(
    const std::string& header = std::string("\x03\x00\xfe\xff\x00\x00", 6)) {
  std::string bytes = header + "\xff\x5f";
  for (int row = 1; row < 16; ++row) {
    bytes += "\xfe\xff";
  }
  bytes += std::string("\x00\x30", 2);
  bytes.resize(70, '\0');
  return bytes;
}

// The stamp's hash of `text`, as kavro-embed makes it, as eight
// hexadecimal digits.
std::string fnv1a_digits(const std::string& text) {
  // FNV-1a over words of eight bytes, low byte first, then the rest a
  // byte at a time, folded to 32 bits.
  std::uint64_t hash = 14695981039346656037U;
  const auto step = [&hash](std::uint64_t value) {
    hash = (hash ^ value) * 1099511628211U;
  };
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word = 0;
    for (std::size_t k = 8; k-- > 0;) {
      word = (word << 8U) | static_cast<unsigned char>(text[at + k]);
    }
    step(word);
  }
  for (; at < text.size(); ++at) {
    step(static_cast<unsigned char>(text[at]));
  }
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x",
                static_cast<unsigned>(hash ^ (hash >> 32U)));
  return digits;
}

// A NAME.h's `text` before its stamp, then its stamp and the guard's end.
std::string stamped(const std::string& name, const std::string& text) {
  return text + "#define KAVRO_STAMP_" + fnv1a_digits(text) + "_" + name +
         "\n#endif\n";
}

// The lines after NAME.c's #include that refuse a NAME.h of another stamp
// than `header`'s.
std::string stamp_check(const std::string& name, const std::string& header) {
  const std::size_t at = header.find("#define KAVRO_STAMP_");
  const std::size_t end = header.find('\n', at);
  if (at == std::string::npos || end == std::string::npos) {
    return "<no stamp>";
  }
  return "#ifndef " + header.substr(at + 8, end - at - 8) + "\n#error \"" +
         name + ".h is not the one written with " + name +
         ".c: run kavro-embed again\"\n#endif\n";
}

// The files that kavro-embed writes for that cursor, as `name`, with the
// hot spot (`x`, `y`).
std::string picture_header(const std::string& name, const std::string& x = "3",
                           const std::string& y = "-2", bool constant = false) {
  return stamped(
      name, "/* Made by kavro-embed: the cursor array " + name +
                " and its hot spot. */\n"
                "#ifndef KAVRO_CURSOR_" +
                name + "_H\n#define KAVRO_CURSOR_" + name +
                "_H\n"
                "#ifdef __cplusplus\n"
                "extern \"C\" {\n"
                "#endif\n"
                "/* The DOS form of the cursor, as the mouse driver's INT 33h\n"
                "   function 9 takes it: the screen mask's 16 words, then the "
                "cursor\n"
                "   mask's, each low byte first, row 0 first, the leftmost "
                "pixel in\n"
                "   bit 15. For SDL, Windows or X, run kavro-embed with --for "
                "sdl,\n"
                "   windows or x11. */\n"
                "extern " +
                (constant ? "const " : "") + "unsigned char " + name +
                "[64];\n"
                "#ifdef __cplusplus\n"
                "}\n"
                "#endif\n"
                "#define " +
                name + "_hot_x (" + x + ")\n#define " + name + "_hot_y (" + y +
                ")\n");
}
std::string picture_source(const std::string& name, bool constant = false,
                           const std::string& x = "3",
                           const std::string& y = "-2") {
  return "/* Made by kavro-embed: the cursor array " + name +
         ". */\n"
         "#include \"" +
         name + ".h\"\n" +
         stamp_check(name, picture_header(name, x, y, constant)) + "\n" +
         (constant ? "const " : "") + "unsigned char " + name +
         "[64] = {\n"
         "/* SCREEN MASK (16 words) */\n"
         "\t255, 95, 254, 255,\n" +
         rows("\t254, 255, 254, 255,", 7) +
         "/* CURSOR MASK (16 words) */\n"
         "\t0, 48, 0, 0,\n" +
         rows("\t0, 0, 0, 0,", 7) + "};\n";
}
Files written(const std::string& name, const std::string& x = "3",
              const std::string& y = "-2", bool constant = false) {
  return {{name + ".c", picture_source(name, constant, x, y)},
          {name + ".h", picture_header(name, x, y, constant)}};
}

Files operator+(Files a, const Files& b) {
  a.insert(b.begin(), b.end());
  return a;
}

const char kUsage[] =
    "Usage: kavro-embed [OPTION]... [--] NAME SOURCE\n"
    "Try 'kavro-embed --help' for more.\n";

struct Case;
struct ColourCase;

// A run of many at once: the NAME, and the source.
struct Conversion {
  std::string name;
  std::string source;
};

// The texts that each file may hold: the file's name, and each run's.
using Texts = std::map<std::string, std::set<std::string>>;

class EmbedTest : public TempDirTest {
 protected:
  EmbedTest() : TempDirTest("kavro-embed") {}

  // Starts `words` (after the prefix) in the test's folder, standard input
  // empty, standard output and error to files named after `tag`.
  pid_t start(const Words& words, const std::string& tag = "run");
  // Waits for the run started as `tag` and collects what it printed.
  Outcome finish(pid_t child, const std::string& tag = "run");
  Outcome run(const Words& args) { return finish(start(with(g_embed, args))); }
  // Runs kavro-embed with `args`, `input` piped to its standard input.
  Outcome run_on_input(const Words& args, const std::string& input) {
    input_ = &input;
    Outcome outcome = run(args);
    input_ = nullptr;
    return outcome;
  }
  const std::string* input_ = nullptr;  // standard input, else empty
  // How start and finish run and collect the run tagged `tag`.
  [[nodiscard]] RunOptions options_of(const std::string& tag) const;
  void expect_named(const MistakenFile& c);

  static Words with(const std::string& program, const Words& args) {
    Words words = g_prefix;
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    return words;
  }

  // The files in the test folder, and in the folders in it, and their
  // bytes; a folder shows as "<folder>".
  [[nodiscard]] Files all_files(const std::string& folder = "") const {
    Files found;
    for (const std::string& name : files(folder)) {
      std::string relative = folder.empty() ? "" : folder + "/";
      relative += name;
      struct stat status {};
      stat(path(relative).c_str(), &status);
      if (S_ISDIR(status.st_mode)) {
        found[relative] = "<folder>";
        const Files inside = all_files(relative);
        found.insert(inside.begin(), inside.end());
      } else {
        found[relative] = contents(relative);
      }
    }
    return found;
  }

  // Runs the case in the test's folder, emptied first.
  void expect_case(const Case& c);
  // The same for a colour form's case (below).
  void expect_colour_case(const ColourCase& c);
  // Has kavro and kavro-embed convert the cursor file `bytes` as `name`,
  // and compares the masks' lines of their output.
  void expect_same_values(const std::string& name, const std::string& bytes);
  Texts write_each_alone(const std::vector<Conversion>& runs);
  using Pair = std::pair<std::string, std::string>;
  Pair pair_alone(const std::string& name, const std::string& source);
  std::string rounds_of_two_runs(const Pair& from_a, const Pair& from_b);
  void run_all_at_once(const std::vector<Conversion>& runs);

  void write_all(const Files& files) const {
    for (const auto& [name, bytes] : files) {
      if (bytes == "<folder>") {
        ASSERT_EQ(mkdir(path(name).c_str(), 0755), 0);
      } else {
        write_file(name, bytes);
      }
    }
  }
};

RunOptions EmbedTest::options_of(const std::string& tag) const {
  RunOptions options;
  options.input = input_;
  options.err_crlf_to_lf = g_windows;
  options.tag = tag;
  return options;
}

pid_t EmbedTest::start(const Words& words, const std::string& tag) {
  return start_program(words, dir_, options_of(tag));
}

Outcome EmbedTest::finish(pid_t child, const std::string& tag) {
  return finish_program(child, dir_, options_of(tag));
}

struct Case {
  const char* what;
  Files before;
  Words args;
  int status;
  std::string err;  // all of it, or its start where it ends in "..."
  Files after;      // every file in the folder afterwards
};

void expect_err(const std::string& err, const std::string& expected) {
  const std::string dots = "...";
  if (expected.size() > dots.size() &&
      expected.compare(expected.size() - dots.size(), dots.size(), dots) == 0) {
    const std::string start = expected.substr(0, expected.size() - 3);
    EXPECT_EQ(err.substr(0, start.size()), start) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  } else {
    EXPECT_EQ(err, expected);
  }
}

void EmbedTest::expect_case(const Case& c) {
  SCOPED_TRACE(c.what);
  ASSERT_TRUE(remove_tree(dir_));
  ASSERT_EQ(mkdir(dir_.c_str(), 0700), 0);
  write_all(c.before);
  const Outcome outcome = run(c.args);
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_EQ(outcome.out, "");
  expect_err(outcome.err, c.err);
  EXPECT_EQ(all_files(), c.after);
}

// A foreign file, and one that the earlier build step wrote.
const std::string kOwn = "int hand_is_mine;\n";
const std::string kOldStep =
    "/* Made by kavro: cursor.c, as the array hand. */\n#include \"hand.h\"\n";
const std::string kEarlierEmbed = picture_header("hand", "0", "0");

TEST_F(EmbedTest, WritesOrRefusesEachCaseAsTheTableSays) {
  const std::string cursor = picture_cursor();
  // A hot spot outside -16..16, and a third word not 0.
  const std::string kOddHeader =
      picture_cursor(std::string("\x11\x00\x00\x80\x01\x00", 6));
  const std::string kWindowsCursor =
      picture_cursor(std::string("\x00\x00\x02\x00\x01\x00", 6));
  const std::string name31(31, 'n');
  const std::string name32(32, 'n');
  const Case cases[] = {
      {"a cursor file",
       {{"hand.cur", cursor}},
       {"hand", "hand.cur"},
       0,
       "",
       Files{{"hand.cur", cursor}} + written("hand")},
      {"its picture, the same files",
       {{"hand.txt", kPicture}},
       {"hand", "hand.txt"},
       0,
       "",
       Files{{"hand.txt", kPicture}} + written("hand")},
      // Told by what it holds, whatever its name says.
      {"a picture named as a cursor file",
       {{"hand.cur", kPicture}},
       {"hand", "hand.cur"},
       0,
       "",
       Files{{"hand.cur", kPicture}} + written("hand")},
      {"a cursor file named as a picture",
       {{"hand.txt", cursor}},
       {"hand", "hand.txt"},
       0,
       "",
       Files{{"hand.txt", cursor}} + written("hand")},
      // Its text followed by more is no longer its text.
      {"an earlier NAME.c with more after the text",
       {{"hand.txt", kPicture},
        {"hand.c", picture_source("hand") + "int x;\n"}},
       {"hand", "hand.txt"},
       0,
       "",
       Files{{"hand.txt", kPicture}} + written("hand")},
      {"a picture with two dots in its name",
       {{"hand.v2.txt", kPicture}},
       {"hand", "hand.v2.txt"},
       0,
       "",
       Files{{"hand.v2.txt", kPicture}} + written("hand")},
      {"a picture that starts with a row, in a folder of its own",
       {{"out", "<folder>"}, {"h", kPictureRows}},
       {"-o", "out", "--hot-spot", "3", "-2", "--", "hand", "h"},
       0,
       "",
       Files{{"out", "<folder>"}, {"h", kPictureRows}} +
           Files{{"out/hand.c", picture_source("hand")},
                 {"out/hand.h", picture_header("hand")}}},
      // Options and operands in any order, as GNU's tools take them.
      {"options after the operands, -o's value joined to it",
       {{"out", "<folder>"}, {"h", kPictureRows}},
       {"hand", "h", "--hot-spot", "3", "-2", "-oout"},
       0,
       "",
       Files{{"out", "<folder>"}, {"h", kPictureRows}} +
           Files{{"out/hand.c", picture_source("hand")},
                 {"out/hand.h", picture_header("hand")}}},
      {"an option's value after '='",
       {{"hand.txt", kPicture}},
       {"hand", "--for=dos", "hand.txt"},
       0,
       "",
       Files{{"hand.txt", kPicture}} + written("hand")},
      {"a name that starts with '-' after '--'",
       {{"-h", kPicture}},
       {"hand", "--const", "--", "-h"},
       0,
       "",
       Files{{"-h", kPicture}} + written("hand", "3", "-2", true)},
      {"./- names a file called -",
       {{"-", kPicture}},
       {"hand", "./-"},
       0,
       "",
       Files{{"-", kPicture}} + written("hand")},
      {"--hot-spot for a header that holds something else",
       {{"odd.cur", kOddHeader}},
       {"--hot-spot", "-16", "16", "hand", "odd.cur"},
       0,
       "",
       Files{{"odd.cur", kOddHeader}} + written("hand", "-16", "16")},
      {"--hot-spot as the picture's own line",
       {{"hand.txt", kPicture}},
       {"--hot-spot", "3", "-2", "hand", "hand.txt"},
       0,
       "",
       Files{{"hand.txt", kPicture}} + written("hand")},
      {"--hot-spot that differs from the picture's line",
       {{"hand.txt", kPicture}},
       {"--hot-spot", "3", "2", "hand", "hand.txt"},
       1,
       "kavro-embed: --hot-spot 3 2 differs from the hot spot 3 -2 of "
       "hand.txt's first line; leave out one of them\n",
       {{"hand.txt", kPicture}}},
      {"--const",
       {{"hand.cur", cursor}},
       {"--const", "hand", "hand.cur"},
       0,
       "",
       Files{{"hand.cur", cursor}} + written("hand", "3", "-2", true)},
      {"a name of 31 characters",
       {{"hand.cur", cursor}},
       {name31, "hand.cur"},
       0,
       "",
       Files{{"hand.cur", cursor}} + written(name31)},
      {"the earlier step's files and kavro-embed's own, replaced",
       {{"hand.cur", cursor}, {"hand.c", kOldStep}, {"hand.h", kEarlierEmbed}},
       {"hand", "hand.cur"},
       0,
       "",
       Files{{"hand.cur", cursor}} + written("hand")},
      {"a NAME.c of the user's own",
       {{"hand.cur", cursor}, {"hand.c", kOwn}},
       {"hand", "hand.cur"},
       1,
       "kavro-embed: hand.c was not written by kavro-embed, so it is kept; "
       "move it away, or choose another NAME\n",
       {{"hand.cur", cursor}, {"hand.c", kOwn}}},
      {"a NAME.h of the user's own, and NAME.c not written either",
       {{"hand.cur", cursor}, {"out", "<folder>"}, {"out/hand.h", kOwn}},
       {"-o", "out", "hand", "hand.cur"},
       1,
       "kavro-embed: out/hand.h was not written by kavro-embed, so it is "
       "kept; move it away, or choose another NAME\n",
       {{"hand.cur", cursor}, {"out", "<folder>"}, {"out/hand.h", kOwn}}},
      // An empty file holds nothing to lose: as a run cut short in place
      // may leave it, the next run takes it for its own.
      {"an empty NAME.c and NAME.h",
       {{"hand.cur", cursor}, {"hand.c", ""}, {"hand.h", ""}},
       {"hand", "hand.cur"},
       0,
       "",
       Files{{"hand.cur", cursor}} + written("hand")},
      {"a name of 32 characters",
       {{"hand.cur", cursor}},
       {name32, "hand.cur"},
       2,
       "kavro-embed: NAME '" + name32 +
           "' is 32 characters long; C compilers need tell apart only 31, so "
           "choose a name of at most 31\n" +
           kUsage,
       {{"hand.cur", cursor}}},
      {"a file that is neither",
       {{"notes.txt", "hello\n"}},
       {"hand", "notes.txt"},
       1,
       "notes.txt:1:2: the first line is to be \"hot spot X Y\", with X and "
       "Y from -16 to 16\n",
       {{"notes.txt", "hello\n"}}},
      {"a text file that starts as no picture",
       {{"notes.txt", "Notes\n" + rows("................")}},
       {"hand", "notes.txt"},
       1,
       "notes.txt:1:1: 'N' starts no row and no hot spot line; the first "
       "line holds \"hot spot X Y\" or the first row of pixels (. # O ~), "
       "and a picture has no comments\n",
       {{"notes.txt", "Notes\n" + rows("................")}}},
      {"a Windows .cur",
       {{"win.cur", kWindowsCursor}},
       {"hand", "win.cur"},
       1,
       "kavro-embed: win.cur is no cursor file: its third word is 1, not 0 "
       "(a Windows .cur counts its images there)\n",
       {{"win.cur", kWindowsCursor}}},
      {"a short cursor file",
       {{"short.cur", cursor.substr(0, 69)}},
       {"hand", "short.cur"},
       1,
       "kavro-embed: short.cur is no cursor file: it holds 69 bytes, and a "
       "cursor file at least 70\n",
       {{"short.cur", cursor.substr(0, 69)}}},
      {"a short cursor file with --hot-spot",
       {{"short.cur", cursor.substr(0, 69)}},
       {"--hot-spot", "0", "0", "hand", "short.cur"},
       1,
       "kavro-embed: short.cur is no cursor file: it holds 69 bytes, and a "
       "cursor file at least 70\n",
       {{"short.cur", cursor.substr(0, 69)}}},
      {"an empty file",
       {{"empty.txt", ""}},
       {"hand", "empty.txt"},
       1,
       "kavro-embed: empty.txt is no cursor file: it holds 0 bytes, and a "
       "cursor file at least 70\n",
       {{"empty.txt", ""}}},
      {"a bad picture",
       {{"bad.txt", rows("......x.........")}},
       {"hand", "bad.txt"},
       1,
       "bad.txt:1:7: 'x' is no pixel...",
       {{"bad.txt", rows("......x.........")}}},
      {"a source that is not there",
       {},
       {"hand", "missing.cur"},
       1,
       "kavro-embed: cannot open missing.cur: ...",
       {}},
      // Linux opens a folder, and fails to read it; Windows fails to open it.
      {"a folder as the source",
       {{"d", "<folder>"}},
       {"hand", "d"},
       1,
       std::string("kavro-embed: cannot ") + (g_windows ? "open" : "read") +
           " d: ...",
       {{"d", "<folder>"}}},
      {"a folder named NAME.c",
       {{"hand.cur", cursor}, {"hand.c", "<folder>"}},
       {"hand", "hand.cur"},
       1,
       std::string("kavro-embed: cannot ") + (g_windows ? "open" : "read") +
           " the earlier hand.c: ...",
       {{"hand.cur", cursor}, {"hand.c", "<folder>"}}},
      // The path of each file takes the folder's own slash.
      {"-o a folder whose name ends in a slash",
       {{"hand.cur", cursor}, {"out", "<folder>"}, {"out/hand.c", kOwn}},
       {"-o", "out/", "hand", "hand.cur"},
       1,
       "kavro-embed: out/hand.c was not written by kavro-embed, so it is "
       "kept; move it away, or choose another NAME\n",
       {{"hand.cur", cursor}, {"out", "<folder>"}, {"out/hand.c", kOwn}}},
      {"-o a folder that is not there",
       {{"hand.cur", cursor}},
       {"-o", "out", "hand", "hand.cur"},
       1,
       "kavro-embed: cannot use the folder out: ...",
       {{"hand.cur", cursor}}},
      {"-o a file",
       {{"hand.cur", cursor}},
       {"-o", "hand.cur", "hand", "hand.cur"},
       1,
       "kavro-embed: hand.cur is no folder; -o takes the folder to write in\n",
       {{"hand.cur", cursor}}},
      {"a name that starts with a dash, after --",
       {{"-hand.cur", cursor}},
       {"--", "-x", "-hand.cur"},
       2,
       "kavro-embed: NAME '-x' is not a C identifier; use letters, digits "
       "and '_', not starting with a digit\n" +
           std::string(kUsage),
       {{"-hand.cur", cursor}}},
      {"a source that starts with a dash, after --",
       {{"-hand.cur", cursor}},
       {"--", "hand", "-hand.cur"},
       0,
       "",
       Files{{"-hand.cur", cursor}} + written("hand")},
  };
  for (const Case& c : cases) {
    expect_case(c);
  }
}

// Each file given by mistake is named for what it is, and no file is
// written; an image also where --hot-spot says that the header is not read.
void EmbedTest::expect_named(const MistakenFile& c) {
  SCOPED_TRACE(c.name);
  ASSERT_TRUE(remove_tree(dir_));
  ASSERT_EQ(mkdir(dir_.c_str(), 0700), 0);
  write_all({{c.name, c.bytes}});
  // Its status, its messages and how many files are there after it.
  const auto result = [&](const Words& args) {
    const Outcome outcome = run(args);
    return std::to_string(outcome.status) + " " + outcome.err + " " +
           std::to_string(all_files().size());
  };
  const std::string refused = "1 " + c.embed + " 1";
  EXPECT_EQ(result({"hand", c.name}), c.embed.empty() ? "0  3" : refused);
  if (c.embed.find(" image, ") != std::string::npos) {
    EXPECT_EQ(result({"--hot-spot", "0", "0", "hand", c.name}), refused);
  }
}

TEST_F(EmbedTest, NamesAFileGivenByMistake) {
  for (const MistakenFile& c : mistaken_files()) {
    expect_named(c);
  }
}

// A backslash is a separator on Windows alone: elsewhere it may end the
// name of a folder.
TEST_F(EmbedTest, WritesInAFolderWhoseNameEndsInABackslash) {
  if (g_windows) {
    GTEST_SKIP() << "a backslash ends a folder's name on Windows";
  }
  write_file("hand.cur", picture_cursor());
  ASSERT_EQ(mkdir(path("out\\").c_str(), 0755), 0);
  const Outcome made = run({"-o", "out\\", "hand", "hand.cur"});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(files("out\\"), (Words{"hand.c", "hand.h"}));
}

// The folder `dir`/ddd.../fff... of `length` bytes, made through folders
// whose names are short enough for any file system; "" where it cannot be.
std::string long_folder(const std::string& dir, std::size_t length) {
  std::string folder = dir;
  while (folder.size() + 1 + 200 + 1 + 100 < length) {
    folder += "/" + std::string(200, 'd');
    if (mkdir(folder.c_str(), 0755) != 0) {
      return "";
    }
  }
  folder += "/" + std::string(length - folder.size() - 1, 'f');
  return mkdir(folder.c_str(), 0755) == 0 ? folder : "";
}

// The longest path of NAME.c and NAME.h is 4095 bytes, which with its '\0'
// fills kavro-embed's 4096 (Linux's PATH_MAX): that one is written, and one
// byte more is refused, before anything is written.
TEST_F(EmbedTest, WritesThePathsThatFitAndRefusesOneByteMore) {
  if (g_windows) {
    GTEST_SKIP() << "a Windows path ends far sooner, at 260 bytes";
  }
  write_file("hand.txt", kPicture);
  const std::string fits(20, 'n');
  const std::string longer(21, 'n');
  const std::string folder = long_folder(dir_, 4095 - (1 + 20 + 2));
  ASSERT_NE(folder, "");
  const Outcome made = run({"-o", folder, fits, "hand.txt"});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(names_in(folder), (Words{fits + ".c", fits + ".h"}));
  const Outcome refused = run({"-o", folder, longer, "hand.txt"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "kavro-embed: the path of " + longer + ".c in " +
                             folder + " is too long\n");
  EXPECT_EQ(names_in(folder), (Words{fits + ".c", fits + ".h"}));
}

// A picture without its hot spot line is told by its first pixel, each of
// the four: it converts as the same picture does after "hot spot 0 0".
class EmbedStartTest : public EmbedTest {
 protected:
  void check(char pixel);
};

void EmbedStartTest::check(char pixel) {
  SCOPED_TRACE(pixel);
  ASSERT_TRUE(remove_tree(dir_) && mkdir(dir_.c_str(), 0755) == 0);
  const std::string drawn = pixel + kPictureRows.substr(1);
  write_all({{"rows", "<folder>"}, {"line", "<folder>"}, {"rows.txt", drawn}});
  write_file("line.txt", "hot spot 0 0\n" + drawn);
  EXPECT_EQ(run({"-o", "rows", "hand", "rows.txt"}).status, 0);
  ASSERT_EQ(run({"-o", "line", "hand", "line.txt"}).status, 0);
  EXPECT_EQ(contents("rows/hand.c"), contents("line/hand.c"));
  EXPECT_EQ(contents("rows/hand.h"), contents("line/hand.h"));
}

TEST_F(EmbedStartTest, TellsAPictureByEachPixelThatMayStartIt) {
  for (const char pixel : {'.', '#', 'O', '~'}) {
    check(pixel);
  }
}

// Makes in `dir` the folders elsewhere and shared, sticky and for anyone to
// write, and in it evil, nobody's link to elsewhere; whether all was made.
bool plant_folder_link(const std::string& dir) {
  const passwd* nobody = getpwnam("nobody");
  const std::string link = dir + "/shared/evil";
  return nobody != nullptr && mkdir((dir + "/elsewhere").c_str(), 0755) == 0 &&
         mkdir((dir + "/shared").c_str(), 0777) == 0 &&
         chmod((dir + "/shared").c_str(), 01777) == 0 &&
         symlink("../elsewhere", link.c_str()) == 0 &&
         lchown(link.c_str(), nobody->pw_uid, static_cast<gid_t>(-1)) == 0;
}

// -o through another user's link to a folder, in a sticky folder that
// anyone may write, as /tmp: not followed, as the kernel's
// protected_symlinks would not, and nothing is written where it points.
TEST_F(EmbedTest, FollowsNoOtherUsersFolderLinkInAStickyFolder) {
  if (g_windows || geteuid() != 0) {
    GTEST_SKIP() << "needs root, to give the link away";
  }
  write_file("hand.txt", kPicture);
  ASSERT_TRUE(plant_folder_link(dir_));
  const Outcome refused = run({"-o", "shared/evil", "hand", "hand.txt"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "kavro-embed: cannot create shared/evil/hand.c: " +
                             std::string(std::strerror(EACCES)) +
                             " (another user's link in a sticky folder that "
                             "anyone may write is not followed)\n");
  EXPECT_EQ(files("elsewhere"), Words{});
}

// A FIFO is no file of kavro-embed's: refused at once, not waited on.
TEST_F(EmbedTest, RefusesAFifoInNameCsPlaceWithoutWaitingOnIt) {
  if (g_windows) {
    GTEST_SKIP() << "Windows has no FIFOs";
  }
  write_file("hand.cur", picture_cursor());
  ASSERT_EQ(mkfifo(path("hand.c").c_str(), 0600), 0);
  const Outcome refused = run({"hand", "hand.cur"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "kavro-embed: hand.c was not written by kavro-embed, so it is "
            "kept; move it away, or choose another NAME\n");
  EXPECT_EQ(files(), (Words{"hand.c", "hand.cur"}));
}

// A write that fails (a full disk) says, with the system's reason, what it
// left of the earlier NAME.c: kept where it is replaced whole, or written in
// place (a name with no room for the new file's beside it) over the earlier
// text, which a write that reached nothing leaves as it was; removed where
// the text reached it in place and cutting it to its length failed;
// nothing where there was none.
struct WriteFaultRow {
  const char* what;
  bool earlier;
  bool in_place;
  const char* fault;  // strace's injection
  int error;
  const char* left;  // the message's end
  bool kept;         // the earlier file is left as it was
};

// A failure of NAME.h once NAME.c was replaced says so, as the two are one
// run's no longer, with status 1; a run after it mends both.
struct SecondFaultRow {
  const char* what;
  bool earlier_header;  // an earlier hand.h, of another hot spot
  const char* call;     // the call that fails: its name, and the text of
  const char* marker;   // its line in a trace of the run
  const char* error;    // strace's name of its errno
  std::string message;  // what follows "kavro-embed: cannot "
};

class EmbedFaultTest : public EmbedTest {
 protected:
  void make_earlier(const WriteFaultRow& row, const std::string& name);
  void check(const WriteFaultRow& row);
  void expect_failed_close(const std::string& source);
  void make_pair_folder(const SecondFaultRow& row);
  int second_fault_when(const SecondFaultRow& row);
  void check_second(const SecondFaultRow& row);
  Outcome fail_rename_of_hand_h(int nth);
  void leave_new_c_beside_old_h();
  void expect_read_error(const char* source);
};

// Leaves kavro-embed's hand.c of another picture as `name`, reached through
// the link hand.c where the row writes in place.
void EmbedFaultTest::make_earlier(const WriteFaultRow& row,
                                  const std::string& name) {
  write_file("other.txt", "O" + kPictureRows.substr(1));
  ASSERT_EQ(run({"hand", "other.txt"}).status, 0);
  ASSERT_EQ(rename(path("hand.c").c_str(), path(name).c_str()), 0);
  if (row.in_place) {
    ASSERT_EQ(symlink(name.c_str(), path("hand.c").c_str()), 0);
  }
}

void EmbedFaultTest::check(const WriteFaultRow& row) {
  SCOPED_TRACE(row.what);
  ASSERT_TRUE(remove_tree(dir_) && mkdir(dir_.c_str(), 0755) == 0);
  write_file("hand.txt", kPicture);
  const std::string earlier = row.in_place ? std::string(250, 'n') : "hand.c";
  if (row.earlier) {
    make_earlier(row, earlier);
  }
  const std::string before = row.earlier ? contents(earlier) : "";
  const std::string trace = dir_ + ".trace";
  const Outcome failed = finish(
      start(under_strace({"-o", trace, "-e", std::string("inject=") + row.fault,
                          g_embed, "hand", "hand.txt"})));
  std::remove(trace.c_str());
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err, std::string("kavro-embed: cannot write hand.c: ") +
                            std::strerror(row.error) + row.left + "\n");
  struct stat status {};
  const bool left = stat(path(earlier).c_str(), &status) == 0;
  EXPECT_EQ(left ? contents(earlier) : "<gone>", row.kept ? before : "<gone>");
}

TEST_F(EmbedFaultTest, SaysWhatAFailedWriteLeftOfTheEarlierFile) {
  if (g_windows) {
    GTEST_SKIP() << "strace runs no Windows program";
  }
  constexpr char kFull[] = "write:error=ENOSPC:when=1";
  constexpr char kKept[] = "; an earlier file of that name is kept";
  const WriteFaultRow table[] = {
      {"no earlier file", false, false, kFull, ENOSPC, "", false},
      {"replaced whole", true, false, kFull, ENOSPC, kKept, true},
      {"written in place", true, true, kFull, ENOSPC, kKept, true},
      {"cut in place", true, true, "ftruncate:error=EIO:when=1", EIO,
       "; it was written in place, and is removed", false},
  };
  for (const WriteFaultRow& row : table) {
    check(row);
  }
}

TEST_F(EmbedFaultTest, SaysWhatTheFirstFileBecameWhenTheSecondFails) {
  if (g_windows) {
    GTEST_SKIP() << "strace runs no Windows program";
  }
  const std::string io = std::strerror(EIO);
  const std::string full = std::strerror(ENOSPC);
  const SecondFaultRow table[] = {
      {"the rename of hand.h", true, "rename", "hand.h", "EIO",
       "write hand.h: " + io +
           "; hand.c was replaced; hand.h is the earlier one; run again"},
      {"the new hand.h", true, "openat", "hand.h.kavro-", "ENOSPC",
       "create hand.h: " + full +
           "; hand.c was replaced; hand.h is the earlier one; run again"},
      {"no earlier hand.h", false, "rename", "hand.h", "EIO",
       "write hand.h: " + io + "; hand.c was replaced; run again"},
  };
  for (const SecondFaultRow& row : table) {
    check_second(row);
  }
}

// Leaves hand.c and hand.h of a.txt (hand.c alone where the row has no
// earlier header), and b.txt, of another hot spot and pixels.
void EmbedFaultTest::make_pair_folder(const SecondFaultRow& row) {
  ASSERT_TRUE(remove_tree(dir_) && mkdir(dir_.c_str(), 0755) == 0);
  write_file("a.txt", "hot spot 1 2\n" + kPictureRows);
  write_file("b.txt", "hot spot 5 -5\n~" + kPictureRows.substr(1));
  ASSERT_EQ(run({"hand", "a.txt"}).status, 0);
  if (!row.earlier_header) {
    ASSERT_EQ(std::remove(path("hand.h").c_str()), 0);
  }
}

// Which call the row's fault fails, from the trace of a run that works.
int EmbedFaultTest::second_fault_when(const SecondFaultRow& row) {
  const std::string trace = dir_ + ".trace";
  finish(start(under_strace(
      {"-o", trace, "-e", "trace=openat,rename", g_embed, "hand", "b.txt"})));
  return nth_call(take_lines(trace), row.call, row.marker);
}

void EmbedFaultTest::check_second(const SecondFaultRow& row) {
  SCOPED_TRACE(row.what);
  make_pair_folder(row);
  const int when = second_fault_when(row);
  ASSERT_GT(when, 0);
  make_pair_folder(row);
  const std::string earlier_header =
      row.earlier_header ? contents("hand.h") : "<none>";
  const Outcome failed = finish(start(
      under_strace({"-o", "/dev/null", "-e",
                    std::string("inject=") + row.call + ":error=" + row.error +
                        ":when=" + std::to_string(when),
                    g_embed, "hand", "b.txt"})));
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err, "kavro-embed: cannot " + row.message + "\n");
  EXPECT_EQ(contents("hand.h"), earlier_header);
  const Outcome again = run({"hand", "b.txt"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(std::make_pair(contents("hand.c"), contents("hand.h")),
            pair_alone("hand", "b.txt"));
}

// A run of b.txt whose `nth` rename fails.
Outcome EmbedFaultTest::fail_rename_of_hand_h(int nth) {
  return finish(
      start(under_strace({"-o", "/dev/null", "-e",
                          "inject=rename:error=EIO:when=" + std::to_string(nth),
                          g_embed, "hand", "b.txt"})));
}

// Leaves hand.c of b.txt beside hand.h of a.txt, by a run whose rename of
// hand.h failed.
void EmbedFaultTest::leave_new_c_beside_old_h() {
  const SecondFaultRow row{
      "the rename of hand.h", true, "rename", "hand.h", "EIO", ""};
  make_pair_folder(row);
  const int when = second_fault_when(row);
  ASSERT_GT(when, 0);
  make_pair_folder(row);
  EXPECT_EQ(
      fail_rename_of_hand_h(when).err,
      "kavro-embed: cannot write hand.h: " + std::string(std::strerror(EIO)) +
          "; hand.c was replaced; hand.h is the earlier one; run again\n");
}

// A run again after a failure of the second file that fails on it too
// says that the first holds the new text already: the pair is still no one
// run's, though this run replaced nothing.
TEST_F(EmbedFaultTest, SaysTheFirstFileHoldsTheNewTextWhenItFailsAgain) {
  if (g_windows) {
    GTEST_SKIP() << "strace runs no Windows program";
  }
  leave_new_c_beside_old_h();
  ASSERT_FALSE(HasFatalFailure());
  const std::string earlier_header = contents("hand.h");
  // Now hand.c holds the new text, and hand.h's rename is the run's first.
  const Outcome again = fail_rename_of_hand_h(1);
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "kavro-embed: cannot write hand.h: " +
                           std::string(std::strerror(EIO)) +
                           "; hand.c holds the new text already; hand.h is "
                           "the earlier one; run again\n");
  EXPECT_EQ(contents("hand.h"), earlier_header);
  EXPECT_EQ(run({"hand", "b.txt"}).status, 0);
  EXPECT_EQ(std::make_pair(contents("hand.c"), contents("hand.h")),
            pair_alone("hand", "b.txt"));
}

// A run killed in place, as it cuts NAME.c to its length (a hard link
// keeps it in place), leaves files that the next run takes for its own and
// mends: never an empty or foreign-looking one.
TEST_F(EmbedFaultTest, TakesWhatARunKilledInPlaceLeft) {
  if (g_windows) {
    GTEST_SKIP() << "strace runs no Windows program";
  }
  write_file("a.txt", "hot spot 1 2\n" + kPictureRows);
  write_file("b.txt", "hot spot 1 2\n~" + kPictureRows.substr(1));
  ASSERT_EQ(run({"hand", "a.txt"}).status, 0);
  ASSERT_EQ(link(path("hand.c").c_str(), path("keep.c").c_str()), 0);
  const Outcome killed = finish(start(under_strace(
      {"-o", "/dev/null", "-e", "inject=ftruncate:signal=SIGINT:when=1",
       g_embed, "hand", "b.txt"})));
  EXPECT_NE(killed.status, 0);
  const Outcome next = run({"hand", "b.txt"});
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(std::make_pair(contents("keep.c"), contents("hand.h")),
            pair_alone("hand", "b.txt"));
}

// An X bitmap of 16x16 pixels, all of them clear.
std::string blank_xbm() {
  std::string text =
      "#define x_width 16\n#define x_height 16\n"
      "static unsigned char x_bits[] = {\n";
  for (int i = 0; i < 32; ++i) {
    text += "0x00, ";
  }
  return text + "};\n";
}

// A read error of the source is reported with the system's reason: the
// first read, and the read of the rest of an X bitmap after the bytes that
// tell it, which is no picture's mistake; nothing is written.
TEST_F(EmbedFaultTest, ReportsAReadErrorOfItsSourceWithItsReason) {
  if (g_windows) {
    GTEST_SKIP() << "strace runs no Windows program";
  }
  expect_read_error("hand.txt");
  expect_read_error("a.xbm");
}

void EmbedFaultTest::expect_read_error(const char* source) {
  SCOPED_TRACE(source);
  const std::string trace = dir_ + ".trace";
  ASSERT_TRUE(remove_tree(dir_) && mkdir(dir_.c_str(), 0755) == 0);
  write_file("hand.txt", kPicture);
  write_file("a.xbm", blank_xbm());
  finish(start(under_strace(
      {"-o", trace, "-e", "trace=openat,read", g_embed, "hand", source})));
  // The X bitmap is read whole by the first read; the next, which finds its
  // end, is the read of its rest. No other file is read between the two.
  const int when =
      nth_read_after_open(take_lines(trace), "\"" + std::string(source) + "\"",
                          std::string(source) == "a.xbm" ? 2 : 1);
  ASSERT_GT(when, 0);
  std::remove(path("hand.c").c_str());  // written by the run traced
  std::remove(path("hand.h").c_str());
  const Outcome failed = finish(
      start(under_strace({"-o", "/dev/null", "-e",
                          "inject=read:error=EIO:when=" + std::to_string(when),
                          g_embed, "hand", source})));
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err, std::string("kavro-embed: cannot read ") + source +
                            ": " + std::strerror(EIO) + "\n");
  EXPECT_EQ(files(), (Words{"a.xbm", "hand.txt"}));
}

// The sources that a failed close is tried on, each read its own way: a
// picture, a cursor file, a Windows file (read after a cursor file's first
// bytes) and an X bitmap (after a picture's first line, as '#' is a pixel).
Files close_sources() {
  return {{"hand.txt", kPicture},
          {"hand.cur", picture_cursor()},
          {"win.cur", windows_bytes(four_kinds_file(2, 16, 1, 2))},
          {"hand.xbm", xbm_text("hand", Rows(16, "#O.............."), false)}};
}

// A failed close of the source fails the run with the system's reason, as
// what was read cannot be trusted, and writes nothing.
void EmbedFaultTest::expect_failed_close(const std::string& source) {
  SCOPED_TRACE(source);
  const std::string trace = dir_ + ".trace";
  const auto make_folder = [this] {
    ASSERT_TRUE(remove_tree(dir_) && mkdir(dir_.c_str(), 0755) == 0);
    write_all(close_sources());
  };
  make_folder();
  finish(start(under_strace(
      {"-o", trace, "-e", "trace=openat,close", g_embed, "hand", source})));
  const int when = nth_close_of(take_lines(trace), "\"" + source + "\"");
  ASSERT_GT(when, 0);  // the run traced has opened and closed it
  make_folder();
  const Outcome failed = finish(start(under_strace(
      {"-o", trace, "-e", "inject=close:error=EIO:when=" + std::to_string(when),
       g_embed, "hand", source})));
  std::remove(trace.c_str());
  EXPECT_EQ(failed.status, 1);
  // An X bitmap without its mask is noted as it is read, before the close.
  const std::string note =
      source == "hand.xbm"
          ? "kavro-embed: note: hand.xbm is an X bitmap without --mask, so no "
            "pixel of it is transparent: it is black where a bit is set, else "
            "white; give its mask with --mask FILE\n"
          : "";
  EXPECT_EQ(failed.err, note + "kavro-embed: cannot read " + source + ": " +
                            std::strerror(EIO) + "\n");
  EXPECT_EQ(all_files(), close_sources());
}

TEST_F(EmbedFaultTest, FailsWhenTheCloseOfItsSourceFails) {
  if (g_windows) {
    GTEST_SKIP() << "strace runs no Windows program";
  }
  for (const auto& [source, bytes] : close_sources()) {
    expect_failed_close(source);
  }
}

// A copy of kavro-embed that nobody may run, wherever the build tree is,
// and what the suite's setup could not do to make it.
std::string g_nobody_embed;
std::string g_nobody_failure;

// Root ignores file modes, so these run kavro-embed as nobody (through
// setpriv); anyone else runs it as themselves, whom the modes bind as well.
class EmbedUnprivilegedTest : public EmbedTest {
 protected:
  // A failure here would turn every case into a skip, which hides it: it is
  // kept, and fails each case instead.
  static void SetUpTestSuite() {
    if (!g_windows) {
      g_nobody_embed =
          copy_for_nobody(g_embed, "kavro-embed", &g_nobody_failure);
    }
  }

  static void TearDownTestSuite() {
    if (!g_nobody_embed.empty()) {
      EXPECT_TRUE(remove_nobody_copy(g_nobody_embed));
    }
  }

  void SetUp() override {
    if (g_windows) {
      GTEST_SKIP() << "setpriv and file owners are Linux's here";
    }
    if (geteuid() == 0 &&
        std::system("setpriv --version >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "running as root, and setpriv is missing";
    }
    ASSERT_EQ(g_nobody_failure, "") << "the suite's setup failed";
    EmbedTest::SetUp();
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  }

  // Runs kavro-embed with `args` as nobody where the test runs as root.
  Outcome run_as_nobody(const Words& args) {
    Words words = {g_nobody_embed};
    if (geteuid() == 0) {
      words = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
               g_nobody_embed};
    }
    words.insert(words.end(), args.begin(), args.end());
    return finish(start(words));
  }

  // Gives the file to nobody, where the test runs as root.
  [[nodiscard]] bool give_to_nobody(const std::string& name) const {
    const passwd* nobody = getpwnam("nobody");
    return geteuid() != 0 ||
           (nobody != nullptr &&
            chown(path(name).c_str(), nobody->pw_uid, nobody->pw_gid) == 0);
  }
};

// A NAME.c of the user's own that the user may write but not read (mode
// 0200) may be one of the user's own sources: it cannot be told from
// kavro-embed's, so it is kept, and the run fails with the reason.
TEST_F(EmbedUnprivilegedTest, KeepsAnEarlierNameCThatItMayNotRead) {
  write_file("hand.txt", kPicture);
  write_file("hand.c", kOwn);
  ASSERT_TRUE(give_to_nobody("hand.c"));
  ASSERT_EQ(chmod(path("hand.c").c_str(), 0200), 0);
  const Outcome refused = run_as_nobody({"hand", "hand.txt"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "kavro-embed: cannot open the earlier hand.c: " +
                             std::string(std::strerror(EACCES)) +
                             "; check that you may read it\n");
  EXPECT_EQ(contents("hand.c"), kOwn);
  EXPECT_EQ(files(), (Words{"hand.c", "hand.txt"}));
}

// The lines of the masks, from "/* SCREEN MASK" to the last value's, LF
// line breaks.
std::string mask_lines(const std::string& text) {
  const std::string plain = without_cr_before_lf(text);
  const std::size_t from = plain.find("/* SCREEN MASK");
  const std::size_t to = plain.rfind(",\n");
  return from == std::string::npos || to == std::string::npos || to < from
             ? "<none>"
             : plain.substr(from, to + 2 - from);
}

// kavro's cursor.c and kavro-embed's NAME.c of the same file hold the same
// values on the same lines, under the same comments.
TEST_F(EmbedTest, HoldsTheValuesAndCommentsOfKavrosCursorC) {
  std::string every_byte = std::string(6, '\0');
  for (int i = 0; i < 64; ++i) {
    every_byte += static_cast<char>(i * 37 + 11);
  }
  every_byte[6] = '\0';
  every_byte[7] = '\xff';
  every_byte[8] = '\r';
  every_byte[9] = '\n';
  const std::string examples = KAVRO_EXAMPLES_DIR "/";
  const std::pair<std::string, std::string> sources[] = {
      {"fixture", every_byte},
      {"picture", picture_cursor()},
      {"arrow", bytes_of(examples + "arrow.cur")},
      {"cross", bytes_of(examples + "cross.cur")},
      {"hourglass", bytes_of(examples + "hourglass.cur")}};
  for (const auto& [name, bytes] : sources) {
    expect_same_values(name, bytes);
  }
}

void EmbedTest::expect_same_values(const std::string& name,
                                   const std::string& bytes) {
  SCOPED_TRACE(name);
  write_file(name + ".cur", bytes);
  ASSERT_EQ(finish(start(with(g_kavro, {name + ".cur"}))).status, 0);
  const Outcome embedded = run({name, name + ".cur"});
  ASSERT_EQ(embedded.status, 0) << embedded.err;
  const std::string expected = mask_lines(contents("cursor.c"));
  EXPECT_NE(expected, "<none>");
  EXPECT_EQ(mask_lines(contents(name + ".c")), expected);
}

// Sets the file's time stamps an hour back.
void age(const std::string& file) {
  struct stat status {};
  ASSERT_EQ(stat(file.c_str(), &status), 0);
  const utimbuf times{status.st_atime - 3600, status.st_mtime - 3600};
  ASSERT_EQ(utime(file.c_str(), &times), 0);
}

long modified(const std::string& file) {
  struct stat status {};
  return stat(file.c_str(), &status) == 0 ? static_cast<long>(status.st_mtime)
                                          : -1;
}

// A file whose text stays is not written, so that its time stamp stays;
// new pixels change the source alone, so that no file that includes the
// header is built again; a new hot spot changes the header, and the
// source, which names the header's stamp.
TEST_F(EmbedTest, WritesAFileOnlyWhenItsTextChanges) {
  write_file("hand.txt", kPicture);
  ASSERT_EQ(run({"hand", "hand.txt"}).status, 0);
  age(path("hand.c"));
  age(path("hand.h"));
  const long source_time = modified(path("hand.c"));
  const long header_time = modified(path("hand.h"));
  ASSERT_EQ(run({"hand", "hand.txt"}).status, 0);
  EXPECT_EQ(modified(path("hand.c")), source_time);
  EXPECT_EQ(modified(path("hand.h")), header_time);
  write_file("hand.txt", "hot spot 3 -2\n~" + kPictureRows.substr(1));
  ASSERT_EQ(run({"hand", "hand.txt"}).status, 0);
  EXPECT_GT(modified(path("hand.c")), source_time);
  EXPECT_EQ(modified(path("hand.h")), header_time);
  age(path("hand.c"));
  const long new_source_time = modified(path("hand.c"));
  write_file("hand.txt", "hot spot 1 1\n" + kPictureRows);
  ASSERT_EQ(run({"hand", "hand.txt"}).status, 0);
  EXPECT_GT(modified(path("hand.c")), new_source_time);
  EXPECT_GT(modified(path("hand.h")), header_time);
  const Files expected = Files{{"hand.txt", "hot spot 1 1\n" + kPictureRows}} +
                         written("hand", "1", "1");
  EXPECT_EQ(all_files(), expected);
}

// The files that each run writes alone, one run at a time.
Texts EmbedTest::write_each_alone(const std::vector<Conversion>& runs) {
  Texts texts;
  for (const Conversion& r : runs) {
    EXPECT_EQ(mkdir(path("alone").c_str(), 0755), 0);
    const Outcome alone = run({"-o", "alone", r.name, r.source});
    EXPECT_EQ(alone.status, 0) << alone.err;
    for (const char* extension : {".c", ".h"}) {
      texts[r.name + extension].insert(contents("alone/" + r.name + extension));
    }
    EXPECT_TRUE(remove_tree(path("alone")));
  }
  return texts;
}

// Starts every run in the folder "together", then waits for them all.
void EmbedTest::run_all_at_once(const std::vector<Conversion>& runs) {
  EXPECT_EQ(mkdir(path("together").c_str(), 0755), 0);
  std::vector<pid_t> started;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    started.push_back(
        start(with(g_embed, {"-o", "together", runs[i].name, runs[i].source}),
              std::to_string(i)));
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Outcome together = finish(started[i], std::to_string(i));
    EXPECT_EQ(together.status, 0) << runs[i].name << ": " << together.err;
    EXPECT_EQ(together.err, "");
  }
}

// The picture with the hot spot (`x`, `y`).
std::string picture_with_hot_spot(int x, int y) {
  return "hot spot " + std::to_string(x) + " " + std::to_string(y) + "\n" +
         kPictureRows;
}

// cursorN from pN.txt.
Conversion numbered(int number) {
  const std::string text = std::to_string(number);
  return {"cursor" + text, "p" + text + ".txt"};
}

// Runs at once in one folder: many NAMEs, each run several times, and one
// NAME that runs with two cursors at once. Every run ends with 0, each
// file holds one run's whole text, and nothing else is left there.
TEST_F(EmbedTest, ManyRunsAtOnceInOneFolderKeepEachCursorWhole) {
  write_file("arrow.cur", bytes_of(KAVRO_EXAMPLES_DIR "/arrow.cur"));
  std::vector<Conversion> runs;
  const std::size_t repeats = g_windows ? 2 : 4;
  for (int i = 0; i < 8; ++i) {
    const Conversion conversion = numbered(i);
    write_file(conversion.source, picture_with_hot_spot(i, -i));
    runs.insert(runs.end(), repeats, conversion);
  }
  for (std::size_t repeat = 0; repeat < 2 * repeats; ++repeat) {
    runs.push_back({"shared", repeat % 2 == 0 ? "arrow.cur" : "p1.txt"});
  }
  const Texts texts = write_each_alone(runs);
  ASSERT_EQ(texts.at("shared.c").size(), 2U);  // two cursors in one NAME
  run_all_at_once(runs);
  std::vector<std::string> names;
  for (const auto& [name, candidates] : texts) {
    names.push_back(name);
    EXPECT_EQ(candidates.count(contents("together/" + name)), 1U)
        << name << ":\n"
        << contents("together/" + name);
  }
  EXPECT_EQ(files("together"), names);
}

// The pair of files a run of `name` from `source` writes alone.
std::pair<std::string, std::string> EmbedTest::pair_alone(
    const std::string& name, const std::string& source) {
  EXPECT_EQ(mkdir(path("alone").c_str(), 0755), 0);
  EXPECT_EQ(run({"-o", "alone", name, source}).status, 0);
  std::pair<std::string, std::string> pair = {contents("alone/" + name + ".c"),
                                              contents("alone/" + name + ".h")};
  EXPECT_TRUE(remove_tree(path("alone")));
  return pair;
}

// Two runs at once of one NAME from two sources, round after round, with
// x.c and x.h replaced whole or, as other names hold them, written in
// place: each run ends with 0 and says nothing (none takes a file another
// is writing for a foreign one), and the pair left is one run's, the
// pixels and the hot spot of one source, never one file of each.
TEST_F(EmbedTest, RunsAtOnceOfOneNameLeaveOneRunsPair) {
  if (g_windows) {
    GTEST_SKIP() << "Windows runs take no turns across the two files (no "
                    "lock on a folder there); the stamp keeps their pair "
                    "from compiling";
  }
  write_file("a.txt", picture_with_hot_spot(1, 2));
  write_file("b.txt", "hot spot 5 -5\n~" + kPictureRows.substr(1));
  const auto from_a = pair_alone("x", "a.txt");
  const auto from_b = pair_alone("x", "b.txt");
  for (const bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "in place" : "replaced whole");
    ASSERT_EQ(run({"x", "a.txt"}).status, 0);
    // Other names for both make every run write them in place.
    ASSERT_TRUE(!in_place ||
                (link(path("x.c").c_str(), path("keep.c").c_str()) == 0 &&
                 link(path("x.h").c_str(), path("keep.h").c_str()) == 0));
    EXPECT_EQ(rounds_of_two_runs(from_a, from_b), "")
        << "rounds that failed, or left a pair of two runs";
    std::remove(path("keep.c").c_str());
    std::remove(path("keep.h").c_str());
  }
}

// Runs x from a.txt and from b.txt at once, 100 times, and tells of each
// round where one failed or the pair left is neither `from_a` nor `from_b`.
std::string EmbedTest::rounds_of_two_runs(const Pair& from_a,
                                          const Pair& from_b) {
  std::string wrong;
  for (int round = 0; round < 100; ++round) {
    const pid_t a = start(with(g_embed, {"x", "a.txt"}), "a");
    const pid_t b = start(with(g_embed, {"x", "b.txt"}), "b");
    const Outcome from_a_run = finish(a, "a");
    const Outcome from_b_run = finish(b, "b");
    const Pair left = {contents("x.c"), contents("x.h")};
    if (from_a_run.status != 0 || from_b_run.status != 0) {
      wrong += std::to_string(round) + ": " + from_a_run.err + from_b_run.err;
    } else if (left != from_a && left != from_b) {
      wrong += std::to_string(round) + ": mixed\n";
    }
  }
  return wrong;
}

TEST_F(EmbedTest, RefusesAWrongCommandLineWithStatusTwo) {
  const struct {
    Words args;
    std::string why;
  } cases[] = {
      {{}, "missing operand"},
      {{"hand"}, "missing operand"},
      {{"hand", "a", "b"}, "extra operand 'b'"},
      {{"-x", "hand", "a"}, "unknown option '-x'"},
      {{"-o"}, "missing value for option '-o'"},
      {{"--hot-spot", "1"}, "missing values for option '--hot-spot'"},
      {{"-o", "a", "-o", "b", "hand", "a"}, "repeated option '-o'"},
      {{"--const", "--const", "hand", "a"}, "repeated option '--const'"},
      {{"hand", "a", "-x"}, "unknown option '-x'"},
      {{"hand", "a", "--for"}, "missing value for option '--for'"},
      {{"--for=sdl", "hand", "a", "--for", "x11"}, "repeated option '--for'"},
      {{"hand", "--", "a", "-o"}, "extra operand '-o'"},
      {{"hand", "a", "--const=yes"}, "option '--const' takes no value"},
      {{"--hot-spot=1", "2", "hand", "a"},
       "option '--hot-spot' takes its values as words of their own, not "
       "after '='"},
      {{"--mask", "-", "hand", "-"},
       "'-' is given for both the cursor and --mask, and standard input can "
       "be read only once; give one of them as a file"},
      {{"--hot-spot", "17", "0", "hand", "a"},
       "--hot-spot takes two whole numbers from -16 to 16, x and then y, not "
       "'17 0'"},
      {{"--hot-spot", "+1", "0", "hand", "a"},
       "--hot-spot takes two whole numbers from -16 to 16, x and then y, not "
       "'+1 0'"},
      {{"--hot-spot", "1", "0x", "hand", "a"},
       "--hot-spot takes two whole numbers from -16 to 16, x and then y, not "
       "'1 0x'"},
      {{"", "a"},
       "NAME '' is not a C identifier; use letters, digits and '_', not "
       "starting with a digit"},
      {{"hand.c", "a"},
       "NAME 'hand.c' is not a C identifier; use letters, digits and '_', "
       "not starting with a digit"},
      {{"1hand", "a"},
       "NAME '1hand' is not a C identifier; use letters, digits and '_', not "
       "starting with a digit"},
      {{"hand_hot_x", "a"},
       "NAME 'hand_hot_x' ends like the hot spot macros of another cursor "
       "(NAME_hot_x, NAME_hot_y); choose another name"},
      {{"hand_hot_y", "a"},
       "NAME 'hand_hot_y' ends like the hot spot macros of another cursor "
       "(NAME_hot_x, NAME_hot_y); choose another name"},
      {{"class", "a"},
       "NAME 'class' is a keyword of C or C++; choose another name"},
      {{"main", "a"},
       "NAME 'main' is the name of the program's main function in C and "
       "C++; choose another name"},
      {{"Stdio", "a"},
       "NAME 'Stdio' would make the header Stdio.h, which hides the C "
       "library's <stdio.h> from sources that include its folder; choose "
       "another name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const Outcome refused = run(c.args);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "kavro-embed: " + c.why + "\n" + kUsage);
  }
  EXPECT_EQ(files(), Words{});
}

TEST_F(EmbedTest, PrintsItsHelpAndVersion) {
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(
      help.out.rfind("Usage: kavro-embed [OPTION]... [--] NAME SOURCE\n", 0),
      0U)
      << help.out;
  EXPECT_EQ(help.err, "");
  const Outcome version = run({"--hot-spot", "1", "2", "--version", "a"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "kavro-embed (kavro) 1.0\n");
  // After the operands too, but not after "--".
  EXPECT_EQ(run({"a", "b", "--version"}).out, "kavro-embed (kavro) 1.0\n");
  EXPECT_EQ(run({"--", "a", "--version"}).status, 1);
  EXPECT_EQ(files(), Words{});
}

// "-" is standard input, here a pipe, read as a file of the same bytes is;
// its messages name it "(standard input)".
TEST_F(EmbedTest, ReadsStandardInputForADash) {
  const std::string cursor = picture_cursor();
  // A cursor file's bytes after its 70 are not read, as in a file.
  for (const std::string& source :
       {kPicture, cursor, cursor + std::string(256UL * 1024, 'x')}) {
    const Outcome made = run_on_input({"hand", "-"}, source);
    EXPECT_EQ(std::to_string(made.status) + made.err, "0");
    EXPECT_EQ(all_files(), written("hand"));
  }
  const Outcome differs =
      run_on_input({"--hot-spot", "0", "0", "hand", "-"}, kPicture);
  EXPECT_EQ(differs.err,
            "kavro-embed: --hot-spot 0 0 differs from the hot spot 3 -2 of "
            "(standard input)'s first line; leave out one of them\n");
  EXPECT_EQ(run_on_input({"hand", "-"}, std::string("\x03\x00", 2)).err,
            "kavro-embed: (standard input) is no cursor file: it holds 2 "
            "bytes, and a cursor file at least 70\n");
}

// The runs of --for and --inverted.
class EmbedFormTest : public EmbedTest {
 protected:
  // Runs `words` into the new folder `folder`, and compares its two files
  // whole with those kept for `form` in tests/embed_forms/.
  void expect_kept_files(const std::string& folder, const std::string& form,
                         const Words& words) {
    const std::string kept = KAVRO_TESTS_DIR "/embed_forms/";
    ASSERT_EQ(mkdir(path(folder).c_str(), 0755), 0);
    Words all = {"-o", folder};
    all.insert(all.end(), words.begin(), words.end());
    const Outcome made = run(all);
    EXPECT_EQ(made.status, 0) << made.err;
    for (const char* file : {"/hand.c", "/hand.h"}) {
      EXPECT_EQ(contents(folder + file),
                bytes_of(kept + form + file + ".expected"))
          << file;
    }
  }

  // Checks what a run left as "hand": nothing new where `call` is nullptr,
  // the DOS form's files where it is "dos", and otherwise files of the form
  // whose NAME.h names `call` in its first line.
  void expect_made(const char* call, const Files& before) {
    if (call == nullptr) {
      EXPECT_EQ(all_files(), before);
      return;
    }
    if (std::string(call) == "dos") {
      EXPECT_EQ(contents("hand.h"), picture_header("hand", "-1", "2"));
      return;
    }
    const std::string first_line =
        "/* Made by kavro-embed: the cursor hand for " + std::string(call) +
        ". */\n";
    EXPECT_EQ(contents("hand.h").rfind(first_line, 0), 0U)
        << contents("hand.h");
    EXPECT_EQ(contents("hand.c").rfind(first_line, 0), 0U)
        << contents("hand.c");
  }
};

// A two-colour cursor as a colour source draws it: each pixel of a
// picture's 16 rows as straight RGBA, row 0 first. A transparent pixel
// keeps a colour, which alpha 0 makes of no account.
std::vector<Bytes> picture_rgba(const std::string& picture) {
  std::vector<Bytes> pixels;
  std::size_t at =
      picture.rfind("hot spot", 0) == 0 ? picture.find('\n') + 1 : 0;
  for (std::size_t row = 0; row < 16; ++row, at += 17) {
    for (std::size_t column = 0; column < 16; ++column) {
      switch (picture.at(at + column)) {
        case '#':
          pixels.emplace_back("\x00\x00\x00\xff", 4);
          break;
        case 'O':
          pixels.emplace_back("\xff\xff\xff\xff", 4);
          break;
        case '~':
          pixels.emplace_back("\xff\x00\xff\xff", 4);
          break;
        default:
          pixels.emplace_back("\x12\x34\x56\x00", 4);
      }
    }
  }
  return pixels;
}

// A 16x16 RGBA PNG of `pixels`.
Bytes rgba_png(const std::vector<Bytes>& pixels) {
  Bytes lines;
  for (std::size_t at = 0; at < pixels.size(); ++at) {
    lines += (at % 16 == 0 ? Bytes(1, '\0') : Bytes()) + pixels[at];
  }
  return make_png(16, 16, 8, 6, lines);
}

// The 16x16 image of 32 bits with alpha of a Windows file: rows bottom
// up, BGRA, then an AND mask that alpha makes of no account.
Bytes rgba_bitmap(const std::vector<Bytes>& pixels) {
  Bytes image = info_header(16, 16, 32, 0);
  for (std::size_t row = 16; row-- > 0;) {
    for (std::size_t column = 0; column < 16; ++column) {
      const Bytes& rgba = pixels[16 * row + column];
      image += {rgba[2], rgba[1], rgba[0], rgba[3]};
    }
  }
  image += Bytes(std::size_t{16} * 4, '\0');
  return image;
}

// A .cur of `pixels`, its hot spot `x` `y`.
Bytes rgba_cur(const std::vector<Bytes>& pixels, unsigned x, unsigned y) {
  return windows_file(2, {{16, 16, x, y, rgba_bitmap(pixels)}});
}

// An .ico of `pixels` after a 1x1 image, so that --size must choose.
Bytes rgba_ico(const std::vector<Bytes>& pixels) {
  const Bytes one =
      info_header(1, 1, 32, 0) + Bytes("\0\0\0\xff", 4) + Bytes(4, '\0');
  return windows_file(
      1, {{1, 1, 1, 32, one}, {16, 16, 1, 32, rgba_bitmap(pixels)}});
}

// An Xcursor file of `pixels` at size 16, hot spot `x` `y`, before a 24
// of one pixel, so that --size must choose.
Bytes rgba_xcursor(const std::vector<Bytes>& pixels, unsigned x, unsigned y) {
  XcursorTestImage image = {16, 16, 16, x, y, {}};
  for (const Bytes& rgba : pixels) {
    const auto byte = [&rgba](std::size_t at) {
      return std::uint32_t{static_cast<unsigned char>(rgba[at])};
    };
    // Premultiplied: a pixel of alpha 0 is all 0.
    image.argb.push_back(byte(3) == 0 ? 0
                                      : byte(3) << 24U | byte(0) << 16U |
                                            byte(1) << 8U | byte(2));
  }
  return xcursor_file({image, {24, 1, 1, 0, 0, {0xff000000U}}});
}

// Each form's two files, compared whole with those kept in
// tests/embed_forms/ (as FORM/hand.c.expected, which no formatter
// takes for source), which were read pixel by pixel against hand.txt
// there: every comment, name and value, the X form with either colour for
// the inverted pixel, and --const; made of the picture, and alike of each
// colour source of its pixels (a PNG, a 32-bit .cur with its own hot spot,
// and an Xcursor file, with its own, and an .ico, each of two sizes).
TEST_F(EmbedFormTest, WritesEachFormsFilesWhole) {
  const std::string kept = KAVRO_TESTS_DIR "/embed_forms/";
  const std::string picture = bytes_of(kept + "hand.txt");
  ASSERT_EQ(picture.rfind("hot spot 3 2\n", 0), 0U);
  const std::vector<Bytes> pixels = picture_rgba(picture);
  write_all({{"hand.txt", picture},
             {"hand.png", rgba_png(pixels)},
             {"hand.cur", rgba_cur(pixels, 3, 2)},
             {"hand.xcursor", rgba_xcursor(pixels, 3, 2)},
             {"hand.ico", rgba_ico(pixels)}});
  const std::pair<const char*, Words> sources[] = {
      {"hand.txt", {}},
      {"hand.png", {"--hot-spot", "3", "2"}},
      {"hand.cur", {}},
      {"hand.xcursor", {"--size", "16"}},
      {"hand.ico", {"--size", "16", "--hot-spot", "3", "2"}},
  };
  const std::pair<const char*, Words> forms[] = {
      {"dos", {}},
      {"sdl", {"--for", "sdl"}},
      {"windows", {"--for", "windows"}},
      {"x11_black", {"--for", "x11", "--inverted", "black"}},
      {"x11_white", {"--for", "x11", "--inverted", "white"}},
      {"sdl_const", {"--const", "--for", "sdl"}},
  };
  for (const auto& [source, source_options] : sources) {
    for (const auto& [form, options] : forms) {
      SCOPED_TRACE(std::string(source) + " " + form);
      Words words = options;
      words.insert(words.end(), source_options.begin(), source_options.end());
      words.insert(words.end(), {"hand", source});
      expect_kept_files(source + std::string("_") + form, form, words);
    }
  }
}

// --for and --inverted: each form's files, and each refusal of a cursor
// that its call cannot take, which leaves both files as they were.
TEST_F(EmbedFormTest, WritesEachFormOrRefusesWhatItsCallCannotTake) {
  // kPictureRows' row 0 holds an inverted pixel in column 3.
  const std::string inverted = "hot spot 3 2\n" + kPictureRows;
  const std::string plain = "hot spot 15 0\n" + rows("#O..............");
  const std::string negative = "hot spot -1 2\n" + kPictureRows;
  write_all({{"inverted.txt", inverted},
             {"plain.txt", plain},
             {"negative.txt", negative},
             {"rows.txt", kPictureRows},
             {"inverted.cur", picture_cursor()}});
  // Placed as every other fault of a picture is, its line and column.
  const std::string kInverted =
      "inverted.txt:2:4: the pixel is inverted, which an X cursor cannot "
      "show; say whether to draw it black or white (--inverted black or "
      "--inverted white)\n";
  const struct {
    Words args;
    int status;
    std::string err;
    // The call NAME.h's first line names; "dos" for the DOS form's files,
    // nullptr where none are made.
    const char* call;
  } cases[] = {
      {{"--for", "sdl", "hand", "inverted.txt"}, 0, "", "SDL_CreateCursor"},
      {{"--for", "windows", "hand", "negative.txt"},
       1,
       "kavro-embed: negative.txt: the hot spot -1 2 lies outside the 32x32 "
       "image that CreateCursor takes; move it into 0..16 for each of x and "
       "y\n",
       nullptr},
      {{"--for", "windows", "hand", "inverted.txt"}, 0, "", "CreateCursor"},
      {{"--for", "x11", "hand", "inverted.txt"}, 1, kInverted, nullptr},
      // Without a hot spot line the rows start on line 1; a cursor file
      // has no lines.
      {{"--for", "x11", "hand", "rows.txt"},
       1,
       "rows.txt:1:4: the pixel is inverted, which an X cursor cannot show; "
       "say whether to draw it black or white (--inverted black or "
       "--inverted white)\n",
       nullptr},
      {{"--for", "x11", "hand", "inverted.cur", "--hot-spot", "0", "0"},
       1,
       "kavro-embed: inverted.cur: the pixel in row 0, column 3 (from 0) is "
       "inverted, which an X cursor cannot show; say whether to draw it "
       "black or white (--inverted black or --inverted white)\n",
       nullptr},
      {{"--for", "x11", "hand", "plain.txt"}, 0, "", "XCreatePixmapCursor"},
      {{"--for", "x11", "--inverted", "white", "hand", "inverted.txt"},
       0,
       "",
       "XCreatePixmapCursor"},
      {{"--for", "sdl", "--hot-spot", "16", "0", "hand", "plain.txt"},
       1,
       "kavro-embed: --hot-spot 16 0 differs from the hot spot 15 0 of "
       "plain.txt's first line; leave out one of them\n",
       nullptr},
      {{"--for", "sdl", "hand", "negative.txt"},
       1,
       "kavro-embed: negative.txt: the hot spot -1 2 lies outside the 16x16 "
       "image that SDL_CreateCursor takes; move it into 0..15 for each of x "
       "and y\n",
       nullptr},
      {{"--for", "dos", "hand", "negative.txt"}, 0, "", "dos"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Files before = all_files();
    const Outcome outcome = run(c.args);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, c.err);
    expect_made(c.call, before);
  }
}

// A form or colour that kavro-embed does not know, or a colour for a form
// that shows inverted pixels.
TEST_F(EmbedFormTest, RefusesAWrongFormOrColourWithStatusTwo) {
  const struct {
    Words args;
    std::string why;
  } wrong[] = {
      {{"--for", "SDL", "hand", "plain.txt"},
       "--for takes dos, sdl, windows, x11, sdl-color, glfw, xcursor or "
       "windows-color, not 'SDL'"},
      {{"--inverted", "black", "hand", "plain.txt"},
       "--inverted is for --for x11 only; the other calls show inverted "
       "pixels"},
      {{"--for", "sdl", "--inverted", "white", "hand", "plain.txt"},
       "--inverted is for --for x11 only; the other calls show inverted "
       "pixels"},
      {{"--for", "x11", "--inverted", "grey", "hand", "plain.txt"},
       "--inverted takes black or white, not 'grey'"},
  };
  for (const auto& c : wrong) {
    SCOPED_TRACE(c.why);
    const Outcome refused = run(c.args);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "kavro-embed: " + c.why + "\n" + kUsage);
  }
  EXPECT_EQ(files(), Words{});
}

// The colour sources, each made in the test from its own layout.
// A 3x2 RGBA PNG: row 0 opaque, half transparent and transparent.
Bytes colour_png() {
  const Bytes row0 =
      Bytes(1, '\0') + "\x0a\x14\x1e\xff" + "\x28\x32\x3c\x80" + Bytes(4, '\0');
  const Bytes row1 = Bytes(1, '\0') + Bytes(12, '\xff');
  return make_png(3, 2, 8, 6, row0 + row1);
}

// A 2x2 .cur of 32 bits with alpha, its hot spot (1, 0): rows bottom up,
// BGRA, then an AND mask that a 32-bit image with alpha ignores.
Bytes colour_cur() {
  Bytes image = info_header(2, 2, 32, 0);
  image += Bytes("\x30\x20\x10\xff\0\0\0\0", 8);          // row 1 (the bottom)
  image += Bytes("\x03\x02\x01\xff\x06\x05\x04\x80", 8);  // row 0
  image += Bytes(8, '\0');
  return windows_file(2, {{2, 2, 1, 0, image}});
}

// An Xcursor file of `images`, nominal sizes as given.
Bytes colour_xcursor(const std::vector<XcursorTestImage>& images) {
  return xcursor_file(images);
}

// An Xcursor file of `image` alone, its chunk `gap` bytes past the table
// of contents, so that kavro-embed, which reads the file forward, reaches
// the image by skipping just those bytes: the table, of comment entries
// (which point at nothing read) before the image's, ends past the bytes
// read at the start, where every source's kind is told.
Bytes gapped_xcursor(const XcursorTestImage& image, std::uint32_t gap) {
  constexpr std::uint32_t kEntries = 8;  // 16 + 8 * 12: the table ends at 112
  Bytes file = "Xcur";
  for (const std::uint32_t word : {16U, 0x10000U, kEntries}) {
    put_little32(&file, word);
  }
  for (std::uint32_t entry = 1; entry < kEntries; ++entry) {
    for (const std::uint32_t word : {0xFFFE0001U, 1U, 0U}) {
      put_little32(&file, word);
    }
  }
  for (const std::uint32_t word :
       {0xFFFD0002U, image.nominal, 16 + kEntries * 12 + gap}) {
    put_little32(&file, word);
  }
  return file + Bytes(gap, '\x55') + xcursor_chunk(image);
}

const XcursorTestImage kXcursor16 = {16, 2, 1,
                                     1,  0, {0xff102030U, 0x80008000U}};
const XcursorTestImage kXcursor24 = {24, 3, 1,
                                     2,  0, {0xff010203U, 0, 0xff040506U}};

// A colour run: what it is given and what it must leave.
struct ColourCase {
  const char* what;
  Files before;
  Words args;
  int status;
  std::string err;  // as Case's
  // Where it succeeds: lines that hand.h and hand.c must hold.
  std::string header_lines{};
  std::string source_line{};
};

std::string colour_defines(int width, int height, int x, int y) {
  return "#define hand_width (" + std::to_string(width) +
         ")\n#define hand_height (" + std::to_string(height) +
         ")\n#define hand_hot_x (" + std::to_string(x) +
         ")\n#define hand_hot_y (" + std::to_string(y) + ")\n";
}

// As expect_err, but where `expected` ends in "..." the message may run
// over lines, as --const's refusals do, the usage's too.
void expect_err_start(const std::string& err, const std::string& expected) {
  if (expected.size() < 3 ||
      expected.compare(expected.size() - 3, 3, "...") != 0) {
    expect_err(err, expected);
    return;
  }
  const std::string start = expected.substr(0, expected.size() - 3);
  EXPECT_EQ(err.rfind(start, 0), 0U) << err;
}

void expect_holds(const std::string& text, const std::string& lines) {
  EXPECT_NE(text.find(lines), std::string::npos) << text;
}

void EmbedTest::expect_colour_case(const ColourCase& c) {
  SCOPED_TRACE(c.what);
  ASSERT_TRUE(remove_tree(dir_));
  ASSERT_EQ(mkdir(dir_.c_str(), 0700), 0);
  write_all(c.before);
  const Outcome outcome = run(c.args);
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_EQ(outcome.out, "");
  expect_err_start(outcome.err, c.err);
  if (c.status != 0) {
    EXPECT_EQ(all_files(), c.before);
    return;
  }
  expect_holds(contents("hand.h"), c.header_lines);
  expect_holds(contents("hand.c"), c.source_line);
}

// Each colour source to a colour form, each pixel's bytes as the form's
// call takes them, and each refusal, which leaves the folder as it was; and
// what the two-colour forms refuse of a colour source.
TEST_F(EmbedTest, WritesEachColourSourceAsEachColourFormOrRefusesIt) {
  const Bytes two_sizes = colour_xcursor({kXcursor16, kXcursor24});
  const Bytes animation = colour_xcursor(
      {kXcursor16, {16, 2, 1, 0, 0, {0xff000000U, 0xff000000U}}});
  const std::vector<Bytes> plain = picture_rgba(kPictureRows);
  std::vector<Bytes> grey = plain;
  grey[16 + 5] = Bytes("\x80\x80\x80\xff", 4);  // x 5, y 1
  std::vector<Bytes> half = plain;
  half[16 + 16] = Bytes("\x00\x00\x00\x80", 4);  // x 0, y 2
  const ColourCase cases[] = {
      {"a PNG, hot spot from --hot-spot, straight RGBA",
       {{"a.png", colour_png()}},
       {"--for", "sdl-color", "--hot-spot", "2", "1", "hand", "a.png"},
       0,
       "",
       colour_defines(3, 2, 2, 1),
       "\t0x0A, 0x14, 0x1E, 0xFF, 0x28, 0x32, 0x3C, 0x80, 0x00, 0x00, 0x00, "
       "0x00,\n"},
      {"a PNG without --hot-spot",
       {{"a.png", colour_png()}},
       {"--for", "glfw", "hand", "a.png"},
       1,
       "kavro-embed: a.png holds no hot spot (a PNG or an .ico has none); "
       "give it with --hot-spot X Y\n"},
      {"a hot spot outside the image",
       {{"a.png", colour_png()}},
       {"--for", "glfw", "--hot-spot", "3", "0", "hand", "a.png"},
       1,
       "kavro-embed: a.png has its hot spot (3, 0) outside its 3x2 image, "
       "where it must lie (0..2, 0..1)\n"},
      {"a .cur of 32 bits, its own hot spot, BGRA top row first",
       {{"a.cur", colour_cur()}},
       {"--for", "windows-color", "--const", "hand", "a.cur"},
       0,
       "",
       colour_defines(2, 2, 1, 0),
       "\t0x03, 0x02, 0x01, 0xFF, 0x06, 0x05, 0x04, 0x80,\n"},
      {"a .cur's hot spot replaced by --hot-spot",
       {{"a.cur", colour_cur()}},
       {"--for", "windows-color", "--hot-spot", "0", "1", "hand", "a.cur"},
       0,
       "",
       colour_defines(2, 2, 0, 1),
       "\t0x03, 0x02, 0x01, 0xFF, 0x06, 0x05, 0x04, 0x80,\n"},
      {"an Xcursor size picked by --size, premultiplied words",
       {{"x", two_sizes}},
       {"--for", "xcursor", "--size", "24", "hand", "x"},
       0,
       "",
       colour_defines(3, 1, 2, 0),
       "\t0xFF010203, 0x00000000, 0xFF040506,\n"},
      {"an Xcursor image made straight for GLFW",
       {{"x", two_sizes}},
       {"--for", "glfw", "--size", "16", "hand", "x"},
       0,
       "",
       colour_defines(2, 1, 1, 0),
       "\t0x10, 0x20, 0x30, 0xFF, 0x00, 0xFF, 0x00, 0x80,\n"},
      {"an Xcursor file of two sizes without --size",
       {{"x", two_sizes}},
       {"--for", "glfw", "hand", "x"},
       1,
       "kavro-embed: x is an Xcursor file of the sizes 16 and 24; --size "
       "picks one\n"},
      {"a size the Xcursor file lacks",
       {{"x", two_sizes}},
       {"--for", "glfw", "--size", "32", "hand", "x"},
       1,
       "kavro-embed: x is an Xcursor file without the size 32; it holds 16 "
       "and 24\n"},
      // Read forward, the one byte before the image skipped.
      {"an Xcursor image one byte past its table's end",
       {{"x", gapped_xcursor(kXcursor16, 1)}},
       {"--for", "glfw", "hand", "x"},
       0,
       "",
       colour_defines(2, 1, 1, 0),
       "\t0x10, 0x20, 0x30, 0xFF, 0x00, 0xFF, 0x00, 0x80,\n"},
      {"an animation gives its first frame and says how many it holds",
       {{"x", animation}},
       {"--for", "sdl-color", "hand", "x"},
       0,
       "kavro-embed: note: x holds an animation of 2 frames at size 16; its "
       "first frame is taken\n",
       colour_defines(2, 1, 1, 0),
       "\t0x10, 0x20, 0x30, 0xFF, 0x00, 0xFF, 0x00, 0x80,\n"},
      {"--const for SDL, whose call takes void *",
       {{"a.png", colour_png()}},
       {"--for", "sdl-color", "--const", "--hot-spot", "0", "0", "hand",
        "a.png"},
       2,
       "kavro-embed: --const is refused for --for sdl-color: "
       "SDL_CreateRGBSurfaceWithFormatFrom takes the pixels as void *..."},
      {"--const for GLFW, whose GLFWimage holds unsigned char *",
       {{"x", two_sizes}},
       {"--for", "glfw", "--const", "--size", "16", "hand", "x"},
       2,
       "kavro-embed: --const is refused for --for glfw: ..."},
      {"a cursor file is no colour source",
       {{"c.cur", picture_cursor()}},
       {"--for", "xcursor", "hand", "c.cur"},
       1,
       "kavro-embed: c.cur is no PNG image, Xcursor file or Windows cursor "
       "or icon file, which a colour form is made of\n"},
      // The two-colour forms: a 16x16 source of their four kinds only.
      {"a grey pixel for a two-colour form",
       {{"g.png", rgba_png(grey)}},
       {"--hot-spot", "0", "0", "hand", "g.png"},
       1,
       "kavro-embed: g.png: the pixel at x 5, y 1 (from 0) is #808080FF; a "
       "two-colour form takes opaque black, white or #FF00FF (inverted), or "
       "fully transparent, and the colour forms (--for sdl-color, glfw, "
       "xcursor or windows-color) any colour\n"},
      {"a half-transparent pixel for a two-colour form",
       {{"h.png", rgba_png(half)}},
       {"--for", "sdl", "--hot-spot", "0", "0", "hand", "h.png"},
       1,
       "kavro-embed: h.png: the pixel at x 0, y 2 (from 0) is #00000080; "
       "..."},
      {"a 32x32 source for a two-colour form",
       {{"big.png", grey_png(32)}},
       {"--for", "x11", "--hot-spot", "0", "0", "hand", "big.png"},
       1,
       "kavro-embed: big.png holds a 32x32 image; a two-colour form takes "
       "16x16, and the colour forms (--for sdl-color, glfw, xcursor or "
       "windows-color) any size from 1 to 256\n"},
      {"an Xcursor size not 16x16 for a two-colour form",
       {{"x", two_sizes}},
       {"--for", "sdl", "--size", "16", "hand", "x"},
       1,
       "kavro-embed: x holds a 2x1 image; a two-colour form takes 16x16, "
       "..."},
      {"a PNG without --hot-spot for a two-colour form",
       {{"a.png", rgba_png(plain)}},
       {"--for", "windows", "hand", "a.png"},
       1,
       "kavro-embed: a.png holds no hot spot (a PNG or an .ico has none); "
       "give it with --hot-spot X Y\n"},
      {"a hot spot outside the two-colour form's range",
       {{"a.png", rgba_png(plain)}},
       {"--for", "windows", "--hot-spot", "-1", "2", "hand", "a.png"},
       1,
       "kavro-embed: a.png: the hot spot -1 2 lies outside the 32x32 image "
       "that CreateCursor takes; move it into 0..16 for each of x and y\n"},
      {"a .cur's own hot spot outside its 16x16 image",
       {{"o.cur", rgba_cur(plain, 16, 0)}},
       {"hand", "o.cur"},
       1,
       "kavro-embed: o.cur has its hot spot (16, 0) outside its 16x16 image, "
       "where it must lie (0..15, 0..15)\n"},
      {"an inverted pixel of a colour source for X, by its row and column",
       {{"a.png", rgba_png(plain)}},
       {"--for", "x11", "--hot-spot", "0", "0", "hand", "a.png"},
       1,
       "kavro-embed: a.png: the pixel in row 0, column 3 (from 0) is "
       "inverted, which an X cursor cannot show; say whether to draw it "
       "black or white (--inverted black or --inverted white)\n"},
      {"--mask with a colour source",
       {{"a.png", rgba_png(plain)}},
       {"--mask", "m.xbm", "--hot-spot", "0", "0", "hand", "a.png"},
       1,
       "kavro-embed: --mask is for an X bitmap, and a.png is none; leave it "
       "out\n"},
      {"--size for a picture",
       {{"p.txt", kPicture}},
       {"--for", "sdl", "--size", "16", "hand", "p.txt"},
       1,
       "kavro-embed: --size is for an Xcursor file or a Windows cursor or "
       "icon file of several sizes, and p.txt is none; leave it out\n"},
      {"--size for a PNG, which holds one image",
       {{"a.png", rgba_png(plain)}},
       {"--size", "16", "--hot-spot", "0", "0", "hand", "a.png"},
       1,
       "kavro-embed: --size is for an Xcursor file or a Windows cursor or "
       "icon file of several sizes, and a.png is none; leave it out\n"},
      // --size by the two-colour forms' rule for the colour forms too.
      {"--size for a PNG for a colour form",
       {{"a.png", colour_png()}},
       {"--for", "glfw", "--size", "24", "--hot-spot", "0", "0", "hand",
        "a.png"},
       1,
       "kavro-embed: --size is for an Xcursor file or a Windows cursor or "
       "icon file of several sizes, and a.png is none; leave it out\n"},
      {"--size for a Windows cursor of one 1-bit image for a colour form",
       {{"w.cur", windows_bytes(four_kinds_file(2, 16, 1, 2))}},
       {"--for", "sdl-color", "--size", "16", "hand", "w.cur"},
       1,
       "kavro-embed: --size is for an Xcursor file or a Windows cursor or "
       "icon file of several sizes, and w.cur is none; leave it out\n"},
      {"--size naming the one width of a .cur of colour",
       {{"a.cur", colour_cur()}},
       {"--for", "windows-color", "--size", "2", "hand", "a.cur"},
       0,
       "",
       colour_defines(2, 2, 1, 0),
       "\t0x03, 0x02, 0x01, 0xFF, 0x06, 0x05, 0x04, 0x80,\n"},
  };
  for (const ColourCase& c : cases) {
    expect_colour_case(c);
  }
}

// `bytes` with the little-endian word at `at` set to `value`.
Bytes with_word(Bytes bytes, std::size_t at, std::uint32_t value) {
  for (unsigned i = 0; i < 4; ++i) {
    bytes[at + i] = static_cast<char>((value >> (8U * i)) & 0xFFU);
  }
  return bytes;
}

// A broken colour source is refused with what is wrong with it, and the
// folder is left as it was, an earlier pair of kavro-embed's included.
TEST_F(EmbedTest, RefusesABrokenColourSourceAndWritesNothing) {
  const Bytes png = colour_png();
  Bytes bad_crc = png;
  bad_crc[20] ^= 1;  // the IHDR chunk's width, its CRC left as it was
  const Bytes huge = kPngSignature +
                     png_chunk("IHDR", png_header(65535, 65535, 8, 6)) +
                     png.substr(33);
  const Bytes wide =
      make_png(257, 1, 8, 0, Bytes(1, '\0') + Bytes(257, '\x10'));
  const Bytes xcursor = colour_xcursor({kXcursor16});
  // The header's 16 bytes, then each entry of the table of contents: its
  // type, its subtype (the nominal size) and its position. The image is
  // the second entry, after a comment.
  const Bytes toc_past_end = with_word(xcursor, 16 + 12 + 8, 32639);
  const Bytes endless_toc = with_word(xcursor, 12, 0x80000000U);
  // A Windows file's entry: its size at byte 14, its offset at 18.
  const Bytes cur = colour_cur();
  const Bytes offset_outside = with_word(cur, 18, 65535);
  const Bytes size_outside = with_word(cur, 14, 1048576);
  const Files earlier = {{"a.png", bad_crc},
                         {"hand.c", "/* Made by kavro-embed: earlier */\n"},
                         {"hand.h", "/* Made by kavro-embed: earlier */\n"}};
  const Words png_args = {"--for", "glfw", "--hot-spot", "0",
                          "0",     "hand", "a.png"};
  const Words xcursor_args = {"--for", "xcursor", "hand", "x"};
  const Words cur_args = {"--for", "windows-color", "hand", "a.cur"};
  const ColourCase cases[] = {
      {"a PNG whose chunk has a wrong CRC, beside an earlier pair", earlier,
       png_args, 1,
       "kavro-embed: a.png is a damaged PNG image: the CRC of its IHDR chunk "
       "at byte 8 is wrong\n"},
      {"a PNG cut short in its data",
       {{"a.png", png.substr(0, 50)}},
       png_args,
       1,
       "kavro-embed: a.png is a PNG image cut short..."},
      {"a PNG without its end",
       {{"a.png", png.substr(0, png.size() - 4)}},
       png_args,
       1,
       "kavro-embed: a.png is a PNG image cut short: it ends before its IEND "
       "chunk\n"},
      {"a PNG that claims 65535x65535",
       {{"a.png", huge}},
       png_args,
       1,
       "kavro-embed: a.png holds a 65535x65535 image; kavro takes 1 to 256 "
       "pixels each way\n"},
      {"a PNG one pixel too wide",
       {{"a.png", wide}},
       png_args,
       1,
       "kavro-embed: a.png holds a 257x1 image; kavro takes 1 to 256 pixels "
       "each way\n"},
      {"an Xcursor file whose table places its image past its end",
       {{"x", toc_past_end}},
       xcursor_args,
       1,
       "kavro-embed: x is an Xcursor file whose table places an image at "
       "byte 32639, past its end..."},
      {"an Xcursor file whose table claims 2^31 entries",
       {{"x", endless_toc}},
       xcursor_args,
       1,
       "kavro-embed: x is an Xcursor file whose table of contents of "
       "2147483648 entries ends at byte 25769803792, past its end..."},
      {"an Xcursor file cut short in its image",
       {{"x", xcursor.substr(0, xcursor.size() - 3)}},
       xcursor_args,
       1,
       "kavro-embed: x is an Xcursor file that ends within its image..."},
      {"a .cur whose entry's offset points outside it",
       {{"a.cur", offset_outside}},
       cur_args,
       1,
       "kavro-embed: a.cur names an image (its entry 1) at bytes 65535..."},
      {"a .cur whose entry's size runs past its end",
       {{"a.cur", size_outside}},
       cur_args,
       1,
       "kavro-embed: a.cur names an image (its entry 1) at bytes 22 to "
       "1048598, past its end..."},
  };
  for (const ColourCase& c : cases) {
    expect_colour_case(c);
  }
}

// A 256x256 colour cursor's NAME.c, megabytes long, is written, then left
// alone when its text is the same, and replaced when it is not.
Bytes largest_png() {
  Bytes lines;
  for (int y = 0; y < 256; ++y) {
    lines += '\0' + Bytes(std::size_t{4} * 256, static_cast<char>(y));
  }
  return make_png(256, 256, 8, 6, lines);
}

// `text` with one byte other, `back` bytes before its end.
std::string one_byte_other(std::string text, std::size_t back) {
  char& byte = text[text.size() - back];
  byte = byte == '0' ? '1' : '0';
  return text;
}

TEST_F(EmbedTest, WritesALargeColourFileOnlyWhenItsTextChanges) {
  write_file("big.png", largest_png());
  const Words args = {"--for", "sdl-color", "--hot-spot", "255",
                      "255",   "hand",      "big.png"};
  ASSERT_EQ(run(args).status, 0);
  const std::string first = contents("hand.c");
  EXPECT_GT(first.size(), 1000000U);
  age(path("hand.c"));
  const long aged = modified(path("hand.c"));
  const Outcome again = run(args);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(modified(path("hand.c")), aged);
  // The same length, one byte other, far past the first read's few KiB.
  write_file("hand.c", one_byte_other(first, 100));
  EXPECT_EQ(run(args).status, 0);
  EXPECT_EQ(contents("hand.c"), first);
}

// An Xcursor file is read forward, so a pipe serves as well as a file, and
// up to its limit of 16 MiB: one byte more is refused, from either, though
// the image lies at its start.
TEST_F(EmbedTest, ReadsAnXcursorFileForwardUpToItsLimit) {
  const Bytes watch = bytes_of("/usr/share/icons/Adwaita/cursors/watch");
  ASSERT_GT(watch.size(), 4000000U) << "(adwaita-icon-theme)";
  constexpr std::size_t kLimit = 16UL * 1024 * 1024;
  const Bytes at_limit = watch + Bytes(kLimit - watch.size(), '\0');
  const Words args = {"--for", "glfw", "--size", "24", "hand", "x"};
  const Words from_pipe = {"--for", "glfw", "--size", "24", "hand", "-"};
  const std::string note =
      " holds an animation of 60 frames at size 24; its first frame is "
      "taken\n";
  write_file("x", watch);
  const Outcome from_file = run(args);
  ASSERT_EQ(from_file.err, "kavro-embed: note: x" + note);
  const std::string made = contents("hand.c");
  EXPECT_NE(contents("hand.h").find("#define hand_width (24)\n"),
            std::string::npos);
  const Outcome piped = run_on_input(from_pipe, watch);
  EXPECT_EQ(piped.err, "kavro-embed: note: (standard input)" + note);
  EXPECT_EQ(contents("hand.c"), made);
  write_file("x", at_limit);
  EXPECT_EQ(run(args).err, "kavro-embed: note: x" + note);
  EXPECT_EQ(run_on_input(from_pipe, at_limit).status, 0);
  const std::string too_long =
      " holds more than 16777216 bytes, far more than a cursor of its form; "
      "is it the right file?\n";
  write_file("x", at_limit + '\0');
  const Outcome refused = run(args);
  EXPECT_EQ(std::to_string(refused.status) + refused.err,
            "1kavro-embed: x" + too_long);
  const Outcome refused_piped = run_on_input(from_pipe, at_limit + '\0');
  EXPECT_EQ(std::to_string(refused_piped.status) + refused_piped.err,
            "1kavro-embed: (standard input)" + too_long);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::vector<std::string> command = command_after_dashes(argc, argv);
  if (command.size() < 2 && !GTEST_FLAG_GET(list_tests)) {
    std::fprintf(stderr,
                 "usage: embed_test [gtest flags] -- [PREFIX...] KAVRO "
                 "KAVRO-EMBED\n");
    return 2;
  }
  if (command.size() >= 2) {
    const std::vector<std::string> programs = take_programs(&command, 2);
    g_kavro = programs[0];
    g_embed = programs[1];
    g_prefix = command;
  }
  g_windows =
      g_embed.size() > 4 && g_embed.compare(g_embed.size() - 4, 4, ".exe") == 0;
  return RUN_ALL_TESTS();
}
