/*
 * Checks the tuning and table assets the game ships with and the records that hold them. The
 * tables are loaded directly and checked for the row layout that index arithmetic relies on. The
 * tuning records are reached through Instance(), which loads an asset on first use and falls back
 * to construction defaults when there is none. Change callbacks are tested on a record built on
 * its own.
 */
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "game/data/BuildSetting.h"
#include "game/data/ChestRewardConfig_DataConfig.h"
#include "game/data/GlobalConfig.h"
#include "game/data/RayCheckConfig.h"
#include "game/data/SkinConfig_DataConfig.h"
#include "harness/Harness.h"

TEST(ConfigAssetTest, ShippedSkinAndChestTablesHoldWhatTheServicesIndex) {
  harness::Harness h;
  auto skins = engine::Resources::Load<SkinConfig_DataConfig>(SkinConfig_DataConfig::kPath);
  ASSERT_TRUE(skins);
  EXPECT_EQ(skins->BombSkinConfig_DefaultConfigList.size(), 5u * 8u);
  EXPECT_EQ(skins->HandSkinConfig_DefaultConfigList.size(), 16u);
  EXPECT_EQ(skins->SkinPageConfig_DefaultConfigList.size(), 5u);
  for (int b = 0; b < 5; ++b) {
    // Rows are grouped by bomb, eight skins each, so bomb 2 starts at row 16 with its skin 0.
    // Reordering the asset would break this indexing.
    const auto& first = skins->BombSkinConfig_DefaultConfigList[size_t(b * 8)];
    EXPECT_EQ(first.bombId, b);
    EXPECT_EQ(first.skinId, 0);
    EXPECT_EQ(first.needCoin, 0) << "skin 0 of every bomb is owned from the first run";
  }
  auto chests = engine::Resources::Load<ChestRewardConfig_DataConfig>(ChestRewardConfig_DataConfig::kPath);
  ASSERT_TRUE(chests);
  const char* keys[] = {"common", "rare", "gold", "epic", "legend", "Ad", "worldMap"};
  // Must stop the test on failure, because the loop indexes the first seven rows. Their order is
  // fixed by position, and further rows may follow.
  ASSERT_GE(chests->ChestRewardConfig_DefaultConfigList.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    const auto& row = chests->ChestRewardConfig_DefaultConfigList[i];
    EXPECT_EQ(row.ChestType, keys[i]);
    EXPECT_LE(row.coinMin, row.coinMax);
    EXPECT_LE(row.diamondMin, row.diamondMax);
    EXPECT_LE(row.MaterialTypeMin, row.MaterialTypeMax);
    EXPECT_LE(row.MaterialNumMin, row.MaterialNumMax);
  }
}

TEST(ConfigAssetTest, TuningAssetsLoadOnceAndKeepRunTimeChanges) {
  harness::Harness h;
  GlobalConfig& g = GlobalConfig::Instance();
  EXPECT_FLOAT_EQ(g.SpecialMulSpawnSpanTime, 5.0f);
  g.SpecialMulSpawnSpanTime = 9;  // the same instance comes back, not a fresh load
  EXPECT_EQ(&GlobalConfig::Instance(), &g);
  EXPECT_FLOAT_EQ(GlobalConfig::Instance().SpecialMulSpawnSpanTime, 9.0f);
  EXPECT_EQ(RayCheckConfig::Instance()._rayNumFactor, 5);
  EXPECT_EQ(BuildSetting::Instance().adChannel, AdChannelsType::VIVO);
}

TEST(ConfigAssetTest, FreshTuningRecordsHaveTheConstructionDefaults) {
  // Built directly and not through Instance(), so these values come from the constructors and not
  // from an asset.
  BuildSetting b;
  EXPECT_TRUE(b.adEnable);
  EXPECT_FALSE(b.adDefaultEnable);
  EXPECT_EQ(b.adChannel, AdChannelsType::VIVO);
  RayCheckConfig r;
  EXPECT_FALSE(r._isShowRay);
  EXPECT_FLOAT_EQ(r._rayPanelScale, 50);
  EXPECT_FLOAT_EQ(r._rayDensityFactor, 20);
  EXPECT_FLOAT_EQ(r._rayYFacotr, 1);
  EXPECT_FLOAT_EQ(r._spanTime, 5);
  GlobalConfig g;
  EXPECT_EQ(g.SpecialMulSpawnDis, glm::vec2(0, 0));
  EXPECT_TRUE(g.prefab_BombList.empty());
}

TEST(ConfigAssetTest, MissingTuningAssetGivesDefaultsAndOneError) {
  harness::Harness h;
  // The folder has to be swapped before the first Instance() call, as that is when the asset is
  // looked up.
  engine::Resources::Reset({h.DataDir()});  // an asset folder without any of them
  engine::LogCapture log;
  BuildSetting& b = BuildSetting::Instance();
  // The second call must reuse the default record without trying to load again, which would log a
  // second error.
  BuildSetting::Instance();
  EXPECT_TRUE(b.adEnable);
  EXPECT_EQ(b.adChannel, AdChannelsType::VIVO);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST(ConfigAssetTest, EventChangeRunsCallBacksInOrderAndNothingWhenEmpty) {
  BuildSetting b;
  b.EventChange();  // nothing registered: nothing happens
  std::string calls;
  // The returned value identifies the callback for removal. After that only "b" is appended,
  // turning "ab" into "abb".
  int first = b.AddEventChange([&] { calls += "a"; });
  b.AddEventChange([&] { calls += "b"; });
  b.EventChange();
  EXPECT_EQ(calls, "ab");
  b.RemoveEventChange(first);
  b.EventChange();
  EXPECT_EQ(calls, "abb");
}
