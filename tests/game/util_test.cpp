// Device utilities: the keyboard height through a fake Java side (absent objects, the input
// box, errors with every reference given back), its conversion to UI units, and the shuffle.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <string>

#include "game/services/ilist_extensions.h"
#include "game/services/util.h"
#include "platform/services/java_bridge.h"
#include "platform/ui/rect_transform.h"

using namespace platform;
using game::IListExtensions;
using game::Util;

namespace {

// A small Java world. Objects have a class name, object fields, object- and int-returning
// methods; "getWindowVisibleDisplayFrame" writes `visibleHeight` into its rectangle argument.
// Every reference handed out is counted until it is released.
class FakeJava final : public JavaBridge {
 public:
  // Members are looked up by name. A name mapped to 0 is a null value, while a name that isn't in
  // the map makes the call fail in Lookup, so a test must store 0 rather than leave the entry out.
  struct Obj {
    std::string className;
    std::map<std::string, int, std::less<>> fields;         // name -> object number (0: null)
    std::map<std::string, int, std::less<>> objectMethods;  // name -> object number returned
    std::map<std::string, int, std::less<>> intMethods;
  };

  // Object numbers are one more than the index, so the first object is 1 and 0 stays free for
  // null. Adding may move the stored objects, so don't keep an Obj& across a call to Add.
  int Add(std::string className) {
    objects_.push_back({std::move(className), {}, {}, {}});
    return static_cast<int>(objects_.size());
  }
  // Number 0 has no object: the index wraps round to a huge value and at() throws
  // std::out_of_range.
  Obj& operator[](int object) { return objects_.at(object - 1); }

  int visibleHeight = 0;
  std::string failAt;                 // the field, method or class whose call throws
  std::vector<std::string> released;  // class names, in the order their references came back
  // Counted in Call before the chosen failure is thrown, so a failing call counts too. Release
  // isn't counted.
  int calls = 0;
  bool unknownRelease = false;

  std::size_t live() const { return refs_.size(); }

  // An unknown class gives a null reference rather than an error. The "no player class" case
  // relies on this by renaming the class object.
  JavaObject FindClass(std::string_view name) override {
    Call(name);
    for (int i = 1; i <= static_cast<int>(objects_.size()); ++i) {
      if ((*this)[i].className == name) return Hand(i);
    }
    return {};
  }
  // A class is an ordinary object here, so its static fields sit in the same map. Call runs once,
  // inside GetObjectField.
  JavaObject GetStaticObjectField(JavaObject cls, std::string_view field, std::string_view) override {
    return GetObjectField(cls, field, "");
  }
  // The reference is handed out last, after the chosen failure, the null check and the lookup have
  // passed. A call that throws therefore leaves nothing to release.
  JavaObject GetObjectField(JavaObject obj, std::string_view field, std::string_view) override {
    Call(field);
    return Hand(Lookup(Target(obj).fields, field));
  }
  JavaObject CallObjectMethod(JavaObject obj, std::string_view method, std::string_view, std::span<const JavaObject>) override {
    Call(method);
    return Hand(Lookup(Target(obj).objectMethods, method));
  }
  int CallIntMethod(JavaObject obj, std::string_view method, std::string_view, std::span<const JavaObject>) override {
    Call(method);
    return Lookup(Target(obj).intMethods, method);
  }
  void CallVoidMethod(JavaObject obj, std::string_view method, std::string_view, std::span<const JavaObject> args) override {
    Call(method);
    // The result isn't needed; the lookup is there to throw when the receiver is null or already
    // released.
    Target(obj);
    if (method != "getWindowVisibleDisplayFrame" || args.size() != 1) throw JavaError("no such method");
    // A new rectangle has no "height" member until this line runs, so asking for its height before
    // the frame call throws.
    Target(args[0]).intMethods["height"] = visibleHeight;
  }
  JavaObject NewObject(std::string_view className, std::string_view, std::span<const JavaObject>) override {
    Call(className);
    return Hand(Add(std::string(className)));
  }
  // Being noexcept, it can't throw on a bad reference without ending the program, so it sets a
  // flag that the tests check afterwards. A second release of the same reference lands there,
  // because the first one erased its entry.
  void Release(JavaObject obj) noexcept override {
    const auto it = refs_.find(obj.id);
    if (it == refs_.end()) {
      unknownRelease = true;
      return;
    }
    released.push_back((*this)[it->second].className);
    refs_.erase(it);
  }

 private:
  void Call(std::string_view name) {
    ++calls;
    if (name == failAt) throw JavaError("java.lang.RuntimeException at " + std::string(name));
  }
  static int Lookup(const std::map<std::string, int, std::less<>>& map, std::string_view name) {
    const auto it = map.find(name);
    if (it == map.end()) throw JavaError("no such member " + std::string(name));
    return it->second;
  }
  // A null reference and one already released are both missing from refs_, so either one throws
  // here. Use after release thus fails the test instead of quietly working.
  Obj& Target(JavaObject ref) {
    const auto it = refs_.find(ref.id);
    if (it == refs_.end()) throw JavaError("java.lang.NullPointerException");
    return (*this)[it->second];
  }
  // Null gets no entry and so needn't be released. Other references get a fresh id even for the
  // same object, and ids aren't reused, so two references to one object must be released
  // separately.
  JavaObject Hand(int object) {
    if (object == 0) return {};
    refs_[++lastRef_] = object;
    return {lastRef_};
  }

  std::vector<Obj> objects_;
  std::map<std::uint64_t, int> refs_;  // live reference -> object number
  std::uint64_t lastRef_ = 0;
};

// A phone showing its keyboard: 1920 pixels high, 1120 still visible, a 150-pixel input box.
struct Phone {
  FakeJava* java;
  int cls, activity, player, view, dialog, window, decor;

  // Two chains are wired up. The class leads through the activity and the player to the view, and
  // the player leads through the dialog and the window to the decor view, whose height is the
  // input box. A case breaks a chain by storing 0 at one link.
  explicit Phone(FakeJava& j) : java(&j) {
    cls = j.Add(std::string(JavaPlayer::kClass));
    activity = j.Add("android.app.Activity");
    player = j.Add("org.gridswarmer.platform.GamePlayer");
    view = j.Add("android.view.View");
    dialog = j.Add("android.app.Dialog");
    window = j.Add("android.view.Window");
    decor = j.Add("android.view.DecorView");
    j[cls].fields["currentActivity"] = activity;
    j[activity].fields[std::string(JavaPlayer::kPlayerField)] = player;
    j[player].objectMethods["getView"] = view;
    j[player].fields["mSoftInputDialog"] = dialog;
    j[dialog].objectMethods["getWindow"] = window;
    j[window].objectMethods["getDecorView"] = decor;
    j[decor].intMethods["getHeight"] = 150;
    // With a 1920-pixel screen this leaves 1920 - 1120 = 800 pixels covered, or 950 with the
    // 150-pixel box added.
    j.visibleHeight = 1120;
  }
};

struct KeyboardTest : ::testing::Test {
  Engine engine;
  KeyboardTest() {
    engine.screen().height = 1920;
    // A development build answers without asking the device, so the fake phone would go unused.
    engine.SetDevelopmentBuild(false);
  }
  // A fresh phone on the engine's bridge, changed by `edit`.
  FakeJava& NewPhone(const std::function<void(Phone&)>& edit = {}) {
    auto java = std::make_unique<FakeJava>();
    // The reference is taken before the pointer is moved into the bridge service. Moving a
    // unique_ptr doesn't move the object, so it stays valid for the caller's checks.
    FakeJava& j = *java;
    Phone phone(j);
    // Runs after the phone is complete, so an edit overrides the normal wiring.
    if (edit) edit(phone);
    engine.System<PhoneBridgeService>().SetBridge(std::move(java));
    return j;
  }
  // Nothing kept, nothing given back twice, the rectangle back before the class, the class last.
  static void ExpectAllGivenBack(const FakeJava& java, const std::string& label) {
    EXPECT_EQ(java.live(), 0u) << label;
    EXPECT_FALSE(java.unknownRelease) << label;
    const auto& r = java.released;
    // Nothing is released when the class lookup fails or finds nothing, and back() on an empty
    // vector is undefined.
    if (r.empty()) return;
    EXPECT_EQ(r.back(), JavaPlayer::kClass) << label;
    const auto rect = std::find(r.begin(), r.end(), "android.graphics.Rect");
    if (rect != r.end()) {
      // The rectangle's index must be below the last one, which the check above gives to the
      // class.
      EXPECT_LT(rect - r.begin(), static_cast<long>(r.size()) - 1) << label;
    }
  }
};

TEST_F(KeyboardTest, HeightOverEveryPath) {
  struct Case {
    const char* label;
    std::function<void(Phone&)> edit;
    bool includeInput;
    int expected;
  };
  // A missing dialog gives 0 even though 800 pixels are covered, while a missing window or decor
  // view only drops the box's 150 and leaves 800.
  const Case cases[] = {
      {"keyboard up", {}, false, 800},
      {"keyboard up with its input box", {}, true, 950},
      {"nothing covered", [](Phone& p) { p.java->visibleHeight = 1920; }, false, 0},
      {"nothing covered but the input box", [](Phone& p) { p.java->visibleHeight = 1920; }, true, 150},
      {"no input dialog yet", [](Phone& p) { (*p.java)[p.player].fields["mSoftInputDialog"] = 0; }, false, 0},
      {"no input dialog yet, input asked", [](Phone& p) { (*p.java)[p.player].fields["mSoftInputDialog"] = 0; }, true, 0},
      {"no activity", [](Phone& p) { (*p.java)[p.cls].fields["currentActivity"] = 0; }, true, 0},
      {"no player", [](Phone& p) { (*p.java)[p.activity].fields[std::string(JavaPlayer::kPlayerField)] = 0; }, true, 0},
      {"no view", [](Phone& p) { (*p.java)[p.player].objectMethods["getView"] = 0; }, true, 0},
      {"no player class", [](Phone& p) { (*p.java)[p.cls].className = "gone"; }, true, 0},
      {"dialog without a window", [](Phone& p) { (*p.java)[p.dialog].objectMethods["getWindow"] = 0; }, true, 800},
      {"window without a decor view", [](Phone& p) { (*p.java)[p.window].objectMethods["getDecorView"] = 0; }, true, 800},
  };
  for (const Case& c : cases) {
    FakeJava& java = NewPhone(c.edit);
    EXPECT_EQ(Util::GetKeyboardHeight(c.includeInput), c.expected) << c.label;
    ExpectAllGivenBack(java, c.label);
  }
}

// The input box is asked for so that the dialog, window and "getHeight" steps are reached too.
// Failing at different depths leaves different references open, and they must be released while
// the exception passes through.
TEST_F(KeyboardTest, BridgeErrorsReachTheCallerWithEverythingGivenBack) {
  const char* failures[] = {JavaPlayer::kClass.data(),
                            "currentActivity",
                            "getView",
                            "mSoftInputDialog",
                            "getWindow",
                            "getHeight",
                            "android.graphics.Rect",
                            "getWindowVisibleDisplayFrame",
                            "height"};
  for (const char* failAt : failures) {
    FakeJava& java = NewPhone([&](Phone& p) { p.java->failAt = failAt; });
    EXPECT_THROW(Util::GetKeyboardHeight(true), JavaError) << failAt;
    ExpectAllGivenBack(java, failAt);
  }
}

TEST_F(KeyboardTest, DesktopHasNoBridgeAndNoKeyboard) {
  EXPECT_EQ(Util::GetKeyboardHeight(true), 0);
  EXPECT_EQ(Util::GetKeyboardHeight(false), 0);
}

TEST_F(KeyboardTest, RelativeHeightInTheRectanglesUnits) {
  SceneObject& panel = engine.CreateObject("panel");
  RectTransform& rect = panel.AddComponent<RectTransform>();
  rect.SetSizeDelta({720, 1280});
  FakeJava& java = NewPhone();
  // The screen is 1920 pixels high and the rectangle 1280 units, so one unit is 1.5 pixels and 800
  // / 1.5 = 533.3.
  EXPECT_EQ(Util::GetRelativeKeyboardHeight(rect, false), 533) << "800 / 1.5, truncated";
  const int screenHeight = engine.screen().height;
  engine.screen().height = 0;
  EXPECT_EQ(Util::GetRelativeKeyboardHeight(rect, false), 0) << "no screen to measure against";
  engine.screen().height = screenHeight;

  engine.SetDevelopmentBuild(true);
  const int callsBefore = java.calls;
  // The answer stays 915 whatever the rectangle's size, including a zero height that couldn't be
  // divided by.
  for (const Vec2 size : {Vec2{720, 1280}, Vec2{10, 10}, Vec2{0, 0}}) {
    rect.SetSizeDelta(size);
    EXPECT_EQ(Util::GetRelativeKeyboardHeight(rect, true), 915);
  }
  EXPECT_EQ(java.calls, callsBefore) << "a development build never asks the device";
}

// Replays the n - 1 draws Range(i, n) on the generator as it was before, then checks it has
// reached the same point of its sequence as the one the shuffle used.
void ExpectDrawsMade(Rng before, Rng& after, int n) {
  for (int i = 0; i < n - 1; ++i) before.Range(i, n);
  EXPECT_EQ(before.NextU32(), after.NextU32()) << "n = " << n;
}

TEST(Shuffle, MakesExactlyNMinusOneDrawsAndKeepsTheElements) {
  Engine engine{EngineSettings{"", "", 42}};
  for (int n : {0, 1, 2, 3, 10, 257}) {
    std::vector<int> list(static_cast<std::size_t>(n));
    std::iota(list.begin(), list.end(), 0);
    // This must be a copy taken before the shuffle, or there would be no earlier state to replay
    // from.
    const Rng before = engine.random();
    IListExtensions::Shuffle(list);
    ExpectDrawsMade(before, engine.random(), n);
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> original(static_cast<std::size_t>(n));
    std::iota(original.begin(), original.end(), 0);
    EXPECT_EQ(sorted, original) << "n = " << n;
  }
}

TEST(Shuffle, EveryOrderOfThreeIsEquallyLikely) {
  // Drawing from [0, n) or from (i, n) instead of [i, n) skews or loses orders.
  Engine engine{EngineSettings{"", "", 7}};
  std::map<std::array<int, 3>, int> seen;
  constexpr int kRuns = 60000;
  for (int run = 0; run < kRuns; ++run) {
    std::array<int, 3> list{0, 1, 2};
    IListExtensions::Shuffle(list);
    ++seen[list];
  }
  ASSERT_EQ(seen.size(), 6u);
  // Six orders in 60000 runs give about 10000 each, with a standard deviation near 91, so 400 is a
  // wide margin. Two draws from [0, 3) have 9 equal outcomes, so an order's expected count would
  // be a multiple of 6667. Drawing from (i, 3) reaches just two orders, which the size check
  // catches.
  for (const auto& [order, count] : seen) EXPECT_NEAR(count, kRuns / 6, 400);
}

// Elements of the first list can be moved but not copied, and a swap of an element with itself
// must not empty it. The bit list hands out proxy objects instead of bool references, so a swap
// has to cope with those.
TEST(Shuffle, MoveOnlyAndBitListsKeepTheirValues) {
  Engine engine{EngineSettings{"", "", 3}};
  std::vector<std::unique_ptr<int>> owned;
  for (int i = 0; i < 8; ++i) owned.push_back(std::make_unique<int>(i));
  IListExtensions::Shuffle(owned);
  int sum = 0;
  for (const auto& p : owned) {
    ASSERT_NE(p, nullptr);
    sum += *p;
  }
  // 0 + 1 + ... + 7 = 28.
  EXPECT_EQ(sum, 28);

  std::vector<bool> bits{true, false, false, true, true};
  IListExtensions::Shuffle(bits);
  EXPECT_EQ(std::count(bits.begin(), bits.end(), true), 3);
}

}  // namespace
