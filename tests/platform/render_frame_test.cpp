// What the renderer gathers each frame, checked on the CPU: batches by mesh, culling, character
// shadows, the layered order, lines, particles, and when the render phase runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "support/alloc_counter.h"

using namespace platform;

namespace {

// Counts the frames handed to it and keeps the last one's batches.
class CountingDevice final : public RenderDevice {
 public:
  // Keeps only a number, so nothing points into the frame after the call, and allocates nothing,
  // which the steady scene test needs. The call count is one for the sky plus one per opaque,
  // shadow and layered batch: a lone solid box gives 2.
  RenderStats Draw(const RenderFrame& frame) override {
    ++frames;
    lastOpaque = frame.opaque.size();
    return {static_cast<int>(1 + frame.opaque.size() + frame.shadows.size() + frame.layered.size()), 0, 0};
  }
  int frames = 0;
  std::size_t lastOpaque = 0;
};

// Parts made with equal values can share a mesh and so a batch; the batch counts expected below
// rest on that. Callers pass {} as the size of a capsule or sphere only to reach the radius and
// height behind it.
ShapeParams Shape(MeshShape shape, Vec3 size = Vec3(1), float radius = 0.5f, float height = 1) {
  ShapeParams p;
  p.shape = shape;
  p.size = size;
  p.radius = radius;
  p.height = height;
  return p;
}

struct Scene {
  Engine engine;
  // Has to stay below the engine: members are initialised in declaration order, and this reference
  // comes out of it.
  RenderSystem& render = engine.System<RenderSystem>();
  Camera* camera = nullptr;

  // Looks down at the board from above and behind, so objects near the origin are in view by
  // default. Tests that need simple view geometry move the camera to the origin and clear its
  // rotation.
  Scene() {
    engine.screen() = {540, 960};
    SceneObject& eye = engine.CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.transform().SetPosition({0, 12, -9});
    eye.transform().SetEulerAngles({50, 0, 0});
    camera = &eye.AddComponent<Camera>();
  }
  // The position is relative to the parent when there is one and a world position otherwise. The
  // scene object owns the returned renderer, so the reference is good only until that object is
  // destroyed.
  MeshRenderer& Part(const char* name, const ShapeParams& shape, const Vec3& at, const Rgba& color, Transform* parent = nullptr) {
    SceneObject& obj = engine.CreateObject(name, parent);
    obj.transform().SetLocalPosition(at);
    obj.AddComponent<MeshFilter>().SetParams(shape);
    MeshRenderer& r = obj.AddComponent<MeshRenderer>();
    r.material().SetColor(color);
    return r;
  }
  // A character as the game builds them: an animated root at the feet, six parts below it.
  SceneObject& Character(const Vec3& at, const Rgba& skin) {
    SceneObject& root = engine.CreateObject("Human");
    root.transform().SetPosition(at);
    root.transform().SetLocalScale(Vec3(0.45f));
    // The animator is what marks the parts below as a character that casts shadows; a part with no
    // animator above it, such as the crate in a later test, casts none.
    root.AddComponent<Animator>();
    // Head, arms and legs hang from the body, not from the root, so their offsets count from the
    // body's centre. The six parts need just four meshes, since both arms share one shape and both
    // legs another.
    Transform& body = Part("Body", Shape(MeshShape::Capsule, {}, 0.32f, 1), {0, 1.05f, 0}, skin, &root.transform()).transform();
    Part("Head", Shape(MeshShape::Sphere, {}, 0.27f), {0, 0.72f, 0}, skin, &body);
    for (const char* arm : {"ArmL", "ArmR"}) Part(arm, Shape(MeshShape::Capsule, {}, 0.1f, 0.6f), {0.4f, 0.1f, 0}, skin, &body);
    for (const char* leg : {"LegL", "LegR"})
      Part(leg, Shape(MeshShape::Capsule, {}, 0.12f, 0.6f), {0.15f, -0.6f, 0}, skin, &body);
    return root;
  }
  void Tile(const Vec3& at, const Rgba& floor, const Rgba& border) {
    SceneObject& tile = engine.CreateObject("Tile");
    tile.transform().SetPosition(at);
    // The centre is half the thickness below zero, which puts the walking surface at the tile's
    // own height. With the two border shapes below, a tile is five renderers on three meshes.
    Part("Floor", Shape(MeshShape::Box, {1.4f, 0.2f, 1.4f}), {0, -0.1f, 0}, floor, &tile.transform());
    for (float z : {-0.65f, 0.65f})
      Part("Border", Shape(MeshShape::Box, {1.4f, 0.08f, 0.1f}), {0, 0.02f, z}, border, &tile.transform());
    for (float x : {-0.65f, 0.65f})
      Part("Border", Shape(MeshShape::Box, {0.1f, 0.08f, 1.4f}), {x, 0.02f, 0}, border, &tile.transform());
  }
  // Sums instances, not batches: one batch of 300 bodies counts as 300.
  static std::uint32_t Count(const std::vector<DrawBatch>& batches) {
    std::uint32_t n = 0;
    for (const DrawBatch& b : batches) n += b.count;
    return n;
  }
};

TEST(RenderFrame, CrowdOnTilesDrawsInAFewCallsWhateverTheColours) {
  Scene s;
  const Rgba colours[] = {{0.2f, 0.5f, 1, 1}, {0.9f, 0.3f, 0.3f, 1}, {0.6f, 0.6f, 0.6f, 1}};
  // Integer division makes rows: five tiles across, from x = -3 to 3, and twelve rows deep. The
  // border takes the next colour in the list, so floor and border of one tile never match.
  for (int i = 0; i < 60; ++i) s.Tile({(i % 5 - 2) * 1.5f, 0, (i / 5) * 1.5f}, colours[i % 3], colours[(i + 1) % 3]);
  for (int i = 0; i < 300; ++i) s.Character({(i % 15 - 7) * 0.4f, 0, (i / 15) * 0.8f}, colours[i % 3]);
  s.camera->transform().SetPosition({0, 20, -12});  // far enough back to see it all

  const RenderFrame& f = s.render.BuildFrame();
  // Floor, two borders, body, head, arm, leg: one batch each, colour carried per instance.
  EXPECT_EQ(f.opaque.size(), 7u);
  // 300 tile parts and 1800 character parts, 2100 in all. The count is exact, so a single culled
  // part would fail it; that is why the camera was moved back first.
  EXPECT_EQ(Scene::Count(f.opaque), 60u * 5 + 300u * 6);
  // Only characters cast shadows: one flattened batch per character mesh.
  EXPECT_EQ(f.shadows.size(), 4u);
  EXPECT_EQ(Scene::Count(f.shadows), 300u * 6);
  EXPECT_TRUE(f.layered.empty());
  EXPECT_LE(1 + f.opaque.size() + f.shadows.size(), 30u) << "the sky, then one call per batch";
  // The instance list also holds the shadow entries, so those may not bring in a fourth colour
  // either.
  std::set<std::tuple<float, float, float>> seen;
  for (const InstanceData& i : f.instances) seen.insert({i.color.r, i.color.g, i.color.b});
  EXPECT_EQ(seen.size(), 3u) << "each instance keeps its own colour";
}

TEST(RenderFrame, WhatTheCameraCannotSeeIsLeftOut) {
  struct Case {
    const char* name;
    Vec3 position;
    bool drawn;
  };
  // The camera sits at (0, 0, 0) looking down +z with a 60 degree view on a portrait screen.
  const Case cases[] = {
      {"ahead", {0, 0, 10}, true},
      {"behind", {0, 0, -10}, false},
      {"beyond the far plane", {0, 0, 600}, false},
      {"far to the left", {-20, 0, 10}, false},
      {"half over the left edge", {-10 * 0.577f * 0.5625f - 0.4f, 0, 10}, true},
      {"above the top", {0, 12, 10}, false},
  };
  // At z = 10 the view is 5.77 high and 3.25 wide to each side of the centre. The box half over
  // the edge is centred at x = -3.65 and reaches to -3.15, so it is still partly inside although
  // its centre is not. Testing centres alone would drop it.
  for (const Case& c : cases) {
    Scene s;
    s.camera->transform().SetPosition(Vec3(0));
    s.camera->transform().SetRotation(Quat(1, 0, 0, 0));
    s.Part("Box", Shape(MeshShape::Box), c.position, {1, 1, 1, 1});
    EXPECT_EQ(Scene::Count(s.render.BuildFrame().opaque), c.drawn ? 1u : 0u) << c.name;
  }
}

TEST(RenderFrame, OverlaysAndSeeThroughObjectsComeAfterInOrder) {
  Scene s;
  s.camera->transform().SetPosition(Vec3(0));
  s.camera->transform().SetRotation(Quat(1, 0, 0, 0));
  const ShapeParams box = Shape(MeshShape::Box), ball = Shape(MeshShape::Sphere);
  // Colours tell the instances apart: red is the pass, green the distance.
  s.Part("solid", box, {0, 0, 4}, {1, 1, 1, 1});
  // Created before the farther pane, so drawing in creation order would give the wrong result.
  // Green is the distance divided by 100.
  s.Part("glass near", box, {0, 0, 5}, {0.5f, 0.05f, 0, 0.5f});
  s.Part("glass far", box, {1, 0, 10}, {0.5f, 0.10f, 0, 0.5f});
  // Opaque, yet a sorting order other than 0 takes it out of the opaque batches and into the
  // layered ones.
  s.Part("badge", ball, {0, 0, 3}, {0.8f, 0, 0, 1}).SetSortingOrder(1);
  s.Part("backdrop", ball, {0, 0, 20}, {0.2f, 0, 0, 0.5f}).SetSortingOrder(-1);
  const RenderFrame& f = s.render.BuildFrame();

  EXPECT_EQ(Scene::Count(f.opaque), 1u);
  std::vector<float> order;
  // Batches are expanded into single instances through first and count, so the order is checked
  // inside a batch as well as between batches.
  for (const DrawBatch& b : f.layered) {
    for (std::uint32_t i = 0; i < b.count; ++i)
      order.push_back(f.instances[b.first + i].color.g + f.instances[b.first + i].color.r);
  }
  // Order -1 first; then order 0 far to near; then order 1.
  EXPECT_EQ(order, (std::vector<float>{0.2f, 0.6f, 0.55f, 0.8f}));
  ASSERT_EQ(f.layered.size(), 3u) << "the two panes of glass are neighbours in the order: one call";
  EXPECT_EQ(f.layered[0].depthBias, -1);
  EXPECT_TRUE(f.layered[1].blend);
  EXPECT_EQ(f.layered[1].count, 2u);
  EXPECT_FALSE(f.layered[2].blend) << "an opaque overlay keeps writing depth";
  EXPECT_EQ(f.layered[2].depthBias, 1);
}

TEST(RenderFrame, HiddenRenderersDrawNothing) {
  struct Case {
    const char* name;
    void (*hide)(MeshRenderer&);
  };
  const Case cases[] = {
      {"fully transparent",
       [](MeshRenderer& r) {
         r.material().SetColor({1, 1, 1, 0});
       }},
      {"disabled", [](MeshRenderer& r) { r.SetEnabled(false); }},
      {"object inactive", [](MeshRenderer& r) { r.gameObject().SetActive(false); }},
      {"filter removed", [](MeshRenderer& r) { r.gameObject().engine().Destroy(*r.gameObject().GetComponent<MeshFilter>()); }},
      {"object destroyed", [](MeshRenderer& r) { r.gameObject().engine().Destroy(r.gameObject()); }},
  };
  for (const Case& c : cases) {
    Scene s;
    MeshRenderer& r = s.Part("Box", Shape(MeshShape::Box), {0, 0, 0}, {1, 1, 1, 1});
    // Shows that the box was in view before it was hidden; without this, a badly aimed camera
    // would pass every case.
    ASSERT_EQ(Scene::Count(s.render.BuildFrame().opaque), 1u);
    c.hide(r);
    // Two of the cases destroy something, so a frame is run before looking again.
    s.engine.Tick(1.0 / 60.0);
    // Looks at the whole instance list, so a hidden box may not turn up as a shadow or a layered
    // object either.
    EXPECT_EQ(s.render.BuildFrame().instances.size(), 0u) << c.name;
  }
}

TEST(RenderFrame, RemovingRenderersInAnyOrderKeepsTheRestDrawn) {
  Scene s;
  std::vector<MeshRenderer*> all;
  for (int i = 0; i < 200; ++i)
    all.push_back(
        &s.Part("Box", Shape(MeshShape::Box, Vec3(0.1f)), {(i % 20 - 10) * 0.3f, 0, (i / 20) * 0.3f}, {i / 200.0f, 0, 0, 1}));
  std::vector<MeshRenderer*> doomed(all.begin(), all.end());
  // The fixed seed gives the same removal order on each run, so a failure can be repeated.
  std::shuffle(doomed.begin(), doomed.end(), std::mt19937(7));
  doomed.resize(120);
  // Red is the index divided by 200, which makes it unique per box. The colours are read before
  // anything is destroyed, because half of the doomed pointers are dead after the tick.
  std::set<float> kept;
  for (MeshRenderer* r : all) {
    if (std::find(doomed.begin(), doomed.end(), r) == doomed.end()) kept.insert(r->material().color().r);
  }
  for (std::size_t i = 0; i < doomed.size(); ++i) {
    // Alternates the two ways of leaving the renderer's list, 60 boxes each, leaving 80 to draw.
    if (i % 2) {
      doomed[i]->SetEnabled(false);
    } else {
      s.engine.Destroy(doomed[i]->gameObject());
    }
  }
  s.engine.Tick(1.0 / 60.0);
  std::set<float> drawn;
  for (const InstanceData& i : s.render.BuildFrame().instances) drawn.insert(i.color.r);
  // Comparing the sets catches both a survivor that was lost and a removed box that is still
  // drawn.
  EXPECT_EQ(drawn, kept);
}

TEST(RenderFrame, OnlySolidCharacterPartsCastShadowsOnTheirOwnGround) {
  Scene s;
  SceneObject& sun = s.engine.CreateObject("Sun");
  sun.transform().SetEulerAngles({40, 70, 0});
  sun.AddComponent<Light>();
  SceneObject& deck = s.engine.CreateObject("Deck");
  deck.transform().SetPosition({0, 2.5f, 4});  // a character on the ship stands higher than the board
  SceneObject& human = s.Character(Vec3(0), {1, 1, 1, 1});
  // Passing false keeps the local position instead of the world one, so the character moves up
  // with the deck and its feet end at height 2.5.
  human.transform().SetParent(&deck.transform(), false);
  s.Part("Crate", Shape(MeshShape::Box), {2, 0.5f, 3}, {1, 1, 1, 1});
  s.Part("Ghost", Shape(MeshShape::Sphere), {0, 0.3f, 0}, {1, 1, 1, 0.5f}, &human.transform());
  const RenderFrame& f = s.render.BuildFrame();

  ASSERT_EQ(Scene::Count(f.shadows), 6u) << "the six parts; not the crate, not the see-through ghost";
  for (const DrawBatch& b : f.shadows) {
    // A batch names its mesh by index, and its instances carry the flattening matrix as their
    // model. Each vertex must land at 2.51: the root's height plus a lift of 0.01.
    const Mesh& mesh = *f.meshes[b.mesh];
    for (std::uint32_t k = 0; k < b.count; ++k) {
      const Mat4& flat = f.instances[b.first + k].model;
      for (const MeshVertex& v : mesh.vertices)
        ASSERT_NEAR((flat * Vec4(v.position, 1)).y, 2.51f, 1e-4f) << "just above the deck";
    }
  }
  // A light skimming the horizon would stretch shadows over the whole board: none then.
  sun.transform().SetEulerAngles({5, 70, 0});
  // At 5 degrees a point one unit up would throw its shadow about 11.4 units away, 1 / tan(5).
  EXPECT_TRUE(s.render.BuildFrame().shadows.empty());
}

TEST(RenderFrame, ShadowPointsFollowTheLightFromTheirPart) {
  Scene s;
  SceneObject& sun = s.engine.CreateObject("Sun");
  sun.transform().SetEulerAngles({45, 90, 0});  // down and along +x, at 45 degrees
  sun.AddComponent<Light>();
  SceneObject& root = s.engine.CreateObject("Post");
  root.AddComponent<Animator>();
  MeshRenderer& post = s.Part("Body", Shape(MeshShape::Box, {0.2f, 2, 0.2f}), {0, 1, 0}, {1, 1, 1, 1}, &root.transform());
  const RenderFrame& f = s.render.BuildFrame();
  ASSERT_EQ(f.shadows.size(), 1u);
  const Mat4& flat = f.instances[f.shadows[0].first].model;
  const Mat4& model = post.transform().localToWorldMatrix();
  struct Case {
    Vec3 local;
    float x;  // where its shadow lands: one unit right per unit of height
  };
  // The post is 2 high and centred at 1. Its top is at height 2 and lands at x = 2, its foot stays
  // at 0, and the point at (0.1, 1, 0.1) lands at 1.1.
  const Case cases[] = {{{0, 1, 0}, 2}, {{0, -1, 0}, 0}, {{0.1f, 0, 0.1f}, 1.1f}};
  for (const Case& c : cases) {
    const Vec3 world = Vec3(model * Vec4(c.local, 1));
    const Vec3 shadow = Vec3(flat * Vec4(c.local, 1));
    // The shadow plane lies 0.01 above the ground, so the slanting ray meets it 0.01 sooner in x
    // as well. The light has no z part, so z stays as it was.
    EXPECT_NEAR(shadow.x, c.x - 0.01f, 1e-4f) << world.y;
    EXPECT_NEAR(shadow.z, world.z, 1e-5f);
    EXPECT_NEAR(shadow.y, 0.01f, 1e-5f);
  }
}

TEST(RenderFrame, LinesBecomeRibbonsFacingTheEye) {
  Scene s;
  SceneObject& obj = s.engine.CreateObject("Stroke");
  obj.transform().SetPosition({1, 0, 5});
  LineRenderer& line = obj.AddComponent<LineRenderer>();
  const Vec3 points[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}};
  line.SetPositions(points);
  line.SetStartWidth(0.4f);
  line.SetEndWidth(0.1f);
  std::vector<LineVertex> v;
  std::vector<std::uint32_t> idx;
  const Vec3 eye(1, 3, -5);
  BuildRibbon(line, eye, v, idx);
  // Two vertices per point, and two triangles, so six indices, for each of the two segments.
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(idx.size(), 12u);
  EXPECT_NEAR(glm::distance(v[0].position, v[1].position), 0.4f, 1e-5f);
  EXPECT_NEAR(glm::distance(v[4].position, v[5].position), 0.1f, 1e-5f);
  EXPECT_NEAR(glm::distance((v[0].position + v[1].position) * 0.5f, Vec3(1, 0, 5)), 0, 1e-5f) << "in world space";
  for (std::size_t i = 0; i < v.size(); i += 2) {
    const Vec3 across = v[i + 1].position - v[i].position;
    const Vec3 point = (v[i].position + v[i + 1].position) * 0.5f;
    EXPECT_NEAR(glm::dot(glm::normalize(across), glm::normalize(eye - point)), 0, 1e-4f) << "faces the eye";
  }
  // One point has no direction to build a ribbon along. The vertices are cleared first, so an
  // empty list means that this call added none.
  line.SetPositionCount(1);
  v.clear();
  BuildRibbon(line, eye, v, idx);
  EXPECT_TRUE(v.empty());
}

TEST(RenderFrame, LineIndicesOutOfRangeAreRefused) {
  Engine engine;
  std::vector<std::string> warnings;
  engine.log().sinks().AddListener([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Warning) warnings.emplace_back(text);
  });
  LineRenderer& line = engine.CreateObject("Stroke").AddComponent<LineRenderer>();
  // Valid indices are now 0 and 1. The five bad calls that follow give one warning each, and the
  // read out of range also returns a zero vector.
  line.SetPositionCount(2);
  line.SetPosition(2, {1, 1, 1});
  line.SetPosition(-1, {1, 1, 1});
  EXPECT_EQ(line.GetPosition(5), Vec3(0));
  line.SetStartWidth(-1);
  line.SetPositionCount(-3);
  EXPECT_EQ(line.positionCount(), 2);
  EXPECT_EQ(line.startWidth(), 0.1f);
  ASSERT_EQ(warnings.size(), 5u);
  for (const std::string& w : warnings) EXPECT_NE(w.find("LineRenderer on 'Stroke'"), std::string::npos) << w;
}

TEST(RenderFrame, ParticlesAreCubesInTheirColours) {
  Scene s;
  SceneObject& obj = s.engine.CreateObject("Sparks");
  obj.transform().SetPosition({0, 1, 2});
  ParticleSystem& fx = obj.AddComponent<ParticleSystem>();
  // With no steady emission the burst is the only source, which makes the particle count exact.
  fx.SetEmissionRate(0);
  fx.AddBurst(0, 40);
  // Both ends have full alpha, so these particles are drawn as opaque. The mist below has alpha
  // 0.3 and has to go to the layered batches.
  fx.SetStartColorRandomBetween({1, 0.4f, 0, 1}, {1, 0.8f, 0, 1});
  SceneObject& mist = s.engine.CreateObject("Mist");
  ParticleSystem& fog = mist.AddComponent<ParticleSystem>();
  fog.SetEmissionRate(0);
  fog.AddBurst(0, 10);
  fog.SetStartColor({1, 1, 1, 0.3f});
  s.engine.Tick(1.0 / 60.0);
  ASSERT_EQ(fx.particles().size(), 40u);

  const RenderFrame& f = s.render.BuildFrame();
  ASSERT_EQ(f.opaque.size(), 1u);
  EXPECT_EQ(f.opaque[0].count, 40u);
  const InstanceData& first = f.instances[f.opaque[0].first];
  EXPECT_NEAR(first.color.g, fx.particles().front().color.g, 1e-6f);
  // The length of the matrix's first column is the scale along x, which is the cube's edge.
  EXPECT_NEAR(glm::length(Vec3(first.model[0])), fx.particles().front().size, 1e-4f);
  ASSERT_EQ(f.layered.size(), 1u);
  EXPECT_TRUE(f.layered[0].blend);
  EXPECT_EQ(f.layered[0].count, 10u);
}

// Moves its object in LateUpdate, which must show in the same frame's drawing.
class LateMover final : public ComponentOf<LateMover> {
 public:
  void LateUpdate() override { transform().SetPosition({0, 0, static_cast<float>(Time::frameCount())}); }
};

TEST(RenderPhase, DrawsOnceAFrameAfterLateUpdateAndNothingWithoutADevice) {
  Scene s;
  MeshRenderer& r = s.Part("Box", Shape(MeshShape::Box), {0, 0, 0}, {1, 1, 1, 1});
  r.gameObject().AddComponent<LateMover>();
  s.engine.Tick(1.0 / 60.0);
  EXPECT_EQ(s.render.stats().drawCalls, 0) << "no device: nothing drawn, nothing counted";

  CountingDevice device;
  s.render.SetDevice(&device);
  for (int i = 0; i < 3; ++i) s.engine.Tick(1.0 / 60.0);
  EXPECT_EQ(device.frames, 3);
  // The sky and the one box. The figure is for the last frame, not a sum over the three.
  EXPECT_EQ(s.render.stats().drawCalls, 2);
  // The box moves along +z with the frame number, so the camera is turned to look that way and
  // keeps it in view.
  s.camera->transform().SetPosition({0, 0, -10});
  s.camera->transform().SetRotation(Quat(1, 0, 0, 0));
  s.engine.Tick(1.0 / 60.0);
  // The fourth matrix column is the translation. Building a frame by hand does not reach the
  // device, so its count rises only with the ticks.
  EXPECT_EQ(s.render.BuildFrame().instances.at(0).model[3].z, static_cast<float>(s.engine.time().frameCount));
  s.render.SetDevice(nullptr);
  s.engine.Tick(1.0 / 60.0);
  // Three ticks and one more with the device set; the tick after its removal adds nothing.
  EXPECT_EQ(device.frames, 4);
}

TEST(RenderPhase, SteadySceneAllocatesNothingPerFrame) {
  Scene s;
  CountingDevice device;
  s.render.SetDevice(&device);
  for (int i = 0; i < 20; ++i) s.Tile({(i % 5 - 2) * 1.5f, 0, (i / 5) * 1.5f}, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1});
  for (int i = 0; i < 30; ++i)
    s.Character({(i % 6 - 3) * 0.5f, 0, (i / 6) * 0.8f}, {0.2f, 0.5f, 1, 1}).GetComponent<Animator>()->SetBool("Run", true);
  s.Part("Glass", Shape(MeshShape::Box), {0, 1, 2}, {1, 1, 1, 0.5f});
  LineRenderer& line = s.engine.CreateObject("Stroke").AddComponent<LineRenderer>();
  const Vec3 points[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 1}};
  line.SetPositions(points);
  ParticleSystem& fx = s.engine.CreateObject("Fx").AddComponent<ParticleSystem>();
  // 50 a second living half a second levels off at about 25 particles, so their storage stops
  // growing.
  fx.SetEmissionRate(50);
  fx.SetStartLifetime(0.5f);
  // Two seconds of warm-up, four particle lifetimes, let the reused buffers reach full size before
  // counting starts.
  for (int i = 0; i < 120; ++i) s.engine.Tick(1.0 / 60.0);

  testsupport::AllocationCounter counter;
  for (int i = 0; i < 60; ++i) s.engine.Tick(1.0 / 60.0);
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_EQ(device.frames, 180);
  // Three tile meshes and four character meshes make the seven; particles may add to them.
  EXPECT_GE(device.lastOpaque, 7u);
}

}  // namespace
