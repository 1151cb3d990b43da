#include "platform/core/object.h"

namespace platform {

Object::Object() : token_(new LifeToken) {}

Object::~Object() {
  token_->alive = false;
  if (--token_->refs == 0) delete token_;
}

}  // namespace platform
