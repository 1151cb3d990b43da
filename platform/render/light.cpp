/*
 * Checks a light's settings, registers it with the RenderSystem while it is enabled, and reduces
 * it to the plain LightState that drawing uses. Setters test a value before storing it, while
 * loaded fields go straight into the members and are tested in Awake. LightStateOf also accepts
 * null, so a scene without a light takes the same path.
 */
#include "platform/render/light.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/render_checks.h"
#include "platform/render/render_system.h"

namespace platform {

namespace {

constexpr const char* kType = "Light";
const Vec3 kDefaultRotation{45, 60, 0};

// Infinity would pass the comparison alone, so isfinite has to reject it.
bool ValidIntensity(float v) { return std::isfinite(v) && v >= 0; }
bool ValidStrength(float v) { return std::isfinite(v) && v >= 0 && v <= 1; }

Vec3 Rgb(const Rgba& c) { return Vec3(c.r, c.g, c.b); }

}  // namespace

void Light::SetIntensity(float intensity) {
  if (render_checks::Accept(*this, kType, "intensity", intensity, intensity_, ValidIntensity(intensity), "0 or more")) {
    intensity_ = intensity;
  }
}

void Light::SetAmbient(const Rgba& sky, const Rgba& ground) {
  ambientSky_ = sky;
  ambientGround_ = ground;
}

void Light::SetShadowStrength(float strength) {
  if (render_checks::Accept(*this, kType, "shadowStrength", strength, shadowStrength_, ValidStrength(strength), "0 to 1")) {
    shadowStrength_ = strength;
  }
}

void Light::Awake() {
  render_checks::Repair(*this, kType, "intensity", intensity_, kDefaultIntensity, ValidIntensity(intensity_), "0 or more");
  render_checks::Repair(*this, kType, "shadowStrength", shadowStrength_, kDefaultShadowStrength, ValidStrength(shadowStrength_),
                        "0 to 1");
}

void Light::OnEnable() { gameObject().engine().System<RenderSystem>().Add(*this); }
void Light::OnDisable() { gameObject().engine().System<RenderSystem>().Remove(*this); }

void Light::VisitFields(FieldVisitor& v) {
  v.Field("color", color_);
  v.Field("intensity", intensity_);
  v.Field("ambientSky", ambientSky_);
  v.Field("ambientGround", ambientGround_);
  v.Field("shadowStrength", shadowStrength_);
}

LightState LightStateOf(const Light* light) {
  if (!light) {
    // Intensity is folded into the direct colour only: (1, 0.96, 0.88) * 0.65 gives (0.65, 0.624,
    // 0.572), and the ambient colours stay as they are.
    return {glm::normalize(Euler(kDefaultRotation) * kForward), Rgb(Light::kDefaultColor) * Light::kDefaultIntensity,
            Rgb(Light::kDefaultAmbientSky), Rgb(Light::kDefaultAmbientGround), Light::kDefaultShadowStrength};
  }
  const Light& l = *light;
  // The direction must be unit length because the lit shader takes its dot product with the normal
  // without normalising it.
  return {glm::normalize(l.transform().forward()), Rgb(l.color()) * l.intensity(), Rgb(l.ambientSky()), Rgb(l.ambientGround()),
          l.shadowStrength()};
}

}  // namespace platform
