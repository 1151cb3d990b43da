// What the crowd meets: a captured tile's bystanders joining it, the flag at the end of the run, and
// the fight on the ship, where each member lost throws jewels to the coin counter.

#include <algorithm>

#include "game/audio/game_audio.h"
#include "game/camera/racer_camera.h"
#include "game/crowd/human.h"
#include "game/crowd/jewel.h"
#include "game/crowd/player.h"
#include "game/flow/game_manager.h"
#include "game/opponents/ship.h"
#include "game/ui/ui_manager.h"
#include "platform/core/trace.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"

namespace game {

platform::Task Player::Clash(platform::Ref<Tile> newTile) {
  co_await platform::WaitSeconds(0.2);
  Tile* tile = newTile.Get();
  GameManager* gm = GameManager::Instance.Get();
  // A tile knocked out during the wait has left the crowd with its people: they ride away with
  // the world and must not be sent to anyone.
  if (!tile || !gm || std::find(tiles.begin(), tiles.end(), newTile) == tiles.end()) co_return;
  // Walk a copy: a capture may reach back into the tile's list through the listeners. The copy
  // lives in a list kept between clashes; a clash inside this one would find it taken and fill
  // a fresh one.
  std::vector<platform::Ref<Human>> humans = std::move(joining_);
  humans.assign(tile->Humans().begin(), tile->Humans().end());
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
    h->ReadyToJoin();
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
  humans.clear();
  joining_ = std::move(humans);
}

void Player::OnCapture(Human& human) {
  human.playerKillEvent.AddListener([self = platform::Ref<Player>(this)](Human& killed) {
    if (self) self->OnPlayerKilled(killed);
  });
  playerCharacters.emplace_back(&human);
  UpdatePlayersCount();
  if (UIManager* ui = GameManager::UI()) StartTask(ui->PlayPlusOneAnimation(human.transform(), 1, 0));
  if (platform::Trace::Enabled()) platform::Trace::Event("join", {{"members", playerCharacters.size()}});
  GameAudio::Of().Join();
}

void Player::OnTouchFlag() {
  if (pirateShipReached) return;
  pirateShipReached = true;
  StopTask(ctrlCor);
  if (Ship* ship = GameManager::Ship()) ship->StopEnemiesSpawn();
  if (GameManager* gm = GameManager::Instance.Get()) gm->MovePirateShip();
  if (RacerCamera* rig = GameManager::RacerCamera()) rig->SwitchCamera(RacerCamera::CameraType::FIGHT, true, 2, nullptr);
}

platform::Task Player::Attack() {
  co_await platform::WaitSeconds(0);
  if (playerCharacters.empty()) {
    // The leader alone reached the ship: no kill contact can ever end the fight.
    FailLevel();
    co_return;
  }
  if (Ship* ship = GameManager::Ship()) ship->Attack(playerCharacters);
}

void Player::OnPlayerKilled(Human& human) { RemovePlayer(human); }

void Player::RemovePlayer(Human& human) {
  std::erase_if(playerCharacters, [&](const platform::Ref<Human>& m) { return !m || m.Get() == &human; });
  ThrowJewels(human, 2);
  UpdatePlayersCount();
  if (platform::Trace::Enabled()) platform::Trace::Event("member_killed", {{"members", playerCharacters.size()}});
  GameAudio::Of().MemberKilled();
  if (playerCharacters.empty()) FailLevel();
}

void Player::FailLevel() {
  if (arrow) arrow->gameObject().SetActive(false);
  if (Ship* ship = GameManager::Ship()) ship->StopAllEnemies();
  GameManager::GameOver(false);
}

void Player::ThrowJewels(Human& human, int count) {
  DefaultObjectPool* pool = GameManager::JewelPool();
  platform::Rng& rng = gameObject().engine().random();
  const platform::Vec3 right(1, 0, 0);
  const platform::Vec3 impulse = platform::Vec3(0, 5, 0) + platform::Vec3(0, 0, 5) + right * rng.Range(-1.0f, 1.0f);
  for (int i = 0; i < count; ++i) {
    platform::SceneObject* obj = pool ? pool->Take() : nullptr;
    if (!obj) continue;
    obj->transform().SetPosition(human.transform().position() + right * rng.Range(-0.3f, 0.3f));
    Jewel* jewel = obj->GetComponent<Jewel>();
    if (!jewel) continue;
    jewel->returnEvent.RemoveAllListeners();
    jewel->returnEvent.AddListener([self = platform::Ref<Player>(this)](Jewel& landed) {
      if (self) self->OnFall(landed);
    });
    jewel->Throw(impulse);
    GameManager::JewelThrown();
  }
}

void Player::OnFall(Jewel& jewel) {
  platform::Camera* camera = platform::Camera::main();
  if (camera) jewel.transform().SetParent(&camera->transform(), true);
  platform::Tweens::LocalMove(jewel.transform(), {0.9f, 2.36f, 5.45f}, 0.3f).OnComplete([landed = platform::Ref<Jewel>(&jewel)] {
    PlayerData& record = GameManager::PlayerData();
    record.coins += 1;
    if (UIManager* ui = GameManager::UI()) ui->RefreshCoins(record.coins);
    if (platform::Trace::Enabled()) platform::Trace::Event("coins", {{"total", record.coins}});
    GameAudio::Of().CoinLanded();
    DefaultObjectPool* pool = GameManager::JewelPool();
    if (landed && pool) pool->Return(landed->gameObject());
    GameManager::CoinLanded();
  });
}

}  // namespace game
