#pragma once
/// The kick's particle effect on a character model.

#include "platform/core/engine.h"
#include "platform/render/particle_system.h"

namespace game {

/// Plays the kick effect; wired to the kick in the editor.
class Body final : public platform::ComponentOf<Body> {
 public:
  platform::Ref<platform::ParticleSystem> kickFx;

  void Kick();

  void VisitFields(platform::FieldVisitor& v) override { v.Field("kickFx", kickFx); }
};

}  // namespace game
