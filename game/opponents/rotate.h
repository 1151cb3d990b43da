#pragma once
/// A constant spin, for decorations and props of the level worlds.

#include "platform/core/engine.h"

namespace game {

class Rotate final : public platform::ComponentOf<Rotate> {
 public:
  platform::Vec3 rotation{0, 0, 0};  ///< Euler angles, degrees per second, about the object's own axes

  void Update() override;
  void VisitFields(platform::FieldVisitor& v) override { v.Field("rotation", rotation); }
};

}  // namespace game
