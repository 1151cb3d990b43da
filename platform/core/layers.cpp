/*
 * Keeps layer names in an array indexed by layer number, where an empty string marks an unnamed
 * layer; the static lookups ask the current engine's table.
 */
#include "platform/core/layers.h"

#include "platform/core/engine.h"

namespace platform {

int Layers::NameToLayer(std::string_view name) { return Engine::Current().layers().NameToLayer(name); }

std::string_view Layers::LayerToName(int layer) { return Engine::Current().layers().LayerToName(layer); }

LayerNames::LayerNames() {
  names_[Layers::Default] = "Default";
  names_[Layers::UI] = "UI";
}

bool LayerNames::Register(std::string_view name, int layer) {
  if (name.empty() || layer < 0 || layer >= Layers::kCount) return false;
  const int existing = NameToLayer(name);
  if (existing == layer) return true;
  // "UI" for layer 7 fails because it already names 5; a new name for 5 fails because that slot is
  // taken.
  if (existing >= 0 || !names_[layer].empty()) return false;
  names_[layer] = name;
  return true;
}

int LayerNames::NameToLayer(std::string_view name) const {
  // An empty name would otherwise match the first unnamed slot.
  if (name.empty()) return -1;
  for (int layer = 0; layer < Layers::kCount; ++layer) {
    if (names_[layer] == name) return layer;
  }
  return -1;
}

std::string_view LayerNames::LayerToName(int layer) const {
  if (layer < 0 || layer >= Layers::kCount) return {};
  return names_[layer];
}

std::string LayerNames::List() const {
  std::string out;
  for (const std::string& name : names_) {
    if (name.empty()) continue;
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

}  // namespace platform
