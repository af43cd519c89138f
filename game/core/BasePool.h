#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// One named pool of ready copies of an object template. Spare copies are not deactivated:
// they are parked far away under the pool's own root and handed out as they are.
class BasePool {
public:
  BasePool(std::string name, int initCount, int maxCount, engine::Transform* poolRoot, std::string path);

  // Takes a parked copy, or makes a new one when none is left (no limit on copies out).
  engine::GameObject* Spawn();
  // Parks the object again, or destroys it when m_maxCount copies are parked already.
  void Recycle(engine::GameObject* go);

  const std::string& Name() const { return m_name; }
  int ParkedCount() const { return int(m_goStack.size()); }
  engine::Transform* Root() const { return BasePoolRoot.Get(); }
  // Where the n-th parked copy sits, in the pool root's space.
  static glm::vec3 ParkingSpot(int n);

  engine::Ref<engine::Transform> PoolRoot;       // the manager's root
  engine::Ref<engine::Transform> BasePoolRoot;   // this pool's root, made on first need
  std::string m_name;
  int m_initCount = 0;
  int m_maxCount = 10;
  std::string m_path;                            // resource path of the template
  std::function<void()> m_callBack_Spawn;        // optional, run at every take
  std::function<void()> m_callBack_Recycle;      // optional, run at every return
  std::vector<engine::Ref<engine::GameObject>> m_goStack;  // parked copies, top at the back
  engine::Ref<engine::GameObject> m_prefab;      // loaded from m_path on first need

private:
  void Init();
  // A new parked-spot copy of the template, not pushed; null when the template cannot load.
  engine::GameObject* Copy();
  engine::Transform* EnsureRoot();
};
