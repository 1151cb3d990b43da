#pragma once
// A small HUD built in code: a reference-size overlay canvas (one unit is one pixel) holding the
// UI manager, a main camera, a pointer to drive and a behaviour to run reward tasks on.

#include <gtest/gtest.h>

#include "game/ui/base_screen.h"
#include "game/ui/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/input/manual_pointer.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace hud_test {

/// Something to start frame tasks on, as the crowd does.
class TaskHost final : public platform::ComponentOf<TaskHost> {};

struct HudScene {
  platform::Engine engine;
  platform::ManualPointerSource pointer;
  platform::SceneObject* canvas = nullptr;
  game::UIManager* ui = nullptr;
  platform::Camera* camera = nullptr;
  TaskHost* host = nullptr;

  /// On the shipped assets (for the font) unless told otherwise.
  explicit HudScene(platform::EngineSettings settings = {GRIDSWARMER_FIXTURES_DIR "/../../assets", "", 1})
      : engine(std::move(settings)) {
    engine.screen() = {1080, 1920};
    engine.SetPointerSource(&pointer);
    platform::Tweens::SetDefaultUpdateMode(platform::UpdateMode::Physics);
    platform::SceneObject& cam = engine.CreateObject("Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 10, -10});
    camera = &cam.AddComponent<platform::Camera>();
    canvas = &engine.CreateObject("UI");
    canvas->SetLayer(platform::Layers::UI);
    canvas->AddComponent<platform::Canvas>();
    ui = &canvas->AddComponent<game::UIManager>();
    host = &engine.CreateObject("Host").AddComponent<TaskHost>();
  }

  /// A full-screen element on the UI layer under `parent` (the canvas by default).
  platform::SceneObject& Element(const char* name, platform::Transform* parent = nullptr) {
    platform::SceneObject& obj = engine.CreateObject(name, parent ? parent : &canvas->transform());
    obj.SetLayer(platform::Layers::UI);
    auto& rect = obj.AddComponent<platform::RectTransform>();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    return obj;
  }

  /// A panel of kind `P` answering to `screen`, its group at `alpha`.
  template <class P>
  P& Panel(game::Screen screen, float alpha = 1, float duration = 0.5f, platform::Transform* parent = nullptr) {
    platform::SceneObject& obj = Element(game::kScreenNames[static_cast<int>(screen)], parent);
    obj.AddComponent<platform::CanvasGroup>().SetAlpha(alpha);
    P& panel = obj.template AddComponent<P>();
    panel.screen = screen;
    panel.duration = duration;
    return panel;
  }

  void Frame() { engine.Tick(1.0 / 60.0); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  /// Frames covering `seconds` of game time.
  void Run(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
};

}  // namespace hud_test
