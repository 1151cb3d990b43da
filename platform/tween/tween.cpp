/*
 * Checks the handles used to build a sequence, throwing where they cannot be used.
 */
#include "platform/tween/tween.h"

#include <stdexcept>
#include <string>

namespace platform {

TweenRunner& Sequence::Runner(const char* op) const {
  if (!runner_) throw std::invalid_argument(std::string(op) + ": the handle names no sequence");
  return *runner_;
}

TweenRunner& Sequence::Runner(const Tween& tween, const char* op) const {
  // Checking the sequence first means a tween without a runner cannot match below.
  TweenRunner& r = Runner(op);
  if (tween.runner_ != runner_)
    throw std::invalid_argument(std::string(op) + ": the tween belongs to no tween runner, or to another engine's");
  return r;
}

}  // namespace platform
