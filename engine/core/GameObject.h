#pragma once
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
class Scene;
struct TypeInfo;

// A node of the scene: name, tag, layer, active flag, a Transform and ordered components.
class GameObject : public Object {
public:
  // Makes an object in the active scene (under parent if given, keeping local placement).
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  // Finds an active object by path from the scene roots ("Canvas/TipsParent").
  static GameObject* Find(std::string_view path);

  ~GameObject() override;

  const std::string& name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }
  int layer() const { return _layer; }  // 0..31, see Layers
  void SetLayer(int layer);

  void SetActive(bool active);
  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }

  Transform* transform() const { return _transform; }
  Scene* scene() const { return _scene; }
  // Keeps the object (a root) alive across scene loads.
  void SetDontDestroyOnLoad();
  bool IsDontDestroyOnLoad() const { return _dontDestroyOnLoad; }

  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  template <class T> T* AddComponent();
  template <class T> T* GetComponent() const;
  template <class T> T* GetOrAddComponent();
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;
  // Adds a component by its registered type name; null (logged) when unknown.
  Component* AddComponent(std::string_view typeName);
  Component* GetComponent(std::string_view typeName) const;

  // Calls the registered message handler named `message` on every component that has one.
  void SendMessage(std::string_view message, const std::any& arg = {});
  // Changes of the layer propagate to listeners (physics re-filters the body).
  uint32_t LayerStamp() const { return _layerStamp; }

  // Internal: used by Scene and the component registry.
  Component* AttachComponent(std::unique_ptr<Component> c);
  void RemoveComponent(Component* c);

private:
  friend class Scene;
  friend class Transform;
  friend struct CloneAccess;
  GameObject(Scene* scene, std::string name);
  void UpdateActiveInHierarchy(bool parentActive);
  static const std::vector<Transform*>& ChildrenOf(const GameObject* go);
  static GameObject* ObjectOf(const Transform* t);
  static const GameObject* ParentOf(const GameObject* go);
  template <class T> static T* FindInChildren(const GameObject* go, bool includeInactive);
  template <class T> static void CollectInChildren(const GameObject* go, std::vector<T*>& out, bool includeInactive);

  std::string _name;
  std::string _tag = "Untagged";
  int _layer = 0;                  // physics layer index
  uint32_t _layerStamp = 0;        // bumped on each layer change
  bool _activeSelf = true;         // own flag
  bool _activeInHierarchy = false; // own flag and every ancestor's; false until in a live scene
  bool _dontDestroyOnLoad = false;
  Scene* _scene = nullptr;
  Transform* _transform = nullptr; // first component, owned by _components
  std::vector<std::unique_ptr<Component>> _components;
  int _sceneSlot = -1;             // index in the scene's object list
};

// Destroys an object or component at the end of the frame (a GameObject with its children).
void Destroy(Object* object);
// Destroys at once.
void DestroyImmediate(Object* object);

}  // namespace engine

#include "engine/core/Component.h"
#include "engine/core/ComponentFactory.h"
#include "engine/core/Transform.h"
#include "engine/assets/TypeInfo.h"

namespace engine {

template <class T> T* GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>);
  return static_cast<T*>(AttachComponent(MakeComponent<T>()));
}

template <class T> T* GameObject::GetComponent() const {
  for (const auto& c : _components)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) return t;
  return nullptr;
}

template <class T> T* GameObject::GetOrAddComponent() {
  if (T* t = GetComponent<T>()) return t;
  return AddComponent<T>();
}

template <class T> T* GameObject::FindInChildren(const GameObject* go, bool includeInactive) {
  if (!includeInactive && !go->_activeInHierarchy) return nullptr;
  if (T* t = go->GetComponent<T>()) return t;
  for (Transform* child : ChildrenOf(go))
    if (T* t = FindInChildren<T>(ObjectOf(child), includeInactive)) return t;
  return nullptr;
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
  return FindInChildren<T>(this, includeInactive);
}

template <class T>
void GameObject::CollectInChildren(const GameObject* go, std::vector<T*>& out, bool includeInactive) {
  if (!includeInactive && !go->_activeInHierarchy) return;
  for (const auto& c : go->_components)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) out.push_back(t);
  for (Transform* child : ChildrenOf(go)) CollectInChildren<T>(ObjectOf(child), out, includeInactive);
}

template <class T> void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  out.clear();
  CollectInChildren<T>(this, out, includeInactive);
}

template <class T> T* GameObject::GetComponentInParent() const {
  for (const GameObject* go = this; go;) {
    if (go->_activeInHierarchy)
      if (T* t = go->GetComponent<T>()) return t;
    go = ParentOf(go);
  }
  return nullptr;
}

}  // namespace engine
