#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/TypeName.h"

// A service that is a scene component: found in the scene, or made on a new object named
// "(Singleton)" + the type name. Looked up again once its component has been destroyed.
template <class T>
class MonoSingletonBase : public engine::Component {
public:
  static T* Instance() {
    if (T* t = instance.Get(); t && !t->IsDestroying()) return t;
    instance = FindInScene();
    if (!instance) {
      engine::GameObject* go = engine::GameObject::Create("(Singleton)" + ::NameOfType<T>());
      instance = go->AddComponent<T>();
    }
    return instance.Get();
  }

  virtual void Init() = 0;

protected:
  static inline engine::Ref<T> instance;  // the single component

private:
  static T* FindInScene() {
    engine::Engine* e = engine::Engine::Current();
    if (!e) return nullptr;
    for (engine::GameObject* go : e->ActiveScene().Objects())
      if (go && !go->IsDestroying())
        if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
  }
};
