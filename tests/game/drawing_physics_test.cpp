// Stroke drawing: capture inside the area only while the game runs, the line in front of the
// camera, pauses outside the area, the finished stroke's points, spline and mesh object, and
// the line hidden two seconds on or when the next stroke starts.

#include <gtest/gtest.h>

#include "game/drawing/drawing_physics.h"
#include "game/flow/game_manager.h"
#include "game/game.h"
#include "game/game_layers.h"
#include "platform/core/layers.h"
#include "platform/input/manual_pointer.h"
#include "platform/render/mesh_filter.h"

using namespace platform;
using game::DrawingPhysics;
using game::GameManager;

namespace {

// Length of one simulated frame. Delays in these tests are counted in ticks of this size, so they
// don't depend on how fast the machine runs.
constexpr double kFrame = 1.0 / 60.0;

// A 1080x1920 screen; the camera 10 in front of the drawing component, both looking along +z;
// the drawing area a 800x1000 rectangle round the screen's centre.
struct DrawingTest : ::testing::Test {
  // The raw pointers below refer to objects created through this engine; the fixture fills them in
  // and never deletes them.
  Engine engine{EngineSettings{GRIDSWARMER_FIXTURES_DIR "/assets", "", 0}};
  ManualPointerSource pointer;
  Camera* camera = nullptr;
  DrawingPhysics* drawing = nullptr;
  SceneObject* train = nullptr;
  SceneObject* paths = nullptr;
  // One entry per finish callback, so a stroke without points still adds an empty entry. The size
  // therefore counts finishes, not drawn lines.
  std::vector<std::vector<Vec2>> finished;

  DrawingTest() {
    engine.screen() = {1080, 1920};
    engine.SetPointerSource(&pointer);
    game::Install(engine);
    // The status is static and drawing ignores the pointer until it is STARTED, so it is set here
    // for each test and put back in the destructor.
    GameManager::status(GameManager::Status::STARTED);

    SceneObject& cam = engine.CreateObject("Camera");
    cam.transform().SetPosition({0, 0, -10});
    camera = &cam.AddComponent<Camera>();
    SceneObject& area = engine.CreateObject("Area");
    RectTransform& rect = area.AddComponent<RectTransform>();
    rect.SetSizeDelta({800, 1000});
    // Centred here, the area spans x 140 to 940 and y 460 to 1460. The tests choose their inside
    // and outside points from these edges, for example x 1000 as just outside.
    rect.SetAnchoredPosition({540, 960});
    train = &engine.Instantiate(engine.resources().LoadTemplate("Templates/TrainPath"));
    paths = &engine.CreateObject("Paths");
    // Moved off the origin on purpose: a path object placed by world position would then fail the
    // check that its local position is zero.
    paths->transform().SetPosition({3, 0, 0});

    SceneObject& host = engine.CreateObject("Drawing");
    // The host stays inactive until every field is assigned, so that its activation finds the
    // prefab, camera, area and spline in place.
    host.SetActive(false);
    drawing = &host.AddComponent<DrawingPhysics>();
    drawing->linePrefab = engine.resources().LoadTemplate("Templates/StrokeLine");
    drawing->lineMaterial = Rgba{1, 0, 0, 1};
    drawing->cameras = camera;
    drawing->drawScaleFactor = 0.25f;
    drawing->rectTransform = &rect;
    drawing->trainPath = train->GetComponent<Spline>();
    drawing->root = &paths->transform();
    host.SetActive(true);
    // The callback is static and captures this fixture, so it must be cleared before the fixture
    // goes. Otherwise a later stroke would write into a destroyed vector.
    DrawingPhysics::onDrawFinish = [this](std::vector<Vec2> points) { finished.push_back(std::move(points)); };
    engine.Tick(kFrame);  // set-up
  }
  ~DrawingTest() override {
    DrawingPhysics::onDrawFinish = nullptr;
    GameManager::status(GameManager::Status::NOT_STARTED);
  }

  void Frame() { engine.Tick(kFrame); }
  // The pointer changes first and one frame then runs, so the component sees the press within this
  // call. Move and Up work the same way, and each costs one frame.
  void Down(Vec2 p) {
    pointer.Down(p);
    Frame();
  }
  void Move(Vec2 p) {
    pointer.Move(p);
    Frame();
  }
  void Up(Vec2 p) {
    pointer.Up(p);
    Frame();
  }
  void Wait(double seconds) {
    // Adding 0.5 rounds to the nearest frame, where a plain cast would drop one if the product
    // fell just short: 0.15 s gives 9 frames and 2.1 s gives 126.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) Frame();
  }
  // Depth 10 is the distance from the camera at z -10 to the drawing plane at z 0, so the result
  // lies on the plane where the line is drawn.
  Vec3 World(Vec2 p) const { return camera->ScreenToWorldPoint({p.x, p.y, 10}); }
  // Null until a stroke has begun inside the area. It follows the current stroke, so a test that
  // needs an earlier line must keep its pointer.
  LineRenderer* Line() const {
    return drawing->brushDrawingClone() ? drawing->brushDrawingClone()->GetComponent<LineRenderer>() : nullptr;
  }
  std::vector<SceneObject*> Named(std::string_view name) const {
    std::vector<SceneObject*> out;
    for (SceneObject* obj : engine.objects()) {
      // Objects waiting to be destroyed are left out, so the result holds just those that will
      // outlast the frame.
      if (obj->name() == name && !obj->destroyPending()) out.push_back(obj);
    }
    return out;
  }
};

TEST_F(DrawingTest, StrokeBecomesLinePointsSplineAndMeshObject) {
  EXPECT_FLOAT_EQ(drawing->cameraFar(), 10);
  const Vec2 a{400, 700}, b{500, 800}, c{600, 800};
  Down(a);
  Move(b);
  Move(c);
  SceneObject* clone = drawing->brushDrawingClone();
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(drawing->isDrawing);
  EXPECT_EQ(clone->layer(), game::GameLayers::Drawing);
  EXPECT_LT(glm::distance(clone->transform().position(), World(a)), 1e-4f);
  LineRenderer* line = Line();
  // One vertex for the press and one for each of the two moves.
  ASSERT_EQ(line->positionCount(), 3);
  EXPECT_EQ(line->GetPosition(0), Vec3(0)) << "the start is the line's own origin";
  EXPECT_LT(glm::distance(clone->transform().TransformPoint(line->GetPosition(2)), World(c)), 1e-4f);
  EXPECT_FLOAT_EQ(line->startWidth(), 10.0f / 60);
  EXPECT_EQ(line->material().color(), (Rgba{1, 0, 0, 1}));

  Up(c);
  EXPECT_FALSE(drawing->isDrawing);
  ASSERT_EQ(finished.size(), 1u);
  // Three vertices but two points: the press at a gives only the line's origin, and lifting at c,
  // already the last point, adds no duplicate.
  EXPECT_EQ(finished[0], (std::vector<Vec2>{b, c})) << "the component sits at the origin";
  const auto& controls = train->GetComponent<Spline>()->points();
  ASSERT_EQ(controls.size(), 2u);
  // The control points carry the pointer's pixel coordinates with z 0, not the world positions
  // used for the line.
  EXPECT_EQ(controls[1].position, Vec3(c.x, c.y, 0));
  EXPECT_EQ(controls[1].normal, kUp);
  EXPECT_EQ(controls[1].size, 5);
  const auto* generator = train->transform().GetChild(0)->gameObject().GetComponent<SplineMeshGenerator>();
  EXPECT_EQ(generator->repeats(0), 20);

  const std::vector<SceneObject*> markers = Named("newline");
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(markers[0]->transform().parent()->gameObject().name(), "PhysicLines");

  EXPECT_TRUE(Named("Path").empty()) << "made a moment later";
  // Nine frames are enough for the delayed path object to appear, yet far short of the two seconds
  // after which the line is hidden.
  Wait(0.15);
  const std::vector<SceneObject*> made = Named("Path");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->transform().parent(), &paths->transform());
  EXPECT_EQ(made[0]->transform().localPosition(), Vec3(0));
  EXPECT_EQ(made[0]->GetComponent<MeshFilter>()->mesh(), generator->gameObject().GetComponent<MeshFilter>()->mesh());
  // 20 repeats of a 24-vertex piece make 480 vertices, which ties the mesh size to the repeat
  // count checked above.
  EXPECT_EQ(made[0]->GetComponent<MeshFilter>()->mesh()->vertices.size(), 20u * 24);
  EXPECT_EQ(made[0]->components().size(), 1u) << "a mesh filter and nothing else";

  EXPECT_TRUE(line->enabled());
  // Together with the earlier 0.15 s this passes the two-second mark. Hiding disables the renderer
  // but keeps the clone, so its transform can still be read below.
  Wait(2);
  EXPECT_FALSE(line->enabled());
  // The scale is the drawScaleFactor given in the fixture. It is applied to the finished line, as
  // are the new rotation and width.
  EXPECT_EQ(clone->transform().localScale(), Vec3(0.25f));
  EXPECT_LT(glm::distance(clone->transform().localEulerAngles(), Vec3(90, 0, 0)), 1e-3f);
  EXPECT_FLOAT_EQ(line->startWidth(), 0.5f);
  EXPECT_TRUE(drawing->points().empty());
}

TEST_F(DrawingTest, NothingHappensUntilTheGameHasStarted) {
  // Undoes the STARTED status from the fixture. Unlike a press outside the area, a whole stroke
  // made now doesn't even report a finish.
  GameManager::status(GameManager::Status::NOT_STARTED);
  Down({500, 900});
  Move({600, 1000});
  Up({600, 1000});
  EXPECT_EQ(drawing->brushDrawingClone(), nullptr);
  EXPECT_TRUE(finished.empty());
}

TEST_F(DrawingTest, SmallMovesAddNothing) {
  // At depth 10 with a 60 degree view over 1920 pixels the 0.125 threshold is about 20.8 pixels.
  Down({500, 900});
  struct Step {
    float dx;
    int count;
  };
  int expected = 1;
  float x = 500;
  // Distance is measured from the last vertex, not from the last pointer position, so small moves
  // add up. From 500, x 510 and 520 are too near and 535 adds a vertex; 555 is only 20 from that,
  // and 577 is 42 away and adds the third.
  for (const Step s : {Step{10, 1}, Step{10, 1}, Step{15, 2}, Step{20, 2}, Step{22, 3}}) {
    x += s.dx;
    Move({x, 900});
    expected = s.count;
    EXPECT_EQ(Line()->positionCount(), expected) << "at x " << x;
  }
  // One fewer than the vertices, because the press point is a vertex but not a stored point.
  EXPECT_EQ(drawing->points().size(), static_cast<std::size_t>(expected - 1));
}

TEST_F(DrawingTest, PressStartedOutsideDrawsNothingButItsReleaseStillFinishes) {
  Down({50, 50});
  Move({60, 60});
  Up({60, 60});
  EXPECT_EQ(drawing->brushDrawingClone(), nullptr);
  // A listener must cope with an empty list, since the release reports a finish even when no line
  // was made.
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_TRUE(finished[0].empty());
}

TEST_F(DrawingTest, LeavingTheAreaPausesTheStrokeAndReleasingOutsideEndsIt) {
  Down({500, 900});
  Move({560, 900});
  ASSERT_EQ(Line()->positionCount(), 2);
  Move({1000, 900});  // out to the right
  // Both outside positions are dropped, so neither the line nor the stored points grow while the
  // pointer is past the right edge at 940.
  Move({1000, 1500});
  EXPECT_EQ(Line()->positionCount(), 2);
  EXPECT_EQ(drawing->points().size(), 1u);
  Move({600, 1000});  // back in: joins on from the last vertex
  ASSERT_EQ(Line()->positionCount(), 3);
  EXPECT_LT(glm::distance(drawing->brushDrawingClone()->transform().TransformPoint(Line()->GetPosition(2)), World({600, 1000})),
            1e-4f);
  Move({1000, 1000});
  // A release is treated differently from a move: its position joins the points although it lies
  // outside the area.
  Up({1000, 1000});
  EXPECT_FALSE(drawing->isDrawing);
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0], (std::vector<Vec2>{{560, 900}, {600, 1000}, {1000, 1000}})) << "the release point ends the stroke";
}

TEST_F(DrawingTest, NewStrokeWithinTwoSecondsHidesTheLastLineAtOnce) {
  Down({400, 900});
  Move({500, 900});
  Up({500, 900});
  // Kept now because Line() will return the second stroke's renderer after the next press.
  LineRenderer* first = Line();
  Wait(1);
  EXPECT_TRUE(first->enabled());
  Down({400, 1200});
  EXPECT_FALSE(first->enabled()) << "hidden as the new stroke starts";
  EXPECT_NE(Line(), first);
  Move({500, 1200});
  EXPECT_EQ(drawing->points(), (std::vector<Vec2>{{500, 1200}})) << "the last stroke's points are gone";
  // About 2.5 s have passed since the first release, beyond the moment its hide was due. A task
  // still running would have acted by now.
  Wait(1.5);
  EXPECT_TRUE(Line()->enabled()) << "the old hide task was stopped";
  Up({500, 1200});
  Wait(2.1);
  EXPECT_FALSE(Line()->enabled());
  EXPECT_EQ(Named("newline").size(), 2u);
}

TEST_F(DrawingTest, AreaOnAScaledCanvasCountsAsItShows) {
  // Under a parent at half scale the 800x1000 area shows as 400x500 pixels round its centre.
  SceneObject& canvas = engine.CreateObject("Canvas");
  canvas.transform().SetPosition({540, 960, 0});
  canvas.transform().SetLocalScale(Vec3(0.5f));
  drawing->rectTransform->transform().SetParent(&canvas.transform(), false);
  drawing->rectTransform->transform().SetLocalPosition(Vec3(0));
  struct Case {
    Vec2 at;
    bool inside;
  };
  // The half-scale area spans x 340 to 740 and y 710 to 1210. So 745 is 5 pixels too far right,
  // (735, 1205) is just within the corner, and y 1220 is 10 too high.
  for (const Case c : {Case{{540, 960}, true}, Case{{745, 960}, false}, Case{{735, 1205}, true}, Case{{540, 1220}, false}}) {
    EXPECT_EQ(drawing->InArea(c.at), c.inside) << c.at.x << ", " << c.at.y;
  }
  // This point lies inside the unscaled rectangle, so drawing nothing here shows that the press
  // test respects the parent's scale too.
  Down({745, 960});
  EXPECT_EQ(drawing->brushDrawingClone(), nullptr);
}

TEST_F(DrawingTest, ClearLinesRemovesTheCollectionAndItsMarkers) {
  Down({400, 900});
  // A press and release without any movement is still a stroke and leaves its marker.
  Up({400, 900});
  ASSERT_EQ(Named("newline").size(), 1u);
  drawing->ClearLines();
  // Removal is completed by running a frame before the scene is searched.
  Frame();
  EXPECT_TRUE(Named("PhysicLines").empty());
  EXPECT_TRUE(Named("newline").empty());
  Down({400, 900});
  Up({400, 900});
  EXPECT_EQ(Named("PhysicLines").size(), 1u) << "made again for the next stroke";
}

}  // namespace
