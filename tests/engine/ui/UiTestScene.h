#pragma once
// Builds small UI trees for the tests: a canvas at the reference resolution and helpers to
// add rectangles by their canvas-space box.
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiTypes.h"
#include "harness/Harness.h"

namespace uitest {

struct UiScene {
  harness::Harness _h;
  engine::UiModule* _ui = nullptr;
  engine::GameObject* _canvas = nullptr;

  UiScene() {
    engine::RegisterUiTypes();
    _ui = _h.Engine().AddModule(std::make_unique<engine::UiModule>());
    _ui->SetScreenSize({1080, 1920});
    _canvas = engine::GameObject::Create("Canvas");
    _canvas->AddComponent<engine::RectTransform>();
    _canvas->AddComponent<engine::Canvas>();
  }
  // A child with a rectangle centred at `center` of `size` inside the parent (centre anchors).
  engine::GameObject* Rect(const std::string& name, engine::GameObject* parent, glm::vec2 center, glm::vec2 size) {
    auto* go = engine::GameObject::Create(name, (parent ? parent : _canvas)->transform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(center);
    return go;
  }
  engine::GameObject* ImageRect(const std::string& name, engine::GameObject* parent, glm::vec2 center, glm::vec2 size) {
    auto* go = Rect(name, parent, center, size);
    go->AddComponent<engine::Image>();
    return go;
  }
  void Layout() { _ui->LayoutAll(); }
  engine::EventSystem& Events() { return _ui->Events(); }
  void Tap(glm::vec2 down, glm::vec2 up) {
    Events().QueuePointer(0, down, engine::EventSystem::Phase::Down);
    Events().QueuePointer(0, up, engine::EventSystem::Phase::Up);
    _h.Step();
  }
};

}  // namespace uitest
