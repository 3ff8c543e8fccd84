// Compiles the cursor.c that kavro writes, and the NAME.c that kavro-embed
// writes (as C++ too, with a const array too), with every C and C++
// compiler at hand, under every standard, as a user's build would, and
// checks that the array holds the cursor file's 64 mask bytes and the
// header its hot spot. A compiler not installed is skipped.
//
// Usage: generated_source_test [gtest flags] -- KAVRO KAVRO-EMBED

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

std::string g_kavro;
std::string g_embed;
// Holds cursor.c, the checkers' objects, and kavro-embed's hand.c and
// hand.h in plain/ and, with --const, in const/.
std::string g_dir;
std::string g_setup_failure;  // what the suite's setup could not do

struct Compiler {
  std::string name;     // the test's name
  std::string command;  // with its flags
  // Added for kavro's cursor.c, whose banner opens a comment inside one.
  std::string cursor_c_flags;
  // Added for a const array: bcc knows no const.
  std::string const_flags;
  bool links = true;  // false where its objects are not the host's
};

struct Result {
  int status;
  std::string output;
};

Result shell(const std::string& command) {
  Result result{-1, ""};
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    return result;
  }
  char buffer[4096];
  for (std::size_t got;
       (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    result.output.append(buffer, got);
  }
  result.status = pclose(pipe);
  return result;
}

bool installed(const std::string& program) {
  return shell("command -v " + program).status == 0;
}

// Every byte value a C runtime could mistranslate, then a spread of others.
std::vector<unsigned char> mask_bytes() {
  std::vector<unsigned char> bytes = {0, 255, 10, 13, 26, 128, 13, 10, 127, 1};
  for (unsigned i = 0; bytes.size() < 64; ++i) {
    bytes.push_back(static_cast<unsigned char>(i * 37 + 11));
  }
  return bytes;
}

// The hot spot kavro-embed is given for the fixture.
const char kHotSpot[] = "-3\n5\n";

std::string expected_values() {
  std::string text;
  for (const unsigned char byte : mask_bytes()) {
    text += std::to_string(byte) + "\n";
  }
  return text;
}

// "c++17" as it may stand in a test's name: "cxx17".
std::string name_of(std::string standard) {
  std::replace(standard.begin(), standard.end(), '+', 'x');
  return standard;
}

std::vector<Compiler> compilers() {
  const std::string strict = " -Wall -Wextra -pedantic -Werror";
  const std::string clang_strict = strict + " -Wno-newline-eof";
  const std::vector<std::string> c = {"c89", "c99", "c11", "c17", "c2x"};
  const std::vector<std::string> cxx = {"c++98", "c++03", "c++11",
                                        "c++14", "c++17", "c++20"};
  struct Family {
    std::string name;
    std::string command;
    std::string flags;
    std::vector<std::string> standards;
  };
  const Family families[] = {
      {"gcc", "gcc", strict, c},
      {"clang", "clang", clang_strict, c},
      {"gxx", "g++ -x c++", strict, cxx},
      {"clangxx", "clang++ -x c++", clang_strict, cxx},
      // pcc knows no standard after C11.
      {"pcc", "pcc", " -Wall -Werror", {"c89", "c99", "c11"}},
  };
  // tcc ignores -std, and chibicc takes no warning flags at all. bcc makes
  // objects for DOS.
  std::vector<Compiler> list = {
      {"tcc", "tcc -Wall -Werror", "", ""},
      {"chibicc", "chibicc", "", ""},
      {"bcc", "bcc -ansi -Md", "", " -Dconst=", false}};
  for (const Family& family : families) {
    std::transform(
        family.standards.begin(), family.standards.end(),
        std::back_inserter(list), [&family](const std::string& standard) {
          return Compiler{family.name + "_" + name_of(standard),
                          family.command + " -std=" + standard + family.flags,
                          family.name == "pcc" ? "" : " -Wno-comment", ""};
        });
  }
  return list;
}

// Has kavro-embed write hand.c and hand.h of the fixture in `folder`, with
// `options`, and builds the checker of that header. Returns what went
// wrong, or "" when all worked.
std::string prepare_embedded(const std::string& folder,
                             const std::string& options) {
  const std::string dir = g_dir + "/" + folder;
  const Result embed =
      shell("cd " + shell_quote(g_dir) + " && mkdir " + folder + " && " +
            shell_quote(g_embed) + " -o " + folder + " --hot-spot -3 5 " +
            options + "hand fixture.cur");
  if (embed.status != 0 || !embed.output.empty()) {
    return "kavro-embed " + options + "printed: " + embed.output;
  }
  const Result checker =
      shell("gcc -c -I " + shell_quote(dir) + " -o " +
            shell_quote(dir + "/print_embedded.o") + " " +
            shell_quote(KAVRO_TESTS_DIR "/print_embedded.c"));
  if (checker.status != 0) {
    return "the checker of " + folder + " does not build: " + checker.output;
  }
  return "";
}

// Leaves in mixed/ the hand.c of plain/ beside the hand.h of another run,
// of another hot spot, as a failure between the two files, a kill or runs
// at once could leave them. Returns what went wrong, or "" when all worked.
std::string prepare_mixed() {
  const Result made =
      shell("cd " + shell_quote(g_dir) + " && mkdir mixed && " +
            shell_quote(g_embed) +
            " -o mixed --hot-spot 1 1 hand fixture.cur && cp plain/hand.c "
            "mixed/hand.c");
  return made.status == 0 && made.output.empty()
             ? ""
             : "the mixed pair was not made: " + made.output;
}

// Writes the fixture, has kavro and kavro-embed convert it and builds the
// checkers. Returns what went wrong, or "" when all worked.
std::string prepare_suite() {
  g_dir = make_temp_dir("kavro-compile");
  if (g_dir.empty()) {
    return "no temporary directory";
  }
  std::vector<unsigned char> cursor = {7, 0, 7, 0, 0, 0};
  const std::vector<unsigned char> masks = mask_bytes();
  cursor.insert(cursor.end(), masks.begin(), masks.end());
  std::FILE* file = std::fopen((g_dir + "/fixture.cur").c_str(), "wb");
  if (file == nullptr) {
    return "cannot create fixture.cur";
  }
  const bool written =
      std::fwrite(cursor.data(), 1, cursor.size(), file) == cursor.size();
  if (std::fclose(file) != 0 || !written) {
    return "cannot write fixture.cur";
  }
  const Result kavro = shell("cd " + shell_quote(g_dir) + " && " +
                             shell_quote(g_kavro) + " fixture.cur");
  if (kavro.output != "Done!\n") {
    return "kavro printed: " + kavro.output;
  }
  const Result checker =
      shell("gcc -c -o " + shell_quote(g_dir + "/print_cursor.o") + " " +
            shell_quote(KAVRO_TESTS_DIR "/print_cursor.c"));
  if (checker.status != 0) {
    return "the checker does not build: " + checker.output;
  }
  // One after another: prepare_mixed takes plain/'s hand.c.
  std::string failure = prepare_embedded("plain", "");
  failure += prepare_embedded("const", "--const ");
  return failure + prepare_mixed();
}

class GeneratedSourceTest : public testing::TestWithParam<Compiler> {
 protected:
  // A failure here would turn every case into a skip, which hides it: it is
  // kept, and fails each case instead.
  static void SetUpTestSuite() { g_setup_failure = prepare_suite(); }

  static void TearDownTestSuite() {
    if (!g_dir.empty()) {
      EXPECT_TRUE(remove_tree(g_dir));
    }
  }

  void SetUp() override {
    ASSERT_EQ(g_setup_failure, "") << "the suite's setup failed";
  }
};

// Compiles `source` in `dir` with `command`, without a diagnostic, and
// unless the compiler's objects are not the host's, links it with the
// checker `checker` there, whose output must be `expected`.
void expect_compiles(const Compiler& compiler, const std::string& dir,
                     const std::string& source, const std::string& command,
                     const std::string& checker, const std::string& expected) {
  SCOPED_TRACE(command + " " + dir + "/" + source);
  const std::string object = dir + "/" + compiler.name + ".o";
  const std::string executable = dir + "/" + compiler.name;
  const Result compiled = shell("cd " + shell_quote(dir) + " && " + command +
                                " -c " + source + " -o " + shell_quote(object));
  EXPECT_EQ(compiled.output, "") << "any diagnostic fails";
  ASSERT_EQ(compiled.status, 0);
  if (!compiler.links) {
    return;
  }
  const Result linked =
      shell("gcc -o " + shell_quote(executable) + " " +
            shell_quote(dir + "/" + checker) + " " + shell_quote(object));
  ASSERT_EQ(linked.status, 0) << linked.output;
  EXPECT_EQ(shell(shell_quote(executable)).output, expected);
}

TEST_P(GeneratedSourceTest, CompilesCleanToTheMaskBytes) {
  const Compiler& compiler = GetParam();
  const std::string program =
      compiler.command.substr(0, compiler.command.find(' '));
  if (!installed(program)) {
    GTEST_SKIP() << program << " is not installed";
  }
  expect_compiles(compiler, g_dir, "cursor.c",
                  compiler.command + compiler.cursor_c_flags, "print_cursor.o",
                  expected_values());
}

TEST_P(GeneratedSourceTest, CompilesTheNamedArrayCleanToTheMaskBytes) {
  const Compiler& compiler = GetParam();
  const std::string program =
      compiler.command.substr(0, compiler.command.find(' '));
  if (!installed(program)) {
    GTEST_SKIP() << program << " is not installed";
  }
  const std::string expected = kHotSpot + expected_values();
  expect_compiles(compiler, g_dir + "/plain", "hand.c", compiler.command,
                  "print_embedded.o", expected);
  expect_compiles(compiler, g_dir + "/const", "hand.c",
                  compiler.command + compiler.const_flags, "print_embedded.o",
                  expected);
}

// A NAME.c beside a NAME.h of another run does not compile, and the
// compiler says how to mend it.
TEST_P(GeneratedSourceTest, RefusesAHeaderOfAnotherRun) {
  const Compiler& compiler = GetParam();
  const std::string program =
      compiler.command.substr(0, compiler.command.find(' '));
  if (!installed(program)) {
    GTEST_SKIP() << program << " is not installed";
  }
  const Result compiled =
      shell("cd " + shell_quote(g_dir + "/mixed") + " && " + compiler.command +
            " -c hand.c -o " + compiler.name + ".o");
  EXPECT_NE(compiled.status, 0) << compiled.output;
  EXPECT_NE(compiled.output.find("run kavro-embed again"), std::string::npos)
      << compiled.output;
}

INSTANTIATE_TEST_SUITE_P(Each, GeneratedSourceTest,
                         testing::ValuesIn(compilers()),
                         [](const testing::TestParamInfo<Compiler>& instance) {
                           return instance.param.name;
                         });

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const std::vector<std::string> command = command_after_dashes(argc, argv);
  if (command.size() != 2 && !GTEST_FLAG_GET(list_tests)) {
    std::fprintf(stderr,
                 "usage: generated_source_test [gtest flags] -- KAVRO "
                 "KAVRO-EMBED\n");
    return 2;
  }
  g_kavro = command.empty() ? "" : command[0];
  g_embed = command.empty() ? "" : command[1];
  return RUN_ALL_TESTS();
}
