#include <gtest/gtest.h>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/GlBackend.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIComponentBind.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiTypes.h"
#include "harness/Harness.h"

using namespace engine;

namespace {

constexpr int kW = 540, kH = 960;  // half the reference resolution

// The demo panel drawn offscreen through the render module's overlay pass.
class DemoPanelRender : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterRenderTypes();
    RegisterUiTypes();
    RenderConfig cfg;
    cfg._width = kW;
    cfg._height = kH;
    cfg._offscreen = true;
    auto gl = std::make_unique<GlBackend>();
    if (!gl->Init(cfg)) GTEST_SKIP() << "OpenGL is not available on this machine";
    _render = _h.Engine().AddModule(std::make_unique<RenderModule>(std::move(gl)));
    _ui = _h.Engine().AddModule(std::make_unique<UiModule>());
    LogCapture log;
    GameObject* tmpl = Resources::Load<GameObject>("UI/Demo/DemoPanel");
    ASSERT_NE(tmpl, nullptr);
    _panel = Instantiate(tmpl);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    _h.Step(2);
  }

  // Screen rect (px, origin bottom-left) of a named child of the panel.
  UiRect RectOf(const char* path) { return _panel->transform()->Find(path)->gameObject()->GetComponent<RectTransform>()->screenRect(); }

  template <class F> int CountIn(const UiRect& r, F pred) {
    const auto& img = _render->LastCapture();
    int n = 0;
    for (int y = int(r._min.y) + 1; y < int(r._max.y) - 1; ++y)
      for (int x = int(r._min.x) + 1; x < int(r._max.x) - 1; ++x) n += pred(img.At(x, kH - 1 - y));
    return n;
  }

  void Frame(const char* png = nullptr) {
    _render->RequestCapture(png ? png : "");
    _h.Step(1);
  }

  harness::Harness _h;
  RenderModule* _render = nullptr;
  UiModule* _ui = nullptr;
  GameObject* _panel = nullptr;
};

bool IsTextInk(const Color& c) { return c.r > 0.7f && c.g > 0.6f; }  // white and yellow glyphs on the dark blue

TEST_F(DemoPanelRender, TextLandsInItsLabelAndFillCoversHalf) {
  Frame("demo_panel.png");
  ASSERT_FALSE(_render->LastCapture().Empty());
  UiRect title = RectOf("Tmp_Title");
  EXPECT_NEAR(title.width(), 500, 1);  // 1000 canvas units at half scale
  int ink = CountIn(title, IsTextInk);
  EXPECT_GT(ink, 400);
  // Nothing text-coloured just below the title (the gap above the currency bar).
  UiRect gap{{title._min.x, title._min.y - 14}, {title._max.x, title._min.y - 2}};
  EXPECT_EQ(CountIn(gap, IsTextInk), 0);
  // The same frame without the title's text has no ink there.
  _panel->transform()->Find("Tmp_Title")->gameObject()->GetComponent<RichText>()->SetText("");
  Frame();
  EXPECT_EQ(CountIn(title, IsTextInk), 0);

  // The filled bar at 0.5: orange over the left half of its rect, the frame colour after.
  UiRect bar = RectOf("Img_Progress");
  const auto& img = _render->LastCapture();
  int y = kH - 1 - int(bar.center().y);
  int orange = 0;
  for (int x = int(bar._min.x); x < int(bar._max.x); ++x) {
    Color c = img.At(x, y);
    orange += c.r > 0.9f && c.g > 0.45f && c.g < 0.65f && c.b < 0.2f;
  }
  EXPECT_NEAR(orange, bar.width() / 2, 2);
  Color left = img.At(int(bar._min.x + bar.width() * 0.25f), y), right = img.At(int(bar._min.x + bar.width() * 0.75f), y);
  EXPECT_GT(left.r, 0.9f);
  EXPECT_LT(right.r, 0.4f);
}

TEST_F(DemoPanelRender, BindingListMatchesTheWidgets) {
  auto* bind = _panel->GetComponent<UIComponentBind>();
  ASSERT_NE(bind, nullptr);
  LogCapture log;
  RichText* title = bind->Get<RichText>(0);
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->transform()->IsChildOf(_panel->transform()));  // the copy's widget, not the template's
  EXPECT_EQ(title->text().find("拆楼大师"), 0u);
  EXPECT_NE(bind->Get<Image>(5), nullptr);
  EXPECT_EQ(bind->Get<Image>(13), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "索引无效"));
}

}  // namespace
