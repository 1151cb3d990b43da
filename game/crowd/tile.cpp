/*
 * Carries a tile from set-up to its capture and the hits that follow. Set-up wakes the tile's own
 * characters and reserves room for those its multiplier can add. On contact with a crowd tile the
 * trigger handler passes this tile to the crowd, which places it in the formation and calls back
 * for the extra characters. Hits travel the other way, through obstacleHitEvent, to which the
 * crowd subscribes on attachment. The captured and enemyTile flags, shared by these steps, decide
 * colours, label and the effect of a contact.
 */
#include "game/crowd/tile.h"

#include <algorithm>

#include "game/audio/game_audio.h"
#include "game/crowd/human.h"
#include "game/crowd/player.h"
#include "game/flow/game_manager.h"
#include "game/opponents/obstacle.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"
#include "platform/ui/image.h"

namespace game {

using platform::Rgba;
using platform::SceneObject;
using platform::Vec3;

void Tile::VisitFields(platform::FieldVisitor& v) {
  v.Field("topBorder", topBorder);
  v.Field("bottomBorder", bottomBorder);
  v.Field("leftBorder", leftBorder);
  v.Field("rightBorder", rightBorder);
  v.Field("row", row);
  v.Field("col", col);
  v.Field("captured", captured);
  v.Field("humans", humans);
  // At the upper limits of both fields, 50 and 20, GenerateMoreHumans would ask the pool for 950
  // characters.
  v.Field("noOfHumans", noOfHumans, platform::InRange(0, kMaxHumansPerTile));
  v.Field("powerX", powerX, platform::InRange(0, kMaxPowerX));
  v.Field("arrow", arrow);
  v.Field("powerxTxt", powerxTxt);
  v.Field("portalFx", portalFx);
  v.Field("enemyTile", enemyTile);
  v.Field("advancedTile", advancedTile);
}

// Wakes no more characters than the list holds, even if noOfHumans is larger. It must run before
// characters are generated, since the room it reserves is worked out from the starting list.
void Tile::Init() {
  for (int i = 0; i < noOfHumans && i < static_cast<int>(humans.size()); ++i) {
    Human* human = humans[i].Get();
    if (!human) continue;
    human->gameObject().SetActive(true);
    human->transform().SetLocalScale(Vec3(GameManager::NonPlayerSize()));
    human->Init();
  }
  if (powerxTxt) powerxTxt->SetText(std::to_string(powerX) + "X");
  UpdateColor();
  // The characters a capture adds join without allocating, and so do those a knockout leaves
  // on the tile or a rescue brings to it.
  humans.reserve(MostHumans());
  transform().ReserveChildren(static_cast<std::size_t>(transform().childCount()) + 2 * MostHumans() + 8);
}

// With 5 characters and a multiplier of 3 this gives 5 + 10 = 15. A multiplier of 0 makes the
// difference negative, and max stops it from becoming a huge unsigned number. Once the extra
// characters are in the list they would be counted twice.
std::size_t Tile::MostHumans() const {
  return humans.size() + static_cast<std::size_t>(std::max(0, noOfHumans * powerX - noOfHumans));
}

namespace {
void Show(const platform::Ref<SceneObject>& obj, bool visible) {
  if (obj) obj->SetActive(visible);
}
}  // namespace

void Tile::Activate(bool enable) {
  activated_ = enable;
  // An enemy tile ignores the argument for its marker and portal, and its label is left to
  // GenerateEnemies.
  if (enemyTile) {
    Show(arrow, true);
    Show(portalFx, false);
    return;
  }
  Show(arrow, enable);
  // A captured tile is part of the formation: its multiplier has been paid out.
  if (powerxTxt) powerxTxt->gameObject().SetActive(enable && !captured);
  Show(portalFx, enable);
}

// Adds only the difference: 4 characters with a multiplier of 3 bring in 8 more, a multiplier of 1
// none. Each call adds that number again, so it is meant to run once per tile.
void Tile::GenerateMoreHumans() {
  platform::Log::Info(enemyTile ? "** GenerateMoreHumans **True" : "** GenerateMoreHumans **False");
  const int n = noOfHumans * powerX - noOfHumans;
  GameManager* gm = GameManager::Instance.Get();
  for (int i = 0; i < n && gm; ++i) {
    SceneObject* obj = gm->GetHuman();
    // When the pool has nothing to give, the tile keeps those added so far and stays below its
    // full number.
    if (!obj) return;
    obj->transform().SetParent(&transform(), true);
    // Newcomers start on the spot of the first character; the callers spread them out afterwards.
    if (!humans.empty() && humans.front()) obj->transform().SetPosition(humans.front()->transform().position());
    obj->transform().SetLocalScale(Vec3(GameManager::NonPlayerSize()));
    obj->SetActive(true);
    Human* human = obj->GetComponent<Human>();
    if (!human) continue;
    human->Init();
    humans.emplace_back(human);
  }
}

// The group is completed first, so that the added characters are scattered, turned and coloured
// like the rest.
void Tile::GenerateEnemies() {
  GenerateMoreHumans();
  platform::Rng& rng = gameObject().engine().random();
  for (const platform::Ref<Human>& ref : humans) {
    Human* human = ref.Get();
    if (!human || !human->gameObject().activeSelf()) continue;
    human->Init();
    const float x = rng.Range(-0.6f, 0.6f);
    const float z = rng.Range(-0.6f, 0.6f);
    human->transform().SetLocalPosition({x, 0.23f, z});
    human->transform().SetLocalScale(Vec3(2.5f));
    human->transform().SetLocalEulerAngles({0, 180, 0});
    human->ApplyColor(GameManager::ShipEnemyColor());
  }
  if (powerxTxt) {
    // Replaces the multiplier text written by Init with the size of the group, so Init has to come
    // earlier.
    powerxTxt->SetText(std::to_string(humans.size()));
    // Enemy tiles are never activated, so their count shows from the start.
    powerxTxt->gameObject().SetActive(true);
    if (platform::Transform* backing = powerxTxt->transform().parent()) {
      if (auto* image = backing->gameObject().GetComponent<platform::Image>()) {
        image->SetEnabled(true);
        image->SetColor(GameManager::ShipEnemyColor());
      }
    }
  }
}

// captured is tested first and therefore outweighs enemyTile. Call this again after either flag
// changes, as nothing here watches them.
void Tile::UpdateColor() {
  if (captured) {
    ApplyBorderColor(GameManager::PlayerBorderColor());
    ApplyTileColor(GameManager::TileColor());
  } else if (enemyTile) {
    ApplyBorderColor(GameManager::EnemyTileBorderColor());
    ApplyTileColor(GameManager::EnemyTileColor());
  } else {
    ApplyBorderColor(GameManager::NonPlayerBorderColor());
    ApplyTileColor(Rgba{1, 1, 1, 1});
  }
}

// The list holds pointers to the references, so none is copied; a missing border or one without a
// renderer is skipped.
void Tile::ApplyBorderColor(Rgba color) {
  for (const platform::Ref<SceneObject>* border : {&rightBorder, &leftBorder, &topBorder, &bottomBorder}) {
    if (!*border) continue;
    if (auto* renderer = (*border)->GetComponent<platform::Renderer>()) renderer->material().SetColor(color);
  }
}

// The tile's surface is expected to be child 0, so anything added to the tile must come after it.
void Tile::ApplyTileColor(Rgba color) {
  if (transform().childCount() == 0) return;
  if (auto* renderer = transform().GetChild(0)->gameObject().GetComponent<platform::Renderer>()) {
    renderer->material().SetColor(color);
  }
}

void Tile::OnTriggerEnter(platform::Collider& other) {
  SceneObject& obj = other.gameObject();
  if (obj.CompareTag("Tile")) {
    // A tile can touch several crowd tiles at once; the flag lets only the first contact capture
    // it.
    if (captured) return;
    captured = true;
    Tile* crowdTile = obj.GetComponent<Tile>();
    if (platform::Transform* parent = obj.transform().parent(); parent && parent->gameObject().CompareTag("Player")) {
      if (Player* crowd = parent->gameObject().GetComponent<Player>()) crowd->AttachTile(*this, crowdTile);
      Show(arrow, false);
      Show(portalFx, false);
      // An enemy tile never joins the formation: its enemies stay on it, and so does their count
      // (hiding the text alone left its red backing blank).
      if (powerxTxt && !enemyTile) powerxTxt->gameObject().SetActive(false);
      UpdateColor();
    }
    // Passes the crowd's tile, not this one, so that the crowd loses the tile that ran into the
    // enemies. AttachTile above has just subscribed the listener, hence the order.
    if (enemyTile && crowdTile) obstacleHitEvent.Invoke(*crowdTile);
  } else if (obj.CompareTag("Flag")) {
    if (Player* crowd = GameManager::Player()) crowd->OnTouchFlag();
  } else if (obj.CompareTag("Obstacle")) {
    const Obstacle* obstacle = obj.GetComponent<Obstacle>();
    // An obstacle that has already been hit costs no further tile.
    if (!obstacle || obstacle->hit()) return;
    GameAudio::Of().ObstacleHit();
    // Here the tile reports itself, and OnHitObstacle decides whether it or another one is knocked
    // out.
    obstacleHitEvent.Invoke(*this);
    platform::Log::Info("Obstacle Hit : TileEvent");
  }
}

}  // namespace game
