/*
 * Manages an object's components, its active state and its destruction. UpdateActiveInHierarchy
 * and AttachComponent both call Awake and OnEnable, and set the matching flag before each hook,
 * because a hook may change the very object being walked. Destroy and DestroyImmediate hand the
 * work to the owning scene.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

// The Transform takes slot 0 and stays there, so the methods here use _transform without a null
// check.
GameObject::GameObject(Scene* scene, std::string name) : _name(std::move(name)), _scene(scene) {
  auto t = MakeComponent<Transform>();
  t->_gameObject = this;
  _transform = static_cast<Transform*>(t.get());
  _components.push_back(std::move(t));
}

GameObject::~GameObject() = default;

const std::vector<Transform*>& GameObject::ChildrenOf(const GameObject* go) { return go->_transform->Children(); }
GameObject* GameObject::ObjectOf(const Transform* t) { return t->gameObject(); }
const GameObject* GameObject::ParentOf(const GameObject* go) {
  Transform* p = go->_transform->parent();
  return p ? p->gameObject() : nullptr;
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  // A child joins its parent's scene, and stays inactive if that scene is not live.
  Scene& scene = parent ? *parent->gameObject()->scene() : Engine::Current()->ActiveScene();
  GameObject* go = scene.NewObject(std::move(name));
  if (parent)
    go->_transform->SetParent(parent, false);
  else
    go->UpdateActiveInHierarchy(true);
  return go;
}

GameObject* GameObject::Find(std::string_view path) {
  Engine* e = Engine::Current();
  if (!e || path.empty()) return nullptr;
  size_t slash = path.find('/');
  // For "A/B/C" the head is A, and "B/C" is looked up below each active root of that name until an
  // active match turns up.
  std::string_view head = path.substr(0, slash);
  for (Transform* root : e->ActiveScene().Roots()) {
    GameObject* go = root->gameObject();
    if (go->name() != head || !go->activeInHierarchy()) continue;
    if (slash == std::string_view::npos) return go;
    Transform* t = root->Find(path.substr(slash + 1));
    if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
  }
  return nullptr;
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error("GameObject '" + _name + "': layer " + std::to_string(layer) + " is outside 0..31");
    return;
  }
  if (_layer != layer) {
    _layer = layer;
    ++_layerStamp;
  }
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  Transform* p = _transform->parent();
  // A root counts as having an active parent. Below an inactive parent only _activeSelf changes.
  UpdateActiveInHierarchy(p ? p->gameObject()->_activeInHierarchy : true);
}

void GameObject::SetDontDestroyOnLoad() {
  if (_transform->parent()) {
    Log::Warning("SetDontDestroyOnLoad on '" + _name + "': only root objects survive scene loads; using its root");
    _transform->root()->gameObject()->_dontDestroyOnLoad = true;
    return;
  }
  _dontDestroyOnLoad = true;
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && _activeSelf && _scene->IsLive() && !IsDestroying();
  // No change here means none below either, so the whole subtree is skipped.
  if (now == _activeInHierarchy) return;
  _activeInHierarchy = now;
  if (now) {
    // Index loop: Awake may add components.
    for (size_t i = 0; i < _components.size() && _activeInHierarchy; ++i) {
      Component* c = _components[i].get();
      if (c->IsDestroying()) continue;
      if (!c->_awoken) {
        c->_awoken = true;
        c->Awake();
      }
      // Awake may have deactivated the object, disabled or destroyed this component, or toggled it
      // through SetEnabled, which already made it live; checking again avoids a wrong or second
      // OnEnable.
      if (_activeInHierarchy && c->_enabled && !c->_live && !c->IsDestroying()) {
        c->_live = true;
        _scene->OnComponentLive(c);
        c->OnEnable();
      }
    }
  } else {
    for (size_t i = 0; i < _components.size(); ++i) {
      Component* c = _components[i].get();
      if (!c->_live) continue;
      c->_live = false;
      _scene->OnComponentDead(c);
      c->StopAllRoutines();
      c->OnDisable();
    }
  }
  // A copy: hooks may re-parent children.
  std::vector<Transform*> children = _transform->Children();
  // Passes the current field rather than now, since a hook may have switched the object back; the
  // parent test drops children moved elsewhere in the meantime.
  for (Transform* child : children)
    if (child->parent() == _transform) child->gameObject()->UpdateActiveInHierarchy(_activeInHierarchy);
}

// On an inactive object Awake and OnEnable wait until UpdateActiveInHierarchy activates it; on an
// active one they run before this returns.
Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
  c->_gameObject = this;
  Component* raw = c.get();
  _components.push_back(std::move(c));
  if (_activeInHierarchy) {
    raw->_awoken = true;
    raw->Awake();
    if (_activeInHierarchy && raw->_enabled && !raw->_live && !raw->IsDestroying()) {
      raw->_live = true;
      _scene->OnComponentLive(raw);
      raw->OnEnable();
    }
  }
  return raw;
}

void GameObject::RemoveComponent(Component* c) {
  // Starts at 1 because slot 0 is the Transform. Erasing the entry deletes the component, and no
  // hook is called here.
  for (size_t i = 1; i < _components.size(); ++i) {
    if (_components[i].get() != c) continue;
    _components.erase(_components.begin() + long(i));
    return;
  }
}

Component* GameObject::AddComponent(std::string_view typeName) {
  auto c = ComponentRegistry::Create(typeName);
  if (!c) {
    Log::Error("AddComponent on '" + _name + "': unknown component type '" + std::string(typeName) + "'");
    return nullptr;
  }
  return AttachComponent(std::move(c));
}

// Compares the exact type name, so the name of a base class does not match a derived component.
Component* GameObject::GetComponent(std::string_view typeName) const {
  for (const auto& c : _components)
    if (!c->IsDestroying() && c->TypeName() == typeName) return c.get();
  return nullptr;
}

// Disabled components get the message too, and those without a handler for it are passed over.
void GameObject::SendMessage(std::string_view message, const std::any& arg) {
  // Index loop: a handler may add components.
  for (size_t i = 0; i < _components.size(); ++i) {
    Component* c = _components[i].get();
    if (c->IsDestroying() || !c->Type()) continue;
    if (const MessageInfo* m = c->Type()->FindMessage(message)) m->_call(static_cast<Component*>(c), arg);
  }
}

void Destroy(Object* object) {
  if (!object || object->IsDestroying()) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    go->scene()->QueueDestroy(go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    // The object keeps a raw pointer to its Transform, which would dangle after a removal.
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("Destroy: a Transform cannot be removed from '" + c->gameObject()->name() + "'");
      return;
    }
    c->gameObject()->scene()->QueueDestroy(c);
  }
}

// Unlike Destroy, this does not skip an object already being destroyed, so one still waiting in
// the queue can be passed on at once.
void DestroyImmediate(Object* object) {
  if (!object) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    go->scene()->DestroyObjectNow(go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("DestroyImmediate: a Transform cannot be removed from '" + c->gameObject()->name() + "'");
      return;
    }
    c->gameObject()->scene()->DestroyComponentNow(c);
  }
}

}  // namespace engine
