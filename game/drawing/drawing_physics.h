#pragma once
/// A finger stroke inside a drawing area, shown as a line in front of the camera while it is
/// drawn, then handed on as screen points, made into a spline and a mesh object, and hidden
/// two seconds later.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh.h"
#include "platform/spline/spline.h"
#include "platform/spline/spline_mesh_generator.h"
#include "platform/ui/rect_transform.h"

namespace game {

/// Acts only while the game status is STARTED. Each stroke leaves its hidden line object, a
/// "newline" marker under "PhysicLines" and a "Path" mesh object under `root`; `ClearLines`
/// removes "PhysicLines" and what is under it.
class DrawingPhysics final : public platform::ComponentOf<DrawingPhysics> {
 public:
  /// Told about each finished stroke: its points in screen pixels, relative to this object.
  using OnDrawFinish = std::function<void(std::vector<platform::Vec2>)>;
  /// Empty unless some code sets it.
  static inline OnDrawFinish onDrawFinish;

  // Editor-set.
  /// The stroke: a line renderer whose positions are local, its first one the local origin.
  platform::Template linePrefab;
  /// Colour given to the line while it is drawn (renderers own their materials, so the line's
  /// material takes this colour).
  platform::Rgba lineMaterial;
  /// Stroke width factor.
  float width = 1;
  platform::Ref<platform::Camera> cameras;
  /// Uniform scale given to a line when it is hidden.
  float drawScaleFactor = 1;
  /// The drawing area on screen.
  platform::Ref<platform::RectTransform> rectTransform;
  /// Receives each stroke; its first child carries the mesh generator.
  platform::Ref<platform::Spline> trainPath;
  /// Parent of the finished mesh objects.
  platform::Ref<platform::Transform> root;

  /// Flipped by `SetStable`; nothing else reads it.
  bool drawStable = false;
  /// A stroke is in progress.
  bool isDrawing = false;

  platform::Transform* DrawParent() const { return drawParent_.Get(); }
  /// The stroke's points in screen pixels relative to this object's world position (x, y).
  const std::vector<platform::Vec2>& points() const { return points_; }
  void points(std::vector<platform::Vec2> value) { points_ = std::move(value); }
  /// The line object of the current or last stroke.
  platform::SceneObject* brushDrawingClone() const { return brushDrawingClone_.Get(); }
  /// Depth of the drawing plane in front of the camera.
  float cameraFar() const { return cameraFar_; }

  /// Whether screen point `pointer` lies inside the drawing area as it shows on screen.
  bool InArea(const platform::Vec2& pointer) const;

  /// Set-up before the first frame: the drawing depth, "PhysicLines", an empty stroke.
  void Start() override;
  /// Stroke capture.
  void Update() override;

  /// Gives `points` to `trainPath` as control points and has the mesh object made shortly.
  void CreateMesh(std::vector<platform::Vec2> points);
  /// Waits 0.1 s of real time, then makes the mesh object from the generator's mesh under `root`.
  platform::Task LateSet(platform::Ref<platform::SplineMeshGenerator> sm);
  /// A new object "Path" holding `mesh` in a mesh filter, and nothing else.
  platform::SceneObject& MakeObject(std::shared_ptr<const platform::Mesh> mesh);
  /// Hides the line after `delay` seconds of game time and empties the stroke.
  platform::Task ClearWithDelay(float delay);
  void SetStable() { drawStable = !drawStable; }
  /// Destroys "PhysicLines" with everything under it.
  void ClearLines();

  void VisitFields(platform::FieldVisitor& v) override;

 private:
  void BeginStroke(const platform::Vec2& pointer);
  void ExtendStroke(const platform::Vec2& pointer);
  void FinishStroke();
  // Shrinks, turns and switches off the last line, if there is one, and empties the stroke.
  void HideReset();
  platform::Vec3 DrawingPoint(const platform::Vec2& pointer) const;

  platform::Ref<platform::Transform> drawParent_;
  platform::Ref<platform::SceneObject> brushDrawingClone_;
  platform::Ref<platform::LineRenderer> lineRenderer_;
  platform::Vec3 initdrawPos_{0, 0, 0};
  platform::Vec3 lastdrawPos_{0, 0, 0};
  platform::Vec3 drawPos_{0, 0, 0};
  int vertexCount_ = 0;
  platform::Ref<platform::SceneObject> newLineMesh_;
  float cameraFar_ = 20;
  bool startDraw_ = false;
  bool endDraw_ = false;
  platform::Ref<platform::SceneObject> lineCollection_;
  std::vector<platform::Vec2> points_;
  platform::TaskHandle cor_;
  bool warnedNoLine_ = false;
};

}  // namespace game
