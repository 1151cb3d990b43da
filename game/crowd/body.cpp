/*
 * Without an assigned effect, a kick simply shows nothing here.
 */
#include "game/crowd/body.h"

namespace game {

void Body::Kick() {
  if (kickFx) kickFx->Play();
}

}  // namespace game
