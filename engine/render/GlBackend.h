#pragma once
#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"

namespace engine {

// OpenGL 3.3 core (or GL ES 3.0) through SDL2 and libepoxy: a window, or SDL's offscreen
// driver when there is no display or none is wanted.
class GlBackend : public RenderBackend {
public:
  GlBackend();
  ~GlBackend() override;
  // Opens the window and context; false when GL cannot be had at all (see Failure).
  bool Init(const RenderConfig& config);
  // Why Init failed.
  const std::string& Failure() const { return _failure; }

  const char* Name() const override { return "gl"; }
  bool IsNull() const override { return false; }
  void DrawableSize(int& width, int& height) override;
  void BeginFrame() override;
  void BeginPass(const PassDesc& pass) override;
  void BeginShadowPass(const glm::mat4& lightViewProj) override;
  void SetReceiveShadows(bool on) override;
  void DrawMeshes(const Material& material, const DrawItem* items, size_t count) override;
  void DrawParticles(const Material& material, const ColorVertex* vertices, size_t vertexCount) override;
  void BeginOverlay(int width, int height) override;
  void SetQuadVertices(const QuadVertex* vertices, size_t vertexCount) override;
  void DrawQuadRange(const QuadTexture& texture, const uint32_t* indices, size_t indexCount,
                     const ClipRect& clip) override;
  bool ReadPixels(PixelBuffer& out) override;
  void Present() override;
  int DrawCalls() const override;
  double DrawSeconds() const override;
  // GL ES context (shaders use the "#version 300 es" line).
  bool IsEs() const;

  struct State;  // GL objects, window and context (defined in the .cpp)

private:
  std::unique_ptr<State> _s;
  std::string _failure;  // reason Init returned false  // GL objects, window and context
};

}  // namespace engine
