#pragma once
/// The layers the game adds to the engine's "Default" and "UI". Asset files name them as here.

namespace platform {
class LayerNames;
}

namespace game {

struct GameLayers {
  /// The crowd's formation tiles and the docked ship's deck: what the crowd walks on.
  static constexpr int Tile = 8;
  /// Stroke lines drawn by the finger in the sandbox.
  static constexpr int Drawing = 9;

  /// Names the layers above in `names`.
  static void Register(platform::LayerNames& names);
};

}  // namespace game
