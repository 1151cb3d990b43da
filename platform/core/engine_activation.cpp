// Scene membership and the activation rules: when components wake, enable, disable and are
// removed. The rules themselves are written down in component.h.

#include <algorithm>

#include "platform/core/engine.h"

namespace platform {

void Engine::AddBehaviour(Behaviour& b) {
  const std::uint8_t hooks = b.FrameHooks();
  if (hooks & Behaviour::kFixedUpdateHook) fixedUpdaters_.push_back(&b);
  if (hooks & Behaviour::kUpdateHook) updaters_.push_back(&b);
  if (hooks & Behaviour::kLateUpdateHook) lateUpdaters_.push_back(&b);
}

void Engine::Register(SceneObject& obj) {
  obj.inScene_ = true;
  objects_.push_back(&obj);
  for (const auto& c : obj.components_) {
    if (auto* b = c->AsBehaviour()) AddBehaviour(*b);
  }
  Transform* parent = obj.transform().parent();
  if (!parent) roots_.push_back(&obj);
  index_.Join(obj);
  obj.activeInHierarchy_ = obj.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
}

void Engine::RegisterTree(SceneObject& root, std::vector<SceneObject*>& added) {
  Register(root);
  added.push_back(&root);
  for (Transform* child : root.transform().children()) RegisterTree(child->gameObject(), added);
}

void Engine::Wake(const std::vector<SceneObject*>& added) {
  for (SceneObject* obj : added) {
    if (obj->activeInHierarchy_ && !obj->removed_) ActivateComponents(*obj);
  }
}

void Engine::ActivateComponents(SceneObject& obj) {
  // Hooks may add components; those are woken by Attach itself.
  const std::size_t count = obj.components_.size();
  for (std::size_t i = 0; i < count && i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    if (c.removed_) continue;
    if (!c.awake_) {
      c.awake_ = true;
      c.Awake();
    }
    if (c.enabled_ && !c.enableCalled_ && obj.activeInHierarchy_) {
      c.enableCalled_ = true;
      c.OnEnable();
      if (auto* b = c.AsBehaviour()) QueueStart(*b);
    }
  }
}

void Engine::DeactivateComponents(SceneObject& obj) {
  const std::size_t count = obj.components_.size();
  for (std::size_t i = 0; i < count && i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    if (auto* b = c.AsBehaviour()) tasks_.StopAllOf(b);
    if (c.enableCalled_) {
      c.enableCalled_ = false;
      c.OnDisable();
    }
  }
}

void Engine::RefreshActive(SceneObject& obj) {
  Transform* parent = obj.transform().parent();
  const bool active = obj.inScene_ && !obj.removed_ && obj.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
  if (active == obj.activeInHierarchy_) return;  // the subtree follows from this object
  obj.activeInHierarchy_ = active;
  if (active) {
    ActivateComponents(obj);
  } else {
    DeactivateComponents(obj);
  }
  const auto& children = obj.transform().children();
  for (std::size_t i = 0; i < children.size(); ++i) RefreshActive(children[i]->gameObject());
}

void Engine::EnableComponent(Component& c) {
  if (!c.owner_->activeInHierarchy_ || c.enableCalled_ || c.removed_) return;
  c.enableCalled_ = true;
  c.OnEnable();
  if (auto* b = c.AsBehaviour()) QueueStart(*b);
}

void Engine::DisableComponent(Component& c) {
  if (!c.enableCalled_) return;
  c.enableCalled_ = false;
  c.OnDisable();
}

void Engine::QueueStart(Behaviour& b) {
  if (b.started_ || b.startQueued_) return;
  b.startQueued_ = true;
  startQueue_.push_back(&b);
}

void Engine::OnAttached(SceneObject& obj, Component& c) {
  if (auto* b = c.AsBehaviour()) AddBehaviour(*b);
  index_.Attached(c, objects_.back() == &obj);
  if (!obj.activeInHierarchy_) return;
  c.awake_ = true;
  c.Awake();
  EnableComponent(c);
}

void Engine::OnParentChanged(SceneObject& obj, Transform* oldParent) {
  if (obj.removed_) removedRoots_.push_back(&obj);  // it must leave its new parent at the flush
  const bool isRoot = obj.transform().parent() == nullptr;
  if (oldParent == nullptr && !isRoot) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &obj), roots_.end());
  } else if (oldParent != nullptr && isRoot) {
    roots_.push_back(&obj);
  }
  RefreshActive(obj);
}

void Engine::Destroy(SceneObject& obj) {
  if (obj.removed_ || obj.destroyPending_ || !obj.inScene_) return;
  // Tasks stop at once: a task must never resume on an object that is going.
  struct Marker {
    Engine& engine;
    void Mark(SceneObject& o) {
      o.destroyPending_ = true;
      if (o.taskCount_ > 0) {
        for (const auto& c : o.components_) {
          if (auto* b = c->AsBehaviour()) engine.tasks_.StopAllOf(b);
        }
      }
      for (Transform* child : o.transform().children()) Mark(child->gameObject());
    }
  };
  Marker{*this}.Mark(obj);
  destroyQueue_.push_back(&obj);
}

void Engine::Destroy(Component& component) {
  if (&component == &component.transform() || component.pendingDestroy_ || component.removed_) return;
  component.pendingDestroy_ = true;
  if (auto* b = component.AsBehaviour()) tasks_.StopAllOf(b);
  componentDestroyQueue_.push_back(&component);
}

void Engine::DontDestroyOnLoad(SceneObject& obj) {
  if (obj.transform().parent()) {
    log_.Write(LogLevel::Warning, "DontDestroyOnLoad only keeps top-level objects: '" + obj.name() + "' has a parent");
    return;
  }
  obj.keepOnLoad_ = true;
}

// --- Removal -------------------------------------------------------------------------------------

void Engine::RemoveNow(SceneObject& obj) {
  obj.removed_ = true;
  if (obj.activeInHierarchy_) {
    DeactivateComponents(obj);
    obj.activeInHierarchy_ = false;
  }
  for (const auto& c : obj.components_) {
    if (auto* b = c->AsBehaviour()) tasks_.StopAllOf(b);
    if (c->awake_ && !c->removed_) c->OnDestroy();
    c->removed_ = true;
  }
  const auto& children = obj.transform().children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (!children[i]->gameObject().removed_) RemoveNow(children[i]->gameObject());
  }
  anyRemoved_ = true;
}

void Engine::FlushDestroyed() {
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // OnDestroy handlers may destroy more; keep going until nothing is queued. The lists taken
    // from the queues go back as spares, so that destroying allocates nothing once they are
    // big enough (a flush inside this one would find the spares gone and make its own).
    std::vector<Component*> components = std::move(spareComponentQueue_);
    components.clear();
    components.swap(componentDestroyQueue_);
    for (Component* c : components) {
      if (c->removed_) continue;
      if (auto* b = c->AsBehaviour()) tasks_.StopAllOf(b);
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
      }
      if (c->awake_) c->OnDestroy();
      c->removed_ = true;
      trimmed_.push_back(c->owner_);
      anyRemoved_ = true;
    }
    std::vector<SceneObject*> objects = std::move(spareDestroyQueue_);
    objects.clear();
    objects.swap(destroyQueue_);
    for (SceneObject* obj : objects) {
      if (obj->removed_) continue;
      RemoveNow(*obj);
      removedRoots_.push_back(obj);
    }
    components.clear();
    spareComponentQueue_ = std::move(components);
    objects.clear();
    spareDestroyQueue_ = std::move(objects);
  }
  if (!anyRemoved_) return;
  anyRemoved_ = false;

  auto objectGone = [](const SceneObject* o) { return o->removed_; };
  auto behaviourGone = [](const Behaviour* b) { return b->removed_ || b->gameObject().removed_; };
  std::erase_if(objects_, objectGone);
  std::erase_if(roots_, objectGone);
  std::erase_if(fixedUpdaters_, behaviourGone);
  std::erase_if(updaters_, behaviourGone);
  std::erase_if(lateUpdaters_, behaviourGone);
  std::erase_if(startQueue_, behaviourGone);
  index_.Purge();
  // Only the top of a removed subtree can hang under an object that stays, and only the objects
  // that lost a component keep one to drop: neither needs a walk over the whole scene.
  for (SceneObject* obj : removedRoots_) {
    Transform* parent = obj->transform().parent();
    if (obj->removed_ && parent && !parent->gameObject().removed_) parent->DetachChild(obj->transform());
  }
  removedRoots_.clear();
  for (SceneObject* obj : trimmed_) {
    if (!obj->removed_) std::erase_if(obj->components_, [](const std::unique_ptr<Component>& c) { return c->removed_; });
  }
  trimmed_.clear();
  // Gone for everyone now (Refs read null); the memory goes a slice a frame (ReleaseRetired).
  std::size_t kept = 0;
  for (auto& owned : owned_) {
    if (owned->removed_) {
      EndLives(*owned);
      retired_.push_back(std::move(owned));
    } else {
      if (&owned_[kept] != &owned) owned_[kept] = std::move(owned);
      ++kept;
    }
  }
  owned_.resize(kept);
  if (ObjectMemoryPassesThrough()) ReleaseRetired(retired_.size());  // a use after removal is caught at once
}

void Engine::EndLives(SceneObject& obj) {
  obj.token_->alive = false;
  obj.transform_.token_->alive = false;
  for (const auto& c : obj.components_) c->token_->alive = false;
}

void Engine::ReleaseRetired(std::size_t most) {
  for (; most > 0 && !retired_.empty(); --most) retired_.pop_back();
}

}  // namespace platform
