/*
 * Shows the stored player settings on button labels, changes them when a button is clicked, and
 * wipes the player's progress after a confirmation. The stored values are the one source: each
 * toggle writes a changed copy back and the labels are then read from the store again. The panel
 * counts as open while its object is active, and fromPause_ remembers whether closing leads back
 * to the pause panel.
 */
#include "game/ui/settings_panel.h"

#include <string>

#include "game/flow/game_manager.h"
#include "game/ui/button_binding.h"
#include "game/ui/pause_menu.h"
#include "platform/ui/text.h"

namespace game {

using platform::PlayerSettings;
using platform::SettingsValues;

namespace {

PlayerSettings& Settings() { return platform::Engine::Current().System<PlayerSettings>(); }

void SetLabel(const platform::Ref<platform::Button>& button, const std::string& text) {
  if (!button) return;
  // The label is looked for among the button's children; a button without one is left as it is.
  if (auto* label = button->gameObject().GetComponentInChildren<platform::Text>()) label->SetText(text);
}

const char* OnOff(bool on) { return on ? "ON" : "OFF"; }

}  // namespace

void SettingsPanel::Awake() {
  BindClick(*this, soundBtn, &SettingsPanel::ToggleSound);
  BindClick(*this, musicBtn, &SettingsPanel::ToggleMusic);
  BindClick(*this, hapticsBtn, &SettingsPanel::ToggleHaptics);
  BindClick(*this, qualityBtn, &SettingsPanel::ToggleQuality);
  BindClick(*this, resetBtn, &SettingsPanel::AskReset);
  BindClick(*this, backBtn, &SettingsPanel::Close);
  BindClick(*this, confirmYesBtn, &SettingsPanel::ResetProgress);
  BindClick(*this, confirmNoBtn, &SettingsPanel::CancelReset);
  if (confirmPanel) confirmPanel->gameObject().SetActive(false);
  gameObject().SetActive(false);
}

bool SettingsPanel::open() const { return gameObject().activeSelf(); }

void SettingsPanel::Open(bool fromPause) {
  fromPause_ = fromPause;
  // Refreshed on each opening, because the settings may have changed since the labels were last
  // written.
  ShowLabels();
  if (confirmPanel) confirmPanel->gameObject().SetActive(false);
  gameObject().SetActive(true);
}

void SettingsPanel::Close() {
  if (confirmPanel) confirmPanel->gameObject().SetActive(false);
  gameObject().SetActive(false);
  // When Resume is the caller this can show the pause panel for a moment, and Resume hides it
  // right after.
  if (PauseMenu* menu = PauseMenu::Instance.Get(); menu && fromPause_) menu->ShowPausePanel();
}

// The member pointer picks the switch, so one body serves sound, music and haptics. The whole set
// of values is written back with one flag turned.
void SettingsPanel::Toggle(bool SettingsValues::*flag) {
  SettingsValues values = Settings().values();
  values.*flag = !(values.*flag);
  Settings().Set(values);
  ShowLabels();
}

void SettingsPanel::ToggleSound() { Toggle(&SettingsValues::sound); }
void SettingsPanel::ToggleMusic() { Toggle(&SettingsValues::music); }
void SettingsPanel::ToggleHaptics() { Toggle(&SettingsValues::haptics); }

void SettingsPanel::ToggleQuality() {
  SettingsValues values = Settings().values();
  values.quality =
      values.quality == platform::GraphicsQuality::High ? platform::GraphicsQuality::Low : platform::GraphicsQuality::High;
  Settings().Set(values);
  ShowLabels();
}

void SettingsPanel::ShowLabels() {
  const SettingsValues& v = Settings().values();
  SetLabel(soundBtn, std::string("SOUND: ") + OnOff(v.sound));
  SetLabel(musicBtn, std::string("MUSIC: ") + OnOff(v.music));
  SetLabel(hapticsBtn, std::string("HAPTICS: ") + OnOff(v.haptics));
  SetLabel(qualityBtn, std::string("GRAPHICS: ") + (v.quality == platform::GraphicsQuality::High ? "HIGH" : "LOW"));
}

void SettingsPanel::AskReset() {
  if (confirmPanel) confirmPanel->gameObject().SetActive(true);
}

void SettingsPanel::CancelReset() {
  if (confirmPanel) confirmPanel->gameObject().SetActive(false);
}

// The fresh record is saved before the reload, so the menu that comes up shows level 1 and
// no coins, and a crash right after loses nothing the player still meant to keep.
void SettingsPanel::ResetProgress() {
  // A default record replaces the whole live one. Sound, music, haptics and quality are kept,
  // since they belong to PlayerSettings.
  GameManager::PlayerData() = PlayerData();
  GameManager::Save();
  platform::Log::Info("progress reset");
  // Lifts the pause when the reset came from there, so the scene is not reloaded with the engine
  // paused; from the menu screen Resume returns at once.
  if (PauseMenu* menu = PauseMenu::Instance.Get()) menu->Resume();
  platform::SceneManager::LoadScene("Main");
}

void SettingsPanel::VisitFields(platform::FieldVisitor& v) {
  v.Field("soundBtn", soundBtn);
  v.Field("musicBtn", musicBtn);
  v.Field("hapticsBtn", hapticsBtn);
  v.Field("qualityBtn", qualityBtn);
  v.Field("resetBtn", resetBtn);
  v.Field("backBtn", backBtn);
  v.Field("confirmPanel", confirmPanel);
  v.Field("confirmYesBtn", confirmYesBtn);
  v.Field("confirmNoBtn", confirmNoBtn);
}

}  // namespace game
