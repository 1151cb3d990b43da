// The level's life: the start-up sequence, the level world, the tiles ahead, start and end.

#include <algorithm>

#include "game/audio/game_audio.h"
#include "game/camera/racer_camera.h"
#include "game/crowd/player.h"
#include "game/crowd/tile.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_world.h"
#include "game/flow/save_file.h"
#include "game/flow/world_check.h"
#include "game/opponents/ship.h"
#include "game/ui/ui_manager.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/files/files.h"
#include "platform/physics/physics.h"
#include "platform/services/game_analytics.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_system.h"

namespace game {

using platform::SceneObject;

namespace {

std::string LevelName() { return "Level_" + std::to_string(GameManager::PlayerData().level); }

}  // namespace

void GameManager::Awake() {
  platform::Application::SetTargetFrameRate(60);
  mode(Mode::CAPTURE);
  status(Status::NOT_STARTED);
  levelOver_ = false;
  levelWon_ = false;
  jewelsInFlight_ = 0;
  Instance = this;
  platform::Tweens::SetDefaultUpdateMode(platform::UpdateMode::Physics);

  if (clearAll && platform::files::Exists(filePath())) SaveFile::Delete();
  Load();
  savedCoins_ = playerData_.coins;
  const int level = playerData_.level;

  if (UIManager* hud = UI()) {
    hud->Init();
    hud->SetLevel(level + 1);
    hud->RefreshCoins(playerData_.coins);
  }

  if (fxPool) fxPool->Refill();
  if (jewelPool) jewelPool->InitPool();
  if (towerBlockPool) towerBlockPool->InitPool();

  noOfLevels = CountLevelWorlds(gameObject().engine().resources());
  SceneObject& levelWorld = LoadLevel(level);
  if (const LevelTheme* theme = levelWorld.GetComponent<LevelTheme>()) theme->Apply(*this);

  SceneObject* shipObject = gameObject().engine().FindWithTag("Ship");
  pirateShip = shipObject ? shipObject->GetComponent<game::Ship>() : nullptr;

  initHumansPool();
  UpdateNavMesh();
  PrepareBoard();
  ActivateNextTile(3);

  game::Ship* ship = pirateShip.Get();
  if (game::Player* crowd = Player()) crowd->Init(levelWorld.transform(), ship ? ship->FightSpot() : nullptr);
  if (ship) ship->Init();

  if (game::RacerCamera* rig = RacerCamera(); rig && player) {
    rig->SwitchTarget(player->transform(), 0);
    rig->SwitchCamera(RacerCamera::CameraType::LAUNCH, false, 0, nullptr);
  }

  if (UIManager* hud = UI()) hud->SwitchScreen(UIManager::Screen::MENU_PANEL);
  platform::GameAnalytics::Initialize();
  // Hints and badges shown later in the level read no file when they appear, and people and
  // crew joining the play later find their colliders ready.
  gameObject().engine().System<platform::UiSystem>().PreloadSprites();
  platform::Physics::ReserveForScene();
}

int GameManager::CountLevelWorlds(const platform::Resources& resources) {
  // Far beyond any level list a person would make, so a folder of stray copies cannot stall start-up.
  constexpr int kMostWorlds = 1000;
  int count = 0;
  while (count < kMostWorlds && resources.Exists("Levels/World" + std::to_string(count))) ++count;
  return count;
}

std::string GameManager::WorldPathOf(int levelId) const {
  const int count = std::max(1, noOfLevels);
  const int world = testing ? testLevel : (levelId % count + count) % count;
  return "Levels/World" + std::to_string(world);
}

SceneObject& GameManager::LoadLevel(int levelId) {
  if (noOfLevels < 1) platform::Log::Warning("noOfLevels is " + std::to_string(noOfLevels) + "; playing world 0");
  worldPath_ = WorldPathOf(levelId);
  SceneObject& copy = gameObject().engine().Instantiate(platform::Resources::Load(worldPath_));
  RejectWorldThatCannotEnd(copy);
  copy.SetActive(true);
  world_ = copy;
  return copy;
}

void GameManager::RejectWorldThatCannotEnd(const SceneObject& world) const {
  const platform::Resources& resources = gameObject().engine().resources();
  const std::string root = resources.root().empty() ? std::string() : resources.root() + "/";
  std::string problem;
  if (humanPrefab) problem = CharacterProblem(*humanPrefab.root);
  if (!problem.empty()) throw platform::AssetError(root + "Templates: humanPrefab " + problem);
  const game::Player* crowd = Player();
  const SceneObject* crowdTile = nullptr;
  if (crowd && crowd->transform().childCount() > 0) crowdTile = &crowd->transform().GetChild(0)->gameObject();
  problem = WorldProblem(world, crowd ? crowd->speed : 0.0f, crowdTile);
  if (!problem.empty()) throw platform::AssetError(root + worldPath_ + ".json: " + problem);
}

void GameManager::PrepareBoard() {
  std::vector<Tile*> found = gameObject().engine().FindObjectsOfType<Tile>();
  std::stable_sort(found.begin(), found.end(),
                   [](const Tile* a, const Tile* b) { return a->transform().position().z < b->transform().position().z; });
  tiles.assign(found.begin(), found.end());
  for (Tile* tile : found) {
    tile->Init();
    tile->transform().SetLocalScale(platform::Vec3(nonPlayerTileScale));
    tile->Activate(false);
    if (tile->IsEnemyTile()) tile->GenerateEnemies();
  }
}

void GameManager::ActivateNextTile(int count) {
  int activated = 0;
  for (const platform::Ref<Tile>& ref : tiles) {
    Tile* tile = ref.Get();
    if (!tile) continue;
    if (tile->Captured()) {
      tile->gameObject().SetActive(true);
      continue;
    }
    if (tile->activated()) continue;
    tile->Activate(true);
    if (++activated >= count) return;
  }
}

void GameManager::StartGame() {
  if (status() != Status::NOT_STARTED) return;
  status(Status::STARTED);
  if (game::Ship* ship = Ship()) ship->SpawnEnemies();
  platform::GameAnalytics::NewProgressionEvent(platform::ProgressionKind::Start, LevelName(), 0);
}

void GameManager::GameOver(bool success) {
  if (levelOver_) return;
  levelOver_ = true;
  levelWon_ = success;
  platform::Trace::Event("level_end", {{"success", success}, {"level", playerData_.level}});
  GameAudio::Of().LevelEnd(success);
  UIManager* hud = UI();
  if (!success) {
    if (hud) hud->SwitchScreen(UIManager::Screen::LEVEL_FAILED_PANEL);
    platform::GameAnalytics::NewProgressionEvent(platform::ProgressionKind::Fail, LevelName(), 0);
    if (GameManager* gm = Instance.Get()) gm->StartTask(gm->PrepareNextLevel());  // the retry plays the same world again
    return;
  }
  platform::GameAnalytics::NewProgressionEvent(platform::ProgressionKind::Complete, LevelName(), 100);
  PlayConfetti();
  if (hud) hud->SwitchScreen(UIManager::Screen::LEVEL_COMPLETE_PANEL);
  playerData_.level = std::min(playerData_.level + 1, PlayerData::kMaxLevel);
  Save();
  if (GameManager* gm = Instance.Get()) gm->StartTask(gm->PrepareNextLevel());
  if (game::Player* crowd = Player()) crowd->PlayDance();
}

platform::Task GameManager::PrepareNextLevel() {
  // The end screen's frames have time to spare: what the next start-up would copy is copied in
  // them, a part a frame after the end's own (which saves the game), and waits outside the scene
  // for that start-up to take it. The frame that swaps the scene then neither parses nor copies a
  // world, and the pools find the copies the level used made again. A broken world file is left
  // to the start-up, which reads it again and stops with the error as it always has.
  platform::Engine& engine = gameObject().engine();
  co_await platform::NextFrame();
  platform::Template world;
  try {
    world = engine.resources().LoadTemplate(WorldPathOf(playerData_.level));
  } catch (const platform::AssetError&) {
  }
  co_await platform::NextFrame();
  // One is enough: a save that failed replays this level, and its win prepares the same world again.
  if (world && engine.WaitingCopies(world) == 0) engine.PrepareCopy(world);
  co_await platform::NextFrame();
  if (humanPrefab) {
    const auto untouched = static_cast<std::size_t>(std::count_if(
        humansQueue.begin(), humansQueue.end(), [](const auto& human) { return human && platform::Engine::IsSpare(*human); }));
    const auto capacity = static_cast<std::size_t>(humansCapacity);
    engine.PrepareUntilWaiting(humanPrefab, capacity - std::min(capacity, untouched));
  }
  UIManager* hud = UI();
  for (DefaultObjectPool* pool :
       {jewelPool.Get(), towerBlockPool.Get(), hud ? hud->plusOnePool.Get() : nullptr, hud ? hud->jewelPool.Get() : nullptr}) {
    if (!pool) continue;
    co_await platform::NextFrame();
    pool->PrepareNextFill();
  }
}

void GameManager::OnDestroy() {
  if (Instance.Get() == this && levelWon_ && playerData_.coins != savedCoins_) Save();
  // Let go of the waiting humans now, not when this object's memory goes a few frames on: the
  // next scene's pool takes them as new objects only if nothing from before still holds them.
  humansQueue.clear();
}

void GameManager::JewelThrown() { ++jewelsInFlight_; }

void GameManager::CoinLanded() {
  jewelsInFlight_ = std::max(0, jewelsInFlight_ - 1);
  if (levelWon_ && jewelsInFlight_ == 0) Save();
}

}  // namespace game
