/*
 * Checks how widget names become component bindings and how a panel fetches components from the
 * bound list. Names are first parsed alone against a table, then a panel fetches by index from
 * lists that are short, swapped or hold a destroyed widget, and last a whole hierarchy is
 * collected by name. A captured log runs alongside, since failures are reported there as well as
 * in results or empty fields.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIComponentBind.h"

using namespace engine;

namespace {

struct NameCase {
  const char* _name;
  std::vector<std::string> _bindings;  // binding names
  std::vector<std::string> _types;     // component types
  const char* _error;                  // expected error, "" for none
};

// The last part of a name is its label and each part before it names a component type, so
// Trans_Btn_AdOpen gives two bindings. A name without an underscore is fine and gives none. One
// unknown prefix drops the whole name: Btn_Icon_Buy loses its valid Btn as well.
const NameCase kNames[] = {
    {"Btn_Start", {"Btn_Start"}, {"Button"}, ""},
    {"Trans_Btn_AdOpen", {"Trans_AdOpen", "Btn_AdOpen"}, {"Transform", "Button"}, ""},
    {"Tmp_Coin", {"Tmp_Coin"}, {"RichText"}, ""},
    {"Mask2D_List", {"Mask2D_List"}, {"RectMask2D"}, ""},
    {"SRect_Skins", {"SRect_Skins"}, {"ScrollRect"}, ""},
    {"Background", {}, {}, ""},
    {"Foo_Bar", {}, {}, "Foo_Bar的命名中Foo不存在对应的组件类型，绑定失败"},
    {"Btn_Icon_Buy", {}, {}, "Btn_Icon_Buy的命名中Icon不存在对应的组件类型，绑定失败"},
};

class BindNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(BindNames, CutAtUnderscores) {
  const NameCase& c = GetParam();
  LogCapture log;
  std::vector<UIComponentBind::Binding> out;
  bool ok = UIComponentBind::ParseName(c._name, out);
  EXPECT_EQ(ok, std::string(c._error).empty());
  // Stops the test on a size mismatch, since the loop below indexes both lists.
  ASSERT_EQ(out.size(), c._bindings.size());
  for (size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i]._name, c._bindings[i]);
    EXPECT_EQ(out[i]._typeName, c._types[i]);
  }
  if (*c._error) EXPECT_TRUE(log.Contains(LogLevel::Error, c._error));
  else EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BindNames, ::testing::ValuesIn(kNames));

// A panel's creation hook fetching its widgets by position and kind.
struct Panel {
  Ref<Button> m_Btn_Back;
  Ref<RichText> m_Tmp_Coin;
  Ref<Image> m_Img_Bg;
  // The indexes must match the order given to SetComponents; the field names play no part.
  void GetBindComponents(const UIComponentBind& b) {
    b.Bind(m_Btn_Back, 0);
    b.Bind(m_Tmp_Coin, 1);
    b.Bind(m_Img_Bg, 2);
  }
};

TEST(Bind, ShortOrWrongListLogsAndLeavesFieldsEmpty) {
  uitest::UiScene s;
  GameObject* root = s.Rect("UITestPanel", nullptr, {540, 960}, {1080, 1920});
  GameObject* back = s.ImageRect("Btn_Back", root, {100, 100}, {100, 100});
  back->AddComponent<Button>();
  GameObject* coin = s.Rect("Tmp_Coin", root, {100, 300}, {300, 100});
  coin->AddComponent<RichText>();
  auto* bind = root->AddComponent<UIComponentBind>();

  // Right kinds, but one widget short.
  bind->SetComponents({Ref<Component>(back->GetComponent<Button>()), Ref<Component>(coin->GetComponent<RichText>())});
  {
    LogCapture log;
    Panel p;
    // Index 2 is past the end of the two entries, so only the last field stays empty.
    p.GetBindComponents(*bind);
    EXPECT_TRUE(p.m_Btn_Back);
    EXPECT_TRUE(p.m_Tmp_Coin);
    EXPECT_FALSE(p.m_Img_Bg);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "索引无效"));
    EXPECT_FALSE(log.Contains("类型无效"));
  }
  // Positions swapped: both fetches get the wrong kind.
  bind->SetComponents({Ref<Component>(coin->GetComponent<RichText>()), Ref<Component>(back->GetComponent<Button>()),
                       Ref<Component>(back->GetComponent<Image>())});
  {
    LogCapture log;
    Panel p;
    // A failed fetch does not stop the next ones: the image in the third place is still bound.
    p.GetBindComponents(*bind);
    EXPECT_FALSE(p.m_Btn_Back);
    EXPECT_FALSE(p.m_Tmp_Coin);
    EXPECT_TRUE(p.m_Img_Bg);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "类型无效"));
  }
  // A destroyed widget reads as the wrong kind too.
  bind->SetComponents({Ref<Component>(back->GetComponent<Button>())});
  // The list keeps its entry, so index 0 is still valid, but the reference in it now reads as
  // empty.
  DestroyImmediate(back);
  {
    LogCapture log;
    Ref<Button> b;
    EXPECT_FALSE(bind->Bind(b, 0));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "类型无效"));
  }
}

TEST(Bind, CollectFromNamesFollowsTheHierarchy) {
  uitest::UiScene s;
  GameObject* root = s.Rect("Panel", nullptr, {540, 960}, {1080, 1920});
  GameObject* ad = s.ImageRect("Trans_Btn_AdOpen", root, {100, 100}, {100, 100});
  ad->AddComponent<Button>();
  GameObject* coin = s.Rect("Tmp_Coin", ad, {0, 0}, {10, 10});
  coin->AddComponent<RichText>();
  s.Rect("Decoration", root, {0, 0}, {10, 10});
  s.Rect("Bad_Name", root, {0, 0}, {10, 10});
  auto* bind = root->AddComponent<UIComponentBind>();
  LogCapture log;
  auto names = bind->CollectFromNames();
  // The AdOpen widget gives two and the coin one. Decoration has no prefix and is skipped
  // silently, while Bad_Name is skipped with an error.
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0]._name, "Trans_AdOpen");
  EXPECT_EQ(names[1]._name, "Btn_AdOpen");
  EXPECT_EQ(names[2]._name, "Tmp_Coin");
  // Collecting also fills the component list, in the same order as the returned names, so index 0
  // here belongs to names[0].
  EXPECT_EQ(bind->Get<Transform>(0), ad->transform());
  EXPECT_EQ(bind->Get<Button>(1), ad->GetComponent<Button>());
  EXPECT_EQ(bind->Get<RichText>(2), coin->GetComponent<RichText>());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Bad_Name的命名中Bad不存在对应的组件类型，绑定失败"));
}

}  // namespace
