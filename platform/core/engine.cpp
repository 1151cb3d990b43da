#include "platform/core/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/clone.h"
#include "platform/core/contract.h"
#include "platform/core/platform_components.h"

namespace platform {

namespace {

Engine* gCurrent = nullptr;

// Physics steps are counted from accumulated float frame times; a hair of slack keeps
// "three steps' worth" from running two.
constexpr double kStepSlack = 1e-6;

// Removed objects whose memory one frame releases: a frame's own removals fit, and the few
// thousand of a scene swap go over the dozen frames after it instead of all in the swap's.
constexpr std::size_t kReleasedPerFrame = 256;

bool Runs(const Behaviour* b) { return b->started() && b->isActiveAndEnabled() && !b->destroyPending(); }

// By index: a hook may add behaviours (instantiating), which join the list unstarted.
void RunHook(const std::vector<Behaviour*>& list, void (Behaviour::*hook)()) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (Runs(list[i])) (list[i]->*hook)();
  }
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
  // A frame may wake, and destroy, this many behaviours, objects and components before its
  // queues grow.
  startQueue_.reserve(256);
  retired_.reserve(2 * kReleasedPerFrame);
  for (auto* queue : {&destroyQueue_, &spareDestroyQueue_, &removedRoots_}) queue->reserve(256);
  trimmed_.reserve(256);
  for (auto* queue : {&componentDestroyQueue_, &spareComponentQueue_}) queue->reserve(256);
}

Engine::~Engine() {
  tasks_.StopAll();
  for (SceneObject* root : std::vector<SceneObject*>(roots_)) {
    if (!root->removed_) RemoveNow(*root);
  }
  objects_.clear();
  roots_.clear();
  fixedUpdaters_.clear();
  updaters_.clear();
  lateUpdaters_.clear();
  startQueue_.clear();
  index_.Clear();
  owned_.clear();
  retired_.clear();
  shelves_.clear();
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

// Joins each object of a copy to the scene the moment the copy has made it, while its memory
// is still at hand; nothing of the copy wakes before all of it is made.
class Engine::Joiner final : public CopyListener {
 public:
  Joiner(Engine& engine, std::vector<SceneObject*>& added) : engine_(engine), added_(added) {}
  void Placed(SceneObject& copy) override {
    engine_.Register(copy);
    added_.push_back(&copy);
  }

 private:
  Engine& engine_;
  std::vector<SceneObject*>& added_;
};

SceneObject& Engine::Instantiate(const SceneObject& original, Transform* parent) { return InstantiateTree(original, parent, 0); }

SceneObject& Engine::Instantiate(const Template& original, Transform* parent) {
  if (SceneObject* copy = TakeSpare(original, parent, true)) return *copy;
  return InstantiateTree(*original.root, parent, original.copyEntries);
}

SceneObject& Engine::InstantiateInactive(const Template& original, Transform* parent) {
  SceneObject* copy = TakeSpare(original, parent, false);
  if (!copy) {
    copy = &InstantiateTree(*original.root, parent, original.copyEntries, false);
    if (Shelf& shelf = ShelfOf(*original.root); shelf.shape.empty()) Profile(shelf, *copy);
  }
  copy->spareOf_ = original.root;
  spares_.emplace_back(copy);
  return *copy;
}

SceneObject& Engine::InstantiateTree(const SceneObject& original, Transform* parent, std::size_t entries, bool active) {
  std::vector<SceneObject*> added;
  added.reserve(std::max<std::size_t>(16, entries / 2));  // every object maps itself and its transform at least
  Joiner joiner(*this, added);
  SceneObject& root = CloneTree(original, *this, owned_, &joiner, entries);
  // Hung under its parent once whole: a copy made under its own original is no part of what it copies.
  if (parent) root.transform().SetParent(parent, false);
  if (!active) root.SetActive(false);
  Wake(added);
  return root;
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

// --- Scenes --------------------------------------------------------------------------------------

void Engine::LoadScene(std::string name) { pendingScene_ = std::move(name); }

void Engine::UnloadScene() {
  FlushDestroyed();  // what was destroyed before the load goes first, as it always has
  SetAsideSpares();
  // Everything not kept goes now, top-level object by top-level object as a flush would remove
  // them, without first marking every object of the scene as going. Handlers may add or move
  // top-level objects meanwhile: the ones there at the start are the ones that go.
  unloading_.assign(roots_.begin(), roots_.end());
  for (SceneObject* root : unloading_) {
    if (!root->keepOnLoad_ && !root->removed_) RemoveNow(*root);
  }
  unloading_.clear();
  FlushDestroyed();
}

void Engine::LoadSceneNow(const std::string& name) {
  ENGINE_ASSERT(!ticking_, "LoadSceneNow during a frame removes objects the frame is still visiting; use LoadScene");
  // Read the new scene first: a broken file leaves the running one as it was.
  const std::vector<SceneObject*>& prototypes = resources_.LoadSceneObjects(name);
  UnloadScene();
  sceneName_ = name;
  paused_ = false;
  std::vector<SceneObject*> added;
  Joiner joiner(*this, added);
  CloneTrees(prototypes, *this, owned_, &joiner);
  Wake(added);
}

// --- The frame -----------------------------------------------------------------------------------

void Engine::AddPhaseHook(Phase phase, std::function<void()> hook) { hooks_[static_cast<int>(phase)].push_back(std::move(hook)); }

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
  RunHook(fixedUpdaters_, &Behaviour::FixedUpdate);
  RunPhase(Phase::PhysicsTweens);
  RunPhase(Phase::PhysicsSimulation);
  RunPhase(Phase::PhysicsContacts);
  tasks_.ResumePhysicsWaits();
  time_.inFixedStep = false;
}

void Engine::Tick(double realDeltaSeconds) {
  ENGINE_ASSERT(!ticking_, "Tick was called from inside a frame");
  // Down again at the end of the frame, before the scene swap, and when a handler's exception
  // leaves the frame early.
  struct Ticking {
    bool& flag;
    explicit Ticking(bool& f) : flag(f) { flag = true; }
    ~Ticking() { flag = false; }
  };
  const Ticking ticking(ticking_);
  TimeState& t = time_;
  ++t.frameCount;
  if (paused_) {
    PausedTick(realDeltaSeconds);
    return;
  }
  t.unscaledDeltaTime = static_cast<float>(realDeltaSeconds);
  t.realtime += realDeltaSeconds;
  t.deltaTime = std::min(static_cast<float>(realDeltaSeconds), t.maximumDeltaTime) * t.timeScale;
  t.time += t.deltaTime;
  profile_.Begin();

  // 1. Input.
  SampleInput();
  profile_.Mark(FrameWork::Scripts);

  // 2. Physics steps.
  if (t.fixedDeltaTime > 0) {
    physicsAccumulator_ += t.deltaTime;
    while (physicsAccumulator_ + kStepSlack >= t.fixedDeltaTime) {
      physicsAccumulator_ -= t.fixedDeltaTime;
      PhysicsStep();
    }
    physicsAccumulator_ = std::max(0.0, physicsAccumulator_);
  }
  profile_.Mark(FrameWork::Physics);

  // 3. Start, then Update.
  RunPendingStarts();
  RunHook(updaters_, &Behaviour::Update);

  // 4. Frame tasks.
  tasks_.ResumeFrameWaits();

  // 5. Tweens, agents, animation, then LateUpdate.
  RunPhase(Phase::FrameTweens);
  profile_.Mark(FrameWork::Scripts);
  RunPhase(Phase::Navigation);
  profile_.Mark(FrameWork::Navigation);
  RunPhase(Phase::Interface);
  profile_.Mark(FrameWork::Scripts);
  RunPhase(Phase::Animation);
  profile_.Mark(FrameWork::Animation);
  RunHook(lateUpdaters_, &Behaviour::LateUpdate);

  // 6. Render, end of frame, removals, scene change.
  profile_.Mark(FrameWork::Scripts);
  RunPhase(Phase::Render);
  profile_.Mark(FrameWork::Render);
  tasks_.ResumeEndOfFrameWaits();
  EndFrame();
}

void Engine::SampleInput() {
  if (pointerSource_) {
    pointerSource_->Sample(time_.frameCount, pointer_);
  } else {
    pointer_.pressed = pointer_.released = false;
  }
  keys_.Clear();
  if (keySource_) keySource_->SampleKeys(time_.frameCount, keys_);
}

// Real time passes but the game's does not: no step of the game's own clock moves, so the
// first frame after the pause continues from the last one before it.
void Engine::PausedTick(double realDeltaSeconds) {
  time_.unscaledDeltaTime = static_cast<float>(realDeltaSeconds);
  time_.deltaTime = 0;
  time_.pausedTime += realDeltaSeconds;
  profile_.Begin();
  SampleInput();
  RunPhase(Phase::Interface);
  profile_.Mark(FrameWork::Scripts);
  RunPhase(Phase::Render);
  profile_.Mark(FrameWork::Render);
  EndFrame();
}

void Engine::EndFrame() {
  FlushDestroyed();
  ReleaseRetired(kReleasedPerFrame);
  ticking_ = false;  // the frame's loops are done: the scene may be swapped now
  if (!pendingScene_.empty()) {
    const std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    LoadSceneNow(name);
  }
  profile_.Mark(FrameWork::Scripts);
}

// --- Short forms ---------------------------------------------------------------------------------

SceneObject& Instantiate(const Template& original, Transform* parent) { return Engine::Current().Instantiate(original, parent); }
SceneObject& Instantiate(const SceneObject& original, Transform* parent) {
  return Engine::Current().Instantiate(original, parent);
}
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
