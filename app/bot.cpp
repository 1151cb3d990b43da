#include "app/bot.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app {

using platform::Vec2;
using platform::Vec3;

namespace {

constexpr float kHalfTile = 0.7f;
constexpr float kLookAhead = 5.0f;   // world units ahead of the front row worth dodging
constexpr float kDeadZone = 0.12f;   // close enough to a tile's column
constexpr float kWorldMinX = -1.6f;  // the steering's own clamps
constexpr float kWorldMaxX = 4.0f;
constexpr int kTapEvery = 8;          // frames between taps in the power phase: a quick human's 7.5 a second
constexpr long kEndScreenPause = 90;  // frames the bot looks at an end screen before tapping

struct Formation {
  float minX = std::numeric_limits<float>::max();
  float maxX = std::numeric_limits<float>::lowest();
  float backZ = std::numeric_limits<float>::max();
  float frontZ = std::numeric_limits<float>::lowest();
};

Formation Measure(const std::vector<game::CrowdTileView>& tiles, std::vector<float>& columns) {
  Formation f;
  columns.clear();
  for (const game::CrowdTileView& t : tiles) {
    const Vec3 p = t.position;
    f.minX = std::min(f.minX, p.x - kHalfTile);
    f.maxX = std::max(f.maxX, p.x + kHalfTile);
    f.backZ = std::min(f.backZ, p.z - kHalfTile);
    f.frontZ = std::max(f.frontZ, p.z + kHalfTile);
    columns.push_back(p.x);  // world x of every formation tile
  }
  return f;
}

// How far the crowd would move sideways (+: right) for `shift` to stay inside the steering's
// clamps, given the world's x now (the world moves the other way).
bool Reachable(float worldX, float shift) {
  const float after = worldX - shift;
  return after >= kWorldMinX - 1e-3f && after <= kWorldMaxX + 1e-3f;
}

int Sign(float v, float deadZone) { return v > deadZone ? 1 : (v < -deadZone ? -1 : 0); }

}  // namespace

int Bot::SteeringDirection() {
  game_.CrowdTiles(crowd_);
  const std::optional<Vec3> world = game_.WorldPosition();
  if (!world || crowd_.empty()) return 0;
  const Formation f = Measure(crowd_, columns_);
  const float worldX = world->x;

  // Dodging comes first: of the two ways out, take the shorter one the clamps allow.
  game_.HazardsBetween(f.backZ - 1, f.frontZ + kLookAhead, hazards_);
  for (const game::HazardView& h : hazards_) {
    const float left = h.position.x - h.reach;
    const float right = h.position.x + h.reach;
    if (f.maxX <= left || f.minX >= right) continue;
    const float goLeft = left - f.maxX;    // negative
    const float goRight = right - f.minX;  // positive
    const bool canLeft = Reachable(worldX, goLeft);
    const bool canRight = Reachable(worldX, goRight);
    if (canLeft && (!canRight || -goLeft <= goRight)) return -1;
    if (canRight) return 1;
  }

  game_.CapturableTiles(targets_);
  const game::BoardTileView* best = nullptr;
  float bestZ = std::numeric_limits<float>::max();
  for (const game::BoardTileView& t : targets_) {
    const float z = t.position.z;
    if (z > f.frontZ - kHalfTile && z < bestZ) {
      best = &t;
      bestZ = z;
    }
  }
  if (!best) return 0;
  const float goal = best->position.x;
  float shift = std::numeric_limits<float>::max();
  for (float column : columns_) {
    if (std::abs(goal - column) < std::abs(shift)) shift = goal - column;
  }
  return Reachable(worldX, shift) ? Sign(shift, kDeadZone) : 0;
}

// On the menu, before the run: steering then reads the game without allocating.
void Bot::ReserveForLevel() {
  const std::size_t room = game_.LevelListRoom();
  crowd_.reserve(room);
  targets_.reserve(room);
  hazards_.reserve(room);
  columns_.reserve(room);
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

void Bot::NoteLevelStart() {
  if (levelRunning_) return;
  levelRunning_ = true;
  current_ = LevelSummary{};
  current_.level = game_.recordLevel() + 1;
  current_.seconds = engine_.time().time;  // the start, until the end turns it into a length
  current_.coins = game_.recordCoins();    // likewise
}

bool Bot::PressEndScreenButton(long frame) {
  const std::optional<game::EndScreenView> screen = game_.endScreen();
  if (!screen) {
    endSeen_ = endCounted_ = false;
    return false;
  }
  if (!endSeen_) {
    endSeen_ = true;
    endSeenFrame_ = frame;
    NoteLevelStart();  // an end screen with no play seen before it still ends a level
    levelRunning_ = false;
    current_.won = screen->won;
    current_.seconds = engine_.time().time - current_.seconds;
  }
  const bool looked = frame - endSeenFrame_ >= kEndScreenPause;
  // The boss's jewels are still flying when the screen comes up: the level's coins are only
  // known once they land. A jewel lost on the way must not keep the level from ending.
  if (!endCounted_ && (screen->rewardsLanded || looked)) {
    endCounted_ = true;
    current_.totalCoins = game_.recordCoins();
    current_.coins = current_.totalCoins - current_.coins;
    levels_.push_back(current_);
  }
  if (!looked) return true;
  if (screen->button) Tap(frame, *screen->button);
  return true;
}

void Bot::Sample(long frame, platform::PointerState& state) {
  const Vec2 centre{engine_.screen().width * 0.5f, engine_.screen().height * 0.4f};
  if (!game_.present() || PressEndScreenButton(frame)) {
    // nothing more to do this frame
  } else if (game_.waitingToStart()) {
    ReserveForLevel();
    Hold(centre);  // the press on the menu starts the level and is the first steering press
  } else {
    NoteLevelStart();
    if (game_.kicking()) {
      Tap(frame, centre);
    } else if (game_.steering()) {
      const float sideways = 0.05f * engine_.screen().width;
      Hold(held_ ? anchor_ + Vec2(sideways * static_cast<float>(SteeringDirection()), 0) : centre);
    } else {
      Release();
    }
  }
  finger_.Sample(frame, state);
  held_ = state.held;
}

}  // namespace app
