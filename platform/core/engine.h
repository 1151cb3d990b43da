#pragma once
/// The engine: owns the scene, the clock, the frame tasks and the engine's systems, and runs
/// one frame at a time in a fixed order.
///
/// One frame (`Tick`), on one thread:
///   1. input: the pointer source, then the key source, is sampled (pressed / released this frame);
///   2. physics steps, as many as the accumulated scaled time holds, each:
///      pending Starts → FixedUpdate → Phase::PhysicsTweens → Phase::PhysicsSimulation →
///      Phase::PhysicsContacts → tasks waiting for the next physics step;
///   3. pending Starts (behaviours new since last frame), then Update;
///   4. frame tasks that are due (next frame, scaled and real-time waits);
///   5. Phase::FrameTweens → Phase::Navigation → Phase::Interface → Phase::Animation → LateUpdate;
///   6. Phase::Render → end-of-frame tasks → destroyed objects removed → a slice of the memory
///      of objects removed earlier released → a requested scene load.
/// A paused frame (see `SetPaused`) samples the input, then runs only Phase::Interface,
/// Phase::Render, removals and a scene load: game time, physics, Updates, tasks (end-of-frame
/// ones too), tweens, agents and animation all hold still.
/// Changes to the scene during a frame are safe: new behaviours join the loops from their
/// first Start, and removal waits for step 6.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/clone.h"
#include "platform/core/component_index.h"
#include "platform/core/component_registry.h"
#include "platform/core/frame_profile.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/scene_object.h"
#include "platform/core/task_scheduler.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"
#include "platform/input/keys.h"
#include "platform/input/pointer.h"

namespace platform {

/// Points in the frame where an engine system does its work (see the frame order above).
enum class Phase { PhysicsTweens, PhysicsSimulation, PhysicsContacts, FrameTweens, Navigation, Interface, Animation, Render };
inline constexpr int kPhaseCount = 8;

/// Base of the engine's systems (physics world, tween runner, renderer ...): one per engine,
/// made on first use, destroyed after the scene.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
};

/// The screen (or window) size in pixels.
struct ScreenState {
  int width = 1080;
  int height = 1920;
  /// Pixels at the top hidden by a notch or the status bar, filled by the window backend: 0 on
  /// desktop windows and headless runs unless asked for.
  int safeAreaTop = 0;

  bool operator==(const ScreenState&) const = default;
};

struct EngineSettings {
  std::string assetsRoot;          // folder holding Scenes/, Templates/, Levels/
  std::string persistentDataPath;  // the save file's folder
  std::uint64_t seed = 0;          // shared random generator
};

class Engine {
 public:
  explicit Engine(EngineSettings settings = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine of this process (the most recently made one that still exists).
  static Engine& Current();
  static bool HasCurrent();

  // --- Objects -------------------------------------------------------------------------------
  /// A new, active object at the top level of the running scene (or under `parent`).
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  /// A deep copy of `original` (component fields, and references inside it pointing at the
  /// copy) at the original's local position, under `parent` or at the top level. Every copied
  /// object is created before any of them wakes.
  SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
  /// A copy of a template may be one made earlier to wait (see InstantiateInactive), switched
  /// on here: it wakes as a fresh copy does.
  SceneObject& Instantiate(const Template& original, Transform* parent = nullptr);
  /// The same copy switched off before anything in it wakes, as pools keep theirs: its
  /// components wake when it is first switched on, and a copy made to wait costs no waking.
  /// A copy still waiting untouched when its scene unloads is kept, and a later call for the
  /// same template hands it out again as a new object (Refs to it from before read null), so
  /// a level reload copies only what the last level used. The copy stops waiting, and goes with
  /// its scene like any other object, once it is switched on or claimed (`ClaimSpare`).
  SceneObject& InstantiateInactive(const Template& original, Transform* parent = nullptr);
  /// A waiting copy is handed out while still switched off: whoever takes it may change it.
  void ClaimSpare(SceneObject& copy) { copy.spareOf_ = nullptr; }
  /// Copies `original` ahead of need, for a frame with time to spare: the copy is part of no
  /// scene, survives scene loads, and the next Instantiate or InstantiateInactive of the same
  /// template, in this scene or a later one, hands it out as if made then. The reference only
  /// tells the copy apart; nothing may change it while it waits.
  const SceneObject& PrepareCopy(const Template& original);
  /// Copies of `original` waiting to be handed out (prepared, or kept from an unloaded scene).
  std::size_t WaitingCopies(const Template& original) const;
  /// PrepareCopy until `copies` copies of `original` wait.
  void PrepareUntilWaiting(const Template& original, std::size_t copies);
  /// Whether `copy` still waits untouched, and would be kept if its scene unloaded now.
  static bool IsSpare(const SceneObject& copy) { return copy.spareOf_ != nullptr; }
  /// Removes the object (and its children) at the end of this frame; its tasks stop now.
  void Destroy(SceneObject& obj);
  void Destroy(Component& component);
  /// The object (a top-level one) stays when another scene loads.
  void DontDestroyOnLoad(SceneObject& obj);

  /// Objects and components in creation order; active only unless asked.
  SceneObject* FindWithTag(std::string_view tag) const;
  void FindGameObjectsWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
  std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    ForEachObjectOfType<T>([&out](T& t) { out.push_back(&t); }, includeInactive);
  }
  /// `visit(T&)` on each component FindObjectsOfType would list, in the same order. A final
  /// class (and Collider) is looked up in a list the engine keeps for it from the first ask on;
  /// `visit` must leave the scene's components as they are.
  template <class T, class Visit>
  void ForEachObjectOfType(Visit&& visit, bool includeInactive = false) const {
    if constexpr (ComponentIndex::kKeepable<T>) {
      for (Component* c : index_.Of<T>(objects_)) {
        const SceneObject& obj = c->gameObject();
        if (obj.removed_ || c->removed_ || (!includeInactive && !obj.activeInHierarchy())) continue;
        visit(*static_cast<T*>(c));
      }
    } else {
      for (SceneObject* obj : objects_) {
        if (obj->removed_ || (!includeInactive && !obj->activeInHierarchy())) continue;
        for (const auto& c : obj->components()) {
          if (auto* t = ComponentAs<T>(c.get()); t && !c->removed_) visit(*t);
        }
      }
    }
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    FindObjectsOfType<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (SceneObject* obj : objects_) {
      if (obj->removed_ || (!includeInactive && !obj->activeInHierarchy())) continue;
      if (T* t = obj->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  /// Top-level objects of the scene, in order.
  const std::vector<SceneObject*>& roots() const { return roots_; }
  /// Every object of the scene in creation order.
  const std::vector<SceneObject*>& objects() const { return objects_; }

  // --- Scenes --------------------------------------------------------------------------------
  /// Loads "Scenes/<name>" at the end of this frame, replacing every object not kept.
  void LoadScene(std::string name);
  /// Loads a scene at once (before the first frame, never inside one). Throws AssetError on a
  /// broken file.
  void LoadSceneNow(const std::string& name);
  const std::string& sceneName() const { return sceneName_; }

  // --- The frame -----------------------------------------------------------------------------
  /// Runs one frame of `realDeltaSeconds` of real time.
  void Tick(double realDeltaSeconds);
  /// Adds work at a point of the frame; hooks of one phase run in the order added.
  void AddPhaseHook(Phase phase, std::function<void()> hook);

  // --- Services ------------------------------------------------------------------------------
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  Rng& random() { return random_; }
  Log& log() { return log_; }
  Trace& trace() { return trace_; }
  Resources& resources() { return resources_; }
  TaskScheduler& tasks() { return tasks_; }
  ComponentRegistry& components() { return registry_; }
  /// The layer names assets and queries use; the game adds its own at start-up.
  LayerNames& layers() { return layers_; }
  const LayerNames& layers() const { return layers_; }
  ScreenState& screen() { return screen_; }
  /// Where the last frame's time went; measured only while enabled.
  FrameProfile& profile() { return profile_; }
  PointerState& pointer() { return pointer_; }
  const PointerState& pointer() const { return pointer_; }
  /// The pointer source sampled at the start of each frame (not owned; null: no input).
  void SetPointerSource(PointerSource* source) { pointerSource_ = source; }
  /// Keys pressed this frame.
  const KeyState& keys() const { return keys_; }
  /// The key source sampled after the pointer (not owned; null: no keys).
  void SetKeySource(KeySource* source) { keySource_ = source; }

  /// While paused, frames still come (input, the interface, drawing) but the game stands still:
  /// its clocks do not move, so resuming carries on exactly where it stopped. A scene load
  /// ends a pause.
  void SetPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }
  /// The app lost the player's attention (focus lost, sent to the background). The game takes
  /// the request when it next runs and decides whether to pause.
  void RequestPause() { pauseRequested_ = true; }
  /// Whether a pause was requested since the last call.
  bool TakePauseRequest() { return std::exchange(pauseRequested_, false); }

  const std::string& persistentDataPath() const { return settings_.persistentDataPath; }
  void SetPersistentDataPath(std::string path) { settings_.persistentDataPath = std::move(path); }
  /// A build for developers (debug and sanitizer builds), where diagnostics may differ.
  bool isDevelopmentBuild() const { return developmentBuild_; }
  void SetDevelopmentBuild(bool value) { developmentBuild_ = value; }
  /// Set by the game when it asks to quit; the runners stop after the frame.
  bool quitRequested() const { return quitRequested_; }
  void Quit() { quitRequested_ = true; }

  /// The engine's system of type S, made on first use with `S(Engine&)`.
  template <class S>
  S& System() {
    // By the type record's address: `==` on type records compares their names on every miss,
    // and components ask for their system each time they are switched on or off. The whole
    // program is linked as one, which keeps a single record per class.
    const std::type_info* key = &typeid(S);
    for (auto& [type, system] : systems_) {
      if (type == key) return static_cast<S&>(*system);
    }
    auto owned = std::make_unique<S>(*this);
    S& s = *owned;
    systems_.emplace_back(key, std::move(owned));
    return s;
  }

 private:
  friend class SceneObject;
  friend class Component;
  friend class Transform;

  class Joiner;

  // `entries`: the copy's CopyEntries when known, 0 otherwise.
  SceneObject& InstantiateTree(const SceneObject& original, Transform* parent, std::size_t entries, bool active = true);

  // Scene membership and the activation rules.
  // Keeps `b` for the frame loops, with the hooks its class does something in.
  void AddBehaviour(Behaviour& b);
  void Register(SceneObject& obj);
  void RegisterTree(SceneObject& root, std::vector<SceneObject*>& added);
  void Wake(const std::vector<SceneObject*>& added);
  void RefreshActive(SceneObject& obj);
  void ActivateComponents(SceneObject& obj);
  void DeactivateComponents(SceneObject& obj);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void QueueStart(Behaviour& b);
  void OnAttached(SceneObject& obj, Component& c);
  void OnParentChanged(SceneObject& obj, Transform* oldParent);

  // Frame steps.
  void RunPendingStarts();
  void RunPhase(Phase phase);
  void PhysicsStep();
  void SampleInput();
  void PausedTick(double realDeltaSeconds);
  void EndFrame();
  void FlushDestroyed();
  void EndLives(SceneObject& obj);
  void ReleaseRetired(std::size_t most);
  void RemoveNow(SceneObject& obj);
  void UnloadScene();

  // Copies waiting to be handed out: pools' untouched ones kept through a scene unload, and
  // those PrepareCopy made ahead (engine_spares.cpp).
  struct Shelf {
    const SceneObject* original;  // the template's root
    // Taken from its first copy, parents before children: each object's child and component
    // counts and active flag, and how many Refs each of its objects had then (those inside it).
    std::vector<std::uint32_t> shape;
    std::vector<std::uint32_t> refs;
    std::vector<ObjectList> copies;  // each a whole copy, parents before children
  };
  Shelf& ShelfOf(const SceneObject& original);
  void Profile(Shelf& shelf, SceneObject& copy);
  void SetAsideSpares();
  SceneObject* TakeSpare(const Template& original, Transform* parent, bool active);
  void RenewIdentities(const std::vector<SceneObject*>& copy);

  EngineSettings settings_;
  TimeState time_;
  Rng random_;
  Log log_;
  Trace trace_;
  ComponentRegistry registry_;
  LayerNames layers_;
  Resources resources_;
  TaskScheduler tasks_;
  PointerState pointer_;
  ScreenState screen_;
  FrameProfile profile_;
  PointerSource* pointerSource_ = nullptr;
  KeyState keys_;
  KeySource* keySource_ = nullptr;
  bool paused_ = false;
  bool pauseRequested_ = false;
  bool developmentBuild_;
  bool quitRequested_ = false;
  bool ticking_ = false;  // inside Tick, before its scene swap
  double physicsAccumulator_ = 0;

  ObjectList owned_;                   // creation order
  ObjectList retired_;                 // removed, their memory not yet released
  std::vector<SceneObject*> objects_;  // same order, for queries
  std::vector<SceneObject*> roots_;
  mutable ComponentIndex index_;  // made on the first query for a class, which may be a const one
  // Behaviours by the frame hooks their classes override, each list in creation order: the
  // frame loops visit only the few that have something to do.
  std::vector<Behaviour*> fixedUpdaters_;
  std::vector<Behaviour*> updaters_;
  std::vector<Behaviour*> lateUpdaters_;
  std::vector<Behaviour*> startQueue_;
  std::vector<SceneObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<SceneObject*> spareDestroyQueue_;  // the queues' lists from the last flush
  std::vector<SceneObject*> removedRoots_;       // removed objects that may hang under one that stays
  std::vector<SceneObject*> trimmed_;            // objects that lost a component this flush
  std::vector<SceneObject*> unloading_;          // the top-level objects a scene unload removes
  std::vector<Component*> spareComponentQueue_;
  bool anyRemoved_ = false;
  std::vector<Ref<SceneObject>> spares_;  // copies made to wait in this scene, in creation order
  std::vector<Shelf> shelves_;
  std::vector<SceneObject*> spareTree_;    // SetAsideSpares' list, kept for the next copy
  std::vector<LifeToken*> renewedTokens_;  // RenewIdentities' list, likewise
  std::string sceneName_;
  std::string pendingScene_;

  std::deque<std::function<void()>> hooks_[kPhaseCount];  // a deque: hooks may be added while a phase runs
  Engine* previous_ = nullptr;
  std::vector<std::pair<const std::type_info*, std::unique_ptr<EngineSystem>>> systems_;
};

// Short forms for game code; all act on the current engine.
SceneObject& Instantiate(const Template& original, Transform* parent = nullptr);
SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
void Destroy(SceneObject& obj);
void Destroy(Component& component);
void DontDestroyOnLoad(SceneObject& obj);

struct SceneManager {
  static void LoadScene(const std::string& name) { Engine::Current().LoadScene(name); }
};

struct Screen {
  static int width();
  static int height();
};

struct Application {
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static bool isDevelopmentBuild();
  static const std::string& persistentDataPath();
};

}  // namespace platform
