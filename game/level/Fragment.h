#pragma once
#include <glm/glm.hpp>

#include "engine/assets/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class BoxCollider;
}

// On every fresh fragment: for its first 5 s it loosens the pieces, people and barrels
// around it, searching every 0.1 s.
class Fragment : public engine::Component {
public:
  static void Reflect(engine::TypeBuilder<Fragment>& t);

  void Awake() override;
  void Update() override;

  engine::Ref<engine::BoxCollider> _boxCollider;  // trigger box sized to the mesh
  glm::vec3 _center{0.0f};  // m, world position of the box centre
  glm::vec3 _size{0.0f};    // m, twice the box size: half extents of the search box
  float _timer = 0;         // s since creation
  float _timerCheck = 0;    // s since the last search
  bool _noCheck = false;    // the 5 s are over

  static constexpr float kLifetime = 5.0f;     // s of searching
  static constexpr float kCheckPeriod = 0.1f;  // s between searches
  static constexpr int kMaxFound = 10;         // colliders per search

private:
  void Search();
};
