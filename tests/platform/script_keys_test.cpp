// Key lines in input scripts, and the buttons that keys click.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/scripted_pointer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"

using namespace platform;
using ::testing::HasSubstr;

namespace {

// Turns input script text into per-frame key and pointer state, and sends keys through an engine
// to the buttons that answer them. The parsing tests use ScriptedPointerSource alone, sampling it
// frame by frame. The shortcut tests put a key into KeysNow, tick the engine once and read the
// names the button listeners added to clicks.
TEST(ScriptedKeys, PressEachKeyAtItsFrameOnceBesideThePointer) {
  const auto script = ScriptedPointerSource::Parse(
      R"({"frame":1,"pointer":"down","x":10,"y":20}
{"frame":2,"key":"escape"}
{"frame":2,"key":"p"}
{"frame":4,"key":"escape"})");
  ASSERT_TRUE(script);
  ScriptedPointerSource source = *script;
  // The index is the frame and each pair is (Escape, P). Frame 2 has both keys because two lines
  // name it; frame 3 is empty because a press does not carry over.
  const std::vector<std::pair<bool, bool>> expected = {
      {false, false}, {false, false}, {true, true}, {false, false}, {true, false}};
  PointerState pointer;
  for (long frame = 0; frame < 5; ++frame) {
    // A new KeyState per frame means a press can come only from this frame's sample, while the
    // pointer state lives across the loop and keeps what frame 1 set.
    KeyState keys;
    source.Sample(frame, pointer);
    source.SampleKeys(frame, keys);
    EXPECT_EQ(keys.Pressed(Key::Escape), expected[frame].first) << frame;
    EXPECT_EQ(keys.Pressed(Key::P), expected[frame].second) << frame;
  }
  // No line releases the pointer, so the key lines after frame 1 must leave it held.
  EXPECT_TRUE(pointer.held);
}

TEST(ScriptedKeys, BadKeyLinesNameTheirLine) {
  const struct {
    std::string script, fragment;
  } cases[] = {
      {R"({"frame":1,"key":"space"})", "line 1: unknown \"key\" \"space\" (expected \"escape\" or \"p\")"},
      {R"({"frame":1,"key":27})", "line 1: \"key\" must be a string"},
      {R"({"key":"p"})", "line 1: missing \"frame\""},
      {R"({"frame":1,"key":"p","pointer":"down","x":1,"y":2})", "not both"},
      {"{\"frame\":5,\"key\":\"p\"}\n{\"frame\":4,\"pointer\":\"down\",\"x\":1,\"y\":2}",
       "line 2: frame 4 comes after frame 5 of line 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    std::string error;
    EXPECT_EQ(ScriptedPointerSource::Parse(c.script, &error), std::nullopt);
    EXPECT_THAT(error, HasSubstr(c.fragment));
  }
}

// Feeds chosen keys to the engine, one frame at a time.
struct KeysNow final : KeySource {
  KeyState next;
  void SampleKeys(long, KeyState& state) override {
    // Handing the state over and clearing it makes a key pressed for one sample, not held into
    // later frames.
    state = next;
    next.Clear();
  }
};

struct ShortcutScene : ::testing::Test {
  Engine engine;
  KeysNow keys;
  SceneObject& canvas = engine.CreateObject("Canvas");
  std::vector<std::string> clicks;
  ShortcutScene() {
    canvas.AddComponent<Canvas>();
    engine.SetKeySource(&keys);
  }
  Button& Make(const char* name, Shortcut shortcut) {
    SceneObject& obj = engine.CreateObject(name, &canvas.transform());
    Button& b = obj.AddComponent<Button>();
    b.SetShortcut(shortcut);
    // The lambda copies the pointer, not the text, so name must outlive the button; the string
    // literals passed here do.
    b.onClick.AddListener([this, name] { clicks.emplace_back(name); });
    return b;
  }
  void Press(Key key) {
    keys.next.Press(key);
    engine.Tick(1.0 / 60);
  }
};

TEST_F(ShortcutScene, AKeyClicksTheLatestInteractableButtonThatAnswersIt) {
  Button& pause = Make("pause", Shortcut::Pause);
  Button& back = Make("back", Shortcut::Back);
  Press(Key::Escape);
  Press(Key::P);
  back.gameObject().SetActive(false);
  Press(Key::Escape);
  // With back inactive and pause not interactable, nobody answers the next Escape, so five presses
  // before the last give four clicks at most and this one adds none.
  pause.SetInteractable(false);
  Press(Key::Escape);
  // Enabled again, it is the latest once more.
  back.gameObject().SetActive(true);
  pause.SetInteractable(true);
  // Back was activated after pause, so pause has to be switched off and on to become the latest
  // again; the final Escape then adds the fourth "pause"-or-"back" entry as "pause".
  pause.gameObject().SetActive(false);
  pause.gameObject().SetActive(true);
  Press(Key::Escape);
  EXPECT_EQ(clicks, (std::vector<std::string>{"back", "pause", "pause", "pause"}));
}

TEST_F(ShortcutScene, KeysClickWhileTheEngineIsPaused) {
  Make("resume", Shortcut::Pause);
  engine.SetPaused(true);
  // The tick must still deliver key clicks while paused, or a pause menu could not be closed by
  // its key.
  Press(Key::P);
  EXPECT_EQ(clicks, (std::vector<std::string>{"resume"}));
}

}  // namespace
