// Transforms: world values through parents, reparenting, Euler order, look-at.

#include <gtest/gtest.h>

#include "platform/core/engine.h"

using namespace platform;

namespace {

// Compares with an absolute tolerance per component, so the default suits values of ordinary size.
// The checks are non-fatal, so a miss on x still reports y and z.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// q and -q are the same rotation.
void ExpectSameRotation(const Quat& a, const Quat& b) { EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-4f); }

TEST(Transform, EulerAnglesTurnAboutZThenXThenY) {
  // Each pair of axes, turned in the other order, would land elsewhere.
  ExpectNear(Euler(90, 0, 90) * kRight, Vec3(0, 0, 1));  // z: x→y, then x: y→z
  // With y first, right would go to (0, 0, -1), which a turn about z leaves there.
  ExpectNear(Euler(0, 90, 90) * kRight, Vec3(0, 1, 0));  // z: x→y, then y leaves y alone
  // With y first, up would stay put and x would then take it to (0, 0, 1).
  ExpectNear(Euler(90, 90, 0) * kUp, Vec3(1, 0, 0));     // x: y→z, then y: z→x
}

TEST(Transform, EulerRoundTrip) {
  // Includes an angle just below 360, a pitch close to 90 and a yaw beyond 180, where different
  // triples can describe one rotation.
  const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 45, 5}, {80, 200, 100}, {0, 270, 0}};
  for (const Vec3& e : cases) {
    // Compares rotations, not angles, because EulerAngles may return another triple for the same
    // turn.
    ExpectSameRotation(Euler(EulerAngles(Euler(e))), Euler(e));
  }
  // For small positive angles the very same numbers must come back.
  ExpectNear(EulerAngles(Euler(10, 20, 30)), Vec3(10, 20, 30));
}

TEST(Transform, WorldValuesComposeThroughParents) {
  Engine engine;
  SceneObject& parent = engine.CreateObject("parent");
  SceneObject& child = engine.CreateObject("child", &parent.transform());
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  child.transform().SetLocalPosition({0, 0, 1});
  // Scale applies first, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), the 90
  // degree yaw makes it (2, 0, 0), and adding (10, 0, 0) gives 12.
  ExpectNear(child.transform().position(), Vec3(12, 0, 0));
  ExpectNear(child.transform().forward(), Vec3(1, 0, 0));
  ExpectNear(child.transform().lossyScale(), Vec3(2, 2, 2));
  // The inverse undoes those steps backwards: subtract 10, turn back, halve.
  ExpectNear(parent.transform().InverseTransformPoint(child.transform().position()), Vec3(0, 0, 1));
  // Moving the parent moves the cached child.
  parent.transform().SetPosition({0, 5, 0});
  ExpectNear(child.transform().position(), Vec3(2, 5, 0));
  child.transform().SetPosition({0, 5, 4});
  // The world offset from the parent is (0, 0, 4). Turning back by 90 degrees gives (-4, 0, 0),
  // and dividing by the scale of 2 gives -2.
  ExpectNear(child.transform().localPosition(), Vec3(-2, 0, 0));
}

TEST(Transform, ReparentKeepsWorldPoseOrLocalValues) {
  Engine engine;
  SceneObject& a = engine.CreateObject("a");
  SceneObject& b = engine.CreateObject("b");
  SceneObject& obj = engine.CreateObject("obj", &a.transform());
  a.transform().SetLocalPosition({1, 2, 3});
  a.transform().SetLocalEulerAngles({0, 45, 0});
  a.transform().SetLocalScale({2, 2, 2});
  b.transform().SetLocalPosition({-4, 0, 7});
  b.transform().SetLocalEulerAngles({30, 0, 0});
  b.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  obj.transform().SetLocalPosition({1, 1, 1});
  obj.transform().SetLocalEulerAngles({0, 10, 0});
  // World values are copied before the move, as the reference for what reparenting must preserve.
  const Vec3 pos = obj.transform().position();
  const Quat rot = obj.transform().rotation();
  const Vec3 scale = obj.transform().lossyScale();

  // By default SetParent keeps the world pose and recomputes the local values. The world scale of
  // 2 under a parent scaled 0.5 needs a local scale of 4.
  obj.transform().SetParent(&b.transform());
  ExpectNear(obj.transform().position(), pos);
  ExpectSameRotation(obj.transform().rotation(), rot);
  ExpectNear(obj.transform().lossyScale(), scale);

  // Passing false keeps the local values instead, so the object may jump in the world. Without a
  // parent, local and world position are the same.
  obj.transform().SetParent(nullptr, false);
  ExpectNear(obj.transform().position(), obj.transform().localPosition());
  EXPECT_EQ(b.transform().childCount(), 0);
}

TEST(Transform, CannotBecomeItsOwnAncestor) {
  Engine engine;
  SceneObject& a = engine.CreateObject("a");
  SceneObject& b = engine.CreateObject("b", &a.transform());
  // Parenting to a descendant would close a loop in the hierarchy. The call is ignored without
  // throwing, and both existing links stay as they were.
  a.transform().SetParent(&b.transform());
  EXPECT_EQ(a.transform().parent(), nullptr);
  EXPECT_EQ(b.transform().parent(), &a.transform());
}

TEST(Transform, LookAtPointsForwardAtTheTarget) {
  Engine engine;
  Transform& t = engine.CreateObject("eye").transform();
  t.SetPosition({1, 1, 1});
  // The argument is a point, not a direction: from (1, 1, 1) the offset is (0, 0, 4), so forward
  // is +z.
  t.LookAt({1, 1, 5});
  ExpectNear(t.forward(), Vec3(0, 0, 1));
  t.LookAt({4, 1, 1});
  ExpectNear(t.forward(), Vec3(1, 0, 0));
  ExpectNear(t.up(), Vec3(0, 1, 0));
}

TEST(Transform, RotateInSelfOrWorldSpace) {
  Engine engine;
  Transform& t = engine.CreateObject("t").transform();
  t.SetEulerAngles({0, 90, 0});
  t.Rotate({90, 0, 0}, Space::Self);  // pitch about its own right (world -z)
  // The yaw turned forward to +x. Pitching by 90 degrees about the object's own right then tips it
  // straight down.
  ExpectNear(t.forward(), Vec3(0, -1, 0));
  // Start again from the same yaw so that the two spaces are compared from equal poses.
  t.SetEulerAngles({0, 90, 0});
  t.Rotate({90, 0, 0}, Space::World);  // about world x
  // Forward already lies along world x, so a turn about that axis leaves it unchanged.
  ExpectNear(t.forward(), Vec3(1, 0, 0));
}

}  // namespace

namespace {

TEST(Transform, ZeroScaleParentsGiveFiniteValues) {
  Engine engine;
  SceneObject& flat = engine.CreateObject("flat");
  flat.transform().SetLocalScale({0, 1, 1});
  SceneObject& obj = engine.CreateObject("obj");
  obj.transform().SetLocalScale({3, 3, 3});
  obj.transform().SetPosition({2, 2, 2});
  // Keeping the world pose means dividing by the parent's scale, which is zero on x. The local
  // values must still not become infinite or NaN.
  obj.transform().SetParent(&flat.transform());
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(std::isfinite(obj.transform().localPosition()[i]));
    EXPECT_TRUE(std::isfinite(obj.transform().localScale()[i]));
  }
  // The axes that are not flat keep the exact result: 3 / 1 = 3.
  EXPECT_FLOAT_EQ(obj.transform().localScale().y, 3.0f);
}

}  // namespace
