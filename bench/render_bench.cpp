// Drawing a level's worth of crowd through SDL's offscreen driver and Mesa's software GL.

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/resources.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/gl_device.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"

using namespace platform;

namespace {

// Two parent steps climb from this source file through bench to the repository root, so the
// benchmark does not depend on the working directory, only on the compiled-in path still
// resolving.
const std::string kAssets = (std::filesystem::path(__FILE__).parent_path().parent_path() / "assets").string();

void Part(Engine& engine, Transform& parent, const Vec3& size, const Vec3& at, const Rgba& color) {
  SceneObject& obj = engine.CreateObject("Part", &parent);
  obj.transform().SetLocalPosition(at);
  ShapeParams box;
  box.size = size;
  obj.AddComponent<MeshFilter>().SetParams(box);
  obj.AddComponent<MeshRenderer>().material().SetColor(color);
}

// 60 tiles in 12 rows of 5 (floor and four borders each) with `characters` running characters
// spread over them, seen by the game's launch camera.
void BuildLevel(Engine& engine, int characters) {
  SceneObject& eye = engine.CreateObject("Main Camera");
  eye.SetTag("MainCamera");
  eye.transform().SetPosition({0, 12, -9});
  eye.transform().SetEulerAngles({50, 0, 0});
  eye.AddComponent<Camera>();
  engine.CreateObject("Sun").AddComponent<Light>().transform().SetEulerAngles({45, 60, 0});

  const Rgba white{0.96f, 0.96f, 0.94f, 1}, blue{0.35f, 0.75f, 1, 1}, border{0.5f, 0.5f, 0.6f, 1}, edge{0.15f, 0.45f, 0.95f, 1};
  for (int i = 0; i < 60; ++i) {
    // Columns run from -2 to 2 and rows from 0 to 11: tile 7 gets row 1, column 0 and sits at (0,
    // 0, 1.5). The 1.5 pitch leaves a 0.1 gap between 1.4-wide tiles.
    const int row = i / 5, col = i % 5 - 2;
    SceneObject& tile = engine.CreateObject("Tile");
    tile.transform().SetPosition({col * 1.5f, 0, row * 1.5f});
    const bool captured = row < 3;
    // Half the 0.2 thickness below the tile's origin, which puts the floor's top at y = 0, the
    // height the characters are placed at.
    Part(engine, tile.transform(), {1.4f, 0.2f, 1.4f}, {0, -0.1f, 0}, captured ? blue : white);
    for (float z : {-0.65f, 0.65f}) Part(engine, tile.transform(), {1.4f, 0.08f, 0.1f}, {0, 0.02f, z}, captured ? edge : border);
    for (float x : {-0.65f, 0.65f}) Part(engine, tile.transform(), {0.1f, 0.08f, 1.4f}, {x, 0.02f, 0}, captured ? edge : border);
  }
  const Template character = engine.resources().LoadTemplate("Templates/Character");
  const Rgba skins[] = {{0.2f, 0.5f, 1, 1}, {0.95f, 0.3f, 0.3f, 1}, {0.6f, 0.6f, 0.65f, 1}};
  for (int i = 0; i < characters; ++i) {
    SceneObject& c = engine.Instantiate(character);
    // Fifteen abreast, x from -3.15 to 3.15. The 300 characters make 20 rows ending at z = 16.15,
    // just short of the last tile row's centre at 16.5; a much larger count would run off the
    // tiles.
    c.transform().SetPosition({(i % 15 - 7) * 0.45f, 0, (i / 15) * 0.85f});
    // Relies on the template having a child named Body with a MeshRenderer, and an Animator on its
    // root; neither lookup is checked.
    c.transform().Find("Body")->gameObject().GetComponent<MeshRenderer>()->material().SetColor(skins[i % 3]);
    c.GetComponent<Animator>()->SetBool("Run", true);
  }
}

void BM_RenderFrame(benchmark::State& state) {
  WindowSettings settings;
  settings.offscreen = true;
  std::string why;
  const std::unique_ptr<Window> window = Window::Open(settings, &why);
  // Tried only once a window exists; a failure at either step leaves the device null and the
  // benchmark is skipped with the reason.
  const std::unique_ptr<GlRenderDevice> device = window ? GlRenderDevice::Create(&why) : nullptr;
  if (!device) {
    state.SkipWithError(why.c_str());
    return;
  }
  // Declared after the window and device, so it is destroyed before them.
  Engine engine(EngineSettings{kAssets, "", 1});
  engine.screen() = {window->pixelWidth(), window->pixelHeight()};
  RenderSystem& render = engine.System<RenderSystem>();
  render.SetDevice(device.get());
  BuildLevel(engine, static_cast<int>(state.range(0)));
  for (int i = 0; i < 10; ++i) engine.Tick(1.0 / 60.0);
  // Drains the warm-up frames' drawing, which would otherwise be charged to the first timed frame.
  glFinish();

  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    engine.Tick(1.0 / 60.0);
    // The software rasteriser works behind the calls; a frame is done when its pixels are.
    glFinish();
  }
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  state.counters["ms_per_frame"] = spent.count() / static_cast<double>(state.iterations());
  state.counters["draw_calls"] = render.stats().drawCalls;
  state.counters["instances"] = render.stats().instances;
  // The render system holds a raw pointer, so it lets go while the device still exists.
  render.SetDevice(nullptr);
}
// Real time counts rasterising done on other threads, which the main thread's CPU time would miss.
BENCHMARK(BM_RenderFrame)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
