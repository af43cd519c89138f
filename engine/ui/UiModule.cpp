/*
 * Runs the UI each frame for the registered canvases and world texts. BeforeUpdate hooks the
 * renderer, queues touches, lays out the canvases and lets the event system process input. Drawing
 * happens later, in an overlay pass that rebuilds the shared draw list and submits it to the
 * render context. CanvasesTopFirst gives both paths the same order: input receives it as it is,
 * drawing walks it backwards.
 */
#include "engine/ui/UiModule.h"

#include <algorithm>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiTexture.h"
#include "engine/ui/WorldText.h"

namespace engine {

UiModule::UiModule() : _alive(std::make_shared<bool>(true)) {}
UiModule::~UiModule() = default;

UiModule* UiModule::Current() {
  Engine* e = Engine::Current();
  return e ? e->GetModule<UiModule>() : nullptr;
}

const std::shared_ptr<Font>& UiModule::DefaultFont() {
  // Set before loading, so a failed load is not retried on each call and the result stays null.
  if (!_fontTried) {
    _fontTried = true;
    _defaultFont = std::dynamic_pointer_cast<Font>(Resources::LoadAsset(Font::kAssetType, "builtin:default"));
  }
  return _defaultFont;
}

glm::vec2 UiModule::screenSize() const {
  if (_screenOverride.x > 0 && _screenOverride.y > 0) return _screenOverride;
  return {float(Screen::width()), float(Screen::height())};
}

void UiModule::AddCanvas(Canvas* c) {
  // Removing first prevents duplicates and moves a canvas added again to the end, above others of
  // equal sorting order.
  RemoveCanvas(c);
  _canvases.emplace_back(c);
}

void UiModule::RemoveCanvas(Canvas* c) {
  // Also drops references whose canvas no longer exists.
  std::erase_if(_canvases, [c](const Ref<Canvas>& r) { return !r || r.Get() == c; });
}

void UiModule::AddWorldText(WorldText* t) {
  RemoveWorldText(t);
  _worldTexts.emplace_back(t);
}

void UiModule::RemoveWorldText(WorldText* t) {
  std::erase_if(_worldTexts, [t](const Ref<WorldText>& r) { return !r || r.Get() == t; });
}

std::vector<Canvas*> UiModule::CanvasesTopFirst() const {
  std::vector<Canvas*> out;
  for (const Ref<Canvas>& r : _canvases)
    if (Canvas* c = r.Get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  // Higher sorting order on top; among equals the later one is drawn later, so on top.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
  // Reversing a stable ascending sort puts the later of two equals first: A0, B1, C0 sorts to A,
  // C, B and ends as B, C, A. A stable descending sort would leave A ahead of C.
  std::reverse(out.begin(), out.end());
  return out;
}

void UiModule::LayoutAll() {
  std::vector<Canvas*> canvases = CanvasesTopFirst();
  glm::vec2 screen = screenSize();
  for (Canvas* c : canvases) c->Layout(screen);
  _events.SetCanvases(canvases);
}

const UiDrawList& UiModule::BuildDrawList() {
  _drawList.Clear();
  std::vector<Canvas*> canvases = CanvasesTopFirst();
  glm::vec2 screen = screenSize();
  // Lays out again so that changes made since BeforeUpdate show in this draw.
  for (Canvas* c : canvases) c->Layout(screen);
  _events.SetCanvases(canvases);
  auto project = _worldToScreen;
  if (!project)
    project = [](const glm::vec3& w, glm::vec2& px) {
      Camera* cam = Camera::main();
      if (!cam) return false;
      glm::vec3 s = cam->WorldToScreenPoint(w);
      px = {s.x, s.y};
      // Rejects anchors that are not in front of the camera, since they can still yield screen
      // coordinates.
      return s.z > 0;
    };
  // World texts go in first, so all canvases cover them.
  for (const Ref<WorldText>& r : _worldTexts)
    if (WorldText* t = r.Get(); t && t->isActiveAndEnabled()) {
      glm::vec2 px;
      if (project(t->WorldAnchor(), px)) t->Populate(_drawList, px);
    }
  // Bottom canvas first, because later triangles are drawn over earlier ones.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) (*it)->BuildDrawList(_drawList);
  return _drawList;
}

void UiModule::Submit(const UiDrawList& list, RenderContext& ctx) {
  // Checks only the size; the cast below also needs the fields of both structs to have the same
  // order and types.
  static_assert(sizeof(UiVertex) == sizeof(QuadVertex), "UI vertices are handed to the renderer as they are");
  const auto* verts = reinterpret_cast<const QuadVertex*>(list.Vertices().data());
  for (const UiDrawCmd& cmd : list.Commands()) {
    if (cmd._indexCount == 0) continue;
    ClipRect clip;
    // The list's default clip starts at -1e9, so unclipped commands skip this and keep a default
    // ClipRect.
    if (cmd._clip._min.x > -1e8f) {
      UiRect c = cmd._clip.Intersect(UiRect{glm::vec2(0), glm::vec2(float(ctx.width()), float(ctx.height()))});
      if (c.IsEmpty()) continue;
      clip._x = int(c._min.x);
      clip._y = int(c._min.y);
      // Rounds the far edge, then subtracts the truncated origin: 10.6 to 20.6 gives x 10 and
      // width 11. The minimum of 1 keeps a sliver such as 10.2 to 10.4 from becoming empty.
      clip._width = std::max(1, int(c._max.x + 0.5f) - clip._x);
      clip._height = std::max(1, int(c._max.y + 0.5f) - clip._y);
    }
    QuadTexture tex;
    tex._texture = cmd._engineTexture;
    if (auto* t = const_cast<UiTexture*>(cmd._texture)) {
      tex._pixels = t->Pixels().empty() ? nullptr : t->Pixels().data();
      tex._width = t->width();
      tex._height = t->height();
      tex._alphaOnly = t->format() == UiTexture::Format::Alpha8;
      tex._version = t->Version();
      tex._gpu = &t->_gpu;
      tex._nativeHandle = t->ExternalHandle();
    }
    // Indices are absolute into the whole vertex array.
    ctx.DrawQuads(tex, verts, list.Vertices().size(), list.Indices().data() + cmd._firstIndex, cmd._indexCount, clip);
  }
}

// Only queues; the events take effect in Process. A cancelled touch is released like an ended one,
// and a stationary one queues nothing.
void UiModule::FeedTouches() {
  for (int i = 0, n = Input::touchCount(); i < n; ++i) {
    Touch t = Input::GetTouch(i);
    switch (t.phase()) {
      case TouchPhase::Began: _events.QueuePointer(t.fingerId(), t.position(), EventSystem::Phase::Down); break;
      case TouchPhase::Moved: _events.QueuePointer(t.fingerId(), t.position(), EventSystem::Phase::Move); break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled: _events.QueuePointer(t.fingerId(), t.position(), EventSystem::Phase::Up); break;
      case TouchPhase::Stationary: break;
    }
  }
}

void UiModule::HookRenderer() {
  // A non-zero id means the pass is registered. Until then BeforeUpdate tries again each time, so
  // the render module may appear later.
  if (_overlayId) return;
  Engine* e = Engine::Current();
  RenderModule* r = e ? e->GetModule<RenderModule>() : nullptr;
  if (!r || r->IsNull()) return;
  std::weak_ptr<bool> alive = _alive;
  // After the 3D overlays of lower order (world-space effects); the UI is the top layer.
  _overlayId = r->AddOverlayPass(
      [this, alive](RenderContext& ctx) {
        // The callback may outlive this module; the weak pointer expires with _alive, so `this` is
        // not used after that.
        if (alive.expired()) return;
        BuildDrawList();
        Submit(_drawList, ctx);
      },
      100);
}

// Layout precedes Process so that pointers are tested against this frame's canvases and
// rectangles.
void UiModule::BeforeUpdate() {
  HookRenderer();
  FeedTouches();
  LayoutAll();
  _events.Process();
}

// Empty because the overlay pass does the drawing.
void UiModule::Render() {}

}  // namespace engine
