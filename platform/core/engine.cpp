#include "platform/core/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/clone.h"
#include "platform/core/platform_components.h"

namespace platform {

namespace {

Engine* gCurrent = nullptr;

// Physics steps are counted from accumulated float frame times; a hair of slack keeps
// "three steps' worth" from running two.
constexpr double kStepSlack = 1e-6;

bool Runs(const Behaviour* b) {
  return b->started() && b->isActiveAndEnabled() && !b->destroyPending();
}

#ifdef GRIDSWARMER_DEVELOPMENT_BUILD
constexpr bool kDevelopmentBuild = true;
#else
constexpr bool kDevelopmentBuild = false;
#endif

}  // namespace

Engine::Engine(EngineSettings settings)
    : settings_(std::move(settings)),
      random_(settings_.seed),
      trace_(time_),
      resources_(*this, settings_.assetsRoot),
      tasks_(time_),
      developmentBuild_(kDevelopmentBuild),
      previous_(gCurrent) {
  gCurrent = this;
  RegisterPlatformComponents(registry_);
  owned_.reserve(256);
  objects_.reserve(256);
  behaviours_.reserve(256);
}

Engine::~Engine() {
  tasks_.StopAll();
  for (SceneObject* root : std::vector<SceneObject*>(roots_)) {
    if (!root->removed_) RemoveNow(*root);
  }
  objects_.clear();
  roots_.clear();
  behaviours_.clear();
  startQueue_.clear();
  owned_.clear();
  // Systems go after the objects that talk to them, newest first.
  while (!systems_.empty()) systems_.pop_back();
  if (gCurrent == this) gCurrent = previous_;
}

Engine& Engine::Current() {
  if (!gCurrent) {
    // Game code reached for the engine before one was made: a programming error, said plainly.
    std::fputs("gridswarmer: no engine exists yet\n", stderr);
    std::abort();
  }
  return *gCurrent;
}
bool Engine::HasCurrent() { return gCurrent != nullptr; }

// --- Objects -------------------------------------------------------------------------------------

SceneObject& Engine::CreateObject(std::string name, Transform* parent) {
  owned_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject& obj = *owned_.back();
  if (parent) obj.transform().SetParent(parent, false);
  std::vector<SceneObject*> added;
  RegisterTree(obj, added);
  Wake(added);
  return obj;
}

SceneObject& Engine::Instantiate(const SceneObject& original, Transform* parent) {
  SceneObject& root = CloneTree(original, *this, owned_);
  if (parent) root.transform().SetParent(parent, false);
  std::vector<SceneObject*> added;
  added.reserve(16);
  RegisterTree(root, added);
  Wake(added);
  return root;
}

SceneObject& Engine::Instantiate(const Template& original, Transform* parent) { return Instantiate(*original.root, parent); }

void Engine::Register(SceneObject& obj) {
  obj.inScene_ = true;
  objects_.push_back(&obj);
  for (const auto& c : obj.components_) {
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours_.push_back(b);
  }
  Transform* parent = obj.transform().parent();
  if (!parent) roots_.push_back(&obj);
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
      if (auto* b = dynamic_cast<Behaviour*>(&c)) QueueStart(*b);
    }
  }
}

void Engine::DeactivateComponents(SceneObject& obj) {
  const std::size_t count = obj.components_.size();
  for (std::size_t i = 0; i < count && i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    if (auto* b = dynamic_cast<Behaviour*>(&c)) tasks_.StopAllOf(b);
    if (c.enableCalled_) {
      c.enableCalled_ = false;
      c.OnDisable();
    }
  }
}

void Engine::RefreshActive(SceneObject& obj) {
  Transform* parent = obj.transform().parent();
  const bool active = obj.inScene_ && !obj.removed_ && obj.activeSelf_ &&
                      (!parent || parent->gameObject().activeInHierarchy_);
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
  if (auto* b = dynamic_cast<Behaviour*>(&c)) QueueStart(*b);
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
  if (auto* b = dynamic_cast<Behaviour*>(&c)) behaviours_.push_back(b);
  if (!obj.activeInHierarchy_) return;
  c.awake_ = true;
  c.Awake();
  EnableComponent(c);
}

void Engine::OnParentChanged(SceneObject& obj, Transform* oldParent) {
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
      for (const auto& c : o.components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) engine.tasks_.StopAllOf(b);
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
  if (auto* b = dynamic_cast<Behaviour*>(&component)) tasks_.StopAllOf(b);
  componentDestroyQueue_.push_back(&component);
}

void Engine::DontDestroyOnLoad(SceneObject& obj) {
  if (obj.transform().parent()) {
    log_.Write(LogLevel::Warning, "DontDestroyOnLoad only keeps top-level objects: '" + obj.name() + "' has a parent");
    return;
  }
  obj.keepOnLoad_ = true;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
  for (SceneObject* obj : objects_) {
    if (!obj->removed_ && obj->activeInHierarchy_ && obj->tag_ == tag) return obj;
  }
  return nullptr;
}

void Engine::FindGameObjectsWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
  for (SceneObject* obj : objects_) {
    if (!obj->removed_ && obj->activeInHierarchy_ && obj->tag_ == tag) out.push_back(obj);
  }
}

std::vector<SceneObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  FindGameObjectsWithTag(tag, out);
  return out;
}

// --- Removal -------------------------------------------------------------------------------------

void Engine::RemoveNow(SceneObject& obj) {
  obj.removed_ = true;
  if (obj.activeInHierarchy_) {
    DeactivateComponents(obj);
    obj.activeInHierarchy_ = false;
  }
  for (const auto& c : obj.components_) {
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) tasks_.StopAllOf(b);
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
    // OnDestroy handlers may destroy more; keep going until nothing is queued.
    std::vector<Component*> components;
    components.swap(componentDestroyQueue_);
    for (Component* c : components) {
      if (c->removed_) continue;
      if (auto* b = dynamic_cast<Behaviour*>(c)) tasks_.StopAllOf(b);
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
      }
      if (c->awake_) c->OnDestroy();
      c->removed_ = true;
      anyRemoved_ = true;
    }
    std::vector<SceneObject*> objects;
    objects.swap(destroyQueue_);
    for (SceneObject* obj : objects) {
      if (!obj->removed_) RemoveNow(*obj);
    }
  }
  if (!anyRemoved_) return;
  anyRemoved_ = false;

  auto objectGone = [](const SceneObject* o) { return o->removed_; };
  auto behaviourGone = [](const Behaviour* b) { return b->removed_ || b->gameObject().removed_; };
  std::erase_if(objects_, objectGone);
  std::erase_if(roots_, objectGone);
  std::erase_if(behaviours_, behaviourGone);
  std::erase_if(startQueue_, behaviourGone);
  // Unlink removed objects from parents that stay, and removed components from their objects.
  for (const auto& owned : owned_) {
    SceneObject& obj = *owned;
    if (obj.removed_) {
      Transform* parent = obj.transform().parent();
      if (parent && !parent->gameObject().removed_) parent->DetachChild(obj.transform());
    } else {
      std::erase_if(obj.components_, [](const std::unique_ptr<Component>& c) { return c->removed_; });
    }
  }
  std::erase_if(owned_, [](const std::unique_ptr<SceneObject>& o) { return o->removed_; });
}

// --- Scenes --------------------------------------------------------------------------------------

void Engine::LoadScene(std::string name) { pendingScene_ = std::move(name); }

void Engine::UnloadScene() {
  for (SceneObject* root : roots_) {
    if (!root->keepOnLoad_) Destroy(*root);
  }
  FlushDestroyed();
}

void Engine::LoadSceneNow(const std::string& name) {
  // Read the new scene first: a broken file leaves the running one as it was.
  const std::vector<SceneObject*>& prototypes = resources_.LoadSceneObjects(name);
  UnloadScene();
  sceneName_ = name;
  std::vector<SceneObject*> added;
  for (SceneObject* root : CloneTrees(prototypes, *this, owned_)) RegisterTree(*root, added);
  Wake(added);
}

// --- The frame -----------------------------------------------------------------------------------

void Engine::AddPhaseHook(Phase phase, std::function<void()> hook) {
  hooks_[static_cast<int>(phase)].push_back(std::move(hook));
}

void Engine::RunPhase(Phase phase) {
  auto& hooks = hooks_[static_cast<int>(phase)];
  for (std::size_t i = 0; i < hooks.size(); ++i) hooks[i]();
}

void Engine::RunPendingStarts() {
  // Starts may create behaviours that queue their own; they start in this pass too.
  for (std::size_t i = 0; i < startQueue_.size(); ++i) {
    Behaviour* b = startQueue_[i];
    b->startQueued_ = false;
    if (b->started_ || !b->isActiveAndEnabled() || b->destroyPending()) continue;
    b->started_ = true;
    b->Start();
  }
  startQueue_.clear();
}

void Engine::PhysicsStep() {
  time_.inFixedStep = true;
  time_.fixedTime += time_.fixedDeltaTime;
  RunPendingStarts();
  for (std::size_t i = 0; i < behaviours_.size(); ++i) {
    if (Runs(behaviours_[i])) behaviours_[i]->FixedUpdate();
  }
  RunPhase(Phase::PhysicsTweens);
  RunPhase(Phase::PhysicsSimulation);
  RunPhase(Phase::PhysicsContacts);
  tasks_.ResumePhysicsWaits();
  time_.inFixedStep = false;
}

void Engine::Tick(double realDeltaSeconds) {
  TimeState& t = time_;
  ++t.frameCount;
  t.unscaledDeltaTime = static_cast<float>(realDeltaSeconds);
  t.realtime += realDeltaSeconds;
  t.deltaTime = std::min(static_cast<float>(realDeltaSeconds), t.maximumDeltaTime) * t.timeScale;
  t.time += t.deltaTime;

  // 1. Input.
  if (pointerSource_) {
    pointerSource_->Sample(t.frameCount, pointer_);
  } else {
    pointer_.pressed = pointer_.released = false;
  }

  // 2. Physics steps.
  if (t.fixedDeltaTime > 0) {
    physicsAccumulator_ += t.deltaTime;
    while (physicsAccumulator_ + kStepSlack >= t.fixedDeltaTime) {
      physicsAccumulator_ -= t.fixedDeltaTime;
      PhysicsStep();
    }
    physicsAccumulator_ = std::max(0.0, physicsAccumulator_);
  }

  // 3. Start, then Update.
  RunPendingStarts();
  for (std::size_t i = 0; i < behaviours_.size(); ++i) {
    if (Runs(behaviours_[i])) behaviours_[i]->Update();
  }

  // 4. Frame tasks.
  tasks_.ResumeFrameWaits();

  // 5. Tweens, agents, animation, then LateUpdate.
  RunPhase(Phase::FrameTweens);
  RunPhase(Phase::Navigation);
  RunPhase(Phase::Animation);
  for (std::size_t i = 0; i < behaviours_.size(); ++i) {
    if (Runs(behaviours_[i])) behaviours_[i]->LateUpdate();
  }

  // 6. Render, end of frame, removals, scene change.
  RunPhase(Phase::Render);
  tasks_.ResumeEndOfFrameWaits();
  FlushDestroyed();
  if (!pendingScene_.empty()) {
    const std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    LoadSceneNow(name);
  }
}

// --- Short forms ---------------------------------------------------------------------------------

SceneObject& Instantiate(const Template& original, Transform* parent) { return Engine::Current().Instantiate(original, parent); }
SceneObject& Instantiate(const SceneObject& original, Transform* parent) { return Engine::Current().Instantiate(original, parent); }
void Destroy(SceneObject& obj) { obj.engine().Destroy(obj); }
void Destroy(Component& component) { component.gameObject().engine().Destroy(component); }
void DontDestroyOnLoad(SceneObject& obj) { obj.engine().DontDestroyOnLoad(obj); }

int Screen::width() { return Engine::Current().screen().width; }
int Screen::height() { return Engine::Current().screen().height; }

int Application::targetFrameRate() { return Engine::Current().time().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { Engine::Current().time().targetFrameRate = fps; }
bool Application::isDevelopmentBuild() { return Engine::Current().isDevelopmentBuild(); }
const std::string& Application::persistentDataPath() { return Engine::Current().persistentDataPath(); }

float Time::deltaTime() {
  const TimeState& t = Engine::Current().time();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Engine::Current().time().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) { Engine::Current().time().fixedDeltaTime = seconds; }
float Time::maximumDeltaTime() { return Engine::Current().time().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) { Engine::Current().time().maximumDeltaTime = seconds; }
float Time::timeScale() { return Engine::Current().time().timeScale; }
void Time::SetTimeScale(float scale) { Engine::Current().time().timeScale = std::max(0.0f, scale); }
double Time::time() {
  const TimeState& t = Engine::Current().time();
  return t.inFixedStep ? t.fixedTime : t.time;
}
double Time::realtimeSinceStartup() { return Engine::Current().time().realtime; }
long Time::frameCount() { return Engine::Current().time().frameCount; }

}  // namespace platform
