#pragma once
/// Pausing a level: the HUD's pause button (Escape or P too), the pause panel with resume,
/// restart, home and settings, and the pause the app asks for when it loses the player's
/// attention. The menu screen gets a settings button here as well. All of it lives on its own
/// overlay canvas above the HUD.

#include "platform/core/engine.h"
#include "platform/ui/button.h"

namespace game {

class SettingsPanel;

class PauseMenu final : public platform::ComponentOf<PauseMenu> {
 public:
  /// The scene's pause menu, for the screens that must not take its taps as theirs.
  static inline platform::Ref<PauseMenu> Instance;

  platform::Ref<platform::Button> pauseBtn;         ///< on the HUD while playing
  platform::Ref<platform::Button> menuSettingsBtn;  ///< on the menu screen
  platform::Ref<platform::Transform> pausePanel;
  platform::Ref<platform::Button> resumeBtn;
  platform::Ref<platform::Button> restartBtn;
  platform::Ref<platform::Button> homeBtn;
  platform::Ref<platform::Button> settingsBtn;
  platform::Ref<SettingsPanel> settings;

  /// Stops the level where it stands and shows the pause panel; only while playing.
  void Pause();
  /// Hides the panel and lets the level go on from the very frame it stopped at.
  void Resume();
  /// The pause panel again, after the settings were closed.
  void ShowPausePanel();
  bool paused() const;

  /// Whether the pointer is over this menu's buttons or an open panel: a tap there is not a
  /// tap on the menu screen or the board beneath.
  static bool HoldsPointer();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void VisitFields(platform::FieldVisitor& v) override;

 private:
  void Restart();
  void Home();
  void OpenSettings();
  /// A level is under way on the HUD, with nothing in front of it.
  bool Playing() const;
  /// Into the top bar's pause slot, which moves down under a notch.
  void PlacePauseButton();

  platform::ScreenState placedFor_{0, 0, -1};
};

/// Carries "start the level at once" over the scene reload that a restart is.
class PlayAgain final : public platform::EngineSystem {
 public:
  explicit PlayAgain(platform::Engine&) {}
  void Request() { pending_ = true; }
  bool Take() { return std::exchange(pending_, false); }

 private:
  bool pending_ = false;
};

}  // namespace game
