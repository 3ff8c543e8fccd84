// Unit tests of the replacement: what a single process can show directly,
// such as the lock a file written in place carries, and the temporary
// file's name and mode.

#include "replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using Names = std::vector<std::string>;

const char kEarlier[] = "earlier\n";
const char kNew[] = "new text\n";

class ReplacementTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = make_temp_dir("kavro-replacement");
    ASSERT_NE(dir_, "");
  }

  void TearDown() override { EXPECT_TRUE(remove_tree(dir_)); }

  [[nodiscard]] std::string path(const std::string& name) const {
    return dir_ + "/" + name;
  }

  void write_file(const std::string& name, const std::string& text) const {
    std::FILE* file = std::fopen(path(name).c_str(), "wb");
    ASSERT_NE(file, nullptr) << name;
    std::fputs(text.c_str(), file);
    ASSERT_EQ(std::fclose(file), 0);
  }

  [[nodiscard]] std::string contents(const std::string& name) const {
    std::FILE* file = std::fopen(path(name).c_str(), "rb");
    if (file == nullptr) {
      return "<none>";
    }
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
      text.push_back(static_cast<char>(c));
    }
    std::fclose(file);
    return text;
  }

  [[nodiscard]] Names files() const {
    Names names;
    DIR* listing = opendir(dir_.c_str());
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

  std::string dir_;
};

TEST_F(ReplacementTest, ReplacesOnlyOnCommit) {
  write_file("out.c", kEarlier);
  Replacement replacement{};
  ASSERT_TRUE(begin_replacement(path("out.c").c_str(), &replacement));
  EXPECT_FALSE(replacement.in_place);
  std::fputs(kNew, replacement.stream);
  EXPECT_EQ(contents("out.c"), kEarlier) << "replaced before the commit";
  EXPECT_EQ(commit_replacement(&replacement), ReplacementEnd::kDone);
  EXPECT_EQ(contents("out.c"), kNew);
  EXPECT_EQ(files(), Names{"out.c"});

  ASSERT_TRUE(begin_replacement(path("out.c").c_str(), &replacement));
  std::fputs("dropped", replacement.stream);
  EXPECT_EQ(abandon_replacement(&replacement), ReplacementEnd::kFailed);
  EXPECT_EQ(contents("out.c"), kNew);
  EXPECT_EQ(files(), Names{"out.c"});
}

// The temporary name is the target's, ".kavro-" and six letters or digits
// that mkstemp drew, so two runs do not draw the same.
TEST_F(ReplacementTest, NamesTheTemporaryFileAtRandom) {
  Names drawn;
  for (int run = 0; run < 2; ++run) {
    Replacement replacement{};
    ASSERT_TRUE(begin_replacement(path("out.c").c_str(), &replacement));
    const Names made = files();
    ASSERT_EQ(made.size(), 1U);
    const std::string name = path(made[0]);
    const std::string prefix = path("out.c.kavro-");
    ASSERT_EQ(name.size(), prefix.size() + 6) << name;
    EXPECT_EQ(name.compare(0, prefix.size(), prefix), 0) << name;
    EXPECT_TRUE(std::all_of(name.begin() + static_cast<long>(prefix.size()),
                            name.end(), [](char c) { return isalnum(c); }))
        << name;
    drawn.push_back(name);
    EXPECT_EQ(abandon_replacement(&replacement), ReplacementEnd::kFailed);
  }
  EXPECT_NE(drawn[0], drawn[1]);
  EXPECT_EQ(files(), Names{});
}

// mkstemp makes a file only its owner may read; the new file must end with
// the bits any new file gets, and a replaced one with the earlier bits.
TEST_F(ReplacementTest, GivesTheNewFileItsPermissionBits) {
  const mode_t mask = umask(022);
  struct Case {
    bool earlier;
    mode_t mode;  // of the earlier file
    mode_t expected;
  };
  for (const Case& c :
       {Case{false, 0, 0644}, Case{true, 0640, 0640}, Case{true, 0755, 0755}}) {
    std::remove(path("out.c").c_str());
    if (c.earlier) {
      write_file("out.c", kEarlier);
      ASSERT_EQ(chmod(path("out.c").c_str(), c.mode), 0);
    }
    Replacement replacement{};
    ASSERT_TRUE(begin_replacement(path("out.c").c_str(), &replacement));
    EXPECT_EQ(commit_replacement(&replacement), ReplacementEnd::kDone);
    struct stat status {};
    ASSERT_EQ(stat(path("out.c").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777U, c.expected) << c.mode;
  }
  umask(mask);
}

// Whether another process could lock the file at `path` now.
bool others_may_lock(const std::string& path) {
  const pid_t child = fork();
  if (child == 0) {
    const int fd = open(path.c_str(), O_WRONLY);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    _exit(fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file with a second name is written in place, under a lock that keeps
// other runs out until the replacement ends; a file with one name is not.
TEST_F(ReplacementTest, LocksAFileWrittenInPlaceUntilItEnds) {
  write_file("out.c", kEarlier);
  ASSERT_EQ(link(path("out.c").c_str(), path("other.c").c_str()), 0);
  Replacement replacement{};
  ASSERT_TRUE(begin_replacement(path("out.c").c_str(), &replacement));
  EXPECT_TRUE(replacement.in_place);
  EXPECT_FALSE(others_may_lock(path("out.c")));
  std::fputs(kNew, replacement.stream);
  EXPECT_EQ(commit_replacement(&replacement), ReplacementEnd::kDone);
  EXPECT_TRUE(others_may_lock(path("out.c")));
  EXPECT_EQ(contents("other.c"), kNew);

  ASSERT_TRUE(begin_replacement(path("out.c").c_str(), &replacement));
  EXPECT_FALSE(others_may_lock(path("out.c")));
  EXPECT_EQ(abandon_replacement(&replacement), ReplacementEnd::kIncomplete);
  EXPECT_TRUE(others_may_lock(path("out.c")));
  EXPECT_EQ(files(), (Names{"other.c", "out.c"}));
}

// A run that finds the file locked by another waits, and empties it only
// once the other has let it go: the other's text is never cut short.
TEST_F(ReplacementTest, EmptiesAFileInPlaceOnlyOnceItHoldsTheLock) {
  write_file("out.c", kEarlier);
  ASSERT_EQ(link(path("out.c").c_str(), path("other.c").c_str()), 0);
  int locked[2];
  ASSERT_EQ(pipe(locked), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    const int fd = open(path("out.c").c_str(), O_WRONLY);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool held = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0;
    if (!held || write(locked[1], "L", 1) != 1) {
      _exit(2);
    }
    usleep(300000);  // while the test's begin_replacement waits
    struct stat status {};
    _exit(fstat(fd, &status) == 0 && status.st_size == sizeof kEarlier - 1 ? 0
                                                                           : 1);
  }
  close(locked[1]);
  char byte = 0;
  ASSERT_EQ(read(locked[0], &byte, 1), 1) << "the holder took no lock";
  close(locked[0]);
  Replacement replacement{};
  ASSERT_TRUE(begin_replacement(path("out.c").c_str(), &replacement));
  int status = 0;
  waitpid(holder, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "emptied while another held the lock";
  std::fputs(kNew, replacement.stream);
  EXPECT_EQ(commit_replacement(&replacement), ReplacementEnd::kDone);
  EXPECT_EQ(contents("other.c"), kNew);
}

// A path of `length` bytes below `dir`, through folders it makes, whose
// names are short enough for any file system.
std::string long_path(const std::string& dir, std::size_t length) {
  std::string path = dir;
  while (path.size() + 1 + 200 + 1 + 100 < length) {
    path += "/" + std::string(200, 'd');
    if (mkdir(path.c_str(), 0755) != 0) {
      return "";
    }
  }
  return path + "/" + std::string(length - path.size() - 1, 'f');
}

// Where the path leaves no room for the temporary name, the file is
// written in place; abandoned, the file of the user's own is removed.
TEST_F(ReplacementTest, WritesInPlaceWhereNoTemporaryNameFits) {
  // Too long for one name in the folder (255 bytes), or for a path.
  const std::string targets[] = {
      path(std::string(250, 'n')),
      long_path(dir_, static_cast<std::size_t>(kReplacementPathBytes) - 6)};
  for (const std::string& target : targets) {
    SCOPED_TRACE(target.size());
    ASSERT_NE(target, "");
    Replacement replacement{};
    ASSERT_TRUE(begin_replacement(target.c_str(), &replacement));
    EXPECT_TRUE(replacement.in_place);
    std::fputs(kNew, replacement.stream);
    EXPECT_EQ(commit_replacement(&replacement), ReplacementEnd::kDone);
    std::FILE* written = std::fopen(target.c_str(), "rb");
    ASSERT_NE(written, nullptr);
    char text[sizeof kNew] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, written), sizeof kNew - 1);
    std::fclose(written);
    EXPECT_STREQ(text, kNew);

    ASSERT_TRUE(begin_replacement(target.c_str(), &replacement));
    EXPECT_TRUE(replacement.in_place);
    EXPECT_EQ(abandon_replacement(&replacement), ReplacementEnd::kFailed);
    EXPECT_NE(access(target.c_str(), F_OK), 0) << "not removed";
  }
}

}  // namespace
