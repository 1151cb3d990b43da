#pragma once
/// Components and behaviours: what the engine attaches to scene objects and calls each frame.

#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/task.h"

namespace platform {

class SceneObject;
class Transform;
class Collider;

/// Anything attached to a scene object. Engine-level hooks (Awake, OnEnable, OnDisable,
/// OnDestroy) are called for every component; the per-frame hooks live on `Behaviour`.
///
/// Activation rules: `Awake` runs once, when the object is first active in the scene (at
/// creation, or at its first activation). `OnEnable` follows whenever the component is enabled
/// and its object active in the hierarchy; `OnDisable` when either stops being so. Objects that
/// are only templates get no calls at all.
class Component : public Object {
 public:
  Component() = default;
  /// Copies editor-set state only; the copy belongs to no object until attached.
  Component(const Component& other) : Object(), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  SceneObject& gameObject() const { return *owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled, on an object active in the hierarchy of the running scene, and awake.
  bool isActiveAndEnabled() const;
  /// `Destroy` was called on the component or its object; it goes at the end of the frame.
  bool destroyPending() const;

  /// This component as a `Behaviour`, or null. Asked on every contact, activation and removal,
  /// where a cast through the hierarchy would cost more than the work itself.
  Behaviour* AsBehaviour();
  /// Whether this component is a `Collider` (see `ComponentAs`).
  bool isCollider() const { return isCollider_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  /// A copy of this component with its fields (used by `Instantiate`).
  virtual std::unique_ptr<Component> Clone() const = 0;
  /// A copy made earlier is handed out as if made now (see Engine::PrepareCopy): a component
  /// that numbers itself in creation order takes the next number, as its Clone would have.
  virtual void Renumber() {}
  /// Declares the editor-set fields, for the asset loader and reference remapping.
  virtual void VisitFields(FieldVisitor&) {}
  /// Whether the declared fields may hold a reference (a `Ref`, or a list, which may hold some):
  /// only then do a copy's fields need pointing at the copy.
  virtual bool MayHoldReferences() { return true; }

 private:
  friend class SceneObject;
  friend class Engine;
  friend class Transform;
  friend class ComponentIndex;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awake_ = false;         // Awake has run
  bool enableCalled_ = false;  // OnEnable ran last (rather than OnDisable)
  bool removed_ = false;       // Destroy has taken effect or is under way
  bool pendingDestroy_ = false;

 protected:
  bool isBehaviour_ = false;  // set by Behaviour alone
  bool isCollider_ = false;   // set by Collider alone
};

/// A game component that the engine calls every frame and every physics step.
class Behaviour : public Component {
 public:
  Behaviour() { isBehaviour_ = true; }
  Behaviour(const Behaviour& other) : Component(other) { isBehaviour_ = true; }

  /// Once, before the first FixedUpdate or Update after the behaviour is first enabled.
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  /// Another collider began to overlap one of this object's colliders (one of them a trigger).
  virtual void OnTriggerEnter(Collider& /*other*/) {}

  /// Runs `task` now up to its first wait; it then belongs to this behaviour and stops when
  /// the object is deactivated or destroyed. On an inactive object nothing runs and the handle
  /// is empty.
  TaskHandle StartTask(Task task);
  void StopTask(TaskHandle& handle);
  void StopAllTasks();

  bool started() const { return started_; }

  /// The per-frame hooks a class may do something in; most leave all three empty, and the
  /// engine visits a behaviour only in the hooks its class overrides.
  enum FrameHook : std::uint8_t { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4, kAllFrameHooks = 7 };

 protected:
  virtual std::uint8_t FrameHooks() const { return kAllFrameHooks; }

 private:
  friend class Engine;
  friend class TaskScheduler;
  bool started_ = false;
  bool startQueued_ = false;
  int taskCount_ = 0;  // lets deactivation skip behaviours with nothing running
};

inline Behaviour* Component::AsBehaviour() { return isBehaviour_ ? static_cast<Behaviour*>(this) : nullptr; }

namespace detail {

/// Whether `c` declares a `Ref` or a list field, in itself or in a record.
bool DeclaresReferences(Component& c);

// A final behaviour class tells which frame hooks it overrides: one it inherits from Behaviour
// itself is the empty default. A class others derive from may have them overridden below it.
template <class Derived, class Base, bool = std::is_base_of_v<Behaviour, Base>>
class FrameHooksOf : public Base {
 public:
  using Base::Base;
};

template <class Derived, class Base>
class FrameHooksOf<Derived, Base, true> : public Base {
 public:
  using Base::Base;

 protected:
  std::uint8_t FrameHooks() const override {
    if constexpr (std::is_final_v<Derived>) {
      using Default = void (Behaviour::*)();
      return (std::is_same_v<decltype(&Derived::FixedUpdate), Default> ? 0 : Behaviour::kFixedUpdateHook) |
             (std::is_same_v<decltype(&Derived::Update), Default> ? 0 : Behaviour::kUpdateHook) |
             (std::is_same_v<decltype(&Derived::LateUpdate), Default> ? 0 : Behaviour::kLateUpdateHook);
    } else {
      return Behaviour::kAllFrameHooks;
    }
  }
};

}  // namespace detail

/// Gives a component class its `Clone`: `class Crate : public ComponentOf<Crate> { ... };`.
template <class Derived, class Base = Behaviour>
class ComponentOf : public detail::FrameHooksOf<Derived, Base> {
 public:
  using detail::FrameHooksOf<Derived, Base>::FrameHooksOf;
  std::unique_ptr<Component> Clone() const override { return std::make_unique<Derived>(static_cast<const Derived&>(*this)); }
  bool MayHoldReferences() override {
    if constexpr (std::is_final_v<Derived>) {
      // Which fields a class declares does not depend on their values: one look per class.
      static const bool declares = detail::DeclaresReferences(*this);
      return declares;
    } else {
      return true;  // a class below this one may declare more
    }
  }
};

namespace detail {

/// Which component classes are a `T`, learnt with one cast per class and thread and kept in a
/// few slots by the class's type record: whether a class derives from another never changes.
template <class T>
T* CastByClass(Component* c) {
  struct Known {
    const std::type_info* type = nullptr;
    bool is = false;
  };
  static thread_local std::array<Known, 16> known{};
  const std::type_info& type = typeid(*c);
  // Type records are at least pointer-aligned: the low bits say nothing.
  Known& slot = known[(reinterpret_cast<std::uintptr_t>(&type) / alignof(std::type_info)) % known.size()];
  if (slot.type != &type) slot = {&type, dynamic_cast<T*>(c) != nullptr};
  return slot.is ? static_cast<T*>(c) : nullptr;
}

}  // namespace detail

/// `c` as a `T`, or null. A final class is matched on its exact type, the bases asked for over
/// the whole scene (behaviours, colliders) on a flag, and other component bases by what is known
/// of the component's class: the per-frame queries ask for components by the thousand, and a
/// cast that walks the class hierarchy (comparing type names on every miss) costs many times
/// more. The type records are compared by address, not by name as `==` does on a miss: every
/// component class is linked into the one program, whose linker keeps a single record per class.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_same_v<std::remove_cv_t<T>, Behaviour>) {
    return c->AsBehaviour();
  } else if constexpr (std::is_same_v<std::remove_cv_t<T>, Collider>) {
    return c->isCollider() ? static_cast<T*>(c) : nullptr;
  } else if constexpr (std::is_final_v<T>) {
    return &typeid(*c) == &typeid(T) ? static_cast<T*>(c) : nullptr;
  } else if constexpr (std::is_base_of_v<Component, T>) {
    return detail::CastByClass<T>(c);
  } else {
    return dynamic_cast<T*>(c);  // an interface beside Component
  }
}

}  // namespace platform
