/*
 * Gives the tree copy direct access to object internals, so that objects can be flagged, parented
 * and given components first and activated together at the end.
 */
#include "engine/assets/CloneTree.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

void CloneAccess::SetActiveFlag(GameObject* go, bool active) { go->_activeSelf = active; }

void CloneAccess::Attach(Transform* child, Transform* parent, Scene& scene) {
  // A child without a parent is listed among the scene's roots and must leave that list.
  if (child->_parent)
    child->DetachFromParent();
  else
    scene.RemoveRoot(child);
  child->_parent = parent;
  parent->_children.push_back(child);
  child->MarkDirty();
}

Component* CloneAccess::AttachInactive(GameObject* go, std::unique_ptr<Component> c) {
  c->_gameObject = go;
  Component* raw = c.get();
  go->_components.push_back(std::move(c));
  return raw;
}

void CloneAccess::Activate(GameObject* root) {
  // A root without a parent counts as being under an active one.
  Transform* p = root->transform()->parent();
  root->UpdateActiveInHierarchy(p ? p->gameObject()->activeInHierarchy() : true);
}

}  // namespace engine
