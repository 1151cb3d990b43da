#pragma once
/// The developer overlay: frames per second, a graph of recent frame times split by the kind
/// of work, the scene's object, agent and collider counts, the allocations of the last frame,
/// and the game's status, mode and phase. F1 shows and hides it in development builds and in
/// any build run with --overlay. While hidden it draws nothing and the engine measures nothing.

#include <array>
#include <cstdint>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/frame_profile.h"

union SDL_Event;

namespace platform {
class Window;
}

namespace app {

class DevOverlay {
 public:
  /// Over `window`'s GL context; shown from the start when `shown`. `toggles`: F1 works.
  DevOverlay(platform::Engine& engine, platform::Window& window, bool shown, bool toggles);
  ~DevOverlay();
  DevOverlay(const DevOverlay&) = delete;
  DevOverlay& operator=(const DevOverlay&) = delete;

  /// True when the overlay took the event (F1, or the pointer over its panel).
  bool Handle(const SDL_Event& event);
  /// Before the engine's frame.
  void BeginFrame();
  /// After the engine's frame, `realSeconds` after the last one began: lays the panel out and,
  /// if the frame was `drawn`, draws it over the game (the panel sizes itself over the frames
  /// before, so it is laid out on undrawn frames too).
  void EndFrame(double realSeconds, bool drawn);
  bool shown() const { return shown_; }

 private:
  static constexpr int kHistory = 120;  // frames in the graph

  void Show(bool on);
  void Draw();

  platform::Engine& engine_;
  platform::Window& window_;
  bool toggles_;
  bool shown_ = false;
  bool started_ = false;  // ImGui and its backends are up
  std::uint64_t allocationsAtBegin_ = 0;
  std::uint64_t lastAllocations_ = 0;
  double averageFrame_ = 0;
  // Milliseconds per kind of work, frame by frame, oldest first from `next_`.
  std::array<std::array<float, kHistory>, platform::kFrameWorkKinds> history_{};
  int next_ = 0;
};

}  // namespace app
