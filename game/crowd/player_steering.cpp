// The crowd's set-up, the world's scroll and the drag that steers it, and the tap-tap power.

#include <algorithm>

#include "game/audio/game_audio.h"
#include "game/crowd/human.h"
#include "game/crowd/player.h"
#include "game/flow/game_manager.h"
#include "game/ui/ui_manager.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"

namespace game {

using platform::Vec3;

void Player::VisitFields(platform::FieldVisitor& v) {
  v.Field("speed", speed, platform::AtLeast(platform::kPositive));
  v.Field("playerCountTxt", playerCountTxt);
  v.Field("playerCountTxt2", playerCountTxt2);
  v.Field("arrow", arrow);
  v.Field("crown", crown);
  v.Field("windFx", windFx);
  v.Field("deltaAcceleration", deltaAcceleration, platform::AtLeast(0));
  v.Field("deltaDecelrationSpeed", deltaDecelrationSpeed, platform::AtLeast(0));
}

void Player::Init(platform::Transform& levelWorld, platform::Transform* shipFightSpot) {
  world = &levelWorld;
  if (const LevelWorld* rules = levelWorld.gameObject().GetComponent<LevelWorld>()) bounds_ = rules->bounds;
  fightSpot = shipFightSpot;
  if (crown) crown->SetActive(false);

  tiles.clear();
  if (GameManager* gm = GameManager::Instance.Get()) gm->UpdateNavMesh();
  if (transform().childCount() > 0) {
    if (Tile* root = transform().GetChild(0)->gameObject().GetComponent<Tile>()) tiles.emplace_back(root);
  }

  if (Human* leader = gameObject().GetComponentInChildren<Human>()) {
    playerCharacter = leader;
    leader->Init();
    leader->transform().SetLocalScale(Vec3(GameManager::PlayerSize()));
  }
  pressHits_.reserve(16);  // so the charge's taps allocate nothing
  ReserveForTheBoard();
  ctrlCor = StartTask(HandleControl());
}

// Everything the run can add to the crowd's lists is on the board from the start: reserving
// for all of it here keeps captures and knockouts from allocating during play.
void Player::ReserveForTheBoard() {
  const GameManager* gm = GameManager::Instance.Get();
  if (!gm) return;
  std::size_t people = 0;
  std::size_t mostOnATile = 0;
  for (const platform::Ref<Tile>& tile : gm->tiles) {
    if (!tile) continue;
    people += tile->MostHumans();
    mostOnATile = std::max(mostOnATile, tile->MostHumans());
  }
  const std::size_t boardTiles = gm->tiles.size();
  tiles.reserve(boardTiles);
  obstacleHitTiles.reserve(boardTiles);
  playerCharacters.reserve(people);
  joining_.reserve(mostOnATile);
  victims_.reserve(people);
  // Captured tiles join the crowd, and the people of a knocked-out tile stay with it while the
  // tile goes back to the world.
  transform().ReserveChildren(static_cast<std::size_t>(transform().childCount()) + boardTiles + people);
  if (platform::Transform* w = world.Get()) w->ReserveChildren(static_cast<std::size_t>(w->childCount()) + boardTiles);
  // A knockout's box takes in the tile, its neighbours and whoever stands on them.
  overlaps_.reserve(people + boardTiles * 4);
}

void Player::UpdatePlayersCount() {
  const std::string count = std::to_string(playerCharacters.size());
  if (playerCountTxt) playerCountTxt->SetText(count);
  if (playerCountTxt2) playerCountTxt2->SetText(count);
}

void Player::Update() {
  platform::Transform* w = world.Get();
  if (w && GameManager::status() == GameManager::Status::STARTED && !pirateShipReached) {
    w->SetPosition(w->position() + Vec3(0, 0, -speed) * platform::Time::deltaTime());
  }
  if (arrow && playerCharacter) {
    const Vec3 leader = playerCharacter->transform().localPosition();
    arrow->SetLocalPosition({leader.x, bounds_.arrowHeight, leader.z});
  }
  if (GameManager::mode() == GameManager::Mode::KICK) Accelerate();
}

platform::Task Player::HandleControl() {
  platform::Vec2 pressPoint{0, 0};
  for (;;) {
    if (platform::Input::GetPointerDown()) {
      pressPoint = platform::Input::pointerPosition();
      pressed = true;
    } else if (platform::Input::GetPointerUp()) {
      pressed = false;
    }
    platform::Transform* w = world.Get();
    if (pressed && w) {
      // Only the drag's direction counts: holding a finger just off the press point steers at
      // full speed, so a small thumb movement is enough on a phone.
      const platform::Vec2 drag = platform::Input::pointerPosition() - pressPoint;
      const float length = glm::length(drag);
      const float direction = length > 0 ? drag.x / length : 0.0f;
      Vec3 p = w->position() - Vec3(direction, 0, 0) * (speed * 0.5f) * platform::Time::deltaTime();
      if (p.x > bounds_.maxX) p.x = bounds_.maxX;
      if (p.x < bounds_.minX) p.x = bounds_.minX;
      if (p.z < bounds_.minZ) p.z = bounds_.minZ;
      if (p.z > bounds_.maxZ) p.z = bounds_.maxZ;
      w->SetPosition(p);
    }
    co_await platform::NextFrame();
  }
}

bool Player::PressIsOnAButton() {
  platform::EventSystem::current().RaycastAll(platform::Input::pointerPosition(), pressHits_);
  for (const platform::RaycastResult& hit : pressHits_) {
    if (hit.gameObject && hit.gameObject->GetComponent<platform::Button>()) return true;
  }
  return false;
}

void Player::Accelerate() {
  float power = acceleration_;
  // A press on a button (the pause button) is meant for the button, not for the charge.
  const bool tap = platform::Input::GetPointerDown() && !PressIsOnAButton();
  if (tap) {
    power += deltaAcceleration;
  } else {
    power -= platform::Time::deltaTime() * deltaDecelrationSpeed;
  }
  acceleration_ = std::clamp(power, 0.0f, 1.0f);
  if (tap) GameAudio::Of().Tap(acceleration_);
  if (UIManager* ui = GameManager::UI()) ui->UpdateTapTapProgress(acceleration_);
}

}  // namespace game
