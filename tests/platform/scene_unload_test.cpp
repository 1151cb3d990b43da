// A scene load removes the running scene's objects: in order, each told once, and what their
// handlers do meanwhile is kept or undone as it would be at the end of any frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"

using namespace platform;

namespace {

using Journal = std::vector<std::string>;

class Hook final : public ComponentOf<Hook> {
 public:
  static inline Journal* journal = nullptr;
  static inline std::function<void(Hook&)> onDestroy;

  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override {
    Note("OnDestroy");
    if (onDestroy) onDestroy(*this);
  }

 private:
  void Note(const char* hook) {
    if (journal) journal->push_back(gameObject().name() + "." + hook);
  }
};

struct SceneUnloadTest : ::testing::Test {
  Journal journal;
  Engine engine{EngineSettings{GRIDSWARMER_FIXTURES_DIR "/assets", "", 0}};
  SceneUnloadTest() {
    engine.components().Register<Hook>("Hook");
    engine.LoadSceneNow("Unload");
    Hook::journal = &journal;
  }
  ~SceneUnloadTest() override {
    Hook::journal = nullptr;
    Hook::onDestroy = nullptr;
  }
  SceneObject* FindNamed(const std::string& name) {
    for (SceneObject* obj : engine.objects()) {
      if (obj->name() == name) return obj;
    }
    return nullptr;
  }
  void Reload() {
    engine.LoadScene("Unload");
    engine.Tick(1.0 / 60.0);
  }
};

TEST_F(SceneUnloadTest, EachObjectIsToldOnceInTheOrderOfTheScene) {
  Reload();
  EXPECT_EQ(journal, (Journal{"First.OnDisable", "First.OnDestroy", "Inner.OnDisable", "Inner.OnDestroy", "Second.OnDisable",
                              "Second.OnDestroy"}));
  EXPECT_EQ(engine.objects().size(), 3u);
}

TEST_F(SceneUnloadTest, WhatHandlersDoDuringTheUnloadIsKeptOrUndoneAsAtAFramesEnd) {
  SceneObject& keeper = engine.CreateObject("keeper");
  engine.DontDestroyOnLoad(keeper);
  Hook::onDestroy = [this, &keeper](Hook& hook) {
    if (hook.gameObject().name() == "First") {
      engine.Destroy(*FindNamed("Second"));  // already going with the scene: told once all the same
      engine.CreateObject("madeWhileGoing");
    }
    // A removed object moved under one that stays must not be left hanging there.
    if (hook.gameObject().name() == "Inner") hook.transform().SetParent(&keeper.transform());
  };
  Reload();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Second.OnDestroy"), 1);
  EXPECT_NE(FindNamed("madeWhileGoing"), nullptr) << "an object made during the unload belongs to the next scene";
  EXPECT_EQ(keeper.transform().childCount(), 0);
  EXPECT_EQ(engine.objects().size(), 5u);  // keeper, madeWhileGoing and the new scene's three
}

}  // namespace
