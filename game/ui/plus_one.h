#pragma once
/// The picture on a reward badge, chosen by the value the badge stands for.

#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/image.h"

namespace game {

class PlusOne final : public platform::ComponentOf<PlusOne> {
 public:
  /// By position: +1, -1, 20, 30. Missing entries simply show nothing for their value.
  std::vector<platform::Ref<platform::Image>> images;

  /// Hides every picture, then shows the one for `value`; a value without a picture leaves the
  /// badge blank (it still flies).
  void ShowValue(int value);

  void VisitFields(platform::FieldVisitor& v) override { v.Field("images", images); }
};

}  // namespace game
