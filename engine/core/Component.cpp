/*
 * Implements the enabled state of a component and the routines tied to it. SetEnabled and
 * GameObject's activation code both drive _live, which marks the span between OnEnable and
 * OnDisable; StartRoutine refuses work outside that span.
 */
#include "engine/core/Component.h"

#include "engine/assets/TypeInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const { return _gameObject->transform(); }

const std::string& Component::TypeName() const {
  static const std::string unknown = "Component";
  return _type ? _type->_name : unknown;
}

bool Component::CompareTag(const std::string& tag) const { return _gameObject->CompareTag(tag); }

bool Component::isActiveAndEnabled() const {
  return _enabled && _live && !IsDestroying() && !_gameObject->IsDestroying();
}

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // Copies set the flag before they are attached (Instantiate of a disabled component).
  if (!_gameObject) return;
  Scene* scene = _gameObject->scene();
  // Without a live scene, an active object and a past Awake, only the flag changes;
  // GameObject::UpdateActiveInHierarchy reads it when it activates the object.
  if (!scene || !scene->IsLive() || !_gameObject->activeInHierarchy() || !_awoken) return;
  if (enabled && !_live) {
    // _live is set before OnEnable, so that hook can already start routines; below it is cleared
    // before OnDisable, which therefore cannot start a new one.
    _live = true;
    scene->OnComponentLive(this);
    OnEnable();
  } else if (!enabled && _live) {
    _live = false;
    scene->OnComponentDead(this);
    StopAllRoutines();
    OnDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!isActiveAndEnabled()) {
    Log::Warning("StartRoutine on '" + _gameObject->name() + "': the component is inactive; the routine does not run");
    return {};
  }
  return Engine::Current()->Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
  if (Engine* e = Engine::Current()) e->Routines().Stop(handle);
  handle = {};
}

void Component::StopAllRoutines() {
  if (_routineCount <= 0) return;
  if (Engine* e = Engine::Current()) e->Routines().StopAll(this);
}

void ComponentFactory::Init(Component& c, const TypeInfo* type, uint8_t hooks) {
  c._type = type;
  c._hooks = hooks;
}

}  // namespace engine
