/*
 * Turns a held pointer into a stroke: Update begins, extends and finishes it, keeping the shape
 * both as vertices of a line renderer and as screen points in points_. A finished stroke goes to
 * the onDrawFinish callback and to CreateMesh, which feeds the spline and starts LateSet to put
 * the generated mesh on a new object. HideReset then hides the line and empties points_, run by
 * the delayed task in cor_ or by the next stroke if that comes first.
 */
#include "game/drawing/drawing_physics.h"

#include <cmath>

#include "game/flow/game_manager.h"
#include "game/game_layers.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/mesh_filter.h"

namespace game {

using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr const char* kCollectionName = "PhysicLines";
constexpr float kClearDelay = 2;
constexpr double kMeshDelay = 0.1;
constexpr float kHiddenWidth = 0.5f;
constexpr float kControlPointSize = 5;
constexpr int kRepeatsPerPoint = 10;

// Objects already marked for destruction are passed over, so a stroke begun right after ClearLines
// gets a fresh collection instead of the one about to vanish.
SceneObject* FindActive(std::string_view name) {
  for (SceneObject* obj : platform::Engine::Current().objects()) {
    if (obj->activeInHierarchy() && !obj->destroyPending() && obj->name() == name) return obj;
  }
  return nullptr;
}

SceneObject& FindOrCreate(std::string_view name) {
  if (SceneObject* found = FindActive(name)) return *found;
  return platform::Engine::Current().CreateObject(std::string(name));
}

}  // namespace

void DrawingPhysics::Start() {
  // Measured once and along world z only: a camera at z -10 and this object at z 10 give 20.
  // Without a camera the initial 20 stays.
  if (cameras) cameraFar_ = std::abs(cameras->transform().position().z - transform().position().z);
  lineCollection_ = FindOrCreate(kCollectionName);
  points_.clear();
}

Vec3 DrawingPhysics::DrawingPoint(const Vec2& pointer) const {
  return cameras->ScreenToWorldPoint(Vec3(pointer.x, pointer.y, cameraFar_));
}

void DrawingPhysics::Update() {
  if (GameManager::status() != GameManager::Status::STARTED || !cameras) return;
  const Vec2 pointer = platform::Input::pointerPosition();
  const bool inside = platform::Input::GetPointer() && InArea(pointer);
  // A release counts anywhere on the screen, so a stroke begun inside the area still ends when the
  // pointer is let go outside it.
  const bool released = platform::Input::GetPointerUp();
  // Outside the area a held pointer does nothing at all: the stroke pauses there.
  if (!inside && !released) return;

  startDraw_ = platform::Input::GetPointer();
  endDraw_ = released;
  if (startDraw_ && !isDrawing) BeginStroke(pointer);
  if (isDrawing && brushDrawingClone_) ExtendStroke(pointer);
  if (endDraw_) FinishStroke();
}

bool DrawingPhysics::InArea(const Vec2& pointer) const {
  if (!rectTransform) return false;
  const platform::Transform& area = rectTransform->transform();
  const Vec3 at = area.position();
  // The rectangle is in the area's own units, which a canvas scaled to the screen makes
  // differ from pixels.
  const Vec3 scale = area.lossyScale();
  // Guards the division below. With the area at (540, 960) and scale 2, pointer (640, 860) becomes
  // (50, -50) in the area's units.
  if (scale.x == 0 || scale.y == 0) return false;
  return rectTransform->rect().Contains((pointer - Vec2(at.x, at.y)) / Vec2(scale.x, scale.y));
}

void DrawingPhysics::BeginStroke(const Vec2& pointer) {
  // While a clear is pending, the previous line still shows. It has to be hidden before
  // brushDrawingClone_ and lineRenderer_ move on to the new line, since HideReset reaches only the
  // line they hold.
  if (cor_) {
    StopTask(cor_);
    HideReset();
  }
  if (!linePrefab) {
    // isDrawing stays false on this path, so Update tries again each frame the pointer is held
    // inside; the flag keeps that to one warning.
    if (!warnedNoLine_) platform::Log::Warning("DrawingPhysics on '" + gameObject().name() + "': no linePrefab to draw with");
    warnedNoLine_ = true;
    return;
  }
  initdrawPos_ = DrawingPoint(pointer);
  SceneObject& line = platform::Instantiate(linePrefab);
  line.transform().SetPosition(initdrawPos_);
  line.transform().SetRotation(cameras->transform().rotation());
  line.SetLayer(GameLayers::Drawing);
  brushDrawingClone_ = line;
  lineRenderer_ = line.GetComponent<platform::LineRenderer>();
  isDrawing = true;
  // Vertex 0 is the prefab's own first position, the local origin, now placed at initdrawPos_; the
  // first vertex added by ExtendStroke therefore gets index 1.
  vertexCount_ = 1;
  lastdrawPos_ = initdrawPos_;

  SceneObject& marker = platform::Engine::Current().CreateObject("newline");
  newLineMesh_ = marker;
  SceneObject& collection = FindOrCreate(kCollectionName);
  lineCollection_ = collection;
  marker.transform().SetPosition(transform().position());
  marker.transform().SetParent(&collection.transform(), true);
}

void DrawingPhysics::ExtendStroke(const Vec2& pointer) {
  drawPos_ = DrawingPoint(pointer);
  // Skips samples closer than a step that grows with depth and width: cameraFar_ 20 and width 1
  // give 0.25 units, three quarters of the line's width of 20 / 60 = 0.33.
  if (glm::distance(drawPos_, lastdrawPos_) < cameraFar_ * width / 80) return;
  ++vertexCount_;
  if (platform::LineRenderer* line = lineRenderer_.Get()) {
    // The count grows first so that the last index exists when its position is set.
    line->SetPositionCount(vertexCount_);
    line->SetPosition(vertexCount_ - 1, brushDrawingClone_->transform().InverseTransformPoint(drawPos_));
    line->SetStartWidth(width * cameraFar_ / 60);
    line->SetEndWidth(width * cameraFar_ / 60);
    line->material().SetColor(lineMaterial);
  }
  lastdrawPos_ = drawPos_;
  const Vec3 own = transform().position();
  points_.push_back(pointer - Vec2(own.x, own.y));
}

void DrawingPhysics::FinishStroke() {
  endDraw_ = false;
  isDrawing = false;
  if (onDrawFinish) onDrawFinish(points_);
  CreateMesh(points_);
  // Restarts the countdown, so an older pending clear cannot cut short the time this line stays
  // visible.
  if (cor_) StopTask(cor_);
  cor_ = StartTask(ClearWithDelay(kClearDelay));
}

void DrawingPhysics::CreateMesh(std::vector<Vec2> stroke) {
  if (!trainPath) return;
  std::vector<platform::SplinePoint> controlPoints(stroke.size());
  for (std::size_t i = 0; i < stroke.size(); ++i) {
    controlPoints[i].position = Vec3(stroke[i].x, stroke[i].y, 0);
    controlPoints[i].normal = platform::kUp;
    controlPoints[i].size = kControlPointSize;
  }
  platform::Transform& path = trainPath->transform();
  platform::SplineMeshGenerator* generator =
      path.childCount() > 0 ? path.GetChild(0)->gameObject().GetComponent<platform::SplineMeshGenerator>() : nullptr;
  trainPath->SetPoints(std::move(controlPoints));
  if (!generator) return;
  // Repeats follow the number of points: a stroke of 12 gives 120.
  generator->SetRepeats(0, static_cast<int>(stroke.size()) * kRepeatsPerPoint);
  StartTask(LateSet(generator));
}

platform::Task DrawingPhysics::LateSet(platform::Ref<platform::SplineMeshGenerator> sm) {
  co_await platform::WaitRealSeconds(kMeshDelay);
  // The generator may be destroyed during the wait; its Ref then reads as empty and no object is
  // made.
  if (!sm) co_return;
  const platform::MeshFilter* filter = sm->gameObject().GetComponent<platform::MeshFilter>();
  SceneObject& made = MakeObject(filter ? filter->mesh() : nullptr);
  made.transform().SetParent(root.Get(), true);
  made.transform().SetLocalPosition(Vec3(0));
}

SceneObject& DrawingPhysics::MakeObject(std::shared_ptr<const platform::Mesh> mesh) {
  SceneObject& obj = platform::Engine::Current().CreateObject("Path");
  // An empty mesh rather than none: a filter without one falls back to its default shape.
  obj.AddComponent<platform::MeshFilter>().SetMesh(mesh ? std::move(mesh) : std::make_shared<const platform::Mesh>());
  return obj;
}

platform::Task DrawingPhysics::ClearWithDelay(float delay) {
  co_await platform::WaitSeconds(delay);
  HideReset();
}

void DrawingPhysics::HideReset() {
  if (SceneObject* line = brushDrawingClone_.Get()) {
    line->transform().SetLocalScale(Vec3(drawScaleFactor));
    line->transform().SetLocalEulerAngles(Vec3(90, 0, 0));
    if (platform::LineRenderer* renderer = lineRenderer_.Get()) {
      renderer->SetStartWidth(kHiddenWidth);
      renderer->SetEndWidth(kHiddenWidth);
      renderer->SetEnabled(false);
    }
  }
  points_.clear();
}

void DrawingPhysics::ClearLines() {
  // Takes the "newline" markers along; stroke lines are not parented to the collection, so they
  // stay.
  if (SceneObject* collection = lineCollection_.Get()) platform::Destroy(*collection);
}

void DrawingPhysics::VisitFields(platform::FieldVisitor& v) {
  v.Field("linePrefab", linePrefab);
  v.Field("lineMaterial", lineMaterial);
  v.Field("width", width);
  v.Field("cameras", cameras);
  v.Field("drawParent", drawParent_);
  v.Field("drawScaleFactor", drawScaleFactor);
  v.Field("rectTransform", rectTransform);
  v.Field("trainPath", trainPath);
  v.Field("root", root);
}

}  // namespace game
