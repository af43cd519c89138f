/*
 * Builds the tweens that game code asks for. A factory wraps what is to change in a body and hands
 * it through Make to the running engine's tween manager; delayed calls have no body, and sequences
 * are created by the manager directly. ValueBody works through functions, TransformBody on a
 * transform's position, scale or rotation. Begin has to run before Apply, because it fixes the
 * start and end that Apply blends between. A missing function, an empty transform or the lack of a
 * running engine is logged and yields a default handle.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenData.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {

// The progress is not clamped, so an easing that passes 1 carries the value beyond b.
template <class T> T Lerp(const T& a, const T& b, float t) { return a + (b - a) * t; }
// Computed in double so that the difference of two far apart ints cannot overflow, then rounded to
// the nearest: 0 to 10 at 0.26 gives 3, where a plain cast would give 2.
template <> int Lerp<int>(const int& a, const int& b, float t) {
  return int(std::lround(double(a) + (double(b) - double(a)) * double(t)));
}
template <> Color Lerp<Color>(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); }

template <class T> T Add(const T& a, const T& b) { return a + b; }
template <> Color Add<Color>(const Color& a, const Color& b) { return Color::FromVec4(a.ToVec4() + b.ToVec4()); }

// A value read through a getter (or given) and written through a setter.
template <class T> class ValueBody : public TweenBody {
public:
  ValueBody(std::function<T()> getter, std::function<void(T)> setter, T from, T to)
      : _getter(std::move(getter)), _setter(std::move(setter)), _start(from), _to(to), _end(to) {}
  // Reads the start afresh, so changes made between creating and starting the tween count. The end
  // is worked out from _to, which stays untouched, so running this again does not add a relative
  // offset twice: a start of 5 with a relative 3 ends at 8.
  void Begin(bool relative) override {
    if (_getter) _start = _getter();
    _end = relative ? Add(_start, _to) : _to;
  }
  void Apply(float eased) override {
    if (_setter) _setter(Lerp(_start, _end, eased));
  }

private:
  std::function<T()> _getter;  // empty: _start is the given start value
  std::function<void(T)> _setter;
  T _start, _to, _end;  // start (taken at Begin), requested end, actual end
};

// Position, scale or rotation of a transform, or one axis of a position.
class TransformBody : public TweenBody {
public:
  enum class Property { Position, LocalPosition, Scale, Rotation, LocalRotation };
  TransformBody(Transform* t, Property p, int axis, glm::vec3 to, RotateMode mode)
      : _transform(t), _property(p), _axis(axis), _to(to), _mode(mode) {}

  // Takes the start values and works out the end from them. If the transform is gone, nothing is
  // captured, and Apply does nothing either.
  void Begin(bool relative) override {
    Transform* t = _transform.Get();
    if (!t) return;
    switch (_property) {
      case Property::Position:
      case Property::LocalPosition:
      case Property::Scale: {
        _start = Read(t);
        _end = relative ? _start + _to : _to;
        // Fills all three components with the one axis' end, as Apply reads only _end[_axis].
        // MoveX by a relative 2 from x = 5 stores (7, 7, 7) and uses the first 7.
        if (_axis >= 0) _end = glm::vec3(relative ? _start[_axis] + _to[_axis] : _to[_axis]);
        break;
      }
      case Property::Rotation:
      case Property::LocalRotation: {
        // Both forms of the rotation are kept: Fast blends the quaternions, FastBeyond360 the
        // Euler angles.
        _startRotation = _property == Property::Rotation ? t->rotation() : t->localRotation();
        _start = QuatToEuler(_startRotation);
        // A relative rotation adds angles per axis; it does not multiply orientations.
        _end = relative ? _start + _to : _to;
        // Whole turns vanish here: under Fast, a relative 360 degrees on one axis ends at the
        // starting orientation and shows no turn.
        _endRotation = EulerToQuat(_end);
        break;
      }
    }
  }

  // Computes the value from the stored start and end, not from the last step, so steps may be
  // skipped or run backwards without drift. In the single-axis case the other two components are
  // the exception, being read live.
  void Apply(float e) override {
    Transform* t = _transform.Get();
    if (!t) return;
    switch (_property) {
      case Property::Position:
      case Property::LocalPosition:
      case Property::Scale: {
        glm::vec3 v;
        if (_axis >= 0) {
          v = Read(t);  // only the one axis moves; others stay free for other tweens
          v[_axis] = _start[_axis] + (_end[_axis] - _start[_axis]) * e;
        } else {
          v = _start + (_end - _start) * e;
        }
        if (_property == Property::Position)
          t->SetPosition(v);
        else if (_property == Property::LocalPosition)
          t->SetLocalPosition(v);
        else
          t->SetLocalScale(v);
        break;
      }
      case Property::Rotation:
      case Property::LocalRotation: {
        // FastBeyond360 moves the angles themselves, so 0 -> 720 turns twice; Fast takes the
        // shortest way between the two orientations.
        glm::quat q = _mode == RotateMode::FastBeyond360 ? EulerToQuat(_start + (_end - _start) * e)
                                                         : glm::slerp(_startRotation, _endRotation, e);
        if (_property == Property::Rotation)
          t->SetRotation(q);
        else
          t->SetLocalRotation(q);
        break;
      }
    }
  }

private:
  // Whatever is not a position reads as scale, so the rotation cases must not call this; Begin
  // reads rotations itself.
  glm::vec3 Read(Transform* t) const {
    if (_property == Property::Position) return t->position();
    if (_property == Property::LocalPosition) return t->localPosition();
    return t->localScale();
  }

  Ref<Transform> _transform;
  Property _property;
  // Also used to index _start, _end and _to, so it has to stay below 3.
  int _axis;      // 0..2 for one axis, -1 for all
  glm::vec3 _to;  // requested end (or offset when relative); degrees for rotations
  RotateMode _mode;
  glm::vec3 _start{0}, _end{0};  // values or Euler degrees
  glm::quat _startRotation{1, 0, 0, 0}, _endRotation{1, 0, 0, 0};
};

}  // namespace

// Common exit of the factories that make a single tween. `what` only names the calling function in
// the log; a null target leaves the tween tied to no object.
TweenHandle Tween::Make(std::unique_ptr<TweenBody> body, float duration, const Object* target, const char* what) {
  Engine* e = Engine::Current();
  if (!e) {
    Log::Error(std::string("Tween.") + what + ": no engine is running");
    return {};
  }
  // Catches infinity as well as NaN. The tween is still made, with length 0; an infinite length
  // would leave a sequence holding it without an end.
  if (!std::isfinite(duration)) {
    Log::Error(std::string("Tween.") + what + ": the duration is not a number");
    duration = 0;
  }
  return e->Tweens().Create(std::move(body), duration, target);
}

namespace {

// Passes the transform twice: to the body as the thing to change, and to Make as the target, by
// which Tween::Kill can find the tween.
TweenHandle MakeTransformTween(const char* what, Transform* t, TransformBody::Property p, int axis, glm::vec3 to,
                               float duration, RotateMode mode = RotateMode::Fast) {
  if (!t) {
    Log::Error(std::string("Tween.") + what + ": the transform is empty");
    return {};
  }
  return Tween::Make(std::make_unique<TransformBody>(t, p, axis, to, mode), duration, t, what);
}

}  // namespace

// The type_identity_t wrappers leave T to be deduced from `to` alone, so lambdas convert to
// std::function; with 1.0f as the end, T is float and an int setter argument would be converted.
template <class T> TweenHandle Tween::To(std::type_identity_t<std::function<T()>> getter,
                                         std::type_identity_t<std::function<void(T)>> setter, T to, float duration) {
  if (!getter || !setter) {
    Log::Error("Tween.To: the getter or the setter is empty");
    return {};
  }
  // The getter runs once right here and again in Begin, so it must already be callable when the
  // tween is made.
  T start = getter();
  // No target is given, so whatever the functions capture must outlive the tween unless SetTarget
  // ties it to an object.
  return Make(std::make_unique<ValueBody<T>>(std::move(getter), std::move(setter), start, to), duration, nullptr, "To");
}

template <class T>
TweenHandle Tween::Value(T from, T to, float duration, std::type_identity_t<std::function<void(T)>> setter) {
  if (!setter) {
    Log::Error("Tween.Value: the setter is empty");
    return {};
  }
  // The null getter makes Begin keep `from` as the start.
  return Make(std::make_unique<ValueBody<T>>(nullptr, std::move(setter), from, to), duration, nullptr, "Value");
}

// The template bodies exist only in this file, and the header declares these instances extern. A
// further type needs a line both here and there, or its callers fail to link.
template TweenHandle Tween::To<int>(std::function<int()>, std::function<void(int)>, int, float);
template TweenHandle Tween::To<float>(std::function<float()>, std::function<void(float)>, float, float);
template TweenHandle Tween::To<glm::vec2>(std::function<glm::vec2()>, std::function<void(glm::vec2)>, glm::vec2, float);
template TweenHandle Tween::To<glm::vec3>(std::function<glm::vec3()>, std::function<void(glm::vec3)>, glm::vec3, float);
template TweenHandle Tween::To<glm::vec4>(std::function<glm::vec4()>, std::function<void(glm::vec4)>, glm::vec4, float);
template TweenHandle Tween::To<Color>(std::function<Color()>, std::function<void(Color)>, Color, float);
template TweenHandle Tween::Value<int>(int, int, float, std::function<void(int)>);
template TweenHandle Tween::Value<float>(float, float, float, std::function<void(float)>);
template TweenHandle Tween::Value<glm::vec2>(glm::vec2, glm::vec2, float, std::function<void(glm::vec2)>);
template TweenHandle Tween::Value<glm::vec3>(glm::vec3, glm::vec3, float, std::function<void(glm::vec3)>);
template TweenHandle Tween::Value<glm::vec4>(glm::vec4, glm::vec4, float, std::function<void(glm::vec4)>);
template TweenHandle Tween::Value<Color>(Color, Color, float, std::function<void(Color)>);

using P = TransformBody::Property;

TweenHandle Tween::Move(Transform* t, const glm::vec3& to, float d) {
  return MakeTransformTween("Move", t, P::Position, -1, to, d);
}
// The zeros are placeholders: with axis 0 only the first component is read, and y and z keep
// following the transform.
TweenHandle Tween::MoveX(Transform* t, float to, float d) {
  return MakeTransformTween("MoveX", t, P::Position, 0, glm::vec3(to, 0, 0), d);
}
TweenHandle Tween::MoveY(Transform* t, float to, float d) {
  return MakeTransformTween("MoveY", t, P::Position, 1, glm::vec3(0, to, 0), d);
}
TweenHandle Tween::MoveZ(Transform* t, float to, float d) {
  return MakeTransformTween("MoveZ", t, P::Position, 2, glm::vec3(0, 0, to), d);
}
TweenHandle Tween::LocalMove(Transform* t, const glm::vec3& to, float d) {
  return MakeTransformTween("LocalMove", t, P::LocalPosition, -1, to, d);
}
TweenHandle Tween::LocalMoveX(Transform* t, float to, float d) {
  return MakeTransformTween("LocalMoveX", t, P::LocalPosition, 0, glm::vec3(to, 0, 0), d);
}
TweenHandle Tween::LocalMoveY(Transform* t, float to, float d) {
  return MakeTransformTween("LocalMoveY", t, P::LocalPosition, 1, glm::vec3(0, to, 0), d);
}
TweenHandle Tween::LocalMoveZ(Transform* t, float to, float d) {
  return MakeTransformTween("LocalMoveZ", t, P::LocalPosition, 2, glm::vec3(0, 0, to), d);
}
TweenHandle Tween::Rotate(Transform* t, const glm::vec3& to, float d, RotateMode mode) {
  return MakeTransformTween("Rotate", t, P::Rotation, -1, to, d, mode);
}
TweenHandle Tween::LocalRotate(Transform* t, const glm::vec3& to, float d, RotateMode mode) {
  return MakeTransformTween("LocalRotate", t, P::LocalRotation, -1, to, d, mode);
}
TweenHandle Tween::Scale(Transform* t, const glm::vec3& to, float d) {
  return MakeTransformTween("Scale", t, P::Scale, -1, to, d);
}
// One factor for all axes. When relative it is added to each: a scale of (1, 2, 1) with 1 becomes
// (2, 3, 2).
TweenHandle Tween::Scale(Transform* t, float to, float d) {
  return MakeTransformTween("Scale", t, P::Scale, -1, glm::vec3(to), d);
}

// The callback sits in the completion slot, so calling OnComplete on the returned handle replaces
// it. Without an engine the setters find no tween and do nothing.
TweenHandle Tween::DelayedCall(float seconds, std::function<void()> callback) {
  TweenHandle h = Make(nullptr, seconds, nullptr, "DelayedCall");
  h.SetEase(Ease::Linear).OnComplete(std::move(callback));
  return h;
}

// The return type needs its namespace because inside Tween the name Sequence means this function.
engine::Sequence Tween::Sequence() {
  Engine* e = Engine::Current();
  if (!e) {
    Log::Error("Tween.Sequence: no engine is running");
    return {};
  }
  return engine::Sequence(e->Tweens().CreateSequence());
}

// Tweens made by To, Value, DelayedCall or Sequence start without a target, so they match only
// after SetTarget. Without an engine the result is 0 and nothing is logged.
int Tween::Kill(const Object* target, bool complete) {
  Engine* e = Engine::Current();
  return e ? e->Tweens().KillTarget(target, complete) : 0;
}

}  // namespace engine
