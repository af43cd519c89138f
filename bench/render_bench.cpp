// Rendering budgets: CPU time to cull, batch and submit a 1,000-piece building in 20
// materials (GL offscreen on whatever GL this machine has, and the null backend for our own
// share), its draw calls, and the particle update of five 200-particle bursts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderTypes.h"
#include "harness/Harness.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;
// Results in seconds, kept after each benchmark for the budget table in main(). They start at -1,
// and line() in main() prints any negative figure as "not measured".
double g_glSubmit = -1, g_glWall = -1, g_glDriver = -1, g_nullSubmit = -1, g_particles = -1, g_billboards = -1;
int g_glDrawCalls = -1;

// Camera, sun and a 10 x 10 x 10 building of pieces, each with its own mesh (as shattered
// fragments have), in 20 materials.
void BuildScene() {
  GameObject* cam = GameObject::Create("Camera");
  cam->transform()->SetPosition({0, 6, -22});
  cam->transform()->LookAt({0, 4, 0});
  cam->AddComponent<Camera>();
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();
  std::vector<std::shared_ptr<Material>> mats;
  for (int i = 0; i < 20; ++i) {
    mats.push_back(std::make_shared<Material>());
    // Red rises and blue falls with i, so no two materials share a colour: i = 0 gives 0.3 and
    // 0.9, i = 19 gives 0.87 and 0.33.
    mats.back()->SetColor(Color(0.3f + i * 0.03f, 0.6f, 0.9f - i * 0.03f, 1));
  }
  for (int i = 0; i < 1000; ++i) {
    GameObject* go = GameObject::Create("Piece");
    // The units digit of i gives x, the tens digit z and the hundreds digit y. Piece 237 lands at
    // x = 7 - 4.5 = 2.5, y = 2 + 0.5 = 2.5, z = 3 - 4.5 = -1.5. The building is centred on the
    // origin in x and z.
    go->transform()->SetPosition({float(i % 10) - 4.5f, float(i / 100) + 0.5f, float((i / 10) % 10) - 4.5f});
    go->transform()->SetLocalScale(glm::vec3(0.95f));
    go->AddComponent<MeshFilter>()->SetSharedMesh(MeshPrimitives::Box());
    // Neighbours in creation order never share a material, and each material ends up on 1000 / 20
    // = 50 pieces, so the pieces reach the renderer unsorted by material.
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(mats[size_t(i % 20)]);
  }
}

// This clock advances only while the calling thread runs. Time spent blocked, or used by other
// threads, is not counted.
double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Mean CPU time of this thread inside Render(): culling, batching and the GL calls. A
// software GL (llvmpipe) may also block there while its rasteriser threads catch up; that
// wait is wall time, reported beside it, not submission work.
double SubmitLoop(benchmark::State& state, RenderModule& r, double* wall = nullptr, double* driver = nullptr) {
  double total = 0, totalWall = 0, totalDriver = 0;
  int n = 0;
  for (auto _ : state) {
    // The wall clock starts before the CPU clock and is read after it, so the wall interval
    // encloses the CPU one.
    auto t0 = Clock::now();
    double c0 = ThreadCpuSeconds();
    r.Render();
    double cpu = ThreadCpuSeconds() - c0;
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    // The benchmarks that call this are registered with UseManualTime(), so the CPU time given
    // here is what the library reports and uses to choose its iteration count.
    state.SetIterationTime(cpu);
    total += cpu;
    totalWall += s;
    // Added up per frame, because the mean over all iterations is wanted. The draw call count
    // further down is instead that of the last frame.
    totalDriver += r.Stats()._driverDrawSeconds;
    ++n;
    // Must stay below both clock readings, or presenting would be counted as submission.
    r.FinishFrame();  // present: the rasteriser's work, not submission
  }
  state.counters["draw_calls"] = r.Stats()._drawCalls;
  // max(n, 1) avoids a division by zero when the loop body never ran.
  state.counters["wall_ms"] = totalWall / std::max(n, 1) * 1e3;
  if (wall) *wall = totalWall / std::max(n, 1);
  if (driver) *driver = totalDriver / std::max(n, 1);
  return total / std::max(n, 1);
}

void BM_SubmitBuildingGl(benchmark::State& state) {
  RegisterRenderTypes();
  harness::Harness h;
  RenderConfig cfg;
  cfg._width = 540;
  cfg._height = 960;
  cfg._offscreen = true;
  auto gl = std::make_unique<GlBackend>();
  // Returning here leaves the GL figures at -1. The backend is handed to the render module only
  // once Init() has succeeded.
  if (!gl->Init(cfg)) {
    state.SkipWithError("no OpenGL on this machine");
    return;
  }
  // The engine takes ownership of the module; r is a borrowed pointer for use while h is alive.
  auto* r = h.Engine().AddModule(std::make_unique<RenderModule>(std::move(gl)));
  BuildScene();
  h.Engine().SetPresenting(false);
  h.Step(2);
  // One complete untimed frame first, so that work done only on the first render stays out of the
  // mean.
  r->Render();
  r->FinishFrame();
  g_glSubmit = SubmitLoop(state, *r, &g_glWall, &g_glDriver);
  g_glDrawCalls = r->Stats()._drawCalls;
}
BENCHMARK(BM_SubmitBuildingGl)->UseManualTime()->Unit(benchmark::kMillisecond);

// Runs the same scene and loop without GL, so the difference from the GL figure is the cost of the
// real backend. Wall and driver times are not kept.
void BM_SubmitBuildingNull(benchmark::State& state) {
  RegisterRenderTypes();
  harness::Harness h;
  auto* r = h.Engine().AddModule(std::make_unique<RenderModule>(RenderConfig{}, true));
  BuildScene();
  h.Engine().SetPresenting(false);
  h.Step(2);
  g_nullSubmit = SubmitLoop(state, *r);
}
BENCHMARK(BM_SubmitBuildingNull)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ParticleUpdate5x200(benchmark::State& state) {
  RegisterRenderTypes();
  harness::Harness h;
  std::vector<ParticleSystem*> systems;
  for (int i = 0; i < 5; ++i) {
    GameObject* go = GameObject::Create("Burst");
    go->transform()->SetPosition({float(i) * 3, 1, 0});
    auto* p = go->AddComponent<ParticleSystem>();
    // The system is stopped while its settings change and started by Play() once they are all in
    // place.
    p->Stop(false, true);
    p->SetLooping(false);
    // With no continuous emission the burst is the only source, which fixes the count at 200 per
    // system.
    p->SetRateOverTime(0);
    p->SetBursts({{0, 200, 0}});
    // At 1/60 s per iteration, a lifetime of 1e6 s lasts for about 60 million iterations.
    p->SetStartLifetime({1e6f, 1e6f});  // all stay alive while measured
    p->SetStartSpeed({2, 8});
    p->SetGravityModifier(1);
    // Systems 0, 2 and 4 simulate in local space, 1 and 3 in world space, so the figure covers
    // both paths.
    p->SetSimulationSpace(i % 2 ? ParticleSpace::World : ParticleSpace::Local);
    p->SetColorOverLifetime({{0, Color(1, 1, 1, 1)}, {1, Color(1, 0.5f, 0, 0)}});
    p->Play();
    // A short step outside the timed loop, so that emitting the burst is not measured as update
    // cost.
    p->Simulate(1e-3f);
    systems.push_back(p);
  }
  double total = 0;
  int n = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (ParticleSystem* p : systems) p->Simulate(1.0f / 60);
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    // Wall time here, unlike SubmitLoop(). One iteration updates all five systems, so the figure
    // is for the whole 1,000 particles.
    state.SetIterationTime(s);
    total += s;
    ++n;
  }
  g_particles = total / std::max(n, 1);
  int live = 0;
  for (ParticleSystem* p : systems) live += p->particleCount();
  state.counters["particles"] = live;
  // Billboards for one camera, for reference.
  std::vector<ColorVertex> verts;
  // Runs after the benchmark loop, so it does not affect the reported time. clear() keeps the
  // vector's capacity, so later passes reuse the memory grown by the first, and the result is the
  // mean of 100 passes.
  auto t0 = Clock::now();
  for (int k = 0; k < 100; ++k) {
    verts.clear();
    for (ParticleSystem* p : systems) p->AppendBillboards(verts, {1, 0, 0}, {0, 1, 0});
  }
  g_billboards = std::chrono::duration<double>(Clock::now() - t0).count() / 100;
}
BENCHMARK(BM_ParticleUpdate5x200)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Log::SetPrintLevel(LogLevel::Error);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Prints one row of the table. Scaling a figure from seconds to milliseconds keeps its sign, so
  // an unmeasured -1 arrives as -1000 and is still recognised.
  auto line = [](const char* what, double figure, const char* unit, double budget) {
    if (figure < 0) {
      std::printf("%-62s %10s     budget <= %8.3f %-3s not measured\n", what, "-", budget, unit);
      return;
    }
    std::printf("%-62s %10.3f %-3s budget <= %8.3f %-3s %s\n", what, figure, unit, budget, unit,
                figure <= budget ? "ok" : "OVER");
  };
  std::printf("\n");
  line("render submission, 1000 pieces / 20 materials, GL (CPU)", g_glSubmit * 1e3, "ms", 2);
  std::printf("%-62s %10.3f ms (wall time, includes waiting for the rasteriser)\n", "  the same, wall time", g_glWall * 1e3);
  std::printf("%-62s %10.3f ms (CPU inside glDraw*: the driver's vertex stage)\n", "  of which in the GL driver's draw calls", g_glDriver * 1e3);
  // Submission minus the time inside draw calls: 1.8 ms with 1.1 ms in the driver would leave 0.7
  // ms.
  line("  the rest: culling, batching, uploads and GL state", (g_glSubmit - g_glDriver) * 1e3, "ms", 2);
  line("draw calls for it, GL", g_glDrawCalls, "", 40);
  line("render submission, same scene, null backend", g_nullSubmit * 1e3, "ms", 2);
  line("particle update, 5 bursts x 200 particles", g_particles * 1e3, "ms", 0.2);
  std::printf("%-62s %10.3f ms (no budget)\n", "billboards of those 1000 particles, one camera", g_billboards * 1e3);
  // Budgets are only reported: a row marked OVER does not change the exit code.
  return 0;
}
