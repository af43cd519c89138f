#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/BasePool.h"
#include "game/core/TypeName.h"

// Every named pool of the game. Plain pools are taken and returned by name and hand out the
// object; typed pools are also registered under a component type's name and hand out that
// component. Misuse is logged as an error and otherwise ignored.
class PoolManager : public engine::Component {
public:
  static PoolManager* Instance() { return s_instance.Get(); }

  // Set-up, called by the scene controller's start-up: becomes Instance, makes "PoolRoot".
  void Awake_S();

  // T = engine::GameObject makes a plain pool; a component type makes a typed pool.
  template <class T>
  void InitPool(const std::string& poolName, int initCount, int maxCount, const std::string& path,
                std::function<void()> callBack_Spawn = {}, std::function<void()> callBack_Recycle = {}) {
    if constexpr (std::is_same_v<T, engine::GameObject>)
      InitPoolNamed(nullptr, poolName, initCount, maxCount, path, std::move(callBack_Spawn), std::move(callBack_Recycle));
    else
      InitPoolNamed(&::NameOfType<T>(), poolName, initCount, maxCount, path, std::move(callBack_Spawn),
                    std::move(callBack_Recycle));
  }

  engine::GameObject* Spawn(const std::string& poolName);
  template <class T> T* Spawn() {
    if constexpr (std::is_same_v<T, engine::GameObject>) {
      LogGameObjectTypeMisuse();
      return nullptr;
    } else {
      engine::GameObject* go = SpawnTyped(::NameOfType<T>());
      return go ? go->GetComponent<T>() : nullptr;
    }
  }

  void Recycle(const std::string& poolName, engine::GameObject* go);
  template <class T> void Recycle(engine::GameObject* go) {
    if constexpr (std::is_same_v<T, engine::GameObject>)
      LogGameObjectTypeMisuse();
    else
      RecycleTyped(::NameOfType<T>(), go);
  }

  // True when the object was handed out under `key`; logs why not otherwise.
  bool CheckRecycleIsLegal(engine::GameObject* go, const std::string& key);

  BasePool* GetPool(const std::string& poolName) const;

  engine::Ref<engine::Transform> PoolRoot;                    // root of all pools
  std::map<std::string, std::unique_ptr<BasePool>> allPoolDict; // every pool by pool name
  std::map<std::string, BasePool*> tPoolDict;                 // typed pools by component type name
  std::unordered_map<uint32_t, std::string> objIDFromPoolDict;  // instance id -> key first handed out under

private:
  void InitPoolNamed(const std::string* typeName, const std::string& poolName, int initCount, int maxCount,
                     const std::string& path, std::function<void()> callBack_Spawn,
                     std::function<void()> callBack_Recycle);
  engine::GameObject* SpawnTyped(const std::string& typeName);
  void RecycleTyped(const std::string& typeName, engine::GameObject* go);
  static void LogGameObjectTypeMisuse();

  static inline engine::Ref<PoolManager> s_instance;  // set by Awake_S
};
