/*
 * Shows and hides the game's panels and turns taps and buttons into changes of game state. A
 * screen starts inactive through `Init`, `Show` places, activates and fades it in, and `Hide`
 * either switches it off at once or fades it out. The menu panel starts the game on a tap, while
 * both end-of-level panels bind their button in `Awake` and load the same scene.
 */
#include "game/ui/base_screen.h"

#include "game/flow/game_manager.h"
#include "game/ui/button_binding.h"
#include "game/ui/pause_menu.h"
#include "game/ui/ui_manager.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"

namespace game {

void BaseScreen::VisitFields(platform::FieldVisitor& v) {
  v.Field("duration", duration);
  v.Field("screen", screen, kScreenNames);
}

void BaseScreen::Init() { Hide(true); }

void BaseScreen::Show(const std::map<std::string, std::string>&) { Show(); }

void BaseScreen::Show() {
  if (auto* rect = gameObject().GetComponent<platform::RectTransform>()) rect->SetAnchoredPosition({0, 0});
  gameObject().SetActive(true);
  FadeIn();
}

void BaseScreen::Hide(bool immediate) {
  if (immediate) {
    gameObject().SetActive(false);
  } else {
    FadeOut();
  }
}

void BaseScreen::OnSelectTool(platform::SceneObject&) {}

void MenuPanel::Update() {
  // A press the pause menu holds is not taken as the start tap.
  if (!platform::Input::GetPointerDown() || PauseMenu::HoldsPointer()) return;
  if (UIManager* ui = GameManager::UI()) ui->SwitchScreen(Screen::GAME_PLAY_PANEL);
  // Runs even without a UI manager; only the panel switch depends on one.
  GameManager::StartGame();
}

void LevelCompletePanel::OnClickNextBtn() { platform::SceneManager::LoadScene("Main"); }

void LevelCompletePanel::ShowSaveFailed() {
  if (!saveNoteTxt) return;
  saveNoteTxt->SetText("Progress could not be saved");
  saveNoteTxt->gameObject().SetActive(true);
}

void LevelCompletePanel::Awake() {
  BaseScreen::Awake();
  BindClick(*this, nextBtn, &LevelCompletePanel::OnClickNextBtn);
}

void LevelCompletePanel::VisitFields(platform::FieldVisitor& v) {
  BaseScreen::VisitFields(v);
  v.Field("nextBtn", nextBtn);
  v.Field("saveNoteTxt", saveNoteTxt);
}

void LevelFailedPanel::OnClickRetry() { platform::SceneManager::LoadScene("Main"); }

void LevelFailedPanel::Awake() {
  BaseScreen::Awake();
  BindClick(*this, retryBtn, &LevelFailedPanel::OnClickRetry);
}

void LevelFailedPanel::VisitFields(platform::FieldVisitor& v) {
  BaseScreen::VisitFields(v);
  v.Field("retryBtn", retryBtn);
}

}  // namespace game
