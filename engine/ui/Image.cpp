/*
 * Turns an image into triangles for the draw list. Populate works out the final colour and
 * rectangle, then hands over to the sliced or filled path or emits a single quad. Rectangles have
 * y up, and each quad takes the UV of its top-left corner first, then that of its bottom-right.
 * Without a sprite the same paths run with a null texture and UVs from 0 to 1.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/assets/TypeInfo.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Base<Graphic>();
  t.Field<&Image::_sprite>("sprite");
  // "type" names the component in templates, so the image type is "imageType".
  t.Enum<&Image::_type>("imageType", {{"Simple", 0}, {"Sliced", 1}, {"Filled", 2}});
  t.Enum<&Image::_fillMethod>("fillMethod", {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}});
  t.Field<&Image::_fillAmount>("fillAmount");
  t.Field<&Image::_fillOrigin>("fillOrigin");
  t.Field<&Image::_fillClockwise>("fillClockwise");
  t.Field<&Image::_preserveAspect>("preserveAspect");
}

void Image::SetFillAmount(float f) { _fillAmount = std::clamp(f, 0.0f, 1.0f); }

namespace {

// Shrinks one side around the centre: a 100x50 sprite in a 200x200 rectangle gives 200x100. A
// sprite with no area leaves the rectangle as it is.
UiRect FitAspect(const UiRect& r, glm::vec2 spriteSize) {
  if (spriteSize.x <= 0 || spriteSize.y <= 0) return r;
  float sa = spriteSize.x / spriteSize.y, ra = r.width() / std::max(r.height(), 1e-6f);
  glm::vec2 c = r.center(), half = r.size() * 0.5f;
  if (ra > sa) half.x = half.y * sa;
  else half.y = half.x / sa;
  return {c - half, c + half};
}

}  // namespace

void Image::Populate(UiDrawList& list, const UiRect& pxIn, float alpha, float scale) {
  Color c = FinalColor(alpha);
  if (c.a <= 0) return;
  UiRect px = pxIn;
  if (_preserveAspect && _sprite && _type != ImageType::Sliced) px = FitAspect(px, _sprite->size());
  // A sliced image without a sprite or borders falls through to the plain quad below.
  if (_type == ImageType::Sliced && _sprite && _sprite->HasBorder()) return AddSliced(list, px, c, scale);
  if (_type == ImageType::Filled) return AddFilled(list, px, c);
  const UiTexture* tex = _sprite ? _sprite->_texture.get() : nullptr;
  glm::vec2 uv0 = _sprite ? _sprite->Uv({0, _sprite->_rect.w}) : glm::vec2(0);
  glm::vec2 uv1 = _sprite ? _sprite->Uv({_sprite->_rect.z, 0}) : glm::vec2(1);
  list.AddQuad(tex, px, uv0, uv1, c);
}

void Image::AddSliced(UiDrawList& list, const UiRect& px, const Color& c, float scale) {
  const Sprite& s = *_sprite;
  // Borders keep their sprite size in canvas units, shrunk when the rect is smaller.
  glm::vec4 b = s._border * scale;
  // Opposite borders shrink by one factor: 20 + 20 px in a 30 px width gives 0.75, so 15 px each
  // and an empty middle column, which the loop skips. Border order is left, bottom, right, top.
  float sx = std::min(1.0f, px.width() / std::max(b.x + b.z, 1e-6f));
  float sy = std::min(1.0f, px.height() / std::max(b.y + b.w, 1e-6f));
  float xs[4] = {px._min.x, px._min.x + b.x * sx, px._max.x - b.z * sx, px._max.x};
  float ys[4] = {px._min.y, px._min.y + b.y * sy, px._max.y - b.w * sy, px._max.y};
  float us[4] = {0, s._border.x, s._rect.z - s._border.z, s._rect.z};
  float vs[4] = {0, s._border.y, s._rect.w - s._border.w, s._rect.w};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      UiRect r{{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}};
      list.AddQuad(s._texture.get(), r, s.Uv({us[i], vs[j + 1]}), s.Uv({us[i + 1], vs[j]}), c);
    }
}

// Cuts the rectangle and the UVs by the same fractions, so the sprite is uncovered rather than
// squeezed. Vertical with origin 1 and amount 0.25 keeps y from 0.75 to 1, the top quarter.
void Image::AddFilled(UiDrawList& list, const UiRect& px, const Color& c) {
  if (_fillAmount <= 0) return;
  if (_fillMethod == FillMethod::Radial360) return AddRadial(list, px, c);
  glm::vec2 sz = _sprite ? _sprite->size() : glm::vec2(1);
  glm::vec2 lo(0), hi(1);  // fraction of the rect kept
  int axis = _fillMethod == FillMethod::Horizontal ? 0 : 1;
  if (_fillOrigin == 0) hi[axis] = _fillAmount;
  else lo[axis] = 1 - _fillAmount;
  UiRect r{px._min + px.size() * lo, px._min + px.size() * hi};
  const UiTexture* tex = _sprite ? _sprite->_texture.get() : nullptr;
  glm::vec2 uv0 = _sprite ? _sprite->Uv({lo.x * sz.x, hi.y * sz.y}) : glm::vec2(lo.x, 1 - hi.y);
  glm::vec2 uv1 = _sprite ? _sprite->Uv({hi.x * sz.x, lo.y * sz.y}) : glm::vec2(hi.x, 1 - lo.y);
  list.AddQuad(tex, r, uv0, uv1, c);
}

void Image::AddRadial(UiDrawList& list, const UiRect& px, const Color& c) {
  // A fan from the centre, starting at the top (or bottom) and sweeping fillAmount of a turn;
  // rays are clipped to the rectangle so the wipe fills it corner to corner.
  const UiTexture* tex = _sprite ? _sprite->_texture.get() : nullptr;
  glm::vec2 sz = _sprite ? _sprite->size() : glm::vec2(1);
  auto uvOf = [&](glm::vec2 f) { return _sprite ? _sprite->Uv(f * sz) : glm::vec2(f.x, 1 - f.y); };
  auto pointAt = [&](float angle) {  // angle from the start direction, radians
    float a = (_fillOrigin == 0 ? 0.0f : std::numbers::pi_v<float>) + (_fillClockwise ? angle : -angle);
    glm::vec2 d(std::sin(a), std::cos(a));
    // Stretches the direction until its larger component reaches 0.5, the edge of the unit square.
    // At 45 degrees both are 0.707, so t is 0.707 and the point is the corner (1, 1).
    float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
    return glm::vec2(0.5f) + d * t;  // rect fraction on the border
  };
  // A full turn gets 32 steps and a quarter turn 8.
  int steps = std::max(1, int(std::ceil(_fillAmount * 32)));
  float total = _fillAmount * 2 * std::numbers::pi_v<float>;
  uint32_t base = list.Begin(tex);
  // The centre is vertex base, and the rim vertices follow from base + 1 in the order of their
  // angles.
  list.AddVertex(px._min + px.size() * 0.5f, uvOf(glm::vec2(0.5f)), c);
  // Corners must be fan vertices or the wipe cuts across them: include the angles of corners.
  std::vector<float> angles;
  for (int i = 0; i <= steps; ++i) angles.push_back(total * float(i) / float(steps));
  for (int k = 0; k < 4; ++k) {
    // Corners lie at 45, 135, 225 and 315 degrees whatever the rectangle's aspect, as angles are
    // taken in rectangle fractions. A quarter turn reaches only the first.
    float ca = std::numbers::pi_v<float> * (0.25f + 0.5f * float(k));
    if (ca < total) angles.push_back(ca);
  }
  // The fan joins neighbouring vertices, so the appended corners must be sorted into place. A
  // corner that equals a step only adds a triangle without area.
  std::sort(angles.begin(), angles.end());
  for (float a : angles) {
    glm::vec2 f = pointAt(a);
    list.AddVertex(px._min + px.size() * f, uvOf(f), c);
  }
  // n rim vertices make n - 1 triangles; a quarter turn has 9 + 1 angles and so 9 triangles.
  for (uint32_t i = 1; i < uint32_t(angles.size()); ++i) list.AddTriangle(base, base + i, base + i + 1);
}

}  // namespace engine
