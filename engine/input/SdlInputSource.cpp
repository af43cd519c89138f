/*
 * Drains the SDL event queue and translates it into InputEvents with engine key codes, button
 * numbers and bottom-left pixel positions. The constructor sets hints that shape what SDL reports,
 * and Collect does the conversion through MapKey, MapButton and FromWindow. Events that Collect
 * has no case for go to the listeners, in the order these were added.
 */
#include "engine/input/SdlInputSource.h"

#include <SDL.h>

#include "engine/core/Screen.h"

namespace engine {

namespace {

KeyCode MapKey(SDL_Keycode sym, SDL_Scancode scan) {
  if (scan == SDL_SCANCODE_AC_BACK) return KeyCode::Escape;  // Android's back button
  // Letters, digits and F1 to F12 are consecutive in SDL, so an offset is enough as long as
  // KeyCode keeps the same order: SDLK_c is A + 2.
  if (sym >= SDLK_a && sym <= SDLK_z) return KeyCode(int(KeyCode::A) + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + (sym - SDLK_0));
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return KeyCode(int(KeyCode::F1) + (sym - SDLK_F1));
  switch (sym) {
    case SDLK_ESCAPE: case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    default: return KeyCode::None;
  }
}

// Window points (origin top left) -> Screen pixels (origin bottom left).
glm::vec2 FromWindow(Uint32 windowId, float x, float y) {
  // The Screen size stands in when the window id is unknown, which makes the scale 1.
  int w = Screen::width(), h = Screen::height();
  if (SDL_Window* win = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(win, &w, &h);
  // Points and pixels differ on high-density displays. With an 800x600 window on a 1600x1200
  // Screen, the point (100, 50) becomes (200, 1100). A zero window size gives scale 1 instead of a
  // division by zero.
  float sx = w > 0 ? float(Screen::width()) / float(w) : 1.0f;
  float sy = h > 0 ? float(Screen::height()) / float(h) : 1.0f;
  return {x * sx, float(Screen::height()) - y * sy};
}

// SDL numbers the middle button before the right one, so the values cannot just be shifted. Extra
// buttons give -1, which Collect drops.
int MapButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

SdlInputSource::SdlInputSource() {
  // Input makes its own mouse from the first finger and its own touch from the mouse; SDL's
  // synthesised copies would count twice.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // Makes Android's back button arrive as a key event, which MapKey turns into Escape, instead of
  // the system closing the app.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
}

void SdlInputSource::AddListener(Listener listener) { _listeners.push_back(std::move(listener)); }

void SdlInputSource::Collect(std::vector<InputEvent>& out) {
  using Kind = InputEvent::Kind;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    // A fresh event for each SDL event, so no field carries over from the one before.
    InputEvent e;
    switch (ev.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        e._kind = Kind::Quit;
        out.push_back(e);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Events marked as synthesised from touch are dropped here as well, whatever the hints
        // achieved.
        if (ev.button.which == SDL_TOUCH_MOUSEID || MapButton(ev.button.button) < 0) break;
        e._kind = ev.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp;
        e._button = MapButton(ev.button.button);
        e._position = FromWindow(ev.button.windowID, float(ev.button.x), float(ev.button.y));
        out.push_back(e);
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        e._kind = Kind::PointerMove;
        e._position = FromWindow(ev.motion.windowID, float(ev.motion.x), float(ev.motion.y));
        out.push_back(e);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        e._kind = ev.type == SDL_FINGERDOWN ? Kind::FingerDown : ev.type == SDL_FINGERUP ? Kind::FingerUp : Kind::FingerMove;
        e._finger = ev.tfinger.fingerId;
        // Finger coordinates are fractions of the window, top left origin.
        e._position = {ev.tfinger.x * float(Screen::width()), (1.0f - ev.tfinger.y) * float(Screen::height())};
        out.push_back(e);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // Auto-repeats are dropped, so a held key is reported once.
        if (ev.key.repeat) break;
        e._key = MapKey(ev.key.keysym.sym, ev.key.keysym.scancode);
        if (e._key == KeyCode::None) break;
        e._kind = ev.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp;
        out.push_back(e);
        break;
      default:
        // Closing a window queues Quit and still reaches the listeners, while the types handled
        // above never do, even when their event was dropped.
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE) {
          e._kind = Kind::Quit;
          out.push_back(e);
        }
        for (auto& l : _listeners) l(ev);
        break;
    }
  }
}

}  // namespace engine
