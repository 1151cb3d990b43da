#pragma once
/// The named layers: "Default" for most things, "UI" for pointer tests, "Tile" for walkable
/// formation tiles, "Drawing" for stroke lines.

#include <string_view>

namespace platform {

struct Layers {
  static constexpr int Default = 0;
  static constexpr int UI = 5;
  static constexpr int Tile = 8;
  static constexpr int Drawing = 9;

  /// The layer's number, or -1 for a name that is not a layer.
  static int NameToLayer(std::string_view name);
  /// The layer's name, or "" for a number without one.
  static std::string_view LayerToName(int layer);
};

}  // namespace platform
