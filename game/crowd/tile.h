#pragma once
/// A square tile of the board or of the crowd's formation, with the characters standing on it.

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/ui/text.h"

namespace game {

/// Bounds of a tile's bystanders and multiplier: their product, the crowd a tile brings, stays
/// within what the humans pool can hold.
inline constexpr int kMaxHumansPerTile = 50;
inline constexpr int kMaxPowerX = 20;

class Human;
class Tile;
using TileEvent = platform::Event<Tile&>;

/// A formation cell and the local position its tile had when the record was made.
struct TileLocation {
  int row = 0;
  int col = 0;
  platform::Vec3 position{0, 0, 0};
  TileLocation(int row, int col, platform::Vec3 position) : row(row), col(col), position(position) {}
};

class Tile final : public platform::ComponentOf<Tile> {
 public:
  platform::Ref<platform::SceneObject> topBorder, bottomBorder, leftBorder, rightBorder;
  int row = 0;  ///< formation row: 0 is the root tile's, further rows lie towards -z
  int col = 0;  ///< formation column: negative to the left of the root tile
  std::vector<platform::Ref<Human>> humans;
  int noOfHumans = 0;
  int powerX = 1;
  platform::Ref<platform::SceneObject> arrow;
  platform::Ref<platform::Text> powerxTxt;
  platform::Ref<platform::SceneObject> portalFx;
  bool enemyTile = false;
  TileEvent obstacleHitEvent;
  bool advancedTile = false;

  platform::SceneObject* TopBorder() const { return topBorder.Get(); }
  platform::SceneObject* BottomBorder() const { return bottomBorder.Get(); }
  platform::SceneObject* LeftBorder() const { return leftBorder.Get(); }
  platform::SceneObject* RightBorder() const { return rightBorder.Get(); }
  bool activated() const { return activated_; }
  void activated(bool value) { activated_ = value; }
  bool Captured() const { return captured; }
  void Captured(bool value) { captured = value; }
  const std::vector<platform::Ref<Human>>& Humans() const { return humans; }
  int NoOfHumans() const { return noOfHumans; }
  int PowerX() const { return powerX; }
  bool IsEnemyTile() const { return enemyTile; }
  bool AdvancedTile() const { return advancedTile; }
  TileLocation GetTileLocation() const { return {row, col, transform().localPosition()}; }

  /// Wakes the first `noOfHumans` characters, writes the label, colours the tile.
  void Init();
  /// Marks the tile as one of the next ahead, showing or hiding its marker, label and portal.
  void Activate(bool enable);
  /// Turns the tile's characters into a group of enemies.
  void GenerateEnemies();
  /// Adds characters from the humans pool until the tile holds `noOfHumans` x `powerX`.
  void GenerateMoreHumans();
  /// The most characters the tile can ever hold: those it starts with and those it adds.
  std::size_t MostHumans() const;
  void UpdateColor();
  void ApplyBorderColor(platform::Rgba color);
  void ApplyTileColor(platform::Rgba color);

  /// A crowd tile captures this one, the flag ends the run, a live obstacle hits it.
  void OnTriggerEnter(platform::Collider& other) override;

  void VisitFields(platform::FieldVisitor& v) override;

 private:
  bool activated_ = false;
  bool captured = false;
};

}  // namespace game
