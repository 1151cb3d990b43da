#include "platform/core/scene_object.h"

#include "platform/core/engine.h"

namespace platform {

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)), transform_(*this) {}

// The hierarchy is taken apart by the engine (or dropped whole with a template), so the
// destructor leaves the links alone. The components go first, while the transform they belong
// with is still whole.
SceneObject::~SceneObject() { components_.clear(); }

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (active) spareOf_ = nullptr;  // a copy switched on is in use
  if (inScene_) engine_->RefreshActive(*this);
}

void SceneObject::AddComponent(std::unique_ptr<Component> component) {
  component->owner_ = this;
  Component& c = *component;
  components_.push_back(std::move(component));
  if (inScene_) engine_->OnAttached(*this, c);
}

void SceneObject::SendTriggerEnter(Collider& other) {
  // Handlers may add components; those hear the next contact.
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count && i < components_.size(); ++i) {
    auto* b = components_[i]->AsBehaviour();
    if (b && b->isActiveAndEnabled()) b->OnTriggerEnter(other);
  }
}

Object* detail::FindOnObject(SceneObject& obj, bool (*matches)(Object*)) {
  if (matches(&obj)) return &obj;
  if (matches(&obj.transform())) return &obj.transform();
  for (const auto& c : obj.components()) {
    if (matches(c.get())) return c.get();
  }
  return nullptr;
}

Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (owner_ && owner_->inScene_ && awake_) {
    if (enabled) {
      owner_->engine_->EnableComponent(*this);
    } else {
      owner_->engine_->DisableComponent(*this);
    }
  }
}

bool Component::isActiveAndEnabled() const { return enabled_ && awake_ && !removed_ && owner_ && owner_->activeInHierarchy_; }

bool Component::destroyPending() const { return pendingDestroy_ || (owner_ && owner_->destroyPending_); }

TaskHandle Behaviour::StartTask(Task task) {
  Engine& engine = gameObject().engine();
  if (!gameObject().activeInHierarchy() || destroyPending()) {
    engine.log().Write(LogLevel::Warning, "task not started: '" + gameObject().name() + "' is inactive");
    return {};
  }
  return engine.tasks().Start(std::move(task), this);
}

void Behaviour::StopTask(TaskHandle& handle) {
  gameObject().engine().tasks().Stop(handle);
  handle = {};
}

void Behaviour::StopAllTasks() { gameObject().engine().tasks().StopAllOf(this); }

}  // namespace platform
