#pragma once
#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
struct TypeInfo;
struct Collision;
class Collider;

// Which per-frame hooks a component type overrides; decided once per type at creation.
enum HookBits : uint8_t {
  kHookUpdate = 1,
  kHookLateUpdate = 2,
  kHookFixedUpdate = 4,
  kHookCollision = 8,  // any of OnCollisionEnter/Stay/Exit
  kHookTrigger = 16,   // any of OnTriggerEnter/Stay/Exit
};

// A piece of behaviour or data attached to a GameObject.
class Component : public Object {
public:
  ~Component() override;

  GameObject* gameObject() const { return _gameObject; }
  Transform* transform() const;
  const TypeInfo* Type() const { return _type; }
  // HookBits of the concrete type (physics skips contact events nobody listens to).
  uint8_t HookMask() const { return _hooks; }
  const std::string& TypeName() const;

  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy (and not being destroyed).
  bool isActiveAndEnabled() const;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;
  bool CompareTag(const std::string& tag) const;

  // Starts a routine owned by this component; it runs until its first suspension now.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  // Hooks called by the engine.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnCollisionStay(const Collision& collision) {}
  virtual void OnCollisionExit(const Collision& collision) {}
  virtual void OnTriggerEnter(Collider* other) {}
  virtual void OnTriggerStay(Collider* other) {}
  virtual void OnTriggerExit(Collider* other) {}
  // Called on each copy after Instantiate copied its fields, before Awake.
  virtual void OnCloned(const Component& source) {}

private:
  friend class GameObject;
  friend class Scene;
  friend class RoutineScheduler;
  friend class ComponentRegistry;
  friend struct ComponentFactory;
  friend struct CloneAccess;

  GameObject* _gameObject = nullptr;  // owner, never null after AddComponent
  const TypeInfo* _type = nullptr;    // reflection record of the concrete type
  uint8_t _hooks = 0;                 // HookBits the concrete type overrides
  bool _enabled = true;               // the user's enabled flag
  bool _awoken = false;               // Awake ran
  bool _live = false;                 // OnEnable ran and OnDisable has not since
  bool _started = false;              // Start ran
  bool _startQueued = false;          // waiting in the scene's start queue
  int _startSlot = -1;                // index in that queue while waiting
  int _listSlot[3] = {-1, -1, -1};    // slots in the scene's update, late and fixed lists
  int _routineCount = 0;              // routines this component owns
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <class T> T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const {
  return _gameObject->GetComponentInParent<T>();
}
}  // namespace engine
