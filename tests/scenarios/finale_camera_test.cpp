// The finale as the camera shows it, on every shipped world, on a tall phone, a 9:16 phone and a
// tablet, with a quick tapper and with no taps at all (the weakest kick): the camera never goes
// inside the leader, the boss, the tower or the ship; the giant leader is wholly in frame while
// the power is charged; the kicked boss (or the tower) stays in frame until the level ends; and
// the complete screen shows the ship and the dancing leader.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/bot.h"
#include "game/camera/racer_camera.h"
#include "game/crowd/human.h"
#include "game/crowd/player.h"
#include "game/flow/game_manager.h"
#include "game/game.h"
#include "game/opponents/big_enemy.h"
#include "game/opponents/enemy_tower.h"
#include "game/opponents/ship.h"
#include "game/ui/hud_layout.h"
#include "game/ui/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"

using game::GameManager;
using namespace platform;

namespace {

// The bot, or the bot with its hands off the screen while the power could be charged; it still
// presses the complete screen's button, so every world is played.
class Finger final : public PointerSource {
 public:
  Finger(Engine& engine, bool taps) : bot_(engine), taps_(taps) {}
  void Sample(long frame, PointerState& state) override {
    const game::UIManager* ui = GameManager::UI();
    const game::BaseScreen* screen = ui ? ui->VisibleScreen() : nullptr;
    const bool complete = screen && screen->Screen() == game::Screen::LEVEL_COMPLETE_PANEL;
    if (!taps_ && GameManager::Instance && GameManager::mode() == GameManager::Mode::KICK && !complete) {
      state = PointerState{false, false, false, state.position};
      return;
    }
    bot_.Sample(frame, state);
  }
  const app::Bot& bot() const { return bot_; }

 private:
  app::Bot bot_;
  bool taps_;
};

struct Box {
  Vec3 lo, hi;
};

// A built mesh never changes, so each is measured once; holding it keeps its address from
// being reused by another.
Box LocalBounds(const std::shared_ptr<const Mesh>& mesh) {
  static std::map<std::shared_ptr<const Mesh>, Box> measured;
  if (const auto it = measured.find(mesh); it != measured.end()) return it->second;
  Box b{Vec3(INFINITY), Vec3(-INFINITY)};
  for (const MeshVertex& v : mesh->vertices) {
    b.lo = glm::min(b.lo, v.position);
    b.hi = glm::max(b.hi, v.position);
  }
  measured.emplace(mesh, b);
  return b;
}

// Every drawn part under `root`.
void Parts(Transform& root, std::vector<MeshFilter*>& out) { root.gameObject().GetComponentsInChildren<MeshFilter>(out); }

// Whether the camera's near plane reaches into the part.
bool Inside(const Camera& camera, const MeshFilter& part) {
  const std::shared_ptr<const Mesh>& mesh = part.mesh();
  if (!mesh || mesh->vertices.empty()) return false;
  const Box b = LocalBounds(mesh);
  const Transform& t = part.transform();
  const Vec3 p = t.InverseTransformPoint(camera.transform().position());
  const Vec3 scale = glm::max(glm::abs(t.lossyScale()), Vec3(1e-4f));
  const Vec3 margin = Vec3(camera.nearClipPlane()) / scale;
  return glm::all(glm::greaterThan(p, b.lo - margin)) && glm::all(glm::lessThan(p, b.hi + margin));
}

struct View {
  const Camera& camera;
  float width, height, barBottom;
  // On screen, in front of the camera and below the top bar.
  bool Shows(const Vec3& world) const {
    const Vec3 s = camera.WorldToScreenPoint(world);
    return s.z > camera.nearClipPlane() && s.x >= 0 && s.x <= width && s.y >= 0 && s.y <= barBottom;
  }
  bool ShowsWhole(const MeshFilter& part) const {
    const std::shared_ptr<const Mesh>& mesh = part.mesh();
    if (!mesh || mesh->vertices.empty()) return true;
    const Box b = LocalBounds(mesh);
    for (int i = 0; i < 8; ++i) {
      const Vec3 corner((i & 1) ? b.hi.x : b.lo.x, (i & 2) ? b.hi.y : b.lo.y, (i & 4) ? b.hi.z : b.lo.z);
      if (!Shows(part.transform().TransformPoint(corner))) return false;
    }
    return true;
  }
};

struct Shape {
  const char* name;
  int width, height;
};

class ScenarioFinaleCamera : public ::testing::TestWithParam<std::tuple<Shape, bool>> {};

TEST_P(ScenarioFinaleCamera, TheFinaleIsSeenWholeAndTheCameraNeverEntersAModel) {
  const auto [shape, taps] = GetParam();
  const auto data = std::filesystem::temp_directory_path() / ("gridswarmer-finalecam-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  {
    Engine engine(EngineSettings{GRIDSWARMER_ASSETS_DIR, data.string(), 1});
    engine.screen() = {shape.width, shape.height, 0};
    game::Install(engine);
    Finger finger(engine, taps);
    engine.SetPointerSource(&finger);
    engine.LoadSceneNow("Main");
    const int worlds = GameManager::Instance->noOfLevels;
    int chargedFrames = 0, flightFrames = 0, completeFrames = 0;
    // The later worlds are hard enough that the bot loses some; a lost level is played again,
    // so the run goes on until every world has been won once.
    for (long frame = 0; frame < 4000L * worlds && GameManager::PlayerData().level < worlds; ++frame) {
      engine.Tick(1.0 / 60);
      const GameManager::Mode mode = GameManager::mode();
      game::UIManager* ui = GameManager::UI();
      game::Player* crowd = GameManager::Player();
      game::Ship* ship = GameManager::Ship();
      const Camera* camera = Camera::main();
      const game::BaseScreen* screen = ui ? ui->VisibleScreen() : nullptr;
      const bool complete = screen && screen->Screen() == game::Screen::LEVEL_COMPLETE_PANEL;
      if (!ui || !crowd || !ship || !camera || !crowd->playerCharacter) continue;
      if (mode != GameManager::Mode::MERGE && mode != GameManager::Mode::KICK && !complete) continue;
      const std::string at = std::string(GameManager::Instance->worldPath()) + " frame " + std::to_string(frame);

      float barBottom = static_cast<float>(shape.height);
      for (const auto& [name, r] : game::HudScreenRects(*ui)) {
        if (name == "topBar") barBottom = r.y;
      }
      const View view{*camera, static_cast<float>(shape.width), static_cast<float>(shape.height), barBottom};
      Transform& leader = crowd->playerCharacter->transform();
      Transform* boss = ship->BigEnemy();
      game::EnemyTower* tower = ship->EnemyTower();

      std::vector<MeshFilter*> models;
      Parts(leader, models);
      if (boss) Parts(*boss, models);
      Parts(ship->transform(), models);
      for (const MeshFilter* part : models) {
        if (part->gameObject().activeInHierarchy()) {
          ASSERT_FALSE(Inside(*camera, *part)) << at << ": inside " << part->gameObject().name();
        }
      }

      const game::RacerCamera* rig = GameManager::RacerCamera();
      const bool charging = mode == GameManager::Mode::KICK && ui->tapTapSlider && ui->tapTapSlider->gameObject().activeSelf() &&
                            rig && !rig->transition;
      if (charging) {
        ++chargedFrames;
        std::vector<MeshFilter*> body;
        Parts(leader, body);
        for (const MeshFilter* part : body) {
          ASSERT_TRUE(view.ShowsWhole(*part)) << at << ": the leader's " << part->gameObject().name() << " is cut off";
        }
      }
      const game::BigEnemy* kicked = boss ? boss->gameObject().GetComponent<game::BigEnemy>() : nullptr;
      if (mode == GameManager::Mode::KICK && !complete && kicked && kicked->hit) {
        ++flightFrames;
        ASSERT_TRUE(view.Shows(boss->position() + Vec3(0, 1, 0))) << at << ": the flying boss is out of frame";
      } else if (mode == GameManager::Mode::KICK && !complete && tower && leader.parent() == &tower->transform()) {
        ++flightFrames;
        ASSERT_TRUE(view.Shows(ship->fightSpot->position())) << at << ": the tower's fall is out of frame";
      }
      if (complete) {
        ++completeFrames;
        ASSERT_TRUE(view.Shows(ship->fightSpot->position())) << at << ": the ship is out of frame";
        ASSERT_TRUE(view.Shows(ship->kickSpot->position())) << at << ": the ship's front is out of frame";
        // A leader who rode the tower down into the hull cannot be shown by any camera.
        if (!tower || leader.parent() != &tower->transform()) {
          ASSERT_TRUE(view.Shows(leader.position() + Vec3(0, 1, 0))) << at << ": the dancing leader is out of frame";
        }
      }
    }
    EXPECT_GE(chargedFrames, 30 * worlds) << "the power phase was watched on every world";
    EXPECT_GE(flightFrames, 30 * worlds) << "the kick was watched on every world";
    EXPECT_GE(completeFrames, 30 * worlds) << "every world was won";
  }
  std::filesystem::remove_all(data);
}

// The weakest kick matters most where the view is narrowest and where it is widest.
INSTANTIATE_TEST_SUITE_P(Screens, ScenarioFinaleCamera,
                         ::testing::Values(std::tuple{Shape{"phone_9x20", 1080, 2400}, true},
                                           std::tuple{Shape{"phone_9x16", 1080, 1920}, true},
                                           std::tuple{Shape{"tablet_3x4", 1536, 2048}, true},
                                           std::tuple{Shape{"phone_9x20", 1080, 2400}, false},
                                           std::tuple{Shape{"tablet_3x4", 1536, 2048}, false}),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_tapping" : "_no_taps");
                         });

}  // namespace
