/*
 * Gathers UI triangles into shared vertex and index arrays plus a list of draw commands. Begin
 * opens or continues a command for the current texture and clip, and the triangles added next are
 * counted in it, so it must come before AddTriangle.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>

namespace engine {

void UiDrawList::Clear() {
  _vertices.clear();
  _indices.clear();
  _cmds.clear();
  _clip = UiRect{glm::vec2(-1e9f), glm::vec2(1e9f)};
}

uint32_t UiDrawList::Pack(const Color& c) {
  // Clamps, then rounds to the nearest byte: 0.5 becomes 128.
  auto b = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

uint32_t UiDrawList::Begin(const UiTexture* texture, const Texture* engineTexture) {
  // Only the last command is compared, which preserves draw order: textures A, B, A make three
  // commands.
  if (_cmds.empty() || _cmds.back()._texture != texture || _cmds.back()._engineTexture != engineTexture ||
      !(_cmds.back()._clip == _clip)) {
    UiDrawCmd cmd;
    cmd._texture = texture;
    cmd._engineTexture = engineTexture;
    cmd._clip = _clip;
    cmd._firstIndex = uint32_t(_indices.size());
    _cmds.push_back(cmd);
  }
  return uint32_t(_vertices.size());
}

void UiDrawList::AddVertex(glm::vec2 pos, glm::vec2 uv, const Color& c) { _vertices.push_back({pos, uv, Pack(c)}); }

void UiDrawList::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  _indices.insert(_indices.end(), {a, b, c});
  _cmds.back()._indexCount += 3;
}

void UiDrawList::AddQuad(const UiTexture* texture, const UiRect& r, glm::vec2 uvMin, glm::vec2 uvMax, const Color& c,
                         const Texture* engineTexture) {
  uint32_t base = Begin(texture, engineTexture);
  // uvMin is the top-left texel corner, uvMax the bottom-right (v runs down the image).
  AddVertex({r._min.x, r._min.y}, {uvMin.x, uvMax.y}, c);
  AddVertex({r._max.x, r._min.y}, {uvMax.x, uvMax.y}, c);
  AddVertex({r._max.x, r._max.y}, {uvMax.x, uvMin.y}, c);
  AddVertex({r._min.x, r._max.y}, {uvMin.x, uvMin.y}, c);
  // Both triangles share the diagonal from the min to the max corner and run counter-clockwise
  // with y up.
  AddTriangle(base, base + 1, base + 2);
  AddTriangle(base, base + 2, base + 3);
}

}  // namespace engine
