/*
 * Caches the barrel's box collider on Awake and registers no fields for reflection.
 */
#include "game/level/Barrel.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"

void Barrel::Reflect(engine::TypeBuilder<Barrel>&) {}

void Barrel::Awake() { _collider = gameObject()->GetComponent<engine::BoxCollider>(); }
