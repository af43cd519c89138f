/*
 * Forwards overlay quads to the backend and stops index ranges that reach past the uploaded
 * vertices. Every DrawQuads overload ends in the one taking only indices, which compares them with
 * the count SetQuadVertices last stored, so the upload has to come first.
 */
#include "engine/render/RenderContext.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

void RenderContext::DrawQuads(const Texture* texture, const QuadVertex* vertices, size_t vertexCount,
                              const uint32_t* indices, size_t indexCount, const ClipRect& clip) {
  QuadTexture t;
  t._texture = texture;
  DrawQuads(t, vertices, vertexCount, indices, indexCount, clip);
}

void RenderContext::DrawQuads(const QuadTexture& texture, const QuadVertex* vertices, size_t vertexCount,
                              const uint32_t* indices, size_t indexCount, const ClipRect& clip) {
  SetQuadVertices(vertices, vertexCount);
  DrawQuads(texture, indices, indexCount, clip);
}

void RenderContext::SetQuadVertices(const QuadVertex* vertices, size_t vertexCount) {
  // A null array counts as zero vertices, so every index drawn afterwards is refused until a real
  // upload.
  _quadVertexCount = vertices ? vertexCount : 0;
  _backend.SetQuadVertices(vertices, _quadVertexCount);
}

void RenderContext::DrawQuads(const QuadTexture& texture, const uint32_t* indices, size_t indexCount,
                              const ClipRect& clip) {
  // Indices past the vertices would read outside the buffer on the GPU.
  for (size_t i = 0; i < indexCount; ++i)
    if (indices[i] >= _quadVertexCount) {
      // One bad index drops the whole batch before it reaches the backend: with 4 vertices, 0 to 3
      // pass and 4 does not.
      Log::Error("DrawQuads: index " + std::to_string(indices[i]) + " is past the " + std::to_string(_quadVertexCount) +
                 " vertices; the batch is skipped");
      return;
    }
  _backend.DrawQuadRange(texture, indices, indexCount, clip);
}

}  // namespace engine
