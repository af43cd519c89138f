/*
 * Stands in for a real renderer by accepting the full set of calls and doing no drawing.
 * BeginFrame resets the counter, the draw methods raise it, and DrawCalls reads it, so the total
 * holds until the next frame begins.
 */
#pragma once
#include "engine/render/RenderBackend.h"

namespace engine {

// Headless rendering: keeps the screen size and counts what would be drawn, nothing more.
class NullBackend : public RenderBackend {
public:
  explicit NullBackend(int width = 540, int height = 960) : _width(width), _height(height) {}
  const char* Name() const override { return "null"; }
  bool IsNull() const override { return true; }
  void DrawableSize(int& width, int& height) override { width = _width; height = _height; }
  void BeginFrame() override { _drawCalls = 0; }
  void BeginPass(const PassDesc&) override {}
  void BeginShadowPass(const glm::mat4&) override {}
  void SetReceiveShadows(bool) override {}
  // The comparison adds 0 or 1: a batch of 50 items counts once and an empty batch not at all.
  void DrawMeshes(const Material&, const DrawItem*, size_t count) override { _drawCalls += count > 0; }
  void DrawParticles(const Material&, const ColorVertex*, size_t n) override { _drawCalls += n > 0; }
  void BeginOverlay(int, int) override {}
  void SetQuadVertices(const QuadVertex*, size_t) override {}
  void DrawQuadRange(const QuadTexture&, const uint32_t*, size_t n, const ClipRect&) override { _drawCalls += n > 0; }
  // Reports failure and leaves the buffer untouched, as there are no pixels.
  bool ReadPixels(PixelBuffer&) override { return false; }
  void Present() override {}
  int DrawCalls() const override { return _drawCalls; }

private:
  int _width, _height;  // px, the pretend screen
  int _drawCalls = 0;   // batches submitted this frame
};

}  // namespace engine
