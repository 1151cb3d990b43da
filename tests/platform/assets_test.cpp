// Templates from JSON: fields, #id references, template instances with overrides, copies, and
// the errors a broken file gives.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/engine.h"
#include "platform/core/layers.h"

using namespace platform;

namespace {

// Loads templates and scenes from JSON files, copies object trees with Instantiate, and checks the
// fields, references, order and error messages that result. Holder carries the field kinds that
// these checks need, and AssetsTest registers it so that the files can name it. A loaded template
// stays outside the scene, while its copies join the scene with their inner references turned to
// the copy. Anchored and Plain are components that do and do not hold a reference, for the copy's
// shortcut. The last test builds its own engines over a temporary directory, where it writes the
// bad files itself.
class Holder final : public ComponentOf<Holder> {
 public:
  // A record is a plain value with its own VisitFields. A list of records therefore loads by field
  // name, and the reference inside one can be found and turned to the copy.
  struct Preset {
    int level = 0;
    Ref<SceneObject> spot;
    void VisitFields(FieldVisitor& v) {
      v.Field("level", level);
      v.Field("spot", spot);
    }
  };
  enum class Kind { NORMAL, ENEMY };
  // The defaults differ from the 3, 2.5 and ENEMY expected after loading Templates/Tile, so a load
  // that left a field alone would be noticed.
  int count = 1;
  float power = 0;
  std::string label;
  Rgba color;
  Kind kind = Kind::NORMAL;
  Ref<SceneObject> target;
  Ref<Holder> peer;
  std::vector<Ref<SceneObject>> borders;
  Template prefab;
  std::vector<Preset> presets;
  // Not visited below, since it is a result of the run and not data from a file.
  std::size_t objectsAtAwake = 0;

  // Takes the scene's size at the moment of waking. Had a component woken while its scene was
  // still being built, this would be smaller than the final count.
  void Awake() override { objectsAtAwake = gameObject().engine().objects().size(); }

  // The strings are the keys accepted in JSON. A key not visited here is an error, as the misspelt
  // 'cuont' shows further down.
  void VisitFields(FieldVisitor& v) override {
    // Keep these in the order of Kind's enumerators: the visitor receives nothing else that ties a
    // name to a value.
    static constexpr std::array<const char*, 2> kKinds{"NORMAL", "ENEMY"};
    v.Field("count", count);
    v.Field("power", power);
    v.Field("label", label);
    v.Field("color", color);
    v.Field("kind", kind, kKinds);
    v.Field("target", target);
    v.Field("peer", peer);
    v.Field("borders", borders);
    v.Field("prefab", prefab);
    v.Field("presets", presets);
  }
};

constexpr int kTileLayer = 8;  // named by the game, as the fixtures' tiles use it

struct AssetsTest : ::testing::Test {
  // The first setting is the directory that asset paths start from. "Templates/Tile" is looked up
  // below it, without the .json ending.
  Engine engine{EngineSettings{GRIDSWARMER_FIXTURES_DIR "/assets", "", 0}};
  // Both registrations must come before the first load, because files name component types and
  // layers by these strings and an unknown one is a load error.
  AssetsTest() {
    engine.components().Register<Holder>("Holder");
    engine.layers().Register("Tile", kTileLayer);
  }
};

TEST_F(AssetsTest, TemplateFieldsAndReferencesLoad) {
  const Template tile = engine.resources().LoadTemplate("Templates/Tile");
  SceneObject& root = *tile.root;
  EXPECT_EQ(root.tag(), "Tile");
  EXPECT_EQ(root.layer(), kTileLayer);
  const Holder& h = *root.GetComponent<Holder>();
  EXPECT_EQ(h.count, 3);
  EXPECT_FLOAT_EQ(h.power, 2.5f);
  EXPECT_EQ(h.kind, Holder::Kind::ENEMY);
  EXPECT_EQ(h.color, (Rgba{1, 0, 0, 1}));
  // ASSERT rather than EXPECT, as the next line dereferences the reference and must not run when
  // it is empty.
  ASSERT_TRUE(h.target);
  EXPECT_EQ(h.target->name(), "TopBorder");
  ASSERT_EQ(h.borders.size(), 2u);
  EXPECT_EQ(h.borders[1]->name(), "BottomBorder");
  // An inactive object can still be the target of a reference.
  EXPECT_FALSE(h.borders[1]->activeSelf());
  // A component reference resolves to the object's component of that type.
  const Holder& bottom = *h.borders[1]->GetComponent<Holder>();
  EXPECT_EQ(bottom.peer.Get(), root.transform().Find("Self")->gameObject().GetComponent<Holder>());
  // Templates are loaded once.
  EXPECT_EQ(engine.resources().LoadTemplate("Templates/Tile").root, tile.root);
  // Templates are not part of the scene.
  EXPECT_TRUE(engine.objects().empty());
}

// Two copies of one template show that a reference leads neither back into the template nor across
// into the other copy.
TEST_F(AssetsTest, InstantiatePointsInternalReferencesAtTheCopy) {
  const Template tile = engine.resources().LoadTemplate("Templates/Tile");
  SceneObject& a = engine.Instantiate(tile);
  SceneObject& b = engine.Instantiate(tile);
  const Holder& ha = *a.GetComponent<Holder>();
  const Holder& hb = *b.GetComponent<Holder>();
  EXPECT_EQ(ha.target.Get(), &a.transform().Find("TopBorder")->gameObject());
  EXPECT_EQ(hb.target.Get(), &b.transform().Find("TopBorder")->gameObject());
  EXPECT_EQ(ha.borders[0].Get(), ha.target.Get());
  EXPECT_EQ(ha.prefab.root, nullptr);
  const Holder& self = *a.transform().Find("Self")->gameObject().GetComponent<Holder>();
  // A template field is not an inner reference. The copy keeps pointing at the one loaded root of
  // Templates/Plain, and nothing is cloned for it.
  EXPECT_EQ(self.prefab.root, engine.resources().LoadTemplate("Templates/Plain").root);
  EXPECT_TRUE(a.activeInHierarchy());
  EXPECT_FALSE(a.transform().Find("BottomBorder")->gameObject().activeInHierarchy());
  // Two copies of four objects: the root, TopBorder, BottomBorder and Self. The loaded templates
  // add none.
  EXPECT_EQ(engine.objects().size(), 8u);
}

// A copy joins the scene object by object as it is made, yet it hangs under its parent only
// once whole: a copy under its own original, or under one of the original's children, holds
// what the original held before it, and the scene lists its objects depth first after the rest.
TEST_F(AssetsTest, ACopyUnderItsOwnOriginalCopiesOnlyWhatWasThere) {
  struct Case {
    const char* name;
    // A function and not a pointer, because root and child are created anew in each round of the
    // loop.
    std::function<Transform&(SceneObject& root, SceneObject& child)> parentOf;
  };
  const std::vector<Case> cases = {
      {"under the original", [](SceneObject& root, SceneObject&) -> Transform& { return root.transform(); }},
      {"under its child", [](SceneObject&, SceneObject& child) -> Transform& { return child.transform(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& root = engine.CreateObject("Root");
    SceneObject& child = engine.CreateObject("Child", &root.transform());
    SceneObject& asleep = engine.CreateObject("Asleep", &child.transform());
    // Put to sleep before copying, so that the copy can be checked for keeping the inactive state
    // two levels down.
    asleep.SetActive(false);
    const std::size_t before = engine.objects().size();
    // The parent lies inside the tree being copied. If the copy were attached before its children
    // were walked, the walk would come upon the copy itself. Three objects go in, so exactly three
    // must be added.
    SceneObject& copy = engine.Instantiate(root, &c.parentOf(root, child));
    ASSERT_EQ(engine.objects().size(), before + 3);
    EXPECT_EQ(engine.objects()[before], &copy);
    EXPECT_EQ(engine.objects()[before + 1]->name(), "Child");
    EXPECT_EQ(engine.objects()[before + 2]->name(), "Asleep");
    // One child, not two: in the first case the original root now has both Child and the copy, but
    // the copy was made from Child alone.
    ASSERT_EQ(copy.transform().childCount(), 1);
    // The same check one level down, for the second case, where the original Child has gained the
    // copy beside Asleep.
    EXPECT_EQ(copy.transform().GetChild(0)->childCount(), 1);
    EXPECT_EQ(copy.transform().parent(), &c.parentOf(root, child));
    // A copy given a parent must not be listed among the scene's roots as well.
    EXPECT_TRUE(std::find(engine.roots().begin(), engine.roots().end(), &copy) == engine.roots().end());
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_FALSE(copy.transform().GetChild(0)->GetChild(0)->gameObject().activeInHierarchy());
    engine.Destroy(root);
    engine.Tick(1.0 / 60.0);
  }
}

// A copy as large as a level world: every reference inside the tree reaches the copy of its
// target, wherever in the tree either one sits, and one to an object outside stays as it was.
TEST_F(AssetsTest, ALargeCopyPointsEveryInsideReferenceAtItsCopyAndKeepsOutsideOnes) {
  SceneObject& outside = engine.CreateObject("Outside");
  SceneObject& root = engine.CreateObject("Root");
  std::vector<SceneObject*> nodes{&root};
  for (int i = 1; i < 3000; ++i) {
    // Three children per node: 1, 2 and 3 go under 0, then 4, 5 and 6 under 1. The parent's index
    // is lower than i, so it already exists. 3000 nodes reach seven levels below the root.
    SceneObject& node = engine.CreateObject("Node" + std::to_string(i), &nodes[(i - 1) / 3]->transform());
    nodes.push_back(&node);
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    Holder& h = nodes[i]->AddComponent<Holder>();
    // Multiples of 7 point outside the tree, the others at the node mirrored from the end. Node 1
    // points at 2998 and 2998 back at 1, so references run both to objects copied earlier and to
    // objects copied later.
    h.target = i % 7 == 0 ? &outside : nodes[nodes.size() - 1 - i];
    h.borders = {nodes[i / 2], &outside};
  }
  // A second pass, since a peer can be fetched only after its node has been given a Holder. 31 and
  // 3000 share no factor, so every node is the peer of exactly one node; node 97, for example,
  // takes node 7.
  for (std::size_t i = 0; i < nodes.size(); ++i)
    nodes[i]->GetComponent<Holder>()->peer = nodes[(i * 31) % nodes.size()]->GetComponent<Holder>();

  SceneObject& copy = engine.Instantiate(root);
  // The copy's objects in the originals' order: depth first, as they were made.
  std::vector<SceneObject*> copies;
  // Held in a std::function so that the lambda can call itself. An object is added before its
  // children.
  const std::function<void(SceneObject&)> walk = [&](SceneObject& obj) {
    copies.push_back(&obj);
    for (Transform* child : obj.transform().children()) walk(child->gameObject());
  };
  walk(copy);
  // Positions found in originals are used to index copies below, so a short list has to stop the
  // test here.
  ASSERT_EQ(copies.size(), nodes.size());
  std::vector<SceneObject*> originals;
  // nodes cannot serve as the list of originals: it runs level by level, while the walk goes from
  // Node1 on to Node4 before Node2. Walking both trees the same way makes equal indexes mean an
  // original and its copy.
  const std::function<void(SceneObject&)> walkOriginals = [&](SceneObject& obj) {
    originals.push_back(&obj);
    for (Transform* child : obj.transform().children()) walkOriginals(child->gameObject());
  };
  walkOriginals(root);
  // Maps an original to its copy by position, and gives null for an object that is not in the
  // tree.
  auto copyOf = [&](const SceneObject* original) {
    const auto at = std::find(originals.begin(), originals.end(), original);
    return at == originals.end() ? nullptr : copies[static_cast<std::size_t>(at - originals.begin())];
  };
  // Counted and checked once, so that a broken copy gives one failure instead of thousands.
  int mismatches = 0;
  for (std::size_t i = 0; i < originals.size(); ++i) {
    const Holder& o = *originals[i]->GetComponent<Holder>();
    const Holder& c = *copies[i]->GetComponent<Holder>();
    // outside is handled apart because copyOf would give null for it, whereas the copy must still
    // point at outside itself.
    const SceneObject* target = o.target.Get() == &outside ? &outside : copyOf(o.target.Get());
    mismatches += c.target.Get() != target;
    mismatches += c.borders[0].Get() != copyOf(o.borders[0].Get()) || c.borders[1].Get() != &outside;
    // A component reference is compared through its owner: find the owner's copy, then take the
    // Holder there.
    mismatches += c.peer.Get() != copyOf(&o.peer->gameObject())->GetComponent<Holder>();
  }
  EXPECT_EQ(mismatches, 0);
}

// Copies skip the fields of classes that declare no reference; one held only inside a record
// still counts as declared.
class Anchored final : public ComponentOf<Anchored> {
 public:
  struct Mount {
    float height = 0;
    Ref<SceneObject> spot;
    void VisitFields(FieldVisitor& v) {
      v.Field("height", height);
      v.Field("spot", spot);
    }
  };
  Mount mount;
  // Names just the record. The reference shows up one level further down, when the record's own
  // fields are visited.
  void VisitFields(FieldVisitor& v) override { v.Field("mount", mount); }
};

// The opposite of Anchored: with no reference declared, its fields need no visit when a copy's
// references are turned.
class Plain final : public ComponentOf<Plain> {
 public:
  int count = 0;
  void VisitFields(FieldVisitor& v) override { v.Field("count", count); }
};

TEST_F(AssetsTest, AReferenceHeldOnlyInsideARecordIsPointedAtTheCopy) {
  SceneObject& root = engine.CreateObject("Root");
  SceneObject& spot = engine.CreateObject("Spot", &root.transform());
  root.AddComponent<Anchored>().mount.spot = &spot;
  root.AddComponent<Plain>().count = 4;
  SceneObject& copy = engine.Instantiate(root);
  EXPECT_EQ(copy.GetComponent<Anchored>()->mount.spot.Get(), &copy.transform().GetChild(0)->gameObject());
  // Skipping the visit must not lose plain values, so the 4 has to arrive in the copy as well.
  EXPECT_EQ(copy.GetComponent<Plain>()->count, 4);
  EXPECT_TRUE(copy.GetComponent<Anchored>()->MayHoldReferences());
  EXPECT_FALSE(copy.GetComponent<Plain>()->MayHoldReferences());
}

TEST_F(AssetsTest, TemplateInstancesTakePlacementAndOverrides) {
  SceneObject& world = engine.Instantiate(engine.resources().LoadTemplate("Levels/World0"));
  ASSERT_EQ(world.transform().childCount(), 3);
  SceneObject& first = world.transform().GetChild(0)->gameObject();
  SceneObject& second = world.transform().GetChild(1)->gameObject();
  // The first instance takes its name from the template and the second from its override.
  EXPECT_EQ(first.name(), "Tile");
  EXPECT_EQ(second.name(), "Second");
  EXPECT_EQ(second.transform().localPosition(), Vec3(0, 0, 6));
  EXPECT_EQ(first.GetComponent<Holder>()->count, 3);
  EXPECT_EQ(second.GetComponent<Holder>()->count, 7);
  EXPECT_EQ(second.GetComponent<Holder>()->label, "plain");  // untouched fields keep the template's
  // The override's reference leads out of the instance to Flag in the surrounding file, while the
  // target taken from the template stays inside this instance.
  EXPECT_EQ(second.GetComponent<Holder>()->peer.Get(), world.transform().Find("Flag")->gameObject().GetComponent<Holder>());
  EXPECT_EQ(second.GetComponent<Holder>()->target.Get(), &second.transform().Find("TopBorder")->gameObject());
}

TEST_F(AssetsTest, RecordListsAndDisabledComponentsLoadAndCopy) {
  const Template t = engine.resources().LoadTemplate("Templates/Records");
  SceneObject& copy = engine.Instantiate(t);
  const Holder& h = *copy.GetComponent<Holder>();
  EXPECT_FALSE(h.enabled());
  ASSERT_EQ(h.presets.size(), 2u);
  EXPECT_EQ(h.presets[1].level, 4);
  // A reference inside a record points into the copy, like any other.
  EXPECT_EQ(h.presets[1].spot.Get(), &copy.transform().Find("Spot")->gameObject());
  // An override may switch a template's component back on.
  const Holder& overridden = *copy.transform().Find("Instance")->gameObject().GetComponent<Holder>();
  EXPECT_TRUE(overridden.enabled());
}

// A template knows the size of its copies from its load; one that has grown since still copies whole.
TEST_F(AssetsTest, ATemplateGrownAfterItsLoadStillCopiesWhole) {
  const Template t = engine.resources().LoadTemplate("Templates/Records");
  EXPECT_EQ(t.copyEntries, CopyEntries(*t.root));
  // These objects are built directly and not through CreateObject, so this vector owns them.
  std::vector<std::unique_ptr<SceneObject>> added;
  for (int i = 0; i < 40; ++i) {
    added.push_back(std::make_unique<SceneObject>(engine, "Extra" + std::to_string(i)));
    // Points from the new child up to the template's root, so that the copy has a reference to
    // turn in the part added after the load.
    added.back()->AddComponent<Holder>().peer = t.root->GetComponent<Holder>();
    added.back()->transform().SetParent(&t.root->transform(), false);
  }
  SceneObject& copy = engine.Instantiate(t);
  // Shows that the copy outgrew the size noted at load, so that number cannot serve as a limit.
  EXPECT_GT(CopyEntries(copy), t.copyEntries);
  EXPECT_EQ(CopyEntries(copy), CopyEntries(*t.root));
  const Transform* last = copy.transform().Find("Extra39");
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->gameObject().GetComponent<Holder>()->peer.Get(), copy.GetComponent<Holder>());
  // Detached before the vector frees them, since the engine still keeps the template, which would
  // otherwise hold children that are gone.
  for (auto& extra : added) extra->transform().SetParent(nullptr, false);
}

TEST_F(AssetsTest, SceneLoadCreatesEverythingBeforeAnythingWakes) {
  engine.LoadSceneNow("Main");
  EXPECT_EQ(engine.sceneName(), "Main");
  SceneObject* manager = engine.roots().front();
  EXPECT_EQ(manager->name(), "Manager");
  // The manager refers to a root that stands after it, so references cannot be resolved while the
  // objects are still being read one by one.
  EXPECT_EQ(manager->GetComponent<Holder>()->target.Get(), engine.roots()[1]);
  const std::size_t count = engine.objects().size();
  // The manager is the first root. Seeing the full count in its Awake means that the later objects
  // existed by then.
  EXPECT_EQ(manager->GetComponent<Holder>()->objectsAtAwake, count);

  // A reload replaces the scene; a kept object survives it.
  SceneObject& kept = engine.CreateObject("kept");
  engine.DontDestroyOnLoad(kept);
  // A Ref can be asked later whether its object still exists, which the plain pointer cannot.
  Ref<SceneObject> oldManager = manager;
  engine.LoadScene("Main");
  // The reload is checked after a tick, unlike LoadSceneNow, whose result is read straight away.
  engine.Tick(1.0 / 60.0);
  EXPECT_FALSE(oldManager);
  // The new scene has as many objects as the old one, plus the kept object. More would mean that
  // old objects were left over.
  EXPECT_EQ(engine.objects().size(), count + 1);
  EXPECT_EQ(engine.roots().front()->name(), "kept");
}

TEST_F(AssetsTest, BrokenFilesGiveErrorsNamingFileObjectAndField) {
  struct Case {
    const char* path;
    // Pieces that must all occur in the message, so the wording between them is free to change.
    std::vector<const char*> fragments;
  };
  // The three at the end have no broken file behind them: Broken/Nothing does not exist, and the
  // other two are refused for the path itself.
  const Case cases[] = {
      {"Broken/UnknownType", {"Broken/UnknownType.json", "/Root/Child", "unknown component type 'Wobbler'"}},
      {"Broken/WrongFieldType", {"WrongFieldType.json", "/Root Holder", "'count'", "expected a whole number"}},
      {"Broken/DanglingId", {"DanglingId.json", "'target'", "no object with id 'nowhere'"}},
      {"Broken/MissingTemplate", {"MissingTemplate.json", "'template'", "Templates/DoesNotExist.json: missing"}},
      {"Broken/InvalidJson", {"InvalidJson.json", "invalid JSON near line 2"}},
      {"Broken/UnknownField", {"UnknownField.json", "'cuont'", "unknown field"}},
      {"Broken/SelfInclude", {"SelfInclude.json", "includes itself"}},
      {"Broken/BadEnum", {"BadEnum.json", "'kind'", "unknown value 'HUGE'"}},
      {"Broken/WrongRefType", {"WrongRefType.json", "'peer'", "nothing of the field's type"}},
      {"Broken/BadRecord", {"BadRecord.json", "'presets[0]'", "expected an object of named fields"}},
      {"Broken/RecordUnknownField", {"RecordUnknownField.json", "field 'presets[0]'", "'levle'", "unknown field"}},
      {"Broken/BadEnabled", {"BadEnabled.json", "'enabled'", "expected true or false"}},
      // A layer nobody named is no layer, and the message lists the ones there are.
      {"Broken/UnknownLayer", {"UnknownLayer.json", "'layer'", "(Default, UI, Tile), got \"Drawing\""}},
      {"Broken/Nothing", {"Broken/Nothing.json", "missing"}},
      {"../outside", {"bad asset path"}},
      {"/etc/passwd", {"bad asset path"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      engine.resources().LoadTemplate(c.path);
      // Reached only when the load did not throw. One engine serves all the cases, so a failed
      // load must leave it able to take the next.
      ADD_FAILURE() << "loaded";
    } catch (const AssetError& e) {
      for (const char* fragment : c.fragments) EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
    }
  }
  // A broken scene leaves the running one alone.
  engine.LoadSceneNow("Main");
  const std::size_t count = engine.objects().size();
  // Changes the directory, so that the same name "Main" now leads to the broken scene.
  engine.resources().SetRoot(GRIDSWARMER_FIXTURES_DIR "/broken-scene");
  EXPECT_THROW(engine.LoadSceneNow("Main"), AssetError);
  // The count holds only if the new scene fails before the old one is taken down.
  EXPECT_EQ(engine.objects().size(), count);
}

// Values each of which once crashed, hung or exhausted memory: out of a field's declared range,
// beyond what a number or the nesting can hold, or a file that is no file.
TEST(AssetsLimits, ValuesBeyondWhatAFieldTakesAreLoadErrorsQuotedShort) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's files.
  const fs::path root = fs::temp_directory_path() / ("gridswarmer-limits-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "Templates");
  auto object = [](const std::string& components) { return R"({"name": "Thing", "components": [)" + components + "]}"; };
  // Opens 100 nested objects, each in its own array, and closes them all again. The text is valid
  // JSON, so its depth is the one thing to object to.
  std::string deep = R"({"name": "Thing")";
  for (int i = 0; i < 100; ++i) deep += R"(, "children": [{"name": "Inner")";
  for (int i = 0; i < 100; ++i) deep += "}]";
  deep += "}";
  const std::string longName(5000, 'W');
  struct Case {
    const char* name;
    std::string text;  // empty: a link to /dev/zero
    std::vector<std::string> mentions;
  };
  // The numbers fail at different limits. 18446744073709551615 is 2^64 - 1, too large for int64.
  // 1e39 fits a double but not a float, which ends near 3.4e38. 1e400 is beyond even a double, so
  // the parser rejects it and can give the line.
  const std::vector<Case> cases = {
      {"agent radius 0",
       object(R"({"type": "NavMeshAgent", "radius": 0})"),
       {"/Thing NavMeshAgent", "'radius'", "expected a value from 0.001 to 100, got 0"}},
      {"negative box", object(R"({"type": "BoxCollider", "size": [1, -2, 1]})"), {"'size'", "at least 0, got -2"}},
      {"int beyond int64", object(R"({"type": "MeshFilter", "segments": 18446744073709551615})"), {"'segments'", "out of range"}},
      {"too few segments", object(R"({"type": "MeshFilter", "segments": 2})"), {"'segments'", "from 3 to 256"}},
      {"float beyond float", object(R"({"type": "NavMeshAgent", "speed": 1e39})"), {"'speed'", "out of range"}},
      {"beyond a double", object(R"({"type": "NavMeshAgent", "speed": 1e400})"), {"line 1", "number overflow"}},
      {"children 100 deep", deep, {"line 1", "nested deeper than 64 levels"}},
      {"a long unknown type", object(R"({"type": ")" + longName + R"("})"), {"unknown component type 'WWW"}},
      {"a long bad layer", R"({"name": "Thing", "layer": ")" + longName + R"("})", {"'layer'", "WWW..."}},
      {"a link to a device", "", {"Templates/Bad.json", "not a regular file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case, because templates are loaded once per path and all the cases use
    // the same path.
    Engine engine{EngineSettings{root.string(), "", 0}};
    // Clears the previous case's file, as a link cannot be created over an existing name. Removing
    // a link leaves its target alone, and a missing file is no error here.
    fs::remove(root / "Templates" / "Bad.json");
    if (c.text.empty()) {
      // /dev/zero never reaches an end, so the kind of file has to be checked before its content
      // is read.
      fs::create_symlink("/dev/zero", root / "Templates" / "Bad.json");
    } else {
      // The stream is a temporary that closes at the end of this statement, so the text is on disk
      // before the load.
      std::ofstream(root / "Templates" / "Bad.json") << c.text;
    }
    try {
      engine.resources().LoadTemplate("Templates/Bad");
      ADD_FAILURE() << "loaded";
    } catch (const AssetError& e) {
      const std::string what = e.what();
      for (const std::string& fragment : c.mentions) EXPECT_NE(what.find(fragment), std::string::npos) << what;
      // Holds for the 5000-letter names too, which must therefore be cut short in the message.
      EXPECT_LT(what.size(), 300u) << what;
    }
  }
  fs::remove_all(root);
}

}  // namespace
