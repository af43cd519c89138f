#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/ui/UiRect.h"

namespace engine {

class UiTexture;
class Texture;

// One vertex of the UI in screen pixels (origin bottom-left, y up).
struct UiVertex {
  glm::vec2 _pos;   // px
  glm::vec2 _uv;    // texture coordinates, v down
  uint32_t _color;  // RGBA8, R in the low byte
};

// A run of triangles sharing one texture and one scissor rectangle.
struct UiDrawCmd {
  const UiTexture* _texture = nullptr;  // the UI's own image; null with no engine texture = plain colour
  const Texture* _engineTexture = nullptr;  // an engine texture or render target instead
  UiRect _clip;                         // px scissor
  uint32_t _firstIndex = 0;             // into the index array
  uint32_t _indexCount = 0;             // three per triangle
};

// Triangles of a frame's UI, batched by texture and clip; independent of any GPU API.
class UiDrawList {
public:
  void Clear();
  void SetClip(const UiRect& clipPx) { _clip = clipPx; }
  const UiRect& clip() const { return _clip; }
  // Starts geometry with this texture; returns the index of the next vertex.
  uint32_t Begin(const UiTexture* texture, const Texture* engineTexture = nullptr);
  void AddVertex(glm::vec2 pos, glm::vec2 uv, const Color& c);
  void AddVertex(const UiVertex& v) { _vertices.push_back(v); }
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  void AddQuad(const UiTexture* texture, const UiRect& pos, glm::vec2 uvMin, glm::vec2 uvMax, const Color& c,
               const Texture* engineTexture = nullptr);

  const std::vector<UiVertex>& Vertices() const { return _vertices; }
  const std::vector<uint32_t>& Indices() const { return _indices; }
  const std::vector<UiDrawCmd>& Commands() const { return _cmds; }
  static uint32_t Pack(const Color& c);

private:
  std::vector<UiVertex> _vertices;  // every vertex of the frame
  std::vector<uint32_t> _indices;   // three per triangle, into _vertices
  std::vector<UiDrawCmd> _cmds;     // runs in draw order
  UiRect _clip{glm::vec2(-1e9f), glm::vec2(1e9f)};  // px, for the next geometry
};

}  // namespace engine
