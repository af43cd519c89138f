#include "game/core/BasePool.h"

#include <algorithm>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"

BasePool::BasePool(std::string name, int initCount, int maxCount, engine::Transform* poolRoot, std::string path)
    : PoolRoot(poolRoot), m_name(std::move(name)), m_initCount(initCount), m_maxCount(maxCount), m_path(std::move(path)) {
  Init();
}

glm::vec3 BasePool::ParkingSpot(int n) { return {5000.0f + 5.0f * float(n), 5000.0f, 5000.0f}; }

void BasePool::Init() {
  int count = std::min(m_initCount, m_maxCount);
  for (int i = 0; i < count; ++i) {
    engine::GameObject* go = Copy();
    if (!go) break;  // the template cannot load: one logged error, not one per copy
    m_goStack.emplace_back(go);
  }
}

engine::Transform* BasePool::EnsureRoot() {
  if (!BasePoolRoot) BasePoolRoot = engine::GameObject::Create(m_name, PoolRoot.Get())->transform();
  return BasePoolRoot.Get();
}

engine::GameObject* BasePool::Copy() {
  if (!m_prefab) m_prefab = engine::Resources::Load<engine::GameObject>(m_path);  // logs when missing
  if (!m_prefab) return nullptr;
  engine::Transform* root = EnsureRoot();
  engine::GameObject* go = engine::Instantiate(m_prefab.Get(), root, false);
  if (!go) return nullptr;
  go->transform()->SetLocalPosition(ParkingSpot(int(m_goStack.size())));
  return go;
}

engine::GameObject* BasePool::Spawn() {
  if (m_callBack_Spawn) m_callBack_Spawn();
  if (!m_goStack.empty()) {
    engine::Ref<engine::GameObject> top = m_goStack.back();
    m_goStack.pop_back();
    if (top && !top->IsDestroying()) return top.Get();
  }
  return Copy();
}

void BasePool::Recycle(engine::GameObject* go) {
  if (m_callBack_Recycle) m_callBack_Recycle();
  if (!go) return;
  if (int(m_goStack.size()) >= m_maxCount) {
    engine::Destroy(go);
    return;
  }
  // Local placement is kept so that a copy taken again and placed by local values (message
  // strips under the canvas) keeps its authored scale.
  go->transform()->SetParent(EnsureRoot(), false);
  go->transform()->SetLocalPosition(ParkingSpot(int(m_goStack.size())));
  m_goStack.emplace_back(go);
}
