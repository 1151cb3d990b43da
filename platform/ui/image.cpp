// Rounded corners are nine quads over the atlas's disc: the corners show its quadrants, the
// edges stretch its middle row and column, and the centre samples its opaque middle.

#include "platform/ui/image.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/ui_atlas.h"
#include "platform/ui/ui_checks.h"
#include "platform/ui/ui_mesh_builder.h"
#include "platform/ui/ui_system.h"

namespace platform {

// The old texture is dropped before the new path is resolved, so if loading throws the image keeps
// the new path and draws as a plain or rounded rectangle. Outside a scene only the path is stored,
// and Awake resolves it.
void Image::SetSprite(std::string path) {
  sprite_ = std::move(path);
  texture_ = nullptr;
  if (gameObject().inScene()) ResolveSprite();
}

// A negative radius becomes 0, which Populate draws as a plain rectangle.
void Image::SetCornerRadius(float value) { cornerRadius_ = std::max(0.0f, RequireFinite("Image::SetCornerRadius", value)); }

void Image::SetFillAmount(float value) { fillAmount_ = std::clamp(RequireFinite("Image::SetFillAmount", value), 0.0f, 1.0f); }

void Image::Awake() {
  Graphic::Awake();
  ResolveSprite();
}

void Image::ResolveSprite() {
  if (sprite_.empty()) {
    texture_ = nullptr;
    return;
  }
  UiSystem& ui = gameObject().engine().System<UiSystem>();
  texture_ = ui.FindSprite(sprite_);
  // Describe builds its string only on this path, when the sprite has not been found already.
  if (!texture_) texture_ = &ui.LoadSprite(sprite_, Describe());
}

std::string Image::Describe() const { return "Image on '" + gameObject().name() + "'"; }

void Image::Populate(UiMeshBuilder& mesh, UiAtlas& atlas, const Rect& rect) {
  const float fill = std::clamp(fillAmount_, 0.0f, 1.0f);
  if (fill <= 0) return;
  const float clipX = rect.x + rect.width * fill;
  if (texture_) {
    // The uv is cut with the quad: at fill 0.25 a 200-wide rectangle draws 50 wide with u ending
    // at 0.25, so the sprite is uncovered, not squeezed.
    mesh.Quad(texture_, rect.min(), {clipX, rect.y + rect.height}, {0, 0}, {fill, 1}, color());
  } else if (cornerRadius_ > 0) {
    PopulateRounded(mesh, atlas, rect, clipX);
  } else {
    mesh.Quad(&atlas.texture(), rect.min(), {clipX, rect.y + rect.height}, atlas.whiteUv(), atlas.whiteUv(), color());
  }
}

void Image::PopulateRounded(UiMeshBuilder& mesh, UiAtlas& atlas, const Rect& rect, float clipX) const {
  // A 100×20 rectangle with radius 30 uses 10: the middle row gets zero height, but ys never runs
  // backwards.
  const float r = std::min({cornerRadius_, rect.width * 0.5f, rect.height * 0.5f});
  const Vec2 tl = atlas.discUvTopLeft();
  const Vec2 br = atlas.discUvBottomRight();
  const Vec2 mid = (tl + br) * 0.5f;
  const float xs[4] = {rect.x, rect.x + r, rect.x + rect.width - r, rect.x + rect.width};
  const float us[4] = {tl.x, mid.x, mid.x, br.x};
  const float ys[4] = {rect.y, rect.y + r, rect.y + rect.height - r, rect.y + rect.height};
  const float vs[4] = {br.y, mid.y, mid.y, tl.y};  // texture rows run downwards
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      float x1 = xs[col + 1];
      float u1 = us[col + 1];
      // Columns run left to right, so the rest of the row lies past the cut too.
      if (xs[col] >= clipX) break;
      if (x1 > clipX) {
        // uv runs linearly across a quad, so the cut keeps the texture where it was.
        u1 = us[col] + (u1 - us[col]) * (clipX - xs[col]) / (x1 - xs[col]);
        // Must follow u1, which divides by the uncut column width.
        x1 = clipX;
      }
      // Positions go bottom-left then top-right but uvs top-left then bottom-right, hence vs[row +
      // 1] first.
      mesh.Quad(&atlas.texture(), {xs[col], ys[row]}, {x1, ys[row + 1]}, {us[col], vs[row + 1]}, {u1, vs[row]}, color());
    }
  }
}

// Fields are visited without the setters' clamps, so drawing has to cope with raw values.
void Image::VisitFields(FieldVisitor& v) {
  Graphic::VisitFields(v);
  v.Field("sprite", sprite_);
  v.Field("cornerRadius", cornerRadius_);
  v.Field("fillAmount", fillAmount_);
}

}  // namespace platform
