// Level budgets: loading a 300-piece building (template copy and the building's set-up of
// every piece) and a simulation frame at peak destruction with 1,000 loose pieces and
// fragments. Each figure is printed beside its budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/anim/AnimationModule.h"
#include "engine/anim/RegisterAnimTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/rig/RegisterRigTypes.h"
#include "game/bombs/ShatterTool.h"
#include "game/bombs/ShatterTypes.h"
#include "game/core/ServiceLifetime.h"
#include "game/data/GlobalConfig.h"
#include "game/level/BuildingController.h"
#include "game/level/LevelController.h"
#include "game/level/LevelDebug.h"
#include "game/level/LevelService.h"
#include "game/level/LevelTypes.h"
#include "game/GameTypes.h"
#include "harness/Harness.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kBuilding = "Buildings/B03_Office";  // 297 pieces
constexpr int kPeakBodies = 1000;                          // loose bodies at peak destruction
constexpr int kPiecesPerBlast = 20;                        // a bomb's query finds at most 20 pieces

struct LevelScene {
  harness::Harness _h;
  LevelScene() {
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    RegisterGameTypes();
    engine::PhysicsWorld::Install(_h.Engine());
    _h.Engine().AddModule(std::make_unique<engine::AnimationModule>());
    ServiceLifetime::Ensure();
    L().LoadConfig();
  }
  static LevelService& L() { return LevelService::Instance(); }
  const LevelConfig_DefaultConfig* Row(const std::string& path) {
    for (const auto& r : L()._levelConfigList)
      if (r.path == path) return &r;
    return nullptr;
  }
  // One level load: the request, the copy and the set-up, as the frame that completes it runs.
  double LoadOnce(const LevelConfig_DefaultConfig& row) {
    L().Clean();
    auto t0 = Clock::now();
    L().LoadLevel(row);
    while (!L().levelController()) _h.Step(1, 0.02f);
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }
  int LooseBodies() {
    int n = 0;
    for (engine::Transform* t : L().levelGo()->transform()->Children()) {
      std::vector<engine::Rigidbody*> bodies;
      t->gameObject()->GetComponentsInChildren<engine::Rigidbody>(bodies, true);
      for (auto* b : bodies) n += !b->isKinematic();
    }
    return n;
  }
};

void BM_LoadBuilding300(benchmark::State& state) {
  LevelScene s;
  const LevelConfig_DefaultConfig* row = s.Row(kBuilding);
  if (!row) {
    state.SkipWithError("no level row for the 300-piece building");
    return;
  }
  double first = s.LoadOnce(*row);  // includes reading and parsing the template file
  double total = 0;
  int n = 0;
  for (auto _ : state) {
    total += s.LoadOnce(*row);
    ++n;
  }
  int pieces = s.L().levelController()->_buildingController->TotalCount();
  std::printf("level load, %d-piece building: %.2f ms (first, with the file: %.2f ms)   budget <= 30 ms\n", pieces,
              total / n, first);
  state.counters["ms"] = total / n;
}
BENCHMARK(BM_LoadBuilding300)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FrameAtPeakDestruction(benchmark::State& state) {
  LevelScene s;
  if (!s.LoadOnce(*s.Row("Buildings/B09_Apartment"))) return;
  // Pieces shattered through their centres, at most 20 a frame as one bomb's blast shatters,
  // until the fragments and the pieces left whole make 1,000 bodies; then everything is
  // loosened and falls together.
  std::vector<engine::MeshRenderer*> pieces;
  s.L().levelController()->_buildingController->gameObject()->GetComponentsInChildren(pieces, true);
  std::vector<ShatterTool*> breakable;
  for (engine::MeshRenderer* r : pieces)
    if (auto* tool = r->gameObject()->GetComponent<ShatterTool>(); tool && !r->gameObject()->CompareTag("DoNotDestroy"))
      breakable.push_back(tool);
  size_t shattered = 0;
  while (shattered < breakable.size() && s.LooseBodies() + int(breakable.size() - shattered) < kPeakBodies) {
    for (int k = 0; k < kPiecesPerBlast && shattered < breakable.size(); ++k) {
      ShatterTool* tool = breakable[shattered++];
      tool->Shatter(tool->transform()->position());
    }
    s._h.Step(1, 0.02f);
  }
  s._h.Step(1, 0.02f);
  s.L().levelController()->AddRigidHigherThanYPos(-1);
  s._h.Step(5, 0.02f);  // the fragments' first searches
  int bodies = s.LooseBodies();
  double total = 0, worst = 0, simulate = 0;
  int n = 0;
  const engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
  for (auto _ : state) {
    auto t0 = Clock::now();
    s._h.Step(1, 0.02f);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    total += ms;
    worst = std::max(worst, ms);
    if (std::getenv("RUBBLE_BENCH_TRACE"))
      std::printf("frame %d: %.2f ms, Bullet %.2f ms\n", n, ms, world->LastStepStats()._simulate * 1e3);
    simulate += world->LastStepStats()._simulate * 1e3;
    ++n;
  }
  std::printf("simulation frame, %d loose pieces and fragments falling: %.2f ms (Bullet's step %.2f ms, worst frame "
              "%.2f ms)   budget <= 8 ms\n",
              bodies, total / n, simulate / n, worst);
  state.counters["bodies"] = bodies;
  state.counters["ms"] = total / n;
}
BENCHMARK(BM_FrameAtPeakDestruction)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
