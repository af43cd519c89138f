/*
 * Loads sprite descriptors from JSON and answers geometry queries about the atlas rectangle they
 * name. Files and inline text both end in ParseSprite, which logs the reason and returns null on
 * failure. The outline is computed on first request and cached in the sprite, so later changes to
 * the rectangle or texture do not reach it.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace engine {

glm::vec2 Sprite::Uv(glm::vec2 p) const {
  float tw = _texture ? float(_texture->width()) : 1.0f, th = _texture ? float(_texture->height()) : 1.0f;
  // Flips y, since the rectangle is measured from the atlas's top: with y 10 and height 20, point
  // y 0 maps to row 30, the sprite's bottom edge.
  return {(_rect.x + p.x) / tw, (_rect.y + _rect.w - p.y) / th};
}

const std::vector<glm::vec2>& Sprite::ConvexOutline() const {
  if (_outlineDone) return _outline;
  // Set before the work so that the fallback square and an empty result are cached too.
  _outlineDone = true;
  // Without readable RGBA pixels the whole rectangle counts as opaque.
  if (!_texture || _texture->format() != UiTexture::Format::Rgba8 || _texture->Pixels().empty()) {
    _outline = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    return _outline;
  }
  // The first and last opaque pixel of each row, then their convex hull (monotone chain).
  int x0 = int(_rect.x), y0 = int(_rect.y), w = int(_rect.z), h = int(_rect.w), tw = _texture->width();
  const auto& px = _texture->Pixels();
  std::vector<glm::vec2> pts;
  for (int y = 0; y < h; ++y) {
    int lo = -1, hi = -1;
    for (int x = 0; x < w; ++x)
      if (px[(size_t(y0 + y) * size_t(tw) + size_t(x0 + x)) * 4 + 3] >= 128) {
        if (lo < 0) lo = x;
        hi = x;
      }
    // A row with no opaque pixel adds no points.
    if (lo < 0) continue;
    // Rows count down while the outline's y runs up: of 4 rows, row 0 spans 1 to 0.75.
    float fy0 = 1 - float(y) / float(h), fy1 = 1 - float(y + 1) / float(h);
    for (float fy : {fy0, fy1}) {
      pts.push_back({float(lo) / float(w), fy});
      // The +1 takes the right edge of the last opaque pixel: hi 5 of width 8 gives 0.75.
      pts.push_back({float(hi + 1) / float(w), fy});
    }
  }
  // The chain needs points ordered by x, then y.
  std::sort(pts.begin(), pts.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // Positive when o, a, b turn counter-clockwise; the loops below drop points at zero or less,
  // which removes collinear and repeated ones.
  auto cross = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  std::vector<glm::vec2> hull(pts.size() * 2);
  size_t k = 0;
  // Lower hull, left to right.
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // Upper hull, right to left. The limit t keeps the finished lower chain from being popped.
  for (size_t i = pts.size(), t = k + 1; i-- > 1;) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
    hull[k++] = pts[i - 1];
  }
  // The last point repeats the first, so it is dropped; no points give an empty outline.
  hull.resize(k > 1 ? k - 1 : 0);
  _outline = std::move(hull);
  return _outline;
}

namespace {

bool ReadVec4(const nlohmann::json& j, const char* key, glm::vec4& out, const std::string& file) {
  // A missing key is fine and keeps the caller's default.
  if (!j.contains(key)) return true;
  const auto& v = j[key];
  if (!v.is_array() || v.size() != 4) {
    Log::Error(file + ": \"" + key + "\" must be an array of 4 numbers");
    return false;
  }
  for (size_t i = 0; i < 4; ++i) {
    if (!v[i].is_number()) {
      Log::Error(file + ": \"" + key + "\" element " + std::to_string(i) + " is not a number");
      return false;
    }
    out[int(i)] = v[i].get<float>();
  }
  return true;
}

std::shared_ptr<Asset> ParseSprite(const std::string& text, const std::string& file) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    Log::Error(file + ": not valid JSON (" + e.what() + ")");
    return nullptr;
  }
  if (!j.is_object() || !j.contains("atlas") || !j["atlas"].is_string()) {
    Log::Error(file + ": a sprite needs an \"atlas\" texture path");
    return nullptr;
  }
  auto s = std::make_shared<Sprite>();
  if (!ReadVec4(j, "rect", s->_rect, file) || !ReadVec4(j, "border", s->_border, file)) return nullptr;
  s->_texture = std::dynamic_pointer_cast<UiTexture>(Resources::LoadAsset(UiTexture::kAssetType, j["atlas"].get<std::string>()));
  if (!s->_texture) {
    Log::Error(file + ": atlas \"" + j["atlas"].get<std::string>() + "\" could not be loaded");
    return nullptr;
  }
  // A missing or empty rectangle means the whole atlas.
  if (s->_rect.z <= 0 || s->_rect.w <= 0) s->_rect = {0, 0, float(s->_texture->width()), float(s->_texture->height())};
  return s;
}

}  // namespace

void Sprite::RegisterLoader() {
  AssetLoader l;
  l._extensions = {".sprite"};
  l._load = [](const std::string& path, const std::string& file) -> std::shared_ptr<Asset> {
    std::string text;
    if (!Resources::ReadFile(path, {".sprite"}, text)) {
      Log::Error(file + ": cannot read the sprite file");
      return nullptr;
    }
    return ParseSprite(text, file);
  };
  l._loadInline = [](const std::string& text, const std::string& context) { return ParseSprite(text, context); };
  Resources::RegisterLoader(kAssetType, std::move(l));
}

}  // namespace engine
