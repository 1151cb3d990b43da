/*
 * Pauses and resumes the engine together with its audio, and decides in each unpaused frame which
 * of the menu's buttons show. The paused state itself is the engine's; this class only reads and
 * sets it. Buttons reach the private methods through listeners bound in Awake, which still work
 * while Update is at rest. Restart and Home both lift the pause before loading the scene, and a
 * restart leaves its wish in PlayAgain, which the next scene's Update takes.
 */
#include "game/ui/pause_menu.h"

#include "game/flow/game_manager.h"
#include "game/ui/button_binding.h"
#include "game/ui/hud_layout.h"
#include "game/ui/settings_panel.h"
#include "game/ui/ui_manager.h"
#include "platform/audio/audio_system.h"

namespace game {

namespace {

void SetShown(const platform::Ref<platform::Transform>& t, bool on) {
  if (t && t->gameObject().activeSelf() != on) t->gameObject().SetActive(on);
}
void SetShown(const platform::Ref<platform::Button>& b, bool on) {
  if (b && b->gameObject().activeSelf() != on) b->gameObject().SetActive(on);
}

}  // namespace

void PauseMenu::Awake() {
  Instance = this;
  BindClick(*this, pauseBtn, &PauseMenu::Pause);
  BindClick(*this, resumeBtn, &PauseMenu::Resume);
  BindClick(*this, restartBtn, &PauseMenu::Restart);
  BindClick(*this, homeBtn, &PauseMenu::Home);
  BindClick(*this, settingsBtn, &PauseMenu::OpenSettings);
  BindClick(*this, menuSettingsBtn, &PauseMenu::OpenSettings);
  SetShown(pausePanel, false);
  SetShown(pauseBtn, false);
  SetShown(menuSettingsBtn, false);
}

void PauseMenu::OnDestroy() {
  // A scene torn down while paused (the program closing) must not leave the engine silent.
  platform::Engine& engine = gameObject().engine();
  engine.SetPaused(false);
  engine.System<platform::AudioSystem>().SetPaused(false);
  // Only if it still points here: the menu of a newly loaded scene may have set Instance to itself
  // in Awake already.
  if (Instance.Get() == this) Instance = nullptr;
}

bool PauseMenu::paused() const { return gameObject().engine().paused(); }

bool PauseMenu::Playing() const {
  const UIManager* ui = GameManager::UI();
  const BaseScreen* visible = ui ? ui->VisibleScreen() : nullptr;
  return visible && visible->Screen() == Screen::GAME_PLAY_PANEL && !paused() && !(settings && settings->open());
}

// Runs only in frames that are not paused: the pause panel's own buttons act while paused.
void PauseMenu::Update() {
  platform::Engine& engine = gameObject().engine();
  // Take clears the request even when the status then rules it out, so it cannot start a later
  // level by surprise.
  if (engine.System<PlayAgain>().Take() && GameManager::status() == GameManager::Status::NOT_STARTED) {
    if (UIManager* ui = GameManager::UI()) ui->SwitchScreen(Screen::GAME_PLAY_PANEL);
    GameManager::StartGame();
  }
  const bool playing = Playing();
  // TakePauseRequest stands first so that it is called even when nothing is playing; a request
  // made on the menu screen could otherwise wait and pause the next level.
  if (engine.TakePauseRequest() && playing) {
    Pause();
    // Going on would show pauseBtn again, since playing was worked out before Pause hid it.
    return;
  }
  const UIManager* ui = GameManager::UI();
  const BaseScreen* visible = ui ? ui->VisibleScreen() : nullptr;
  PlacePauseButton();
  SetShown(pauseBtn, playing);
  SetShown(menuSettingsBtn, visible && visible->Screen() == Screen::MENU_PANEL && !(settings && settings->open()));
}

void PauseMenu::PlacePauseButton() {
  platform::RectTransform* rect = pauseBtn ? pauseBtn->gameObject().GetComponent<platform::RectTransform>() : nullptr;
  if (!rect || gameObject().engine().screen() == placedFor_) return;
  if (const std::optional<TopBarRects> bar = LayOutTopBarAround(rect->transform())) {
    // Noted only once a canvas was found, so the placement is retried until then.
    placedFor_ = gameObject().engine().screen();
    PlaceOnCanvas(*rect, bar->pauseSlot);
  }
}

void PauseMenu::Pause() {
  if (paused() || !Playing()) return;
  platform::Engine& engine = gameObject().engine();
  engine.SetPaused(true);
  engine.System<platform::AudioSystem>().SetPaused(true);
  SetShown(pauseBtn, false);
  SetShown(pausePanel, true);
  platform::Trace::Event("pause", {{"on", true}});
}

void PauseMenu::Resume() {
  if (!paused()) return;
  platform::Engine& engine = gameObject().engine();
  // Must come before the panel is hidden: Close can call ShowPausePanel, which shows the panel as
  // long as the engine is paused.
  if (settings && settings->open()) settings->Close();
  SetShown(pausePanel, false);
  engine.SetPaused(false);
  engine.System<platform::AudioSystem>().SetPaused(false);
  platform::Trace::Event("pause", {{"on", false}});
}

void PauseMenu::ShowPausePanel() {
  if (paused()) SetShown(pausePanel, true);
}

void PauseMenu::Restart() {
  Resume();
  gameObject().engine().System<PlayAgain>().Request();
  platform::SceneManager::LoadScene("Main");
}

void PauseMenu::Home() {
  Resume();
  platform::SceneManager::LoadScene("Main");
}

void PauseMenu::OpenSettings() {
  if (!settings) return;
  const bool fromPause = paused();
  SetShown(pausePanel, false);
  // Update shows this button again once the settings are closed, if the menu screen is still up.
  SetShown(menuSettingsBtn, false);
  settings->Open(fromPause);
}

bool PauseMenu::HoldsPointer() {
  const PauseMenu* menu = Instance.Get();
  if (!menu) return false;
  for (const platform::RaycastResult& hit : UIManager::GetEventSystemRaycastResults()) {
    if (hit.gameObject && hit.gameObject->transform().IsChildOf(menu->transform())) return true;
  }
  return false;
}

void PauseMenu::VisitFields(platform::FieldVisitor& v) {
  v.Field("pauseBtn", pauseBtn);
  v.Field("menuSettingsBtn", menuSettingsBtn);
  v.Field("pausePanel", pausePanel);
  v.Field("resumeBtn", resumeBtn);
  v.Field("restartBtn", restartBtn);
  v.Field("homeBtn", homeBtn);
  v.Field("settingsBtn", settingsBtn);
  v.Field("settings", settings);
}

}  // namespace game
