/*
 * Steps the registered components on each Animate call, Animators before Animations. While
 * `_stepping` is set, Remove only empties a slot in either list, so the indexes StepAll is using
 * stay valid; StepAll erases the empty slots after its loop.
 */
#include "engine/anim/AnimationModule.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

template <class T> void AddTo(std::vector<Ref<T>>& list, T* c) {
  // A second entry would step the component twice a frame.
  for (const Ref<T>& r : list)
    if (r.Get() == c) return;
  list.emplace_back(c);
}

template <class T> void RemoveFrom(std::vector<Ref<T>>& list, T* c, bool stepping) {
  for (Ref<T>& r : list)
    if (r.Get() == c) r = Ref<T>();
  if (!stepping) std::erase_if(list, [](const Ref<T>& r) { return !r; });
}

// The size is read again each round, so a component appended by an event handler is stepped in the
// same frame.
template <class T> void StepAll(std::vector<Ref<T>>& list, float delta) {
  // Index loop: an event may enable (append) or disable (clear) components meanwhile.
  for (size_t i = 0; i < list.size(); ++i) {
    T* c = list[i].Get();
    if (!c || !c->isActiveAndEnabled()) continue;
    c->Step(c->updateMode() == AnimatorUpdateMode::UnscaledTime ? Time::UnscaledDeltaTime() : delta);
  }
  std::erase_if(list, [](const Ref<T>& r) { return !r; });
}

}  // namespace

void AnimationModule::Add(Animation* a) { AddTo(_animations, a); }
void AnimationModule::Remove(Animation* a) { RemoveFrom(_animations, a, _stepping); }
void AnimationModule::Add(Animator* a) { AddTo(_animators, a); }
void AnimationModule::Remove(Animator* a) { RemoveFrom(_animators, a, _stepping); }

void AnimationModule::Animate(float delta) {
  _stepping = true;
  StepAll(_animators, delta);
  StepAll(_animations, delta);
  _stepping = false;
}

}  // namespace engine
