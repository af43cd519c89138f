#include "engine/ui/UiModule.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiGlRenderer.h"
#include "engine/ui/WorldText.h"

namespace engine {

UiModule::UiModule() = default;
UiModule::~UiModule() = default;

UiModule* UiModule::Current() {
  Engine* e = Engine::Current();
  return e ? e->GetModule<UiModule>() : nullptr;
}

void UiModule::SetRenderer(std::unique_ptr<UiGlRenderer> r) { _renderer = std::move(r); }

void UiModule::AddCanvas(Canvas* c) {
  RemoveCanvas(c);
  _canvases.emplace_back(c);
}

void UiModule::RemoveCanvas(Canvas* c) {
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
    if (Canvas* c = r.Get(); c && c->isActiveAndEnabled()) out.push_back(c);
  // Higher sorting order on top; among equals the later one is drawn later, so on top.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
  std::reverse(out.begin(), out.end());
  return out;
}

void UiModule::LayoutAll() {
  std::vector<Canvas*> canvases = CanvasesTopFirst();
  for (Canvas* c : canvases) c->Layout(_screen);
  _events.SetCanvases(canvases);
}

const UiDrawList& UiModule::BuildDrawList() {
  _drawList.Clear();
  std::vector<Canvas*> canvases = CanvasesTopFirst();
  for (Canvas* c : canvases) c->Layout(_screen);
  _events.SetCanvases(canvases);
  if (_worldToScreen)
    for (const Ref<WorldText>& r : _worldTexts)
      if (WorldText* t = r.Get(); t && t->isActiveAndEnabled()) {
        glm::vec2 px;
        if (_worldToScreen(t->WorldAnchor(), px)) t->Populate(_drawList, px);
      }
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) (*it)->BuildDrawList(_drawList);
  return _drawList;
}

void UiModule::BeforeUpdate() {
  LayoutAll();
  _events.Process();
}

void UiModule::Render() {
  BuildDrawList();
  if (_renderer) _renderer->Draw(_drawList, _screen);
}

}  // namespace engine
