// What the crowd meets: a captured tile's bystanders joining it, and the flag at the end of the run.

#include "game/camera/racer_camera.h"
#include "game/crowd/human.h"
#include "game/crowd/player.h"
#include "game/flow/game_manager.h"
#include "game/opponents/ship.h"
#include "platform/core/trace.h"
#include "platform/physics/collider.h"

namespace game {

platform::Task Player::Clash(platform::Ref<Tile> newTile) {
  co_await platform::WaitSeconds(0.2);
  Tile* tile = newTile.Get();
  GameManager* gm = GameManager::Instance.Get();
  if (!tile || !gm) co_return;
  // Walk a copy: a capture may reach back into the tile's list through the listeners.
  const std::vector<platform::Ref<Human>> humans = tile->Humans();
  std::size_t i = 0;
  for (const platform::Ref<Human>& ref : humans) {
    Human* h = ref.Get();
    if (!h || !h->gameObject().activeSelf()) continue;
    h->Init();
    h->EnableAgent(true);
    if (!gm->PlaceOnNavMesh(*h)) continue;
    h->captureEvent.AddListener([self = platform::Ref<Player>(this)](Human& joined) {
      if (self) self->OnCapture(joined);
    });
    if (auto* collider = h->gameObject().GetComponent<platform::Collider>()) collider->SetEnabled(true);
    Human* partner = i < playerCharacters.size() ? playerCharacters[i].Get() : nullptr;
    if (partner && !partner->target) {
      h->Run(partner->transform());
      partner->EnableAgent(true);
    } else if (Human* leader = playerCharacter.Get()) {
      h->Run(leader->transform());
      h->ChangeToPlayer();
    }
    ++i;
  }
}

void Player::OnCapture(Human& human) {
  playerCharacters.emplace_back(&human);
  UpdatePlayersCount();
  platform::Trace::Event("join", {{"members", playerCharacters.size()}});
}

void Player::OnTouchFlag() {
  if (pirateShipReached) return;
  pirateShipReached = true;
  StopTask(ctrlCor);
  if (Ship* ship = GameManager::Ship()) ship->StopEnemiesSpawn();
  if (RacerCamera* rig = GameManager::RacerCamera()) rig->SwitchCamera(RacerCamera::CameraType::FIGHT, true, 2, nullptr);
}

}  // namespace game
