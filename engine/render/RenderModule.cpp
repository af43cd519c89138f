/*
 * Turns the scene's cameras, mesh renderers and particle systems into backend calls, one frame at
 * a time. Render sorts the cameras, draws the shadow map they share, lets DrawCamera cull, sort
 * and batch for each of them, then runs the overlays and leaves the frame pending. FinishFrame
 * completes it: an optional read-back, then Present. The scratch vectors are members refilled by
 * each step, so the shadow pass and the cameras must run one after another, never nested.
 */
#include "engine/render/RenderModule.h"

#include <algorithm>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/InputModule.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// A GL backend that fails to start is dropped after its reason is logged, so the caller gets a
// usable object either way.
std::unique_ptr<RenderBackend> MakeBackend(const RenderConfig& config, bool headless) {
  if (!headless) {
    auto gl = std::make_unique<GlBackend>();
    if (gl->Init(config)) return gl;
    Log::Warning("Renderer: " + gl->Failure() + "; using the null renderer (nothing is drawn)");
  }
  return std::make_unique<NullBackend>(config._width, config._height);
}
}  // namespace

RenderModule::RenderModule(const RenderConfig& config, bool headless)
    : RenderModule(MakeBackend(config, headless)) {}

RenderModule::RenderModule(std::unique_ptr<RenderBackend> backend) : _backend(std::move(backend)) {
  // Replacing a null argument here lets the other methods use _backend without a check.
  if (!_backend) _backend = std::make_unique<NullBackend>();
  _defaultMaterial = std::make_shared<Material>();
  _defaultParticleMaterial = std::make_shared<Material>(Shader::Find("Particles/Additive"));
  _defaultParticleMaterial->SetMainTexture(Texture::Builtin("builtin:particle"));
  int w = 1, h = 1;
  _backend->DrawableSize(w, h);
  // Publishes a size before the first Render, for code that asks for it during start-up.
  Screen::SetSize(w, h);
}

RenderModule::~RenderModule() {
  // GPU copies held by these die with the backend's context.
  _defaultMaterial.reset();
  _defaultParticleMaterial.reset();
  _backend.reset();
}

int RenderModule::AddOverlayPass(std::function<void(RenderContext&)> pass, int order) {
  int id = _nextOverlayId++;
  _overlays.push_back({id, order, std::move(pass)});
  // The stable sort keeps passes of equal order in the order they were added: orders 0, 5, 0 run
  // as first, third, second.
  std::stable_sort(_overlays.begin(), _overlays.end(), [](const Overlay& a, const Overlay& b) { return a._order < b._order; });
  return id;
}

void RenderModule::RemoveOverlayPass(int id) {
  std::erase_if(_overlays, [id](const Overlay& o) { return o._id == id; });
}

void RenderModule::RequestCapture(std::string pngPath) {
  _captureNext = true;
  _capturePath = std::move(pngPath);
}

void RenderModule::Poll() {
  // Without an input module nobody empties SDL's queue: do it here so the window stays
  // responsive and closing it quits.
  if (_backend->IsNull()) return;
  Engine* e = Engine::Current();
  if (e && e->GetModule<InputModule>()) return;
  SDL_Event ev;
  // The queue is drained even without a current engine; the quit request is then skipped.
  while (SDL_PollEvent(&ev))
    if (e && (ev.type == SDL_QUIT || (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE)))
      e->RequestQuit();
}

void RenderModule::Render() {
  RenderBackend& b = *_backend;
  // If Render runs twice with no AudioStep between, the earlier frame is shown first. This must
  // precede BeginFrame, which restarts the draw call count that FinishFrame reads, and the
  // clearing of _stats.
  if (_framePending) FinishFrame();
  b.BeginFrame();
  int w = 1, h = 1;
  b.DrawableSize(w, h);
  Screen::SetSize(w, h);
  _stats = {};

  _cameras.clear();
  for (Camera* c : Camera::allCameras())
    if (c->isActiveAndEnabled()) _cameras.push_back(c);
  std::stable_sort(_cameras.begin(), _cameras.end(), [](Camera* a, Camera* c) { return a->depth() < c->depth(); });
  // Needs the camera list filled, and must precede DrawCamera, which copies _shadows and
  // _shadowMatrix into its pass.
  DrawShadowMap();
  bool screenDrawn = false;
  for (Camera* c : _cameras) {
    DrawCamera(*c);
    screenDrawn |= !c->targetTexture();
  }
  if (!screenDrawn) {
    // Nothing draws to the screen: show black rather than last frame's leftovers.
    PassDesc clear;
    clear._width = w;
    clear._height = h;
    clear._clear = CameraClearFlags::SolidColor;
    clear._background = Color(0, 0, 0, 1);
    b.BeginPass(clear);
  }

  b.BeginOverlay(w, h);
  RenderContext ctx(b, w, h);
  for (size_t i = 0; i < _overlays.size(); ++i) _overlays[i]._pass(ctx);

  _stats._drawCalls = b.DrawCalls();
  _stats._driverDrawSeconds = b.DrawSeconds();
  _framePending = true;
}

void RenderModule::AudioStep() {
  // Modules that draw in their own Render hook (the UI) come after this one, so the frame
  // is read back and shown once every Render hook has run.
  if (_framePending) FinishFrame();
}

void RenderModule::FinishFrame() {
  RenderBackend& b = *_backend;
  _framePending = false;
  // The flag is lowered before reading, so a request is used up by one frame even if it fails.
  // Reading comes before Present, as ReadPixels requires.
  if (_captureNext) {
    _captureNext = false;
    if (!b.ReadPixels(_capture)) {
      // A failed read leaves an empty picture in LastCapture instead of the previous one.
      _capture = {};
      Log::Error(std::string("Screenshot: the ") + b.Name() + " renderer has no frame to read back");
    } else if (!_capturePath.empty()) {
      if (_capture.SavePng(_capturePath)) Log::Info("Screenshot written to " + _capturePath);
    }
  }
  // Counted again because other modules may have drawn through the backend since Render took its
  // count.
  _stats._drawCalls = b.DrawCalls();
  b.Present();
}

void RenderModule::DrawShadowMap() {
  // Lowered first, so each early return below leaves the cameras without shadows.
  _shadows = false;
  Light* sun = Light::Sun();
  if (!sun || !sun->shadows() || _cameras.empty()) return;
  // Fit the sun's view around every shadow caster.
  _items.clear();
  Bounds all;
  bool any = false;
  for (MeshRenderer* r : MeshRenderer::All()) {
    if (!r->enabled() || !r->castShadows()) continue;
    const Mesh* mesh = r->RenderMesh();
    if (!mesh || mesh->_vertices.empty()) continue;
    const auto& mats = r->sharedMaterials();
    // The first material alone decides: a transparent one there keeps the whole renderer out of
    // the shadow map.
    if (!mats.empty() && mats[0] && mats[0]->shader()->transparent()) continue;
    Bounds b = r->bounds();
    // The first box is copied rather than merged, so the default-constructed one doesn't stretch
    // the result.
    if (!any) all = b;
    else {
      all.Encapsulate(b.min());
      all.Encapsulate(b.max());
    }
    any = true;
    _items.push_back({mesh, r->transform()->localToWorldMatrix()});
  }
  if (!any) return;
  glm::vec3 dir = glm::normalize(sun->transform()->forward());
  // Length of the extents, the radius of a sphere around the box: (3, 4, 0) gives 5. The floor of
  // 0.1 keeps the projection from collapsing to zero width.
  float radius = std::max(glm::length(all._extents), 0.1f);
  // With a nearly vertical sun the usual up axis would be parallel to the view direction and
  // lookAt would have no sideways axis, so Z takes over.
  glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::mat4 view = glm::lookAtLH(all._center - dir * radius * 2.0f, all._center, up);
  // The eye stands two radii back, so the sphere lies between one and three radii away. With
  // radius 10 that is 10 to 30, inside the near plane at 5 and the far plane at 85.
  glm::mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f + 50.0f);
  glm::mat4 lightViewProj = proj * view;
  // Puts equal meshes side by side, as DrawMeshes expects.
  std::sort(_items.begin(), _items.end(), [](const DrawItem& a, const DrawItem& b) { return a._mesh < b._mesh; });
  _backend->BeginShadowPass(lightViewProj);
  _backend->DrawMeshes(*_defaultMaterial, _items.data(), _items.size());
  // Clip space -> texture space: x, y and depth from -1..1 to 0..1.
  glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
  // Products apply right to left: light matrix, halving, then shift. So -1 becomes -0.5 and then
  // 0, while 1 becomes 0.5 and then 1.
  _shadowMatrix = bias * lightViewProj;
  _shadows = true;
}

void RenderModule::DrawCamera(Camera& cam) {
  RenderBackend& b = *_backend;
  ++_stats._cameras;
  PassDesc pass;
  pass._target = cam.targetTexture().get();
  pass._width = cam.pixelWidth();
  pass._height = cam.pixelHeight();
  pass._clear = cam.clearFlags();
  pass._background = cam.backgroundColor();
  pass._skyTop = RenderSettings::skyTopColor();
  pass._skyHorizon = RenderSettings::skyHorizonColor();
  pass._ambient = RenderSettings::ambientLight();
  // Without a sun the pass keeps its default black light, leaving the ambient colour.
  if (Light* sun = Light::Sun()) {
    pass._lightDir = glm::normalize(sun->transform()->forward());
    const Color& c = sun->color();
    float k = sun->intensity();
    pass._lightColor = Color(c.r * k, c.g * k, c.b * k, 1);
  }
  pass._viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
  pass._shadows = _shadows;
  pass._shadowMatrix = _shadowMatrix;
  b.BeginPass(pass);

  Frustum frustum = Frustum::FromMatrix(pass._viewProj);
  glm::vec3 eye = cam.transform()->position();
  uint32_t mask = uint32_t(cam.cullingMask());
  _keys.clear();
  _items.clear();
  for (MeshRenderer* r : MeshRenderer::All()) {
    GameObject* go = r->gameObject();
    // Bit n of the mask stands for layer n: mask 8 shows layer 3, since 8 >> 3 is 1.
    if (!r->enabled() || !((mask >> go->layer()) & 1u)) continue;
    const Mesh* mesh = r->RenderMesh();
    if (!mesh || mesh->_vertices.empty()) continue;
    Bounds wb = r->bounds();
    if (!frustum.Intersects(wb)) {
      // Counted per camera, so a renderer outside two views adds 2.
      ++_stats._renderersCulled;
      continue;
    }
    // One placement serves all materials of the renderer; their keys share this index.
    uint32_t item = uint32_t(_items.size());
    _items.push_back({mesh, r->transform()->localToWorldMatrix()});
    const auto& mats = r->sharedMaterials();
    // At least one round, so a renderer with no materials still draws, with the default one. An
    // empty slot gets the same.
    size_t n = std::max<size_t>(mats.size(), 1);
    for (size_t i = 0; i < n; ++i) {
      const Material* m = i < mats.size() && mats[i] ? mats[i].get() : _defaultMaterial.get();
      float d = m->shader()->transparent() ? glm::length(wb._center - eye) : 0.0f;
      _keys.push_back({m->shader()->renderQueue(), m, mesh, d, item, r->receiveShadows()});
    }
  }
  _stats._renderersDrawn += int(_keys.size());
  // Queue order comes first. From queue 2500 up, distance decides next, so 12 m draws before 5 m
  // for blending; below that it is ignored. The pointer comparisons only bring equal materials and
  // meshes together.
  std::sort(_keys.begin(), _keys.end(), [](const Key& a, const Key& c) {
    if (a._queue != c._queue) return a._queue < c._queue;
    if (a._queue >= 2500 && a._distance != c._distance) return a._distance > c._distance;  // far first
    if (a._material != c._material) return a._material < c._material;
    if (a._receive != c._receive) return a._receive;
    return a._mesh < c._mesh;
  });
  for (size_t i = 0; i < _keys.size();) {
    size_t j = i;
    _batch.clear();
    // A run ends where the material or the shadow flag changes, since both hold for a whole
    // DrawMeshes call. Transparent keys ordered A, B, A therefore make three calls.
    while (j < _keys.size() && _keys[j]._material == _keys[i]._material && _keys[j]._receive == _keys[i]._receive)
      _batch.push_back(_items[_keys[j++]._item]);
    b.SetReceiveShadows(_keys[i]._receive);
    b.DrawMeshes(*_keys[i]._material, _batch.data(), _batch.size());
    i = j;
  }

  // Particles after the scene, batched per material.
  glm::quat rot = cam.transform()->rotation();
  // The camera's own axes in world space, which turn the billboards towards it.
  glm::vec3 right = rot * glm::vec3(1, 0, 0), up = rot * glm::vec3(0, 1, 0);
  std::vector<ParticleSystem*>& systems = _systems;
  systems.clear();
  // Systems are picked by live particles and layer only; no frustum test is made here.
  for (ParticleSystem* p : ParticleSystem::All())
    if (p->particleCount() > 0 && ((mask >> p->gameObject()->layer()) & 1u)) systems.push_back(p);
  // Maps a missing material to the default, so such systems share one batch.
  auto matOf = [&](ParticleSystem* p) { return p->material() ? p->material().get() : _defaultParticleMaterial.get(); };
  std::sort(systems.begin(), systems.end(), [&](ParticleSystem* a, ParticleSystem* c) { return matOf(a) < matOf(c); });
  for (size_t i = 0; i < systems.size();) {
    const Material* m = matOf(systems[i]);
    _particleVerts.clear();
    size_t j = i;
    for (; j < systems.size() && matOf(systems[j]) == m; ++j) systems[j]->AppendBillboards(_particleVerts, right, up);
    // Four vertices per billboard: 600 vertices count as 150 particles.
    _stats._particles += int(_particleVerts.size() / 4);
    b.DrawParticles(*m, _particleVerts.data(), _particleVerts.size());
    i = j;
  }
}

}  // namespace engine
