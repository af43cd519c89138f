#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/render/RenderBackend.h"

namespace engine {

class Texture;

// What an overlay pass (the UI) draws with, after every camera has drawn: screen-space
// triangles in pixels with the origin at the bottom-left, y up, over the whole screen.
class RenderContext {
public:
  explicit RenderContext(RenderBackend& backend, int width, int height)
      : _backend(backend), _width(width), _height(height) {}

  int width() const { return _width; }    // px
  int height() const { return _height; }  // px
  bool IsNull() const { return _backend.IsNull(); }

  // Indexed triangles sampling `texture` (null = plain vertex colour) tinted by the vertex
  // colours, alpha blended, clipped to `clip` when it is set. One draw call.
  void DrawQuads(const Texture* texture, const QuadVertex* vertices, size_t vertexCount, const uint32_t* indices,
                 size_t indexCount, const ClipRect& clip = {});
  // Same, for an image that is not an engine Texture.
  void DrawQuads(const QuadTexture& texture, const QuadVertex* vertices, size_t vertexCount, const uint32_t* indices,
                 size_t indexCount, const ClipRect& clip = {});
  // Many draws over one vertex array: upload it once, then draw index ranges of it.
  void SetQuadVertices(const QuadVertex* vertices, size_t vertexCount);
  void DrawQuads(const QuadTexture& texture, const uint32_t* indices, size_t indexCount, const ClipRect& clip = {});

private:
  RenderBackend& _backend;
  int _width;   // px
  int _height;  // px
  size_t _quadVertexCount = 0;  // vertices uploaded by SetQuadVertices
};

}  // namespace engine
