/*
 * Draws one quad in the graphic's final colour from one of two texture sources, the engine texture
 * winning when both are set.
 */
#include "engine/ui/RawImage.h"

#include "engine/assets/TypeInfo.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiTexture.h"

namespace engine {

void RawImage::Reflect(TypeBuilder<RawImage>& t) {
  t.Base<Graphic>();
  t.Field<&RawImage::_texture>("texture");
  t.Field<&RawImage::_engineTexture>("engineTexture");
  t.Field<&RawImage::_uvRect>("uvRect");
}

void RawImage::Populate(UiDrawList& list, const UiRect& px, float alpha, float scale) {
  Color c = FinalColor(alpha);
  if (c.a <= 0) return;
  glm::vec2 uv0(_uvRect.x, _uvRect.y), uv1(_uvRect.x + _uvRect.z, _uvRect.y + _uvRect.w);
  if (_engineTexture) {
    // Render target rows run bottom-up, so v is swapped: the default rectangle's 0..1 becomes
    // 1..0.
    if (dynamic_cast<const RenderTexture*>(_engineTexture.get())) std::swap(uv0.y, uv1.y);
    list.AddQuad(nullptr, px, uv0, uv1, c, _engineTexture.get());
    return;
  }
  list.AddQuad(_texture.get(), px, uv0, uv1, c);
}

}  // namespace engine
