#pragma once
/// The engine system behind the UI: the canvases, the fonts, sprites and atlas they draw with,
/// and the walk over the visible elements that drawing and pointer tests share.
///
/// The renderer calls `BuildDrawList` once a frame in Phase::Render, after the 3D view. The
/// walk goes through the world-space canvases, farthest from the main camera first, then the
/// overlays by sorting order, and each canvas depth first, parent before children, in child
/// order: that is the drawing order, back to front.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/font.h"
#include "platform/ui/rect.h"
#include "platform/ui/ui_atlas.h"
#include "platform/ui/ui_draw_list.h"

namespace platform {

class Camera;
class Canvas;
class Graphic;

/// What the canvas and the canvas groups above an element say about it.
struct UiNodeState {
  float alpha = 1;                 // product of the groups' alphas; never 0 for a visited element
  bool blocksRaycasts = true;      // false when any group lets the pointer through
  bool interactable = true;        // false when any group turns interaction off
  const Camera* camera = nullptr;  // the camera projecting a world-space canvas; null on overlays
};

/// Receives the visible graphics of the UI in drawing order.
class UiVisitor {
 public:
  /// Visitors live on the caller's stack.
  virtual ~UiVisitor() = default;
  /// `rect` is the graphic's RectTransform rectangle in its own units.
  virtual void Visit(Graphic& graphic, const Rect& rect, const UiNodeState& state) = 0;
};

class UiSystem final : public EngineSystem {
 public:
  /// Made by `engine.System<UiSystem>()`, at the latest when the first canvas is enabled.
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;

  /// Lays the UI out for the current screen size and returns its triangles, back to front.
  /// The list stays valid until the next call.
  const UiDrawList& BuildDrawList();
  /// Fits the canvases to the screen and places every visible element.
  void Layout();
  /// Lays the UI out and hands `visitor` every active, enabled graphic on an active object of a
  /// root canvas whose groups leave it some alpha, in drawing order. World-space canvases are
  /// left out while there is no main camera.
  void Walk(UiVisitor& visitor);

  /// The TrueType font at `path` under the assets folder (".ttf" added), read on first use.
  /// Throws AssetError naming the file and `user` when it is missing or broken.
  const Font& LoadFont(std::string_view path, std::string_view user);
  /// The font at `path` if it has been read already, else none.
  const Font* FindFont(std::string_view path) const;
  /// The sprite at `path` if it has been read already, else none.
  const UiTexture* FindSprite(std::string_view path) const;
  /// Reads the sprite of every image in the scene, woken or not, so that showing one during
  /// play reads no file. Throws AssetError as waking the image would.
  void PreloadSprites();
  /// The PNG at `path` under the assets folder (".png" added), read on first use. Throws
  /// AssetError naming the file and `user` when it is missing or broken.
  const UiTexture& LoadSprite(std::string_view path, std::string_view user);
  /// The texture shared by texts, plain colours and rounded corners.
  UiAtlas& atlas() { return atlas_; }

  /// Canvases register while enabled.
  void AddCanvas(Canvas& canvas);
  /// And leave when disabled.
  void RemoveCanvas(Canvas& canvas);

 private:
  void VisitNode(Transform& node, const Rect& parentRect, UiNodeState state, UiVisitor& visitor);
  std::string AssetFile(std::string_view path, const char* extension, std::string_view user) const;

  Engine& engine_;
  std::vector<Ref<Canvas>> canvases_;             // in the order they were enabled
  std::vector<Canvas*> overlays_;                 // scratch for each walk, by sorting order
  std::vector<std::pair<float, Canvas*>> world_;  // scratch for each walk, by distance
  std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts_;
  std::map<std::string, std::unique_ptr<UiTexture>, std::less<>> sprites_;
  UiAtlas atlas_;
  UiDrawList drawList_;
  bool warnedAtlasFull_ = false;
};

}  // namespace platform
