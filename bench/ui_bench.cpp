// UI costs per frame: building the draw list of a busy HUD, and one pointer ray cast into it.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

using namespace platform;

namespace {

// The repository's assets, found from this file so the benchmark runs from any folder.
std::string AssetsRoot() { return (std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string(); }

// `rows` rows of a rounded backing and an outlined label under one fading group, at 1080×1920.
struct Hud {
  Engine engine{EngineSettings{AssetsRoot(), "", 0}};
  Transform* moving = nullptr;

  explicit Hud(int rows) {
    SceneObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& panel = engine.CreateObject("Panel", &canvas.transform());
    auto& panelRect = panel.AddComponent<RectTransform>();
    panelRect.SetAnchorMin({0, 0});
    panelRect.SetAnchorMax({1, 1});
    panelRect.SetSizeDelta({0, 0});
    panel.AddComponent<CanvasGroup>().SetAlpha(0.9f);
    for (int i = 0; i < rows; ++i) {
      const Vec2 at(40 + (i % 2) * 520.0f, 40 + (i / 2) * 90.0f);
      SceneObject& row = Element(panel.transform(), at, {480, 80});
      row.AddComponent<Image>().SetCornerRadius(16);
      SceneObject& label = Element(row.transform(), {10, 0}, {460, 80});
      auto& text = label.AddComponent<Text>();
      text.SetText("Coins " + std::to_string(1000 + i));
      text.SetEffect(TextEffect::Outline);
      text.SetBestFit(true);
      if (i == 0) moving = &row.transform();
    }
  }

  SceneObject& Element(Transform& parent, Vec2 at, Vec2 size) {
    SceneObject& obj = engine.CreateObject("Element", &parent);
    auto& rt = obj.AddComponent<RectTransform>();
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({0, 0});
    rt.SetPivot({0, 0});
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(at);
    return obj;
  }
};

void BM_UiDrawList(benchmark::State& state) {
  Hud hud(static_cast<int>(state.range(0)));
  UiSystem& ui = hud.engine.System<UiSystem>();
  ui.BuildDrawList();  // glyphs rasterised once, as in the first frame of play
  float x = 40;
  std::size_t vertices = 0;
  for (auto _ : state) {
    x = x > 400 ? 40 : x + 1;  // one element moves each frame, as a tween would move it
    hud.moving->SetPosition({x, 40, 0});
    vertices = ui.BuildDrawList().vertices.size();
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["commands"] = static_cast<double>(ui.BuildDrawList().commands.size());
}
BENCHMARK(BM_UiDrawList)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_UiRaycast(benchmark::State& state) {
  Hud hud(static_cast<int>(state.range(0)));
  EventSystem& events = hud.engine.System<EventSystem>();
  std::vector<RaycastResult> hits;
  for (auto _ : state) {
    events.RaycastAll({300, 80}, hits);
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_UiRaycast)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
