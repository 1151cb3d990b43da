#include "game/ui/ui_manager.h"

#include <cmath>
#include <cstdio>

#include "platform/core/trace.h"

namespace game {

void UIManager::VisitFields(platform::FieldVisitor& v) {
  v.Field("slider", slider);
  v.Field("levelTxt", levelTxt);
  v.Field("coinsTxt", coinsTxt);
  v.Field("cashTarget", cashTarget);
  v.Field("complimentTxt", complimentTxt);
  v.Field("ruleTxt", ruleTxt);
  v.Field("handIcon", handIcon);
  v.Field("handStart", handStart);
  v.Field("handEnd", handEnd);
  v.Field("swipeToTxt", swipeToTxt);
  v.Field("tapTapTxt", tapTapTxt);
  v.Field("tutorialTxt", tutorialTxt);
  v.Field("levelCompleteTxt", levelCompleteTxt);
  v.Field("plusOnePool", plusOnePool);
  v.Field("jewelPool", jewelPool);
  v.Field("tapTapSlider", tapTapSlider);
}

void UIManager::Init() {
  std::vector<BaseScreen*> found;
  gameObject().GetComponentsInChildren<BaseScreen>(found);
  screens.assign(found.begin(), found.end());
  for (BaseScreen* panel : found) {
    panel->Init();
    panel->Hide(true);
  }
  if (plusOnePool) plusOnePool->InitPool();
  if (jewelPool) jewelPool->InitPool();
}

void UIManager::SwitchScreen(Screen screen) {
  for (const platform::Ref<BaseScreen>& panel : screens) {
    if (panel && panel->gameObject().activeSelf()) panel->Hide(true);
  }
  if (BaseScreen* shown = FindByScreen(screen)) shown->Show();
  platform::Trace::Event("screen", {{"screen", kScreenNames[static_cast<int>(screen)]}});
}

BaseScreen* UIManager::FindByScreen(Screen screen) const {
  for (const platform::Ref<BaseScreen>& panel : screens) {
    if (panel && panel->Screen() == screen) return panel.Get();
  }
  return nullptr;
}

BaseScreen* UIManager::VisibleScreen() const {
  for (const platform::Ref<BaseScreen>& panel : screens) {
    if (panel && panel->gameObject().activeSelf()) return panel.Get();
  }
  return nullptr;
}

void UIManager::SetLevel(int level) {
  if (levelTxt) levelTxt->SetText("LEVEL " + std::to_string(level));
}

void UIManager::RefreshCoins(float coins) {
  if (!coinsTxt) return;
  char text[32];
  std::snprintf(text, sizeof text, "%04.0f", std::round(coins));
  coinsTxt->SetText(text);
}

}  // namespace game
