/*
 * Creates pools, hands out their objects and checks every return against a ledger from instance id
 * to the key used at hand-out. Awake_S comes first, since new pools are given PoolRoot. The plain
 * and typed paths differ only in the key, a pool name or a type name, and share the ledger.
 */
#include "game/core/PoolManager.h"

#include "engine/core/Log.h"

void PoolManager::Awake_S() {
  s_instance = this;
  if (!PoolRoot) PoolRoot = engine::GameObject::Create("PoolRoot")->transform();
}

void PoolManager::InitPoolNamed(const std::string* typeName, const std::string& poolName, int initCount, int maxCount,
                                const std::string& path, std::function<void()> callBack_Spawn,
                                std::function<void()> callBack_Recycle) {
  // A repeated name leaves the existing pool untouched, with its own counts, path and call backs;
  // the new ones are dropped.
  if (allPoolDict.count(poolName)) {
    engine::Log::Error("已存在这个池 ====== " + poolName);
    return;
  }
  auto pool = std::make_unique<BasePool>(poolName, initCount, maxCount, PoolRoot.Get(), path);
  pool->m_callBack_Spawn = std::move(callBack_Spawn);
  pool->m_callBack_Recycle = std::move(callBack_Recycle);
  BasePool* raw = pool.get();
  allPoolDict[poolName] = std::move(pool);
  if (!typeName) {
    engine::Log::Info("创建池：  " + poolName);
  } else {
    engine::Log::Info("创建池：  " + *typeName + "    " + poolName);
    // Non-owning: allPoolDict holds the pool. A second pool of the same type takes over this
    // entry, and the earlier one is then reachable by name only.
    tPoolDict[*typeName] = raw;
  }
}

BasePool* PoolManager::GetPool(const std::string& poolName) const {
  auto it = allPoolDict.find(poolName);
  return it == allPoolDict.end() ? nullptr : it->second.get();
}

engine::GameObject* PoolManager::Spawn(const std::string& poolName) {
  BasePool* pool = GetPool(poolName);
  if (!pool) {
    engine::Log::Error("没有这个池 ===== " + poolName);
    return nullptr;
  }
  engine::GameObject* go = pool->Spawn();
  // try_emplace keeps the first key for good. An object of a typed pool first taken by pool name
  // must go back by pool name, even if a later SpawnTyped handed it out.
  if (go) objIDFromPoolDict.try_emplace(go->GetInstanceID(), poolName);
  return go;
}

engine::GameObject* PoolManager::SpawnTyped(const std::string& typeName) {
  auto it = tPoolDict.find(typeName);
  if (it == tPoolDict.end()) {
    engine::Log::Error("不存在这个类型的池 ===== " + typeName);
    return nullptr;
  }
  engine::GameObject* go = it->second->Spawn();
  if (go) objIDFromPoolDict.try_emplace(go->GetInstanceID(), typeName);
  return go;
}

void PoolManager::Recycle(const std::string& poolName, engine::GameObject* go) {
  if (!CheckRecycleIsLegal(go, poolName)) return;
  if (BasePool* pool = GetPool(poolName))
    pool->Recycle(go);
  else
    engine::Log::Error("没有这个池 ===== " + poolName);
}

void PoolManager::RecycleTyped(const std::string& typeName, engine::GameObject* go) {
  if (!CheckRecycleIsLegal(go, typeName)) return;
  auto it = tPoolDict.find(typeName);
  if (it == tPoolDict.end()) {
    engine::Log::Error("不存在这个类型的池 ===== " + typeName);
    return;
  }
  it->second->Recycle(go);
}

bool PoolManager::CheckRecycleIsLegal(engine::GameObject* go, const std::string& key) {
  if (!go) {
    engine::Log::Error("PoolManager: cannot return an empty object to the pool \"" + key + "\"");
    return false;
  }
  auto it = objIDFromPoolDict.find(go->GetInstanceID());
  if (it == objIDFromPoolDict.end()) {
    engine::Log::Error("没有这个ID对象，确定这个对象是从池中取出的吗？？？    " + std::to_string(go->GetInstanceID()));
    return false;
  }
  // Keys are compared as text, so a pool name and a type name match only when spelled alike.
  if (it->second == key) return true;
  engine::Log::Error("对象放错池了！！   该对象的池是" + it->second + "  而你想放入" + key);
  return false;
}

void PoolManager::LogGameObjectTypeMisuse() {
  engine::Log::Error("不支持GameObject类型的池调用此方法，请使用非泛型方法");
}
