#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

using namespace engine;

namespace {

struct FontScene : uitest::UiScene {
  std::shared_ptr<Font> _font = Font::Default();
  TextSettings Box(float width) {
    TextSettings s;
    s._pixelSize = 40;
    s._box = {width, 1000};
    return s;
  }
  // Lines of left-aligned glyphs: each return of the pen to the left starts one.
  int Lines(const std::vector<PlacedGlyph>& g) {
    int lines = g.empty() ? 0 : 1;
    for (size_t i = 1; i < g.size(); ++i) lines += g[i]._rect._min.x < g[i - 1]._rect._min.x ? 1 : 0;
    return lines;
  }
};

TEST(TextLayout, CjkBreaksAnywhereLatinAtSpaces) {
  FontScene s;
  ASSERT_TRUE(s._font);
  std::vector<PlacedGlyph> g;
  float cjk = s._font->Advance(U'金', 40);
  ASSERT_GT(cjk, 20);
  // Six ideographs in a box 3.5 wide: two lines of three.
  TextLayout::Build(*s._font, "金币不足钻石", s.Box(cjk * 3.5f), &g);
  ASSERT_EQ(g.size(), 6u);
  EXPECT_EQ(s.Lines(g), 2);
  EXPECT_LT(g[3]._rect._min.x, g[2]._rect._min.x);  // the fourth starts the second line

  // Latin words stay whole: "alpha beta" fits, "gamma" moves down.
  float w = TextLayout::Measure(*s._font, "alpha beta", s.Box(0)).x;
  TextLayout::Build(*s._font, "alpha beta gamma", s.Box(w + 5), &g);
  ASSERT_EQ(g.size(), 14u);  // spaces draw nothing
  EXPECT_EQ(s.Lines(g), 2);
  EXPECT_LT(g[9]._rect._min.x, 5.0f);  // "g" of gamma at the line start

  // A word longer than the line breaks where it must.
  TextLayout::Build(*s._font, "abcdefghijklmnop", s.Box(w / 2), &g);
  EXPECT_GE(s.Lines(g), 2);
  // An explicit newline always breaks, even with room to spare.
  TextLayout::Build(*s._font, "ab\ncd", s.Box(1000), &g);
  EXPECT_EQ(s.Lines(g), 2);
}

TEST(TextLayout, RichTagsSetColourAndSize) {
  FontScene s;
  ASSERT_TRUE(s._font);
  std::vector<PlacedGlyph> g;
  TextSettings rich = s.Box(1000);
  rich._rich = true;
  rich._color = Color(1, 1, 1, 1);
  TextLayout::Build(*s._font, "<color=#FF0000>金</color>A<size=80>B</size><b>C</b>", rich, &g);
  ASSERT_EQ(g.size(), 4u);
  EXPECT_EQ(g[0]._color, Color(1, 0, 0, 1));
  EXPECT_EQ(g[1]._color, Color(1, 1, 1, 1));
  EXPECT_GT(g[2]._rect.height(), g[1]._rect.height() * 1.6f);
  // A plain label draws the tags as written.
  TextSettings plain = s.Box(5000);
  TextLayout::Build(*s._font, "<b>C</b>", plain, &g);
  EXPECT_EQ(g.size(), 8u);
}

TEST(TextLayout, AlignmentAndBestFit) {
  FontScene s;
  GameObject* go = s.Rect("Label", nullptr, {540, 960}, {400, 100});
  auto* text = go->AddComponent<Text>();
  text->SetText("Hello 你好 World 世界 again 再见");
  text->SetBestFit(true, 10, 80);
  UiDrawList list;
  s.Layout();
  s._canvas->GetComponent<Canvas>()->BuildDrawList(list);
  int fit = text->resolvedFontSize();
  EXPECT_GE(fit, 10);
  EXPECT_LT(fit, 80);
  glm::vec2 m = text->PreferredSize(400);
  EXPECT_LE(m.y, 100.5f);
  // Every glyph lies inside the rectangle.
  ASSERT_FALSE(list.Vertices().empty());
  for (const UiVertex& v : list.Vertices()) {
    EXPECT_GE(v._pos.x, 340 - 1);
    EXPECT_LE(v._pos.x, 740 + 1);
    EXPECT_GE(v._pos.y, 910 - 1);
    EXPECT_LE(v._pos.y, 1010 + 1);
  }
  // Right alignment pushes a short text to the right edge.
  text->SetBestFit(false, 10, 80);
  text->SetText("Hi");
  text->SetAlignment(Text::Anchor::MiddleRight);
  list.Clear();
  s._canvas->GetComponent<Canvas>()->BuildDrawList(list);
  float maxX = 0;
  for (const UiVertex& v : list.Vertices()) maxX = std::max(maxX, v._pos.x);
  EXPECT_GT(maxX, 720);
}

}  // namespace

namespace {

TEST(Font, BadFontSettingsAreLoggedAndTheSystemFontServes) {
  LogCapture log;
  EXPECT_EQ(Font::Open("/no/such/font.ttf"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "/no/such/font.ttf"));
  setenv("RUBBLE_FONT", "/no/such/font.ttf", 1);
  std::string file = Font::DefaultFile();
  unsetenv("RUBBLE_FONT");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "RUBBLE_FONT"));
  EXPECT_NE(file, "/no/such/font.ttf");
  EXPECT_FALSE(file.empty());
  // Garbage UTF-8 draws replacement glyphs instead of failing.
  std::vector<char32_t> cps;
  TextLayout::DecodeUtf8(std::string("a\xE4\xB8") + "b", cps);
  EXPECT_EQ(cps, (std::vector<char32_t>{U'a', 0xFFFD, 0xFFFD, U'b'}));
}

}  // namespace
