/*
 * Forwards static queries to the InputModule of the current engine. The module is looked up again
 * on each call, so the answers follow whichever engine is current and no pointer is kept here.
 * Without an engine or module the queries fall back to false, zero or an empty touch count.
 */
#include "engine/input/Input.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputModule.h"

namespace engine {

InputModule* Input::Module() {
  Engine* e = Engine::Current();
  return e ? e->GetModule<InputModule>() : nullptr;
}

int Input::touchCount() {
  InputModule* m = Module();
  return m ? int(m->touches().size()) : 0;
}

// Returns a copy of the touch. With 2 touches, indices 0 and 1 are valid, while 2 or -1 logs an
// error and gives a Canceled touch. Without a module the count is 0, so index 0 is refused too.
Touch Input::GetTouch(int index) {
  InputModule* m = Module();
  int count = m ? int(m->touches().size()) : 0;
  if (index < 0 || index >= count) {
    Log::Error("Input.GetTouch: index " + std::to_string(index) + " is out of range (" + std::to_string(count) +
               " touches this frame)");
    Touch t;
    t._phase = TouchPhase::Canceled;
    return t;
  }
  return m->touches()[size_t(index)];
}

bool Input::GetMouseButton(int button) {
  InputModule* m = Module();
  return m && m->GetMouseButton(button);
}

bool Input::GetMouseButtonDown(int button) {
  InputModule* m = Module();
  return m && m->GetMouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int button) {
  InputModule* m = Module();
  return m && m->GetMouseButtonUp(button);
}

glm::vec3 Input::mousePosition() {
  InputModule* m = Module();
  return m ? glm::vec3(m->mousePosition(), 0.0f) : glm::vec3(0.0f);
}

float Input::GetAxis(std::string_view axisName) {
  InputModule* m = Module();
  return m ? m->GetAxis(axisName) : 0.0f;
}

bool Input::GetKey(KeyCode key) {
  InputModule* m = Module();
  return m && m->GetKey(key);
}

bool Input::GetKeyDown(KeyCode key) {
  InputModule* m = Module();
  return m && m->GetKeyDown(key);
}

bool Input::GetKeyUp(KeyCode key) {
  InputModule* m = Module();
  return m && m->GetKeyUp(key);
}

bool Input::anyKey() {
  InputModule* m = Module();
  return m && m->anyKey();
}

bool Input::anyKeyDown() {
  InputModule* m = Module();
  return m && m->anyKeyDown();
}

}  // namespace engine
