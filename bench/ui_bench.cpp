// UI budgets: layout and draw list of a 200-widget panel <= 1 ms; first render (rasterise
// and pack) of 500 distinct CJK glyphs <= 50 ms; later frames of that text <= 0.1 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiTypes.h"
#include "harness/Harness.h"

using namespace engine;

namespace {

GameObject* Widget(const std::string& name, Transform* parent, glm::vec2 size) {
  GameObject* go = GameObject::Create(name, parent);
  go->AddComponent<RectTransform>()->SetSizeDelta(size);
  return go;
}

// 500 distinct common ideographs as UTF-8.
std::string Ideographs(int count, int first = 0x4E00) {
  // Builds the three-byte UTF-8 form, which fits code points from 0x0800 to 0xFFFF outside the
  // surrogates. 0x4E00 becomes E4 B8 80, and 500 characters from there end at 0x4FF3.
  std::string s;
  for (int i = 0; i < count; ++i) {
    char32_t c = char32_t(first + i);
    s += char(0xE0 | (c >> 12));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  }
  return s;
}

// Shows the budget next to the measured time; nothing is compared and no run fails because of it.
void Budget(benchmark::State& state, double budgetMs) {
  state.counters["budget_ms"] = budgetMs;
  state.SetLabel("time per iteration vs budget_ms");
}

void BM_Layout200Widgets(benchmark::State& state) {
  harness::Harness h;
  RegisterUiTypes();
  UiModule* ui = h.Engine().AddModule(std::make_unique<UiModule>());
  ui->SetScreenSize({1080, 1920});
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  GameObject* grid = Widget("Grid", canvas->transform(), {1040, 1880});
  auto* g = grid->AddComponent<GridLayoutGroup>();
  g->SetCellSize({200, 70});
  g->SetSpacing({8, 8});
  // Five columns need 5 * 200 + 4 * 8 = 1032 of the grid's 1040 units. The 50 cells make ten rows,
  // 10 * 70 + 9 * 8 = 772 high, so all of them fit.
  g->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 5);
  // 50 cells of a button image with a label and an icon: 200 widgets with the grid's children.
  for (int i = 0; i < 50; ++i) {
    GameObject* cell = Widget("Cell" + std::to_string(i), grid->transform(), {200, 70});
    cell->AddComponent<Image>()->SetColor(Color(0.3f, 0.5f, 0.8f));
    cell->AddComponent<Button>();
    GameObject* icon = Widget("Icon", cell->transform(), {50, 50});
    icon->AddComponent<Image>();
    GameObject* label = Widget("Label", cell->transform(), {140, 60});
    label->AddComponent<Text>()->SetText("按钮 " + std::to_string(i));
    GameObject* badge = Widget("Badge", cell->transform(), {20, 20});
    badge->AddComponent<Image>()->SetColor(Color(1, 0, 0));
  }
  h.Step();
  ui->BuildDrawList();  // glyphs rasterised once, as in any frame after the first
  // Nothing in the scene changes between iterations, so each one measures a repeated build of the
  // same panel. Consuming the vertex count keeps the result in use.
  for (auto _ : state) benchmark::DoNotOptimize(ui->BuildDrawList().Vertices().size());
  Budget(state, 1.0);
}
BENCHMARK(BM_Layout200Widgets)->Unit(benchmark::kMillisecond);

void BM_First500CjkGlyphs(benchmark::State& state) {
  harness::Harness h;
  RegisterUiTypes();
  // Built once outside the loop, so encoding the string is not part of the measured time.
  std::string text = Ideographs(500);
  std::vector<PlacedGlyph> glyphs;
  TextSettings s;
  s._pixelSize = 40;
  s._box = {1080, 1920};
  for (auto _ : state) {
    // Opening the font file is kept off the clock; only the layout, with the rasterising and
    // packing it triggers, is timed.
    state.PauseTiming();
    auto font = Font::Open(Font::DefaultFile());  // a fresh, empty atlas each time
    state.ResumeTiming();
    TextLayout::Build(*font, text, s, &glyphs);
    benchmark::DoNotOptimize(glyphs.size());
    state.PauseTiming();
    // Released while the clock is stopped. Left to the end of the scope, the font would be
    // destroyed after ResumeTiming() and its cleanup would be timed.
    font.reset();
    state.ResumeTiming();
  }
  Budget(state, 50.0);
}
BENCHMARK(BM_First500CjkGlyphs)->Unit(benchmark::kMillisecond);

// Puts the same 500 characters through the whole UI path, where the benchmark above calls the text
// layout directly.
void BM_Later500CjkGlyphs(benchmark::State& state) {
  harness::Harness h;
  RegisterUiTypes();
  UiModule* ui = h.Engine().AddModule(std::make_unique<UiModule>());
  ui->SetScreenSize({1080, 1920});
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  GameObject* label = Widget("Label", canvas->transform(), {1000, 1800});
  label->AddComponent<Text>()->SetText(Ideographs(500));
  h.Step();
  // This untimed build pays for rasterising the glyphs. Without it the first iteration would carry
  // that cost and distort a mean measured against 0.1 ms.
  ui->BuildDrawList();
  for (auto _ : state) benchmark::DoNotOptimize(ui->BuildDrawList().Vertices().size());
  // The counter is in milliseconds while this benchmark's table is in microseconds, so 0.1 here
  // corresponds to 100 in the time column.
  Budget(state, 0.1);
}
BENCHMARK(BM_Later500CjkGlyphs)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
