/*
 * Raises the error for an ease outside the curve table, giving its number.
 */
#include "platform/tween/ease.h"

#include <stdexcept>
#include <string>

namespace platform::ease_detail {

void UnknownEase(Ease ease) { throw std::invalid_argument("EaseValue: unknown ease " + std::to_string(static_cast<int>(ease))); }

}  // namespace platform::ease_detail
