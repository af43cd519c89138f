#pragma once
#include "engine/assets/TypeInfo.h"
#include "engine/core/Component.h"

// Marker on every building piece and, by copying, on every fragment.
class Chunk : public engine::Component {
public:
  static void Reflect(engine::TypeBuilder<Chunk>& t);

  // Destroys the piece's object after `seconds` of game time (the ground's 2 s removal).
  void DestroyAfter(float seconds);

  bool _beAffected = false;       // loosened: counted and removed when it reaches the ground
  bool _willBeDestroyed = false;  // reached the ground, removal scheduled

private:
  engine::Routine DestroyLater(float seconds);
};
