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

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "foreign_files.h"
#include "program_runner.h"
#include "test_support.h"

namespace {

// main() sets these before the tests run, and the tests only read them. The prefix is empty when
// the programs run directly.
std::vector<std::string> g_prefix;
std::string g_cursor_program;
std::string g_picture_program;
std::string g_embed_program;
// Set when the name of the first program ends in ".exe"; run() then evens out the line ends of
// standard error.
bool g_windows = false;

// A picture's text: its hot spot line, then its rows.
std::string picture_text(const Rows& rows, int hot_x, int hot_y) {
  std::string text =
      "hot spot " + std::to_string(hot_x) + " " + std::to_string(hot_y) + "\n";
  // Rows may be wider than a picture, as those of a 32x32 image are; only their first 16 pixels go
  // into the text.
  for (const std::string& row : rows) {
    text += row.substr(0, 16) + "\n";
  }
  return text;
}

// The same without inverted pixels, which X bitmaps and PNGs lack.
Rows without_inverted(Rows rows) {
  for (std::string& row : rows) {
    std::replace(row.begin(), row.end(), '~', '#');
  }
  return rows;
}

// The note that `program` gives for the X bitmap `name` without a mask.
std::string xbm_note(const std::string& program, const std::string& name) {
  return program + ": note: " + name +
         " is an X bitmap without --mask, so no pixel of it is transparent: "
         "it is black where a bit is set, else white; give its mask with "
         "--mask FILE\n";
}

// The status and standard error of a run, so that one check shows both.
std::string ending(const Outcome& outcome) {
  return std::to_string(outcome.status) + "\n" + outcome.err;
}

class ForeignProgramsTest : public TempDirTest {
 protected:
  ForeignProgramsTest() : TempDirTest("kavro-foreign") {}

  // Runs `program` with `args` in the test's folder; with `piped`, the
  // file of that name is piped to its standard input, which cannot seek.
  Outcome run(const std::string& program, const std::vector<std::string>& args,
              const std::string& piped = "") {
    const std::string input = piped.empty() ? "" : contents(piped);
    RunOptions options;
    options.prefix = g_prefix;
    options.input = piped.empty() ? nullptr : &input;
    options.err_crlf_to_lf = g_windows;
    std::vector<std::string> command = {program};
    command.insert(command.end(), args.begin(), args.end());
    return run_program(command, dir_, options);
  }

  // The options that give `mask`, if any.
  static std::vector<std::string> with_mask(const std::string& mask,
                                            std::vector<std::string> args) {
    if (!mask.empty()) {
      // The option goes in front of whatever the caller listed, so one argument list serves with
      // and without a mask. The name is fixed: expect_read() stores the mask under it.
      args.insert(args.begin(), {"--mask", "mask.xbm"});
    }
    return args;
  }

  // Each program reads `name` (with the mask file mask.xbm where `mask`
  // is given) as the cursor that `picture` draws, from the file and from
  // "-", standard input, where the file is piped; an X bitmap without a
  // mask with a note of what it is drawn as.
  void expect_read(const std::string& name, const std::string& bytes,
                   const std::string& mask, const std::string& picture) {
    write_file(name, bytes);
    if (!mask.empty()) {
      write_file("mask.xbm", mask);
    }
    const bool bare = mask.empty() && bytes.rfind("#define", 0) == 0;
    expect_read_as(name, "", mask, picture, bare);
    expect_read_as("-", name, mask, picture, bare);
  }

  // Each program reads `given`, or "-" with the file `piped` on standard
  // input, as the cursor that `picture` draws, with a note where `bare`.
  void expect_read_as(const std::string& given, const std::string& piped,
                      const std::string& mask, const std::string& picture,
                      bool bare) {
    SCOPED_TRACE(given + " " + piped);
    const auto note = [&](const std::string& program) {
      return bare
                 ? xbm_note(program, piped.empty() ? given : "(standard input)")
                 : "";
    };
    const Outcome printed =
        run(g_picture_program, with_mask(mask, {given}), piped);
    EXPECT_EQ(ending(printed) + printed.out,
              "0\n" + note("kavro-picture") + picture);
    EXPECT_EQ(ending(run(g_cursor_program, with_mask(mask, {given, "made.bin"}),
                         piped)),
              "0\n" + note("kavro-cursor"));
    EXPECT_EQ(run(g_picture_program, {"made.bin"}).out, picture);
    expect_embedded_as_picture(given, piped, mask, picture,
                               note("kavro-embed"));
  }

  // kavro-embed's files of `name` (of the file `piped`, where given) are
  // those of its picture, and it says `note`.
  void expect_embedded_as_picture(const std::string& name,
                                  const std::string& piped,
                                  const std::string& mask,
                                  const std::string& picture,
                                  const std::string& note) {
    write_file("picture.txt", picture);
    const bool made = (mkdir(path("from_picture").c_str(), 0755) == 0 &&
                       mkdir(path("from_file").c_str(), 0755) == 0) ||
                      errno == EEXIST;
    ASSERT_TRUE(made);
    ASSERT_EQ(ending(run(g_embed_program,
                         {"-o", "from_picture", "hand", "picture.txt"})),
              "0\n");
    EXPECT_EQ(
        ending(run(g_embed_program,
                   with_mask(mask, {"-o", "from_file", "hand", name}), piped)),
        "0\n" + note)
        << name;
    EXPECT_EQ(contents("from_file/hand.c") + contents("from_file/hand.h"),
              contents("from_picture/hand.c") + contents("from_picture/hand.h"))
        << name;
  }

  // Each program refuses `name` with "PROGRAM: NAME " and `why`, or
  // kavro-embed with `embed_why` where it is given.
  void expect_refused(const std::string& name, const std::string& bytes,
                      const std::string& why,
                      const std::string& embed_why = "") {
    write_file(name, bytes);
    const std::pair<const char*, std::vector<std::string>> runs[] = {
        {"kavro-picture", {g_picture_program, name}},
        {"kavro-cursor", {g_cursor_program, name, "made.bin"}},
        {"kavro-embed", {g_embed_program, "hand", name}},
    };
    for (const auto& [program_name, words] : runs) {
      const Outcome outcome = run(
          words[0], std::vector<std::string>(words.begin() + 1, words.end()));
      std::string expected = "1\n";
      expected += program_name;
      expected += ": ";
      expected += name;
      expected += " ";
      expected +=
          std::string(program_name) == "kavro-embed" && !embed_why.empty()
              ? embed_why
              : why;
      expected += "\n";
      EXPECT_EQ(ending(outcome) + outcome.out, expected);
    }
    EXPECT_EQ(contents("made.bin") + contents("hand.c"), "<none><none>")
        << name;
  }
};

TEST_F(ForeignProgramsTest, ReadWindowsFilesAndXBitmapsAlike) {
  // X bitmaps cannot hold inverted pixels, so their cases use a copy in which '~' is '#'; the
  // Windows files keep all four kinds.
  const Rows plain = without_inverted(kFourKinds);
  Rows shown_all = plain;
  for (std::string& row : shown_all) {
    std::transform(row.begin(), row.end(), row.begin(),
                   [](char c) { return c == '#' ? '#' : 'O'; });
  }
  expect_read("small.cur", windows_bytes(four_kinds_file(2, 16, 13, 2)), "",
              picture_text(kFourKinds, 13, 2));
  expect_read("large.cur", windows_bytes(four_kinds_file(2, 32, 1, 14)), "",
              picture_text(kFourKinds, 1, 14));
  // An icon has no hot spot: its entry holds planes and bits there.
  expect_read("hand.ico", windows_bytes(four_kinds_file(1, 32, 0, 0)), "",
              picture_text(kFourKinds, 0, 0));
  // Bits and mask come from the same rows: a '#' is set in both, an 'O' in the mask only, and a
  // '.' in neither.
  expect_read("hand.xbm", xbm_text("hand", plain, false, 11, 4),
              xbm_text("hand_mask", plain, true), picture_text(plain, 11, 4));
  expect_read("bare.xbm", xbm_text("bare", plain, false, 0, 15), "",
              picture_text(shown_all, 0, 15));
}

TEST_F(ForeignProgramsTest, RefuseWhatTheyCannotTakeSayingWhatItHolds) {
  WindowsFile eight = four_kinds_file(2, 32, 0, 0);
  eight.bits = 8;
  expect_refused("hand.cur", windows_bytes(eight),
                 "holds a 32x32 image with 8 bits a pixel; kavro takes 1 bit "
                 "a pixel, 16x16, or 32x32 with all but the top-left 16x16 "
                 "transparent (icotool -c --cursor -b 1 makes one)",
                 // kavro-embed reads it as a colour source, whose 8-bit
                 // image these bytes, laid out for 1 bit, do not fill.
                 "ends within its image; is it cut short?");
  WindowsFile outside = four_kinds_file(1, 32, 0, 0);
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

// A Windows file or an X bitmap is read to its end up to 65536 bytes, so
// that a stream that never ends stops: an X bitmap of exactly that many
// bytes (a long comment after its array) is read, one of a byte more is
// refused.
TEST_F(ForeignProgramsTest, ReadAnXBitmapOf65536BytesAndRefuseOneMore) {
  const Rows plain = without_inverted(kFourKinds);
  const std::string bits = xbm_text("hand", plain, false, 11, 4);
  const auto of_size = [&bits](std::size_t size) {
    return bits + "/*" + std::string(size - bits.size() - 5, '.') + "*/\n";
  };
  ASSERT_EQ(of_size(65536).size(), 65536U);
  expect_refused("over.xbm", of_size(65537),
                 "holds more than 65536 bytes, far more than a cursor of its "
                 "form; is it the right file?");
  expect_read("full.xbm", of_size(65536), xbm_text("hand_mask", plain, true),
              picture_text(plain, 11, 4));
}

TEST_F(ForeignProgramsTest, RefuseAMaskForAnythingButAnXBitmap) {
  write_file("mask.xbm", xbm_text("m", kFourKinds, true));
  write_file("hand.cur", windows_bytes(four_kinds_file(2, 16, 0, 0)));
  write_file("hand.txt", picture_text(kFourKinds, 0, 0));
  write_file("bits.xbm", xbm_text("b", kFourKinds, false));
  // One file is a Windows cursor and the other a picture's text; the mask itself is valid, so the
  // file read is the only thing to refuse.
  for (const char* name : {"hand.cur", "hand.txt"}) {
    const std::string why = std::string(": --mask is for an X bitmap, and ") +
                            name + " is none; leave it out\n";
    // The messages are joined in the order picture, cursor, embed, which the loop over the names
    // below must follow.
    std::string errors =
        run(g_picture_program, {"--mask", "mask.xbm", name}).err;
    errors += run(g_cursor_program, {"--mask", "mask.xbm", name, "o"}).err;
    errors += run(g_embed_program, {"--mask", "mask.xbm", "n", name}).err;
    std::string expected;
    for (const char* program :
         {"kavro-picture", "kavro-cursor", "kavro-embed"}) {
      expected += program;
      expected += why;
    }
    EXPECT_EQ(errors, expected);
  }
  // Here the roles are reversed: the bitmap is good and the file given as its mask is a Windows
  // cursor, so the message names the mask.
  EXPECT_EQ(ending(run(g_picture_program, {"--mask", "hand.cur", "bits.xbm"})),
            "1\nkavro-picture: the mask hand.cur is no X bitmap; --mask "
            "takes the X bitmap of the cursor's mask\n");
}

TEST_F(ForeignProgramsTest, WritesAWindowsCursorWithAHotSpotInsideItsImage) {
  // 16 is the last: a cursor's hot spot goes no further, and the 32x32
  // image holds it, as CreateCursor's (kavro-embed --for windows) does.
  for (const auto& [x, y] : {std::pair{15, 0}, std::pair{16, 16}}) {
    write_file("hand.txt", picture_text(kFourKinds, x, y));
    EXPECT_EQ(
        ending(run(g_cursor_program, {"--windows", "hand.txt", "hand.cur"})),
        "0\n");
    EXPECT_EQ(contents("hand.cur").size(), 326U);
    EXPECT_EQ(run(g_picture_program, {"hand.cur"}).out,
              picture_text(kFourKinds, x, y));
  }
}

TEST_F(ForeignProgramsTest, RefusesAWindowsHotSpotOutsideItsImage) {
  for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{3, -16}}) {
    write_file("far.txt", picture_text(kFourKinds, x, y));
    const Outcome refused =
        run(g_cursor_program, {"--windows", "far.txt", "far.cur"});
    EXPECT_EQ(ending(refused) + contents("far.cur"),
              "1\nkavro-cursor: far.txt: the hot spot " + std::to_string(x) +
                  " " + std::to_string(y) +
                  " is outside 0..16; --windows puts the cursor's 16x16 "
                  "pixels at the top left of the 32x32 image, and the hot "
                  "spot must lie in it\n<none>");
  }
}

// The RGBA of each kind of pixel, as icotool reads and writes them: an
// inverted pixel is white (its XOR colour) with alpha 0.
const unsigned char* rgba_of(char c) {
  // The arrays are static, so the pointer returned stays valid and repeated calls for one
  // character give the same address.
  static const unsigned char kClear[] = {0, 0, 0, 0};
  static const unsigned char kBlack[] = {0, 0, 0, 255};
  static const unsigned char kWhite[] = {255, 255, 255, 255};
  static const unsigned char kInverted[] = {255, 255, 255, 0};
  return c == '#' ? kBlack : c == 'O' ? kWhite : c == '~' ? kInverted : kClear;
}

// Where the RGBA pixels of `image` differ from those of `rows`.
std::string differences(const unsigned char* image, const Rows& rows) {
  // `image` must hold 4 bytes for each pixel of `rows`, row after row with no gap, as nothing here
  // checks its length. An empty result means that all pixels match.
  std::string found;
  const unsigned char* got = image;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (std::size_t column = 0; column < rows[row].size(); ++column) {
      if (std::memcmp(got, rgba_of(rows[row][column]), 4) != 0) {
        found += "row " + std::to_string(row) + ", column " +
                 std::to_string(column) + "\n";
      }
      // The step is taken for each pixel, matching or not, which keeps `got` in line with the row
      // and column reported.
      got += 4;
    }
  }
  return found;
}

// --mask - reads the mask from standard input, as each program reads a
// mask file.
TEST_F(ForeignProgramsTest, TakeTheMaskFromStandardInput) {
  const Rows plain = without_inverted(kFourKinds);
  write_file("hand.xbm", xbm_text("hand", plain, false, 11, 4));
  write_file("mask.xbm", xbm_text("hand_mask", plain, true));
  const std::string picture = picture_text(plain, 11, 4);
  const Outcome printed =
      run(g_picture_program, {"hand.xbm", "--mask", "-"}, "mask.xbm");
  EXPECT_EQ(ending(printed) + printed.out, "0\n" + picture);
  EXPECT_EQ(ending(run(g_cursor_program, {"--mask=-", "hand.xbm", "made.bin"},
                       "mask.xbm")),
            "0\n");
  EXPECT_EQ(run(g_picture_program, {"made.bin"}).out, picture);
  EXPECT_EQ(ending(run(g_embed_program, {"--mask", "-", "hand", "hand.xbm"},
                       "mask.xbm")),
            "0\n");
  write_file("picture.txt", picture);
  EXPECT_EQ(ending(run(g_embed_program, {"again", "picture.txt"})), "0\n");
  EXPECT_EQ(contents("hand.c").substr(contents("hand.c").find('{')),
            contents("again.c").substr(contents("again.c").find('{')));
}

TEST_F(ForeignProgramsTest, ReadCursorsThatIcotoolMadeFromPngs) {
  // The PNGs are drawn without inverted pixels, so each pixel that is not transparent is plain
  // black or white with full alpha.
  const Rows plain = without_inverted(kFourKinds);
  for (const int size : {16, 32}) {
    const Rows rows = padded(plain, size);
    std::vector<unsigned char> pixels;
    for (const std::string& row : rows) {
      for (const char c : row) {
        // Both calls return the same static array, so they form a valid range of its 4 bytes.
        pixels.insert(pixels.end(), rgba_of(c), rgba_of(c) + 4);
      }
    }
    ASSERT_NE(stbi_write_png(path("hand.png").c_str(), size, size, 4,
                             pixels.data(), 4 * size),
              0);
    const std::string command =
        "icotool -c --cursor -b 1 --hotspot-x=9 "
        "--hotspot-y=3 -o " +
        shell_quote(path("hand.cur")) + " " + shell_quote(path("hand.png"));
    ASSERT_EQ(std::system(command.c_str()), 0) << "icotool (icoutils)";
    // The file's own bytes are passed back in, so expect_read() rewrites it unchanged and runs the
    // same checks as on the files built here.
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
  // The picture was 16x16, but the file holds it in a 32x32 image; the hot spot keeps its numbers
  // because the picture sits at the top left.
  EXPECT_EQ(contents("list.txt"),
            "--cursor --index=1 --width=32 --height=32 --bit-depth=1 "
            "--palette-size=2 --hotspot-x=6 --hotspot-y=13\n");
  const std::string extract = "icotool -x -o " + shell_quote(path("hand.png")) +
                              " " + shell_quote(path("hand.cur"));
  ASSERT_EQ(std::system(extract.c_str()), 0);
  int width = 0;
  int height = 0;
  int channels = 0;
  // The last argument asks for 4 channels, so the pixels arrive as RGBA whatever the PNG stores;
  // `channels` receives the file's own count.
  unsigned char* image =
      stbi_load(path("hand.png").c_str(), &width, &height, &channels, 4);
  ASSERT_NE(image, nullptr) << stbi_failure_reason();
  // differences() reads 32 * 32 * 4 = 4096 bytes on the strength of these two checks, so they must
  // be fatal and come first.
  ASSERT_EQ(width, 32);
  ASSERT_EQ(height, 32);
  EXPECT_EQ(differences(image, padded(kFourKinds, 32)), "");
  stbi_image_free(image);
}

}  // namespace

int main(int argc, char** argv) {
  // GoogleTest takes its own flags out of argv first, so that what follows sees only the remaining
  // words.
  testing::InitGoogleTest(&argc, argv);
  std::vector<std::string> command = command_after_dashes(argc, argv);
  // Listing the tests runs none of them, so it works without the programs; otherwise all three are
  // needed.
  if (command.size() < 3 && !GTEST_FLAG_GET(list_tests)) {
    std::fprintf(stderr,
                 "usage: foreign_programs_test -- [RUNNER...] KAVRO-CURSOR "
                 "KAVRO-PICTURE KAVRO-EMBED\n");
    return 2;
  }
  if (command.size() >= 3) {
    // Taking the three programs leaves the runner's words in `command`, so the prefix must be
    // copied after this call.
    const std::vector<std::string> programs = take_programs(&command, 3);
    g_cursor_program = programs[0];
    g_picture_program = programs[1];
    g_embed_program = programs[2];
    g_prefix = command;
  }
  // The length is tested first, since size() - 4 would wrap around for a shorter name, such as the
  // empty one when tests are only listed.
  g_windows =
      g_cursor_program.size() > 4 &&
      g_cursor_program.compare(g_cursor_program.size() - 4, 4, ".exe") == 0;
  return RUN_ALL_TESTS();
}
