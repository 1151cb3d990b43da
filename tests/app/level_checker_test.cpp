// The level checker: each structural fault of a world is named, worlds past a missing number are
// found unplayable, and a run over a folder with one bad world prints every row and fails.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/level_checker.h"
#include "app/level_trial.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Feeds the level checker folders of level worlds derived from the shipped World0. CheckerFolder
// links the shipped templates, fonts, sprites and scenes into a temporary root and leaves the
// Levels folder to the test, which writes worlds there, often after spoiling one detail of the
// JSON. Inspect runs the structural checks on one world, and Failures joins their messages so that
// a test can search for a fragment. The last test goes through RunLevelChecker instead and looks
// at the return value and the printed table. Many expected numbers belong to the shipped World0,
// so editing that level can change them.
const fs::path kAssets = GRIDSWARMER_ASSETS_DIR;

json ShippedWorld0() { return json::parse(std::ifstream(kAssets / "Levels" / "World0.json")); }

// Searches direct children only and returns a reference into world, so callers edit the document
// in place. An unknown name fails the test without stopping it, and the root is returned because a
// reference must refer to something.
json& Child(json& world, const std::string& name) {
  for (json& child : world["children"]) {
    if (child.value("name", "") == name) return child;
  }
  ADD_FAILURE() << "no " << name;
  return world;
}

// The shipped scene and templates over level worlds of the test's own.
struct CheckerFolder {
  fs::path root = fs::temp_directory_path() / ("gridswarmer-checker-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  CheckerFolder() {
    // Process ids are reused, so a folder left by an interrupted run may have this name, and its
    // old links would make create_directory_symlink throw.
    fs::remove_all(root);
    fs::create_directories(root / "Levels");
    fs::create_directories(root / "data");
    // canonical gives absolute targets. A relative one would be resolved from the link's own
    // folder rather than from the working directory.
    for (const char* shared : {"Templates", "fonts", "Sprites", "Scenes"})
      fs::create_directory_symlink(fs::canonical(kAssets / shared), root / shared);
  }
  ~CheckerFolder() { fs::remove_all(root); }
  void Write(int n, const std::string& text) const {
    std::ofstream(root / "Levels" / ("World" + std::to_string(n) + ".json")) << text;
  }
  void Write(int n, const json& world) const { Write(n, world.dump()); }
  app::WorldReport Inspect(int n) const {
    app::WorldReport r;
    r.world = n;
    app::InspectWorld(root.string(), (root / "data").string(), n, r);
    return r;
  }
};

std::string Failures(const app::WorldReport& r) {
  std::string all;
  for (const std::string& f : r.failures) all += f + "\n";
  return all;
}

TEST(LevelChecker, TheShippedFirstWorldPassesItsStructuralChecks) {
  CheckerFolder folder;
  folder.Write(0, ShippedWorld0());
  const app::WorldReport r = folder.Inspect(0);
  EXPECT_TRUE(r.failures.empty()) << Failures(r);
  EXPECT_EQ(r.tiles, 20);
  EXPECT_EQ(r.obstacles, 3);
  EXPECT_EQ(r.crew, 6);
}

TEST(LevelChecker, EachStructuralFaultIsNamed) {
  struct Case {
    const char* name;
    std::function<void(json&)> spoil;
    const char* says;
  };
  // Each spoil function damages a fresh World0, and says is a fragment of the message that must
  // result. Several reach components[0] by index, so they depend on the order of components in the
  // shipped files.
  const Case cases[] = {
      {"no flag", [](json& w) { Child(w, "Flag")["tag"] = "Untagged"; }, "no object tagged \"Flag\", so the run never ends"},
      {"a flag that cannot be touched", [](json& w) { Child(w, "Flag")["components"][0]["isTrigger"] = false; },
       "the flag has no enabled trigger collider"},
      {"a tile off the lanes",
       [](json& w) {
         Child(w, "Tile05")["position"] = {6.0, 0, 18.2};
       },
       "tile Tile05 at x 6.00 lies outside the lanes the steering reaches (-4.70 to 2.30)"},
      {"a flag beyond the steering's reach",
       [](json& w) {
         w["components"] = json::array({{{"type", "LevelWorld"}, {"minZ", -50}}});
       },
       "the flag at z 64.0 lies beyond the steering's reach (minZ -50.0)"},
      {"a slow crew reveal", [](json& w) { Child(w, "PirateShip")["components"][0]["enemyGenTimeDelay"] = 4; },
       "the crew reveal takes 24.3 s but the crowd can reach the flag in 21.0 s"},
      {"a multiplier beyond the humans pool",
       [](json& w) {
         Child(w, "Tile00")["overrides"]["Tile"]["noOfHumans"] = 4;
         Child(w, "Tile00")["overrides"]["Tile"]["powerX"] = 20;
       },
       "the humans pool holds 80 but the multipliers need"},
      {"a tile wanting more bystanders than it holds", [](json& w) { Child(w, "Tile01")["overrides"]["Tile"]["noOfHumans"] = 6; },
       "tile Tile01 wants 6 bystanders but holds 4"},
      {"no crew",
       [](json& w) {
         // Keeps every child not made from the Human template, including those with no template at
         // all, for which value returns the empty default. The ship itself stays, so the missing
         // crew is what gets reported.
         json kept = json::array();
         for (const json& c : Child(w, "PirateShip")["children"]) {
           if (c.value("template", "") != "Templates/Human") kept.push_back(c);
         }
         Child(w, "PirateShip")["children"] = kept;
       },
       "the ship has no crew"},
      {"two ships",
       [](json& w) {
         w["children"].push_back({{"name", "SecondShip"}, {"tag", "Ship"}, {"components", json::array({{{"type", "Ship"}}})}});
       },
       "has 2 objects tagged Ship, not one with a Ship"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder's path is the same for every case, being built from the process id and test name.
    // Declaring it inside the loop removes it before the next case starts, so no damage carries
    // over.
    CheckerFolder folder;
    json world = ShippedWorld0();
    c.spoil(world);
    folder.Write(0, world);
    const app::WorldReport r = folder.Inspect(0);
    // Searching for a fragment allows further messages beside the expected one, since a single
    // change may break more than one check.
    EXPECT_NE(Failures(r).find(c.says), std::string::npos) << Failures(r);
  }
}

TEST(LevelChecker, AWorldThatDoesNotLoadOrIsNeverReachedFails) {
  CheckerFolder folder;
  folder.Write(0, ShippedWorld0());
  // The text is not valid JSON, so it has to go in as raw text. std::string is spelled out because
  // a bare literal converts equally well to json, which would make the call to Write ambiguous.
  folder.Write(1, std::string("{ \"name\": \"World1\", \"children\": [ }"));
  folder.Write(3, ShippedWorld0());
  EXPECT_NE(Failures(folder.Inspect(1)).find("does not load:"), std::string::npos) << Failures(folder.Inspect(1));
  // World2 is absent as well, but the message is expected to name World1, the first gap in the
  // numbering.
  fs::remove(folder.root / "Levels" / "World1.json");
  EXPECT_NE(Failures(folder.Inspect(3)).find("is never played: World1 is missing, and the levels go round before reaching it"),
            std::string::npos)
      << Failures(folder.Inspect(3));
}

TEST(LevelChecker, OnlyFilesTheGameWouldLoadCountAsWorlds) {
  CheckerFolder folder;
  for (const char* name : {"World0.json", "World1.json", "World12.json", "World01.json", "World-0.json", "World+3.json",
                           "World2.json.bak", "Worldx.json", "World.json", "World1234567.json", "world4.json"}) {
    std::ofstream(folder.root / "Levels" / name) << "{}";
  }
  // A folder is no world even when its name fits the pattern.
  fs::create_directory(folder.root / "Levels" / "World5.json");
  EXPECT_EQ(app::LevelWorldsOnDisk(folder.root.string()), (std::vector<int>{0, 1, 12}));
}

TEST(LevelChecker, ARunPrintsARowPerWorldAndFailsOnOneBadWorld) {
  CheckerFolder folder;
  folder.Write(0, ShippedWorld0());
  json spoiled = ShippedWorld0();
  Child(spoiled, "Flag")["tag"] = "Untagged";
  folder.Write(1, spoiled);
  std::ostringstream out;
  EXPECT_EQ(app::RunLevelChecker(folder.root.string(), 2, out), 1);
  const std::string table = out.str();
  // rfind from position 0 gives 0 only if the table begins with the header.
  EXPECT_EQ(table.rfind(app::ReportHeader(), 0), 0u) << table;
  // The space after the number marks a table row; a failure line has a colon there, as in "World1:
  // ".
  EXPECT_NE(table.find("World0 "), std::string::npos) << table;
  EXPECT_NE(table.find("FAILED"), std::string::npos) << table;
  // World1 is valid JSON, yet losing its Flag tag is still expected to be reported as a failure to
  // load.
  EXPECT_NE(table.find("World1: does not load:"), std::string::npos) << table;
  EXPECT_NE(table.find("no object tagged \"Flag\""), std::string::npos) << table;
  // The good world was played: the bot's ten plays and every adversary's, and it ended each time.
  EXPECT_EQ(table.find("\nWorld0: "), std::string::npos) << table;
  EXPECT_NE(table.find("some worlds failed"), std::string::npos);
}

}  // namespace
