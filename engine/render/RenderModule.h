#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Camera;
class Material;
class ParticleSystem;
class RenderContext;

// What the last frame drew.
struct RenderStats {
  int _drawCalls = 0;         // issued by the backend
  int _cameras = 0;           // cameras drawn
  int _renderersDrawn = 0;    // renderer x material pairs inside a view
  int _renderersCulled = 0;   // outside every view they were tested against
  int _particles = 0;         // billboards drawn
  double _driverDrawSeconds = 0;  // s of CPU inside the driver's draw calls (a software GL shades there)
};

// The rendering module: in Render() every enabled camera draws in increasing depth order
// (its target texture or the screen), then the overlay passes (the UI) draw in screen space.
// The frame is shown after every module's Render hook ran (in AudioStep), so a module added
// later may also draw on top with GL in its own Render hook. Opaque draws are batched by
// material and mesh; transparent ones follow, far to near. When the sun has "shadows" on, a
// shadow map of every shadow caster is drawn first. The screen size is published through
// Screen.
class RenderModule : public EngineModule {
public:
  // GL in a window (or offscreen), falling back to the null backend with one warning when
  // there is no GL at all; `headless` picks the null backend at once.
  explicit RenderModule(const RenderConfig& config = {}, bool headless = false);
  explicit RenderModule(std::unique_ptr<RenderBackend> backend);
  ~RenderModule() override;

  RenderBackend& Backend() { return *_backend; }
  bool IsNull() const { return _backend->IsNull(); }
  const RenderStats& Stats() const { return _stats; }

  // Adds a screen-space pass run every frame after the cameras, lower `order` first.
  // Returns an id for RemoveOverlayPass.
  int AddOverlayPass(std::function<void(RenderContext&)> pass, int order = 0);
  void RemoveOverlayPass(int id);

  // Keeps the next rendered frame's screen image (LastCapture); with a path, also writes it
  // there as PNG.
  void RequestCapture(std::string pngPath = {});
  const PixelBuffer& LastCapture() const { return _capture; }

  void Poll() override;
  void Render() override;
  void AudioStep() override;
  // Reads back (when asked) and shows the frame drawn by Render; AudioStep calls it.
  void FinishFrame();

private:
  void DrawCamera(Camera& camera);
  // Depth of every shadow caster from the sun, when the sun casts shadows.
  void DrawShadowMap();

  struct Overlay {
    int _id;
    int _order;
    std::function<void(RenderContext&)> _pass;
  };
  struct Key {
    int _queue;                 // render queue of the shader
    const Material* _material;
    const Mesh* _mesh;
    float _distance;            // m from the camera, for transparent order
    uint32_t _item;             // index into _items
    bool _receive;              // the renderer takes shadows
  };

  std::unique_ptr<RenderBackend> _backend;
  std::vector<Overlay> _overlays;
  int _nextOverlayId = 1;
  bool _framePending = false;       // drawn but not yet shown
  bool _captureNext = false;        // read the next frame back
  std::string _capturePath;         // and save it here
  PixelBuffer _capture;                   // the last frame read back
  RenderStats _stats;
  std::shared_ptr<Material> _defaultMaterial;          // for renderers without one
  std::shared_ptr<Material> _defaultParticleMaterial;  // additive soft spot
  std::vector<Camera*> _cameras;                       // this frame's, in depth order
  std::vector<Key> _keys;                              // this camera's draws
  std::vector<DrawItem> _items;                        // placements the keys point at
  std::vector<DrawItem> _batch;                        // one material's run, sorted
  std::vector<ColorVertex> _particleVerts;             // one material's billboards
  std::vector<ParticleSystem*> _systems;               // this camera's visible systems
  bool _shadows = false;                               // a shadow map was drawn this frame
  glm::mat4 _shadowMatrix{1.0f};                       // world -> shadow map
};

}  // namespace engine
