#pragma once
#include <functional>
#include <memory>
#include <type_traits>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/tween/RotateMode.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Object;
class Transform;
class TweenBody;

// Makes tweens on the running engine. Every tween eases with OutQuad unless told otherwise,
// starts on the next frame, takes its start value when it starts (after its delay), and
// dies with its target. Transform tweens target their transform.
class Tween {
public:
  // Any value through a getter and a setter (a slider's value, a material colour ...).
  // T is int, float, glm::vec2, glm::vec3, glm::vec4 or Color.
  template <class T> static TweenHandle To(std::type_identity_t<std::function<T()>> getter,
                                           std::type_identity_t<std::function<void(T)>> setter, T to, float duration);
  // A value from `from` to `to` handed to `setter` on every step (ints are rounded).
  template <class T>
  static TweenHandle Value(T from, T to, float duration, std::type_identity_t<std::function<void(T)>> setter);

  static TweenHandle Move(Transform* t, const glm::vec3& to, float duration);
  static TweenHandle MoveX(Transform* t, float to, float duration);
  static TweenHandle MoveY(Transform* t, float to, float duration);
  static TweenHandle MoveZ(Transform* t, float to, float duration);
  static TweenHandle LocalMove(Transform* t, const glm::vec3& to, float duration);
  static TweenHandle LocalMoveX(Transform* t, float to, float duration);
  static TweenHandle LocalMoveY(Transform* t, float to, float duration);
  static TweenHandle LocalMoveZ(Transform* t, float to, float duration);
  // Euler angles in degrees; FastBeyond360 turns through every degree (720 = two turns).
  static TweenHandle Rotate(Transform* t, const glm::vec3& toDegrees, float duration,
                            RotateMode mode = RotateMode::Fast);
  static TweenHandle LocalRotate(Transform* t, const glm::vec3& toDegrees, float duration,
                                 RotateMode mode = RotateMode::Fast);
  static TweenHandle Scale(Transform* t, const glm::vec3& to, float duration);
  static TweenHandle Scale(Transform* t, float to, float duration);

  // Runs `callback` after `seconds` (a tween without a value).
  static TweenHandle DelayedCall(float seconds, std::function<void()> callback);
  static engine::Sequence Sequence();

  // Kills every tween whose target is `target`; returns how many.
  static int Kill(const Object* target, bool complete = false);

  // Internal: registers a tween driving `body` with the running engine.
  static TweenHandle Make(std::unique_ptr<TweenBody> body, float duration, const Object* target, const char* what);
};

extern template TweenHandle Tween::To<int>(std::function<int()>, std::function<void(int)>, int, float);
extern template TweenHandle Tween::To<float>(std::function<float()>, std::function<void(float)>, float, float);
extern template TweenHandle Tween::To<glm::vec2>(std::function<glm::vec2()>, std::function<void(glm::vec2)>, glm::vec2,
                                                 float);
extern template TweenHandle Tween::To<glm::vec3>(std::function<glm::vec3()>, std::function<void(glm::vec3)>, glm::vec3,
                                                 float);
extern template TweenHandle Tween::To<glm::vec4>(std::function<glm::vec4()>, std::function<void(glm::vec4)>, glm::vec4,
                                                 float);
extern template TweenHandle Tween::To<Color>(std::function<Color()>, std::function<void(Color)>, Color, float);
extern template TweenHandle Tween::Value<int>(int, int, float, std::function<void(int)>);
extern template TweenHandle Tween::Value<float>(float, float, float, std::function<void(float)>);
extern template TweenHandle Tween::Value<glm::vec2>(glm::vec2, glm::vec2, float, std::function<void(glm::vec2)>);
extern template TweenHandle Tween::Value<glm::vec3>(glm::vec3, glm::vec3, float, std::function<void(glm::vec3)>);
extern template TweenHandle Tween::Value<glm::vec4>(glm::vec4, glm::vec4, float, std::function<void(glm::vec4)>);
extern template TweenHandle Tween::Value<Color>(Color, Color, float, std::function<void(Color)>);

}  // namespace engine
