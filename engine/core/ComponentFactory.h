/*
 * Builds components that already know their type record and the hooks they override. MakeComponent
 * constructs a T, derives its mask from the types of its member functions and stores both through
 * ComponentFactory::Init.
 */
#pragma once
#include <memory>
#include <type_traits>
#include <cstdint>

namespace engine {

class Component;
class Collider;
struct Collision;
struct TypeInfo;
template <class T> const TypeInfo* RecordInfo();

// Creates components with their reflection record and the per-frame hooks they override.
struct ComponentFactory {
  static void Init(Component& c, const TypeInfo* type, uint8_t hooks);
};

// Naming a hook that T merely inherits from Component yields a pointer to a member of Component,
// while an override yields one of another class, so a type mismatch sets the bit. The numbers must
// match HookBits: overriding Update and OnTriggerExit gives 1 | 16 = 17.
template <class T> uint8_t HookMaskOf() {
  uint8_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= 1;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= 2;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= 4;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)> ||
                !std::is_same_v<decltype(&T::OnCollisionStay), void (Component::*)(const Collision&)> ||
                !std::is_same_v<decltype(&T::OnCollisionExit), void (Component::*)(const Collision&)>)
    m |= 8;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider*)> ||
                !std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider*)> ||
                !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider*)>)
    m |= 16;
  return m;
}

template <class T> std::unique_ptr<Component> MakeComponent() {
  auto c = std::make_unique<T>();
  ComponentFactory::Init(*c, RecordInfo<T>(), HookMaskOf<T>());
  return c;
}

}  // namespace engine
