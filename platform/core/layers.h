#pragma once
/// Layers sort objects for the engine's queries: the pointer tests only layer "UI", a navigation
/// surface collects the layers it is told to walk on. The engine names two layers, "Default"
/// (every object's until told otherwise) and "UI"; a game names the rest at start-up, before any
/// asset that uses them loads.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct Layers {
  static constexpr int Default = 0;
  static constexpr int UI = 5;
  /// Layer numbers run from 0 to kCount - 1, so a set of layers fits one 32-bit mask.
  static constexpr int kCount = 32;

  /// Short forms on the current engine's names (see LayerNames).
  static int NameToLayer(std::string_view name);
  static std::string_view LayerToName(int layer);
};

/// One engine's layer names.
class LayerNames {
 public:
  /// "Default" and "UI" only.
  LayerNames();

  /// Names layer `layer`. False, with nothing changed, when the number is outside
  /// [0, Layers::kCount), the name is empty, or either is already taken by another pairing;
  /// naming a layer again as it already is named is fine.
  bool Register(std::string_view name, int layer);
  /// The layer's number, or -1 for a name that is not a layer.
  int NameToLayer(std::string_view name) const;
  /// The layer's name, or "" for a number without one.
  std::string_view LayerToName(int layer) const;
  /// The named layers in number order, comma separated, for messages ("Default, UI").
  std::string List() const;

 private:
  std::array<std::string, Layers::kCount> names_;
};

}  // namespace platform
