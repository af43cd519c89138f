#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Component;
class Transform;

// Owns every GameObject of one scene and the per-frame call lists of their components.
// The template scene holds loaded templates: its objects never run hooks.
class Scene {
public:
  explicit Scene(std::string name, bool live = true);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return _name; }
  bool IsLive() const { return _live; }
  int buildIndex() const { return _buildIndex; }
  void SetBuildIndex(int index) { _buildIndex = index; }

  const std::vector<Transform*>& Roots() const { return _roots; }
  const std::vector<GameObject*>& Objects() const { return _objectList; }
  size_t ObjectCount() const { return _objects.size(); }

  // Frame phases, called by the engine.
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  // Destroys everything Destroy() marked this frame.
  void FlushDestroyed();
  // Destroys every object (DontDestroyOnLoad ones too when `all`).
  void DestroyAll(bool all);

  // Internal bookkeeping used by GameObject, Component and Transform.
  GameObject* NewObject(std::string name);
  void AddRoot(Transform* t);
  void RemoveRoot(Transform* t);
  void OnComponentLive(Component* c);
  void OnComponentDead(Component* c);
  void QueueDestroy(GameObject* go);
  void QueueDestroy(Component* c);
  void DestroyObjectNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  // Counts world-placement changes of this scene's transforms (physics re-syncs on change).
  uint64_t TransformChanges() const { return _transformChanges; }
  void NoteTransformChange() { ++_transformChanges; }
  // Moves a root object (and its subtree) from another scene into this one.
  void Adopt(GameObject* go, Scene& from);

private:
  void RunList(int list);
  void CompactLists();
  void Unlink(GameObject* go);
  void DisableTree(GameObject* go);
  void DestroyTree(GameObject* go);
  void Forget(Component* c);
  static void MarkTreeDestroying(GameObject* go);

  std::string _name;
  bool _live;
  int _buildIndex = -1;
  std::vector<std::unique_ptr<GameObject>> _objects;  // every object, unordered
  std::vector<GameObject*> _objectList;                // same, as raw pointers for iteration
  std::vector<Transform*> _roots;                      // root objects in order
  std::vector<Component*> _lists[3];                   // update, late update, fixed update
  bool _listHoles = false;                             // a list has null slots to compact
  std::vector<Component*> _startQueue;                 // enabled but not yet started
  std::vector<Object*> _destroyQueue;                  // Destroy() targets for end of frame
  int _iterating = 0;                                  // >0 while a phase runs
  uint64_t _transformChanges = 0;                      // see TransformChanges
};

}  // namespace engine
