// The player's settings file: what is read, what is kept, and what a damaged file gives.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/files/files.h"
#include "platform/haptics/haptics.h"
#include "platform/render/render_system.h"
#include "platform/settings/player_settings.h"

using namespace platform;
namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

TEST(SettingsText, ReadsWhatItWritesAndKeepsDefaultsForWhatIsWrong) {
  // Sound, haptics and quality differ from the defaults, so a field lost on the way through the
  // text would show up as a changed value.
  const SettingsValues custom{false, true, false, GraphicsQuality::Low};
  EXPECT_EQ(FromSettingsText(ToSettingsText(custom)).values, custom);
  EXPECT_TRUE(FromSettingsText(ToSettingsText(custom)).warnings.empty());
  // Empty braces for `values` stand for the defaults. A wrong value costs one warning and only its
  // own field: with "sound":"off" the sound stays on, while "quality":"low" beside it is still
  // read. Two wrong fields give two warnings, an unknown key gives none, and text that is not a
  // JSON object gives one for the whole.
  const struct {
    std::string text;
    SettingsValues values;
    int warnings;
  } cases[] = {
      {"{}", {}, 0},
      {R"({"music":false,"extra":1})", {true, false, true, GraphicsQuality::High}, 0},
      {R"({"sound":"off","quality":"low"})", {true, true, true, GraphicsQuality::Low}, 1},
      {R"({"quality":"ultra","haptics":0})", {}, 2},
      {"not json", {}, 1},
      {"[true]", {}, 1},
      {"", {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const LoadedSettings loaded = FromSettingsText(c.text);
    EXPECT_EQ(loaded.values, c.values);
    EXPECT_EQ(static_cast<int>(loaded.warnings.size()), c.warnings);
  }
}

// The folder name holds the process id and the test name, so tests running at the same time do not
// share a settings file. `warnings` gathers the messages of every engine a test starts.
struct SettingsFolder : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("gridswarmer-settings-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::vector<std::string> warnings;
  SettingsFolder() { fs::create_directories(dir); }
  ~SettingsFolder() override { fs::remove_all(dir); }
  fs::path file() const { return dir / PlayerSettings::kFileName; }
  // The temporary stream is closed at the end of the statement, so the text is on disk before an
  // engine is started.
  void Write(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
  // A fresh engine on the folder, as a new start of the game.
  std::unique_ptr<Engine> Start() {
    auto engine = std::make_unique<Engine>(EngineSettings{"", dir.string(), 1});
    // Attached before the engine is handed out, so that warnings from loading the settings are
    // caught too. It captures the fixture, which therefore has to outlive the engine; the tests
    // hold the engine in a local variable.
    engine->log().sinks().AddListener([this](LogLevel level, std::string_view text) {
      if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
    return engine;
  }
};

TEST_F(SettingsFolder, AChangeIsKeptForTheNextStartAndAppliedAtOnce) {
  {
    // The inner scope ends the first engine before the second one starts, so the values can reach
    // the second only through the file.
    auto engine = Start();
    PlayerSettings& settings = engine->System<PlayerSettings>();
    EXPECT_EQ(settings.values(), SettingsValues{});
    // Reading the settings alone must not create a file.
    EXPECT_FALSE(fs::exists(file()));
    settings.Set({false, false, false, GraphicsQuality::Low});
    EXPECT_FALSE(engine->System<AudioSystem>().soundOn());
    EXPECT_FALSE(engine->System<AudioSystem>().musicOn());
    EXPECT_FALSE(engine->System<Haptics>().enabled());
    // Low quality is what turns the shadows off.
    EXPECT_FALSE(engine->System<RenderSystem>().shadows());
  }
  auto engine = Start();
  EXPECT_EQ(engine->System<PlayerSettings>().values(), (SettingsValues{false, false, false, GraphicsQuality::Low}));
  // Nothing was set in this run, so the loaded values must have been passed on to the audio
  // system.
  EXPECT_FALSE(engine->System<AudioSystem>().soundOn());
  EXPECT_TRUE(warnings.empty());
}

TEST_F(SettingsFolder, ADamagedFileGivesTheDefaultsWithAWarningAndIsReplacedOnChange) {
  // Cut off in the middle of a word, as by a write that never finished.
  Write("{\"sound\": fals");
  auto engine = Start();
  PlayerSettings& settings = engine->System<PlayerSettings>();
  EXPECT_EQ(settings.values(), SettingsValues{});
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr("using the defaults"));
  EXPECT_THAT(warnings[0], HasSubstr(file().string()));
  settings.Set({true, false, true, GraphicsQuality::High});
  // Reads the file back from disk to show that the broken text was replaced by a complete one.
  EXPECT_EQ(FromSettingsText(*files::ReadAllText(file())).values, settings.values());
}

TEST_F(SettingsFolder, SomethingElseInThePlaceOfTheFileIsLeftAlone) {
  // A folder with the name of the settings file can be neither read nor written as one.
  fs::create_directories(file());
  auto engine = Start();
  EXPECT_EQ(engine->System<PlayerSettings>().values(), SettingsValues{});
  // The first warning comes from loading; the failed save below adds the second.
  ASSERT_EQ(warnings.size(), 1u);
  engine->System<PlayerSettings>().Set({false, true, true, GraphicsQuality::High});
  EXPECT_TRUE(fs::is_directory(file()));
  EXPECT_EQ(warnings.size(), 2u);                         // the change could not be kept, and says so
  EXPECT_FALSE(engine->System<AudioSystem>().soundOn());  // but it holds for this run
}

TEST(PlayerSettingsWithoutFolder, PlayOnWithTheDefaults) {
  // No folder is given, so the path is empty and a change is held in memory only.
  Engine engine;
  PlayerSettings& settings = engine.System<PlayerSettings>();
  EXPECT_EQ(settings.FilePath(), "");
  settings.Set({false, true, true, GraphicsQuality::High});
  EXPECT_FALSE(settings.values().sound);
}

}  // namespace
