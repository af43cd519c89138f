/*
 * Turns raw events into state that stays fixed between two calls of Poll. Poll clears the
 * one-frame flags, feeds held-over and then new events through Apply, and finally builds the touch
 * list and the mouse movement. Apply changes the button, key and finger state, using BeginFinger
 * and EndFinger for touches, and can refuse an event so that a press and its release show up in
 * separate frames. Ended fingers stay listed until the next Poll, which lets callers see their
 * last phase.
 */
#include "engine/input/InputModule.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
using Kind = InputEvent::Kind;
constexpr float kAxisScale = 0.1f;       // pixels -> axis units, as common engines scale the mouse
constexpr double kMultiTapTime = 0.5;    // s between taps that count as one multi-tap
constexpr float kTapSlop = 40.0f;        // px a tap may move and still be a tap
}  // namespace

InputModule::InputModule(std::unique_ptr<InputSource> source) {
  if (source) AddSource(std::move(source));
}

InputModule::~InputModule() = default;

void InputModule::AddSource(std::unique_ptr<InputSource> source) {
  if (source) _sources.push_back(std::move(source));
}

bool InputModule::GetMouseButton(int b) const { return b >= 0 && b < kButtons && _held[size_t(b)]; }
bool InputModule::GetMouseButtonDown(int b) const { return b >= 0 && b < kButtons && _down[size_t(b)]; }
bool InputModule::GetMouseButtonUp(int b) const { return b >= 0 && b < kButtons && _up[size_t(b)]; }

// A negative key code becomes a huge size_t, so the single upper bound rejects it as well.
bool InputModule::GetKey(KeyCode k) const { return size_t(k) < kKeys && _keyHeld[size_t(k)]; }
bool InputModule::GetKeyDown(KeyCode k) const { return size_t(k) < kKeys && _keyDown[size_t(k)]; }
bool InputModule::GetKeyUp(KeyCode k) const { return size_t(k) < kKeys && _keyUp[size_t(k)]; }

bool InputModule::anyKey() const {
  return std::find(_keyHeld.begin(), _keyHeld.end(), true) != _keyHeld.end() ||
         std::find(_held.begin(), _held.end(), true) != _held.end();
}

// A mouse move of 30 px to the right gives 3.0 for "Mouse X".
float InputModule::GetAxis(std::string_view name) {
  if (name == "Mouse X") return _mouseDelta.x * kAxisScale;
  if (name == "Mouse Y") return _mouseDelta.y * kAxisScale;
  // insert reports true only for a name not seen before, so a wrong name queried each frame is
  // logged once.
  if (_unknownAxes.insert(std::string(name)).second)
    Log::Error("Input.GetAxis: no input axis named \"" + std::string(name) + "\" (known: \"Mouse X\", \"Mouse Y\")");
  return 0.0f;
}

InputModule::Finger* InputModule::FindFinger(bool fromMouse, long long sourceId) {
  for (Finger& f : _fingers)
    if (f._fromMouse == fromMouse && (fromMouse || f._sourceId == sourceId)) return &f;
  return nullptr;
}

// Fingers that ended this frame are still in the list but no longer count as down.
bool InputModule::HasRealFinger() const {
  return std::any_of(_fingers.begin(), _fingers.end(), [](const Finger& f) { return !f._fromMouse && !f._endedNow; });
}

// Gives the lowest id not in the list. With 0 and 1 down, lifting 0 frees its id at the next Poll,
// and the touch after that gets 0 again.
int InputModule::FreeFingerId() const {
  for (int id = 0;; ++id)
    if (std::none_of(_fingers.begin(), _fingers.end(), [&](const Finger& f) { return f._touch._fingerId == id; }))
      return id;
}

void InputModule::BeginFinger(bool fromMouse, long long sourceId, glm::vec2 position) {
  Finger f;
  f._fromMouse = fromMouse;
  f._sourceId = sourceId;
  f._touch._fingerId = FreeFingerId();
  f._touch._position = position;
  f._touch._phase = TouchPhase::Began;
  f._frameStart = position;
  f._startPosition = position;
  f._downAt = Time::UnscaledNow();
  // Time runs from the end of the last tap to this press. After a tap that ended at 10.0 s, a
  // press at 10.4 s within 40 px has tap count 2, and one at 10.6 s starts again at 1.
  bool again = f._downAt - _lastTapTime <= kMultiTapTime && glm::distance(position, _lastTapPosition) <= kTapSlop;
  f._touch._tapCount = again ? _lastTapCount + 1 : 1;
  _fingers.push_back(f);
}

void InputModule::EndFinger(Finger& f, glm::vec2 position, bool cancel) {
  f._touch._position = position;
  // The farthest distance counts, not the final one, so a finger that wanders 60 px and returns to
  // its start is not a tap.
  f._travel = std::max(f._travel, glm::distance(position, f._startPosition));
  f._touch._phase = cancel ? TouchPhase::Canceled : TouchPhase::Ended;
  f._endedNow = true;
  double now = Time::UnscaledNow();
  if (!cancel && f._travel <= kTapSlop && now - f._downAt <= kMultiTapTime) {
    _lastTapTime = now;
    _lastTapPosition = position;
    _lastTapCount = f._touch._tapCount;
  }
}

bool InputModule::Apply(const InputEvent& e) {
  switch (e._kind) {
    case Kind::PointerDown: {
      if (e._button < 0 || e._button >= kButtons) return true;
      size_t b = size_t(e._button);
      // A press after a release in the same frame waits, otherwise both flags would be set at
      // once. The check comes before the position update, so the pointer does not jump ahead of
      // the delayed press.
      if (_up[b]) return false;
      _mousePosition = e._position;
      // Already held, either by a repeated press or by the finger that drives the mouse.
      if (_held[b]) return true;
      _held[b] = _down[b] = true;
      _anyKeyDown = true;
      if (b == 0 && !HasRealFinger()) {
        if (FindFinger(true, 0)) return false;  // last frame's mouse touch has not ended yet
        BeginFinger(true, 0, e._position);
      }
      return true;
    }
    case Kind::PointerMove: {
      _mousePosition = e._position;
      if (Finger* f = FindFinger(true, 0); f && !f->_endedNow) {
        f->_touch._position = e._position;
        f->_travel = std::max(f->_travel, glm::distance(e._position, f->_startPosition));
      }
      return true;
    }
    case Kind::PointerUp: {
      if (e._button < 0 || e._button >= kButtons) return true;
      size_t b = size_t(e._button);
      // Keeps a click visible for at least two frames: a down and up that arrive together give
      // Down in this frame and Up in the next.
      if (_down[b]) return false;
      _mousePosition = e._position;
      if (!_held[b]) return true;
      _held[b] = false;
      _up[b] = true;
      if (b == 0)
        if (Finger* f = FindFinger(true, 0); f && !f->_endedNow) EndFinger(*f, e._position, false);
      return true;
    }
    case Kind::FingerDown: {
      if (Finger* f = FindFinger(false, e._finger)) {
        // The source reused the id while its ended touch is still listed; the new touch waits
        // until Poll has removed the old one.
        if (f->_endedNow) return false;
        return true;  // already down
      }
      // Only a finger that lands with no other real finger and no left button down becomes the
      // mouse. It also waits if the left button was released this frame.
      bool first = !HasRealFinger() && !_held[0];
      if (first && _up[0]) return false;
      BeginFinger(false, e._finger, e._position);
      if (first) {
        _mouseFinger = e._finger;
        _held[0] = _down[0] = true;
        _anyKeyDown = true;
        _mousePosition = e._position;
      }
      return true;
    }
    case Kind::FingerMove: {
      Finger* f = FindFinger(false, e._finger);
      if (!f || f->_endedNow) return true;
      f->_touch._position = e._position;
      f->_travel = std::max(f->_travel, glm::distance(e._position, f->_startPosition));
      if (e._finger == _mouseFinger) _mousePosition = e._position;
      return true;
    }
    case Kind::FingerUp:
    case Kind::FingerCancel: {
      Finger* f = FindFinger(false, e._finger);
      if (!f || f->_endedNow) return true;
      if (f->_touch._phase == TouchPhase::Began) return false;  // let the touch be seen first
      EndFinger(*f, e._position, e._kind == Kind::FingerCancel);
      // The mouse button is released with its finger. Other fingers still down do not take over,
      // and the next finger drives the mouse only once no real finger is left.
      if (e._finger == _mouseFinger) {
        _mouseFinger = -1;
        _mousePosition = e._position;
        _held[0] = false;
        _up[0] = true;
      }
      return true;
    }
    case Kind::KeyDown: {
      size_t k = size_t(e._key);
      if (k == 0 || k >= kKeys) return true;
      if (_keyUp[k]) return false;
      if (_keyHeld[k]) return true;  // auto-repeat
      _keyHeld[k] = _keyDown[k] = true;
      _anyKeyDown = true;
      return true;
    }
    case Kind::KeyUp: {
      size_t k = size_t(e._key);
      if (k == 0 || k >= kKeys) return true;
      if (_keyDown[k]) return false;
      if (!_keyHeld[k]) return true;
      _keyHeld[k] = false;
      _keyUp[k] = true;
      return true;
    }
    case Kind::Quit:
      if (Engine* engine = Engine::Current()) engine->RequestQuit();
      return true;
  }
  return true;
}

// Must run before the frame's queries, since they only read what it leaves behind.
void InputModule::Poll() {
  std::erase_if(_fingers, [](const Finger& f) { return f._endedNow; });
  for (Finger& f : _fingers) {
    // Each surviving touch starts as Stationary at its current position; the events and the final
    // loop below decide whether it changes.
    f._frameStart = f._touch._position;
    f._touch._phase = TouchPhase::Stationary;
  }
  _down.fill(false);
  _up.fill(false);
  _keyDown.fill(false);
  _keyUp.fill(false);
  _anyKeyDown = false;
  _mouseFrameStart = _mousePosition;

  // Held-over events go ahead of the new ones to keep their order. _events was emptied by the
  // previous Poll, so the swap also lets the two buffers reuse their memory.
  _events.swap(_carry);
  _carry.clear();
  for (auto& s : _sources) s->Collect(_events);
  for (size_t i = 0; i < _events.size(); ++i)
    if (!Apply(_events[i])) {
      // The refused event and all after it are kept. For down, up, move in one frame, down is
      // applied now while up and move wait.
      _carry.assign(_events.begin() + std::ptrdiff_t(i), _events.end());
      break;
    }
  _events.clear();

  _touchList.clear();
  for (Finger& f : _fingers) {
    Touch& t = f._touch;
    // A new touch reports no movement even if it moved in its first frame. Begun at x 100 and
    // moved to 130, it has delta 0, and the next frame measures from 130.
    if (t._phase == TouchPhase::Began) {
      t._deltaPosition = glm::vec2(0.0f);
    } else {
      t._deltaPosition = t._position - f._frameStart;
      // Compares only the start and end of the frame, so moving away and back still counts as
      // Stationary. Ended and Canceled keep their phase but do get a delta.
      if (t._phase == TouchPhase::Stationary && t._deltaPosition != glm::vec2(0.0f)) t._phase = TouchPhase::Moved;
    }
    _touchList.push_back(t);
  }
  _mouseDelta = _mousePosition - _mouseFrameStart;
}

}  // namespace engine
