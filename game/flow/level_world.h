#pragma once
/// What a level world says about itself beyond its objects: how far the crowd may steer and
/// scroll over it, and the colours it is played in. Both sit on the world's root object; a
/// world without them plays inside the first worlds' bounds and keeps the scene's colours.

#include <string>

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace game {

class GameManager;

/// The steering's limits, as positions of the world's root: the crowd stands still, so the
/// world at x = 4 puts the crowd 4 units left of the world's centre line.
struct LevelBounds {
  float minX = -1.6f;  ///< the world's lowest x: the crowd's right-most place is at -minX
  float maxX = 4;      ///< the world's highest x: the crowd's left-most place is at -maxX
  float minZ = -75;    ///< how far the world may have scrolled while steered; beyond the flag
  float maxZ = 30;
  float arrowHeight = 1.04756f;  ///< the leader's marker, above the crowd's floor

  /// Limits that are ordered, finite and leave the marker above the floor; `why` says which
  /// field breaks that.
  bool Valid(std::string* why) const;
};

/// The bounds of the world it sits on. Asset fields: "minX", "maxX", "minZ", "maxZ",
/// "arrowHeight".
class LevelWorld final : public platform::ComponentOf<LevelWorld> {
 public:
  LevelBounds bounds;

  void Awake() override;
  void VisitFields(platform::FieldVisitor& v) override;
};

/// The colours of sea, sky, ship's deck and board while this world is played. Defaults are the
/// first worlds' look.
class LevelTheme final : public platform::ComponentOf<LevelTheme> {
 public:
  platform::Rgba sea{0.14f, 0.42f, 0.72f, 1};
  platform::Rgba skyTop{0.36f, 0.64f, 0.93f, 1};
  platform::Rgba skyHorizon{0.78f, 0.90f, 0.98f, 1};
  platform::Rgba skyBottom{0.55f, 0.76f, 0.90f, 1};
  platform::Rgba deck{0.62f, 0.42f, 0.26f, 1};   ///< the floor of the ship's deck tiles
  platform::Rgba board{0.55f, 0.60f, 0.70f, 1};  ///< the borders of the tiles not yet taken

  /// Paints the scene's sea (the object tagged "Sea"), the main camera's sky and the world's
  /// deck, and gives `gm` the board's border colour before its tiles are coloured.
  void Apply(GameManager& gm) const;

  void VisitFields(platform::FieldVisitor& v) override;
};

}  // namespace game
