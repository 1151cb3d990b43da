// Physics::OverlapBox: exact shapes, creation order, transforms as they stand, bad input.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"

using namespace platform;

namespace {

// Keeps the order it is given, so an EXPECT_EQ on the result checks the order of the colliders as
// well as which ones were found.
std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
  std::vector<std::string> names;
  for (const Collider* c : colliders) names.push_back(c->gameObject().name());
  return names;
}

// gtest builds a new fixture object for each test, so each test has an engine of its own and no
// collider is left over from the test before.
class PhysicsOverlap : public ::testing::Test {
 protected:
  // Adds a trigger with no rigid body. The tests that expect these spheres in a result therefore
  // also show that an overlap query reports triggers.
  SceneObject& Sphere(const std::string& name, Vec3 position, float radius = 0.25f) {
    SceneObject& obj = engine.CreateObject(name);
    obj.transform().SetPosition(position);
    auto& sphere = obj.AddComponent<SphereCollider>();
    sphere.SetRadius(radius);
    sphere.SetIsTrigger(true);
    return obj;
  }

  Engine engine;
};

// Colliders come back in the order they were created, whatever order they were enabled in.
TEST_F(PhysicsOverlap, ReturnsCollidersInCreationOrder) {
  // Pointers are kept because the objects are switched on and off again by index below.
  std::vector<SceneObject*> made;
  for (const char* name : {"first", "second", "third", "fourth"}) {
    // The argument is worked out before push_back grows the vector, so the spheres stand at x = 0,
    // 0.1, 0.2 and 0.3, well inside the box of the query.
    made.push_back(&Sphere(name, Vec3(0.1f * static_cast<float>(made.size()), 0, 0)));
    // Switched off right after creation, so that the loop below alone decides the order in which
    // they are enabled.
    made.back()->SetActive(false);
  }
  // Enables them as fourth, third, second, first. A list kept in the order of enabling would come
  // back reversed and fail the check below.
  for (int i = 3; i >= 0; --i) made[i]->SetActive(true);
  // Index 2 is "third". Its object stays active and only the component is disabled, which must be
  // enough to take it out of the result.
  made[2]->GetComponent<SphereCollider>()->SetEnabled(false);
  EXPECT_EQ(Names(Physics::OverlapBox(Vec3(0), Vec3(1))), (std::vector<std::string>{"first", "second", "fourth"}));
}

TEST_F(PhysicsOverlap, TestsTheExactShapes) {
  // The second argument of OverlapBox is half the box's size, so Vec3(1) reaches from -1 to 1 on
  // each axis. This sphere lies wholly within it.
  Sphere("inside", Vec3(0.5f, 0, 0));
  // Its bounds start at 1.2 - 0.25 = 0.95 on x and y, but the nearest point of the box is (1, 1,
  // 0), about 0.283 away and so more than the radius of 0.25.
  Sphere("beyondTheCorner", Vec3(1.2f, 1.2f, 0));  // its bounds reach into the box, it does not
  // The same x as the sphere above, but with y = 0 the nearest point is on the face at x = 1. The
  // distance is 0.2, less than the radius, so this one counts.
  Sphere("onTheFace", Vec3(1.2f, 0, 0));
  SceneObject& turned = engine.CreateObject("turnedBox");
  // A cube with edges of 1, turned by 45 degrees, reaches 0.707 along x and z, so its bounds start
  // near 0.793. Its slanted side is where the distances from the centre in x and z add up to
  // 0.707. For the box's corner at x = z = 1 they add up to 0.5 + 0.5 = 1, so the two do not
  // touch.
  turned.transform().SetPosition(Vec3(1.5f, 0, 1.5f));
  turned.transform().SetEulerAngles(Vec3(0, 45, 0));
  turned.AddComponent<BoxCollider>();  // a diamond whose bounds cover the box's corner; it stops short
  EXPECT_EQ(Names(Physics::OverlapBox(Vec3(0), Vec3(1))), (std::vector<std::string>{"inside", "onTheFace"}));
}

TEST_F(PhysicsOverlap, SeesTransformsAsTheyStandNow) {
  SceneObject& world = engine.CreateObject("world");
  SceneObject& human = Sphere("human", Vec3(0));
  human.transform().SetParent(&world.transform());
  // One step with the sphere at the origin, so that physics has had the chance to take in a
  // position that is about to be out of date.
  engine.Tick(1.0 / 60.0);
  world.transform().SetPosition(Vec3(0, 0, -10));  // no physics step since
  // Only the parent was moved. The query has to carry that down to the child by itself: an old
  // position would be found here and missed by the next check.
  EXPECT_TRUE(Physics::OverlapBox(Vec3(0), Vec3(1)).empty());
  EXPECT_EQ(Physics::OverlapBox(Vec3(0, 0, -10), Vec3(1)).size(), 1u);
}

TEST_F(PhysicsOverlap, FindsBodiesAndPlainCollidersAlike) {
  // No tick runs in this test, so the colliders must be found as soon as they are added, with or
  // without a body.
  Sphere("plain", Vec3(0));
  Sphere("kinematic", Vec3(0.2f, 0, 0)).AddComponent<RigidBody>().SetIsKinematic(true);
  // Unlike the two spheres, this one is not set to be a trigger.
  SceneObject& solid = engine.CreateObject("solid");
  solid.AddComponent<CapsuleCollider>();
  EXPECT_EQ(Names(Physics::OverlapBox(Vec3(0), Vec3(0.5f))), (std::vector<std::string>{"plain", "kinematic", "solid"}));
}

// Editing a collider reshapes it at once: each edit takes the shape out past x = 0.85.
TEST_F(PhysicsOverlap, ShapeEditsTakeEffect) {
  // `make` adds a collider that ends short of the probe at x = 0.85, and `edit` changes one
  // property so that it reaches it.
  struct Case {
    const char* name;
    std::function<void(SceneObject&)> make;
    std::function<void(SceneObject&)> edit;
  };
  const Case cases[] = {
      {"box size", [](SceneObject& o) { o.AddComponent<BoxCollider>(); },
       [](SceneObject& o) { o.GetComponent<BoxCollider>()->SetSize(Vec3(1.8f, 1, 1)); }},
      {"sphere radius", [](SceneObject& o) { o.AddComponent<SphereCollider>(); },
       [](SceneObject& o) { o.GetComponent<SphereCollider>()->SetRadius(0.9f); }},
      {"capsule direction", [](SceneObject& o) { o.AddComponent<CapsuleCollider>().SetRadius(0.2f); },
       [](SceneObject& o) { o.GetComponent<CapsuleCollider>()->SetDirection(CapsuleCollider::Axis::X); }},
      {"capsule height along x",
       [](SceneObject& o) {
         // The axis is turned to x before the height is set, because a capsule standing along y
         // would never reach the probe by growing taller.
         auto& c = o.AddComponent<CapsuleCollider>();
         c.SetDirection(CapsuleCollider::Axis::X);
         c.SetHeight(1);
       },
       [](SceneObject& o) { o.GetComponent<CapsuleCollider>()->SetHeight(1.8f); }},
      {"centre", [](SceneObject& o) { o.AddComponent<SphereCollider>(); },
       [](SceneObject& o) { o.GetComponent<SphereCollider>()->SetCenter(Vec3(0.4f, 0, 0)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& obj = engine.CreateObject("shape");
    c.make(obj);
    // The probe covers x from 0.84 to 0.86. A box of size 1.8 ends at 0.9 and so covers it, as
    // does a sphere of radius 0.9.
    EXPECT_TRUE(Physics::OverlapBox(Vec3(0.85f, 0, 0), Vec3(0.01f)).empty());
    // Lets a step run with the old shape. There is no tick between the edit and the next query, so
    // the edit has to show without one.
    engine.Tick(1.0 / 60.0);
    c.edit(obj);
    EXPECT_EQ(Physics::OverlapBox(Vec3(0.85f, 0, 0), Vec3(0.01f)).size(), 1u);
    // The next case begins by expecting an empty probe, so this stretched shape must be gone by
    // then. The tick gives the engine a frame to finish the removal.
    engine.Destroy(obj);
    engine.Tick(1.0 / 60.0);
  }
}

// A collider that stood still for a while still follows any change above it or to itself.
TEST_F(PhysicsOverlap, StillCollidersFollowLaterChanges) {
  // `nowAt` is a point that the shape misses before the edit and covers after it.
  struct Case {
    const char* name;
    std::function<void(SceneObject& grandparent, SceneObject& shape)> edit;
    Vec3 nowAt;
  };
  // The sphere starts at (0, 0.85, 0). A turn of -90 degrees about z takes that to (0.85, 0, 0). A
  // scale of 2 puts the centre at y = 1.7 and makes the radius 0.5, so the sphere ends at 2.2 and
  // covers 2.1. With the old radius it would end at 1.95, so that case checks the size as well as
  // the place.
  const Case cases[] = {
      {"grandparent moved", [](SceneObject& g, SceneObject&) { g.transform().SetPosition(Vec3(0.85f, -0.85f, 0)); },
       Vec3(0.85f, 0, 0)},
      {"grandparent turned", [](SceneObject& g, SceneObject&) { g.transform().SetEulerAngles(Vec3(0, 0, -90)); },
       Vec3(0.85f, 0, 0)},
      {"grandparent scaled", [](SceneObject& g, SceneObject&) { g.transform().SetLocalScale(Vec3(2)); }, Vec3(0, 2.1f, 0)},
      {"centre moved", [](SceneObject&, SceneObject& o) { o.GetComponent<SphereCollider>()->SetCenter(Vec3(0.85f, -0.85f, 0)); },
       Vec3(0.85f, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& grandparent = engine.CreateObject("grandparent");
    SceneObject& parent = engine.CreateObject("parent");
    parent.transform().SetParent(&grandparent.transform());
    parent.transform().SetLocalPosition(Vec3(0, 0.85f, 0));
    SceneObject& shape = Sphere("shape", Vec3(0));
    // `false` keeps the local position of zero, so the sphere jumps to its parent at y = 0.85
    // instead of staying at the origin.
    shape.transform().SetParent(&parent.transform(), false);
    // Several steps without a change, so that the collider counts as still before the edit.
    for (int i = 0; i < 3; ++i) engine.Tick(1.0 / 60.0);
    EXPECT_TRUE(Physics::OverlapBox(c.nowAt, Vec3(0.01f)).empty());
    c.edit(grandparent, shape);
    engine.Tick(1.0 / 60.0);
    EXPECT_EQ(Physics::OverlapBox(c.nowAt, Vec3(0.01f)).size(), 1u);
    // Destroying the top of the chain must take the sphere along, or the first case's sphere would
    // still be at (0.85, 0, 0) when the second expects nothing there.
    engine.Destroy(grandparent);
    engine.Tick(1.0 / 60.0);
  }
}

// Colliders are told apart from other components by a flag of their own, which a copy must
// carry too: a copied collider that did not answer as one would never join the world.
TEST_F(PhysicsOverlap, EveryShapeAndItsCopyAnswerAsColliders) {
  const std::vector<std::pair<const char*, std::function<Collider&(SceneObject&)>>> shapes = {
      {"box", [](SceneObject& o) -> Collider& { return o.AddComponent<BoxCollider>(); }},
      {"sphere", [](SceneObject& o) -> Collider& { return o.AddComponent<SphereCollider>(); }},
      {"capsule", [](SceneObject& o) -> Collider& { return o.AddComponent<CapsuleCollider>(); }},
  };
  for (const auto& [name, add] : shapes) {
    SCOPED_TRACE(name);
    SceneObject& obj = engine.CreateObject(name);
    // A kinematic body is not moved by gravity or contacts, so the original and its copy both stay
    // at the origin through the tick. Being added first, it is also a component that the lookup
    // for Collider has to pass over.
    obj.AddComponent<RigidBody>().SetIsKinematic(true);
    Collider& collider = add(obj);
    EXPECT_EQ(obj.GetComponent<Collider>(), &collider);
    SceneObject& copy = engine.Instantiate(obj);
    Collider* copied = copy.GetComponent<Collider>();
    // ASSERT rather than EXPECT, because the pointer is dereferenced below.
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, &collider);
    EXPECT_EQ(copied->shape(), collider.shape());
    engine.Tick(1.0 / 60.0);
    // Two hits mean that the copy has joined the physics world beside the original.
    EXPECT_EQ(Physics::OverlapBox(Vec3(0), Vec3(0.1f)).size(), 2u);
    engine.Destroy(obj);
    engine.Destroy(copy);
    engine.Tick(1.0 / 60.0);
  }
  // The opposite case: a component that is no collider must not be returned as one.
  SceneObject& bodyOnly = engine.CreateObject("bodyOnly");
  bodyOnly.AddComponent<RigidBody>();
  EXPECT_EQ(bodyOnly.GetComponent<Collider>(), nullptr);
}

TEST_F(PhysicsOverlap, ColliderQueriesListEveryShapeInSceneOrder) {
  SceneObject& first = engine.CreateObject("first");
  Collider& capsule = first.AddComponent<CapsuleCollider>();
  // Asked once before the other colliders exist, so the later queries must take in what has
  // changed since.
  EXPECT_EQ(engine.FindObjectsOfType<Collider>(), (std::vector<Collider*>{&capsule}));
  SceneObject& second = engine.CreateObject("second");
  Collider& sphere = second.AddComponent<SphereCollider>();
  Collider& box = first.AddComponent<BoxCollider>();  // an older object's: before the sphere
  second.AddComponent<RigidBody>();
  // Objects come in the order of their creation, and the colliders of one object in the order they
  // were added. The rigid body is not listed.
  EXPECT_EQ(engine.FindObjectsOfType<Collider>(), (std::vector<Collider*>{&capsule, &box, &sphere}));
  // Destroys one component only, so its object and the box on it must remain in the list.
  engine.Destroy(capsule);
  engine.Tick(1.0 / 60.0);
  EXPECT_EQ(engine.FindObjectsOfType<Collider>(), (std::vector<Collider*>{&box, &sphere}));
}

TEST_F(PhysicsOverlap, BadExtentsAreAnErrorNotAResult) {
  // A valid box around the origin would find this sphere, so an empty result below can only come
  // from the extents being refused.
  Sphere("human", Vec3(0));
  std::vector<std::string> errors;
  engine.log().sinks().AddListener([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) errors.emplace_back(text);
  });
  // One bad component is enough: a negative one, one that is not a number, and an infinite one.
  const Vec3 bad[] = {Vec3(-1, 1, 1), Vec3(1, NAN, 1), Vec3(INFINITY, 1, 1)};
  for (const Vec3& extents : bad) EXPECT_TRUE(Physics::OverlapBox(Vec3(0), extents).empty());
  // One error for each of the three calls.
  EXPECT_EQ(errors.size(), 3u);
}

}  // namespace
