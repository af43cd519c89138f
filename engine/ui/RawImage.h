#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "engine/ui/Graphic.h"

namespace engine {

class UiTexture;

// A whole texture: a loaded image or a camera's render target.
class RawImage : public Graphic {
public:
  static void Reflect(TypeBuilder<RawImage>& t);
  const std::shared_ptr<UiTexture>& texture() const { return _texture; }
  void SetTexture(std::shared_ptr<UiTexture> t) { _texture = std::move(t); }
  void SetUvRect(glm::vec4 r) { _uvRect = r; }

  void Populate(UiDrawList& list, const UiRect& px, float alpha, float scale) override;

private:
  std::shared_ptr<UiTexture> _texture;  // null draws the colour
  glm::vec4 _uvRect{0, 0, 1, 1};        // x, y, w, h of the texture shown (v down)
};

}  // namespace engine
