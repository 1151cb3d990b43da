#pragma once
/// Puts the object's mesh renderer in a given place of the drawing order.

#include "platform/core/engine.h"

namespace game {

class SetSortingOrder final : public platform::ComponentOf<SetSortingOrder> {
 public:
  int sortingOrder = 1;

  void Start() override;
  void VisitFields(platform::FieldVisitor& v) override { v.Field("sortingOrder", sortingOrder); }
};

}  // namespace game
