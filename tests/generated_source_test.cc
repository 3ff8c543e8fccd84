// Compiles the cursor.c that kavro writes with every C and C++ compiler at
// hand, under every standard, as a user's build would, and checks that the
// array holds the cursor file's 64 mask bytes. A compiler not installed is
// skipped.
//
// Usage: generated_source_test [gtest flags] -- KAVRO

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::string g_kavro;
std::string g_dir;  // holds cursor.c and the checker's object

struct Compiler {
  std::string name;     // the test's name
  std::string command;  // with its flags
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
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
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

std::string expected_values() {
  std::string text;
  for (const unsigned char byte : mask_bytes()) {
    text += std::to_string(byte) + "\n";
  }
  return text;
}

std::vector<Compiler> compilers() {
  const std::string strict = " -Wall -Wextra -pedantic -Werror -Wno-comment";
  std::vector<Compiler> list;
  for (const char* standard : {"c89", "c99", "c11", "c17", "c2x"}) {
    list.push_back({std::string("gcc_") + standard,
                    std::string("gcc -std=") + standard + strict});
    list.push_back({std::string("clang_") + standard,
                    std::string("clang -std=") + standard + strict +
                        " -Wno-newline-eof"});
  }
  for (const char* standard : {"98", "03", "11", "14", "17", "20"}) {
    list.push_back({std::string("gxx_cxx") + standard,
                    std::string("g++ -x c++ -std=c++") + standard + strict});
    list.push_back({std::string("clangxx_cxx") + standard,
                    std::string("clang++ -x c++ -std=c++") + standard + strict +
                        " -Wno-newline-eof"});
  }
  // tcc ignores -std; pcc knows no standard after C11; chibicc takes no
  // warning flags at all.
  list.push_back({"tcc", "tcc -Wall -Werror"});
  for (const char* standard : {"c89", "c99", "c11"}) {
    list.push_back({std::string("pcc_") + standard,
                    std::string("pcc -Wall -Werror -std=") + standard});
  }
  list.push_back({"chibicc", "chibicc"});
  return list;
}

class GeneratedSourceTest : public testing::TestWithParam<Compiler> {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/kavro-compile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    g_dir = pattern;
    std::vector<unsigned char> cursor = {7, 0, 7, 0, 0, 0};
    const std::vector<unsigned char> masks = mask_bytes();
    cursor.insert(cursor.end(), masks.begin(), masks.end());
    std::FILE* file = std::fopen((g_dir + "/fixture.cur").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(cursor.data(), 1, cursor.size(), file), cursor.size());
    ASSERT_EQ(std::fclose(file), 0);
    const Result kavro = shell("cd " + g_dir + " && '" + g_kavro + "' fixture.cur");
    ASSERT_EQ(kavro.output, "Done!\n");
    const Result checker = shell("gcc -c -o " + g_dir + "/print_cursor.o " +
                                 KAVRO_TESTS_DIR "/print_cursor.c");
    ASSERT_EQ(checker.status, 0) << checker.output;
  }

  static void TearDownTestSuite() { shell("rm -rf " + g_dir); }
};

TEST_P(GeneratedSourceTest, CompilesCleanToTheMaskBytes) {
  const Compiler& compiler = GetParam();
  const std::string program = compiler.command.substr(0, compiler.command.find(' '));
  if (!installed(program)) {
    GTEST_SKIP() << program << " is not installed";
  }
  const std::string object = g_dir + "/" + compiler.name + ".o";
  const std::string executable = g_dir + "/" + compiler.name;
  const Result compiled =
      shell("cd " + g_dir + " && " + compiler.command + " -c cursor.c -o " + object);
  EXPECT_EQ(compiled.status, 0);
  EXPECT_EQ(compiled.output, "") << "any diagnostic fails";
  ASSERT_EQ(compiled.status, 0);
  const Result linked =
      shell("gcc -o " + executable + " " + g_dir + "/print_cursor.o " + object);
  ASSERT_EQ(linked.status, 0) << linked.output;
  EXPECT_EQ(shell(executable).output, expected_values());
}

INSTANTIATE_TEST_SUITE_P(Each, GeneratedSourceTest,
                         testing::ValuesIn(compilers()),
                         [](const testing::TestParamInfo<Compiler>& instance) {
                           return instance.param.name;
                         });

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  int first = 1;
  if (first < argc && std::strcmp(argv[first], "--") == 0) {
    ++first;
  }
  if (first < argc) {
    char* absolute = realpath(argv[first], nullptr);
    g_kavro = absolute != nullptr ? absolute : argv[first];
    std::free(absolute);
  } else if (!GTEST_FLAG_GET(list_tests)) {
    std::fprintf(stderr, "usage: generated_source_test [gtest flags] -- KAVRO\n");
    return 2;
  }
  return RUN_ALL_TESTS();
}
