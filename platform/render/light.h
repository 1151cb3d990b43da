#pragma once
/// The sun: one directional light, a soft ambient fill, and the shade of character shadows.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

/// Light that travels along its object's forward (+z); the first enabled light lights the
/// scene. A scene without one is lit as by a light turned (45, 60, 0): from up to the left of a
/// camera looking down +z, a little behind it, so shadows fall to the side where the camera
/// sees them. Asset fields: "color", "intensity", "ambientSky",
/// "ambientGround", "shadowStrength".
class Light final : public ComponentOf<Light, Component> {
 public:
  /// The settings a new light starts with, and that light a scene without one.
  static constexpr Rgba kDefaultColor{1.0f, 0.96f, 0.88f, 1};
  static constexpr float kDefaultIntensity = 0.65f;
  static constexpr Rgba kDefaultAmbientSky{0.56f, 0.60f, 0.68f, 1};
  static constexpr Rgba kDefaultAmbientGround{0.40f, 0.38f, 0.40f, 1};
  static constexpr float kDefaultShadowStrength = 0.5f;

  /// Colour of the direct light.
  const Rgba& color() const { return color_; }
  void SetColor(const Rgba& color) { color_ = color; }
  /// Scale of the direct light, 0 or more; typically 0.4 to 1.
  float intensity() const { return intensity_; }
  void SetIntensity(float intensity);
  /// The fill on surfaces facing up and facing down; sides get a mix. This is what keeps the
  /// unlit sides of a flat-coloured scene readable.
  const Rgba& ambientSky() const { return ambientSky_; }
  const Rgba& ambientGround() const { return ambientGround_; }
  void SetAmbient(const Rgba& sky, const Rgba& ground);
  /// How dark shadows are, 0 (none) to 1 (black).
  float shadowStrength() const { return shadowStrength_; }
  void SetShadowStrength(float strength);

  /// Engine hooks: values read from a file are checked on waking; enabled lights are known to
  /// the renderer.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  Rgba color_ = kDefaultColor;
  float intensity_ = kDefaultIntensity;
  Rgba ambientSky_ = kDefaultAmbientSky;
  Rgba ambientGround_ = kDefaultAmbientGround;
  float shadowStrength_ = kDefaultShadowStrength;
};

/// What the renderer takes from the light (or the defaults, when the scene has none).
struct LightState {
  Vec3 direction;  // unit vector the light travels along
  Vec3 color;      // direct light, intensity included
  Vec3 ambientSky;
  Vec3 ambientGround;
  float shadowStrength;
};

/// The state of `light`, or of a default light when null.
LightState LightStateOf(const Light* light);

}  // namespace platform
