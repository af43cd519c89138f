#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

// All progress of the player. JSON member names are the field names, in this order.
// The defaults below are those of a new record; first-run gaps in the maps are filled by the
// services that own them.
class PlayerDataParam {
public:
  bool _isA = true;                     // player group flag ("A_"/"B_" analytics prefix)
  int _PlayGameTotalTime = 0;           // whole minutes played, _TotalTime / 60
  int _TotalTime = 0;                   // seconds played
  int _level = 1;                       // current level number
  int _world = 0;                       // current world id
  int _coin = 0;
  int _diamond = 0;
  int _honor = 0;
  std::vector<int> _buildingList;       // building pool of level selection
  std::vector<int> _threeBuildingList;  // the three buildings on offer
  std::map<std::string, int> _bombMaterialNum;           // bomb kind -> materials owned
  std::map<std::string, int> _upNeedBombMaterialNum;     // bomb kind -> materials for the next upgrade
  std::map<std::string, int> _bombLevel;                 // bomb kind -> upgrade level
  std::map<std::string, float> _bombDamage;              // bomb kind -> damage
  std::map<std::string, float> _bombRadius;              // bomb kind -> blast radius
  std::map<std::string, bool> _bombMaterialIsUnlocked;   // bomb kind -> unlocked
  int _curUnlockedBombMaterial = 0;                      // bomb material kinds unlocked
  std::map<int, int> _curBombSkinDict;                   // bomb id -> current skin id
  int _curHandSkin = 0;
  std::map<int, int> _bombUnlockDict;                    // bomb ids whose unlock notice was shown
  std::map<int, int> _worldChestDict;                    // world id -> levels won toward its chest; -1 stops
  std::map<int, int> _worldUnlockDict;                   // unlocked world ids
  std::map<int, int> _worldAreaUnlockDict;               // unlocked map area ids
  std::map<int, std::map<int, bool>> _bombSkinDict;      // bomb id -> skin id -> owned
  std::map<int, bool> _handSkinDict;                     // hand skin id -> owned
  bool _isNeedGuide = true;
  bool _guideStep1Over = false;
  bool _isFirstPlayGameAndLoadHomePanel = true;
  bool _isFirstPlayGameAndLoadGamePanel = true;
  bool _isFirstPlayGameAndLoadWinPanel = true;
  bool _isFirstPlayGameAndLoadLosePanel = true;
  bool _isFirstPlayGameAndLoadRevivePanel = true;
  bool _isFirstPlayGameAndLoadSkinPanel = true;
  bool _isFirstPlayGameAndLoadBombUpPanel = true;
  bool _isFirstPlayGameAndLoadWorldMapPanel = true;
  bool _isFirstPlayGameAndLoadTreasureBoxPanel = true;
  bool _isFirstPlayGameAndLoadRewardPanel = true;
  std::map<std::string, std::string> TimeEventDict;      // play-time analytics events already sent
  std::map<int, int> LevelStartOnceDict;                 // level ids whose first start was reported
  int _adOpenChestTimes = 0;
  int _adOpenChestTimesClick = 0;
  int _adOpenChestTimesFinish = 0;
  int _adDoubleRewardTimesClick = 0;
  int _adDoubleRewardTimesFinish = 0;
  int _adOpenAllChestTimes = 0;

  // One line of JSON, members in field order.
  std::string ToJson() const;
  // The defaults overwritten by every member present in `json`. Empty when the text is not a
  // JSON object; members of the wrong kind keep their defaults and are described in `errors`.
  static std::optional<PlayerDataParam> FromJson(const std::string& json, std::vector<std::string>& errors);
};
