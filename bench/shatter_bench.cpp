// Mesh shatter costs against their budgets: a 12-triangle box split by one plane with its cap
// in at most 3 us and at most 10x a plain copy of its vertex and index data; one piece
// shattered into 4 fragments, objects and colliders included, in at most 60 us; an explosion
// that shatters 20 pieces, in its frame, in at most 2 ms.
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "game/bombs/FastHull.h"
#include "game/bombs/LegacyHull.h"
#include "game/bombs/ShatterTool.h"
#include "game/bombs/ShatterTypes.h"
#include "game/bombs/TargetUvMapper.h"
#include "game/level/Chunk.h"
#include "game/level/ChunkOriginal.h"
#include "game/level/FinishSplit.h"
#include "game/level/LevelTypes.h"
#include "harness/Harness.h"
#include "harness/MeshShapes.h"

namespace {

const glm::vec3 kPoint(0.05f, 0.02f, -0.03f);
const glm::vec3 kNormal = glm::normalize(glm::vec3(0.3f, 0.9f, 0.2f));

void BM_HullSplitBox(benchmark::State& state) {
  auto box = harness::MakeBox();
  FastHull hull(*box);
  TargetUvMapper mapper;
  mapper.square = mapper.centerMeshOrigo = true;
  std::unique_ptr<IHull> a, b;
  for (auto _ : state) {
    hull.isValid = true;  // a split spends its source; the same box is cut again
    hull.Split(kPoint, kNormal, true, &mapper, a, b);
    benchmark::DoNotOptimize(a.get());
    benchmark::DoNotOptimize(b.get());
  }
  state.counters["budget_us"] = 3;
}
BENCHMARK(BM_HullSplitBox)->Unit(benchmark::kMicrosecond);

void BM_HullCopyBox(benchmark::State& state) {
  auto box = harness::MakeBox();
  for (auto _ : state) {
    // Vertices, normals, tangents, uvs and indices into new arrays.
    std::vector<glm::vec3> vertices(box->_vertices), normals(box->_normals);
    std::vector<glm::vec4> tangents(box->_tangents);
    std::vector<glm::vec2> uvs(box->_uv);
    std::vector<uint32_t> indices(box->_triangles);
    benchmark::DoNotOptimize(vertices.data());
    benchmark::DoNotOptimize(normals.data());
    benchmark::DoNotOptimize(tangents.data());
    benchmark::DoNotOptimize(uvs.data());
    benchmark::DoNotOptimize(indices.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_HullCopyBox)->Unit(benchmark::kMicrosecond);

void BM_LegacyHullSplitBox(benchmark::State& state) {
  auto box = harness::MakeBox();
  TargetUvMapper mapper;
  for (auto _ : state) {
    state.PauseTiming();
    LegacyHull hull(*box);
    state.ResumeTiming();
    std::unique_ptr<IHull> a, b;
    hull.Split(kPoint, kNormal, true, &mapper, a, b);
    benchmark::DoNotOptimize(a.get());
  }
}
BENCHMARK(BM_LegacyHullSplitBox)->Unit(benchmark::kMicrosecond);

// A headless game engine with physics and pieces set up the way a building sets them up.
class ShatterScene {
public:
  ShatterScene() {
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    RegisterLevelTypes();
    RegisterShatterTypes();
    engine::PhysicsWorld::Install(_h.Engine());
    _level = engine::GameObject::Create("Level");
    _building = engine::GameObject::Create("Building", _level->transform());
    _mesh = engine::MeshPrimitives::Box();
  }

  ShatterTool* Piece(const glm::vec3& position) {
    engine::GameObject* go = engine::GameObject::Create("concrete_block", _building->transform());
    go->transform()->SetPosition(position);
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(_mesh);
    go->AddComponent<engine::MeshRenderer>();
    auto* collider = go->AddComponent<engine::MeshCollider>();
    collider->SetMesh(_mesh);
    collider->SetConvex(true);
    auto* tool = go->AddComponent<ShatterTool>();
    tool->FragRoot = _level->transform();
    tool->SetSendPostSplitMessage(true);
    auto* mapper = go->AddComponent<TargetUvMapper>();
    mapper->square = mapper->centerMeshOrigo = true;
    go->AddComponent<FinishSplit>();
    go->AddComponent<Chunk>();
    go->AddComponent<ChunkOriginal>();
    go->SetLayer(engine::Layers::NameToLayer("Chunk"));
    return tool;
  }

  // Removes every fragment and piece and finishes the frame.
  void Clear() {
    std::vector<engine::GameObject*> doomed;
    for (engine::Transform* t : _level->transform()->Children())
      if (t->gameObject() != _building) doomed.push_back(t->gameObject());
    for (engine::Transform* t : _building->transform()->Children()) doomed.push_back(t->gameObject());
    for (auto* go : doomed) engine::Destroy(go);
    Frame();
  }
  void Frame() { _h.Step(1, 0.02f); }

private:
  harness::Harness _h;
  engine::GameObject* _level = nullptr;
  engine::GameObject* _building = nullptr;
  std::shared_ptr<engine::Mesh> _mesh;
};

void BM_ShatterPieceInto4(benchmark::State& state) {
  ShatterScene scene;
  const std::vector<Plane> planes = {Plane(glm::normalize(glm::vec3(1, 0.2f, 0)), glm::vec3(0.05f, 1, 0)),
                                     Plane(glm::normalize(glm::vec3(0, 0.3f, 1)), glm::vec3(0.05f, 1, 0))};
  for (auto _ : state) {
    state.PauseTiming();
    ShatterTool* tool = scene.Piece({0, 1, 0});
    scene.Frame();  // the piece's first frame builds its hull
    state.ResumeTiming();
    tool->Split(planes);
    state.PauseTiming();
    scene.Clear();
    state.ResumeTiming();
  }
  state.counters["budget_us"] = 60;
}
BENCHMARK(BM_ShatterPieceInto4)->Unit(benchmark::kMicrosecond);

// Twenty pieces in reach of one blast. With `wholeFrame` the blast's frame runs to its end
// (physics step with the new fragments, end-of-frame destruction of the pieces); without it
// only the shatter calls are timed.
void RunExplosion(benchmark::State& state, bool wholeFrame) {
  ShatterScene scene;
  std::vector<ShatterTool*> pieces;
  for (auto _ : state) {
    state.PauseTiming();
    pieces.clear();
    for (int i = 0; i < 20; ++i) pieces.push_back(scene.Piece({float(i % 5) * 1.01f, 0.5f + float(i / 5) * 1.01f, 0}));
    scene.Frame();
    state.ResumeTiming();
    for (ShatterTool* p : pieces) p->Shatter({2.0f, 2.0f, 0.2f});
    if (wholeFrame) scene.Frame();
    state.PauseTiming();
    scene.Clear();
    state.ResumeTiming();
  }
}

void BM_ExplosionShatters20(benchmark::State& state) {
  RunExplosion(state, true);
  state.counters["budget_us"] = 2000;
}
BENCHMARK(BM_ExplosionShatters20)->Unit(benchmark::kMicrosecond);

// The shatter part of that frame alone (the rest is the physics step with the new bodies).
void BM_ExplosionShatterCallsOnly(benchmark::State& state) { RunExplosion(state, false); }
BENCHMARK(BM_ExplosionShatterCallsOnly)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then each figure beside its budget.
class BudgetReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions the median stands for the benchmark; a single run stands for itself.
    for (const Run& r : runs) {
      const std::string& name = r.run_name.function_name;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        _us[name] = r.GetAdjustedRealTime();
        _median.insert(name);
      } else if (r.run_type == Run::RT_Iteration && !_median.count(name)) {
        _us[name] = r.GetAdjustedRealTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto get = [&](const char* name) { auto it = _us.find(name); return it == _us.end() ? -1.0 : it->second; };
    double split = get("BM_HullSplitBox"), copy = get("BM_HullCopyBox");
    std::printf("\nshatter budgets (microseconds per operation%s):\n", _median.empty() ? "" : ", medians of repetitions");
    if (split >= 0) std::printf("  hull split of a 12-triangle box, with cap: %8.3f  budget <= 3\n", split);
    if (split >= 0 && copy > 0)
      std::printf("  ... against a plain copy of its data (%.3f):  %6.2fx   budget <= 10x\n", copy, split / copy);
    if (double v = get("BM_ShatterPieceInto4"); v >= 0)
      std::printf("  shatter of one piece into 4 fragments:     %8.2f  budget <= 60\n", v);
    if (double v = get("BM_ExplosionShatters20"); v >= 0)
      std::printf("  explosion shattering 20 pieces, its frame: %8.1f  budget <= 2000\n", v);
    if (double v = get("BM_ExplosionShatterCallsOnly"); v >= 0)
      std::printf("  ... of which the 20 shatters themselves:   %8.1f\n", v);
  }

private:
  std::map<std::string, double> _us;
  std::set<std::string> _median;  // names whose figure is the median of repetitions
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BudgetReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
