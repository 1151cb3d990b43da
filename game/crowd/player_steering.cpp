// The crowd's set-up and the labels that count it.

#include "game/crowd/human.h"
#include "game/crowd/player.h"
#include "game/flow/game_manager.h"

namespace game {

void Player::VisitFields(platform::FieldVisitor& v) {
  v.Field("speed", speed);
  v.Field("playerCountTxt", playerCountTxt);
  v.Field("playerCountTxt2", playerCountTxt2);
  v.Field("arrow", arrow);
  v.Field("crown", crown);
  v.Field("windFx", windFx);
  v.Field("deltaAcceleration", deltaAcceleration);
  v.Field("deltaDecelrationSpeed", deltaDecelrationSpeed);
}

void Player::Init(platform::Transform& levelWorld, platform::Transform* shipFightSpot) {
  world = &levelWorld;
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
    leader->transform().SetLocalScale(platform::Vec3(GameManager::PlayerSize()));
  }
}

void Player::UpdatePlayersCount() {
  const std::string count = std::to_string(playerCharacters.size());
  if (playerCountTxt) playerCountTxt->SetText(count);
  if (playerCountTxt2) playerCountTxt2->SetText(count);
}

}  // namespace game
