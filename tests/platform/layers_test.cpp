// Layer names: the engine's own two, the ones a game adds, and the pairings that are refused.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/core/layers.h"

using namespace platform;

namespace {

TEST(LayerNames, TheEngineNamesOnlyDefaultAndUi) {
  const LayerNames names;
  EXPECT_EQ(names.NameToLayer("Default"), Layers::Default);
  EXPECT_EQ(names.NameToLayer("UI"), Layers::UI);
  EXPECT_EQ(names.NameToLayer("Tile"), -1);
  EXPECT_EQ(names.NameToLayer(""), -1);
  EXPECT_EQ(names.LayerToName(8), "");
  EXPECT_EQ(names.LayerToName(-1), "");
  EXPECT_EQ(names.LayerToName(Layers::kCount), "");
  EXPECT_EQ(names.List(), "Default, UI");
}

TEST(LayerNames, RegisteringRefusesTakenNamesAndNumbers) {
  struct Case {
    const char* name;
    int layer;
    bool accepted;
  };
  // In order, each against the names left by the ones before.
  const Case cases[] = {
      {"Ground", 8, true},
      {"Ground", 8, true},   // again, as it is: no change
      {"Ground", 9, false},  // the name is taken by layer 8
      {"Water", 8, false},   // layer 8 is taken by "Ground"
      {"UI", 9, false},      // the engine's own names stay theirs
      {"Water", Layers::Default, false},
      {"", 10, false},
      {"Water", -1, false},
      {"Water", Layers::kCount, false},
      {"Water", Layers::kCount - 1, true},
  };
  LayerNames names;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " as " + std::to_string(c.layer));
    EXPECT_EQ(names.Register(c.name, c.layer), c.accepted);
  }
  EXPECT_EQ(names.List(), "Default, UI, Ground, Water");
  EXPECT_EQ(names.NameToLayer("Water"), Layers::kCount - 1);
  EXPECT_EQ(names.LayerToName(8), "Ground");
}

// The short forms read the current engine's names, not a table shared by every engine.
TEST(LayerNames, ShortFormsReadTheCurrentEngine) {
  Engine first;
  first.layers().Register("Ground", 8);
  EXPECT_EQ(Layers::NameToLayer("Ground"), 8);
  {
    Engine second;
    EXPECT_EQ(Layers::NameToLayer("Ground"), -1);
    EXPECT_EQ(Layers::LayerToName(Layers::UI), "UI");
  }
  EXPECT_EQ(Layers::LayerToName(8), "Ground");
}

}  // namespace
