// The save file on disk: first launch, round trip, damaged files set aside, failed writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
  fs::path dir = fs::temp_directory_path() /
                 ("gridswarmer-save-" + std::to_string(::getpid()) + "-" +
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
  EXPECT_TRUE(log.empty());
}

TEST_F(SaveFileTest, SavedRecordLoadsBackWithoutATrailingLineBreak) {
  PlayerData d;
  d.level = 1;
  d.coins = 17;
  ASSERT_TRUE(SaveFile::Save(d));
  const std::string text = Slurp(SaveFile::FilePath());
  EXPECT_EQ(text.rfind("{\"level\":1,\"coins\":17,\"tutorial\":true,", 0), 0u);
  EXPECT_NE(text.back(), '\n');
  EXPECT_EQ(SaveFile::Load(), d);
  SaveFile::Delete();
  EXPECT_EQ(SaveFile::Load(), PlayerData());
}

TEST_F(SaveFileTest, UnreadableFileIsSetAsideAndPlayStartsFresh) {
  for (const char* junk : {"", "{\"level\":", "[3]"}) {
    fs::create_directories(dir);
    std::ofstream(SaveFile::FilePath(), std::ios::binary) << junk;
    log.clear();
    EXPECT_EQ(SaveFile::Load(), PlayerData()) << junk;
    EXPECT_FALSE(fs::exists(SaveFile::FilePath()));
    EXPECT_EQ(Slurp(SaveFile::FilePath() + ".corrupt"), junk);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].first, LogLevel::Warning);
    EXPECT_NE(log[0].second.find(".corrupt"), std::string::npos);
  }
}

TEST_F(SaveFileTest, WrongTypedKeyKeepsTheLevelAndCoins) {
  fs::create_directories(dir);
  std::ofstream(SaveFile::FilePath()) << R"({"level":6,"coins":40,"weaponId":"sword"})";
  const PlayerData d = SaveFile::Load();
  EXPECT_EQ(d.level, 6);
  EXPECT_EQ(d.coins, 40);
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
  EXPECT_EQ(errors, std::vector<std::string>{"save file: no data folder to keep progress in"});
  EXPECT_FALSE(fs::exists("/gridswarmer.dat"));
}

}  // namespace
