/*
 * Spins its object at a speed independent of the frame rate.
 */
#include "game/opponents/rotate.h"

namespace game {

void Rotate::Update() { transform().Rotate(rotation * platform::Time::deltaTime(), platform::Space::Self); }

}  // namespace game
