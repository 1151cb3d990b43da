#include "platform/render/window.h"

#include <cstdio>
#include <cstdlib>

#include <GLES3/gl3.h>
#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

// Mesa's software GL runs on LLVM, which hands some memory from operator new back to free();
// the sanitizer would stop the first offscreen frame on a mismatch that is not ours.
extern "C" const char* __asan_default_options() { return "alloc_dealloc_mismatch=0"; }
#endif

namespace platform {

namespace {

void RequestContext(bool multisample) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? 4 : 0);
}

bool HasEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// "OpenGL ES 3.2 Mesa ..." and the like; anything before ES 3.0 cannot run the shaders.
bool IsEs3(const char* version) {
  int major = 0, minor = 0;
  return version && std::sscanf(version, "OpenGL ES %d.%d", &major, &minor) == 2 && major >= 3;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string* why) {
#if defined(__SANITIZE_ADDRESS__)
  // The GL driver keeps part of what it sets up here until after the leak checker has looked.
  const __lsan::ScopedDisabler driverSetup;
#endif
  const bool named = HasEnv("SDL_VIDEODRIVER");  // the user's choice of driver stands
  if (settings.offscreen) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  } else if (!named && !HasEnv("DISPLAY") && !HasEnv("WAYLAND_DISPLAY")) {
    // SDL would settle for its offscreen driver and play where nobody can see.
    *why = "no display ($DISPLAY and $WAYLAND_DISPLAY are not set)";
    return nullptr;
  }
  const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  // The hint has done its work; a later window of this process chooses afresh.
  if (settings.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (!started) {
    *why = std::string("cannot start SDL video") + (settings.offscreen ? " (offscreen driver)" : "") + ": " + SDL_GetError();
    return nullptr;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!settings.offscreen && !named && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    *why = "no display could be opened (SDL fell back to its " + driver + " driver)";
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window());
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (!settings.offscreen) flags |= SDL_WINDOW_RESIZABLE;
  // Antialiasing first; a driver without it still gets a window.
  for (const bool multisample : {true, false}) {
    if (multisample && !settings.multisample) continue;
    RequestContext(multisample);
    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                                  settings.height, flags);
    if (w->window_) w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_) break;
    if (w->window_) SDL_DestroyWindow(w->window_);
    w->window_ = nullptr;
  }
  if (!w->context_) {
    *why = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
    return nullptr;
  }
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!IsEs3(version)) {
    *why = std::string("OpenGL ES 3.0 is needed, the driver offers '") + (version ? version : "nothing") + "'";
    return nullptr;
  }
  SDL_GL_SetSwapInterval(settings.offscreen ? 0 : 1);
  return w;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::pixelWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::pixelHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

int Window::safeAreaTop() const {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
  const int display = SDL_GetWindowDisplayIndex(window_);
  SDL_Rect whole, usable;
  if (display < 0 || SDL_GetDisplayBounds(display, &whole) != 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return 0;
  const int hidden = usable.y - whole.y;
  // The display's bounds are in points, the drawable in pixels.
  return whole.h > 0 ? hidden * pixelHeight() / whole.h : 0;
#else
  return 0;
#endif
}

int Window::width() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

}  // namespace platform
