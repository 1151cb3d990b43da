/*
 * Feeds pointer events by hand, from a script or as SDL events, and checks the state that each
 * source gives when it is sampled once per frame. Most tests are tables of frames: the events go
 * in first, then Sample turns all that came since the last sample into one PointerState. That
 * state is carried from frame to frame, while every case starts with a new source. The script
 * tests also check which text is refused and with what message. The last test runs a whole engine
 * to show that components see the edges in the frame they belong to.
 */
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/engine.h"
#include "platform/files/files.h"
#include "platform/input/input.h"
#include "platform/input/manual_pointer.h"
#include "platform/input/scripted_pointer.h"
#include "platform/input/sdl_pointer.h"

namespace platform {
namespace {

using ::testing::HasSubstr;

// What the pointer should read after one frame's sample.
struct Expect {
  // `pressed` and `released` are edges and last for one frame, while `held` is how the frame ends.
  // A tap within one frame is therefore pressed and released but not held.
  bool pressed;
  bool held;
  bool released;
  Vec2 position;
};

// A failure is reported at these lines, so callers name the case and frame with SCOPED_TRACE
// first.
void ExpectState(const PointerState& state, const Expect& expect) {
  EXPECT_EQ(state.pressed, expect.pressed);
  EXPECT_EQ(state.held, expect.held);
  EXPECT_EQ(state.released, expect.released);
  EXPECT_FLOAT_EQ(state.position.x, expect.position.x);
  EXPECT_FLOAT_EQ(state.position.y, expect.position.y);
}

// --- The edges, as every source shares them ------------------------------------------------

TEST(ManualPointer, TurnsEventsIntoFrameEdges) {
  using Feed = std::function<void(ManualPointerSource&)>;
  // `feed` runs before the sample, and `expect` is what the sample must then give.
  struct Frame {
    Feed feed;
    Expect expect;
  };
  struct Case {
    const char* name;
    std::vector<Frame> frames;
  };
  const Vec2 a(10, 20), b(30, 40), c(50, 60);
  // A frame without events: the edges must clear while held and position stay as they were.
  const Feed nothing = [](ManualPointerSource&) {};
  const std::vector<Case> cases = {
      {"press, hold, release",
       {{[&](auto& p) { p.Down(a); }, {true, true, false, a}},
        {nothing, {false, true, false, a}},
        {[&](auto& p) { p.Move(b); }, {false, true, false, b}},
        {[&](auto& p) { p.Up(c); }, {false, false, true, c}},
        {nothing, {false, false, false, c}}}},
      {"tap within one frame",
       {{[&](auto& p) {
           // Both events fall between two samples. Neither edge may be lost, and the position is
           // that of the last event, b.
           p.Down(a);
           p.Up(b);
         },
         {true, false, true, b}},
        {nothing, {false, false, false, b}}}},
      {"release and press again within one frame",
       {{[&](auto& p) { p.Down(a); }, {true, true, false, a}},
        {[&](auto& p) {
           // The frame starts and ends with the pointer down, so held stays true, and the two
           // edges are all that shows the second press.
           p.Up(b);
           p.Down(c);
         },
         {true, true, true, c}}}},
      {"down while held is no second press",
       {{[&](auto& p) { p.Down(a); }, {true, true, false, a}}, {[&](auto& p) { p.Down(b); }, {false, true, false, a}}}},
      {"up while not held is ignored",
       {{[&](auto& p) { p.Up(a); }, {false, false, false, {0, 0}}},
        {[&](auto& p) {
           // The move counts although nothing is held, but the release that follows is ignored
           // along with its position, so the pointer stays at b and not c.
           p.Move(b);
           p.Up(c);
         },
         {false, false, false, b}}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Both are created once per case and kept over its frames, because an edge depends on what the
    // frame before left behind.
    ManualPointerSource source;
    PointerState state;
    for (size_t frame = 0; frame < test.frames.size(); ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      test.frames[frame].feed(source);
      source.Sample(static_cast<long>(frame), state);
      ExpectState(state, test.frames[frame].expect);
    }
  }
}

// --- Scripts -----------------------------------------------------------------------------

TEST(ScriptedPointer, RejectsBadLinesNamingLineAndProblem) {
  // A valid line to put before a bad one, which shows that the line number is counted and not
  // simply 1.
  const std::string ok = R"({"frame":1,"pointer":"down","x":1,"y":2})";
  // `fragment` is the part of the message that must appear. Columns count from 1: the text
  // {"frame":2, has 11 characters, so the error for its missing rest is at column 12.
  struct Case {
    std::string script;
    std::string fragment;
  };
  // Numbers are refused at several limits. 1e400 is too large for the JSON parser and 1e39 for a
  // float, while 3e38 would fit a float and is still too far off, as is -1000001. The frame
  // 18446744073709551615 fits only an unsigned 64-bit number. In the nesting case 21 characters
  // come before the first bracket and the object itself is level 1, so the 64th bracket, at column
  // 85, is level 65. Long values are shortened in the message: 36 of the 5000 letters are kept.
  const std::vector<Case> cases = {
      {ok + "\n{\"frame\":2,", "line 2: invalid JSON at column 12"},
      {"{} {}", "line 1: invalid JSON"},
      {R"({"frame":1,"pointer":"down","x":1e400,"y":2})", "line 1: invalid JSON at column 37: number overflow"},
      {R"([1,2])", "line 1: expected a JSON object, got array"},
      {R"("down")", "line 1: expected a JSON object, got string"},
      {R"({"pointer":"down","x":1,"y":2})", "line 1: missing \"frame\""},
      {R"({"frame":"1","pointer":"down","x":1,"y":2})", "line 1: \"frame\" must be a whole number"},
      {R"({"frame":1.5,"pointer":"down","x":1,"y":2})", "line 1: \"frame\" must be a whole number"},
      {R"({"frame":18446744073709551615,"pointer":"down","x":1,"y":2})", "line 1: \"frame\" 18446744073709551615 is too large"},
      {R"({"frame":-1,"pointer":"down","x":1,"y":2})", "line 1: negative \"frame\" -1"},
      {R"({"frame":1,"x":1,"y":2})", "line 1: missing \"pointer\""},
      {R"({"frame":1,"pointer":2,"x":1,"y":2})", "line 1: \"pointer\" must be a string"},
      {R"({"frame":1,"pointer":"tap","x":1,"y":2})", "line 1: unknown \"pointer\" kind \"tap\""},
      {R"({"frame":1,"pointer":"Down","x":1,"y":2})", "line 1: unknown \"pointer\" kind \"Down\""},
      {R"({"frame":1,"pointer":"down","y":2})", "line 1: missing \"x\""},
      {R"({"frame":1,"pointer":"down","x":1})", "line 1: missing \"y\""},
      {R"({"frame":1,"pointer":"down","x":null,"y":2})", "line 1: \"x\" must be a number"},
      {R"({"frame":1,"pointer":"down","x":1,"y":true})", "line 1: \"y\" must be a number"},
      {R"({"frame":1,"pointer":"down","x":1,"y":1e39})", "line 1: \"y\" must be a number of pixels within"},
      {R"({"frame":1,"pointer":"down","x":-1e39,"y":0})", "line 1: \"x\" must be a number of pixels within"},
      {R"({"frame":1,"pointer":"down","x":3e38,"y":0})", "line 1: \"x\" must be a number of pixels within"},
      {R"({"frame":1,"pointer":"down","x":0,"y":-1000001})", "line 1: \"y\" must be a number of pixels within"},
      {R"({"frame":1,"pointer":"down","x":0,"y":[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]})",
       "\"y\" must be a number, got [[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]..."},
      {std::string(R"({"frame":1,"pointer":")") + std::string(5000, 'q') + "\",\"x\":0,\"y\":0}",
       "kind \"" + std::string(36, 'q') + "... (expected"},
      {"{\"frame\":1,\"pointer\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
       "line 1: invalid JSON at column 85: nested deeper than 64 levels"},
      // Blank lines still count, so the number matches what an editor shows.
      {"\n" + ok + "\n\n" + R"({"frame":0,"pointer":"up","x":1,"y":2})", "line 4: frame 0 comes after frame 1 of line 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::string error;
    // A bad line gives no source at all, not one with the good lines before it.
    EXPECT_EQ(ScriptedPointerSource::Parse(c.script, &error), std::nullopt);
    EXPECT_THAT(error, HasSubstr(c.fragment));
  }
}

TEST(ScriptedPointer, AcceptsBlankLinesCrlfExtraKeysAndNoEvents) {
  // The first two scripts hold no event, which is allowed. The third has Windows line ends, an
  // unknown key, a negative coordinate and two events on the same frame: frames may repeat but not
  // go back.
  const std::vector<std::string> scripts = {
      "",
      "\n  \n\t\r\n",
      "{\"frame\":0,\"pointer\":\"down\",\"x\":1.5,\"y\":-2,\"note\":\"extra\"}\r\n\r\n"
      "{\"frame\":0,\"pointer\":\"up\",\"x\":1,\"y\":2}",
  };
  for (const std::string& script : scripts) {
    SCOPED_TRACE(script);
    std::string error;
    // The parser's own message is printed if a script is refused.
    EXPECT_TRUE(ScriptedPointerSource::Parse(script, &error)) << error;
  }
}

TEST(ScriptedPointer, AppliesEachEventAtItsFrameAndNeverDropsLateOnes) {
  const auto script = ScriptedPointerSource::Parse(
      R"({"frame":1,"pointer":"down","x":100,"y":200}
{"frame":3,"pointer":"move","x":110,"y":210}
{"frame":3,"pointer":"move","x":120,"y":220}
{"frame":4,"pointer":"up","x":130,"y":230}
{"frame":6,"pointer":"down","x":5,"y":6}
{"frame":7,"pointer":"up","x":7,"y":8})");
  // The script is dereferenced next, so the test has to stop here if it was not parsed.
  ASSERT_TRUE(script);
  // `script` is const, so the playback runs on a copy.
  ScriptedPointerSource source = *script;
  PointerState state;
  struct Step {
    long frame;
    Expect expect;
  };
  // Frame 5 is never sampled and frames 6 and 7 arrive together at 8, as after a long hitch.
  const std::vector<Step> steps = {
      {0, {false, false, false, {0, 0}}},    {1, {true, true, false, {100, 200}}},  {2, {false, true, false, {100, 200}}},
      {3, {false, true, false, {120, 220}}}, {4, {false, false, true, {130, 230}}}, {8, {true, false, true, {7, 8}}},
      {9, {false, false, false, {7, 8}}},
  };
  // At frame 3 both moves apply and the last one wins, giving (120, 220). At frame 8 the press of
  // frame 6 and the release of frame 7 are applied together, so both edges show, held is false and
  // the position is (7, 8). Frame 9 has no events left, and only the edges change.
  for (const Step& step : steps) {
    SCOPED_TRACE("frame " + std::to_string(step.frame));
    source.Sample(step.frame, state);
    ExpectState(state, step.expect);
  }
}

TEST(ScriptedPointer, LoadFileNamesTheFileInItsErrors) {
  const auto folder = std::filesystem::temp_directory_path() / ("gridswarmer-pointer-" + std::to_string(::getpid()));
  const auto bad = folder / "bad.jsonl";
  ASSERT_TRUE(files::WriteAllText(bad, "{\"frame\":0,\"pointer\":\"down\",\"x\":1,\"y\":1}\nnope\n"));

  std::string error;
  EXPECT_EQ(ScriptedPointerSource::LoadFile(bad, &error), std::nullopt);
  EXPECT_THAT(error, HasSubstr(bad.string()));
  EXPECT_THAT(error, HasSubstr("line 2"));

  const auto missing = folder / "missing.jsonl";
  // `error` still holds the message about the other file, so the check below passes only if this
  // call writes one of its own.
  EXPECT_EQ(ScriptedPointerSource::LoadFile(missing, &error), std::nullopt);
  EXPECT_THAT(error, HasSubstr(missing.string()));

  std::filesystem::remove_all(folder);
}

// --- SDL events, built by hand: no SDL_Init, no window ---------------------------------------

SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event event{};
  event.type = type;
  event.button.button = button;
  // `which` tells a real mouse from the one SDL makes up out of touches, which has the id
  // SDL_TOUCH_MOUSEID.
  event.button.which = which;
  event.button.x = x;
  event.button.y = y;
  return event;
}

// Coordinates are whole pixels from the top left of the window, as SDL reports them.
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.which = which;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

// Touch positions are fractions of the window and not pixels, so 0.5 is the middle whatever its
// size. A finger is known by its touch device and finger id together.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.touchId = touch;
  event.tfinger.fingerId = finger;
  event.tfinger.x = x;
  event.tfinger.y = y;
  return event;
}

// With a window of 100 x 200, a touch at (0.25, 0.25) is read as x = 25 and y = 200 - 50 = 150.
// Positions off the window are moved to the nearest edge: the mouse at (-500, 900) gives (0, 0),
// since 900 lies below the bottom. A y that is not a number is read as the top edge, 200. A second
// press of the finger already down ends the old touch and starts a new one, so pressed, held and
// released are all true in that frame.
TEST(SdlPointer, FlipsYScalesTouchesAndCountsOnePointer) {
  struct Frame {
    // One frame can hold several events. They are handled in this order, which decides which
    // finger becomes the pointer.
    std::vector<SDL_Event> events;
    Expect expect;
  };
  struct Case {
    const char* name;
    std::vector<Frame> frames;
  };
  // The window is 100 x 200 pixels: SDL's y = 50 is 150 up from the bottom.
  const std::vector<Case> cases = {
      {"mouse click",
       {{{MouseButton(SDL_MOUSEBUTTONDOWN, 10, 50)}, {true, true, false, {10, 150}}},
        {{MouseMotion(20, 0)}, {false, true, false, {20, 200}}},
        {{MouseButton(SDL_MOUSEBUTTONUP, 30, 200)}, {false, false, true, {30, 0}}}}},
      {"other buttons are not the pointer",
       {{{MouseButton(SDL_MOUSEBUTTONDOWN, 10, 50, SDL_BUTTON_RIGHT)}, {false, false, false, {0, 0}}}}},
      {"touch",
       {{{Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f)}, {true, true, false, {25, 150}}},
        {{Finger(SDL_FINGERMOTION, 7, 0.5f, 1.0f)}, {false, true, false, {50, 0}}},
        {{Finger(SDL_FINGERUP, 7, 1.0f, 0.0f)}, {false, false, true, {100, 200}}}}},
      {"the mouse SDL makes up from a touch is not counted again",
       {{{MouseButton(SDL_MOUSEBUTTONDOWN, 50, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)}, {false, false, false, {0, 0}}},
        {{Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f)}, {true, true, false, {50, 100}}},
        {{MouseMotion(0, 0, SDL_TOUCH_MOUSEID), MouseButton(SDL_MOUSEBUTTONUP, 0, 0, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
         {false, true, false, {50, 100}}},
        {{Finger(SDL_FINGERUP, 7, 0.5f, 0.5f)}, {false, false, true, {50, 100}}}}},
      {"the touch SDL makes up from the mouse is not counted again",
       {{{Finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)}, {false, false, false, {0, 0}}},
        {{MouseButton(SDL_MOUSEBUTTONDOWN, 10, 50)}, {true, true, false, {10, 150}}}}},
      {"a second finger neither moves nor lifts the pointer",
       {{{Finger(SDL_FINGERDOWN, 1, 0.1f, 0.5f), Finger(SDL_FINGERDOWN, 2, 0.9f, 0.5f)}, {true, true, false, {10, 100}}},
        {{Finger(SDL_FINGERMOTION, 2, 0.8f, 0.5f), Finger(SDL_FINGERUP, 2, 0.8f, 0.5f)}, {false, true, false, {10, 100}}},
        {{Finger(SDL_FINGERUP, 1, 0.2f, 0.5f)}, {false, false, true, {20, 100}}}}},
      {"a finger from another touch device with the same id is another finger",
       {{{Finger(SDL_FINGERDOWN, 1, 0.1f, 0.5f, 1), Finger(SDL_FINGERUP, 1, 0.9f, 0.5f, 2)}, {true, true, false, {10, 100}}}}},
      {"after the first finger lifts, the next one is the pointer",
       {{{Finger(SDL_FINGERDOWN, 1, 0.1f, 0.5f), Finger(SDL_FINGERUP, 1, 0.1f, 0.5f)}, {true, false, true, {10, 100}}},
        {{Finger(SDL_FINGERDOWN, 2, 0.375f, 0.5f)}, {true, true, false, {37.5f, 100}}}}},
      {"what lies off the window is held at its edge",
       {{{MouseButton(SDL_MOUSEBUTTONDOWN, -500, 900)}, {true, true, false, {0, 0}}},
        {{MouseMotion(100000, -7)}, {false, true, false, {100, 200}}},
        {{MouseButton(SDL_MOUSEBUTTONUP, 30, 50)}, {false, false, true, {30, 150}}},
        {{Finger(SDL_FINGERDOWN, 3, 3e38f, std::numeric_limits<float>::quiet_NaN())}, {true, true, false, {100, 200}}},
        {{Finger(SDL_FINGERUP, 3, -std::numeric_limits<float>::infinity(), 2.0f)}, {false, false, true, {0, 0}}}}},
      {"a finger down again after its lift was lost starts a new touch",
       {{{Finger(SDL_FINGERDOWN, 1, 0.1f, 0.5f)}, {true, true, false, {10, 100}}},
        {{Finger(SDL_FINGERDOWN, 1, 0.375f, 0.5f)}, {true, true, true, {37.5f, 100}}}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    SdlPointerSource source;
    // Set before any event, because flipping y, scaling touches and keeping positions inside the
    // window all need the size.
    source.SetWindowSize(100, 200);
    PointerState state;
    for (size_t frame = 0; frame < test.frames.size(); ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      // All events of the frame go in before the one sample. With two fingers down in the same
      // frame, the first at x = 0.1 is the pointer and reads 10, and the second changes nothing.
      for (const SDL_Event& event : test.frames[frame].events) source.HandleEvent(event);
      source.Sample(static_cast<long>(frame), state);
      ExpectState(state, test.frames[frame].expect);
    }
  }
}

}  // namespace
}  // namespace platform

namespace {

// The engine samples its source first thing in a frame, so Update sees this frame's edges.
TEST(EnginePointer, UpdateSeesTheEdgesOfItsOwnFrame) {
  platform::Engine engine;
  platform::ManualPointerSource source;
  // The engine is given a pointer to the source, so the test can go on feeding it between ticks.
  engine.SetPointerSource(&source);
  // Records what a component sees through the static Input calls during its own Update.
  struct Watcher final : platform::ComponentOf<Watcher> {
    std::vector<std::string> seen;
    void Update() override {
      if (platform::Input::GetPointerDown()) seen.push_back("down@" + std::to_string(platform::Input::pointerPosition().x));
      if (platform::Input::GetPointerUp()) seen.push_back("up");
      // Asked last, so the frame of the press adds "down" and then "held".
      if (platform::Input::GetPointer()) seen.push_back("held");
    }
  };
  Watcher& w = engine.CreateObject("w").AddComponent<Watcher>();
  // Fed before the tick, so the press belongs to the frame that the tick runs.
  source.Down({10, 20});
  engine.Tick(1.0 / 60.0);
  source.Up({10, 20});
  engine.Tick(1.0 / 60.0);
  // A frame without events: it must add nothing, or an edge has lasted longer than its frame.
  engine.Tick(1.0 / 60.0);
  // The first tick gives "down" and "held". The second gives only "up", since the pointer is no
  // longer held in the frame of its release.
  EXPECT_EQ(w.seen, (std::vector<std::string>{"down@10.000000", "held", "up"}));
}

}  // namespace
