#include "platform/core/layers.h"

#include <array>
#include <utility>

namespace platform {

namespace {
constexpr std::array<std::pair<std::string_view, int>, 4> kLayers{{
    {"Default", Layers::Default},
    {"UI", Layers::UI},
    {"Tile", Layers::Tile},
    {"Drawing", Layers::Drawing},
}};
}  // namespace

int Layers::NameToLayer(std::string_view name) {
  for (const auto& [n, layer] : kLayers) {
    if (n == name) return layer;
  }
  return -1;
}

std::string_view Layers::LayerToName(int layer) {
  for (const auto& [n, l] : kLayers) {
    if (l == layer) return n;
  }
  return {};
}

}  // namespace platform
