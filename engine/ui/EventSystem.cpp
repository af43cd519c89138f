/*
 * Turns queued pointer samples into handler calls on UI and world objects. QueuePointer only
 * stores samples; Process replays them in arrival order, keeping one PointerEventData per pointer
 * id. Down chooses the press, click and drag objects, Move starts and feeds the drag, and Up
 * settles the click and clears those choices. UI hits rely on the canvases' last layout, and the
 * world is tried only when no graphic is hit.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiModule.h"

namespace engine {

namespace {
GameObject* OwnerOf(Component* c) { return c ? c->gameObject() : nullptr; }

// The collider under a screen point along the main camera's ray.
GameObject* MainCameraRaycast(glm::vec2 px) {
  Camera* cam = Camera::main();
  // Without a main camera there is no ray, so the world counts as missed.
  if (!cam) return nullptr;
  Ray ray = cam->ScreenPointToRay(glm::vec3(px, 0));
  RaycastHit hit;
  if (!Physics::Raycast(ray.origin(), ray.direction(), hit) || !hit.collider()) return nullptr;
  return hit.collider()->gameObject();
}
}  // namespace

EventSystem* EventSystem::Current() {
  Engine* e = Engine::Current();
  UiModule* m = e ? e->GetModule<UiModule>() : nullptr;
  return m ? &m->Events() : nullptr;
}

void EventSystem::QueuePointer(int pointerId, glm::vec2 px, Phase phase) { _queue.push_back({pointerId, px, phase}); }

GameObject* EventSystem::RaycastUI(glm::vec2 px) const {
  for (const Ref<Canvas>& cr : _canvases) {
    Canvas* canvas = cr.Get();
    if (!canvas || !canvas->isActiveAndEnabled()) continue;
    glm::vec2 p = canvas->ScreenToCanvas(px);
    const auto& items = canvas->Items();
    // Items are in draw order, so walking backward meets the topmost graphic first.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      const RectTransform::Computed& c = it->_rect->computed();
      // A skipped graphic does not end the search; whatever lies beneath can still be hit.
      if (!it->_graphic->raycastTarget() || !c._blocksRaycasts || !it->_graphic->isActiveAndEnabled()) continue;
      // The point is in canvas units, like these rectangles. It has to lie in the graphic itself,
      // in the inherited clip and in any mask outline, so parts cut away by a mask catch nothing.
      if (c._canvasRect.Contains(p) && c._clipRect.Contains(p) && canvas->InsideClipShape(c._clipShape, p))
        return it->_graphic->gameObject();
    }
  }
  return nullptr;
}

GameObject* EventSystem::Target(glm::vec2 px, bool& overUi) const {
  GameObject* hit = RaycastUI(px);
  overUi = hit != nullptr;
  // A custom world raycaster replaces the main camera's ray rather than adding to it.
  if (!hit) hit = _worldRaycaster ? _worldRaycaster(px) : MainCameraRaycast(px);
  return hit;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = _pointers.find(pointerId);
  return it != _pointers.end() && RaycastUI(it->second._position) != nullptr;
}

bool EventSystem::IsPointerOverGameObject() const {
  for (const auto& [id, e] : _pointers)
    if (RaycastUI(e._position)) return true;
  return false;
}

// Null for an id that has not yet been processed.
const PointerEventData* EventSystem::Pointer(int pointerId) const {
  auto it = _pointers.find(pointerId);
  return it == _pointers.end() ? nullptr : &it->second;
}

void EventSystem::SetCanvases(const std::vector<Canvas*>& canvasesTopFirst) {
  // The order matters: RaycastUI returns the first hit, so the topmost canvas has to come first.
  _canvases.assign(canvasesTopFirst.begin(), canvasesTopFirst.end());
}

void EventSystem::Process() {
  std::vector<Sample> batch;
  // Taking the queue first means samples queued by a handler wait for the next Process and cannot
  // disturb this loop.
  batch.swap(_queue);
  for (const Sample& s : batch) {
    PointerEventData& e = _pointers[s._id];
    e._pointerId = s._id;
    // A new press starts with no movement, however far it is from the pointer's last position.
    e._delta = s._phase == Phase::Down ? glm::vec2(0) : s._px - e._position;
    e._position = s._px;
    switch (s._phase) {
      case Phase::Down:
        if (e._down) Up(e);  // a lost release: end the old press first
        Down(e);
        break;
      case Phase::Move: Move(e); break;
      case Phase::Up:
        if (e._down) Up(e);
        break;
    }
  }
}

void EventSystem::Down(PointerEventData& e) {
  e._down = true;
  e._dragging = false;
  e._pressPosition = e._position;
  bool overUi = false;
  GameObject* target = Target(e._position, overUi);
  e._overUi = overUi;
  e._pointerEnter = target;
  Component* downOwner = nullptr;
  Component* clickOwner = nullptr;
  Component* dragOwner = nullptr;
  IPointerDownHandler* down = FindHandler<IPointerDownHandler>(target, &downOwner);
  FindHandler<IPointerClickHandler>(target, &clickOwner);
  FindHandler<IDragHandler>(target, &dragOwner);
  // The press belongs to the owner of the down handler or, without one, to the owner of the click
  // handler.
  e._pointerPress = downOwner ? OwnerOf(downOwner) : OwnerOf(clickOwner);
  // Kept apart from _pointerPress, because the down and click handlers may sit on different
  // objects.
  _clickObjects[e._pointerId] = OwnerOf(clickOwner);
  e._pointerDrag = OwnerOf(dragOwner);
  e._eligibleForClick = clickOwner != nullptr;
  // Called last so that the handler sees the completed event data.
  if (down) down->OnPointerDown(e);
}

void EventSystem::Move(PointerEventData& e) {
  if (!e._down) return;
  GameObject* drag = e._pointerDrag.Get();
  // With nothing to drag, the press stays eligible for a click however far the pointer moves.
  if (!drag) return;
  // Distance is measured from the press point, not from the last sample: (10, 10) to (13, 14) is 5
  // px, which starts a drag if the threshold is 5 or less.
  if (!e._dragging && glm::length(e._position - e._pressPosition) >= _dragThreshold) {
    e._dragging = true;
    if (auto* h = FindHandler<IBeginDragHandler>(drag)) h->OnBeginDrag(e);
    // Dragging something other than the pressed widget (a list under a button) cancels the press.
    if (e._pointerPress.Get() != drag) {
      if (auto* up = FindHandler<IPointerUpHandler>(e._pointerPress.Get())) up->OnPointerUp(e);
      e._eligibleForClick = false;
      e._pointerPress = nullptr;
    }
  }
  // The sample that crosses the threshold gets OnBeginDrag and then OnDrag as well.
  if (e._dragging)
    if (auto* h = FindHandler<IDragHandler>(drag)) h->OnDrag(e);
}

void EventSystem::Up(PointerEventData& e) {
  e._down = false;
  bool overUi = false;
  // The target is looked up afresh, since the pointer may have left the object it pressed.
  GameObject* target = Target(e._position, overUi);
  e._pointerEnter = target;
  if (GameObject* pressed = e._pointerPress.Get())
    if (auto* up = FindHandler<IPointerUpHandler>(pressed)) up->OnPointerUp(e);
  Component* clickOwner = nullptr;
  IPointerClickHandler* click = FindHandler<IPointerClickHandler>(target, &clickOwner);
  GameObject* clickObject = _clickObjects[e._pointerId].Get();
  // A click needs press and release to lead to the same click owner, and no drag of another object
  // in between. It comes after OnPointerUp and before OnEndDrag.
  if (e._eligibleForClick && click && clickObject && OwnerOf(clickOwner) == clickObject) click->OnPointerClick(e);
  if (e._dragging)
    if (auto* h = FindHandler<IEndDragHandler>(e._pointerDrag.Get())) h->OnEndDrag(e);
  e._dragging = false;
  e._eligibleForClick = false;
  e._pointerPress = nullptr;
  e._pointerDrag = nullptr;
  // Forgets the click object so that it cannot carry over to this pointer's next press.
  _clickObjects.erase(e._pointerId);
}

}  // namespace engine
