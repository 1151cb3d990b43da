/*
 * Reads, writes, sets aside, renames and deletes real files in a folder made fresh for each test,
 * then checks both the answer and what is left on disk. Many failures are real ones, caused by
 * FIFOs, links, devices or folders standing where a file is expected. Those a healthy disk will
 * not produce, such as a failing flush, come from functions handed to WriteAllText in a WriteOps.
 * A failed write must leave the old file whole and no temporary beside it, which is why listings
 * are compared so often. The last test needs no folder and changes environment variables instead.
 */
#include "platform/files/files.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace platform::files {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders. The removal below clears what an earlier run with the same id may have left, since
    // the listings must start empty.
    folder_ = fs::temp_directory_path() / ("gridswarmer-files-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // The error code form does not throw, so a failed clean-up cannot hide the test's own result.
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // Every name in the folder, so a leftover temporary file shows up by name in a failure.
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.insert(entry.path().filename().string());
    return names;
  }

  fs::path folder_;
};

TEST_F(FilesTest, WriteThenReadGivesBackEveryByte) {
  // The length is given because construction from a plain literal would stop at the first zero
  // byte and keep only "a".
  const std::string zeros("a\0b\0c", 5);
  // 64 KiB is the read buffer: the large text crosses it several times, off the boundary.
  const std::string large(3 * 64 * 1024 + 17, 'x');
  // All cases write to the same path, so each one after the first also replaces the file before
  // it. The \r\n in the second shows that line endings are not translated.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""}, {"lines", "{\"a\":1}\r\n{\"b\":2}\n"}, {"zeros", zeros}, {"large", large}};
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    const fs::path path = folder_ / "save.json";
    std::string error;
    ASSERT_TRUE(WriteAllText(path, text, &error)) << error;
    const auto read = ReadAllText(path, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, text);
  }
}

TEST_F(FilesTest, WriteReplacesOldFileAndLeavesNothingElse) {
  const fs::path path = folder_ / "save.json";
  // The first text is the longer one, so overwriting in place without cutting the file would leave
  // its tail after "new".
  ASSERT_TRUE(WriteAllText(path, "old and rather longer"));
  ASSERT_TRUE(WriteAllText(path, "new"));
  EXPECT_EQ(ReadAllText(path), "new");
  EXPECT_EQ(Listing(), std::set<std::string>{"save.json"});
}

TEST_F(FilesTest, WriteCreatesMissingParentFolders) {
  const fs::path path = folder_ / "a" / "b" / "c" / "save.json";
  std::string error;
  ASSERT_TRUE(WriteAllText(path, "deep", &error)) << error;
  EXPECT_EQ(ReadAllText(path), "deep");
}

// The fakes are plain functions (the seam takes function pointers), so they share this state.
struct Fake {
  // It counts down across calls, so a test must set it before each write that uses it.
  static inline size_t budget = 0;  // bytes the disk still takes before it is full
  static inline int calls = 0;

  static ssize_t WriteUntilFull(int fd, const void* data, size_t size) {
    // The disk fills after a partial success. With a budget of 500 and 1000 bytes offered, the
    // first call writes 500 and reports that, and the next finds 0 left and fails with ENOSPC.
    if (budget == 0) {
      errno = ENOSPC;
      return -1;
    }
    const ssize_t wrote = ::write(fd, data, std::min(size, budget));
    if (wrote > 0) budget -= static_cast<size_t>(wrote);
    return wrote;
  }
  // One byte per call, every other call interrupted: what a slow pipe or a signal storm looks like.
  static ssize_t WriteDribbling(int fd, const void* data, size_t size) {
    if (++calls % 2 == 0) {
      errno = EINTR;
      return -1;
    }
    return ::write(fd, data, std::min<size_t>(size, 1));
  }
  // A return of 0 is neither progress nor an error with an errno, so a loop that simply retried
  // would spin for ever. The writer is expected to give up and say how far it got.
  static ssize_t WriteNothing(int, const void*, size_t) { return 0; }
  static int FsyncFails(int) {
    // errno has to be set as the real call would set it, because the expected message carries the
    // system's text for it.
    errno = EIO;
    return -1;
  }
  static int RenameFails(const char*, const char*) {
    errno = EXDEV;
    return -1;
  }
};

TEST_F(FilesTest, FailedWriteKeepsOldFileWholeAndRemovesTemporary) {
  const fs::path path = folder_ / "save.json";
  const std::string old = "the old record, intact";
  const std::string text(1000, 'n');
  const WriteOps& posix = PosixWriteOps();
  struct Case {
    const char* name;
    WriteOps ops;
    const char* reason;
  };
  // Each case replaces one operation and keeps the other two real, so the failure comes at a known
  // step: during the write, at the flush, or at the final rename.
  const std::vector<Case> cases = {
      {"disk full half-way", {&Fake::WriteUntilFull, posix.fsync, posix.rename}, "No space left"},
      {"write takes nothing", {&Fake::WriteNothing, posix.fsync, posix.rename}, "stalled after 0 of 1000"},
      {"flush fails", {posix.write, &Fake::FsyncFails, posix.rename}, "Input/output error"},
      {"rename fails", {posix.write, posix.fsync, &Fake::RenameFails}, "cross-device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old text is written again with the real operations in every round, so each case starts
    // from a whole file whatever the one before did.
    ASSERT_TRUE(WriteAllText(path, old));
    // Half of the 1000 bytes get through before the disk is full, so there is a partly written
    // temporary to clean up. Only the first case reads this budget.
    Fake::budget = text.size() / 2;
    std::string error;
    EXPECT_FALSE(WriteAllText(path, text, c.ops, &error));
    EXPECT_THAT(error, HasSubstr(path.string()));
    EXPECT_THAT(error, HasSubstr(c.reason));
    EXPECT_EQ(ReadAllText(path), old);
    EXPECT_EQ(Listing(), std::set<std::string>{"save.json"});
  }
}

TEST_F(FilesTest, WriteRidesOutShortAndInterruptedWrites) {
  const fs::path path = folder_ / "save.json";
  const WriteOps& posix = PosixWriteOps();
  const WriteOps dribbling{&Fake::WriteDribbling, posix.fsync, posix.rename};
  // Starting from zero makes the odd calls write and the even ones fail with EINTR. The 17 bytes
  // then take 33 calls, 17 writes with 16 interruptions between them.
  Fake::calls = 0;
  std::string error;
  ASSERT_TRUE(WriteAllText(path, "every byte counts", dribbling, &error)) << error;
  EXPECT_EQ(ReadAllText(path), "every byte counts");
}

TEST_F(FilesTest, WriteOntoWhatCannotBeAFileFailsCleanly) {
  ASSERT_TRUE(WriteAllText(folder_ / "plain", "x"));
  fs::create_directories(folder_ / "folder" / "inside");
  // The last path ends in a separator, so its file name is empty although its folder exists.
  const std::vector<std::pair<const char*, fs::path>> cases = {
      {"target is a folder", folder_ / "folder"},
      {"parent is a file", folder_ / "plain" / "save.json"},
      {"no file name", folder_ / "folder" / ""},
  };
  for (const auto& [name, path] : cases) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(WriteAllText(path, "text", &error));
    EXPECT_THAT(error, HasSubstr(path.string()));
    // The listing shows that no temporary was left, and the check after it that the folder in the
    // way kept its contents.
    EXPECT_EQ(Listing(), (std::set<std::string>{"folder", "plain"}));
    EXPECT_TRUE(fs::is_directory(folder_ / "folder" / "inside"));
  }
}

TEST_F(FilesTest, ReadOfWhatIsNotAReadableFileNamesThePath) {
  // The two fail at different steps: a missing file cannot be opened, while Linux lets a folder be
  // opened for reading and refuses only the read itself.
  const std::vector<std::pair<const char*, fs::path>> cases = {
      {"missing", folder_ / "missing.json"},
      {"folder", folder_},
  };
  for (const auto& [name, path] : cases) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_EQ(ReadAllText(path, &error), std::nullopt);
    EXPECT_THAT(error, HasSubstr(path.string()));
  }
}

TEST_F(FilesTest, ReadTakesOnlyRegularFilesUpToTheCap) {
  // Each of these once read until memory ran out or waited for ever.
  ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
  // The link must be judged by what it leads to: the device behind it never reaches an end of
  // file.
  fs::create_symlink("/dev/zero", folder_ / "zeros");
  ASSERT_TRUE(WriteAllText(folder_ / "big", std::string(1001, 'x')));
  struct Case {
    const char* name;
    fs::path path;
    const char* why;
  };
  // The big file is 1001 bytes, one more than the cap of 1000 passed below, so an error of one in
  // the comparison would show.
  const std::vector<Case> cases = {
      {"fifo", folder_ / "fifo", "not a regular file"},
      {"link to a device", folder_ / "zeros", "not a regular file"},
      {"device", "/dev/null", "not a regular file"},
      {"over the cap", folder_ / "big", "larger than 1000 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(ReadAllText(c.path, &error, 1000), std::nullopt);
    EXPECT_THAT(error, HasSubstr(c.path.string()));
    EXPECT_THAT(error, HasSubstr(c.why));
  }
  // The cap is inclusive: the same 1001 bytes are read whole when the cap is 1001. A null error
  // pointer is allowed.
  EXPECT_EQ(ReadAllText(folder_ / "big", nullptr, 1001), std::string(1001, 'x'));
}

TEST_F(FilesTest, WriteNeverReplacesALinkOrADevice) {
  ASSERT_TRUE(WriteAllText(folder_ / "real.json", "old"));
  fs::create_symlink(folder_ / "real.json", folder_ / "link.json");
  fs::create_symlink("/dev/null", folder_ / "null");
  std::string error;
  // The write has to go through the link to the file behind it. Renaming a temporary onto the
  // link's own path would replace the link and leave real.json old.
  ASSERT_TRUE(WriteAllText(folder_ / "link.json", "new", &error)) << error;
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.json"));
  EXPECT_EQ(ReadAllText(folder_ / "real.json"), "new");

  ASSERT_TRUE(WriteAllText(folder_ / "null", "into nothing", &error)) << error;
  EXPECT_TRUE(fs::is_symlink(folder_ / "null"));
  // This matters most when the tests run with rights to change /dev, where a rename onto the
  // resolved path could turn the device into a regular file.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(Listing(), (std::set<std::string>{"link.json", "null", "real.json"}));
}

TEST_F(FilesTest, WriteToWhatCannotTakeItFailsAndLeavesItBe) {
  // Opening a FIFO for writing normally blocks until somebody reads it, so this case also shows
  // that the writer does not wait.
  ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
  // Neither the target nor its folder exists. The final listing shows that the write did not
  // create "nowhere" on its way to failing.
  fs::create_symlink(folder_ / "nowhere" / "x", folder_ / "dangling");
  struct Case {
    const char* name;
    fs::path path;
    const char* why;
  };
  // On Linux /dev/full can be opened but refuses every write with ENOSPC, so this failure comes
  // from the real system call and not from a fake.
  const std::vector<Case> cases = {
      {"full device", "/dev/full", "No space left"},
      {"fifo nobody reads", folder_ / "fifo", "cannot open"},
      {"dangling link", folder_ / "dangling", "symbolic link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(WriteAllText(c.path, "text", &error));
    EXPECT_THAT(error, HasSubstr(c.path.string()));
    EXPECT_THAT(error, HasSubstr(c.why));
  }
  EXPECT_TRUE(fs::is_fifo(folder_ / "fifo"));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_EQ(Listing(), (std::set<std::string>{"dangling", "fifo"}));
}

TEST_F(FilesTest, BackupsTakeTheFirstFreeNumberAndNeverReplaceAnother) {
  const fs::path save = folder_ / "save.json";
  // SetAside moves the file away, so each round has to write it anew. The names taken are
  // save.json.corrupt, save.json.1.corrupt and save.json.2.corrupt, with the number before the
  // suffix.
  for (const char* text : {"first", "second", "third"}) {
    ASSERT_TRUE(WriteAllText(save, text));
    std::string error;
    ASSERT_TRUE(SetAside(save, ".corrupt", &error)) << error;
  }
  std::string error;
  // WriteBackup stores the text it is given and does not need save.json, which the last round has
  // already moved. The first free number is now 3.
  const auto copy = WriteBackup(save, ".corrupt", "fourth", &error);
  ASSERT_TRUE(copy) << error;
  EXPECT_EQ(*copy, folder_ / "save.json.3.corrupt");
  EXPECT_EQ(ReadAllText(folder_ / "save.json.corrupt"), "first");
  EXPECT_EQ(ReadAllText(folder_ / "save.json.1.corrupt"), "second");
  EXPECT_EQ(ReadAllText(folder_ / "save.json.2.corrupt"), "third");
  EXPECT_EQ(ReadAllText(*copy), "fourth");
  EXPECT_FALSE(SetAside(save, ".corrupt", &error));  // nothing left to set aside
  EXPECT_THAT(error, HasSubstr(save.string()));
  EXPECT_EQ(Listing().size(), 4u);
}

TEST_F(FilesTest, StaleTemporariesOfDeadProcessesGoAndOthersStay) {
  // A child that has exited and been reaped: its process id names nobody now.
  const pid_t child = ::fork();
  // _exit ends the child at once, without running the exit handlers or flushing the buffers it
  // inherited from the test program.
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child);
  // The parent of the test process stands for a running process other than the test itself.
  const std::string live = std::to_string(::getppid());
  const fs::path save = folder_ / "save.json";
  // The two names with the dead id should go. The others stay: one has a live id and is fresh, one
  // has no number for an id, and one belongs to another file.
  for (const std::string& name : {"save.json.tmp-" + dead + "-1", "save.json.tmp-" + dead + "-16", "save.json.tmp-" + live + "-2",
                                  std::string("save.json.tmp-x-1"), "other.json.tmp-" + dead + "-1"}) {
    ASSERT_TRUE(WriteAllText(folder_ / name, "partial"));
  }
  const fs::path abandoned = folder_ / ("save.json.tmp-" + live + "-3");
  ASSERT_TRUE(WriteAllText(abandoned, "partial"));
  // The time is set back after the write, which would otherwise make the file fresh again. At two
  // hours old it counts as abandoned although its process is alive.
  fs::last_write_time(abandoned, fs::file_time_type::clock::now() - std::chrono::hours(2));
  ASSERT_TRUE(WriteAllText(save, "kept"));

  // The three are the two of the dead process and the old one of the live process.
  EXPECT_EQ(RemoveStaleTemporaries(save), 3);
  EXPECT_EQ(Listing(), (std::set<std::string>{"save.json", "save.json.tmp-" + live + "-2", "save.json.tmp-x-1",
                                              "other.json.tmp-" + dead + "-1"}));
}

TEST_F(FilesTest, DeleteTreatsAMissingFileAsDone) {
  const fs::path path = folder_ / "save.json";
  ASSERT_TRUE(WriteAllText(path, "x"));
  EXPECT_TRUE(Delete(path));
  EXPECT_FALSE(Exists(path));
  std::string error;
  EXPECT_TRUE(Delete(path, &error)) << error;
  // A missing parent folder counts as done too, not only a missing file.
  EXPECT_TRUE(Delete(folder_ / "never" / "there.json", &error)) << error;
}

TEST_F(FilesTest, DeleteOfANonEmptyFolderFailsWithItsName) {
  ASSERT_TRUE(WriteAllText(folder_ / "sub" / "keep.json", "x"));
  std::string error;
  // Delete does not work recursively, so a wrong path cannot take a folder's contents with it.
  EXPECT_FALSE(Delete(folder_ / "sub", &error));
  EXPECT_THAT(error, HasSubstr((folder_ / "sub").string()));
  EXPECT_TRUE(Exists(folder_ / "sub" / "keep.json"));
}

TEST_F(FilesTest, RenameReplacesTargetAndReportsAMissingSource) {
  ASSERT_TRUE(WriteAllText(folder_ / "save.json", "broken"));
  ASSERT_TRUE(WriteAllText(folder_ / "save.json.corrupt", "older"));
  std::string error;
  ASSERT_TRUE(Rename(folder_ / "save.json", folder_ / "save.json.corrupt", &error)) << error;
  EXPECT_EQ(Listing(), std::set<std::string>{"save.json.corrupt"});
  EXPECT_EQ(ReadAllText(folder_ / "save.json.corrupt"), "broken");

  EXPECT_FALSE(Rename(folder_ / "gone.json", folder_ / "to.json", &error));
  // Both paths are expected in the message, since either end of a rename can be the cause.
  EXPECT_THAT(error, HasSubstr((folder_ / "gone.json").string()));
  EXPECT_THAT(error, HasSubstr((folder_ / "to.json").string()));
}

// Sets or unsets one environment variable for a scope, then puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string because the pointer from getenv may stop being valid
    // once the variable is changed. A null value means unset, which differs from set but empty.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // A variable that did not exist before is removed again, not left behind as an empty one.
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, perhaps while another scope is using it.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object, as a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultDataFolder, FollowsXdgThenHomeThenWorkingFolder) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // A relative or empty XDG_DATA_HOME is passed over as if unset, and so is an empty HOME. With
  // neither usable, the answer is a folder below the working folder.
  const std::vector<Case> cases = {
      {"/xdg/data", "/home/pat", "/xdg/data/gridswarmer"},
      {"relative/data", "/home/pat", "/home/pat/.local/share/gridswarmer"},
      {"", "/home/pat", "/home/pat/.local/share/gridswarmer"},
      {nullptr, "/home/pat", "/home/pat/.local/share/gridswarmer"},
      {"/xdg/data", nullptr, "/xdg/data/gridswarmer"},
      {nullptr, nullptr, "./gridswarmer-data"},
      {nullptr, "", "./gridswarmer-data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)") + " HOME=" + (c.home ? c.home : "(unset)"));
    // Both guards end with the round, so no case sees the values of the one before.
    const ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    const ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DefaultDataFolder(), fs::path(c.expected));
  }
}

}  // namespace
}  // namespace platform::files
