/*
 * Answers every query from the current engine's pointer at the moment of the call, keeping no
 * state here.
 */
#include "platform/input/input.h"

#include "platform/core/engine.h"

namespace platform {

bool Input::GetPointerDown() { return Engine::Current().pointer().pressed; }
bool Input::GetPointer() { return Engine::Current().pointer().held; }
bool Input::GetPointerUp() { return Engine::Current().pointer().released; }
Vec2 Input::pointerPosition() { return Engine::Current().pointer().position; }

}  // namespace platform
