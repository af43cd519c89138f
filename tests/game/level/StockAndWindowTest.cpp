/*
 * Checks the bomb stock of a level and the window of three buildings from which the next level is
 * taken. A test gives LoadLevel one hand-made row or lets it choose from the level table, drives
 * the level through calls such as ShowABomb, RemoveBomb or StartLevel, and compares the level's
 * fields, the recorded events and the log. PlayerData and GlobalConfig are singletons that the
 * tests write to directly, so their values have to be set before the load or call that reads them.
 */
#include "engine/core/Log.h"
#include "LevelFixture.h"

namespace {

// Rows made here differ in id and bomb strings; the path and finish percentage are the same for
// each of them.
LevelConfig_DefaultConfig Row(int id, const std::string& ids, const std::string& nums) {
  LevelConfig_DefaultConfig r;
  r.id = id;
  r.path = "Buildings/B25_Hut";
  r.finishPercentage = 0.5f;
  r.bombIdStr = ids;
  r.bombNumStr = nums;
  return r;
}

}  // namespace

// Adds to the level fixture a load of one row as level 1 and short access to the player data.
class StockTest : public LevelTest {
protected:
  void Load(const std::string& ids, const std::string& nums) {
    LoadTable();
    L().LoadLevel(Row(1, ids, nums));
  }
  PlayerDataParam& P() { return PlayerData::Instance().playerData; }
};

TEST_F(StockTest, RowFillsIdsCountsAndSelection) {
  Load("1|2|3", "3|2|1");
  EXPECT_EQ(L()._CurBombIdList, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(L()._CurBombNumDict, (std::map<int, int>{{1, 3}, {2, 2}, {3, 1}}));
  EXPECT_EQ(L()._selectBombID, 1);
  EXPECT_EQ(L().BombNum(), 6);
}

TEST_F(StockTest, RepeatedIdKeepsTheFirstCount) {
  Load("2|2", "5|7");
  // The id list keeps both entries of the repeated id, but the count map keeps the first number,
  // so the total is 5 and not 12.
  EXPECT_EQ(L()._CurBombIdList, (std::vector<int>{2, 2}));
  EXPECT_EQ(L()._CurBombNumDict.at(2), 5);
  EXPECT_EQ(L().BombNum(), 5);
}

TEST_F(StockTest, MalformedRowGivesNoBombsAndSaysWhy) {
  engine::LogCapture log;
  Load("1|x", "2|3");
  EXPECT_TRUE(L()._CurBombIdList.empty());
  EXPECT_EQ(L().BombNum(), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "bombIdStr \"1|x\""));
  // The first row has an id that is not a number, the second has two ids for one count. Clearing
  // the log keeps the first row's message from satisfying the check on the second.
  log.Clear();
  Load("1|2", "3");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "level 1"));
  EXPECT_EQ(L().ShowABomb(), -1);
}

TEST_F(StockTest, ThrowingTheLastOfAKindMovesTheSelection) {
  Load("1|2|3", "1|0|2");
  std::vector<int> selections, changes;
  L().SelectBombChange.Add([&](int pos) { selections.push_back(pos); });
  L().BombNumChange.Add([&](int id) { changes.push_back(id); });
  EXPECT_EQ(L().ShowABomb(), 1);
  // Throwing reports the new count at once but leaves the selection on the emptied id 1. The move
  // to another kind happens in the next ShowABomb, so no selection event has been recorded yet.
  EXPECT_EQ(L().RemoveBomb(), 1);
  EXPECT_EQ(changes, (std::vector<int>{1}));
  EXPECT_TRUE(selections.empty());
  EXPECT_EQ(L().ShowABomb(), 3) << "id 2 has none left, id 3 is next";
  EXPECT_EQ(selections, (std::vector<int>{3}));
  EXPECT_EQ(L().RemoveBomb(), 3);
  EXPECT_EQ(L().RemoveBomb(), 3);
  EXPECT_EQ(L().BombNum(), 0);
  EXPECT_EQ(L().RemoveBomb(), -1);
  EXPECT_EQ(L().ShowABomb(), -1);
}

TEST_F(StockTest, WaitingDetonatorBombsHoldTheSelection) {
  Load("0|1", "1|2");
  int waiting = 1;
  // The lambda reads the local by reference, so the test can change the answer between two calls
  // without setting the callout again.
  L()._callouts._bomb0ListCount = [&] { return waiting; };
  EXPECT_EQ(L().RemoveBomb(), 0);
  EXPECT_EQ(L().ShowABomb(), -1) << "the detonator bomb still waits: no new kind yet";
  EXPECT_EQ(L()._selectBombID, 0);
  waiting = 0;
  EXPECT_EQ(L().ShowABomb(), 1);
}

TEST_F(StockTest, OutcomeStopsTheStock) {
  Load("1", "3");
  L()._isSuccess = true;
  EXPECT_EQ(L().ShowABomb(), -1);
  EXPECT_EQ(L().RemoveBomb(), -1);
  // The refused throw must not touch the stock, so the count is still 3.
  EXPECT_EQ(L()._CurBombNumDict.at(1), 3);
}

TEST_F(StockTest, SpecialLevelsEveryFifthAndEndlessBombs) {
  LoadTable();
  for (int level : {1, 2, 3, 4, 5, 10, 15}) {
    // Cleared before each load, so that a true read afterwards was set by that load; 10 and 15
    // follow 5 and would otherwise pass on a leftover value.
    L()._isSpecial = false;
    PlayerData::Instance().SetCurLevel(level);
    L().LoadLevel();
    EXPECT_EQ(L()._isSpecial, level % 5 == 0) << level;
  }
  L()._isInfiniteBomb = true;
  // With the infinite flag set, counts of zero do not block the stock: the total reads 1 and id 2
  // can still be shown.
  Load("2|4", "0|0");
  EXPECT_EQ(L().BombNum(), 1);
  EXPECT_EQ(L().ShowABomb(), 2);
}

TEST_F(StockTest, FreshRecordFillsQueueAndWindowInTableOrder) {
  // The table is replaced by ten rows, in the list and in the dictionary alike, so the expected
  // orders can be written out.
  L()._levelConfigList.clear();
  L()._levelConfigDict.clear();
  for (int id = 1; id <= 10; ++id) {
    L()._levelConfigList.push_back(Row(id, "1", "3"));
    L()._levelConfigDict.emplace(id, Row(id, "1", "3"));
  }
  L().LoadLevel();
  EXPECT_EQ(P()._threeBuildingList, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(P()._buildingList, (std::vector<int>{4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(L().CurLevelConfig().id, 1);
  // Wins: the won building leaves the window, the next of the queue joins it.
  std::vector<int> played;
  // After seven wins the window holds 8, 9, 10 and the queue is empty. The eighth win takes 8 out
  // before the refill, so the refill is 1 to 8, and 1 moves on into the window.
  for (int win = 0; win < 8; ++win) {
    played.push_back(L().CurLevelConfig().id);
    L().RemoveFromThreeBuildingList();
    L().LoadLevel();
  }
  EXPECT_EQ(played, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  // The queue ran dry: refilled with every id not in the window, in table order.
  EXPECT_EQ(P()._threeBuildingList, (std::vector<int>{9, 10, 1}));
  EXPECT_EQ(P()._buildingList, (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(L().CurLevelConfig().id, 9);
}

TEST_F(StockTest, EmptyQueueRefillsAroundTheWindow) {
  L()._levelConfigList.clear();
  L()._levelConfigDict.clear();
  for (int id = 1; id <= 8; ++id) {
    L()._levelConfigList.push_back(Row(id, "1", "3"));
    L()._levelConfigDict.emplace(id, Row(id, "1", "3"));
  }
  // The window is full and the queue is empty: the load must leave the window as it is, queue the
  // five other ids and play the window's first entry, 2.
  P()._threeBuildingList = {2, 5, 7};
  P()._buildingList.clear();
  L().LoadLevel();
  EXPECT_EQ(P()._buildingList, (std::vector<int>{1, 3, 4, 6, 8}));
  EXPECT_EQ(L().CurLevelConfig().id, 2);
}

TEST_F(StockTest, NextBuildingStepsThroughTheWindowAndWraps) {
  LoadTable();
  L().LoadLevel();
  // A copy, so the expected ids stay fixed even if the player data changes during the steps.
  const auto window = P()._threeBuildingList;
  ASSERT_EQ(window.size(), 3u);
  Steps(3);
  // These are the window indexes expected after each call, starting from index 0; the third call
  // wraps round.
  for (int step : {1, 2, 0}) {
    L().NextBuilding();
    Seconds(0.7f);
    EXPECT_EQ(L().CurLevelConfig().id, window[size_t(step)]);
    ASSERT_TRUE(L().levelGo());
    EXPECT_EQ(L().levelGo()->transform()->localScale(), glm::vec3(1.0f)) << "the new building at full size";
  }
  // Only one building stands under the environment root, beside the world scenery.
  int buildings = 0;
  for (engine::Transform* t : L().envRoot()->transform()->Children())
    if (t->gameObject()->GetComponent<LevelController>()) ++buildings;
  EXPECT_EQ(buildings, 1);
}

TEST_F(StockTest, MissingBuildingLogsTheLoadErrorAndLeavesNoBuilding) {
  engine::LogCapture log;
  auto row = Row(77, "1", "1");
  row.path = "Buildings/NoSuchBuilding";
  L().LoadLevel(row);
  Steps(3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "加载出错"));
  EXPECT_FALSE(L().levelGo());
  EXPECT_FALSE(L().levelController());
}

TEST_F(StockTest, WorldLoadsOnceAndReloadRunsTheCallBack) {
  LoadTable();
  int calls = 0;
  L().LoadWorld([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  engine::GameObject* first = L().worldGo();
  ASSERT_TRUE(first);
  L().LoadWorld([&] { ++calls; });
  EXPECT_EQ(calls, 1) << "scenery already there: no call back";
  PlayerData::Instance().SetCurWorld(3);
  // ReLoadWorld takes no world number, so the new one is put into the player data first.
  L().ReLoadWorld([&] { ++calls; });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(L().worldGo()->name(), "World_3");
  EXPECT_EQ(L().CurWorldConfig().id, 3);
}

TEST_F(StockTest, StartLevelRunsOnceAndReportsTheFirstStartOnce) {
  Load("1", "3");
  std::vector<std::string> calls;
  L()._callouts._handCreateBomb = [&] { calls.push_back("bomb"); };
  L()._callouts._openGamePanel = [&] { calls.push_back("hud"); };
  L()._callouts._sendLevelStart = [&](const std::string& id) { calls.push_back("start" + id); };
  L()._callouts._sendLevelStartOnce = [&](const std::string& id) { calls.push_back("once" + id); };
  L().StartLevel();
  L().StartLevel();
  EXPECT_TRUE(L().IsStart());
  EXPECT_EQ(calls, (std::vector<std::string>{"bomb", "hud", "start1", "once1"}));
  EXPECT_EQ(P().LevelStartOnceDict.at(1), 1);
  calls.clear();
  // Loading clears the started state but not the entry in LevelStartOnceDict, so the second start
  // sends everything except the once-only report.
  Load("1", "3");  // the same level again
  EXPECT_FALSE(L().IsStart());
  L().StartLevel();
  EXPECT_EQ(calls, (std::vector<std::string>{"bomb", "hud", "start1"}));
}

// Bombs are copies of the tuning asset's templates; one without a rigid body gives none.
TEST_F(StockTest, CreateBombCopiesTheTemplateWithGravityOff) {
  Load("0|1", "2|1");
  // The bomb id is the index into this list: id 0 gets the template without a rigid body, id 1 the
  // one with it.
  auto& list = GlobalConfig::Instance().prefab_BombList;
  list = {"Env/Barrel", "Env/Human"};  // stand-ins: one without, one with a rigid body
  std::vector<int> inits;
  L()._callouts._bombInitAndSkin = [&](engine::GameObject*, int id) {
    inits.push_back(id);
    return true;
  };
  engine::GameObject* hand = engine::GameObject::Create("Hand");
  EXPECT_EQ(L().CreateBomb(0, hand->transform()), nullptr);
  engine::GameObject* bomb = L().CreateBomb(1, hand->transform());
  ASSERT_TRUE(bomb);
  EXPECT_EQ(bomb->transform()->parent(), hand->transform());
  EXPECT_FALSE(bomb->GetComponent<engine::Rigidbody>()->useGravity());
  // The refused copy of id 0 never reached the init callout, so 1 is the single entry.
  EXPECT_EQ(inits, (std::vector<int>{1}));
  // The pending selection decides: id 0 is selected and has bombs, so its template is used.
  EXPECT_EQ(L().CreateBomb(hand->transform()), nullptr);
  L()._isFail = true;
  EXPECT_EQ(L().CreateBomb(hand->transform()), nullptr) << "no bombs after the outcome";
  // The list belongs to a singleton and would otherwise keep these templates for the tests that
  // follow.
  list.clear();
}
