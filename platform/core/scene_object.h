#pragma once
/// A scene object: name, tag, layer, active flag, a transform and components.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object_memory.h"
#include "platform/core/transform.h"

namespace platform {

class Engine;

class SceneObject final : public Object {
 public:
  SceneObject(Engine& engine, std::string name);
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  /// Layer number; see `Layers` for the named ones.
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  /// The object's own flag.
  bool activeSelf() const { return activeSelf_; }
  /// Active itself, with every ancestor active, in the running scene.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Engine& engine() const { return *engine_; }
  /// Part of the running scene (not a template, not yet removed).
  bool inScene() const { return inScene_; }
  /// `Destroy` was called; the object goes at the end of the frame.
  bool destroyPending() const { return destroyPending_; }

  /// Attaches a new component; on an active object it is woken and enabled at once.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& c = *owned;
    AddComponent(std::move(owned));
    return c;
  }
  /// Attaches a component made elsewhere (a copy, or one made by type name).
  void AddComponent(std::unique_ptr<Component> component);
  /// Room for `count` components in all, for a copy that knows how many it will get.
  void ReserveComponents(std::size_t count) { components_.reserve(count); }

  template <class T>
  T* GetComponent() const {
    if constexpr (std::is_same_v<T, Transform>) {
      return const_cast<Transform*>(&transform_);
    } else {
      for (const auto& c : components_) {
        if (auto* t = ComponentAs<T>(c.get()); t && !c->removed_) return t;
      }
      return nullptr;
    }
  }

  /// Depth first, parent before children, in child order; active objects only unless asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !IsActiveForQuery()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children()) {
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }

  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !IsActiveForQuery()) return;
    for (const auto& c : components_) {
      if (auto* t = ComponentAs<T>(c.get()); t && !c->removed_) out.push_back(t);
    }
    for (Transform* child : transform_.children()) {
      child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren<T>(out, includeInactive);
    return out;
  }

  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    }
    return nullptr;
  }

  using ComponentList = std::vector<std::unique_ptr<Component>, ObjectMemoryAllocator<std::unique_ptr<Component>>>;
  const ComponentList& components() const { return components_; }

  /// Delivers a trigger contact to the object's active and enabled behaviours, in component order.
  void SendTriggerEnter(Collider& other);

 private:
  friend class Engine;
  friend class Component;
  friend class Transform;
  friend class AssetLoader;
  friend class ComponentIndex;
  friend class TaskScheduler;

  // Templates and loaded-but-unplaced objects count as active for queries so loaders and
  // tools can look inside them.
  bool IsActiveForQuery() const { return inScene_ ? activeInHierarchy_ : activeSelf_; }

  // What the scene-wide queries read of every object (its flags and its component list) comes
  // first, side by side: a walk over a few thousand objects then touches one cache line of each.
  Engine* engine_;
  int layer_ = 0;
  int taskCount_ = 0;  // tasks running for its behaviours: destroying it visits them only then
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool inScene_ = false;
  bool destroyPending_ = false;
  bool removed_ = false;
  bool keepOnLoad_ = false;
  ComponentList components_;
  std::string name_;
  std::string tag_ = "Untagged";
  // The template root of a pool's copy while it waits untouched (see Engine::InstantiateInactive).
  const SceneObject* spareOf_ = nullptr;
  Transform transform_;
};

}  // namespace platform
