// Trigger contacts: exact shapes, once per overlap, both sides in a fixed order, silence for
// disabled colliders and bodiless pairs, and handlers that change the scene under delivery.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

using namespace platform;

namespace {

constexpr double kStep = 1.0 / 60.0;  // one frame holds exactly one physics step

using Journal = std::vector<std::string>;

// Writes "listener<other" for every contact it hears, then runs an optional action.
class Ear final : public ComponentOf<Ear> {
 public:
  Journal* journal = nullptr;
  std::function<void(Collider&)> action;
  void OnTriggerEnter(Collider& other) override {
    journal->push_back(gameObject().name() + "<" + other.gameObject().name());
    if (action) action(other);
  }
};

enum class Body { None, Kinematic };

class PhysicsContacts : public ::testing::Test {
 protected:
  SceneObject& Box(const std::string& name, Vec3 position, Vec3 size = Vec3(1), Body body = Body::Kinematic,
                   bool trigger = true) {
    SceneObject& obj = Place(name, position, body);
    auto& box = obj.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(trigger);
    return obj;
  }
  SceneObject& Sphere(const std::string& name, Vec3 position, float radius, Body body = Body::Kinematic) {
    SceneObject& obj = Place(name, position, body);
    auto& sphere = obj.AddComponent<SphereCollider>();
    sphere.SetRadius(radius);
    sphere.SetIsTrigger(true);
    return obj;
  }
  SceneObject& Place(const std::string& name, Vec3 position, Body body) {
    SceneObject& obj = engine.CreateObject(name);
    obj.transform().SetPosition(position);
    obj.AddComponent<Ear>().journal = &heard;
    if (body == Body::Kinematic) obj.AddComponent<RigidBody>().SetIsKinematic(true);
    return obj;
  }
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) engine.Tick(kStep);
  }

  Journal heard;  // declared before the engine: handlers may still write while it shuts down
  Engine engine;
};

struct ShapeCase {
  const char* name;
  ColliderShape shape;
  Vec3 position;
  Vec3 eulerDegrees;
  bool overlaps;
};

// A unit box at the origin meets a second collider whose bounds overlap the box's in every case:
// only the exact shapes tell the cases apart.
TEST_F(PhysicsContacts, OnlyShapesThatReallyOverlapReport) {
  const ShapeCase cases[] = {
      {"box into box", ColliderShape::Box, {0.9f, 0, 0}, {0, 0, 0}, true},
      {"box face to face", ColliderShape::Box, {1.0f, 0, 0}, {0, 0, 0}, false},
      {"turned box off the corner", ColliderShape::Box, {1.05f, 0, 1.05f}, {0, 45, 0}, false},
      {"turned box reaching in", ColliderShape::Box, {0.8f, 0, 0.8f}, {0, 45, 0}, true},
      {"sphere off the edge", ColliderShape::Sphere, {0.72f, 0.72f, 0}, {0, 0, 0}, false},
      {"sphere into the face", ColliderShape::Sphere, {0.75f, 0, 0}, {0, 0, 0}, true},
      {"capsule cap off the edge", ColliderShape::Capsule, {0.65f, 0.95f, 0}, {0, 0, 0}, false},
      {"capsule side into the face", ColliderShape::Capsule, {0.65f, 0, 0}, {0, 0, 0}, true},
      {"slanted capsule across the edge", ColliderShape::Capsule, {0.8f, 0.8f, 0}, {0, 0, 45}, false},
      {"slanted capsule along the diagonal", ColliderShape::Capsule, {0.8f, 0.8f, 0}, {0, 0, -45}, true},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    SceneObject& box = Box("box", Vec3(0));
    SceneObject& other = engine.CreateObject("other");
    other.transform().SetPosition(c.position);
    other.transform().SetEulerAngles(c.eulerDegrees);
    other.AddComponent<Ear>().journal = &heard;
    switch (c.shape) {
      case ColliderShape::Box: other.AddComponent<BoxCollider>(); break;
      case ColliderShape::Sphere: other.AddComponent<SphereCollider>().SetRadius(0.3f); break;
      case ColliderShape::Capsule: {
        auto& capsule = other.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.2f);
        capsule.SetHeight(1.0f);
        break;
      }
    }
    Step();
    EXPECT_EQ(heard.size(), c.overlaps ? 2u : 0u);
    engine.Destroy(box);
    engine.Destroy(other);
    Step();
  }
}

struct CapsuleCase {
  const char* name;
  ColliderShape first;  // at the origin: a unit box, or the same upright capsule as the second
  Vec3 position;        // of the second, a capsule of radius 0.2 and height 1
  Vec3 eulerDegrees;
  bool overlaps;
};

// Characters are capsules: against each other (the rounded ends matter) and standing on a tile's
// top face, where touching exactly is not overlapping and sinking past the slop is.
TEST_F(PhysicsContacts, CapsulesReportOnlyRealOverlaps) {
  const CapsuleCase cases[] = {
      {"side by side, a hair apart", ColliderShape::Capsule, {0.41f, 0, 0}, {0, 0, 0}, false},
      {"side by side, touching", ColliderShape::Capsule, {0.4f, 0, 0}, {0, 0, 0}, false},
      {"side by side, pressed together", ColliderShape::Capsule, {0.39f, 0, 0}, {0, 0, 0}, true},
      {"crossed at the middle", ColliderShape::Capsule, {0.3f, 0, 0}, {90, 0, 0}, true},
      {"crossed over the end, clear", ColliderShape::Capsule, {0.3f, 0.6f, 0}, {90, 0, 0}, false},
      {"crossed over the end, interlocked", ColliderShape::Capsule, {0.25f, 0.55f, 0}, {90, 0, 0}, true},
      {"ends miss diagonally", ColliderShape::Capsule, {0.3f, 0.95f, 0}, {0, 0, 0}, false},
      {"ends meet diagonally", ColliderShape::Capsule, {0.3f, 0.85f, 0}, {0, 0, 0}, true},
      {"slanted past the end", ColliderShape::Capsule, {0.6f, 0.9f, 0}, {0, 0, -45}, false},
      {"slanted over the side", ColliderShape::Capsule, {0.35f, 0.2f, 0}, {0, 0, 30}, true},
      {"standing on the top face", ColliderShape::Box, {0, 1.0f, 0}, {0, 0, 0}, false},
      {"sunk within the slop", ColliderShape::Box, {0, 0.99995f, 0}, {0, 0, 0}, false},
      {"sunk past the slop", ColliderShape::Box, {0, 0.9997f, 0}, {0, 0, 0}, true},
      {"standing on the top edge", ColliderShape::Box, {0.5f, 1.0f, 0.5f}, {0, 0, 0}, false},
  };
  auto addCapsule = [](SceneObject& obj) {
    auto& capsule = obj.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.2f);
    capsule.SetHeight(1.0f);
    capsule.SetIsTrigger(true);
  };
  for (const CapsuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    SceneObject& first = c.first == ColliderShape::Box ? Box("first", Vec3(0)) : Place("first", Vec3(0), Body::Kinematic);
    if (c.first == ColliderShape::Capsule) addCapsule(first);
    SceneObject& other = Place("other", c.position, Body::None);
    other.transform().SetEulerAngles(c.eulerDegrees);
    addCapsule(other);
    Step();
    EXPECT_EQ(heard.size(), c.overlaps ? 2u : 0u);
    engine.Destroy(first);
    engine.Destroy(other);
    Step();
  }
}

struct CapsuleBoxCase {
  const char* name;
  Vec3 boxEulerDegrees;  // a unit box at the origin, turned
  Vec3 position;         // of a capsule of radius 0.2 and height 1
  Vec3 eulerDegrees;
  bool overlaps;
};

// Capsules against turned boxes, across edges and corners: each capsule sits about a centimetre
// inside or outside the box, so its side, its rounded ends and the box's corners all decide.
TEST_F(PhysicsContacts, CapsulesMeetBoxesOnTheirExactShapes) {
  const CapsuleBoxCase cases[] = {
      {"beside a turned box's corner, clear", {0, 45, 0}, {0.92f, 0, 0}, {0, 0, 0}, false},
      {"beside a turned box's corner, pressed in", {0, 45, 0}, {0.89f, 0, 0}, {0, 0, 0}, true},
      {"lying just above the top face", {0, 0, 0}, {0, 0.71f, 0}, {0, 0, 90}, false},
      {"lying sunk into the top face", {0, 0, 0}, {0, 0.69f, 0}, {0, 0, 90}, true},
      {"end under the bottom corner, clear", {0, 0, 0}, {0.6f, -1.0f, 0.6f}, {0, 0, 0}, false},
      {"end under the bottom corner, reaching it", {0, 0, 0}, {0.55f, -0.95f, 0.55f}, {0, 0, 0}, true},
      {"right through the box", {0, 0, 0}, {0, 0, 0}, {30, 0, 60}, true},
      {"along a tilted box's top edge, clear", {0, 0, 45}, {0, 0.92f, 0}, {90, 0, 0}, false},
      {"along a tilted box's top edge, pressed in", {0, 0, 45}, {0, 0.89f, 0}, {90, 0, 0}, true},
      {"skewed past a corner, clear", {0, 0, 0}, {0.65f, 0.65f, 0.55f}, {0, 45, 45}, false},
      {"skewed past a corner, grazing it", {0, 0, 0}, {0.63f, 0.63f, 0.55f}, {0, 45, 45}, true},
      {"skewed past a box turned every way, clear", {20, 30, 10}, {0.8f, 0.6f, 0.5f}, {0, 45, 45}, false},
      {"skewed past a box turned every way, grazing it", {20, 30, 10}, {0.75f, 0.6f, 0.5f}, {0, 45, 45}, true},
  };
  for (const CapsuleBoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    SceneObject& box = Box("box", Vec3(0));
    box.transform().SetEulerAngles(c.boxEulerDegrees);
    SceneObject& other = Place("other", c.position, Body::None);
    other.transform().SetEulerAngles(c.eulerDegrees);
    auto& capsule = other.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.2f);
    capsule.SetHeight(1.0f);
    Step();
    EXPECT_EQ(heard.size(), c.overlaps ? 2u : 0u);
    engine.Destroy(box);
    engine.Destroy(other);
    Step();
  }
}

TEST_F(PhysicsContacts, ReportedOncePerOverlapAndAgainAfterSeparating) {
  SceneObject& mover = Box("mover", Vec3(0));
  Box("still", Vec3(0.5f, 0, 0), Vec3(1), Body::None);
  Step(5);
  EXPECT_EQ(heard, (Journal{"mover<still", "still<mover"}));

  mover.transform().SetPosition(Vec3(3, 0, 0));
  Step(2);
  EXPECT_EQ(heard.size(), 2u);
  mover.transform().SetPosition(Vec3(0.2f, 0, 0));
  Step(3);
  EXPECT_EQ(heard.size(), 4u);
}

// Pairs go in creation order of their colliders; inside a pair the side carrying the world's
// first-hearer tag hears first, the earlier-created collider when no side (or no tag) decides.
TEST_F(PhysicsContacts, DeliveryOrderIsFixed) {
  struct Case {
    const char* firstHearerTag;
    Journal expected;
  };
  const Case cases[] = {
      {"", {"obstacle<tile", "tile<obstacle", "obstacle<human", "human<obstacle"}},
      {"Settler", {"tile<obstacle", "obstacle<tile", "obstacle<human", "human<obstacle"}},
      {"Untagged", {"obstacle<tile", "tile<obstacle", "obstacle<human", "human<obstacle"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstHearerTag);
    heard.clear();
    engine.System<PhysicsWorld>().SetFirstHearerTag(c.firstHearerTag);
    SceneObject& obstacle = Box("obstacle", Vec3(0), Vec3(1), Body::None);
    SceneObject& tile = Box("tile", Vec3(0.5f, 0, 0));
    tile.SetTag("Settler");
    SceneObject& human = Box("human", Vec3(-0.5f, 0, 0));
    Step();
    EXPECT_EQ(heard, c.expected);
    for (SceneObject* obj : {&obstacle, &tile, &human}) engine.Destroy(*obj);
    Step();
  }
}

enum class Silence { DisableCollider, DeactivateObject, DisableThenEnable };

TEST_F(PhysicsContacts, DisabledCollidersAndInactiveObjectsReportNothing) {
  struct Case {
    const char* name;
    Silence how;
    std::size_t heardAfter;
  };
  const Case cases[] = {
      {"collider disabled", Silence::DisableCollider, 0},
      {"object inactive", Silence::DeactivateObject, 0},
      {"disabled, then enabled while overlapping", Silence::DisableThenEnable, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    SceneObject& quiet = Box("quiet", Vec3(5, 0, 0));
    SceneObject& loud = Box("loud", Vec3(5.5f, 0, 0));
    if (c.how == Silence::DeactivateObject) {
      quiet.SetActive(false);
    } else {
      quiet.GetComponent<BoxCollider>()->SetEnabled(false);
    }
    Step(3);
    if (c.how == Silence::DisableThenEnable) quiet.GetComponent<BoxCollider>()->SetEnabled(true);
    Step(3);
    EXPECT_EQ(heard.size(), c.heardAfter);
    engine.Destroy(quiet);
    engine.Destroy(loud);
    Step();
  }
}

// Board tiles and obstacles move past each other by transform: neither carries a body, so
// they never hear each other. A body on an ancestor (the crowd) makes a tile heard.
TEST_F(PhysicsContacts, APairNeedsABodyOnOneSide) {
  Box("obstacle", Vec3(0), Vec3(1), Body::None);
  Box("boardTile", Vec3(0.5f, 0, 0), Vec3(1), Body::None);
  Step(2);
  EXPECT_TRUE(heard.empty());

  SceneObject& crowd = engine.CreateObject("crowd");
  crowd.transform().SetPosition(Vec3(0, 0, 10));
  crowd.AddComponent<RigidBody>().SetIsKinematic(true);
  SceneObject& crowdTile = engine.CreateObject("crowdTile", &crowd.transform());
  crowdTile.AddComponent<Ear>().journal = &heard;
  crowdTile.AddComponent<BoxCollider>().SetIsTrigger(true);
  Step();
  EXPECT_TRUE(heard.empty());
  crowd.transform().SetPosition(Vec3(-0.5f, 0, 0));
  Step();
  EXPECT_EQ(heard, (Journal{"obstacle<crowdTile", "crowdTile<obstacle"}));
}

// Neither collider moves: only the body above the stone comes and goes, by a body added to its
// holder and by the stone changing parents in place.
TEST_F(PhysicsContacts, StillCollidersHearOfTheBodyTheyComeUnder) {
  Box("tile", Vec3(0), Vec3(1), Body::None);
  SceneObject& holder = engine.CreateObject("holder");
  SceneObject& shelf = engine.CreateObject("shelf");
  SceneObject& stone = Box("stone", Vec3(0.5f, 0, 0), Vec3(1), Body::None);
  stone.transform().SetParent(&holder.transform());
  Step(2);
  EXPECT_TRUE(heard.empty());

  holder.AddComponent<RigidBody>().SetIsKinematic(true);
  Step();
  EXPECT_EQ(heard, (Journal{"tile<stone", "stone<tile"}));

  heard.clear();
  stone.transform().SetParent(&shelf.transform());
  Step();
  EXPECT_TRUE(heard.empty());
  stone.transform().SetParent(&holder.transform());
  Step();
  EXPECT_EQ(heard, (Journal{"tile<stone", "stone<tile"}));
}

// A pair in one contact group is silent while it overlaps; it begins once the groups differ and
// falls silent again when they match, as if the two had parted and met. A collider reaching
// over many cells (a board) is searched apart from the small ones and keeps to groups too.
TEST_F(PhysicsContacts, APairInOneContactGroupBeginsWhenTheGroupsDiffer) {
  struct Case {
    const char* name;
    Vec3 size;
  };
  for (const Case& c : {Case{"side by side", Vec3(1)}, Case{"over many cells", Vec3(60, 1, 60)}}) {
    SCOPED_TRACE(c.name);
    heard.clear();
    SceneObject& a = Box("a", Vec3(0));
    SceneObject& b = Box("b", Vec3(0.5f, 0, 0), c.size);
    // Small colliders far off keep the cells at the small ones' size.
    std::vector<SceneObject*> others;
    for (int i = 0; i < 3; ++i) others.push_back(&Box("far" + std::to_string(i), Vec3(200.0f + 3.0f * i, 0, 0)));
    Collider& cb = *b.GetComponent<Collider>();
    a.GetComponent<Collider>()->SetContactGroup(3);
    cb.SetContactGroup(3);
    Step(2);
    EXPECT_TRUE(heard.empty());
    cb.SetContactGroup(4);
    Step(2);
    EXPECT_EQ(heard, (Journal{"a<b", "b<a"}));
    cb.SetContactGroup(3);
    Step();
    cb.SetContactGroup(0);
    Step();
    EXPECT_EQ(heard, (Journal{"a<b", "b<a", "a<b", "b<a"}));
    engine.Destroy(a);
    engine.Destroy(b);
    for (SceneObject* obj : others) engine.Destroy(*obj);
    Step();
  }
}

TEST_F(PhysicsContacts, CollidersAttachedToOneBodyIgnoreEachOther) {
  SceneObject& body = Box("body", Vec3(0));
  SceneObject& limb = engine.CreateObject("limb", &body.transform());
  limb.AddComponent<Ear>().journal = &heard;
  limb.AddComponent<SphereCollider>().SetIsTrigger(true);
  Step(2);
  EXPECT_TRUE(heard.empty());
}

TEST_F(PhysicsContacts, DestroyingTheBodyLeavesAPlainCollider) {
  SceneObject& human = Box("human", Vec3(0));
  Box("tile", Vec3(0, 0, 5), Vec3(1), Body::None);
  Box("other", Vec3(0, 0, -5));
  Step();
  engine.Destroy(*human.GetComponent<RigidBody>());
  Step();
  ASSERT_EQ(human.GetComponent<RigidBody>(), nullptr);

  human.transform().SetPosition(Vec3(0, 0, 4.5f));  // plain against plain: silent
  Step();
  EXPECT_TRUE(heard.empty());
  human.transform().SetPosition(Vec3(0, 0, -4.5f));  // plain against a body: heard
  Step();
  EXPECT_EQ(heard, (Journal{"human<other", "other<human"}));
}

// A tile under a scaled parent at x = 2: its unit box spans 2 ± scale/2, the human's box ends at 0.5.
TEST_F(PhysicsContacts, ShapesFollowWorldScale) {
  SceneObject& world = engine.CreateObject("world");
  world.transform().SetPosition(Vec3(2, 0, 0));
  SceneObject& tile = engine.CreateObject("tile", &world.transform());
  tile.AddComponent<Ear>().journal = &heard;
  tile.AddComponent<BoxCollider>().SetIsTrigger(true);
  Box("human", Vec3(0));
  const struct {
    float scale;
    std::size_t heardSoFar;
  } steps[] = {{1.0f, 0}, {2.8f, 0}, {3.2f, 2}, {2.8f, 2}, {3.2f, 4}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.scale);
    world.transform().SetLocalScale(Vec3(s.scale));
    Step();
    EXPECT_EQ(heard.size(), s.heardSoFar);
  }
}

enum class Act { DestroyOther, DeactivateOther, ReparentOther, DisableOwnCollider };

// The first handler of a step changes the scene; the rest of the step's deliveries cope.
TEST_F(PhysicsContacts, HandlersMayChangeTheSceneDuringDelivery) {
  struct Case {
    const char* name;
    Act act;
    Journal expected;
  };
  const std::vector<Case> cases = {
      // The destroyed object still answers until the end of the frame.
      {"destroy the other", Act::DestroyOther, {"a<b", "b<a", "a<c", "c<a"}},
      {"deactivate the other", Act::DeactivateOther, {"a<b", "a<c", "c<a"}},
      {"reparent the other", Act::ReparentOther, {"a<b", "b<a", "a<c", "c<a"}},
      // The contact in hand still reaches the other side; later ones of the switched-off collider do not.
      {"disable own collider", Act::DisableOwnCollider, {"a<b", "b<a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    SceneObject& holder = engine.CreateObject("holder");
    SceneObject& a = Box("a", Vec3(0));
    SceneObject& b = Box("b", Vec3(0.5f, 0, 0));
    SceneObject& cc = Box("c", Vec3(-0.5f, 0, 0));
    const std::vector<Ref<SceneObject>> made{&holder, &a, &b, &cc};
    bool once = true;
    a.GetComponent<Ear>()->action = [&, act = c.act](Collider& other) {
      if (!once) return;
      once = false;
      switch (act) {
        case Act::DestroyOther: engine.Destroy(other.gameObject()); break;
        case Act::DeactivateOther: other.gameObject().SetActive(false); break;
        case Act::ReparentOther: other.transform().SetParent(&holder.transform()); break;
        case Act::DisableOwnCollider: a.GetComponent<BoxCollider>()->SetEnabled(false); break;
      }
    };
    Step(3);
    EXPECT_EQ(heard, c.expected);
    for (const Ref<SceneObject>& obj : made) {
      if (obj) engine.Destroy(*obj);  // a handler may have destroyed it already
    }
    Step(2);
  }
}

}  // namespace

// Spheres piled densely and shuffled a little every step, a few of them big enough to reach
// over much of the pile, half of them in two contact groups: every pair that begins to overlap,
// within no group, is heard once, in creation order, exactly as a check of every pair against
// every other finds it.
TEST_F(PhysicsContacts, ADensePileHearsEveryPairThatBeginsAndNoOther) {
  constexpr int kSmall = 300;
  constexpr float kClear = 2e-3f;  // no pair is left this close to touching, where rounding decides
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  struct Ball {
    SceneObject* obj;
    Vec3 centre;
    float radius;
    std::uint32_t group;
  };
  std::vector<Ball> balls;
  for (int i = 0; i < kSmall + 3; ++i) {
    const bool big = i % 100 == 50;
    const float radius = big ? 6.0f : 0.05f + 0.2f * unit(random);
    // Groups 1 and 2 for half the balls, the big ones among them.
    const auto group = static_cast<std::uint32_t>(i % 4 < 2 ? i % 4 : 0);
    SceneObject& obj = Sphere("s" + std::to_string(i), Vec3(0), radius);
    obj.GetComponent<Collider>()->SetContactGroup(group);
    balls.push_back({&obj, Vec3(0), radius, group});
  }
  const auto overlap = [](const Ball& a, const Ball& b) {
    const bool grouped = a.group != 0 && a.group == b.group;
    return !grouped && glm::length(a.centre - b.centre) < a.radius + b.radius;
  };
  const auto clear = [&](std::size_t i) {
    for (std::size_t j = 0; j < balls.size(); ++j) {
      if (j != i && std::abs(glm::length(balls[i].centre - balls[j].centre) - balls[i].radius - balls[j].radius) < kClear) {
        return false;
      }
    }
    return true;
  };
  std::vector<std::vector<bool>> before(balls.size(), std::vector<bool>(balls.size(), false));
  for (int step = 0; step < 6; ++step) {
    SCOPED_TRACE(step);
    for (std::size_t i = 0; i < balls.size(); ++i) {
      do {
        balls[i].centre = Vec3(4 * unit(random), 0.5f * unit(random), 4 * unit(random));
        if (balls[i].radius > 1) balls[i].centre.x += 9;  // the big ones reach in from the side
      } while (!clear(i));
      balls[i].obj->transform().SetPosition(balls[i].centre);
    }
    Journal expected;
    for (std::size_t i = 0; i < balls.size(); ++i) {
      for (std::size_t j = i + 1; j < balls.size(); ++j) {
        const bool now = overlap(balls[i], balls[j]);
        if (now && !before[i][j]) {
          expected.push_back(balls[i].obj->name() + "<" + balls[j].obj->name());
          expected.push_back(balls[j].obj->name() + "<" + balls[i].obj->name());
        }
        before[i][j] = now;
      }
    }
    heard.clear();
    Step();
    EXPECT_GT(expected.size(), 100u);  // the pile is dense
    EXPECT_EQ(heard, expected);
  }
}
