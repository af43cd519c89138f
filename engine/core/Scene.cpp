/*
 * Owns a scene's game objects and runs their components' lifecycle. A component going live joins
 * the update lists its _hooks bits select and queues for one Start, and the Run methods walk those
 * lists. QueueDestroy only marks and queues; FlushDestroyed later disables each object's tree,
 * calls OnDestroy on children before parents, and frees them. Objects and components store their
 * own slot indices, so code that moves an entry must update its index too. Dead list entries turn
 * null and are compacted when no list is running.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Scene::Scene(std::string name, bool live) : _name(std::move(name)), _live(live) {}

Scene::~Scene() { DestroyAll(true); }

GameObject* Scene::NewObject(std::string name) {
  auto go = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
  GameObject* raw = go.get();
  // The slot indexes both _objects, which owns the object, and _objectList, its raw mirror, so the
  // two must change together.
  raw->_sceneSlot = int(_objects.size());
  _objects.push_back(std::move(go));
  _objectList.push_back(raw);
  _roots.push_back(raw->_transform);
  return raw;
}

void Scene::AddRoot(Transform* t) { _roots.push_back(t); }

// Does nothing when t is not a root, so Unlink can call it for child objects too.
void Scene::RemoveRoot(Transform* t) {
  auto it = std::find(_roots.begin(), _roots.end(), t);
  if (it != _roots.end()) _roots.erase(it);
}

void Scene::OnComponentLive(Component* c) {
  for (int l = 0; l < 3; ++l) {
    // Bit 0 selects Update, bit 1 LateUpdate and bit 2 FixedUpdate, so _hooks of 5 joins lists 0
    // and 2. A slot of 0 or more means the component is already listed.
    if (!(c->_hooks & (1 << l)) || c->_listSlot[l] >= 0) continue;
    c->_listSlot[l] = int(_lists[l].size());
    _lists[l].push_back(c);
  }
  if (!c->_started && !c->_startQueued) {
    c->_startQueued = true;
    c->_startSlot = int(_startQueue.size());
    _startQueue.push_back(c);
  }
}

void Scene::OnComponentDead(Component* c) {
  for (int l = 0; l < 3; ++l) {
    if (c->_listSlot[l] < 0) continue;
    // Nulled rather than erased, so a pass in progress and the slots of other components stay
    // valid.
    _lists[l][size_t(c->_listSlot[l])] = nullptr;
    c->_listSlot[l] = -1;
    _listHoles = true;
  }
}

// For a component about to be freed: unlike OnComponentDead, it also clears the pending Start
// entry, which would otherwise dangle.
void Scene::Forget(Component* c) {
  OnComponentDead(c);
  if (c->_startQueued) {
    // By slot: the queue can be long when many objects die before the next frame.
    _startQueue[size_t(c->_startSlot)] = nullptr;
    c->_startQueued = false;
  }
}

void Scene::RunStarts() {
  // Index loop: a Start may enable more components.
  for (size_t i = 0; i < _startQueue.size(); ++i) {
    Component* c = _startQueue[i];
    if (!c) continue;
    // Cleared before the check, so a component skipped as inactive is queued again when it next
    // goes live.
    c->_startQueued = false;
    if (c->_started || !c->isActiveAndEnabled()) continue;
    // Set before the call, so going live again inside Start does not queue a second one.
    c->_started = true;
    c->Start();
  }
  _startQueue.clear();
}

void Scene::RunList(int list) {
  // Holds off CompactLists, which would shift entries under the loop if a hook destroyed
  // something.
  ++_iterating;
  auto& v = _lists[list];
  size_t n = v.size();  // components made during the pass wait for the next frame
  for (size_t i = 0; i < n; ++i) {
    Component* c = v[i];
    if (!c || !c->_started || c->IsDestroying() || c->_gameObject->IsDestroying()) continue;
    switch (list) {
      case 0: c->Update(); break;
      case 1: c->LateUpdate(); break;
      default: c->FixedUpdate(); break;
    }
  }
  --_iterating;
}

void Scene::RunFixedUpdate() { RunList(2); }
void Scene::RunUpdate() { RunList(0); }
void Scene::RunLateUpdate() { RunList(1); }

void Scene::CompactLists() {
  if (!_listHoles || _iterating) return;
  for (int l = 0; l < 3; ++l) {
    auto& v = _lists[l];
    size_t out = 0;
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i]) continue;
      // Order is kept: in {A, null, B}, B moves from slot 2 to slot 1.
      v[i]->_listSlot[l] = int(out);
      v[out++] = v[i];
    }
    v.resize(out);
  }
  _listHoles = false;
}

void Scene::MarkTreeDestroying(GameObject* go) {
  go->MarkDestroying();
  for (Transform* child : go->transform()->Children()) MarkTreeDestroying(child->gameObject());
}

void Scene::QueueDestroy(GameObject* go) {
  // Marking covers the whole tree, so a child destroyed after its parent was queued returns here.
  if (go->IsDestroying()) return;
  MarkTreeDestroying(go);
  _destroyQueue.push_back(go);
}

void Scene::QueueDestroy(Component* c) {
  if (c->IsDestroying()) return;
  c->MarkDestroying();
  _destroyQueue.push_back(c);
}

void Scene::FlushDestroyed() {
  // Destruction hooks may destroy more; keep going until the queue is empty.
  while (!_destroyQueue.empty()) {
    std::vector<Object*> queue;
    // Hooks now queue into an empty vector, which the next round handles.
    queue.swap(_destroyQueue);
    // Objects first so that components of destroyed objects are not handled twice.
    std::vector<RefBase> refs;
    refs.reserve(queue.size());
    // Destroying one entry can free a later one; its weak reference then reads null and both casts
    // skip it.
    for (Object* o : queue) refs.emplace_back(o);
    for (auto& r : refs) {
      Object* o = r.GetObject();
      if (auto* go = dynamic_cast<GameObject*>(o)) DestroyObjectNow(go);
    }
    for (auto& r : refs) {
      Object* o = r.GetObject();
      if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(c);
    }
  }
  CompactLists();
}

void Scene::DisableTree(GameObject* go) {
  if (go->_activeInHierarchy) {
    go->_activeInHierarchy = false;
    for (size_t i = 0; i < go->_components.size(); ++i) {
      Component* c = go->_components[i].get();
      if (!c->_live) continue;
      // Cleared before the hook, so OnDisable is not called again for the same component by a
      // nested destroy.
      c->_live = false;
      OnComponentDead(c);
      c->StopAllRoutines();
      c->OnDisable();
    }
  }
  std::vector<Transform*> children = go->_transform->Children();
  for (Transform* child : children) DisableTree(child->gameObject());
}

// Works from the leaves up, and relies on Unlink detaching each child for the loop to end.
void Scene::DestroyTree(GameObject* go) {
  while (!go->_transform->_children.empty()) DestroyTree(go->_transform->_children.back()->gameObject());
  // Runs backwards, so the Transform, as first component, gets its OnDestroy last.
  for (size_t i = go->_components.size(); i-- > 0;) {
    if (i >= go->_components.size()) continue;
    Component* c = go->_components[i].get();
    c->StopAllRoutines();
    Forget(c);
    if (c->_awoken) {
      c->_awoken = false;  // OnDestroy once
      c->OnDestroy();
    }
  }
  Unlink(go);
}

void Scene::Unlink(GameObject* go) {
  go->_transform->DetachFromParent();
  RemoveRoot(go->_transform);
  for (auto& c : go->_components) {
    // Repeated here because OnDestroy hooks may have started routines since DestroyTree stopped
    // them.
    c->StopAllRoutines();
    Forget(c.get());
  }
  int slot = go->_sceneSlot;
  go->_sceneSlot = -1;
  // Swap-remove; destroying the unique_ptr frees the object and its components.
  std::unique_ptr<GameObject> dead = std::move(_objects[size_t(slot)]);
  if (size_t(slot) != _objects.size() - 1) {
    // Removing slot 1 of 4 moves the object in slot 3 into slot 1. The dead object is freed on
    // return, once both vectors and the slots agree again.
    _objects[size_t(slot)] = std::move(_objects.back());
    _objects[size_t(slot)]->_sceneSlot = slot;
    _objectList[size_t(slot)] = _objectList.back();
  }
  _objects.pop_back();
  _objectList.pop_back();
  CompactLists();
}

void Scene::DestroyObjectNow(GameObject* go) {
  if (!go || go->_sceneSlot < 0 || go->_scene != this) return;
  // DestroyAll comes here without QueueDestroy, so the tree may still be unmarked.
  if (!go->IsDestroying()) MarkTreeDestroying(go);
  // Disabling the whole tree first means its OnDisable calls come before the OnDestroy calls
  // below.
  DisableTree(go);
  if (go->_sceneSlot < 0) return;  // a hook destroyed it meanwhile
  DestroyTree(go);
}

void Scene::DestroyComponentNow(Component* c) {
  if (!c) return;
  GameObject* go = c->_gameObject;
  if (c->_live) {
    c->_live = false;
    OnComponentDead(c);
    c->StopAllRoutines();
    c->OnDisable();
  }
  // Catches routines that OnDisable started, and covers components that were not live.
  c->StopAllRoutines();
  Forget(c);
  if (c->_awoken) {
    c->_awoken = false;
    c->OnDestroy();
  }
  go->RemoveComponent(c);
  CompactLists();
}

void Scene::DestroyAll(bool all) {
  // Copied because destroying a root edits _roots; the weak references then skip roots that a hook
  // has already destroyed.
  std::vector<Transform*> roots = _roots;
  std::vector<RefBase> refs;
  for (Transform* t : roots)
    if (all || !t->gameObject()->IsDontDestroyOnLoad()) refs.emplace_back(t->gameObject());
  for (auto& r : refs)
    if (auto* go = static_cast<GameObject*>(r.GetObject())) DestroyObjectNow(go);
  if (all) _destroyQueue.clear();
}

void Scene::Adopt(GameObject* go, Scene& from) {
  if (go->_transform->parent()) {
    Log::Error("Scene::Adopt: '" + go->name() + "' is not a root object");
    return;
  }
  std::vector<GameObject*> tree;
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    tree.push_back(g);
    for (Transform* c : g->_transform->Children()) stack.push_back(c->gameObject());
  }
  // Only the top object is in the root list; its descendants move with it through their
  // Transforms.
  from.RemoveRoot(go->_transform);
  for (GameObject* g : tree) {
    // Read afresh for each object, since an earlier swap may have moved it: taking slot 0 of three
    // puts the object from slot 2 there.
    int slot = g->_sceneSlot;
    std::unique_ptr<GameObject> owned = std::move(from._objects[size_t(slot)]);
    if (size_t(slot) != from._objects.size() - 1) {
      from._objects[size_t(slot)] = std::move(from._objects.back());
      from._objects[size_t(slot)]->_sceneSlot = slot;
      from._objectList[size_t(slot)] = from._objectList.back();
    }
    from._objects.pop_back();
    from._objectList.pop_back();
    g->_scene = this;
    g->_sceneSlot = int(_objects.size());
    _objects.push_back(std::move(owned));
    _objectList.push_back(g);
  }
  _roots.push_back(go->_transform);
}

}  // namespace engine
