#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/Asset.h"
#include "engine/ui/UiTexture.h"

namespace engine {

// A rectangle of a texture atlas with optional 9-slice borders ("UI/Sprites/<name>").
class Sprite : public Asset {
public:
  static constexpr const char* kAssetType = "Sprite";

  std::shared_ptr<UiTexture> _texture;  // the atlas
  glm::vec4 _rect{0.0f};                // px: x, y from the atlas's top-left, width, height
  glm::vec4 _border{0.0f};              // px: left, bottom, right, top slice borders

private:
  mutable std::vector<glm::vec2> _outline;  // cache of ConvexOutline
  mutable bool _outlineDone = false;        // the outline was computed
public:

  glm::vec2 size() const { return {_rect.z, _rect.w}; }
  bool HasBorder() const { return _border != glm::vec4(0.0f); }
  // Texture coordinates (0..1, v down) of a point given in sprite pixels from its bottom-left.
  glm::vec2 Uv(glm::vec2 spritePx) const;

  // Convex outline of the sprite's opaque pixels (alpha >= 50%), as fractions of its rect
  // (0..1, y up), counter-clockwise; computed once. Empty for a fully transparent sprite.
  const std::vector<glm::vec2>& ConvexOutline() const;

  // Descriptor files "<name>.sprite": {"atlas": "UI/Sprites/Atlas", "rect": [x,y,w,h], "border": [l,b,r,t]}.
  static void RegisterLoader();
};

}  // namespace engine
