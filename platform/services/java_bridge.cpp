/*
 * Keeps each Java reference with one holder: a move releases the target's old one and empties the
 * source, and Reset forgets what it released.
 */
#include "platform/services/java_bridge.h"

namespace platform {

JavaRef& JavaRef::operator=(JavaRef&& other) noexcept {
  if (this != &other) {
    Reset();
    bridge_ = other.bridge_;
    obj_ = other.obj_;
    other.obj_ = {};
  }
  return *this;
}

void JavaRef::Reset() {
  if (bridge_ && obj_) bridge_->Release(obj_);
  obj_ = {};
}

JavaBridge* PhoneBridge::Get() { return Engine::Current().System<PhoneBridgeService>().bridge(); }

}  // namespace platform
