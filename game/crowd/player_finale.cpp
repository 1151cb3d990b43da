// The crowd's end of a won level.

#include "game/crowd/human.h"
#include "game/crowd/player.h"
#include "game/flow/game_manager.h"

namespace game {

void Player::PlayDance() {
  Human* leader = playerCharacter.Get();
  if (!leader) return;
  platform::Transform& t = leader->transform();
  const platform::Vec3 p = t.localPosition();
  t.SetLocalPosition({p.x, 0.9f, p.z});
  t.SetLocalEulerAngles({0, -30, 0});
  leader->PlayDance(GameManager::PlayerData().level % 2 == 0 ? "Samba" : "HipHop");
}

}  // namespace game
