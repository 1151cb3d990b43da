#pragma once
/// A full-screen panel of the HUD: shown and hidden by the UI manager, faded by its `Fader`.

#include <map>
#include <string>

#include "game/ui/fader.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace game {

/// Which panel a `BaseScreen` is.
enum class Screen { MENU_PANEL = 0, GAME_PLAY_PANEL = 1, LEVEL_COMPLETE_PANEL = 2, LEVEL_FAILED_PANEL = 3 };
inline constexpr const char* kScreenNames[] = {"MENU_PANEL", "GAME_PLAY_PANEL", "LEVEL_COMPLETE_PANEL", "LEVEL_FAILED_PANEL"};

class BaseScreen : public Fader {
 public:
  game::Screen screen = game::Screen::MENU_PANEL;

  game::Screen Screen() const { return screen; }

  /// Hides the panel at once.
  virtual void Init();
  /// The map is accepted for callers that pass data; no panel reads it.
  virtual void Show(const std::map<std::string, std::string>& optionalData);
  /// Parks the panel at the centre, activates it and fades it in.
  virtual void Show();
  /// At once: deactivates and leaves alpha alone; otherwise fades out.
  virtual void Hide(bool immediate);
  virtual void OnSelectTool(platform::SceneObject& tool);

  void VisitFields(platform::FieldVisitor& v) override;
};

/// The first panel: a tap anywhere starts the level.
class MenuPanel final : public platform::ComponentOf<MenuPanel, BaseScreen> {
 public:
  void Update() override;
};

/// Shown while playing.
class GamePanel final : public platform::ComponentOf<GamePanel, BaseScreen> {};

/// Its button loads the next level (the level was raised and saved as the panel showed).
class LevelCompletePanel final : public platform::ComponentOf<LevelCompletePanel, BaseScreen> {
 public:
  /// Clicking it calls OnClickNextBtn; bound when the panel wakes.
  platform::Ref<platform::Button> nextBtn;
  /// One short line under the title, hidden unless the won level's progress failed to save.
  platform::Ref<platform::Text> saveNoteTxt;

  void OnClickNextBtn();
  /// The player learns that the level and coins just won are not on disk.
  void ShowSaveFailed();

  void Awake() override;
  void VisitFields(platform::FieldVisitor& v) override;
};

/// Its button plays the same level again.
class LevelFailedPanel final : public platform::ComponentOf<LevelFailedPanel, BaseScreen> {
 public:
  /// Clicking it calls OnClickRetry; bound when the panel wakes.
  platform::Ref<platform::Button> retryBtn;

  void OnClickRetry();

  void Awake() override;
  void VisitFields(platform::FieldVisitor& v) override;
};

}  // namespace game
