/*
 * Takes the player's save through its life on disk: first start, older files, damaged files,
 * encryption and writers killed halfway. PlayerData loads its file when Instance() is first
 * called, so a test that needs a certain file writes it before that call. The fixture is built
 * anew for each test and brings its own harness, so no save carries over. Unreadable content is
 * expected to survive in a side copy ending in ".corrupt" while play goes on from defaults.
 */
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/data/DesCode.h"
#include "game/data/FileTool.h"
#include "game/data/PlayerData.h"
#include "game/data/PlayerDataParam.h"
#include "harness/Harness.h"

namespace fs = std::filesystem;

namespace {

// A missing file gives an empty string, just as an empty file does, so use fs::exists where the
// difference matters.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The stream closes when the function returns, so the full text is on disk before the caller
// starts the load.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

class PlayerDataTest : public ::testing::Test {
protected:
  std::string SavePath() const { return _h.DataDir() + "/PlayerData"; }
  harness::Harness _h;
};

// Used for both a first start and a damaged save, so the two are held to the same defaults.
void ExpectNewRecord(const PlayerDataParam& p) {
  EXPECT_TRUE(p._isA);
  EXPECT_EQ(p._level, 1);
  EXPECT_EQ(p._world, 0);
  EXPECT_EQ(p._coin, 0);
  EXPECT_TRUE(p._isNeedGuide);
  EXPECT_FALSE(p._guideStep1Over);
  for (bool flag : {p._isFirstPlayGameAndLoadHomePanel, p._isFirstPlayGameAndLoadGamePanel,
                    p._isFirstPlayGameAndLoadWinPanel, p._isFirstPlayGameAndLoadLosePanel,
                    p._isFirstPlayGameAndLoadRevivePanel, p._isFirstPlayGameAndLoadSkinPanel,
                    p._isFirstPlayGameAndLoadBombUpPanel, p._isFirstPlayGameAndLoadWorldMapPanel,
                    p._isFirstPlayGameAndLoadTreasureBoxPanel, p._isFirstPlayGameAndLoadRewardPanel})
    EXPECT_TRUE(flag);
  EXPECT_TRUE(p._bombDamage.empty());
  EXPECT_TRUE(p._worldUnlockDict.empty());
}

}  // namespace

TEST_F(PlayerDataTest, FirstStartWritesEmptyObjectAndGivesNewRecordDefaults) {
  // Instance() then creates the file as a bare "{}". The defaults come from the record itself, for
  // members that the file does not name.
  ASSERT_FALSE(fs::exists(SavePath()));
  PlayerData& data = PlayerData::Instance();
  EXPECT_EQ(ReadText(SavePath()), "{}");
  EXPECT_EQ(data.CurLevel(), 1);
  EXPECT_TRUE(data.IsA());
  ExpectNewRecord(data.playerData);
}

TEST_F(PlayerDataTest, OlderFileWithoutSomeMembersKeepsDefaultsForThem) {
  // JSON keys are text, so "3" has to become the integer key 3. The unknown member is skipped and
  // does not spoil the others.
  WriteText(SavePath(), R"({"_level":7,"_coin":120,"_bombDamage":{"Gen":16.5},"_worldUnlockDict":{"0":0,"3":3},"_unknown":5})");
  PlayerData& data = PlayerData::Instance();
  EXPECT_EQ(data.CurLevel(), 7);
  EXPECT_EQ(data.CurCoin(), 120);
  EXPECT_FLOAT_EQ(data.playerData._bombDamage.at("Gen"), 16.5f);
  EXPECT_EQ(data.playerData._worldUnlockDict, (std::map<int, int>{{0, 0}, {3, 3}}));
  EXPECT_TRUE(data.IsA());
  EXPECT_TRUE(data.playerData._isNeedGuide);
  EXPECT_EQ(data.playerData._world, 0);
}

TEST_F(PlayerDataTest, SavingTwiceWritesIdenticalBytesInFieldOrder) {
  PlayerData& data = PlayerData::Instance();
  PlayerDataParam& p = data.playerData;
  p._coin = 55;
  // Filled out of order on purpose: the file must list Ball, Black, Gen. Floats keep a short form,
  // 27.3 and 20.0, without the digits that widening to double would add.
  p._bombDamage = {{"Gen", 16}, {"Black", 20}, {"Ball", 27.3f}};
  p._bombSkinDict[1] = {{0, true}, {2, false}};
  p.TimeEventDict["Time_5"] = "Time_5";
  p._buildingList = {3, 1, 2};
  data.SavePlayerData();
  std::string first = ReadText(SavePath());
  data.SavePlayerData();
  EXPECT_EQ(ReadText(SavePath()), first);
  EXPECT_EQ(first.find('\n'), std::string::npos);
  // Searching backwards from position 0 can match only at the very start, so this pins the first
  // members and their order.
  EXPECT_EQ(first.rfind(R"({"_isA":true,"_PlayGameTotalTime":0,"_TotalTime":0,"_level":1,)", 0), 0u) << first;
  EXPECT_NE(first.find(R"("_bombDamage":{"Ball":27.3,"Black":20.0,"Gen":16.0})"), std::string::npos) << first;
  EXPECT_NE(first.find(R"("_bombSkinDict":{"1":{"0":true,"2":false}})"), std::string::npos) << first;
  // The closing brace in the pattern pins this member as the last of its object.
  EXPECT_NE(first.find(R"("_adOpenAllChestTimes":0})"), std::string::npos) << first;
  // What was written reads back as the same record.
  std::vector<std::string> errors;
  auto back = PlayerDataParam::FromJson(first, errors);
  ASSERT_TRUE(back);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(back->ToJson(), first);
}

TEST_F(PlayerDataTest, PlayGameTotalTimeIsWholeMinutes) {
  PlayerData& data = PlayerData::Instance();
  // The total is in seconds and the minutes are rounded down: 119 gives 1 and 120 gives 2.
  data.SetTotalTime(119);
  EXPECT_EQ(data.PlayGameTotalTime(), 1);
  data.SetTotalTime(120);
  EXPECT_EQ(data.PlayGameTotalTime(), 2);
}

struct DamagedSave {
  const char* name;
  std::string content;
};

// Combines the save fixture with a parameter, so every damaged text gets a fresh data folder.
class DamagedSaveTest : public PlayerDataTest, public ::testing::WithParamInterface<DamagedSave> {};

TEST_P(DamagedSaveTest, IsKeptAsideAndDefaultsLoad) {
  WriteText(SavePath(), GetParam().content);
  engine::LogCapture log;
  // This one call has to notice the damage, copy the bytes aside, reset the live file to "{}" and
  // leave the defaults in memory.
  PlayerData& data = PlayerData::Instance();
  ExpectNewRecord(data.playerData);
  EXPECT_EQ(ReadText(SavePath() + ".corrupt"), GetParam().content);
  EXPECT_EQ(ReadText(SavePath()), "{}");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, SavePath())) << "the error names the file";
  // Later saves go to the live file; the kept copy stays as it was.
  data.playerData._coin = 9;
  data.SavePlayerData();
  EXPECT_NE(ReadText(SavePath()).find("\"_coin\":9"), std::string::npos);
  EXPECT_EQ(ReadText(SavePath() + ".corrupt"), GetParam().content);
}

// Nothing is salvaged from a broken text: the truncated case still shows "_level":12, yet level 1
// is expected. The array is valid JSON but has no members to read, and a file of length zero is
// reported as an error like the others.
INSTANTIATE_TEST_SUITE_P(Saves, DamagedSaveTest,
                         ::testing::Values(DamagedSave{"Truncated", R"({"_isA":true,"_level":12,"_co)"},
                                           DamagedSave{"NotJson", "garbage\x01\x02"},
                                           DamagedSave{"NotAnObject", "[1,2,3]"},
                                           DamagedSave{"Empty", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerDataTest, MemberOfWrongKindKeepsItsDefaultAndTheOriginalIsCopied) {
  // The text parses, so only the two unfit members fall back and the 30 coins load. The original
  // is copied because the next save would overwrite the values that could not be read.
  std::string text = R"({"_level":"twelve","_coin":30,"_worldUnlockDict":{"x":1}})";
  WriteText(SavePath(), text);
  engine::LogCapture log;
  PlayerData& data = PlayerData::Instance();
  EXPECT_EQ(data.CurLevel(), 1);
  EXPECT_EQ(data.CurCoin(), 30);
  EXPECT_TRUE(data.playerData._worldUnlockDict.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"_level\" should be an integer"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"_worldUnlockDict\" should be integer keys"));
  EXPECT_EQ(ReadText(SavePath() + ".corrupt"), text);
}

TEST_F(PlayerDataTest, SecondCorruptFileDoesNotReplaceTheFirstCopy) {
  // With the plain copy name taken, the next copy gets a number, so the earliest evidence is not
  // lost.
  WriteText(SavePath() + ".corrupt", "older");
  WriteText(SavePath(), "newer");
  PlayerData::Instance();
  EXPECT_EQ(ReadText(SavePath() + ".corrupt"), "older");
  EXPECT_EQ(ReadText(SavePath() + ".1.corrupt"), "newer");
}

TEST_F(PlayerDataTest, EncryptedFormRoundTripsAndWrongKeyIsKeptAside) {
  // IJsonData takes the derived type as its parameter, so this local struct gets an instance of
  // its own, apart from PlayerData.
  struct Encrypted : IJsonData<Encrypted> {};
  Encrypted& e = Encrypted::Instance();
  EXPECT_EQ(e.InitData("Enc", true, true), "{}");
  std::string json = R"({"_level":3,"_name":"中文"})";
  ASSERT_TRUE(e.SaveData(json));
  std::string onDisk = ReadText(_h.DataDir() + "/Enc");
  // The file is one unbroken line of Base64. Decrypting it directly below shows that it holds
  // nothing besides the encrypted text.
  EXPECT_EQ(onDisk.find('\n'), std::string::npos);
  EXPECT_EQ(onDisk.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
  EXPECT_EQ(DesCode::DecryptDES(onDisk, DesCode::PassWord()), json);
  EXPECT_EQ(e.InitData("Enc", true, true), json);

  // The same file under another device's password cannot be read: kept aside, fresh start.
  engine::PlayerPrefs::SetString("KeyString", "zz99yy88");
  engine::LogCapture log;
  // DesCode takes its password from KeyString, so the changed value makes decryption fail. The
  // copy must be byte for byte the old file, which the old password could still open.
  EXPECT_EQ(e.InitData("Enc", true, true), "{}");
  EXPECT_EQ(ReadText(_h.DataDir() + "/Enc.corrupt"), onDisk);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot be decrypted"));
}

TEST_F(PlayerDataTest, MemoryOnlyRecordTouchesNoFile) {
  struct Memory : IJsonData<Memory> {};
  Memory& m = Memory::Instance();
  // With both flags off the record starts as "{}" and saving reports false instead of writing.
  EXPECT_EQ(m.InitData("Mem", false, false), "{}");
  EXPECT_FALSE(m.SaveData("{\"a\":1}"));
  EXPECT_FALSE(fs::exists(_h.DataDir() + "/Mem"));
}

// A process killed at any moment of a save loop leaves a complete, parseable save behind.
TEST_F(PlayerDataTest, KillDuringSaveLoopNeverLeavesDamagedFile) {
  PlayerData& data = PlayerData::Instance();
  for (int i = 0; i < 200; ++i) data.playerData._buildingList.push_back(i);  // a larger file
  // A complete save must exist before the first fork, because a child may be killed before it
  // finishes one of its own.
  data.SavePlayerData();
  for (int round = 0; round < 5; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child loops until it is killed and must never leave this block, or it would go on to run
    // the rest of the tests as a second process.
    if (pid == 0) {
      for (int i = 0;; ++i) {
        data.playerData._coin = i;
        data.SavePlayerData();
      }
    }
    // The wait grows from 20 to 48 milliseconds in steps of 7, so the kill lands at a different
    // point in each round.
    usleep(20000 + round * 7000);
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting makes sure the child is gone before its file is read, and it leaves no zombie.
    // SIGKILL cannot be caught, so the child gets no chance to flush or tidy up.
    waitpid(pid, &status, 0);
    std::vector<std::string> errors;
    auto parsed = PlayerDataParam::FromJson(ReadText(SavePath()), errors);
    ASSERT_TRUE(parsed) << "round " << round;
    EXPECT_TRUE(errors.empty());
    // The full list shows that the save is whole and not merely parseable.
    EXPECT_EQ(parsed->_buildingList.size(), 200u);
  }
  // What the killed writers left behind is cleared when the file is opened next.
  FileTool::DeleteStaleTemporaries(PlayerData::kFileName);
  for (const auto& entry : fs::directory_iterator(_h.DataDir()))
    EXPECT_EQ(entry.path().filename().string().find("PlayerData.tmp"), std::string::npos) << entry.path();
}
