#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Canvas;
class WorldText;
class UiGlRenderer;

// The UI of the running engine: lays out every canvas, runs the event system before Update,
// and builds the frame's draw list (world labels first, then canvases by sorting order),
// handing it to the GL renderer when one is attached.
class UiModule : public EngineModule {
public:
  UiModule();
  ~UiModule() override;
  static UiModule* Current();

  EventSystem& Events() { return _events; }
  void SetScreenSize(glm::vec2 px) { _screen = px; }
  glm::vec2 screenSize() const { return _screen; }
  // Projects a world point to screen pixels (origin bottom-left); false when behind the camera.
  void SetWorldToScreen(std::function<bool(const glm::vec3& world, glm::vec2& px)> f) { _worldToScreen = std::move(f); }
  // Draws the UI through GL each Render (null: build the draw list only).
  void SetRenderer(std::unique_ptr<UiGlRenderer> r);
  UiGlRenderer* renderer() const { return _renderer.get(); }

  // Lays out every canvas for the current screen size.
  void LayoutAll();
  // Layout plus the draw list of the whole UI.
  const UiDrawList& BuildDrawList();
  const UiDrawList& DrawList() const { return _drawList; }
  // Canvases, top-most (highest sorting order, latest enabled) first.
  std::vector<Canvas*> CanvasesTopFirst() const;

  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);
  void AddWorldText(WorldText* t);
  void RemoveWorldText(WorldText* t);

  void BeforeUpdate() override;
  void Render() override;

private:
  EventSystem _events;
  std::vector<Ref<Canvas>> _canvases;         // enabled canvases, in enabling order
  std::vector<Ref<WorldText>> _worldTexts;    // enabled world labels
  glm::vec2 _screen{1080, 1920};              // px
  std::function<bool(const glm::vec3&, glm::vec2&)> _worldToScreen;
  std::unique_ptr<UiGlRenderer> _renderer;
  UiDrawList _drawList;                       // this frame's triangles
};

}  // namespace engine
