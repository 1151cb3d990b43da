#pragma once
/// Game time: scaled frame time, real time, the fixed physics step and their settings.

namespace platform {

/// The engine's clock. Frame time = min(real frame time, maximumDeltaTime) × timeScale.
struct TimeState {
  double time = 0;                       // scaled game time at the start of this frame, seconds
  double realtime = 0;                   // real time since the engine started, seconds
  double fixedTime = 0;                  // scaled time of the physics steps run so far
  double pausedTime = 0;                 // real time spent in paused frames (see Engine::SetPaused)
  float deltaTime = 0;                   // this frame's scaled time
  float unscaledDeltaTime = 0;           // this frame's real time, uncapped
  float fixedDeltaTime = 1.0f / 60.0f;   // physics step, usually 1/60
  float maximumDeltaTime = 1.0f / 3.0f;  // longest frame the game will simulate
  float timeScale = 1;
  long frameCount = -1;      // index of the frame being run, 0 for the first
  bool inFixedStep = false;  // inside a physics step
  int targetFrameRate = -1;  // what the window runner aims for; -1: as the display allows
};

/// Game-side view of the current engine's clock.
struct Time {
  /// This frame's scaled time, or the physics step inside a physics step.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
  static float timeScale();
  static void SetTimeScale(float scale);
  /// Scaled game time, seconds (the physics step's time inside a physics step).
  static double time();
  static double realtimeSinceStartup();
  static long frameCount();
};

}  // namespace platform
