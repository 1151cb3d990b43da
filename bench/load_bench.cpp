// Start-up over a generated level world of N tiles: loading, copying, the navigation mesh and the
// board, to the first frame. The cost per tile must stay flat as worlds grow.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "shipped_scene.h"

namespace {

namespace fs = std::filesystem;

constexpr double kShipBeyondFlag = 28;

// `tiles` board tiles in rows of six, then the shipped first world's flag and ship beyond them.
nlohmann::ordered_json GeneratedWorld(int tiles) {
  const nlohmann::ordered_json shipped =
      nlohmann::ordered_json::parse(std::ifstream(fs::path(GRIDSWARMER_ASSETS_DIR) / "Levels" / "World0.json"));
  nlohmann::ordered_json world = {{"name", "World0"}, {"children", nlohmann::ordered_json::array()}};
  if (shipped.contains("components")) world["components"] = shipped["components"];
  for (int i = 0; i < tiles; ++i) {
    world["children"].push_back({{"template", "Templates/Tile"},
                                 {"name", "T" + std::to_string(i)},
                                 {"position", {-3.5 + 1.4 * (i % 6), 0, 4 + 1.6 * (i / 6)}},
                                 {"overrides", {{"Tile", {{"noOfHumans", 2}, {"powerX", 1 + i % 3}}}}}});
  }
  const double end = 4 + 1.6 * (tiles / 6 + 2);
  for (const auto& child : shipped["children"]) {
    const std::string tag = child.value("tag", "");
    if (tag != "Flag" && tag != "Ship") continue;
    // The flag just past the last row; the ship as far beyond it as in the shipped world.
    nlohmann::ordered_json moved = child;
    moved["position"][2] = end + (tag == "Ship" ? kShipBeyondFlag : 0.0);
    world["children"].push_back(moved);
  }
  return world;
}

void BM_LoadWorld(benchmark::State& state) {
  const nlohmann::ordered_json world = GeneratedWorld(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchsupport::ShippedScene scene("load-world", nlohmann::ordered_json::object(), world);
    benchmark::DoNotOptimize(scene.gm().tiles.size());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadWorld)->Arg(20)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
