// Engine core budgets: frame overhead, template instantiation, tweens and the event bus.
// Each figure is printed beside its budget at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TypeInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/events/EventManager.h"
#include "engine/events/ReferencePool.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace {

using Clock = std::chrono::steady_clock;

// Sums rather than a running mean: main divides the total by the count when it prints.
struct Figure {
  double _totalMs = 0;  // measured time over all iterations
  int64_t _count = 0;   // iterations
  double _budgetMs = 0;
};
// References to std::map elements stay valid as others are added, which lets Timed hold one for
// its lifetime. The map also sorts the final table by name.
std::map<std::string, Figure>& Figures() {
  static std::map<std::string, Figure> f;
  return f;
}

// Times one iteration's measured part and files it under `name`.
class Timed {
public:
  // Members are initialised in the order they are declared, so the map lookup for _figure is over
  // before _start reads the clock. Swapping the two fields would add the lookup to each
  // measurement.
  Timed(const char* name, double budgetMs) : _figure(Figures()[name]), _start(Clock::now()) {
    _figure._budgetMs = budgetMs;
  }
  ~Timed() {
    // The time ends where the object's scope ends, so the scope decides what is measured. The
    // library may call a benchmark function several times while it settles on an iteration count,
    // and those runs add to the same figure.
    _figure._totalMs += std::chrono::duration<double, std::milli>(Clock::now() - _start).count();
    ++_figure._count;
  }

private:
  Figure& _figure;
  Clock::time_point _start;
};

class EmptyUpdate : public engine::Component {
public:
  // Makes the compiler assume memory may have changed, so the otherwise empty call is not
  // optimised away.
  void Update() override { benchmark::ClobberMemory(); }
};

class Piece : public engine::Component {
public:
  float _mass = 1;     // kg
  glm::vec3 _size{1};  // m
  engine::Ref<engine::GameObject> _root;
  static void Reflect(engine::TypeBuilder<Piece>& t) {
    t.Field<&Piece::_mass>("mass");
    t.Field<&Piece::_size>("size");
    t.Field<&Piece::_root>("root");
  }
};

void FrameOverhead(benchmark::State& state) {
  engine::EngineConfig config;
  config._headless = true;
  engine::Engine e(config);
  e.SetPresenting(false);
  for (int i = 0; i < 2000; ++i) engine::GameObject::Create("Piece")->AddComponent<EmptyUpdate>();
  // One untimed frame first, so work done only on the new objects' first Tick stays out of the
  // figure.
  e.Tick(1.0f / 60);
  for (auto _ : state) {
    Timed t("engine frame overhead, 2,000 objects with an empty Update", 0.2);
    e.Tick(1.0f / 60);
  }
}
BENCHMARK(FrameOverhead)->Unit(benchmark::kMicrosecond);

void Instantiate500(benchmark::State& state) {
  engine::ComponentRegistry::Register<Piece>("BenchPiece");
  engine::Engine e;
  // A root with 20 floors of 25 pieces, 500 objects in all, each piece referring to the root.
  std::string json = R"({"name": "Building", "components": [{"type": "BenchPiece"}], "children": [)";
  // Each floor is an object with 24 children, so the loop makes 20 × 25 = 500 objects below the
  // root, 501 with it.
  for (int f = 0; f < 20; ++f) {
    // JSON allows no trailing comma, so one is written before each element except the first.
    if (f) json += ",";
    json += R"({"name": "Floor)";
    json += std::to_string(f);
    json += R"(", "children": [)";
    for (int p = 0; p < 24; ++p) {
      if (p) json += ",";
      json += R"({"name": "P)";
      json += std::to_string(p);
      json +=
          R"(", "position": [1, 2, 3], "components": [{"type": "BenchPiece", "mass": 2, "size": [1, 0.5, 1], "root": "."}]})";
    }
    json += "]}";
  }
  json += "]}";
  engine::GameObject* tmpl = engine::Resources::LoadTemplateText(json, "bench building");
  if (!tmpl) {
    state.SkipWithError("template did not load");
    return;
  }
  for (auto _ : state) {
    engine::GameObject* copy;
    {
      // The inner scope ends the Timed before the pause below, so destroying the copy counts
      // neither in the figure nor in the library's own time. Destroying each copy also keeps the
      // scene from growing between iterations.
      Timed t("instantiate a 500-object template", 2.0);
      copy = engine::Instantiate(tmpl);
    }
    state.PauseTiming();
    engine::DestroyImmediate(copy);
    state.ResumeTiming();
  }
  state.counters["objects"] = double(e.TemplateScene().ObjectCount());
}
BENCHMARK(Instantiate500)->Unit(benchmark::kMicrosecond);

void Tweens10k(benchmark::State& state) {
  engine::Engine e;
  std::vector<float> values(10000);
  // At 0.016 per update a duration of 1e6 takes 62.5 million updates, so no tween finishes during
  // the run and each update handles the full 10,000. The index is captured by value, giving each
  // tween its own slot.
  for (size_t i = 0; i < values.size(); ++i)
    engine::Tween::Value(0.0f, 1.0f, 1e6f, [&values, i](float v) { values[i] = v; });
  e.Tweens().Update(0.016f, 0.016f);
  for (auto _ : state) {
    Timed t("10,000 running value tweens updated in one frame", 1.0);
    e.Tweens().Update(0.016f, 0.016f);
  }
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(Tweens10k)->Unit(benchmark::kMicrosecond);

void TransformTweens10k(benchmark::State& state) {
  engine::Engine e;
  for (int i = 0; i < 10000; ++i)
    engine::Tween::LocalMove(engine::GameObject::Create("T")->transform(), {1, 2, 3}, 1e6f);
  e.Tweens().Update(0.016f, 0.016f);
  for (auto _ : state) {
    Timed t("10,000 running move tweens on transforms updated in one frame", 1.0);
    e.Tweens().Update(0.016f, 0.016f);
  }
}
BENCHMARK(TransformTweens10k)->Unit(benchmark::kMicrosecond);

class BenchArg : public engine::GameEventArgs {
public:
  int _value = 0;
  // Must match the id subscribed to and fired in Pump10k; the handler there casts to BenchArg
  // without a check, relying on that id carrying only this type.
  int Id() const override { return 7; }
  void Clear() override { _value = 0; }
};

void Pump10k(benchmark::State& state) {
  engine::EventManager bus;
  int64_t sum = 0;
  bus.Subscribe(7, engine::EventHandler(&sum, "sum", [&sum](const std::any&, const engine::GameEventArgs& a) {
                  sum += static_cast<const BenchArg&>(a)._value;
                }));
  for (auto _ : state) {
    // Filling the queue is left out of both clocks: the library's is paused, and the Timed is
    // created only after it resumes. Each event is moved into the bus, so a new one is acquired
    // for each of the 10,000.
    state.PauseTiming();
    for (int i = 0; i < 10000; ++i) {
      auto a = engine::ReferencePool::Acquire<BenchArg>();
      a->_value = i;
      bus.Fire(std::any(7), std::move(a));
    }
    state.ResumeTiming();
    Timed t("pumping 10,000 events", 1.0);
    bus.Update(0.016f, 0.016f);
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(Pump10k)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n");
  for (const auto& [name, f] : Figures()) {
    // Guards the division below against a figure with no finished iterations.
    if (!f._count) continue;
    double ms = f._totalMs / double(f._count);
    std::printf("%-66s %9.4f ms (budget %.1f ms) %s\n", name.c_str(), ms, f._budgetMs,
                ms <= f._budgetMs ? "ok" : "OVER BUDGET");
  }
  // A figure over its budget is only marked in the text; the exit status stays 0.
  return 0;
}
