// The screens as drawn, from the program's own screenshots of a played level on a 9:16 and a
// 9:20 phone: the menu, the run, the power charge, the kick and the complete screen. Pictures
// are judged loosely, by colours over areas, so a change of shading or theme does not break
// them: the top bar is one solid colour wherever nothing is drawn on it, no character fills
// the view, and each screen shows what makes it that screen.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/png_file.h"
#include "platform/ui/rect.h"

namespace fs = std::filesystem;
using platform::Rect;

namespace {

struct Rgb {
  int r, g, b;
};

constexpr Rgb kBar{23, 43, 84};  // the top bar's colour in Templates/UI

bool Skin(Rgb c) { return c.r > 170 && c.r - c.g >= 20 && c.r - c.g <= 75 && c.g - c.b >= 15 && c.g - c.b <= 65; }
bool Shirt(Rgb c) { return c.b > 215 && c.r < 90 && c.g > 90 && c.g < 170; }
bool Button(Rgb c) { return c.r > 230 && c.g > 170 && c.g < 220 && c.b < 80; }
bool Meter(Rgb c) { return c.r > 230 && c.g > 40 && c.g < 230 && c.b < 90; }
bool White(Rgb c) { return c.r > 235 && c.g > 235 && c.b > 235; }

struct Picture {
  platform::UiTexture png;
  // Screen pixels from the bottom-left, as the dump gives rectangles.
  Rgb At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(png.height - 1 - y) * png.width + x) * 4;
    return {png.rgba[i], png.rgba[i + 1], png.rgba[i + 2]};
  }
  template <class Test>
  double Share(Test test, const Rect& area) const {
    long hits = 0, all = 0;
    for (int y = std::max(0, static_cast<int>(area.y)); y < std::min(png.height, static_cast<int>(area.y + area.height)); ++y) {
      for (int x = std::max(0, static_cast<int>(area.x)); x < std::min(png.width, static_cast<int>(area.x + area.width)); ++x) {
        ++all;
        hits += test(At(x, y)) ? 1 : 0;
      }
    }
    return all ? static_cast<double>(hits) / static_cast<double>(all) : 0;
  }
};

Rect Grown(const Rect& r, float by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }
bool Contains(const Rect& r, int x, int y) { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; }

class ScenarioScreenshots : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  fs::path dir = fs::temp_directory_path() / ("gridswarmer-screens-" + std::to_string(::getpid()));
  ScenarioScreenshots() { fs::create_directories(dir); }
  ~ScenarioScreenshots() override { fs::remove_all(dir); }

  int Run(const std::string& args) const {
    fs::remove_all(dir / "data");
    const std::string cmd = std::string(GRIDSWARMER_APP_PATH) + " --headless --seed 1 --data-dir " + (dir / "data").string() +
                            " " + args + " > " + (dir / "out.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Size() const { return std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second); }
  Picture Read(const std::string& name) const {
    Picture p;
    EXPECT_EQ(platform::ReadPngFile((dir / (name + ".png")).string(), p.png), "") << name;
    return p;
  }
};

TEST_P(ScenarioScreenshots, EachScreenShowsWhatItIsForUnderASolidTopBar) {
  // Where the level's moments fall, from a run without pictures.
  ASSERT_EQ(Run("--bot --levels 1 --screen " + Size() + " --trace " + (dir / "trace.jsonl").string()), 0);
  long kick = -1, kicked = -1, ended = -1;
  std::ifstream trace(dir / "trace.jsonl");
  for (std::string line; std::getline(trace, line);) {
    const auto e = nlohmann::json::parse(line);
    if (e["event"] == "mode" && e["mode"] == "KICK" && kick < 0) kick = e["frame"];
    if (e["event"] == "log" && e["text"] == "Kicking" && kicked < 0) kicked = e["frame"];
    if (e["event"] == "level_end" && ended < 0) ended = e["frame"];
  }
  ASSERT_GT(kick, 0);
  ASSERT_GT(kicked, kick);
  ASSERT_GT(ended, kicked);

  const std::map<std::string, long> shots{{"play", 300}, {"charge", kick + 90}, {"kick", kicked + 20}, {"complete", ended + 45}};
  std::string args = "--screen " + Size() + " --frames " + std::to_string(ended + 50) + " --dump " + (dir / "dump.json").string();
  for (const auto& [name, frame] : shots)
    args += " --screenshot " + std::to_string(frame) + ":" + (dir / (name + ".png")).string();
  ASSERT_EQ(Run("--bot " + args), 0);
  ASSERT_EQ(Run("--screen " + Size() + " --frames 2 --screenshot 1:" + (dir / "menu.png").string()), 0);

  const auto dump = nlohmann::json::parse(std::ifstream(dir / "dump.json"));
  std::map<std::string, Rect> rects;
  for (const auto& [name, r] : dump["hud"]["rects"].items()) rects[name] = {r[0], r[1], r[2], r[3]};
  const Rect bar = rects["topBar"];
  const float w = static_cast<float>(GetParam().first), h = static_cast<float>(GetParam().second);
  const Rect view{0, 0, w, bar.y};

  for (const char* name : {"menu", "play", "charge", "kick", "complete"}) {
    SCOPED_TRACE(name);
    const Picture p = Read(name);
    ASSERT_EQ(p.png.width, GetParam().first);
    ASSERT_EQ(p.png.height, GetParam().second);
    // Nothing of the world shows through the bar: away from its own elements (and the edge
    // line at its foot) it is one colour.
    long off = 0, seen = 0;
    for (int y = static_cast<int>(bar.y) + 16; y < static_cast<int>(h); y += 3) {
      for (int x = 0; x < static_cast<int>(w); x += 3) {
        bool onElement = false;
        for (const char* e : {"pauseSlot", "level", "coins", "progress"})
          onElement = onElement || Contains(Grown(rects[e], 12), x, y);
        if (onElement) continue;
        const Rgb c = p.At(x, y);
        ++seen;
        off += std::abs(c.r - kBar.r) + std::abs(c.g - kBar.g) + std::abs(c.b - kBar.b) > 24 ? 1 : 0;
      }
    }
    ASSERT_GT(seen, 1000);
    EXPECT_LT(static_cast<double>(off) / static_cast<double>(seen), 0.002) << "the top bar lets the world through";
    // No character's body fills the view.
    EXPECT_LT(p.Share(Skin, view) + p.Share(Shirt, view), 0.3);
  }
  const Rect lower{0, 0, w, h * 0.45f};
  EXPECT_GT(Read("menu").Share(White, lower), 0.005) << "the menu's call to tap";
  EXPECT_GT(Read("play").Share(White, view), 0.008) << "the board's tiles";
  EXPECT_GT(Read("charge").Share(Meter, view), 0.01) << "the power meter";
  EXPECT_GT(Read("charge").Share(Skin, view), 0.003) << "the leader";
  EXPECT_GT(Read("kick").Share(Skin, view), 0.002) << "the leader kicking";
  const Picture complete = Read("complete");
  EXPECT_GT(complete.Share(Button, view), 0.01) << "the next-level button";
  EXPECT_GT(complete.Share(White, {0, bar.y - h * 0.25f, w, h * 0.25f}), 0.003) << "the title under the bar";
}

INSTANTIATE_TEST_SUITE_P(Phones, ScenarioScreenshots, ::testing::Values(std::pair{1080, 1920}, std::pair{1080, 2400}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
