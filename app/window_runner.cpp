#include "app/window_runner.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/dev_overlay.h"
#include "app/options.h"
#include "app/session.h"
#include "platform/audio/audio_system.h"
#include "platform/haptics/haptics.h"
#include "platform/input/sdl_keys.h"
#include "platform/input/sdl_pointer.h"
#include "platform/render/frame_clock.h"
#include "platform/render/gl_device.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/render/window.h"
#include "platform/settings/player_settings.h"

namespace app {

namespace {

using platform::Engine;

constexpr double kOffscreenFrame = 1.0 / 60.0;

double Now() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }

// A window and the device drawing into it, lent to the engine's renderer while this lives.
class Drawing {
 public:
  Drawing(Engine& engine, bool offscreen) : engine_(engine) {
    platform::WindowSettings settings;
    settings.width = engine.screen().width;
    settings.height = engine.screen().height;
    settings.offscreen = offscreen;
    settings.multisample = engine.System<platform::PlayerSettings>().values().quality == platform::GraphicsQuality::High;
    window_ = platform::Window::Open(settings, &error_);
    if (window_) device_ = platform::GlRenderDevice::Create(&error_);
    Draw(true);
  }
  ~Drawing() { Draw(false); }
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;

  /// Empty when the window and its device are up.
  const std::string& error() const { return error_; }
  platform::Window& window() { return *window_; }
  /// Whether the frames from now on are drawn.
  void Draw(bool on) {
    if (device_) engine_.System<platform::RenderSystem>().SetDevice(on ? device_.get() : nullptr);
  }

 private:
  Engine& engine_;
  std::string error_;
  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<platform::GlRenderDevice> device_;
};

// The --screenshot requests, written as their frames are drawn.
class Screenshots {
 public:
  explicit Screenshots(const std::vector<ScreenshotRequest>& requests) : pending_(requests) {}

  /// Writes the shots of the frame just drawn; false with `why` when one cannot be written.
  bool Take(Engine& engine, std::string* why) {
    const long frame = engine.time().frameCount;
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->frame != frame) {
        ++it;
        continue;
      }
      const platform::FrameImage image = platform::ReadFramebuffer(engine.screen().width, engine.screen().height);
      if (!platform::WritePng(it->file, image, why)) return false;
      ++written_;
      it = pending_.erase(it);
    }
    return true;
  }
  /// Says which shots were never taken because the run ended first; false if any.
  bool ReportMissed(long lastFrame) const {
    for (const ScreenshotRequest& r : pending_) {
      std::cerr << "gridswarmer: --screenshot " << r.frame << ":" << r.file << ": the run ended at frame " << lastFrame
                << " before it\n";
    }
    return pending_.empty();
  }
  /// The last frame still to be shot, or -1.
  long lastFrame() const {
    long last = -1;
    for (const ScreenshotRequest& r : pending_) last = std::max(last, r.frame);
    return last;
  }
  /// Whether `frame` is to be shot.
  bool Wants(long frame) const {
    return std::any_of(pending_.begin(), pending_.end(), [&](const ScreenshotRequest& r) { return r.frame == frame; });
  }
  int written() const { return written_; }

 private:
  std::vector<ScreenshotRequest> pending_;
  int written_ = 0;
};

// Keeps the engine's screen and the pointer's scaling on the drawable's pixels.
void FitScreen(Engine& engine, platform::Window& window, platform::SdlPointerSource& pointer) {
  engine.screen().width = window.pixelWidth();
  engine.screen().height = window.pixelHeight();
  engine.screen().safeAreaTop = window.safeAreaTop();
  pointer.SetWindowSize(engine.screen().width, engine.screen().height);
}

// Mouse events come in the desktop's units; the pointer works in pixels.
SDL_Event InPixels(const SDL_Event& event, const platform::Window& window, Engine& engine) {
  SDL_Event e = event;
  const float sx = window.width() > 0 ? static_cast<float>(engine.screen().width) / static_cast<float>(window.width()) : 1;
  const float sy = window.height() > 0 ? static_cast<float>(engine.screen().height) / static_cast<float>(window.height()) : 1;
  if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
    e.button.x = static_cast<Sint32>(static_cast<float>(e.button.x) * sx);
    e.button.y = static_cast<Sint32>(static_cast<float>(e.button.y) * sy);
  } else if (e.type == SDL_MOUSEMOTION) {
    e.motion.x = static_cast<Sint32>(static_cast<float>(e.motion.x) * sx);
    e.motion.y = static_cast<Sint32>(static_cast<float>(e.motion.y) * sy);
  }
  return e;
}

// What the window's events do: quit, stop and restart the frames (asking the game to pause),
// resize the screen, move the pointer, press keys.
struct WindowLoop {
  Engine& engine;
  platform::Window& window;
  platform::SdlPointerSource& pointer;
  platform::SdlKeySource& keys;
  platform::FrameClock& clock;
  DevOverlay& overlay;
  bool quit = false;

  void Handle(const SDL_Event& e) {
    if (overlay.Handle(e)) return;
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING: quit = true; return;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        engine.RequestPause();
        Pause();
        return;
      case SDL_APP_DIDENTERFOREGROUND: Resume(); return;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: quit = true; return;
          case SDL_WINDOWEVENT_FOCUS_LOST: engine.RequestPause(); return;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            engine.RequestPause();
            Pause();
            return;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED: Resume(); return;
          case SDL_WINDOWEVENT_SIZE_CHANGED: FitScreen(engine, window, pointer); return;
          default: return;
        }
      case SDL_KEYDOWN: keys.HandleEvent(e); return;
      default: pointer.HandleEvent(InPixels(e, window, engine)); return;
    }
  }

  void Pause() {
    if (clock.paused()) return;
    clock.Pause();
    engine.System<platform::AudioSystem>().SetSuspended(true);
    engine.log().Write(platform::LogLevel::Info, "app paused");
  }
  void Resume() {
    if (!clock.paused()) return;
    clock.Resume();
    engine.System<platform::AudioSystem>().SetSuspended(false);
    engine.log().Write(platform::LogLevel::Info, "app resumed");
  }
};

// A game without a sound card or a vibrator still plays; it says so once.
void OpenSoundAndHaptics(Engine& engine) {
  std::string why;
  if (auto audio = platform::OpenSdlAudioDevice(&why)) {
    engine.System<platform::AudioSystem>().UseDevice(std::move(audio));
  } else {
    engine.log().Write(platform::LogLevel::Info, "no sound: " + why);
  }
  if (auto haptic = platform::OpenSdlHapticDevice(&why)) engine.System<platform::Haptics>().UseDevice(std::move(haptic));
}

// The pointer and key sources lent to the engine for the run.
struct LentPointer {
  Engine& engine;
  bool lent;
  ~LentPointer() {
    if (!lent) return;
    engine.SetPointerSource(nullptr);
    engine.SetKeySource(nullptr);
  }
};

}  // namespace

int RunWindow(Session& session, const Options& o) {
  Engine& engine = session.engine();
  Drawing drawing(engine, false);
  if (!drawing.error().empty()) {
    std::cerr << "gridswarmer: cannot open the game window: " << drawing.error() << "; --headless runs without one\n";
    return kExitBadInput;
  }
  OpenSoundAndHaptics(engine);
  platform::SdlPointerSource pointer;
  platform::SdlKeySource keys;
  FitScreen(engine, drawing.window(), pointer);
  // A scripted pointer (--input) or the bot stays in charge; otherwise the mouse, the finger
  // and the keyboard are.
  const LentPointer lent{engine, o.inputFile.empty() && !o.bot};
  if (lent.lent) {
    engine.SetPointerSource(&pointer);
    engine.SetKeySource(&keys);
  }
  engine.LoadSceneNow(o.scene);

  Screenshots shots(o.screenshots);
  platform::FrameClock clock(Now());
  DevOverlay overlay(engine, drawing.window(), o.overlay, o.overlay || engine.isDevelopmentBuild());
  WindowLoop loop{engine, drawing.window(), pointer, keys, clock, overlay};
  long frames = 0;
  std::string why;
  while (!loop.quit && !session.Finished(frames)) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) loop.Handle(e);
    if (loop.quit) break;
    if (clock.paused()) {
      SDL_WaitEventTimeout(nullptr, 250);
      continue;
    }
    const double frameTime = clock.BeginFrame(Now(), engine.time().targetFrameRate);
    overlay.BeginFrame();
    engine.Tick(frameTime);
    overlay.EndFrame(frameTime, true);
    ++frames;
    if (!shots.Take(engine, &why)) {
      std::cerr << "gridswarmer: " << why << '\n';
      return kExitFailure;
    }
    drawing.window().SwapBuffers();
    const double wait = clock.WaitBeforeNextFrame(Now(), engine.time().targetFrameRate);
    if (wait >= 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
  }
  return shots.ReportMissed(engine.time().frameCount) ? kExitOk : kExitFailure;
}

int RunOffscreen(Session& session, const Options& o) {
  Engine& engine = session.engine();
  Drawing drawing(engine, true);
  if (!drawing.error().empty()) {
    std::cerr << "gridswarmer: cannot render offscreen: " << drawing.error() << '\n';
    return kExitBadInput;
  }
  engine.LoadSceneNow(o.scene);
  Screenshots shots(o.screenshots);
  const long lastShot = shots.lastFrame();
  const bool untilShots = !o.frames && !o.seconds;
  DevOverlay overlay(engine, drawing.window(), o.overlay, false);
  long frames = 0;
  std::string why;
  while (!session.Finished(frames) && !(untilShots && engine.time().frameCount >= lastShot)) {
    // Nobody sees the frames in between, and a software-rendered frame costs more than the
    // game's own work: only the shots are drawn.
    const bool drawn = shots.Wants(engine.time().frameCount + 1);
    drawing.Draw(drawn);
    overlay.BeginFrame();
    engine.Tick(kOffscreenFrame);
    overlay.EndFrame(kOffscreenFrame, drawn);
    ++frames;
    if (!shots.Take(engine, &why)) {
      std::cerr << "gridswarmer: " << why << '\n';
      return kExitFailure;
    }
  }
  std::cout << "headless run: " << frames << " frames, " << engine.time().time << " s of game time, scene " << engine.sceneName()
            << ", " << shots.written() << " screenshots\n";
  return shots.ReportMissed(engine.time().frameCount) ? kExitOk : kExitFailure;
}

}  // namespace app
