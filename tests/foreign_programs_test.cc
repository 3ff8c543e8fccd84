// kavro-cursor, kavro-picture and kavro-embed on Windows cursor and icon
// files and X bitmaps: each file of a table, built from bytes here, read by
// all three alike or refused by all three with the same reason; and files
// that icoutils' icotool made or read, which no one here wrote.
//
// The programs are the last three words after "--", and any words before
// them are run first, so that a Windows build runs the same cases under
// Wine: foreign_programs_test -- wine kavro-cursor.exe kavro-picture.exe
// kavro-embed.exe

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "foreign_files.h"
#include "test_support.h"

namespace {

std::vector<std::string> g_prefix;
std::string g_cursor_program;
std::string g_picture_program;
std::string g_embed_program;
bool g_windows = false;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// A picture's text: its hot spot line, then its rows.
std::string picture_text(const Rows& rows, int hot_x, int hot_y) {
  std::string text =
      "hot spot " + std::to_string(hot_x) + " " + std::to_string(hot_y) + "\n";
  for (const std::string& row : rows) {
    text += row.substr(0, 16) + "\n";
  }
  return text;
}

const Rows kFourKinds = {
    "#O~.............", "##OO~~..........", "###.............",
    "O...............", "~..............#", "..#O~...........",
    "................", "...............O", "##############~.",
    "O.O.O.O.O.O.O.O.", "~~~~............", "...#...O...~....",
    "................", "#...............", "OOOOOOOOOOOOOOO.", "~..............."};

// The same without inverted pixels, which X bitmaps and PNGs lack.
Rows without_inverted(Rows rows) {
  for (std::string& row : rows) {
    for (char& c : row) {
      c = c == '~' ? '#' : c;
    }
  }
  return rows;
}

class ForeignProgramsTest : public TempDirTest {
 protected:
  ForeignProgramsTest() : TempDirTest("kavro-foreign") {}

  // Runs `program` with `args` in the test's folder.
  Outcome run(const std::string& program, const std::vector<std::string>& args) {
    const std::string out = dir_ + ".out";
    const std::string err = dir_ + ".err";
    std::string command = "cd " + shell_quote(dir_) + " &&";
    for (const std::string& word : g_prefix) {
      command += " " + shell_quote(word);
    }
    command += " " + shell_quote(program);
    for (const std::string& word : args) {
      command += " " + shell_quote(word);
    }
    command += " </dev/null >" + shell_quote(out) + " 2>" + shell_quote(err);
    const int status = std::system(command.c_str());
    Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                    bytes_of(out), bytes_of(err)};
    std::remove(out.c_str());
    std::remove(err.c_str());
    if (g_windows) {
      outcome.err = without_cr_before_lf(outcome.err);
    }
    return outcome;
  }

  // The options that give `mask`, if any.
  static std::vector<std::string> with_mask(const std::string& mask,
                                            std::vector<std::string> args) {
    if (!mask.empty()) {
      args.insert(args.begin(), {"--mask", "mask.xbm"});
    }
    return args;
  }

  // Each program reads `name` (with the mask file mask.xbm where `mask`
  // is given) as the cursor that `picture` draws.
  void expect_read(const std::string& name, const std::string& bytes,
                   const std::string& mask, const std::string& picture) {
    write_file(name, bytes);
    if (!mask.empty()) {
      write_file("mask.xbm", mask);
    }
    const Outcome printed = run(g_picture_program, with_mask(mask, {name}));
    EXPECT_EQ(printed.err, "") << name;
    EXPECT_EQ(printed.status, 0) << name;
    EXPECT_EQ(printed.out, picture) << name;
    const Outcome made =
        run(g_cursor_program, with_mask(mask, {name, "made.bin"}));
    EXPECT_EQ(made.err, "") << name;
    EXPECT_EQ(made.status, 0) << name;
    EXPECT_EQ(run(g_picture_program, {"made.bin"}).out, picture) << name;
    // kavro-embed's files of it are those of its picture.
    write_file("picture.txt", picture);
    for (const char* folder : {"from_picture", "from_file"}) {
      ASSERT_TRUE(mkdir(path(folder).c_str(), 0755) == 0 || errno == EEXIST);
    }
    ASSERT_EQ(run(g_embed_program, {"-o", "from_picture", "hand", "picture.txt"})
                  .status,
              0);
    const Outcome embedded = run(
        g_embed_program, with_mask(mask, {"-o", "from_file", "hand", name}));
    EXPECT_EQ(embedded.err, "") << name;
    EXPECT_EQ(embedded.status, 0) << name;
    for (const char* file : {"/hand.c", "/hand.h"}) {
      EXPECT_EQ(contents(std::string("from_file") + file),
                contents(std::string("from_picture") + file))
          << name << file;
    }
  }

  // Each program refuses `name` with "PROGRAM: NAME " and `why`.
  void expect_refused(const std::string& name, const std::string& bytes,
                      const std::string& why) {
    write_file(name, bytes);
    struct Run {
      const char* program_name;
      std::string program;
      std::vector<std::string> args;
    };
    const Run runs[] = {
        {"kavro-picture", g_picture_program, {name}},
        {"kavro-cursor", g_cursor_program, {name, "made.bin"}},
        {"kavro-embed", g_embed_program, {"hand", name}},
    };
    for (const Run& r : runs) {
      const Outcome outcome = run(r.program, r.args);
      EXPECT_EQ(outcome.status, 1) << r.program_name << " " << name;
      EXPECT_EQ(outcome.err,
                std::string(r.program_name) + ": " + name + " " + why + "\n");
      EXPECT_EQ(outcome.out, "") << r.program_name << " " << name;
    }
    EXPECT_EQ(contents("made.bin"), "<none>") << name;
    EXPECT_EQ(contents("hand.c"), "<none>") << name;
  }
};

WindowsFile windows_file(int type, int size, int hot_x, int hot_y) {
  WindowsFile file;
  file.type = type;
  file.width = file.height = size;
  file.hot_x = hot_x;
  file.hot_y = hot_y;
  file.rows = padded(kFourKinds, size);
  return file;
}

TEST_F(ForeignProgramsTest, ReadWindowsFilesAndXBitmapsAlike) {
  const Rows plain = without_inverted(kFourKinds);
  Rows shown_all = plain;
  for (std::string& row : shown_all) {
    for (char& c : row) {
      c = c == '#' ? '#' : 'O';
    }
  }
  expect_read("small.cur", windows_bytes(windows_file(2, 16, 13, 2)), "",
              picture_text(kFourKinds, 13, 2));
  expect_read("large.cur", windows_bytes(windows_file(2, 32, 1, 14)), "",
              picture_text(kFourKinds, 1, 14));
  // An icon has no hot spot: its entry holds planes and bits there.
  expect_read("hand.ico", windows_bytes(windows_file(1, 32, 0, 0)), "",
              picture_text(kFourKinds, 0, 0));
  expect_read("hand.xbm", xbm_text("hand", plain, false, 11, 4),
              xbm_text("hand_mask", plain, true), picture_text(plain, 11, 4));
  expect_read("bare.xbm", xbm_text("bare", plain, false, 0, 15), "",
              picture_text(shown_all, 0, 15));
}

TEST_F(ForeignProgramsTest, RefuseWhatTheyCannotTakeSayingWhatItHolds) {
  WindowsFile eight = windows_file(2, 32, 0, 0);
  eight.bits = 8;
  expect_refused("hand.cur", windows_bytes(eight),
                 "holds a 32x32 image with 8 bits a pixel; kavro takes 1 bit "
                 "a pixel, 16x16, or 32x32 with all but the top-left 16x16 "
                 "transparent (icotool -c --cursor -b 1 makes one)");
  WindowsFile outside = windows_file(1, 32, 0, 0);
  outside.rows[3][20] = 'O';
  expect_refused("outside.ico", windows_bytes(outside),
                 "holds a 32x32 image whose pixel at row 3, column 20 is not "
                 "transparent; kavro takes the top-left 16x16 only, and all "
                 "else transparent");
  const Rows plain = without_inverted(kFourKinds);
  std::string large = xbm_text("large", plain, false);
  large.replace(large.find("_width 16"), 9, "_width 32");
  expect_refused("large.xbm", large,
                 "is an X bitmap of 32x16; kavro takes 16x16");
}

TEST_F(ForeignProgramsTest, RefuseAMaskForAnythingButAnXBitmap) {
  write_file("mask.xbm", xbm_text("m", kFourKinds, true));
  write_file("hand.cur", windows_bytes(windows_file(2, 16, 0, 0)));
  write_file("hand.txt", picture_text(kFourKinds, 0, 0));
  write_file("bits.xbm", xbm_text("b", kFourKinds, false));
  for (const char* name : {"hand.cur", "hand.txt"}) {
    const std::string why = std::string(": --mask is for an X bitmap, and ") +
                            name + " is none; leave it out\n";
    EXPECT_EQ(run(g_picture_program, {"--mask", "mask.xbm", name}).err,
              std::string("kavro-picture") + why);
    EXPECT_EQ(run(g_cursor_program, {"--mask", "mask.xbm", name, "o"}).err,
              std::string("kavro-cursor") + why);
    EXPECT_EQ(run(g_embed_program, {"--mask", "mask.xbm", "n", name}).err,
              std::string("kavro-embed") + why);
  }
  const Outcome no_mask = run(g_picture_program, {"--mask", "hand.cur", "bits.xbm"});
  EXPECT_EQ(no_mask.status, 1);
  EXPECT_EQ(no_mask.err,
            "kavro-picture: the mask hand.cur is no X bitmap; --mask takes "
            "the X bitmap of the cursor's mask\n");
}

TEST_F(ForeignProgramsTest, WritesAWindowsCursorWithAHotSpotInsideItsImage) {
  write_file("hand.txt", picture_text(kFourKinds, 15, 0));
  const Outcome made = run(g_cursor_program, {"--windows", "hand.txt", "hand.cur"});
  EXPECT_EQ(made.err, "");
  EXPECT_EQ(made.status, 0);
  EXPECT_EQ(contents("hand.cur").size(), 326U);
  EXPECT_EQ(run(g_picture_program, {"hand.cur"}).out,
            picture_text(kFourKinds, 15, 0));
  for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{3, 16}}) {
    write_file("far.txt", picture_text(kFourKinds, x, y));
    const Outcome refused =
        run(g_cursor_program, {"--windows", "far.txt", "far.cur"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "kavro-cursor: far.txt: the hot spot " +
                               std::to_string(x) + " " + std::to_string(y) +
                               " is outside 0..15, the pixels that a Windows "
                               "cursor's hot spot may be at\n");
    EXPECT_EQ(contents("far.cur"), "<none>");
  }
}

// The RGBA of each kind of pixel, as icotool reads and writes them: an
// inverted pixel is white (its XOR colour) with alpha 0.
const unsigned char* rgba_of(char c) {
  static const unsigned char kClear[] = {0, 0, 0, 0};
  static const unsigned char kBlack[] = {0, 0, 0, 255};
  static const unsigned char kWhite[] = {255, 255, 255, 255};
  static const unsigned char kInverted[] = {255, 255, 255, 0};
  return c == '#' ? kBlack : c == 'O' ? kWhite : c == '~' ? kInverted : kClear;
}

TEST_F(ForeignProgramsTest, ReadCursorsThatIcotoolMadeFromPngs) {
  const Rows plain = without_inverted(kFourKinds);
  for (const int size : {16, 32}) {
    const Rows rows = padded(plain, size);
    std::vector<unsigned char> pixels;
    for (const std::string& row : rows) {
      for (const char c : row) {
        pixels.insert(pixels.end(), rgba_of(c), rgba_of(c) + 4);
      }
    }
    ASSERT_NE(stbi_write_png(path("hand.png").c_str(), size, size, 4,
                             pixels.data(), 4 * size),
              0);
    const std::string command = "icotool -c --cursor -b 1 --hotspot-x=9 "
                                "--hotspot-y=3 -o " +
                                shell_quote(path("hand.cur")) + " " +
                                shell_quote(path("hand.png"));
    ASSERT_EQ(std::system(command.c_str()), 0) << "icotool (icoutils)";
    expect_read("hand.cur", contents("hand.cur"), "",
                picture_text(plain, 9, 3));
  }
}

TEST_F(ForeignProgramsTest, WritesCursorsThatIcotoolTakesApartPixelByPixel) {
  write_file("hand.txt", picture_text(kFourKinds, 6, 13));
  ASSERT_EQ(run(g_cursor_program, {"--windows", "hand.txt", "hand.cur"}).status,
            0);
  const std::string list = "icotool -l " + shell_quote(path("hand.cur")) +
                           " >" + shell_quote(path("list.txt"));
  ASSERT_EQ(std::system(list.c_str()), 0) << "icotool (icoutils)";
  EXPECT_EQ(contents("list.txt"),
            "--cursor --index=1 --width=32 --height=32 --bit-depth=1 "
            "--palette-size=2 --hotspot-x=6 --hotspot-y=13\n");
  const std::string extract = "icotool -x -o " + shell_quote(path("hand.png")) +
                              " " + shell_quote(path("hand.cur"));
  ASSERT_EQ(std::system(extract.c_str()), 0);
  int width = 0;
  int height = 0;
  int channels = 0;
  unsigned char* image =
      stbi_load(path("hand.png").c_str(), &width, &height, &channels, 4);
  ASSERT_NE(image, nullptr) << stbi_failure_reason();
  ASSERT_EQ(width, 32);
  ASSERT_EQ(height, 32);
  const Rows rows = padded(kFourKinds, 32);
  for (int row = 0; row < 32; ++row) {
    for (int column = 0; column < 32; ++column) {
      const unsigned char* got = image + 4 * (32 * row + column);
      const unsigned char* want =
          rgba_of(rows[static_cast<std::size_t>(row)]
                      [static_cast<std::size_t>(column)]);
      EXPECT_EQ(std::vector<int>(got, got + 4), std::vector<int>(want, want + 4))
          << "row " << row << ", column " << column;
    }
  }
  stbi_image_free(image);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::vector<std::string> command = command_after_dashes(argc, argv);
  if (command.size() < 3 && !GTEST_FLAG_GET(list_tests)) {
    std::fprintf(stderr,
                 "usage: foreign_programs_test -- [RUNNER...] KAVRO-CURSOR "
                 "KAVRO-PICTURE KAVRO-EMBED\n");
    return 2;
  }
  if (command.size() >= 3) {
    g_embed_program = command.back();
    command.pop_back();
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
