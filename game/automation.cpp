/*
 * Reads the running game and copies what it finds into plain view structs. Queries start from the
 * scene's GameManager and go on to its crowd, tiles, UI and ship, giving an empty list, no value
 * or a default where one of these is absent. Almost everything is read afresh on each call; the
 * exception is the list of the level's obstacles, which FindObstacles keeps per GameManager and
 * which HazardsBetween and LevelListRoom share.
 */
#include "game/automation.h"

#include <algorithm>

#include "game/crowd/human.h"
#include "game/crowd/player.h"
#include "game/crowd/tile.h"
#include "game/flow/game_manager.h"
#include "game/opponents/obstacle.h"
#include "game/opponents/ship.h"
#include "game/ui/hud_layout.h"
#include "game/ui/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"

namespace game {

namespace {

// How far a tile reaches sideways from its centre: half its 1.4 edge.
constexpr float kHalfTile = 0.7f;

std::string TextOf(const platform::Ref<platform::Text>& label) { return label ? label->text() : std::string(); }

// Captured tiles and tiles hidden through a parent both count as out of play.
bool InPlay(const Tile& t) { return t.gameObject().activeInHierarchy() && !t.Captured(); }

}  // namespace

Automation::Automation(platform::Engine& engine) : engine_(engine) {}

bool Automation::present() const { return GameManager::Instance.Get() != nullptr; }

bool Automation::waitingToStart() const { return present() && GameManager::status() == GameManager::Status::NOT_STARTED; }

// Steering ends once the crowd has reached the ship, even while the mode still reads CAPTURE.
bool Automation::steering() const {
  const Player* crowd = GameManager::Player();
  return present() && GameManager::mode() == GameManager::Mode::CAPTURE && crowd && !crowd->pirateShipReached;
}

bool Automation::kicking() const { return present() && GameManager::mode() == GameManager::Mode::KICK; }

// Any other visible panel gives no value, so a caller can take a returned view as proof that the
// level has ended.
std::optional<EndScreenView> Automation::endScreen() const {
  const UIManager* ui = present() ? GameManager::UI() : nullptr;
  const BaseScreen* screen = ui ? ui->VisibleScreen() : nullptr;
  if (!screen) return std::nullopt;
  const Screen shown = screen->Screen();
  if (shown != Screen::LEVEL_COMPLETE_PANEL && shown != Screen::LEVEL_FAILED_PANEL) return std::nullopt;
  EndScreenView view;
  view.won = shown == Screen::LEVEL_COMPLETE_PANEL;
  view.rewardsLanded = GameManager::JewelsInFlight() == 0;
  for (const platform::Button* button : screen->gameObject().GetComponentsInChildren<platform::Button>()) {
    // Buttons that take no taps are passed over, so view.button stays empty until one becomes
    // interactable.
    if (!button->IsInteractable()) continue;
    if (const auto* rect = button->gameObject().GetComponent<platform::RectTransform>()) {
      platform::Vec3 corners[4];
      rect->GetWorldCorners(corners);
      // Corners 0 and 2 are diagonal opposites, so their midpoint is the centre: (100, 40) and
      // (300, 100) give (200, 70).
      const platform::Vec3 centre = 0.5f * (corners[0] + corners[2]);
      view.button = platform::Vec2(centre.x, centre.y);
      break;
    }
  }
  return view;
}

int Automation::recordLevel() const { return GameManager::PlayerData().level; }

float Automation::recordCoins() const { return GameManager::PlayerData().coins; }

void Automation::CrowdTiles(std::vector<CrowdTileView>& out) const {
  // Cleared before the crowd is looked up, so a caller that reuses its vector never sees the
  // previous call's tiles.
  out.clear();
  const Player* crowd = present() ? GameManager::Player() : nullptr;
  if (!crowd) return;
  for (const platform::Ref<Tile>& ref : crowd->tiles) {
    if (!ref) continue;
    out.push_back({ref->row, ref->col, ref->transform().position(), ref->transform().localPosition()});
  }
}

std::optional<platform::Vec3> Automation::WorldPosition() const {
  const Player* crowd = present() ? GameManager::Player() : nullptr;
  // A crowd that has no world set also gives no value.
  const platform::Transform* world = crowd ? crowd->world.Get() : nullptr;
  if (!world) return std::nullopt;
  return world->position();
}

void Automation::CapturableTiles(std::vector<BoardTileView>& out) const {
  out.clear();
  const GameManager* gm = GameManager::Instance.Get();
  if (!gm) return;
  for (const platform::Ref<Tile>& ref : gm->tiles) {
    const Tile* t = ref.Get();
    if (t && t->activated() && !t->IsEnemyTile() && InPlay(*t)) out.push_back({t->transform().position()});
  }
}

// Obstacles come with the level world: looked for once per level, and only in the world, not
// among the pools' thousand characters.
namespace {

// Counts the ancestors: a root has depth 0, its children 1.
int Depth(const platform::Transform& t) {
  int depth = 0;
  for (const platform::Transform* p = t.parent(); p; p = p->parent()) ++depth;
  return depth;
}

// Whether `a` comes before `b` in a walk down the tree both are in (parents before children, in child order).
bool ComesBeforeInTree(const platform::Transform& a, const platform::Transform& b) {
  const platform::Transform* x = &a;
  const platform::Transform* y = &b;
  int dx = Depth(a);
  int dy = Depth(b);
  for (; dx > dy; --dx) x = x->parent();
  for (; dy > dx; --dy) y = y->parent();
  if (x == y) return &a != &b && x == &a;  // one holds the other: the holder comes first
  while (x->parent() != y->parent()) {
    x = x->parent();
    y = y->parent();
  }
  // In separate trees both climbs reach a null parent together, and the answer is false.
  return x->parent() && x->GetSiblingIndex() < y->GetSiblingIndex();
}

}  // namespace

// The list is tied to one GameManager, so a new one after a scene reload brings a new search.
// While the level has no world the list stays empty and the manager is not remembered, which makes
// the next call try again.
void Automation::FindObstacles(GameManager& gm) {
  if (obstaclesFoundFor_ && obstaclesFoundFor_.Get() == &gm) return;
  levelObstacles_.clear();
  const platform::SceneObject* world = gm.world();
  if (!world) return;  // looked for again once the level has its world
  obstaclesFoundFor_ = &gm;
  // The world's obstacles in the order of a walk down its tree. The scene's list of obstacles
  // (creation order) gives them without visiting the world's thousand-odd other objects, and a
  // world copied whole was created in that order; only when something was moved since is the
  // tree walked.
  const platform::Transform& top = world->transform();
  const platform::Transform* last = nullptr;
  bool treeOrder = true;
  engine_.ForEachObjectOfType<Obstacle>(
      [&](Obstacle& o) {
        const platform::Transform& t = o.transform();
        // Obstacles outside the level world are left out.
        if (!t.IsChildOf(top)) return;
        // Comparing neighbours is enough, because tree order is transitive: if each obstacle
        // follows the one before, the whole list is in order. Two obstacles on one object share a
        // transform and are not compared.
        if (last && last != &t && !ComesBeforeInTree(*last, t)) treeOrder = false;
        levelObstacles_.emplace_back(&o);
        last = &t;
      },
      true);
  if (treeOrder) return;
  // The list gathered so far is in creation order, so it is dropped and rebuilt from the walk.
  levelObstacles_.clear();
  for (Obstacle* o : world->GetComponentsInChildren<Obstacle>(true)) levelObstacles_.emplace_back(o);
}

// A hazard list takes each tile and each obstacle at most once, so the sum is an upper bound: 200
// tiles and 12 obstacles give 212. Called before the world is there, it counts the tiles only.
std::size_t Automation::LevelListRoom() {
  GameManager* gm = GameManager::Instance.Get();
  if (!gm) return 0;
  FindObstacles(*gm);
  return gm->tiles.size() + levelObstacles_.size();
}

void Automation::HazardsBetween(float fromZ, float toZ, std::vector<HazardView>& out) {
  out.clear();
  GameManager* gm = GameManager::Instance.Get();
  if (!gm) return;
  // Only the centre is tested. With bounds 0 and 10, an obstacle centred at 10 is left out however
  // far it reaches.
  auto between = [&](float z) { return z > fromZ && z < toZ; };
  for (const platform::Ref<Tile>& ref : gm->tiles) {
    const Tile* t = ref.Get();
    if (!t || !t->IsEnemyTile() || !InPlay(*t)) continue;
    const platform::Vec3 p = t->transform().position();
    if (between(p.z)) out.push_back({p, kHalfTile});
  }
  FindObstacles(*gm);
  for (const platform::Ref<Obstacle>& ref : levelObstacles_) {
    const Obstacle* o = ref.Get();
    // Activity and hits change during play while the list is kept, so both are tested on each
    // call.
    if (!o || !o->gameObject().activeInHierarchy() || o->hit()) continue;
    const platform::Vec3 p = o->transform().position();
    float reach = kHalfTile;
    if (const auto* box = o->gameObject().GetComponent<platform::BoxCollider>()) {
      // Scaling the box by the world scale gives its size in world units: 4 wide at scale 1.5 is
      // 6, a reach of 3. An obstacle with no box keeps the half-tile reach.
      const platform::Vec3 size = box->size() * o->transform().lossyScale();
      reach = 0.5f * std::max(size.x, size.z);  // a spinning bar sweeps its whole length
    }
    if (between(p.z)) out.push_back({p, reach});
  }
}

// Each part is filled only if its object exists. The flags and optionals tell a missing crowd, UI
// or ship apart from one whose values are zero.
GameSnapshot Automation::Snapshot() const {
  GameSnapshot s;
  const GameManager* gm = GameManager::Instance.Get();
  if (!gm) return s;
  s.present = true;
  s.status = GameManager::StatusName(GameManager::status());
  s.mode = GameManager::ModeName(GameManager::mode());
  s.recordLevel = recordLevel();
  s.recordCoins = recordCoins();
  s.world = gm->worldPath();
  if (UIManager* ui = GameManager::UI()) {
    s.hasUi = true;
    // The name is looked up by the enum's value, so kScreenNames has to stay in the order of
    // Screen.
    if (const BaseScreen* visible = ui->VisibleScreen()) s.screen = kScreenNames[static_cast<int>(visible->Screen())];
    s.hudLevel = TextOf(ui->levelTxt);
    s.hudCoins = TextOf(ui->coinsTxt);
    s.hudProgress = ui->slider ? ui->slider->value() : 0.0f;
    s.hudPower = ui->tapTapSlider ? ui->tapTapSlider->value() : 0.0f;
    s.hudRects = HudScreenRects(*ui);
  }
  if (const Player* crowd = GameManager::Player()) {
    s.hasCrowd = true;
    CrowdTiles(s.tiles);
    s.crowdMembers = static_cast<int>(crowd->playerCharacters.size());
    s.worldPosition = WorldPosition();
    s.tileCaptureCount = crowd->tileCaptureCount;
    if (const Human* leader = crowd->playerCharacter.Get()) s.leaderScale = leader->transform().localScale().x;
    s.power = crowd->acceleration();
  }
  if (const Ship* ship = GameManager::Ship()) {
    s.crew = static_cast<int>(ship->enemies.size());
    s.crewKilled = ship->noOfEnemiesKilled;
  }
  return s;
}

}  // namespace game
