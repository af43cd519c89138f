// Physics budgets: engine step against bare Bullet, overlap and ray queries among many static
// colliders, and contact dispatch for resting bodies. Each figure is printed beside its budget.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "harness/Harness.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBoxes = 1000;
constexpr int kSteps = 150;   // 3 s: the boxes fall, land, pile up and start to settle
constexpr int kStatics = 5000;

// Ten layers of 10 × 10 boxes, 1.5 m apart. The integer divisions pick row and layer: i = 237 has
// column 7, row 3 and layer 2, which gives (3.5, 6, -2.5). Both scenes take their starts from
// here, so the engine and bare Bullet face the same pile.
glm::vec3 BoxStart(int i) { return {float(i % 10) * 1.5f - 7, 3 + float(i / 100) * 1.5f, float((i / 10) % 10) * 1.5f - 7}; }

struct EngineScene {
  harness::Harness _h;
  PhysicsWorld* _world = nullptr;
  EngineScene() {
    RegisterPhysicsTypes();
    _world = PhysicsWorld::Install(_h.Engine());
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    // The full size is given here, while Bullet's box shape in BareScene takes half of it (50,
    // 0.5, 50). Centred at y = -0.5, the slab's top lies at y = 0.
    ground->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
    for (int i = 0; i < kBoxes; ++i) {
      GameObject* go = GameObject::Create("Box");
      go->transform()->SetPosition(BoxStart(i));
      go->AddComponent<BoxCollider>();
      go->AddComponent<Rigidbody>();
    }
  }
};

// The same scene with Bullet alone, set up as the engine sets up its bodies.
struct BareScene {
  // The order of these members matters: the world is built from the four above it, so they must be
  // declared first and are destroyed after it.
  btDefaultCollisionConfiguration _config;
  btCollisionDispatcher _dispatcher{&_config};
  btDbvtBroadphase _broadphase;
  btSequentialImpulseConstraintSolver _solver;
  btDiscreteDynamicsWorld _world{&_dispatcher, &_broadphase, &_solver, &_config};
  btBoxShape _groundShape{btVector3(50, 0.5f, 50)};
  std::vector<std::unique_ptr<btBoxShape>> _shapes;
  std::vector<std::unique_ptr<btRigidBody>> _bodies;
  BareScene() {
    _world.setGravity(btVector3(0, -9.81f, 0));
    // Bullet treats a body of mass 0 as static, so the ground needs no inertia.
    btRigidBody::btRigidBodyConstructionInfo gi(0, nullptr, &_groundShape);
    gi.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
    gi.m_friction = 0.6f;
    _bodies.push_back(std::make_unique<btRigidBody>(gi));
    _world.addRigidBody(_bodies.back().get());
    for (int i = 0; i < kBoxes; ++i) {
      _shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
      btVector3 inertia;
      // Bullet does not work out inertia from the shape by itself; without this vector the boxes
      // could not be given a proper resistance to turning.
      _shapes.back()->calculateLocalInertia(1, inertia);
      btRigidBody::btRigidBodyConstructionInfo bi(1, nullptr, _shapes.back().get(), inertia);
      glm::vec3 p = BoxStart(i);
      bi.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
      bi.m_friction = 0.6f;
      // Bullet scales the angular velocity by (1 - damping)^dt. A drag of 0.05 at steps of 0.02 s
      // keeps 1 - 0.05 × 0.02 = 0.999 per step, and 0.999^50 is about 0.9512 per second, hence 1 -
      // 0.9512 = 0.0488.
      bi.m_angularDamping = 0.0488f;  // what an angular drag of 0.05 becomes at 50 Hz
      bi.m_linearSleepingThreshold = 0.1f;
      bi.m_angularSleepingThreshold = 0.1f;
      _bodies.push_back(std::make_unique<btRigidBody>(bi));
      _world.addRigidBody(_bodies.back().get());
    }
  }
  // The bodies and shapes are declared after the world and so are destroyed before it. Taking the
  // bodies out first keeps the world from holding pointers to freed ones.
  ~BareScene() {
    for (auto& b : _bodies) _world.removeRigidBody(b.get());
  }
};

double g_engineSim = 0, g_engineOwn = 0;  // s per step: Bullet's part and the engine's own part

// Builds a new scene on each call, so each run times the same fall from the start. The clock
// starts after the set-up and is read before the scene is torn down; the result is the mean in
// seconds per step.
double TimeEngine() {
  EngineScene s;
  double sim = 0, own = 0;
  Clock::time_point t0 = Clock::now();
  for (int i = 0; i < kSteps; ++i) {
    s._h.Step(1, 0.02f);
    const PhysicsStepStats& st = s._world->LastStepStats();
    sim += st._simulate;
    own += st._sync + st._writeBack + st._contacts;
    if (std::getenv("RUBBLE_BENCH_TRACE") && i % 30 == 0)
      std::printf("step %d: sync %.3f sim %.3f back %.3f contacts %.3f ms\n", i, st._sync * 1e3, st._simulate * 1e3,
                  st._writeBack * 1e3, st._contacts * 1e3);
  }
  double total = std::chrono::duration<double>(Clock::now() - t0).count() / kSteps;
  if (g_engineSim == 0 || total < g_engineSim + g_engineOwn) {
    g_engineSim = sim / kSteps;
    g_engineOwn = own / kSteps;
  }
  return total;
}

double TimeBare() {
  BareScene s;
  Clock::time_point t0 = Clock::now();
  // With a maximum of 0 substeps Bullet advances exactly once by the given time instead of
  // collecting time into fixed substeps, so one call matches one 0.02 s step of the engine.
  for (int i = 0; i < kSteps; ++i) s._world.stepSimulation(0.02f, 0, 0.02f);
  return std::chrono::duration<double>(Clock::now() - t0).count() / kSteps;
}

struct StaticField {
  harness::Harness _h;
  StaticField() {
    RegisterPhysicsTypes();
    PhysicsWorld::Install(_h.Engine());
    for (int i = 0; i < kStatics; ++i) {
      GameObject* go = GameObject::Create("Piece");
      // The queries below pass the mask 1u << 8, which selects this layer; changing one without
      // the other would leave them finding nothing.
      go->SetLayer(8);
      // A block of 100 × 5 × 10 pieces spaced 2 m apart, with centres at x -100 to 98, y 0 to 8
      // and z -10 to 8. Piece 1234 has column 34, layer 2 and row 2, so it stands at (-32, 4, -6).
      go->transform()->SetPosition({float(i % 100) * 2 - 100, float((i / 100) % 5) * 2, float(i / 500) * 2 - 10});
      go->AddComponent<BoxCollider>();
    }
    _h.Step(5, 0.02f);  // a loaded level has stepped a few times before the first query
  }
};

// Filled by the benchmarks and printed by main after they have run. The times are in seconds, and
// main scales them to ms or us.
double g_overlapSeconds = 0, g_raySeconds = 0, g_contactSeconds = 0, g_engineStep = 0, g_bareStep = 0;

void BM_StepEngine1000Boxes(benchmark::State& state) {
  for (auto _ : state) {
    // Starts far above any real step time, so the first round always replaces it.
    double engineStep = 1e9, bareStep = 1e9;
    for (int round = 0; round < 5; ++round) {  // alternate, keep the best of each (busy machines)
      bareStep = std::min(bareStep, TimeBare());
      engineStep = std::min(engineStep, TimeEngine());
    }
    g_engineStep = engineStep;
    g_bareStep = bareStep;
    // Reports the best time per step, not the length of this iteration, which covers five rounds
    // of building and running both scenes.
    state.SetIterationTime(engineStep);
  }
  state.counters["engine_ms"] = g_engineStep * 1e3;
  state.counters["bullet_ms"] = g_bareStep * 1e3;
  state.counters["ratio"] = g_engineStep / g_bareStep;
}
BENCHMARK(BM_StepEngine1000Boxes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OverlapSphere5000Statics(benchmark::State& state) {
  StaticField f;
  Collider* buf[20];
  int i = 0, found = 0;
  for (auto _ : state) {
    // Scatters the centres without a random generator, so each run asks the same queries. The
    // multipliers share no factor with their moduli, so each coordinate takes all its values
    // before repeating. For i = 3 the centre is (11, 3, -9).
    glm::vec3 c(float((i * 37) % 200) - 100, float((i * 13) % 9), float((i * 7) % 20) - 10);
    found += Physics::OverlapSphereNonAlloc(c, 1.5f, buf, 20, 1u << 8);
    ++i;
  }
  benchmark::DoNotOptimize(found);
  // The max keeps the division valid if no iteration ran.
  state.counters["found_per_query"] = double(found) / double(std::max(i, 1));
  g_overlapSeconds = 0;
  Clock::time_point t0 = Clock::now();
  // Repeats the same queries under its own clock, because main prints its table from the globals
  // and not from the library's results. The mean is over 20,000 queries.
  for (int k = 0; k < 20000; ++k) {
    glm::vec3 c(float((k * 37) % 200) - 100, float((k * 13) % 9), float((k * 7) % 20) - 10);
    found += Physics::OverlapSphereNonAlloc(c, 1.5f, buf, 20, 1u << 8);
  }
  g_overlapSeconds = std::chrono::duration<double>(Clock::now() - t0).count() / 20000;
}
BENCHMARK(BM_OverlapSphere5000Statics)->Unit(benchmark::kMicrosecond);

void BM_Raycast5000Statics(benchmark::State& state) {
  StaticField f;
  RaycastHit hit;
  int i = 0, hits = 0;
  // Rays start at y = 20, above the top layer's centres at y = 8, and lean slightly as they go
  // down. The limit of 50 is enough to pass the lowest layer, so a miss means a gap between
  // pieces.
  auto cast = [&](int k) {
    glm::vec3 o(float((k * 37) % 200) - 100.5f, 20, float((k * 7) % 20) - 10.2f);
    return Physics::Raycast(o, {0.1f, -1, 0.05f}, hit, 50, 1u << 8);
  };
  for (auto _ : state) hits += cast(i++);
  benchmark::DoNotOptimize(hits);
  state.counters["hit_ratio"] = double(hits) / double(std::max(i, 1));
  Clock::time_point t0 = Clock::now();
  for (int k = 0; k < 20000; ++k) hits += cast(k);
  g_raySeconds = std::chrono::duration<double>(Clock::now() - t0).count() / 20000;
}
BENCHMARK(BM_Raycast5000Statics)->Unit(benchmark::kMicrosecond);

// A listener on every resting box, so every step delivers a stay event per box.
class StayCounter : public Component {
public:
  void OnCollisionStay(const Collision& c) override { ++_stays; }
  int _stays = 0;  // events received
};

void BM_ContactDispatch1000Resting(benchmark::State& state) {
  harness::Harness h;
  RegisterPhysicsTypes();
  PhysicsWorld* w = PhysicsWorld::Install(h.Engine());
  GameObject* ground = GameObject::Create("Ground");
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
  std::vector<StayCounter*> counters;
  for (int i = 0; i < kBoxes; ++i) {
    GameObject* go = GameObject::Create("Box");
    // Rows of 32 with 2 m between centres, so boxes 1 m wide stay clear of their neighbours and
    // touch only the ground. A height of 0.5 puts the base of such a box on the ground's top at y
    // = 0, so it need not fall first.
    go->transform()->SetPosition({float(i % 32) * 2 - 32, 0.5f, float(i / 32) * 2 - 32});
    go->AddComponent<BoxCollider>();
    go->AddComponent<Rigidbody>()->SetSleepThreshold(0);  // resting but awake
    counters.push_back(go->AddComponent<StayCounter>());
  }
  // Untimed steps let the contacts form and settle before the measured ones.
  h.Step(20, 0.02f);
  double total = 0;
  int steps = 0;
  for (auto _ : state) {
    h.Step(1, 0.02f);
    // Adds only the contact part of the step, so simulation time does not count against the
    // dispatch budget.
    total += w->LastStepStats()._contacts;
    ++steps;
  }
  g_contactSeconds = total / std::max(steps, 1);
  state.counters["pairs"] = w->LastStepStats()._contactPairs;
  // Shows that events really reached a listener. The count includes those from the 20 settling
  // steps.
  state.counters["stays_box0"] = counters[0]->_stays;
}
BENCHMARK(BM_ContactDispatch1000Resting)->Unit(benchmark::kMillisecond);

// Fragments as the shatter makes them: a convex hull each, a trigger box sized to it, falling
// into a heap. One physics step at the busiest moment, against the game's whole-frame budget.
double g_fragmentStep = 0;
void BM_StepFragmentHeap1000(benchmark::State& state) {
  for (auto _ : state) {
    harness::Harness h;
    RegisterPhysicsTypes();
    PhysicsWorld* w = PhysicsWorld::Install(h.Engine());
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
    // All fragments share this one mesh through the shared pointer.
    auto mesh = std::make_shared<Mesh>();
    // Twelve points on a circle of radius 0.4, one every 0.5236 rad (30 degrees), alternately low
    // and high: point 0 is (0.4, -0.3, 0) and point 1 about (0.346, 0.3, 0.2). Only vertices are
    // given, as the collider is set to convex.
    for (int i = 0; i < 12; ++i) {
      float a = float(i) * 0.5236f;
      mesh->_vertices.push_back({std::cos(a) * 0.4f, i % 2 ? 0.3f : -0.3f, std::sin(a) * 0.4f});
    }
    for (int i = 0; i < kBoxes; ++i) {
      GameObject* go = GameObject::Create("Fragment");
      go->SetLayer(8);
      // Scaling the box grid by 0.8 brings the centres to 1.2 m apart, a tighter pile that suits
      // fragments about 0.8 m across.
      go->transform()->SetPosition(BoxStart(i) * 0.8f);
      auto* mc = go->AddComponent<MeshCollider>();
      mc->SetConvex(true);
      mc->SetMesh(mesh);
      go->AddComponent<BoxCollider>()->SetTrigger(true);
      go->AddComponent<Rigidbody>();
    }
    double worst = 0;
    for (int i = 0; i < 150; ++i) {
      // Times the harness's whole step, not only the physics phases listed in the trace.
      Clock::time_point t0 = Clock::now();
      h.Step(1, 0.02f);
      double took = std::chrono::duration<double>(Clock::now() - t0).count();
      if (std::getenv("RUBBLE_BENCH_TRACE"))
        std::printf("step %d: %.2f ms (sync %.2f sim %.2f back %.2f contacts %.2f) active %d\n", i, took * 1e3,
                    w->LastStepStats()._sync * 1e3, w->LastStepStats()._simulate * 1e3, w->LastStepStats()._writeBack * 1e3,
                    w->LastStepStats()._contacts * 1e3, w->LastStepStats()._activeBodies);
      // Keeps the slowest step instead of the mean, since a single slow frame is what breaks a
      // frame budget; a mean over the 3 s would hide it.
      worst = std::max(worst, took);
    }
    g_fragmentStep = worst;
    state.SetIterationTime(worst);
    state.counters["pairs"] = w->LastStepStats()._contactPairs;
  }
}
BENCHMARK(BM_StepFragmentHeap1000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Log::SetPrintLevel(LogLevel::Error);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Prints one row of the table; figure and budget must already be in the same unit, and a figure
  // equal to its budget still passes.
  auto line = [](const char* what, double figure, const char* unit, double budget, bool ratio = false) {
    std::printf("%-58s %10.3f %-3s budget %s%8.3f %-3s %s\n", what, figure, unit, ratio ? "<= " : "<= ", budget, unit,
                figure <= budget ? "ok" : "OVER");
  };
  std::printf("\n");
  std::printf("step of 1000 falling boxes: engine %.3f ms (Bullet inside it %.3f ms, sync + write-back + contacts %.3f ms), "
              "bare Bullet %.3f ms\n",
              g_engineStep * 1e3, g_engineSim * 1e3, g_engineOwn * 1e3, g_bareStep * 1e3);
  // The budget allows the engine 15% on top of bare Bullet: 2.3 ms against 2.0 ms would be exactly
  // 1.15 and still pass.
  line("engine / bare Bullet step time, 1000 dynamic boxes", g_engineStep / g_bareStep, "x", 1.15, true);
  line("OverlapSphereNonAlloc among 5000 static colliders", g_overlapSeconds * 1e6, "us", 5);
  line("Raycast among 5000 static colliders", g_raySeconds * 1e6, "us", 2);
  line("contact dispatch, 1000 resting bodies, per step", g_contactSeconds * 1e3, "ms", 0.5);
  line("worst step, 1000 hull fragments with triggers (frame budget)", g_fragmentStep * 1e3, "ms", 8);
  // Returned whatever the table says, so a script has to read the output to notice an "OVER".
  return 0;
}
