// Unit tests of the replacement: what a single process can show directly,
// such as the lock a file written in place carries, and the temporary
// file's name and mode.

#include "files/replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using Names = std::vector<std::string>;

const char kEarlier[] = "earlier\n";
const char kNew[] = "new text\n";

class ReplacementTest : public TempDirTest {
 protected:
  ReplacementTest() : TempDirTest("kavro-replacement") {}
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
  EXPECT_EQ(abandon_replacement(&replacement), ReplacementEnd::kKept);
  EXPECT_EQ(contents("out.c"), kNew);
  EXPECT_EQ(files(), Names{"out.c"});
}

// replace_file drops the new text where its writer says a write failed,
// keeping the writer's errno.
TEST_F(ReplacementTest, ReplaceFileKeepsTheFileWhereTheWriteFails) {
  write_file("out.c", kEarlier);
  Replacement replacement{};
  ReplacementEnd end = ReplacementEnd::kIncomplete;
  const auto failing = [](std::FILE* stream) {
    std::fputs("dropped", stream);
    errno = ENOSPC;
    return false;
  };
  ASSERT_TRUE(replace_file(path("out.c").c_str(), failing, &replacement, &end));
  EXPECT_EQ(end, ReplacementEnd::kKept);
  EXPECT_EQ(replacement.error, ENOSPC);
  EXPECT_EQ(contents("out.c"), kEarlier);
  EXPECT_EQ(files(), Names{"out.c"});
}

TEST_F(ReplacementTest, ReplaceFileCommitsTheBytesWritten) {
  write_file("out.c", kEarlier);
  Replacement replacement{};
  ReplacementEnd end = ReplacementEnd::kIncomplete;
  ASSERT_TRUE(replace_file(path("out.c").c_str(), kNew, sizeof kNew - 1,
                           &replacement, &end));
  EXPECT_EQ(end, ReplacementEnd::kDone);
  EXPECT_EQ(contents("out.c"), kNew);
  EXPECT_EQ(files(), Names{"out.c"});
}

// Where it cannot begin, it says so, and how it ended is left unset.
TEST_F(ReplacementTest, ReplaceFileTellsThatItCannotBegin) {
  Replacement replacement{};
  ReplacementEnd end = ReplacementEnd::kIncomplete;
  EXPECT_FALSE(replace_file(path("no-folder/out.c").c_str(), kNew,
                            sizeof kNew - 1, &replacement, &end));
  EXPECT_EQ(replacement.error, ENOENT);
  EXPECT_EQ(end, ReplacementEnd::kIncomplete);
  EXPECT_EQ(files(), Names{});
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

const char* end_name(ReplacementEnd end) {
  switch (end) {
    case ReplacementEnd::kDone:
      return "done";
    case ReplacementEnd::kKept:
      return "kept";
    case ReplacementEnd::kFailed:
      return "failed";
    case ReplacementEnd::kRemoved:
      return "removed";
    case ReplacementEnd::kIncomplete:
      return "incomplete";
  }
  return "?";
}

// Replaces `target` with kNew, committed or abandoned, and tells how it
// went: "in place" or "whole", how it ended, and, where `watch_lock` asks,
// whether other processes could lock the file while it was open and after.
std::string replacement_story(const std::string& target, bool commit,
                              bool watch_lock = false) {
  Replacement replacement{};
  if (!begin_replacement(target.c_str(), &replacement)) {
    return "not begun";
  }
  std::string story = replacement.in_place ? "in place" : "whole";
  if (watch_lock) {
    story += others_may_lock(target) ? ", unlocked" : ", locked";
  }
  std::fputs(kNew, replacement.stream);
  story +=
      std::string(", ") + end_name(commit ? commit_replacement(&replacement)
                                          : abandon_replacement(&replacement));
  if (watch_lock) {
    story += others_may_lock(target) ? ", unlocked" : ", locked";
  }
  return story;
}

// Whether `name` is a temporary name for out.c: ".kavro-" and six letters
// or digits after it.
bool is_temp_name(const std::string& name) {
  const std::string prefix = "out.c.kavro-";
  return name.size() == prefix.size() + 6 &&
         name.compare(0, prefix.size(), prefix) == 0 &&
         std::all_of(name.begin() + static_cast<long>(prefix.size()),
                     name.end(), [](char c) { return isalnum(c) != 0; });
}

// The name of the temporary file a replacement of `target` makes beside
// it, in `dir`; the replacement is then abandoned. "" when it failed.
std::string temp_name_drawn(const std::string& dir, const std::string& target) {
  Replacement replacement{};
  if (!begin_replacement((dir + "/" + target).c_str(), &replacement)) {
    return "";
  }
  std::string name;
  DIR* listing = opendir(dir.c_str());
  for (const dirent* entry = listing != nullptr ? readdir(listing) : nullptr;
       entry != nullptr; entry = readdir(listing)) {
    name = entry->d_name[0] != '.' ? std::string(entry->d_name) : name;
  }
  if (listing != nullptr) {
    closedir(listing);
  }
  return abandon_replacement(&replacement) == ReplacementEnd::kFailed ? name
                                                                      : "";
}

// The temporary name is drawn by mkstemp, so two runs do not draw the same.
TEST_F(ReplacementTest, NamesTheTemporaryFileAtRandom) {
  const std::string first = temp_name_drawn(dir_, "out.c");
  const std::string second = temp_name_drawn(dir_, "out.c");
  EXPECT_TRUE(is_temp_name(first)) << first;
  EXPECT_TRUE(is_temp_name(second)) << second;
  EXPECT_NE(first, second);
  EXPECT_EQ(files(), Names{});
}

// The permission bits out.c has once replaced, over an earlier file of
// `mode` when there is one; 0 when the replacement failed.
unsigned mode_once_replaced(const std::string& target, bool earlier,
                            mode_t mode) {
  std::remove(target.c_str());
  std::FILE* file = earlier ? std::fopen(target.c_str(), "wb") : nullptr;
  if (earlier && (file == nullptr || std::fclose(file) != 0 ||
                  chmod(target.c_str(), mode) != 0)) {
    return 0;
  }
  struct stat status {};
  const bool replaced = replacement_story(target, true) == "whole, done" &&
                        stat(target.c_str(), &status) == 0;
  return replaced ? status.st_mode & 07777U : 0;
}

// mkstemp makes a file only its owner may read; the new file must end with
// the bits any new file gets, and a replaced one with the earlier bits.
TEST_F(ReplacementTest, GivesTheNewFileItsPermissionBits) {
  const mode_t mask = umask(022);
  struct Case {
    bool earlier;
    mode_t mode;  // of the earlier file
    unsigned expected;
  };
  for (const Case& c :
       {Case{false, 0, 0644}, Case{true, 0640, 0640}, Case{true, 0755, 0755}}) {
    EXPECT_EQ(mode_once_replaced(path("out.c"), c.earlier, c.mode), c.expected)
        << c.mode;
  }
  umask(mask);
}

// A file with a second name is written in place, under a lock that keeps
// other runs out until the replacement ends.
TEST_F(ReplacementTest, LocksAFileWrittenInPlaceUntilItEnds) {
  write_file("out.c", kEarlier);
  ASSERT_EQ(link(path("out.c").c_str(), path("other.c").c_str()), 0);
  EXPECT_EQ(replacement_story(path("out.c"), true, true),
            "in place, locked, done, unlocked");
  EXPECT_EQ(contents("other.c"), kNew);
  EXPECT_EQ(replacement_story(path("out.c"), false, true),
            "in place, locked, incomplete, unlocked");
  EXPECT_EQ(files(), (Names{"other.c", "out.c"}));
}

// Starts a process that locks the file at `path`, says so through
// `locked`, and holds the lock for a while. It ends with 0 when the file
// kept its size, kEarlier's, for as long as it held the lock.
pid_t start_lock_holder(const std::string& path, int locked) {
  const pid_t holder = fork();
  if (holder == 0) {
    const int fd = open(path.c_str(), O_WRONLY);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool held = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0;
    if (!held || write(locked, "L", 1) != 1) {
      _exit(2);
    }
    usleep(300000);  // while the test's begin_replacement waits
    struct stat status {};
    const bool kept =
        fstat(fd, &status) == 0 && status.st_size == sizeof kEarlier - 1;
    _exit(kept ? 0 : 1);
  }
  return holder;
}

bool ended_with_0(pid_t process) {
  int status = 0;
  return waitpid(process, &status, 0) == process && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// A run that finds the file locked by another waits, and writes it only
// once the other has let it go: the other's text is never cut short.
TEST_F(ReplacementTest, WritesAFileInPlaceOnlyOnceItHoldsTheLock) {
  write_file("out.c", kEarlier);
  ASSERT_EQ(link(path("out.c").c_str(), path("other.c").c_str()), 0);
  int locked[2];
  ASSERT_EQ(pipe(locked), 0);
  const pid_t holder = start_lock_holder(path("out.c"), locked[1]);
  close(locked[1]);
  char byte = 0;
  const bool held = read(locked[0], &byte, 1) == 1;
  close(locked[0]);
  ASSERT_TRUE(held) << "the holder took no lock";
  Replacement replacement{};
  ASSERT_TRUE(begin_replacement(path("out.c").c_str(), &replacement));
  EXPECT_TRUE(ended_with_0(holder)) << "written while another held the lock";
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

// What `target` holds after a committed replacement, then after an
// abandoned one, each after the replacement's own story.
std::string committed_then_abandoned(const std::string& target) {
  std::string story = replacement_story(target, true);
  story += ": " + bytes_of(target);
  story += replacement_story(target, false);
  return story + ": " + bytes_of(target);
}

// In place, the new text goes over the earlier one, which is never emptied
// nor shorter than the new text for a moment, and the file is cut to the
// new text's length once all of it is written.
TEST_F(ReplacementTest, WritesOverAFileInPlaceAndCutsItAfter) {
  const std::string longer = std::string(kEarlier) + "and more than that\n";
  write_file("out.c", longer);
  ASSERT_EQ(link(path("out.c").c_str(), path("other.c").c_str()), 0);
  Replacement replacement{};
  ASSERT_TRUE(begin_replacement(path("out.c").c_str(), &replacement));
  EXPECT_TRUE(replacement.in_place);
  EXPECT_EQ(contents("other.c"), longer) << "emptied as it was opened";
  std::fputs(kNew, replacement.stream);
  std::fflush(replacement.stream);
  EXPECT_EQ(contents("other.c"), kNew + longer.substr(sizeof kNew - 1));
  EXPECT_EQ(commit_replacement(&replacement), ReplacementEnd::kDone);
  EXPECT_EQ(contents("other.c"), kNew);
}

// Where the path leaves no room for the temporary name, the file is
// written in place; abandoned, the file of the user's own is removed. A
// file the abandoned run made itself leaves nothing to tell of.
TEST_F(ReplacementTest, WritesInPlaceWhereNoTemporaryNameFits) {
  // Too long for one name in the folder (255 bytes), or for a path.
  const std::string targets[] = {
      path(std::string(250, 'n')),
      long_path(dir_, static_cast<std::size_t>(kReplacementPathBytes) - 6)};
  for (const std::string& target : targets) {
    EXPECT_EQ(
        committed_then_abandoned(target),
        std::string("in place, done: ") + kNew + "in place, removed: <none>")
        << target.size();
    EXPECT_EQ(replacement_story(target, false) + ": " + bytes_of(target),
              "in place, failed: <none>");
  }
}

// The longest path that leaves room for the temporary name is replaced
// whole; one byte more is written in place.
TEST_F(ReplacementTest, WritesInPlaceFromTheFirstPathTooLongForATemporaryName) {
  // The longest path that leaves room for ".kavro-XXXXXX" and its '\0'
  // (4082 bytes), and one byte more.
  constexpr auto kLongest =
      static_cast<std::size_t>(kReplacementPathBytes) - sizeof ".kavro-XXXXXX";
  ASSERT_EQ(mkdir(path("a").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(path("b").c_str(), 0755), 0);
  const std::string fits = long_path(path("a"), kLongest);
  const std::string too_long = long_path(path("b"), kLongest + 1);
  ASSERT_EQ(fits.size(), kLongest);
  ASSERT_EQ(too_long.size(), kLongest + 1);
  EXPECT_EQ(replacement_story(fits, true), "whole, done");
  EXPECT_EQ(replacement_story(too_long, true), "in place, done");
}

// The error a replacement of `target` that cannot begin records, and
// whether it says that it refused a link; -1 where it began.
std::pair<int, bool> begin_error(const std::string& target) {
  Replacement replacement{};
  if (begin_replacement(target.c_str(), &replacement)) {
    abandon_replacement(&replacement);
    return {-1, false};
  }
  return {replacement.error, replacement.link_refused};
}

// A replacement that cannot begin tells the system's reason, and touches
// nothing.
TEST_F(ReplacementTest, TellsWhyItCannotBegin) {
  ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
  write_file("out.c", kEarlier);
  EXPECT_EQ(begin_error(path("folder")), std::make_pair(EISDIR, false));
  EXPECT_EQ(begin_error(path("no such folder/out.c")),
            std::make_pair(ENOENT, false));
  EXPECT_EQ(begin_error(""), std::make_pair(ENOENT, false));
  EXPECT_EQ(begin_error(path("out.c/out.c")), std::make_pair(ENOTDIR, false));
  EXPECT_EQ(contents("out.c"), kEarlier);
  EXPECT_EQ(files(), (Names{"folder", "out.c"}));
}

}  // namespace
