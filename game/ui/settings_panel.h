#pragma once
/// The settings panel: sound, music, haptics and graphics quality switches, and resetting the
/// player's progress behind a confirmation. Opened from the menu screen or the pause panel.

#include "platform/core/engine.h"
#include "platform/settings/player_settings.h"
#include "platform/ui/button.h"

namespace game {

class SettingsPanel final : public platform::ComponentOf<SettingsPanel> {
 public:
  platform::Ref<platform::Button> soundBtn;
  platform::Ref<platform::Button> musicBtn;
  platform::Ref<platform::Button> hapticsBtn;
  platform::Ref<platform::Button> qualityBtn;
  platform::Ref<platform::Button> resetBtn;
  platform::Ref<platform::Button> backBtn;
  platform::Ref<platform::Transform> confirmPanel;
  platform::Ref<platform::Button> confirmYesBtn;
  platform::Ref<platform::Button> confirmNoBtn;

  /// Shows the panel; `fromPause` says whether Back returns to the pause panel.
  void Open(bool fromPause);
  void Close();
  bool open() const;

  void Awake() override;
  void VisitFields(platform::FieldVisitor& v) override;

 private:
  void Toggle(bool platform::SettingsValues::*flag);
  void ToggleSound();
  void ToggleMusic();
  void ToggleHaptics();
  void ToggleQuality();
  void ShowLabels();
  void AskReset();
  void ResetProgress();
  void CancelReset();

  bool fromPause_ = false;
};

}  // namespace game
