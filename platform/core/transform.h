#pragma once
/// Position, rotation and scale of a scene object, and its place in the hierarchy.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object_memory.h"

namespace platform {

enum class Space { Self, World };

/// Every scene object has exactly one. World values are cached and recomputed on demand after a
/// change anywhere up the parent chain.
class Transform final : public Component {
 public:
  explicit Transform(SceneObject& owner);

  /// World position.
  Vec3 position() const;
  void SetPosition(const Vec3& world);
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& local);

  /// World rotation.
  Quat rotation() const;
  void SetRotation(const Quat& world);
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& local);
  /// Euler angles in degrees (z, then x, then y).
  Vec3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }
  Vec3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Euler(degrees)); }

  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(const Vec3& scale);
  /// World scale as the product of the scales up the chain (exact without skewing rotations).
  Vec3 lossyScale() const;
  /// Grows each time the world values go out of date (a change here or up the chain); equal
  /// counts mean the world position, rotation and scale are exactly as they were.
  std::uint64_t changeCount() const { return changes_; }

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const;

  /// Turns by Euler angles (degrees) about the object's own axes or the world's.
  void Rotate(const Vec3& eulerDegrees, Space relativeTo = Space::Self);
  void Rotate(const Vec3& axis, float angleDegrees, Space relativeTo = Space::Self);
  void Translate(const Vec3& offset, Space relativeTo = Space::Self);
  /// Points forward at `target`, keeping up as close to `worldUp` as it can.
  void LookAt(const Vec3& target, const Vec3& worldUp = kUp);

  Transform* parent() const { return parent_; }
  /// Moves under `newParent` (nullptr: the scene's top level). With `keepWorldPosition` the
  /// world position, rotation and scale stay as they were; otherwise the local values do.
  void SetParent(Transform* newParent, bool keepWorldPosition = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(index); }
  using ChildList = std::vector<Transform*, ObjectMemoryAllocator<Transform*>>;
  const ChildList& children() const { return children_; }
  /// Room for `count` children, so that parenting up to that many here allocates nothing.
  void ReserveChildren(std::size_t count) { children_.reserve(count); }
  /// The first direct child with this name.
  Transform* Find(std::string_view name) const;
  bool IsChildOf(const Transform& ancestor) const;
  int GetSiblingIndex() const;

  std::unique_ptr<Component> Clone() const override;

 private:
  friend class SceneObject;
  friend class Engine;
  void MarkDirty();
  void UpdateWorld() const;
  void AttachChild(Transform& child);
  void DetachChild(Transform& child);

  // A setter reads the parent and the flag and writes a local value: keep them together.
  Transform* parent_ = nullptr;
  mutable bool dirty_ = true;  // when set, every descendant is dirty too
  std::uint64_t changes_ = 0;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  ChildList children_;

  mutable Mat4 world_{1.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1, 1, 1};
};

}  // namespace platform
