#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "engine/ui/Graphic.h"

namespace engine {

class UiTexture;
class Texture;

// A whole texture: a UI image, an engine texture, or a camera's render target (the 3D
// previews); rows of render targets run bottom-up and are shown upright.
class RawImage : public Graphic {
public:
  static void Reflect(TypeBuilder<RawImage>& t);
  const std::shared_ptr<UiTexture>& texture() const { return _texture; }
  void SetTexture(std::shared_ptr<UiTexture> t) { _texture = std::move(t); }
  const std::shared_ptr<Texture>& engineTexture() const { return _engineTexture; }
  void SetTexture(std::shared_ptr<Texture> t) { _engineTexture = std::move(t); }
  void SetUvRect(glm::vec4 r) { _uvRect = r; }

  void Populate(UiDrawList& list, const UiRect& px, float alpha, float scale) override;

private:
  std::shared_ptr<UiTexture> _texture;      // null (and no engine texture) draws the colour
  std::shared_ptr<Texture> _engineTexture;  // used instead of _texture when set
  glm::vec4 _uvRect{0, 0, 1, 1};        // x, y, w, h of the texture shown (v down)
};

}  // namespace engine
