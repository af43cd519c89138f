/*
 * Sets up the base class for physics tests: an engine with the physics types registered and a
 * physics world installed, plus builders for simple scenes. Box is the common builder and Ground
 * goes through it, while CubeMesh makes bare geometry to hand to a mesh collider. Tests place
 * objects first and call Steps when they need simulated motion.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "harness/Harness.h"

// A headless engine with the physics module, stepped one 0.02 s physics step per frame.
class PhysicsTest : public ::testing::Test {
protected:
  // Members are built before this body runs, so _h already has its engine when the world is
  // installed into it.
  PhysicsTest() {
    engine::RegisterPhysicsTypes();
    _world = engine::PhysicsWorld::Install(_h.Engine());
  }

  void Steps(int n) { _h.Step(n, 0.02f); }

  // size holds full edge lengths, not half extents. Without the Rigidbody the collider is static.
  engine::GameObject* Box(const std::string& name, const glm::vec3& pos, const glm::vec3& size, bool dynamic,
                          int layer = 0) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->SetLayer(layer);
    go->transform()->SetPosition(pos);
    go->AddComponent<engine::BoxCollider>()->SetSize(size);
    if (dynamic) go->AddComponent<engine::Rigidbody>();
    return go;
  }

  // Centred at y = -0.5 and 1 m thick, so its top face lies at y = 0.
  engine::GameObject* Ground(int layer = 0) { return Box("Ground", {0, -0.5f, 0}, {40, 1, 40}, false, layer); }

  // A closed cube of edge `edge` centred on `center`, outward winding.
  static std::shared_ptr<engine::Mesh> CubeMesh(float edge, const glm::vec3& center = glm::vec3(0.0f)) {
    auto m = std::make_shared<engine::Mesh>();
    float h = edge * 0.5f;
    // Bits 0, 1 and 2 of i pick the sign of x, y and z: i = 5 gives (+h, -h, +h).
    for (int i = 0; i < 8; ++i)
      m->_vertices.push_back(center + glm::vec3(i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h));
    const uint32_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // Each quad is cut along its f[0] to f[2] diagonal, which makes 12 triangles from 6 faces.
    for (const auto& f : faces) m->_triangles.insert(m->_triangles.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    m->MarkChanged();
    return m;
  }

  harness::Harness _h;
  engine::PhysicsWorld* _world = nullptr;
};
