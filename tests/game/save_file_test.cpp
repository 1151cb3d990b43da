// The save file on disk: first launch, round trip, damaged files set aside, failed writes.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "game/flow/save_file.h"
#include "platform/core/engine.h"

using game::PlayerData;
using game::SaveFile;
using namespace platform;
namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct SaveFileTest : ::testing::Test {
  // The process id and the test's name keep runs at the same time out of each other's folder. It
  // is declared before the engine, which is started with it as its data folder.
  fs::path dir = fs::temp_directory_path() / ("gridswarmer-save-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Engine engine{EngineSettings{"", dir.string(), 0}};
  std::vector<std::pair<LogLevel, std::string>> log;
  SaveFileTest() {
    fs::remove_all(dir);
    engine.log().sinks().AddListener([this](LogLevel l, std::string_view t) { log.emplace_back(l, std::string(t)); });
  }
  ~SaveFileTest() override { fs::remove_all(dir); }
};

TEST_F(SaveFileTest, FirstLaunchIsFreshAndWritesNothing) {
  EXPECT_EQ(SaveFile::FilePath(), dir.string() + "/gridswarmer.dat");
  EXPECT_EQ(SaveFile::Load(), PlayerData());
  EXPECT_FALSE(fs::exists(SaveFile::FilePath()));
  // A missing file is the normal first launch, so it must not be logged as a problem.
  EXPECT_TRUE(log.empty());
}

TEST_F(SaveFileTest, SavedRecordLoadsBackWithoutATrailingLineBreak) {
  PlayerData d;
  d.level = 1;
  d.coins = 17;
  // The fixture has removed the folder, so Save has to create it before it can write.
  ASSERT_TRUE(SaveFile::Save(d));
  const std::string text = Slurp(SaveFile::FilePath());
  // Searching backwards from position 0 can match only at the very start, so this tests how the
  // text begins.
  EXPECT_EQ(text.rfind("{\"level\":1,\"coins\":17,\"tutorial\":true,", 0), 0u);
  EXPECT_NE(text.back(), '\n');
  EXPECT_EQ(SaveFile::Load(), d);
  SaveFile::Delete();
  EXPECT_EQ(SaveFile::Load(), PlayerData());
}

TEST_F(SaveFileTest, UnreadableFilesAreSetAsideUnderNewNamesAndPlayStartsFresh) {
  // One after another, as on three launches: no backup may replace an older one.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ".corrupt"}, {"{\"level\":", ".1.corrupt"}, {"[3]", ".2.corrupt"}};
  // The folder is not emptied between rounds, so each round finds the earlier backups in place and
  // has to choose the next free name.
  for (const auto& [junk, suffix] : cases) {
    SCOPED_TRACE(junk);
    fs::create_directories(dir);
    std::ofstream(SaveFile::FilePath(), std::ios::binary) << junk;
    log.clear();
    EXPECT_EQ(SaveFile::Load(), PlayerData());
    EXPECT_FALSE(fs::exists(SaveFile::FilePath()));
    EXPECT_EQ(Slurp(SaveFile::FilePath() + suffix), junk);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].first, LogLevel::Warning);
    EXPECT_NE(log[0].second.find(suffix), std::string::npos);
  }
  // Looked at again after the later rounds, to show that they did not write over the first backup.
  EXPECT_EQ(Slurp(SaveFile::FilePath() + ".corrupt"), "");
}

TEST_F(SaveFileTest, WhatCannotBeReadIsSetAsideAndTheNextSaveLeavesItBe) {
  // Special files once hung the launch or filled memory; nesting this deep crashed the warning.
  const std::string deep = "{\"level\":" + std::string(30000, '[') + std::string(30000, ']') + "}";
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* why;
  };
  // Opening a fifo for reading waits for a writer, and /dev/zero never ends, so both must be
  // refused before any reading. The large file is only spaces before a valid {}, so it is the size
  // that rules it out and not the content.
  const std::vector<Case> cases = {
      {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
      {"far too large", [](const fs::path& p) { std::ofstream(p) << std::string(200000, ' ') << "{}"; }, "larger than"},
      {"nested too deep", [&](const fs::path& p) { std::ofstream(p) << deep; }, "not a saved record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so that the plain .corrupt name is free again.
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make(SaveFile::FilePath());
    log.clear();
    EXPECT_EQ(SaveFile::Load(), PlayerData());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].second.find(c.why), std::string::npos) << log[0].second;
    EXPECT_NE(log[0].second.find(".corrupt"), std::string::npos) << log[0].second;
    // The nested file is over 60000 characters long, so a warning that quoted it whole would fail
    // here.
    EXPECT_LT(log[0].second.size(), 400u);
    const fs::path aside = SaveFile::FilePath() + ".corrupt";
    // symlink_status looks at the entry itself and does not follow it, so it is the moved link
    // that is found and not /dev/zero behind it.
    EXPECT_TRUE(fs::exists(fs::symlink_status(aside)));
    PlayerData d;
    d.level = 1;
    ASSERT_TRUE(SaveFile::Save(d));
    EXPECT_EQ(SaveFile::Load(), d);
    EXPECT_TRUE(fs::exists(fs::symlink_status(aside)));
  }
}

TEST_F(SaveFileTest, FileWithoutReadPermissionIsSetAsideNotReplaced) {
  // The permission bits do not stop root from reading, so the case could not arise.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  fs::create_directories(dir);
  std::ofstream(SaveFile::FilePath()) << R"({"level":5,"coins":9})";
  // Renaming needs rights on the folder and not on the file, so a file that cannot be opened can
  // still be moved aside.
  fs::permissions(SaveFile::FilePath(), fs::perms::none);
  EXPECT_EQ(SaveFile::Load(), PlayerData());
  PlayerData d;
  d.level = 1;
  ASSERT_TRUE(SaveFile::Save(d));
  // The backup kept its permissions when it was moved, so reading must be allowed again before the
  // content can be compared.
  fs::permissions(SaveFile::FilePath() + ".corrupt", fs::perms::owner_read);
  EXPECT_EQ(Slurp(SaveFile::FilePath() + ".corrupt"), R"({"level":5,"coins":9})");
}

TEST_F(SaveFileTest, FirstSaveThatWouldDropAValueKeepsACopyFirst) {
  fs::create_directories(dir);
  // This text would lose two things in a save: the level, whose value has the wrong type and reads
  // as 0, and a key the record has no place for. Load leaves the file where it is; it is the first
  // Save that copies it.
  const std::string original = R"({"level":"5","coins":40,"fromANewerGame":[1,2]})";
  std::ofstream(SaveFile::FilePath()) << original;
  PlayerData d = SaveFile::Load();
  EXPECT_EQ(d.level, 0);
  EXPECT_EQ(d.coins, 40);
  d.level = 1;
  ASSERT_TRUE(SaveFile::Save(d));
  EXPECT_EQ(Slurp(SaveFile::FilePath() + ".corrupt"), original);
  EXPECT_EQ(SaveFile::Load(), d);
  // The file now holds all it had that the record can hold: later saves keep no more copies.
  d.level = 2;
  ASSERT_TRUE(SaveFile::Save(d));
  // Two entries: the save file and the single copy made by the first save.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(SaveFileTest, LoadRemovesTemporariesLeftByKilledSaves) {
  // A child that has exited and been waited for supplies the id of a process that is no longer
  // running, as a killed save would leave in its file names. It leaves through _exit so that it
  // runs none of the parent's cleanup, which would delete the test's folder.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  fs::create_directories(dir);
  for (int n = 1; n <= 16; ++n) {
    std::ofstream(SaveFile::FilePath() + ".tmp-" + std::to_string(child) + "-" + std::to_string(n)) << "{\"lev";
  }
  std::ofstream(SaveFile::FilePath()) << R"({"level":3})";
  EXPECT_EQ(SaveFile::Load().level, 3);
  // Only the save file is left, so all 16 temporaries are gone after a single Load.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(SaveFileTest, WrongTypedKeyKeepsTheLevelAndCoins) {
  fs::create_directories(dir);
  std::ofstream(SaveFile::FilePath()) << R"({"level":6,"coins":40,"weaponId":"sword"})";
  const PlayerData d = SaveFile::Load();
  EXPECT_EQ(d.level, 6);
  EXPECT_EQ(d.coins, 40);
  // Only the damaged key falls back to its fresh value, here -1; the warning has to name that key.
  EXPECT_EQ(d.weaponId, -1);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].second.find("weaponId"), std::string::npos);
  EXPECT_TRUE(fs::exists(SaveFile::FilePath()));  // a readable file stays where it is
}

TEST_F(SaveFileTest, FailedWriteIsAnErrorAndPlayGoesOn) {
  // A folder where the file should be: the final rename fails, whoever runs the test.
  fs::create_directories(SaveFile::FilePath());
  PlayerData d;
  d.level = 3;
  EXPECT_FALSE(SaveFile::Save(d));
  // An assertion rather than an expectation, because back() on an empty list is undefined.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().first, LogLevel::Error);
  EXPECT_NE(log.back().second.find("gridswarmer.dat"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(SaveFile::FilePath()));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary left
  // Nor can it be read: a warning, a fresh record, and the folder left alone.
  EXPECT_EQ(SaveFile::Load(), PlayerData());
  EXPECT_EQ(log.back().first, LogLevel::Warning);
  EXPECT_TRUE(fs::is_directory(SaveFile::FilePath()));
}

}  // namespace

namespace {

TEST(SaveFileWithoutDataFolder, NothingIsReadOrWrittenAndTheSaveSaysItFailed) {
  platform::Engine engine;  // no data folder, as in most tests
  std::vector<std::string> errors;
  engine.log().sinks().AddListener([&](platform::LogLevel level, std::string_view text) {
    if (level == platform::LogLevel::Error) errors.emplace_back(text);
  });
  EXPECT_EQ(SaveFile::FilePath(), "");
  EXPECT_EQ(SaveFile::Load(), PlayerData());
  EXPECT_FALSE(SaveFile::Save(PlayerData()));
  // Comparing the whole list shows that the error comes once, from Save; Load without a folder
  // reports none.
  EXPECT_EQ(errors, std::vector<std::string>{"save file: no data folder to keep progress in"});
  // This is the path that would result from joining an empty folder name and the file name, at the
  // root of the disk.
  EXPECT_FALSE(fs::exists("/gridswarmer.dat"));
}

}  // namespace
