#pragma once
#include <glm/glm.hpp>

#include "engine/assets/TypeInfo.h"
#include "engine/core/Component.h"

namespace engine {

// Turns its object at a steady rate (a development aid: the demo's spinning object).
// Template field: "degreesPerSecond" (Euler rates about local X, Y, Z).
class AutoRotate : public Component {
public:
  static void Reflect(TypeBuilder<AutoRotate>& t);
  void Update() override;

private:
  glm::vec3 _degreesPerSecond{0, 45, 0};  // degrees per second, local axes
};

}  // namespace engine
