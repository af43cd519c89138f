#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/Vertices.h"

namespace engine {

class Material;
class Mesh;
class RenderTexture;
class Texture;
struct PixelBuffer;

// How the renderer is started.
struct RenderConfig {
  int _width = 540;            // px, window or offscreen frame
  int _height = 960;           // px
  std::string _title = "Rubble";
  bool _offscreen = false;     // no visible window (SDL's offscreen driver): screenshots, tests
  bool _vsync = true;          // wait for the display between frames (windowed only)
};

// One camera's view: where it draws, how it clears, and its light.
struct PassDesc {
  RenderTexture* _target = nullptr;  // null = the screen
  int _width = 1, _height = 1;       // px of the target
  CameraClearFlags _clear = CameraClearFlags::Skybox;
  Color _background;                 // SolidColor clear
  Color _skyTop, _skyHorizon;        // Skybox clear: gradient from the horizon up
  glm::mat4 _viewProj{1.0f};         // world -> clip
  glm::vec3 _lightDir{0, -1, 0};     // unit, the way the sun shines
  Color _lightColor{0, 0, 0, 1};     // sun colour times intensity (black = no sun)
  Color _ambient;                    // added to every lit surface
  bool _shadows = false;             // lit surfaces sample the shadow map drawn this frame
  glm::mat4 _shadowMatrix{1.0f};     // world -> shadow map (xy texture coordinates, z depth)
};

// A mesh placed in the world for one draw.
struct DrawItem {
  const Mesh* _mesh = nullptr;
  glm::mat4 _model{1.0f};  // object -> world
};

// An image for DrawQuads that is not an engine Texture (the UI's own images): its pixels,
// or an existing GL texture. The backend keeps its GPU copy in *_gpu.
struct QuadTexture {
  const Texture* _texture = nullptr;      // an engine texture or render texture, else:
  const uint8_t* _pixels = nullptr;       // rows as the caller's uvs expect
  int _width = 0, _height = 0;            // px
  bool _alphaOnly = false;                // one byte per pixel (coverage), else RGBA8
  uint32_t _version = 0;                  // changes when the pixels change
  std::shared_ptr<void>* _gpu = nullptr;  // slot the GPU copy lives in (owned by the image)
  unsigned _nativeHandle = 0;             // a GL texture sampled as is (render targets)
};

// The drawing interface a backend implements: OpenGL, or null (draws nothing).
class RenderBackend {
public:
  virtual ~RenderBackend() = default;
  virtual const char* Name() const = 0;
  virtual bool IsNull() const = 0;
  // Size of the screen's drawable area in pixels (follows window resizes).
  virtual void DrawableSize(int& width, int& height) = 0;
  virtual void BeginFrame() = 0;
  virtual void BeginPass(const PassDesc& pass) = 0;
  // Depth from the sun: DrawMeshes writes only the shadow map until the next BeginPass.
  virtual void BeginShadowPass(const glm::mat4& lightViewProj) = 0;
  // Whether the next DrawMeshes calls take shadows (MeshRenderer::receiveShadows).
  virtual void SetReceiveShadows(bool on) = 0;
  // Items all use `material`; items with the same mesh are adjacent.
  virtual void DrawMeshes(const Material& material, const DrawItem* items, size_t count) = 0;
  // Quads of 4 vertices each (see ParticleSystem::AppendBillboards).
  virtual void DrawParticles(const Material& material, const ColorVertex* vertices, size_t vertexCount) = 0;
  // Screen space from here on: pixels, origin bottom-left.
  virtual void BeginOverlay(int width, int height) = 0;
  // Uploads the vertices later DrawQuadRange calls index into (once for many draws).
  virtual void SetQuadVertices(const QuadVertex* vertices, size_t vertexCount) = 0;
  virtual void DrawQuadRange(const QuadTexture& texture, const uint32_t* indices, size_t indexCount,
                             const ClipRect& clip) = 0;
  void DrawQuads(const QuadTexture& texture, const QuadVertex* vertices, size_t vertexCount, const uint32_t* indices,
                 size_t indexCount, const ClipRect& clip) {
    SetQuadVertices(vertices, vertexCount);
    DrawQuadRange(texture, indices, indexCount, clip);
  }
  // The finished screen image of this frame (call before Present); false when there is none.
  virtual bool ReadPixels(PixelBuffer& out) = 0;
  virtual void Present() = 0;
  // Draw calls issued since BeginFrame.
  virtual int DrawCalls() const = 0;
  // CPU seconds of the calling thread inside the graphics driver's draw calls since BeginFrame.
  virtual double DrawSeconds() const { return 0; }
};

}  // namespace engine
