/*
 * Builds small canvases through uitest::UiScene and checks what the widgets draw and how they
 * react. The image and mask tests set up an Image, call BuildDrawList and hand the triangles to
 * Measure, so they judge drawn area and extent in pixels. The slider and toggle tests send pointer
 * input, step the scene and then read the values. Positions are canvas pixels with y pointing up,
 * and a top-level widget's position is its centre: {500, 500} with size {200, 200} spans 400 to
 * 600.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiDrawList.h"

using namespace engine;

namespace {

// Area and bounds of a draw list's triangles (px).
struct Coverage {
  float _area = 0;
  glm::vec2 _lo{1e9f}, _hi{-1e9f};
};
// Winding does not matter, since each cross product is taken as an absolute value, but overlapping
// triangles count twice. The bounds come from the vertices whether or not an index uses them. With
// no vertices _lo stays at 1e9 and _hi at -1e9, so the bounds of an empty list mean nothing.
Coverage Measure(const UiDrawList& list) {
  Coverage c;
  const auto& v = list.Vertices();
  const auto& idx = list.Indices();
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    glm::vec2 a = v[idx[i]]._pos, b = v[idx[i + 1]]._pos, d = v[idx[i + 2]]._pos;
    c._area += std::abs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  for (const UiVertex& x : v) {
    c._lo = glm::min(c._lo, x._pos);
    c._hi = glm::max(c._hi, x._pos);
  }
  return c;
}

struct FillCase {
  Image::FillMethod _method;
  int _origin;
  float _amount;
  float _area;       // fraction of the rect
  glm::vec4 _bounds; // fraction of the rect covered: x0, y0, x1, y1
};

// Origin 0 fills from the left or the bottom, and origin 1 of Horizontal from the right: an amount
// of 0.25 covers x 0.75 to 1. A three-quarter radial sweep already touches all four sides, so its
// bounds equal the full rect and the area alone tells it apart.
const FillCase kFills[] = {
    {Image::FillMethod::Horizontal, 0, 0.5f, 0.5f, {0, 0, 0.5f, 1}},
    {Image::FillMethod::Horizontal, 1, 0.25f, 0.25f, {0.75f, 0, 1, 1}},
    {Image::FillMethod::Vertical, 0, 0.3f, 0.3f, {0, 0, 1, 0.3f}},
    {Image::FillMethod::Radial360, 0, 0.75f, 0.75f, {0, 0, 1, 1}},
    {Image::FillMethod::Radial360, 0, 0.25f, 0.25f, {0.5f, 0.5f, 1, 1}},  // top-right quarter, clockwise from the top
    {Image::FillMethod::Radial360, 0, 1.0f, 1.0f, {0, 0, 1, 1}},
    {Image::FillMethod::Horizontal, 0, 0.0f, 0.0f, {0, 0, 0, 0}},
};

class FilledImage : public ::testing::TestWithParam<FillCase> {};

TEST_P(FilledImage, CoversItsShareOfTheRect) {
  const FillCase& c = GetParam();
  uitest::UiScene s;
  GameObject* go = s.ImageRect("Fill", nullptr, {500, 500}, {200, 200});  // 400..600
  auto* img = go->GetComponent<Image>();
  img->SetType(Image::ImageType::Filled);
  img->SetFillMethod(c._method);
  img->SetFillAmount(c._amount);
  img->SetFillOrigin(c._origin);
  Coverage cov = Measure(s._ui->BuildDrawList());
  // 40000 is the 200 x 200 rect, so an amount of 0.3 must cover 12000 square px; the tolerance of
  // 40 is a thousandth of the rect.
  EXPECT_NEAR(cov._area, c._area * 40000, 40);
  // An amount of 0 has no extent to compare, so the area check alone covers it.
  if (c._amount > 0) {
    EXPECT_NEAR(cov._lo.x, 400 + 200 * c._bounds.x, 0.5f);
    EXPECT_NEAR(cov._lo.y, 400 + 200 * c._bounds.y, 0.5f);
    EXPECT_NEAR(cov._hi.x, 400 + 200 * c._bounds.z, 0.5f);
    EXPECT_NEAR(cov._hi.y, 400 + 200 * c._bounds.w, 0.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FilledImage, ::testing::ValuesIn(kFills));

TEST(SlicedImage, KeepsBordersAndFillsTheRect) {
  uitest::UiScene s;
  auto tex = std::make_shared<UiTexture>(64, 64, UiTexture::Format::Rgba8);
  auto sprite = std::make_shared<Sprite>();
  sprite->_texture = tex;
  sprite->_rect = {0, 0, 64, 64};
  sprite->_border = {16, 16, 16, 16};
  GameObject* go = s.ImageRect("Panel", nullptr, {500, 500}, {300, 100});
  auto* img = go->GetComponent<Image>();
  img->SetSprite(sprite);
  img->SetType(Image::ImageType::Sliced);
  const UiDrawList& list = s._ui->BuildDrawList();
  // Nine patches of two triangles with three indices each: 54.
  EXPECT_EQ(list.Indices().size(), 9u * 6);
  // Overlapping patches would raise this sum above 30000 and gaps would lower it.
  EXPECT_NEAR(Measure(list)._area, 300 * 100, 1);
  // The bottom-left corner quad is the border size and samples the sprite's corner.
  const UiVertex& v0 = list.Vertices()[0];
  // Vertices 0 and 2 are opposite corners of the first quad, so their difference is its width and
  // height. This relies on the bottom-left patch being emitted first.
  const UiVertex& v2 = list.Vertices()[2];
  EXPECT_FLOAT_EQ(v2._pos.x - v0._pos.x, 16);
  EXPECT_FLOAT_EQ(v2._pos.y - v0._pos.y, 16);
  EXPECT_FLOAT_EQ(v0._uv.y, 1.0f);   // bottom row of the texture
  EXPECT_FLOAT_EQ(v2._uv.x, 0.25f);  // 16 of 64 px
  // Preserve aspect fits a simple sprite inside a wide rect.
  img->SetType(Image::ImageType::Simple);
  img->SetPreserveAspect(true);
  Coverage fit = Measure(s._ui->BuildDrawList());
  // The square sprite is scaled to the shorter side: min(300, 100) gives 100 x 100.
  EXPECT_NEAR(fit._hi.x - fit._lo.x, 100, 0.5f);
  EXPECT_NEAR(fit._hi.y - fit._lo.y, 100, 0.5f);
}

TEST(Slider, PointerSetsTheValueAndTheFillFollows) {
  uitest::UiScene s;
  GameObject* go = s.ImageRect("Slider", nullptr, {500, 500}, {400, 40});  // x 300..700
  auto* slider = go->AddComponent<Slider>();
  GameObject* fill = s.ImageRect("Fill", go, {0, 0}, {0, 0});
  slider->SetFillRect(fill->GetComponent<RectTransform>());
  slider->SetRange(0, 10);
  // -1 lies outside the range 0 to 10, so a listener that was not called shows up.
  float seen = -1;
  slider->onValueChanged().AddListener([&](float v) { seen = v; });
  s._h.Step();
  s.Events().QueuePointer(0, {600, 500}, EventSystem::Phase::Down);
  s._h.Step();
  // (600 - 300) / 400 = 0.75 of the track, times the range of 10.
  EXPECT_FLOAT_EQ(slider->value(), 7.5f);
  EXPECT_FLOAT_EQ(seen, 7.5f);
  s.Events().QueuePointer(0, {800, 500}, EventSystem::Phase::Move);  // dragged past the end
  s.Events().QueuePointer(0, {800, 500}, EventSystem::Phase::Up);
  s._h.Step(2);
  // x 800 would map to 12.5, which is clamped to the maximum.
  EXPECT_FLOAT_EQ(slider->value(), 10);
  EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->canvasRect().width(), 400);
  slider->SetValue(2.5f);
  s._h.Step();
  s.Layout();
  // 2.5 of 10 is a quarter of the 400 px track. The fill was created with size 0, so its width
  // comes from the slider.
  EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->canvasRect().width(), 100);
}

TEST(Toggle, ClickFlipsAndShowsTheCheck) {
  uitest::UiScene s;
  GameObject* go = s.ImageRect("Tog", nullptr, {500, 500}, {100, 100});
  auto* tog = go->AddComponent<Toggle>();
  GameObject* check = s.ImageRect("Check", go, {50, 50}, {80, 80});
  tog->SetGraphic(check);
  std::vector<bool> changes;
  tog->onValueChanged().AddListener([&](bool on) { changes.push_back(on); });
  s._h.Step();
  // The toggle starts off, and the check object's active state follows it.
  EXPECT_FALSE(check->activeSelf());
  s.Tap({500, 500}, {500, 500});
  EXPECT_TRUE(tog->isOn());
  EXPECT_TRUE(check->activeSelf());
  s.Tap({500, 500}, {500, 500});
  EXPECT_FALSE(tog->isOn());
  // One entry per tap, holding the new value; the setup adds no entry of its own.
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

}  // namespace

namespace {

TEST(Mask, SpriteMaskClipsChildrenToItsOutline) {
  uitest::UiScene s;
  // A 64 px disc sprite.
  auto tex = std::make_shared<UiTexture>(64, 64, UiTexture::Format::Rgba8);
  // Sets the alpha byte of each RGBA pixel by the distance of its centre from (32, 32). Pixel (0,
  // 0) is about 44.5 px away and gets 0.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      tex->Pixels()[size_t(y * 64 + x) * 4 + 3] = std::hypot(float(x) + 0.5f - 32, float(y) + 0.5f - 32) <= 32 ? 255 : 0;
  auto disc = std::make_shared<Sprite>();
  disc->_texture = tex;
  disc->_rect = {0, 0, 64, 64};
  GameObject* mask = s.ImageRect("Avatar", nullptr, {500, 500}, {200, 200});  // 400..600
  mask->GetComponent<Image>()->SetSprite(disc);
  // With the mask's own image out of raycasts, a hit has to come from Photo.
  mask->GetComponent<Image>()->SetRaycastTarget(false);
  mask->AddComponent<engine::Mask>()->SetShowMaskGraphic(false);
  s.ImageRect("Photo", mask, {100, 100}, {300, 300});  // larger than the mask
  Coverage cov = Measure(s._ui->BuildDrawList());
  float disk = 3.14159f * 100 * 100;
  // The disc has about 31416 square px against 40000 for the mask's rect, so the 3 percent
  // tolerance allows a polygonal outline but not a plain rectangular clip.
  EXPECT_NEAR(cov._area, disk, disk * 0.03f);
  EXPECT_GE(cov._lo.x, 399.5f);
  EXPECT_LE(cov._hi.x, 600.5f);
  // Pointers follow the outline: the rect's corner misses, the centre hits.
  EXPECT_EQ(s.Events().RaycastUI({410, 410}), nullptr);
  GameObject* hit = s.Events().RaycastUI({500, 500});
  // A miss becomes an empty name, so it fails the comparison instead of dereferencing null.
  EXPECT_EQ(hit ? hit->name() : "", "Photo");
}

}  // namespace
