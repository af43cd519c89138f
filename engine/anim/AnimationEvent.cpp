/*
 * Delivers an event as a message: Argument wraps the field that the kind selects, and Send passes
 * it on once it has found a component able to receive it.
 */
#include "engine/anim/AnimationEvent.h"

#include "engine/assets/TypeInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

std::any AnimationEvent::Argument() const {
  switch (_parameterKind) {
    case ParameterKind::None: return {};
    case ParameterKind::Int: return _intParameter;
    case ParameterKind::Float: return _floatParameter;
    case ParameterKind::String: return _stringParameter;
    case ParameterKind::Object: return _objectParameter;
  }
  return {};
}

void AnimationEvent::Send(GameObject* target, const std::string& clipName) const {
  if (!target) return;
  bool received = false;
  // One handler is enough to go ahead. Components being destroyed or without type information do
  // not count as receivers.
  for (const auto& c : target->Components())
    if (!c->IsDestroying() && c->Type() && c->Type()->FindMessage(_functionName)) {
      received = true;
      break;
    }
  if (!received) {
    Log::Error("AnimationEvent '" + _functionName + "' of clip '" + clipName + "' on '" + target->name() +
               "' has no receiver: no component there handles that message");
    return;
  }
  target->SendMessage(_functionName, Argument());
}

}  // namespace engine
