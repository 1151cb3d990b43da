#pragma once
/// Clicks of a template's buttons, bound once the panel that owns them exists in the running
/// scene (listeners are not part of a template). Every click sounds the interface click.

#include "game/audio/game_audio.h"
#include "platform/ui/button.h"

namespace game {

/// Calls `onClick` on `owner` for each click of `button`, while `owner` lives.
template <class Owner>
void BindClick(Owner& owner, const platform::Ref<platform::Button>& button, void (Owner::*onClick)()) {
  if (!button) return;
  platform::Ref<Owner> self(&owner);
  button->onClick.AddListener([self, onClick] {
    GameAudio::Of().Button();
    if (Owner* o = self.Get()) (o->*onClick)();
  });
}

}  // namespace game
