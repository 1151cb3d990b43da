// Behaviour hooks, activation rules, deferred destruction and the order of one frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"

using namespace platform;

namespace {

constexpr double kFrame = 1.0 / 60.0;

using Journal = std::vector<std::string>;

// Writes every hook it hears, prefixed with its name.
class Probe final : public ComponentOf<Probe> {
 public:
  Journal* journal = nullptr;
  std::string label = "p";
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) {
    if (journal) journal->push_back(label + "." + hook);
  }
};

// Awake runs inside AddComponent, so the journal must be known before it is attached.
Probe& AddProbe(SceneObject& obj, Journal& journal, std::string label = "p") {
  auto probe = std::make_unique<Probe>();
  probe->journal = &journal;
  probe->label = std::move(label);
  Probe& p = *probe;
  obj.AddComponent(std::move(probe));
  return p;
}

TEST(Lifecycle, HooksRunInOrderAndStartOnce) {
  Journal j;  // outlives the engine, which reports OnDisable/OnDestroy as it goes
  Engine engine;
  AddProbe(engine.CreateObject("a"), j);
  EXPECT_EQ(j, (Journal{"p.Awake", "p.OnEnable"}));
  j.clear();
  engine.Tick(kFrame);
  engine.Tick(kFrame);
  EXPECT_EQ(j, (Journal{"p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
}

// Each frame hook reaches every class that overrides it, wherever in the class chain it is.
Journal* gHookJournal = nullptr;

class LateOnly final : public ComponentOf<LateOnly> {
 public:
  void LateUpdate() override { gHookJournal->push_back("LateOnly.LateUpdate"); }
};

class PlainBase : public ComponentOf<PlainBase> {};
class UpdatesBelowItsBase final : public PlainBase {
 public:
  void Update() override { gHookJournal->push_back("UpdatesBelowItsBase.Update"); }
};

class FixedMiddle : public Behaviour {
 public:
  void FixedUpdate() override { gHookJournal->push_back("FixedMiddle.FixedUpdate"); }
};
class FixedLeaf final : public ComponentOf<FixedLeaf, FixedMiddle> {};

TEST(Lifecycle, FrameHooksReachOverridesAnywhereInTheClassChain) {
  Journal j;
  gHookJournal = &j;
  {
    Engine engine;
    SceneObject& obj = engine.CreateObject("a");
    obj.AddComponent<LateOnly>();
    obj.AddComponent<UpdatesBelowItsBase>();
    obj.AddComponent<FixedLeaf>();
    engine.Tick(kFrame);
    EXPECT_EQ(j, (Journal{"FixedMiddle.FixedUpdate", "UpdatesBelowItsBase.Update", "LateOnly.LateUpdate"}));
  }
  gHookJournal = nullptr;
}

TEST(Lifecycle, ObjectCreatedDuringUpdateStartsBeforeItsFirstUpdate) {
  Journal j;  // outlives the engine, which reports OnDisable/OnDestroy as it goes
  Engine engine;
  struct Spawner final : ComponentOf<Spawner> {
    Journal* j;
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      AddProbe(gameObject().engine().CreateObject("late"), *j, "late");
    }
  };
  engine.CreateObject("spawner").AddComponent<Spawner>().j = &j;
  engine.Tick(kFrame);
  EXPECT_EQ(j, (Journal{"late.Awake", "late.OnEnable"}));  // not updated in the frame it was made
  j.clear();
  engine.Tick(kFrame);
  EXPECT_EQ(j, (Journal{"late.Start", "late.FixedUpdate", "late.Update", "late.LateUpdate"}));
}

TEST(Lifecycle, InactiveObjectWakesOnFirstActivation) {
  Journal j;  // outlives the engine, which reports OnDisable/OnDestroy as it goes
  Engine engine;
  SceneObject& parent = engine.CreateObject("parent");
  parent.SetActive(false);
  SceneObject& child = engine.CreateObject("child", &parent.transform());
  AddProbe(child, j);
  engine.Tick(kFrame);
  EXPECT_TRUE(j.empty());
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  parent.SetActive(true);
  EXPECT_EQ(j, (Journal{"p.Awake", "p.OnEnable"}));
  parent.SetActive(false);
  parent.SetActive(true);
  engine.Tick(kFrame);
  EXPECT_EQ(
      j, (Journal{"p.Awake", "p.OnEnable", "p.OnDisable", "p.OnEnable", "p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
}

// A pool's copy waits switched off: made inactive, nothing in it wakes until it is first
// switched on, where a copy switched off after it is made wakes and sleeps again at once.
TEST(Lifecycle, ACopyMadeInactiveWakesOnlyWhenFirstSwitchedOn) {
  Journal j;  // outlives the engine, which reports OnDisable/OnDestroy as it goes
  Engine engine;
  SceneObject& shelf = engine.CreateObject("shelf");
  shelf.SetActive(false);
  SceneObject& original = engine.CreateObject("original", &shelf.transform());
  AddProbe(original, j);
  const Template tpl{&original};
  engine.Instantiate(tpl).SetActive(false);
  EXPECT_EQ(j, (Journal{"p.Awake", "p.OnEnable", "p.OnDisable"}));
  j.clear();
  SceneObject& waiting = engine.InstantiateInactive(tpl);
  engine.Tick(kFrame);
  EXPECT_TRUE(j.empty());
  EXPECT_FALSE(waiting.activeSelf());
  waiting.SetActive(true);
  engine.Tick(kFrame);
  EXPECT_EQ(j, (Journal{"p.Awake", "p.OnEnable", "p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
}

TEST(Lifecycle, DisabledBehaviourIsAwakeButNotStarted) {
  Journal j;  // outlives the engine, which reports OnDisable/OnDestroy as it goes
  Engine engine;
  SceneObject& obj = engine.CreateObject("obj");
  obj.SetActive(false);
  Probe& p = AddProbe(obj, j);
  p.SetEnabled(false);
  obj.SetActive(true);
  engine.Tick(kFrame);
  EXPECT_EQ(j, Journal{"p.Awake"});
  p.SetEnabled(true);
  engine.Tick(kFrame);
  EXPECT_EQ(j, (Journal{"p.Awake", "p.OnEnable", "p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
}

TEST(Lifecycle, ReparentingUnderInactiveParentDisables) {
  Journal j;  // outlives the engine, which reports OnDisable/OnDestroy as it goes
  Engine engine;
  SceneObject& hidden = engine.CreateObject("hidden");
  hidden.SetActive(false);
  SceneObject& obj = engine.CreateObject("obj");
  AddProbe(obj, j);
  obj.transform().SetParent(&hidden.transform());
  EXPECT_FALSE(obj.activeInHierarchy());
  obj.transform().SetParent(nullptr);
  EXPECT_TRUE(obj.activeInHierarchy());
  EXPECT_EQ(j, (Journal{"p.Awake", "p.OnEnable", "p.OnDisable", "p.OnEnable"}));
  EXPECT_EQ(engine.roots().size(), 2u);
}

TEST(Lifecycle, DestroyWaitsForTheEndOfTheFrameAndRefsGoNull) {
  Journal j;  // outlives the engine, which reports OnDisable/OnDestroy as it goes
  Engine engine;
  struct Killer final : ComponentOf<Killer> {
    Ref<SceneObject> victim;
    bool victimAnsweredAfterDestroy = false;
    void Update() override {
      if (!victim) return;
      gameObject().engine().Destroy(*victim);
      victimAnsweredAfterDestroy = victim && victim->name() == "victim";
    }
  };
  SceneObject& victim = engine.CreateObject("victim");
  SceneObject& child = engine.CreateObject("child", &victim.transform());
  AddProbe(child, j, "child");
  Ref<SceneObject> victimRef = &victim;
  Ref<Probe> probeRef = child.GetComponent<Probe>();
  Ref<Transform> childTransform = &child.transform();
  Killer& killer = engine.CreateObject("killer").AddComponent<Killer>();
  killer.victim = &victim;
  engine.Tick(kFrame);
  EXPECT_TRUE(killer.victimAnsweredAfterDestroy);
  EXPECT_FALSE(victimRef);
  EXPECT_FALSE(probeRef);
  EXPECT_FALSE(childTransform);
  EXPECT_EQ(j.back(), "child.OnDestroy");
  EXPECT_EQ(engine.objects().size(), 1u);
  EXPECT_EQ(engine.FindWithTag("Untagged")->name(), "killer");
}

// A removed object is gone for everyone at the frame's end; its memory goes a slice a frame
// after, so that a scene swap does not release thousands of objects in the frame it swaps.
TEST(Lifecycle, RemovedObjectsAreReleasedOverTheFramesAfterTheirRemoval) {
  struct Counted final : ComponentOf<Counted> {
    int* released = nullptr;
    ~Counted() override { ++*released; }
  };
  int released = 0;
  Engine engine;
  SceneObject& parent = engine.CreateObject("parent");
  for (int i = 0; i < 600; ++i) engine.CreateObject("child", &parent.transform()).AddComponent<Counted>().released = &released;
  const Ref<SceneObject> gone = parent;
  engine.Destroy(parent);
  engine.Tick(kFrame);
  EXPECT_FALSE(gone);
  EXPECT_TRUE(engine.objects().empty());
  for (int frame = 0; frame < 3; ++frame) engine.Tick(kFrame);
  EXPECT_EQ(released, 600);
}

TEST(Lifecycle, DestroyedComponentLeavesItsObject) {
  Journal j;  // outlives the engine, which reports OnDisable/OnDestroy as it goes
  Engine engine;
  SceneObject& obj = engine.CreateObject("obj");
  Probe& p = AddProbe(obj, j);
  Ref<Probe> ref = &p;
  engine.Destroy(p);
  EXPECT_TRUE(ref);
  engine.Tick(kFrame);
  EXPECT_FALSE(ref);
  EXPECT_EQ(obj.GetComponent<Probe>(), nullptr);
  EXPECT_EQ(j, (Journal{"p.Awake", "p.OnEnable", "p.OnDisable", "p.OnDestroy"}));
}

TEST(FrameOrder, PhysicsStepsRunBeforeUpdateAndTasksAfterIt) {
  Journal j;  // outlives the engine, which reports OnDisable/OnDestroy as it goes
  Engine engine;
  Probe& p = AddProbe(engine.CreateObject("p"), j);
  engine.Tick(kFrame);
  j.clear();
  p.StartTask([](Journal& journal) -> Task {
    co_await NextFrame();
    journal.push_back("task");
  }(j));
  engine.Tick(3 * kFrame);
  EXPECT_EQ(j, (Journal{"p.FixedUpdate", "p.FixedUpdate", "p.FixedUpdate", "p.Update", "task", "p.LateUpdate"}));
}

TEST(FrameOrder, FrameTimeIsCappedBeforeItIsScaled) {
  Engine engine;
  engine.time().maximumDeltaTime = 0.1f;
  engine.time().timeScale = 0.5f;
  engine.Tick(1.0);
  EXPECT_FLOAT_EQ(engine.time().deltaTime, 0.05f);
  EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime, 1.0f);
  EXPECT_EQ(engine.time().fixedTime, 3 * static_cast<double>(engine.time().fixedDeltaTime));
}

TEST(FrameOrder, PhaseHooksRunAtTheirPlace) {
  Journal j;  // outlives the engine, which reports OnDisable/OnDestroy as it goes
  Engine engine;
  AddProbe(engine.CreateObject("p"), j);
  const std::pair<Phase, const char*> phases[] = {
      {Phase::Render, "render"},         {Phase::PhysicsContacts, "contacts"}, {Phase::FrameTweens, "tweens"},
      {Phase::PhysicsTweens, "ptweens"}, {Phase::Navigation, "nav"},           {Phase::PhysicsSimulation, "sim"},
      {Phase::Animation, "anim"},
  };
  for (const auto& [phase, name] : phases) engine.AddPhaseHook(phase, [&j, n = name] { j.push_back(n); });
  j.clear();
  engine.Tick(kFrame);
  EXPECT_EQ(j, (Journal{"p.Start", "p.FixedUpdate", "ptweens", "sim", "contacts", "p.Update", "tweens", "nav", "anim",
                        "p.LateUpdate", "render"}));
}

TEST(Queries, TagAndTypeQueriesFollowCreationOrderAndSkipInactive) {
  Journal j;  // outlives the engine, which reports OnDisable/OnDestroy as it goes
  Engine engine;
  SceneObject& a = engine.CreateObject("a");
  SceneObject& b = engine.CreateObject("b");
  SceneObject& c = engine.CreateObject("c", &a.transform());
  for (SceneObject* o : {&b, &c, &a}) {
    o->SetTag("Tile");
    AddProbe(*o, j);
  }
  b.SetActive(false);
  EXPECT_EQ(engine.FindGameObjectsWithTag("Tile"), (std::vector<SceneObject*>{&a, &c}));
  EXPECT_EQ(engine.FindObjectsOfType<Probe>().size(), 2u);
  EXPECT_EQ(engine.FindObjectsOfType<Probe>(true).size(), 3u);
  EXPECT_EQ(engine.FindWithTag("Tile"), &a);
  EXPECT_EQ(a.GetComponentsInChildren<Probe>().size(), 2u);
}

// From its first ask on, a type query is answered from a list the engine keeps: it must answer
// as a walk over the scene would, whatever joins and leaves after that ask.
TEST(Queries, TypeQueriesKeepSceneOrderAsComponentsComeAndGo) {
  Journal j;  // outlives the engine, which reports OnDisable/OnDestroy as it goes
  Engine engine;
  using Labels = std::vector<std::string>;
  auto probes = [&engine](bool includeInactive) {
    Labels labels;
    for (const Probe* p : engine.FindObjectsOfType<Probe>(includeInactive)) labels.push_back(p->label);
    return labels;
  };
  SceneObject& a = engine.CreateObject("a");
  SceneObject& b = engine.CreateObject("b");
  Probe& b1 = AddProbe(b, j, "b1");
  EXPECT_EQ(probes(false), (Labels{"b1"}));
  AddProbe(a, j, "a1");  // on an older object: it comes first all the same
  SceneObject& c = engine.CreateObject("c");
  AddProbe(c, j, "c1");
  AddProbe(c, j, "c2");
  EXPECT_EQ(probes(false), (Labels{"a1", "b1", "c1", "c2"}));
  engine.Instantiate(c, &a.transform());  // the copy joins after everything, wherever it hangs
  EXPECT_EQ(probes(false), (Labels{"a1", "b1", "c1", "c2", "c1", "c2"}));
  engine.Destroy(b1);
  engine.Destroy(c);
  EXPECT_EQ(probes(false), (Labels{"a1", "b1", "c1", "c2", "c1", "c2"})) << "removal waits for the end of the frame";
  engine.Tick(kFrame);
  EXPECT_EQ(probes(false), (Labels{"a1", "c1", "c2"}));
  a.SetActive(false);
  EXPECT_EQ(probes(false), Labels{});
  EXPECT_EQ(probes(true), (Labels{"a1", "c1", "c2"}));
}

// A class first asked for after others must still get every component of it that joins from
// then on, by a copy or one by one, beside the lists kept from before.
TEST(Queries, ClassAskedForLateKeepsGettingItsComponents) {
  Journal j;
  Engine engine;
  using Labels = std::vector<std::string>;
  auto probes = [&engine] {
    Labels labels;
    for (const Probe* p : engine.FindObjectsOfType<Probe>()) labels.push_back(p->label);
    return labels;
  };
  auto lateOnes = [&engine] { return engine.FindObjectsOfType<LateOnly>().size(); };
  SceneObject& a = engine.CreateObject("a");
  AddProbe(a, j, "a1");
  a.AddComponent<LateOnly>();
  EXPECT_EQ(probes(), (Labels{"a1"}));
  SceneObject& b = engine.CreateObject("b");
  b.AddComponent<LateOnly>();  // joins while only probes are kept
  AddProbe(b, j, "b1");
  EXPECT_EQ(lateOnes(), 2u);
  engine.Instantiate(b);
  EXPECT_EQ(lateOnes(), 3u);
  EXPECT_EQ(probes(), (Labels{"a1", "b1", "b1"}));
  engine.CreateObject("d").AddComponent<LateOnly>();
  EXPECT_EQ(lateOnes(), 4u);
  EXPECT_EQ(probes(), (Labels{"a1", "b1", "b1"}));
}

}  // namespace

namespace {

TEST(FrameOrder, HookAddedWhileItsPhaseRunsIsSafeAndRunsInThatPass) {
  Engine engine;
  int added = 0;
  engine.AddPhaseHook(Phase::Render, [&] {
    // Systems made on first use add their hooks from inside other hooks.
    if (added == 0) {
      for (int i = 0; i < 64; ++i) engine.AddPhaseHook(Phase::Render, [&] { ++added; });
    }
  });
  engine.Tick(kFrame);
  EXPECT_EQ(added, 64);
}

}  // namespace
