// The walk is the one place that knows how canvas groups combine and which elements count as
// visible, so drawing and pointer tests can never disagree about what is on screen.

#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/png_file.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_mesh_builder.h"

namespace platform {

namespace {

// One mesh builder serves the whole walk, so Begin must replace the previous element's matrix,
// alpha and camera before Populate adds quads.
class DrawVisitor final : public UiVisitor {
 public:
  DrawVisitor(UiDrawList& list, UiAtlas& atlas) : mesh_(list), atlas_(atlas) {}
  void Visit(Graphic& graphic, const Rect& rect, const UiNodeState& state) override {
    mesh_.Begin(graphic.transform().localToWorldMatrix(), state.alpha, state.camera);
    graphic.Populate(mesh_, atlas_, rect);
  }

 private:
  UiMeshBuilder mesh_;
  UiAtlas& atlas_;
};

// Walk itself fits the canvases and syncs the rectangles, so a layout pass needs a visitor but
// nothing for it to do.
class NoVisitor final : public UiVisitor {
 public:
  void Visit(Graphic&, const Rect&, const UiNodeState&) override {}
};

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {}
UiSystem::~UiSystem() = default;

void UiSystem::AddCanvas(Canvas& canvas) { canvases_.emplace_back(canvas); }

void UiSystem::RemoveCanvas(Canvas& canvas) {
  // Also sweeps out references whose canvas no longer exists.
  canvases_.erase(
      std::remove_if(canvases_.begin(), canvases_.end(), [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; }),
      canvases_.end());
}

const UiDrawList& UiSystem::BuildDrawList() {
  DrawVisitor draw(drawList_, atlas_);
  drawList_.Clear();
  Walk(draw);
  if (atlas_.overflowed()) {
    // Glyphs of earlier frames may crowd out this frame's: start the atlas afresh once.
    atlas_.Clear();
    // The first pass's vertices hold texture coordinates into the atlas as it was before the
    // clear, so the list has to be rebuilt whole.
    drawList_.Clear();
    Walk(draw);
  }
  // Still full after a fresh start means this frame alone needs too much. The flag is never
  // lowered again, so the log gets one warning rather than one a frame.
  if (atlas_.overflowed() && !warnedAtlasFull_) {
    warnedAtlasFull_ = true;
    engine_.log().Write(LogLevel::Warning,
                        "UI atlas full: this frame's texts need more glyphs than it holds; some are not drawn");
  }
  return drawList_;
}

void UiSystem::Layout() {
  NoVisitor none;
  Walk(none);
}

void UiSystem::Walk(UiVisitor& visitor) {
  // Inserted after their equals, so ties keep the order of enabling; a stable sort would
  // allocate a buffer every frame.
  overlays_.clear();
  world_.clear();
  const Camera* camera = nullptr;
  bool cameraLooked = false;
  for (const Ref<Canvas>& c : canvases_) {
    Canvas* canvas = c.Get();
    // A walk starts only from a canvas that RootOn gives back for its own object.
    if (!canvas || Canvas::RootOn(canvas->gameObject()) != canvas) continue;
    if (canvas->renderMode() == CanvasRenderMode::WorldSpace) {
      // Looks the camera up at most once a walk, and only if there is a world-space canvas. The
      // separate flag is needed because null is a valid answer.
      if (!cameraLooked) {
        camera = Camera::main();
        cameraLooked = true;
      }
      if (!camera) continue;
      const float distance = camera->WorldToScreenPoint(canvas->transform().position()).z;
      // Keeps distances descending, with equals in order of arrival: 5, 9, 5 becomes 9, 5, 5.
      const auto at = std::upper_bound(world_.begin(), world_.end(), distance,
                                       [](float d, const std::pair<float, Canvas*>& other) { return d > other.first; });
      world_.insert(at, {distance, canvas});
    } else {
      // Ascending, so a higher order is drawn later and on top: 0, 2, 0 becomes 0, 0, 2.
      const auto at = std::upper_bound(overlays_.begin(), overlays_.end(), canvas->sortingOrder(),
                                       [](int order, const Canvas* other) { return order < other->sortingOrder(); });
      overlays_.insert(at, canvas);
    }
  }
  UiNodeState inWorld;
  inWorld.camera = camera;
  for (const auto& [distance, canvas] : world_) VisitNode(canvas->transform(), canvas->rect(), inWorld, visitor);
  for (Canvas* canvas : overlays_) {
    // Must come before rect() is read below, or the walk would use the rectangle from before the
    // fit.
    canvas->FitScreen();
    VisitNode(canvas->transform(), canvas->rect(), UiNodeState{}, visitor);
  }
}

// The state is passed by value, so what a group changes reaches the node's descendants but not its
// siblings.
void UiSystem::VisitNode(Transform& node, const Rect& parentRect, UiNodeState state, UiVisitor& visitor) {
  SceneObject& obj = node.gameObject();
  if (!obj.activeInHierarchy()) return;
  for (const auto& c : obj.components()) {
    if (const CanvasGroup* group = ComponentAs<CanvasGroup>(c.get()); group && group->isActiveAndEnabled()) {
      // Alphas multiply down the tree: a group at 0.5 inside another at 0.5 leaves 0.25. A
      // disabled group changes nothing.
      state.alpha *= std::clamp(group->alpha(), 0.0f, 1.0f);
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts();
      state.interactable = state.interactable && group->interactable();
    }
  }
  // Returns before Sync, so the rectangles of a hidden subtree are not updated by this walk.
  if (state.alpha <= 0) return;  // hidden with everything below it

  Rect rect;
  // A root canvas brings its own rectangle, and a RectTransform works its one out from the
  // parent's. An object with neither hands its children a default Rect, not the parent's.
  if (const Canvas* canvas = Canvas::RootOn(obj)) {
    rect = canvas->rect();
  } else if (RectTransform* rt = obj.GetComponent<RectTransform>()) {
    rect = rt->Sync(parentRect);
  }
  // A second pass over the components, so that a group applies to the graphics of its object even
  // when it is listed after them.
  for (const auto& c : obj.components()) {
    if (auto* graphic = ComponentAs<Graphic>(c.get()); graphic && graphic->isActiveAndEnabled()) {
      visitor.Visit(*graphic, rect, state);
    }
  }
  const auto& children = node.children();
  for (std::size_t i = 0; i < children.size(); ++i) VisitNode(*children[i], rect, state, visitor);
}

std::string UiSystem::AssetFile(std::string_view path, const char* extension, std::string_view user) const {
  if (!IsSafeAssetPath(path)) {
    throw AssetError("bad asset path '" + std::string(path) + "' (" + std::string(user) +
                     "): expected a relative path like fonts/DejaVuSans-Bold");
  }
  const std::string& root = engine_.resources().root();
  // With root "assets", the path "fonts/DejaVuSans-Bold" and ".ttf" give
  // "assets/fonts/DejaVuSans-Bold.ttf". An empty root adds no slash, which would make the path
  // absolute.
  return (root.empty() ? std::string() : root + "/") + std::string(path) + extension;
}

// Fonts are cached by path and never erased, so the reference holds as long as the system does.
// The atlas depends on that, since it keys glyphs by the font's address.
const Font& UiSystem::LoadFont(std::string_view path, std::string_view user) {
  if (const auto it = fonts_.find(path); it != fonts_.end()) return *it->second;
  const std::string file = AssetFile(path, ".ttf", user);
  std::unique_ptr<Font> font;
  try {
    font = std::make_unique<Font>(file);
  } catch (const AssetError& e) {
    // Adds the user to the message, which the Font constructor is not told.
    throw AssetError(std::string(e.what()) + " (" + std::string(user) + ")");
  }
  return *fonts_.emplace(std::string(path), std::move(font)).first->second;
}

const Font* UiSystem::FindFont(std::string_view path) const {
  const auto it = fonts_.find(path);
  return it != fonts_.end() ? it->second.get() : nullptr;
}

const UiTexture* UiSystem::FindSprite(std::string_view path) const {
  const auto it = sprites_.find(path);
  return it != sprites_.end() ? it->second.get() : nullptr;
}

void UiSystem::PreloadSprites() {
  engine_.ForEachObjectOfType<Image>(
      [](Image& image) {
        if (!image.sprite().empty()) image.ResolveSprite();
      },
      true);
}

const UiTexture& UiSystem::LoadSprite(std::string_view path, std::string_view user) {
  if (const auto it = sprites_.find(path); it != sprites_.end()) return *it->second;
  const std::string file = AssetFile(path, ".png", user);
  auto texture = std::make_unique<UiTexture>();
  // ReadPngFile reports failure as a non-empty string, turned into an exception here. The texture
  // enters the map only after a successful read, so a failed one is not cached and the next call
  // tries again.
  if (const std::string error = ReadPngFile(file, *texture); !error.empty()) {
    throw AssetError(file + ": " + error + " (" + std::string(user) + ")");
  }
  return *sprites_.emplace(std::string(path), std::move(texture)).first->second;
}

}  // namespace platform
