#include "app/bot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "game/crowd/player.h"
#include "game/crowd/tile.h"
#include "game/flow/game_manager.h"
#include "game/opponents/obstacle.h"
#include "game/ui/ui_manager.h"
#include "platform/physics/collider.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"

namespace app {

using game::GameManager;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr float kHalfTile = 0.7f;
constexpr float kLookAhead = 5.0f;     // world units ahead of the front row worth dodging
constexpr float kDeadZone = 0.12f;     // close enough to a tile's column
constexpr int kTapEvery = 8;           // frames between taps in the power phase: a quick human's 7.5 a second
constexpr long kEndScreenPause = 90;   // frames the bot looks at an end screen before tapping

struct Formation {
  float minX = std::numeric_limits<float>::max();
  float maxX = std::numeric_limits<float>::lowest();
  float backZ = std::numeric_limits<float>::max();
  float frontZ = std::numeric_limits<float>::lowest();
};

// The formation's extent, with the world x of every formation tile in `columns`.
Formation Measure(const game::Player& crowd, std::vector<float>& columns) {
  Formation f;
  columns.clear();
  for (const platform::Ref<game::Tile>& ref : crowd.tiles) {
    if (!ref) continue;
    const Vec3 p = ref->transform().position();
    f.minX = std::min(f.minX, p.x - kHalfTile);
    f.maxX = std::max(f.maxX, p.x + kHalfTile);
    f.backZ = std::min(f.backZ, p.z - kHalfTile);
    f.frontZ = std::max(f.frontZ, p.z + kHalfTile);
    columns.push_back(p.x);
  }
  return f;
}

void FindDangers(const GameManager& gm, const Formation& f, const std::vector<game::Obstacle*>& obstacles,
                 std::vector<Bot::Danger>& out) {
  out.clear();
  auto near = [&](float z) { return z > f.backZ - 1 && z < f.frontZ + kLookAhead; };
  for (const platform::Ref<game::Tile>& ref : gm.tiles) {
    const game::Tile* t = ref.Get();
    if (!t || !t->IsEnemyTile() || t->Captured() || !t->gameObject().activeInHierarchy()) continue;
    const Vec3 p = t->transform().position();
    if (near(p.z)) out.push_back({p.x, kHalfTile, p.z});
  }
  for (const game::Obstacle* o : obstacles) {
    if (o->hit()) continue;
    const Vec3 p = o->transform().position();
    float reach = kHalfTile;
    if (const auto* box = o->gameObject().GetComponent<platform::BoxCollider>()) {
      const Vec3 size = box->size() * o->transform().lossyScale();
      reach = 0.5f * std::max(size.x, size.z);  // a spinning bar sweeps its whole length
    }
    if (near(p.z)) out.push_back({p.x, reach, p.z});
  }
}

// Whether the crowd can move sideways by `shift` (+: right) and stay inside the steering's
// clamps, given the world's x now (the world moves the other way).
bool Reachable(const game::LevelBounds& bounds, float worldX, float shift) {
  const float after = worldX - shift;
  return after >= bounds.minX - 1e-3f && after <= bounds.maxX + 1e-3f;
}

int Sign(float v, float deadZone) { return v > deadZone ? 1 : (v < -deadZone ? -1 : 0); }

}  // namespace

int Bot::SteeringDirection() {
  const GameManager* gm = GameManager::Instance.Get();
  Scratch scratch;
  return gm ? SteeringDirection(gm->gameObject().engine().FindObjectsOfType<game::Obstacle>(), scratch) : 0;
}

const std::vector<game::Obstacle*>& Bot::Obstacles() {
  GameManager* gm = GameManager::Instance.Get();
  if (!obstaclesFoundFor_ || obstaclesFoundFor_.Get() != gm) {
    obstaclesFoundFor_ = gm;
    levelObstacles_.clear();
    for (game::Obstacle* o : engine_.FindObjectsOfType<game::Obstacle>(true)) levelObstacles_.emplace_back(o);
  }
  liveObstacles_.clear();
  for (const platform::Ref<game::Obstacle>& o : levelObstacles_) {
    if (o && o->gameObject().activeInHierarchy()) liveObstacles_.push_back(o.Get());
  }
  return liveObstacles_;
}

int Bot::SteeringDirection(const std::vector<game::Obstacle*>& obstacles, Scratch& scratch) {
  const GameManager* gm = GameManager::Instance.Get();
  const game::Player* crowd = GameManager::Player();
  if (!gm || !crowd || !crowd->world || crowd->tiles.empty()) return 0;
  const Formation f = Measure(*crowd, scratch.columns);
  const float worldX = crowd->world->position().x;

  // Dodging comes first: of the two ways out, take the shorter one the clamps allow.
  FindDangers(*gm, f, obstacles, scratch.dangers);
  for (const Danger& d : scratch.dangers) {
    const float left = d.x - d.reach;
    const float right = d.x + d.reach;
    if (f.maxX <= left || f.minX >= right) continue;
    const float goLeft = left - f.maxX;    // negative
    const float goRight = right - f.minX;  // positive
    const bool canLeft = Reachable(crowd->bounds(), worldX, goLeft);
    const bool canRight = Reachable(crowd->bounds(), worldX, goRight);
    if (canLeft && (!canRight || -goLeft <= goRight)) return -1;
    if (canRight) return 1;
  }

  const game::Tile* best = nullptr;
  float bestZ = std::numeric_limits<float>::max();
  for (const platform::Ref<game::Tile>& ref : gm->tiles) {
    const game::Tile* t = ref.Get();
    if (!t || !t->activated() || t->Captured() || t->IsEnemyTile() || !t->gameObject().activeInHierarchy()) continue;
    const float z = t->transform().position().z;
    if (z > f.frontZ - kHalfTile && z < bestZ) {
      best = t;
      bestZ = z;
    }
  }
  if (!best) return 0;
  const float goal = best->transform().position().x;
  float shift = std::numeric_limits<float>::max();
  for (float column : scratch.columns) {
    if (std::abs(goal - column) < std::abs(shift)) shift = goal - column;
  }
  return Reachable(crowd->bounds(), worldX, shift) ? Sign(shift, kDeadZone) : 0;
}

void Bot::Hold(Vec2 at) {
  if (!held_) {
    anchor_ = at;
    finger_.Down(at);
  } else {
    finger_.Move(at);
  }
}

void Bot::Release() {
  if (held_) finger_.Up(anchor_);
}

void Bot::Tap(long frame, Vec2 at) {
  if (held_) {
    finger_.Up(at);
  } else if (frame % kTapEvery == 0) {
    finger_.Down(at);
  }
}

bool Bot::PressEndScreenButton(long frame) {
  const game::UIManager* ui = GameManager::UI();
  const game::BaseScreen* screen = ui ? ui->VisibleScreen() : nullptr;
  const bool ended = screen && (screen->Screen() == game::Screen::LEVEL_COMPLETE_PANEL ||
                                screen->Screen() == game::Screen::LEVEL_FAILED_PANEL);
  if (!ended) {
    endCounted_ = false;
    return false;
  }
  if (!endCounted_) {
    endCounted_ = true;
    endSeenFrame_ = frame;
    ++levelsEnded_;
  }
  if (frame - endSeenFrame_ < kEndScreenPause) return true;
  for (const platform::Button* button : screen->gameObject().GetComponentsInChildren<platform::Button>()) {
    if (!button->IsInteractable()) continue;
    if (const auto* rect = button->gameObject().GetComponent<platform::RectTransform>()) {
      Vec3 corners[4];
      rect->GetWorldCorners(corners);
      const Vec3 centre = 0.5f * (corners[0] + corners[2]);
      Tap(frame, {centre.x, centre.y});
      return true;
    }
  }
  return true;
}

void Bot::Sample(long frame, platform::PointerState& state) {
  const Vec2 centre{engine_.screen().width * 0.5f, engine_.screen().height * 0.4f};
  const game::Player* crowd = GameManager::Player();
  if (!GameManager::Instance || PressEndScreenButton(frame)) {
    // nothing more to do this frame
  } else if (GameManager::status() == GameManager::Status::NOT_STARTED) {
    Hold(centre);  // the press on the menu starts the level and is the first steering press
  } else if (GameManager::mode() == GameManager::Mode::KICK) {
    Tap(frame, centre);
  } else if (GameManager::mode() == GameManager::Mode::CAPTURE && crowd && !crowd->pirateShipReached) {
    const float sideways = 0.05f * engine_.screen().width;
    Hold(held_ ? anchor_ + Vec2(sideways * static_cast<float>(SteeringDirection(Obstacles(), scratch_)), 0) : centre);
  } else {
    Release();
  }
  finger_.Sample(frame, state);
  held_ = state.held;
}

}  // namespace app
