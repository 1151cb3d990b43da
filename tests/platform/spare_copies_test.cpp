// A pool's copies still waiting untouched when the scene reloads are kept and handed out again,
// each as if just made.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"

using namespace platform;

namespace {

// Loads a scene whose Pool makes inactive copies in Awake, reloads it, and looks at which old
// copies the new Pool was given. Addresses and Link's stamp show that a copy was kept, while Refs
// taken before the reload show that it counts as a new object. Copies made ahead with PrepareCopy
// go through the same hand-out. The component types must be registered before the scene loads, and
// the Pool has to be looked up again after a reload.
constexpr double kFrame = 1.0 / 60.0;

// Holds a reference to an object, one to a component and a list of them, so that a copy can be
// checked for pointing at its own children in all three forms.
class Link final : public ComponentOf<Link> {
 public:
  Ref<SceneObject> target;
  Ref<Link> peer;
  std::vector<Ref<SceneObject>> links;
  int awakes = 0;
  int stamp = 0;  // not a field: only a copy that was kept can carry one set before the reload

  // Counts activations: a copy that was never switched on must show 0, even when it is a kept one.
  void Awake() override { ++awakes; }
  void VisitFields(FieldVisitor& v) override {
    v.Field("target", target);
    v.Field("peer", peer);
    v.Field("links", links);
  }
};

class Pool final : public ComponentOf<Pool> {
 public:
  Template prefab;
  int capacity = 0;
  std::vector<Ref<SceneObject>> made;

  void Awake() override {
    // The prefab and capacity must be filled in before Awake runs, or the loop makes nothing.
    // Copies start inactive under the pool's own transform, so they go with the scene unless
    // someone moves them.
    for (int i = 0; i < capacity; ++i) made.emplace_back(&gameObject().engine().InstantiateInactive(prefab, &transform()));
  }
  void VisitFields(FieldVisitor& v) override {
    v.Field("prefab", prefab);
    v.Field("capacity", capacity);
  }
};

struct SpareCopiesTest : ::testing::Test {
  Engine engine{EngineSettings{GRIDSWARMER_FIXTURES_DIR "/assets", "", 0}};
  SpareCopiesTest() { Prepare(engine); }

  // Static so that tests can set up a second engine in the same way as the fixture's.
  static void Prepare(Engine& e) {
    e.components().Register<Link>("Link");
    e.components().Register<Pool>("Pool");
    e.LoadSceneNow("Pools");
  }
  static Pool& PoolOf(const Engine& e) { return *e.FindObjectOfType<Pool>(); }
  void Reload() {
    // The load is finished by the tick that follows, so a Pool reference taken before this call
    // must not be used after it.
    engine.LoadScene("Pools");
    engine.Tick(kFrame);
  }
  // What a scene holds, in the order its queries see it.
  static std::vector<std::string> Listing(const Engine& e) {
    std::vector<std::string> names;
    for (const SceneObject* obj : e.objects()) names.push_back(obj->name());
    // Links are listed as well because a component query could differ in order even where the
    // object list agrees.
    for (const Link* link : e.FindObjectsOfType<Link>(true)) names.push_back("link@" + link->gameObject().name());
    return names;
  }
};

TEST_F(SpareCopiesTest, AnUntouchedCopyComesBackAfterAReloadAsANewObject) {
  Pool& before = PoolOf(engine);
  // Plain addresses, used for comparison alone: they recognise the same object after the reload,
  // when the Refs to it no longer do.
  std::vector<const SceneObject*> kept;
  for (const auto& copy : before.made) kept.push_back(copy.Get());
  // Its pool may move it about: the place of a copy's root is its user's to set.
  before.made[0]->transform().SetParent(nullptr);
  // This place must not survive: after the reload the copy is expected back at (1, 2, 3) under the
  // new pool.
  before.made[0]->transform().SetLocalPosition({9, 9, 9});
  const Ref<SceneObject> oldRoot = before.made[1];
  const Ref<Link> oldLink = before.made[1]->transform().Find("Base")->gameObject().GetComponent<Link>();

  Reload();
  EXPECT_FALSE(oldRoot) << "a Ref from before the reload must not find the copy handed out after it";
  EXPECT_FALSE(oldLink);
  Pool& after = PoolOf(engine);
  ASSERT_EQ(after.made.size(), 3u);
  for (const auto& ref : after.made) {
    SCOPED_TRACE(ref->name());
    SceneObject& copy = *ref;
    EXPECT_NE(std::find(kept.begin(), kept.end(), &copy), kept.end()) << "made again instead of kept";
    EXPECT_EQ(copy.transform().parent(), &after.transform());
    EXPECT_EQ(copy.transform().localPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(copy.transform().localScale(), Vec3(2, 2, 2));
    EXPECT_FALSE(copy.activeSelf());
    // References inside the copy follow it to its new identity.
    const Link& link = *copy.GetComponent<Link>();
    SceneObject& lid = copy.transform().Find("Lid")->gameObject();
    SceneObject& base = copy.transform().Find("Base")->gameObject();
    const Link* handle = copy.transform().Find("Handle")->gameObject().GetComponent<Link>();
    EXPECT_EQ(link.target.Get(), &lid);
    ASSERT_EQ(link.links.size(), 2u);
    EXPECT_EQ(link.links[0].Get(), &lid);
    EXPECT_EQ(link.links[1].Get(), &base);
    EXPECT_EQ(base.GetComponent<Link>()->peer.Get(), handle);
    // Awake has not run on the copy yet. Switching it on must run it once on the root and on
    // Handle, just as for a copy made a moment ago.
    EXPECT_EQ(link.awakes, 0);
    copy.SetActive(true);
    EXPECT_EQ(link.awakes, 1);
    EXPECT_EQ(handle->awakes, 1);
    EXPECT_EQ(base.GetComponent<Link>()->awakes, 0) << "Base is switched off in the template";
  }
}

TEST_F(SpareCopiesTest, AKeptCopyJoinsTheSceneWhereAFreshOneWould) {
  // Reading where a copy is, and moving it, leaves marks on its transforms that a fresh copy has not.
  for (const auto& copy : PoolOf(engine).made) {
    static_cast<void>(copy->transform().Find("Handle")->position());
    copy->transform().SetParent(nullptr);
  }
  Reload();
  // A second engine that has loaded the scene once and never reloaded it gives the expected order
  // and counts.
  Engine fresh{EngineSettings{GRIDSWARMER_FIXTURES_DIR "/assets", "", 0}};
  Prepare(fresh);
  EXPECT_EQ(Listing(engine), Listing(fresh));
  for (std::size_t i = 0; i < engine.objects().size(); ++i) {
    // Comparing by index makes sense because the listings were just found equal, so index i is the
    // same object in both scenes.
    EXPECT_EQ(engine.objects()[i]->transform().changeCount(), fresh.objects()[i]->transform().changeCount())
        << engine.objects()[i]->name();
  }
}

// Colliders are told apart by the order they were made in (contacts and queries come in it): a
// copy handed out again is numbered as a copy made at that moment would be.
TEST_F(SpareCopiesTest, AHandedOutCopysCollidersComeAfterEverythingMadeBeforeIt) {
  const Template crate = engine.resources().LoadTemplate("Templates/Crate");
  // This copy is made before the reload but handed out last, so a number given when it was made
  // would come too early in the order.
  engine.PrepareCopy(crate);
  Reload();  // the new pool takes the three copies kept from the old one
  const std::uint64_t between = engine.CreateObject("between").AddComponent<BoxCollider>().creationIndex();
  SceneObject& prepared = engine.Instantiate(crate);
  std::vector<std::uint64_t> order;
  auto note = [&order](const SceneObject& copy) {
    // The root's collider is noted before the Lid's, so the order inside a copy is checked too.
    // Three pool copies, one box and the prepared copy give 6 + 1 + 2 = 9 numbers.
    order.push_back(copy.GetComponent<Collider>()->creationIndex());
    order.push_back(copy.transform().Find("Lid")->gameObject().GetComponent<Collider>()->creationIndex());
  };
  for (const auto& copy : PoolOf(engine).made) note(*copy);
  order.push_back(between);
  note(prepared);
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << ::testing::PrintToString(order);
  // is_sorted accepts equal neighbours; finding no equal pair as well means the numbers strictly
  // increase.
  EXPECT_EQ(std::adjacent_find(order.begin(), order.end()), order.end());
}

TEST_F(SpareCopiesTest, OnlyCopiesLeftAsTheyWereMadeAreKept) {
  struct Case {
    const char* what;
    std::function<void(Engine&, SceneObject&)> touch;
    bool kept;
  };
  const Case cases[] = {
      {"moved by its pool",
       [](Engine&, SceneObject& c) {
         c.transform().SetLocalPosition({5, 0, 0});
       },
       true},
      {"switched on and off",
       [](Engine&, SceneObject& c) {
         // The active flag ends as it began, but Awake has run in between, so the copy is no
         // longer as it was made.
         c.SetActive(true);
         c.SetActive(false);
       },
       false},
      {"claimed", [](Engine& e, SceneObject& c) { e.ClaimSpare(c); }, false},
      {"given a child", [](Engine& e, SceneObject& c) { e.CreateObject("extra", &c.transform()); }, false},
      {"given a component", [](Engine&, SceneObject& c) { c.transform().Find("Lid")->gameObject().AddComponent<Link>(); }, false},
      {"a child switched on", [](Engine&, SceneObject& c) { c.transform().Find("Base")->gameObject().SetActive(true); }, false},
      {"a child taken away", [](Engine&, SceneObject& c) { c.transform().Find("Lid")->SetParent(nullptr); }, false},
      {"a child swapped for a look-alike",
       [](Engine& e, SceneObject& c) {
         // The tick completes the removal before the new Handle is added. Name and component then
         // match the template, yet the child is not the one made with the copy.
         e.Destroy(c.transform().Find("Handle")->gameObject());
         e.Tick(kFrame);
         e.CreateObject("Handle", &c.transform()).AddComponent<Link>();
       },
       false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    // An engine per case keeps one case's changes from deciding the next one's result.
    Engine e{EngineSettings{GRIDSWARMER_FIXTURES_DIR "/assets", "", 0}};
    Prepare(e);
    SceneObject& copy = *PoolOf(e).made[0];
    test.touch(e, copy);
    // Set after the touch and just before the reload: a kept copy still carries 7, while a copy
    // made anew starts at 0.
    copy.GetComponent<Link>()->stamp = 7;
    e.LoadScene("Pools");
    e.Tick(kFrame);
    int stamped = 0;
    for (const auto& ref : PoolOf(e).made) stamped += ref->GetComponent<Link>()->stamp == 7 ? 1 : 0;
    EXPECT_EQ(stamped, test.kept ? 1 : 0);
    // A rejected copy is replaced, so the pool gets its three either way.
    EXPECT_EQ(PoolOf(e).made.size(), 3u);
  }
}

TEST_F(SpareCopiesTest, APreparedCopyWaitsOutsideTheSceneAndIsHandedOutAsIfMadeThen) {
  const Template crate = engine.resources().LoadTemplate("Templates/Crate");
  const std::size_t objects = engine.objects().size();
  const SceneObject& first = engine.PrepareCopy(crate);
  const SceneObject& second = engine.PrepareCopy(crate);
  // Waiting copies do not appear in the engine's object list, so scene queries over it cannot meet
  // them.
  EXPECT_EQ(engine.objects().size(), objects);
  EXPECT_FALSE(first.inScene());
  EXPECT_EQ(engine.WaitingCopies(crate), 2u);
  Reload();  // a prepared copy outlives the scene it was made in

  SceneObject& on = engine.Instantiate(crate);
  // Either copy may come first; the test does not fix the order in which waiting copies are used.
  EXPECT_TRUE(&on == &first || &on == &second);
  EXPECT_TRUE(on.activeInHierarchy());
  EXPECT_EQ(on.GetComponent<Link>()->awakes, 1);
  EXPECT_EQ(on.GetComponent<Link>()->target.Get(), &on.transform().Find("Lid")->gameObject());
  // The second waiting copy is handed out inactive and under a given parent, so its Awake count
  // has to stay 0, unlike the first one's.
  SceneObject& off = engine.InstantiateInactive(crate, &on.transform());
  EXPECT_TRUE(&off == &first || &off == &second);
  EXPECT_FALSE(off.activeSelf());
  EXPECT_EQ(off.GetComponent<Link>()->awakes, 0);
  EXPECT_EQ(engine.WaitingCopies(crate), 0u);
  EXPECT_NE(&engine.Instantiate(crate), &first) << "with none waiting, a copy is made";
}

TEST_F(SpareCopiesTest, ACopyUnderAKeptObjectStaysInTheScene) {
  SceneObject& keeper = engine.CreateObject("keeper");
  engine.DontDestroyOnLoad(keeper);
  const Ref<SceneObject> copy = PoolOf(engine).made[0];
  copy->transform().SetParent(&keeper.transform());
  Reload();
  // The parent decides: under a kept object the copy stays where it is and is not collected for
  // the new pool, so a Ref from before the reload still finds it.
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->inScene());
  EXPECT_EQ(copy->transform().parent(), &keeper.transform());
  EXPECT_NE(std::find(engine.objects().begin(), engine.objects().end(), copy.Get()), engine.objects().end());
}

}  // namespace
