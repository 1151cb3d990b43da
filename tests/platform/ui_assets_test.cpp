// UI components as asset files describe them: the registered names, the field names, and the
// load errors a broken HUD file gives.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

using namespace platform;

namespace {

// Loads a HUD template from JSON, instantiates it in an Engine and checks that the file's values
// reach the components, then breaks one piece of that JSON at a time and checks the error text.
// AssetFolder supplies a temporary assets folder, and Write has to put the template into it before
// LoadTemplate asks for it. Both tests start from the same kHud text, so changing its wording or
// spacing can also break the search strings of the error cases.
constexpr const char* kFont = GRIDSWARMER_FIXTURES_DIR "/../../assets/fonts/DejaVuSans-Bold.ttf";

// The slider names its fill by the id "fill", through "#fill", not by the object's name. The
// fill's anchors span the whole bar here, so its width of one half in the first test can only come
// from the slider's value of 0.5.
constexpr const char* kHud = R"({
  "name": "Hud", "layer": "UI",
  "components": [ { "type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5, "sortingOrder": 2 } ],
  "children": [
    { "name": "Panel", "layer": "UI",
      "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
                      { "type": "CanvasGroup", "alpha": 0.5, "interactable": false, "blocksRaycasts": true } ],
      "children": [
        { "name": "Level", "layer": "UI",
          "components": [ { "type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                            "anchoredPosition": [0, -40], "sizeDelta": [400, 100] },
                          { "type": "Text", "text": "LEVEL 3", "font": "fonts/DejaVuSans-Bold", "fontSize": 60,
                            "alignment": "UpperCenter", "lineSpacing": 1.2, "wrap": false, "bestFit": true,
                            "minFontSize": 20, "effect": "Outline", "effectColor": [0, 0, 0, 1],
                            "effectDistance": [3, 3], "color": [1, 1, 0, 1], "raycastTarget": false } ] },
        { "name": "Bar", "layer": "UI",
          "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                            "anchoredPosition": [100, 100], "sizeDelta": [400, 40] },
                          { "type": "Image", "color": [0.2, 0.2, 0.2, 1], "cornerRadius": 20, "fillAmount": 1, "sprite": "" },
                          { "type": "Slider", "value": 0.5, "fillRect": "#fill" },
                          { "type": "Button", "interactable": true } ],
          "children": [ { "id": "fill", "name": "Fill",
                          "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                            "pivot": [0, 0.5], "sizeDelta": [0, 0] },
                                          { "type": "Image", "color": [0, 1, 0, 1] } ] } ] } ] } ]
})";

// A scratch assets folder with the bundled font and the given templates, removed afterwards.
struct AssetFolder {
  // Holds the running test's name, so different tests don't share a folder. The error cases all
  // run in one test and reuse the same path, one after another.
  std::filesystem::path root =
      std::filesystem::temp_directory_path() /
      ("gridswarmer-ui-assets-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  AssetFolder() {
    // Makes the root as well, and is content with directories that already exist.
    std::filesystem::create_directories(root / "fonts");
    std::filesystem::create_directories(root / "Templates");
    // Overwriting lets the copy succeed when an interrupted run has left its folder behind; by
    // default copy_file reports an existing target as an error.
    std::filesystem::copy_file(kFont, root / "fonts" / "DejaVuSans-Bold.ttf", std::filesystem::copy_options::overwrite_existing);
    // Present under the right name but only ten bytes long, which gives the "too short for a font"
    // error rather than a missing file.
    std::ofstream(root / "fonts" / "Broken.ttf") << "not a font";
  }
  ~AssetFolder() { std::filesystem::remove_all(root); }
  // The stream is a temporary, so the file is flushed and closed when the statement ends and can
  // be loaded straight after.
  void Write(const std::string& name, const std::string& json) const {
    std::ofstream(root / "Templates" / (name + ".json")) << json;
  }
};

TEST(UiAssets, AHudFileLoadsWithEveryFieldInPlace) {
  AssetFolder folder;
  folder.Write("Hud", kHud);
  // Declared after the folder and so destroyed before it: the files exist for as long as the
  // engine does.
  Engine engine{EngineSettings{folder.root.string(), "", 0}};
  SceneObject& hud = engine.Instantiate(engine.resources().LoadTemplate("Templates/Hud"));
  Transform& panel = *hud.transform().Find("Panel");
  Text& level = *panel.Find("Level")->gameObject().GetComponent<Text>();
  SceneObject& bar = panel.Find("Bar")->gameObject();

  // The level label hangs 40 pixels below the top edge, its text set against its top.
  Vec3 corners[4];
  level.gameObject().GetComponent<RectTransform>()->GetWorldCorners(corners);
  EXPECT_NEAR(corners[2].y, 1920 - 40, 1e-3f);
  const Rect box = level.gameObject().GetComponent<RectTransform>()->rect();
  // UpperCenter puts the top of the laid-out text at the top of the box; both values are in the
  // label's own space.
  EXPECT_NEAR(level.layout().bounds.max().y, box.max().y, 1e-3f);
  // The slider's reference reached the copy's own fill, half the bar wide.
  RectTransform& fill = *bar.GetComponent<Slider>()->fillRect();
  EXPECT_EQ(&fill.gameObject(), &bar.transform().Find("Fill")->gameObject());
  fill.GetWorldCorners(corners);
  // Corner 0 is the bottom left and corner 2 the top right, so this is the width: 400 × 0.5 = 200.
  EXPECT_NEAR(corners[2].x - corners[0].x, 200, 1e-3f);
  // The panel's group fades everything in it and switches its button off.
  EXPECT_FALSE(bar.GetComponent<Button>()->IsInteractable());
  const UiDrawList& list = engine.System<UiSystem>().BuildDrawList();
  // Without this check the loop below would pass on an empty list.
  ASSERT_FALSE(list.vertices.empty());
  // The graphics in the file have alpha 1, so after the group's 0.5 nothing may be above 0.5.
  for (const UiVertex& v : list.vertices) EXPECT_LE(v.color.a, 0.5f);
}

TEST(UiAssets, BrokenHudFilesAreLoadErrorsThatSayWhatIsWrong) {
  // A row swaps one piece of the valid file for a faulty one, and `mentions` is the part of the
  // message that must appear. The messages name the object or the field, so an author can find the
  // mistake.
  const struct {
    const char* what;
    std::string from, to;
    const char* mentions;
  } cases[] = {
      {"unknown alignment", R"("UpperCenter")", R"("Sideways")", "unknown value 'Sideways'"},
      {"zero reference size", R"("referenceResolution": [1080, 1920])", R"("referenceResolution": [0, 1920])",
       "Canvas on 'Hud': referenceResolution must be a positive width and height"},
      {"missing sprite", R"("sprite": "")", R"("sprite": "Sprites/None")",
       "Sprites/None.png: missing or unreadable (Image on 'Bar')"},
      {"broken font", R"("font": "fonts/DejaVuSans-Bold")", R"("font": "fonts/Broken")",
       "fonts/Broken.ttf: not a usable TrueType font: too short for a font (Text on 'Level')"},
      {"zero font size", R"("fontSize": 60)", R"("fontSize": 0)", "Text on 'Level': fontSize and minFontSize must be positive"},
      {"misspelt field", R"("cornerRadius")", R"("cornerRadious")", "field 'cornerRadious': unknown field"},
  };
  for (const auto& c : cases) {
    // Starts again from the valid text, so mistakes from earlier rows don't add up.
    std::string json = kHud;
    const std::size_t at = json.find(c.from);
    // Stops when kHud no longer contains the piece to replace, since replace would throw
    // std::out_of_range for a position of npos.
    ASSERT_NE(at, std::string::npos) << c.what;
    json.replace(at, c.from.size(), c.to);
    AssetFolder folder;
    folder.Write("Hud", json);
    Engine engine{EngineSettings{folder.root.string(), "", 0}};
    try {
      // Reading the template and building the objects sit in the same try, so a mistake may be
      // reported by either step. An exception of a type other than AssetError isn't caught and
      // fails the test.
      engine.Instantiate(engine.resources().LoadTemplate("Templates/Hud"));
      ADD_FAILURE() << c.what << ": no error";
    } catch (const AssetError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

}  // namespace
