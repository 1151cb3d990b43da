// Text labels: best fit, alignment, line breaking, effects, UTF-8 and the glyph atlas.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

using namespace platform;

namespace {

constexpr const char* kAssets = GRIDSWARMER_FIXTURES_DIR "/../../assets";

// A canvas at `width`×`height` with one label of `size` reference pixels at its centre.
struct LabelScene {
  Engine engine{EngineSettings{kAssets, "", 0}};
  Text* text = nullptr;
  RectTransform* rect = nullptr;

  LabelScene(Vec2 size, int width = 1080, int height = 1920) {
    engine.screen() = {width, height};
    SceneObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& label = engine.CreateObject("Label", &canvas.transform());
    rect = &label.AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    text = &label.AddComponent<Text>();
  }

  const UiDrawList& Draw() { return engine.System<UiSystem>().BuildDrawList(); }
};

// Screen-space bounds of the drawn vertices.
Rect VertexBounds(const UiDrawList& list) {
  Vec2 lo(INFINITY), hi(-INFINITY);
  for (const UiVertex& v : list.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

std::size_t QuadCount(const UiDrawList& list) { return list.indices.size() / 6; }

std::size_t LineCount(const TextLayout& layout) {
  std::set<float> baselines;
  for (const PlacedGlyph& g : layout.glyphs) baselines.insert(g.pen.y);
  return baselines.size();
}

TEST(UiText, BestFitShrinksToTheLargestSizeThatFits) {
  const struct {
    const char* text;
    Vec2 box;
    float fontSize, minSize;
    bool fits;
  } cases[] = {
      {"LEVEL 12", {300, 80}, 200, 10, true},
      {"Tap as fast as you can to charge the kick", {400, 120}, 80, 10, true},
      {"0042", {400, 100}, 40, 10, true},                 // fits as it is: not shrunk
      {"WWWWWWWWWWWWWWWWWWWW", {50, 50}, 60, 20, false},  // cannot fit: stops at the minimum
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    LabelScene scene(c.box, 540, 960);
    scene.text->SetText(c.text);
    scene.text->SetFontSize(c.fontSize);
    scene.text->SetMinFontSize(c.minSize);
    scene.text->SetBestFit(true);
    const TextLayout& layout = scene.text->layout();
    EXPECT_EQ(layout.fits, c.fits);
    if (!c.fits) {
      EXPECT_EQ(layout.fontSize, c.minSize);
      continue;
    }
    const float used = layout.fontSize;
    EXPECT_LE(used, c.fontSize);
    // The ink stays inside the label's rectangle on screen (half a pixel for anti-aliasing).
    Vec3 corners[4];
    scene.rect->GetWorldCorners(corners);
    const Rect drawn = VertexBounds(scene.Draw());
    EXPECT_GE(drawn.x, corners[0].x - 0.5f);
    EXPECT_GE(drawn.y, corners[0].y - 0.5f);
    EXPECT_LE(drawn.x + drawn.width, corners[2].x + 0.5f);
    EXPECT_LE(drawn.y + drawn.height, corners[2].y + 0.5f);
    if (used < c.fontSize) {
      // One size larger would not have fitted: best fit took the largest.
      scene.text->SetBestFit(false);
      scene.text->SetFontSize(used + 1);
      EXPECT_FALSE(scene.text->layout().fits);
    }
  }
}

TEST(UiText, AlignmentPutsTheBlockAgainstTheChosenEdges) {
  for (int a = 0; a < 9; ++a) {
    SCOPED_TRACE(kTextAnchorNames[a]);
    LabelScene scene({400, 200});
    scene.text->SetText("Hi\nthere");
    scene.text->SetAlignment(static_cast<TextAnchor>(a));
    const Rect box = scene.rect->rect();
    const Rect b = scene.text->layout().bounds;
    const int column = a % 3, row = a / 3;
    const float x = column == 0 ? b.x - box.x : column == 1 ? b.center().x - box.center().x : b.max().x - box.max().x;
    const float y = row == 0 ? b.max().y - box.max().y : row == 1 ? b.center().y - box.center().y : b.y - box.y;
    EXPECT_NEAR(x, 0, 1e-3f);
    EXPECT_NEAR(y, 0, 1e-3f);
  }
}

TEST(UiText, LinesBreakBetweenWordsAndAtNewlines) {
  const struct {
    const char* text;
    float width;
    bool wrap;
    std::size_t lines;
  } cases[] = {
      {"one two three", 1000, true, 1}, {"one two three", 120, true, 3}, {"one two three", 120, false, 1},
      {"one\ntwo", 1000, true, 2},      {"one\n\nthree", 1000, true, 2},  // the empty line has no ink but still takes its height
      {"unbreakable", 20, true, 1},                                       // a long word keeps a line of its own
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
    LabelScene scene({c.width, 600});
    scene.text->SetText(c.text);
    scene.text->SetWrap(c.wrap);
    const TextLayout& layout = scene.text->layout();
    EXPECT_EQ(LineCount(layout), c.lines);
    if (c.wrap && std::string(c.text) != "unbreakable") {
      EXPECT_LE(layout.bounds.width, c.width + 1e-3f);
    }
  }
  // The empty middle line pushes the third line down by two line heights.
  LabelScene scene({1000, 600});
  scene.text->SetText("one\ntwo");
  const float step = scene.text->layout().glyphs.front().pen.y - scene.text->layout().glyphs.back().pen.y;
  scene.text->SetText("one\n\nthree");
  const TextLayout& spaced = scene.text->layout();
  EXPECT_NEAR(spaced.glyphs.front().pen.y - spaced.glyphs.back().pen.y, 2 * step, 1e-3f);
}

TEST(UiText, LayoutIsTheSameAtEveryResolution) {
  LabelScene small({500, 200}, 540, 960);
  LabelScene large({500, 200}, 1080, 1920);
  for (LabelScene* s : {&small, &large}) {
    s->text->SetText("Coins 0042");
    s->text->SetFontSize(64);
  }
  const TextLayout& a = small.text->layout();
  const TextLayout& b = large.text->layout();
  ASSERT_EQ(a.glyphs.size(), b.glyphs.size());
  for (std::size_t i = 0; i < a.glyphs.size(); ++i) EXPECT_EQ(a.glyphs[i].pen, b.glyphs[i].pen);
  // On screen the small one is the large one at half size, to within the glyph size steps.
  const Rect sa = VertexBounds(small.Draw());
  const Rect sb = VertexBounds(large.Draw());
  EXPECT_NEAR(sa.center().x * 2, sb.center().x, 2.0f);
  EXPECT_NEAR(sa.center().y * 2, sb.center().y, 2.0f);
  EXPECT_NEAR(sa.width * 2, sb.width, 0.05f * sb.width);
}

TEST(UiText, EffectsDrawCopiesUnderTheText) {
  const struct {
    TextEffect effect;
    std::size_t quadsPerGlyph;
  } cases[] = {{TextEffect::None, 1}, {TextEffect::Shadow, 2}, {TextEffect::Outline, 9}};
  for (const auto& c : cases) {
    LabelScene scene({400, 100});
    scene.text->SetText("A B");  // the space has no ink and no quad
    scene.text->SetColor({1, 1, 1, 0.5f});
    scene.text->SetEffect(c.effect);
    scene.text->SetEffectColor({0, 0, 0, 1});
    scene.text->SetEffectDistance({4, -4});
    const UiDrawList& list = scene.Draw();
    ASSERT_EQ(QuadCount(list), 2 * c.quadsPerGlyph) << kTextEffectNames[static_cast<int>(c.effect)];
    // The copies come first (underneath) and fade with the text.
    EXPECT_FLOAT_EQ(list.vertices.front().color.a, 0.5f);
    if (c.effect == TextEffect::Shadow) {
      EXPECT_EQ(list.vertices.front().color.r, 0.0f);
      EXPECT_NEAR(list.vertices[0].position.x - list.vertices[8].position.x, 4, 1e-3f);
      EXPECT_NEAR(list.vertices[0].position.y - list.vertices[8].position.y, -4, 1e-3f);
    }
  }
}

TEST(UiText, Utf8DecodesAndReplacesMalformedBytes) {
  const struct {
    std::string bytes;
    std::u32string codepoints;
  } cases[] = {
      {"LEVEL 3", U"LEVEL 3"},
      {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},  // two-byte forms
      {"\xE2\x82\xAC", U"\u20AC"},              // three bytes
      {"\xF0\x9F\x98\x80", U"\U0001F600"},      // four bytes
      {"a\xFFz", U"a\uFFFDz"},                  // a byte that starts nothing
      {"\xC3", U"\uFFFD"},                      // cut short at the end
      {"\xC0\xAF", U"\uFFFD\uFFFD"},            // an overlong '/'
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate half
  };
  std::u32string out;
  for (const auto& c : cases) {
    DecodeUtf8(c.bytes, out);
    EXPECT_EQ(out, c.codepoints) << c.bytes;
  }
}

TEST(UiText, MissingOrOutsideFontsAreLoadErrorsNamingTheFile) {
  const struct {
    const char* font;
    const char* mentions;
  } cases[] = {{"fonts/NoSuchFont", "fonts/NoSuchFont.ttf"}, {"../../etc/passwd", "bad asset path"}};
  for (const auto& c : cases) {
    LabelScene scene({100, 100});
    try {
      scene.text->SetFont(c.font);
      ADD_FAILURE() << "no error for " << c.font;
    } catch (const AssetError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("Text on 'Label'"), std::string::npos) << e.what();
    }
  }
}

TEST(UiAtlas, ReusesGlyphsAcrossNearbySizesAndRecoversWhenFull) {
  Engine engine{EngineSettings{kAssets, "", 0}};
  const Font& font = engine.System<UiSystem>().LoadFont("fonts/DejaVuSans-Bold", "test");
  UiAtlas atlas(512);
  const AtlasGlyph* a = atlas.Glyph(font, U'A', 40.0f);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(atlas.Glyph(font, U'A', 40.5f), a);  // a pulsing label does not rasterise every frame
  EXPECT_NE(atlas.Glyph(font, U'A', 80.0f), a);
  const std::uint32_t version = atlas.texture().version;
  char32_t c = U'A';
  while (atlas.Glyph(font, c, 256.0f)) ++c;
  EXPECT_TRUE(atlas.overflowed());
  EXPECT_EQ(atlas.Glyph(font, U'a', 12.0f), nullptr);  // full stays full until cleared
  atlas.Clear();
  EXPECT_NE(atlas.Glyph(font, U'a', 12.0f), nullptr);
  EXPECT_EQ(atlas.glyphCount(), 1u);
  EXPECT_GT(atlas.texture().version, version);
}

TEST(UiAtlas, AFullFrameWarnsOnceAndTheNextFrameStartsAfresh) {
  LabelScene scene({1000, 1000});
  std::vector<std::string> warnings;
  scene.engine.log().sinks().AddListener([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Warning) warnings.emplace_back(text);
  });
  std::string alphabet;
  for (char c = '!'; c <= '~'; ++c) alphabet += c;
  scene.text->SetText(alphabet);
  scene.text->SetWrap(false);
  scene.text->SetFontSize(400);  // far more ink than 1024×1024 texels hold
  scene.Draw();
  scene.Draw();
  EXPECT_EQ(warnings.size(), 1u);
  scene.text->SetText("OK");
  scene.text->SetFontSize(40);
  EXPECT_EQ(QuadCount(scene.Draw()), 2u);
}

}  // namespace
