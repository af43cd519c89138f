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
class Font;
class RenderContext;
class WorldText;

// The UI of the running engine: feeds the frame's touches to the event system and runs it
// before Update, lays out every canvas, and draws the UI (world labels first, then canvases
// by sorting order) in the render module's overlay pass.
class UiModule : public EngineModule {
public:
  UiModule();
  ~UiModule() override;
  static UiModule* Current();

  EventSystem& Events() { return _events; }
  // Lays out for this screen size instead of the renderer's (tests, benchmarks).
  void SetScreenSize(glm::vec2 px) { _screenOverride = px; }
  glm::vec2 screenSize() const;
  // Projects a world point to screen pixels (origin bottom-left); false when behind the
  // camera. Default: the main camera.
  void SetWorldToScreen(std::function<bool(const glm::vec3& world, glm::vec2& px)> f) { _worldToScreen = std::move(f); }

  // The default UI font, loaded once (null after one logged error when there is none).
  const std::shared_ptr<Font>& DefaultFont();

  // Lays out every canvas for the current screen size.
  void LayoutAll();
  // Layout plus the draw list of the whole UI.
  const UiDrawList& BuildDrawList();
  const UiDrawList& DrawList() const { return _drawList; }
  // Submits a built draw list to an overlay pass.
  static void Submit(const UiDrawList& list, RenderContext& ctx);
  // Canvases, top-most (highest sorting order, latest enabled) first.
  std::vector<Canvas*> CanvasesTopFirst() const;

  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);
  void AddWorldText(WorldText* t);
  void RemoveWorldText(WorldText* t);

  void BeforeUpdate() override;
  void Render() override;

private:
  void FeedTouches();
  void HookRenderer();

  EventSystem _events;
  std::vector<Ref<Canvas>> _canvases;         // enabled canvases, in enabling order
  std::vector<Ref<WorldText>> _worldTexts;    // enabled world labels
  glm::vec2 _screenOverride{0.0f};            // px; zero = follow the renderer's screen
  std::function<bool(const glm::vec3&, glm::vec2&)> _worldToScreen;
  UiDrawList _drawList;                       // this frame's triangles
  std::shared_ptr<Font> _defaultFont;         // loaded on first use
  bool _fontTried = false;                    // the default font was looked for
  int _overlayId = 0;                         // the render module's overlay pass, 0 = none
  std::shared_ptr<bool> _alive;               // lets the overlay pass outlive this module safely
};

}  // namespace engine
