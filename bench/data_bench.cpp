// Save-file and table throughput against their budgets: a full player record saves and loads
// in at most 1 ms each; a 10,000-row CSV table parses in at most 10 ms.
#include <filesystem>
#include <fstream>

#include <benchmark/benchmark.h>

#include "engine/assets/Resources.h"
#include "game/data/FileTool.h"
#include "game/data/ICSVData.h"
#include "game/data/PlayerData.h"
#include "game/data/PlayerDataParam.h"
#include "harness/Harness.h"

namespace {

// Adds nothing of its own: InitData and GetDataRow come from the base, so the benchmark times the
// shared table code.
class BenchTable : public ICSVData<BenchTable> {};

PlayerDataParam FullRecord() {
  PlayerDataParam p;
  p._TotalTime = 123456;
  p._level = 87;
  p._coin = 99999;
  for (int i = 0; i < 25; ++i) p._buildingList.push_back(i);
  p._threeBuildingList = {4, 9, 17};
  const char* kinds[] = {"Gen", "Black", "Ball", "Mul", "Rocket"};
  for (int b = 0; b < 5; ++b) {
    p._bombMaterialNum[kinds[b]] = 12;
    p._upNeedBombMaterialNum[kinds[b]] = 3;
    p._bombLevel[kinds[b]] = 4;
    p._bombDamage[kinds[b]] = 16.5f + float(b);
    p._bombRadius[kinds[b]] = 14.25f + float(b);
    p._bombMaterialIsUnlocked[kinds[b]] = b < 3;
    p._curBombSkinDict[b] = 1;
    p._bombUnlockDict[b] = b;
    // The value is the comparison's result: of the eight skins for each bomb, 0 to 2 are stored as
    // true and 3 to 7 as false.
    for (int s = 0; s < 8; ++s) p._bombSkinDict[b][s] = s < 3;
  }
  for (int s = 0; s < 16; ++s) p._handSkinDict[s] = s < 4;
  // The chained assignment stores w in all three dictionaries under the same key.
  for (int w = 0; w < 6; ++w) p._worldChestDict[w] = p._worldUnlockDict[w] = p._worldAreaUnlockDict[w] = w;
  for (int i = 0; i < 30; ++i) p.TimeEventDict["Time_" + std::to_string(i)] = "Time_" + std::to_string(i);
  for (int i = 1; i <= 100; ++i) p.LevelStartOnceDict[i] = i;
  return p;
}

// Only shows the budget beside the library's result; nothing here compares the two.
void Budget(benchmark::State& state, double ms) { state.counters["budget_ms"] = ms; }

void BM_SavePlayerData(benchmark::State& state) {
  harness::Harness h;
  PlayerData& data = PlayerData::Instance();
  data.playerData = FullRecord();
  // Building the JSON text is part of the timed save, as well as writing it.
  for (auto _ : state) data.SaveData(data.playerData.ToJson());
  Budget(state, 1.0);
}
BENCHMARK(BM_SavePlayerData)->Unit(benchmark::kMillisecond);

void BM_LoadPlayerData(benchmark::State& state) {
  harness::Harness h;
  // Written once before the loop; each iteration then reads the file again and parses it, so both
  // parts count as loading.
  FileTool::createORwriteFile(PlayerData::kFileName, FullRecord().ToJson());
  for (auto _ : state) {
    // Made anew for each iteration, so messages cannot pile up from one load to the next.
    std::vector<std::string> errors;
    auto record = PlayerDataParam::FromJson(*FileTool::ReadAllFile(PlayerData::kFileName), errors);
    benchmark::DoNotOptimize(record);
  }
  Budget(state, 1.0);
}
BENCHMARK(BM_LoadPlayerData)->Unit(benchmark::kMillisecond);

void BM_ParseCsv10000Rows(benchmark::State& state) {
  harness::Harness h;
  std::filesystem::path dir = std::filesystem::path(h.DataDir()) / "assets";
  std::filesystem::create_directories(dir / "Data/CSV");
  {
    // The inner scope closes the stream, which flushes the rows to disk before the table is read.
    // Binary mode keeps each \r\n exactly as written on any platform.
    std::ofstream out(dir / "Data/CSV/Big.csv", std::ios::binary);
    out << "ID,Vivo,Oppo,Douyin,Xiaomi,Count,Rate\r\n编号,渠道一,渠道二,渠道三,渠道四,数量,比例\r\n";
    // The third channel is left empty to put an empty cell in each row: the first is
    // "Spot_0,RewardAD,InterstitialAD,,BannerAD,0,0.5".
    for (int i = 0; i < 10000; ++i)
      out << "Spot_" << i << ",RewardAD,InterstitialAD,,BannerAD," << i << ",0.5\r\n";
  }
  engine::Resources::Reset({dir.string()});
  int rows = 0;
  for (auto _ : state) {
    auto table = std::make_unique<BenchTable>();
    table->InitData("Big");
    rows = table->GetDataRow();
    state.PauseTiming();  // releasing the table is not part of parsing it
    table.reset();
    state.ResumeTiming();
  }
  // Guards against a fast but wrong result. A count of exactly 10,000 also shows that neither of
  // the two heading lines was kept as data.
  if (rows != 10000) state.SkipWithError("the table did not keep 10,000 rows");
  Budget(state, 10.0);
}
BENCHMARK(BM_ParseCsv10000Rows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
