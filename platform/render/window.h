#pragma once
/// The game's window and its OpenGL ES 3.0 context, over SDL2; or the same without a screen,
/// through SDL's offscreen driver and Mesa's software GL (screenshots, tests, benchmarks).

#include <memory>
#include <string>

// Kept opaque so code that uses the window never pulls in SDL.
struct SDL_Window;

namespace platform {

/// How to open the window.
struct WindowSettings {
  std::string title = "Grid Swarmer";
  int width = 540;  ///< in the desktop's units (points), which high-DPI screens scale
  int height = 960;
  /// No screen at all: SDL's offscreen driver, chosen by the program whatever the environment says.
  bool offscreen = false;
  /// Antialiased where the driver allows; off for weak devices.
  bool multisample = true;
};

/// One window with a current GL context, antialiased where the driver allows, resizable, with
/// vsync on a screen. Frames are drawn into its default framebuffer.
class Window {
 public:
  /// Opens it; null with one line in `why` when the machine has no display or no OpenGL ES 3.0.
  static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string* why);
  /// Closes the window and its context.
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// The drawable size in pixels (larger than `width`/`height` on a high-DPI screen).
  int pixelWidth() const;
  int pixelHeight() const;
  /// Pixels at the top of the drawable covered by the status bar or a notch: 0 on desktop; on
  /// phones the part of the display SDL does not count as usable.
  int safeAreaTop() const;
  /// The size in the desktop's units, the units of SDL's mouse events.
  int width() const;
  int height() const;
  /// Shows the frame drawn since the last call (waits for the display's refresh with vsync).
  void SwapBuffers();
  /// The SDL window and its GL context, for layers drawn over the game (the developer overlay).
  SDL_Window* sdlWindow() const { return window_; }
  void* glContext() const { return context_; }

 private:
  Window() = default;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
};

}  // namespace platform
