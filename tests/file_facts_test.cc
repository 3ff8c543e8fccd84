#include "files/file_facts.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

class FileFactsTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = make_temp_dir("kavro-facts");
    ASSERT_NE(dir_, "");
    write_file("input", std::string(100, 'x'));
    write_file("other", "x");
    input_ = std::fopen(path("input").c_str(), "rb");
    ASSERT_NE(input_, nullptr);
  }

  void TearDown() override {
    // TearDown also runs after a SetUp that failed, where input_ may still be null, and fclose
    // takes no null pointer.
    if (input_ != nullptr) {
      std::fclose(input_);
    }
    EXPECT_TRUE(remove_tree(dir_));
  }

  [[nodiscard]] std::string path(const std::string& name) const {
    return dir_ + "/" + name;
  }

  void write_file(const std::string& name, const std::string& text) const {
    std::FILE* file = std::fopen(path(name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs(text.c_str(), file);
    ASSERT_EQ(std::fclose(file), 0);
  }

  [[nodiscard]] FileFacts describe_input() const {
    FileFacts facts{};
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function that returns
    // FileFacts cannot do.
    EXPECT_TRUE(describe_open_file(input_, &facts));
    EXPECT_TRUE(facts.has_identity);
    return facts;
  }

  std::string dir_;
  std::FILE* input_ = nullptr;
};

TEST_F(FileFactsTest, KnowsTheOpenFileUnderEveryName) {
  ASSERT_EQ(link(path("input").c_str(), path("hard").c_str()), 0);
  // A relative target is resolved from the link's own folder, so "input" means the fixture's file
  // wherever the test was started.
  ASSERT_EQ(symlink("input", path("soft").c_str()), 0);
  ASSERT_EQ(symlink("missing", path("dangling").c_str()), 0);
  struct Case {
    const char* name;
    bool same;
  };
  const Case cases[] = {
      {"input", true},  {"./input", true},  {"hard", true},      {"soft", true},
      {"other", false}, {"missing", false}, {"dangling", false}, {".", false},
  };
  const FileFacts facts = describe_input();
  for (const Case& c : cases) {
    EXPECT_EQ(is_same_file(path(c.name).c_str(), facts), c.same) << c.name;
  }
}

// A file on another device may have the same file number.
TEST_F(FileFactsTest, NeedsTheDeviceAndTheFileNumberToMatch) {
  const FileFacts facts = describe_input();
  ASSERT_TRUE(is_same_file(path("input").c_str(), facts));
  FileFacts other_device = facts;
  // Flipping the lowest bit gives another value whatever the number was: 6 becomes 7, and 7
  // becomes 6.
  other_device.device ^= 1U;
  EXPECT_FALSE(is_same_file(path("input").c_str(), other_device));
  FileFacts other_number = facts;
  other_number.file_number ^= 1U;
  EXPECT_FALSE(is_same_file(path("input").c_str(), other_number));
  // Device and file number still match here, so only has_identity can make the answer false.
  FileFacts unknown = facts;
  unknown.has_identity = false;
  EXPECT_FALSE(is_same_file(path("input").c_str(), unknown));
}

TEST_F(FileFactsTest, DescribesRegularFilesDirectoriesAndPipes) {
  FileFacts facts = describe_input();
  EXPECT_EQ(facts.kind, FileKind::kRegular);
  EXPECT_EQ(facts.size, 100);

  std::FILE* dir = std::fopen(dir_.c_str(), "rb");
  ASSERT_NE(dir, nullptr);
  ASSERT_TRUE(describe_open_file(dir, &facts));
  EXPECT_EQ(facts.kind, FileKind::kDirectory);
  std::fclose(dir);

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::FILE* pipe_end = fdopen(ends[0], "rb");
  ASSERT_TRUE(describe_open_file(pipe_end, &facts));
  EXPECT_EQ(facts.kind, FileKind::kOther);
  std::fclose(pipe_end);
  close(ends[1]);
}

}  // namespace
