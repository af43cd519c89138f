/*
 * Converts the player record to JSON text and back. Both directions walk the same member list in
 * VisitMembers, each passing its own callback: ToJson adds every member to an object, FromJson
 * looks each one up in the parsed object. JsonMembers does the conversion for each member's type.
 */
#include "game/data/PlayerDataParam.h"

#include "game/data/JsonMembers.h"

namespace {

// Every member in field order; one list serves writing and reading.
template <class P, class F> void VisitMembers(P& p, F&& f) {
  // The strings are the keys in the save file. Changing one makes existing saves lose that member
  // silently, since a missing key just keeps the default. A member left out of this list is
  // neither saved nor loaded.
  f("_isA", p._isA);
  f("_PlayGameTotalTime", p._PlayGameTotalTime);
  f("_TotalTime", p._TotalTime);
  f("_level", p._level);
  f("_world", p._world);
  f("_coin", p._coin);
  f("_diamond", p._diamond);
  f("_honor", p._honor);
  f("_buildingList", p._buildingList);
  f("_threeBuildingList", p._threeBuildingList);
  f("_bombMaterialNum", p._bombMaterialNum);
  f("_upNeedBombMaterialNum", p._upNeedBombMaterialNum);
  f("_bombLevel", p._bombLevel);
  f("_bombDamage", p._bombDamage);
  f("_bombRadius", p._bombRadius);
  f("_bombMaterialIsUnlocked", p._bombMaterialIsUnlocked);
  f("_curUnlockedBombMaterial", p._curUnlockedBombMaterial);
  f("_curBombSkinDict", p._curBombSkinDict);
  f("_curHandSkin", p._curHandSkin);
  f("_bombUnlockDict", p._bombUnlockDict);
  f("_worldChestDict", p._worldChestDict);
  f("_worldUnlockDict", p._worldUnlockDict);
  f("_worldAreaUnlockDict", p._worldAreaUnlockDict);
  f("_bombSkinDict", p._bombSkinDict);
  f("_handSkinDict", p._handSkinDict);
  f("_isNeedGuide", p._isNeedGuide);
  f("_guideStep1Over", p._guideStep1Over);
  f("_isFirstPlayGameAndLoadHomePanel", p._isFirstPlayGameAndLoadHomePanel);
  f("_isFirstPlayGameAndLoadGamePanel", p._isFirstPlayGameAndLoadGamePanel);
  f("_isFirstPlayGameAndLoadWinPanel", p._isFirstPlayGameAndLoadWinPanel);
  f("_isFirstPlayGameAndLoadLosePanel", p._isFirstPlayGameAndLoadLosePanel);
  f("_isFirstPlayGameAndLoadRevivePanel", p._isFirstPlayGameAndLoadRevivePanel);
  f("_isFirstPlayGameAndLoadSkinPanel", p._isFirstPlayGameAndLoadSkinPanel);
  f("_isFirstPlayGameAndLoadBombUpPanel", p._isFirstPlayGameAndLoadBombUpPanel);
  f("_isFirstPlayGameAndLoadWorldMapPanel", p._isFirstPlayGameAndLoadWorldMapPanel);
  f("_isFirstPlayGameAndLoadTreasureBoxPanel", p._isFirstPlayGameAndLoadTreasureBoxPanel);
  f("_isFirstPlayGameAndLoadRewardPanel", p._isFirstPlayGameAndLoadRewardPanel);
  f("TimeEventDict", p.TimeEventDict);
  f("LevelStartOnceDict", p.LevelStartOnceDict);
  f("_adOpenChestTimes", p._adOpenChestTimes);
  f("_adOpenChestTimesClick", p._adOpenChestTimesClick);
  f("_adOpenChestTimesFinish", p._adOpenChestTimesFinish);
  f("_adDoubleRewardTimesClick", p._adDoubleRewardTimesClick);
  f("_adDoubleRewardTimesFinish", p._adDoubleRewardTimesFinish);
  f("_adOpenAllChestTimes", p._adOpenAllChestTimes);
}

}  // namespace

std::string PlayerDataParam::ToJson() const {
  JsonMembers::Json j = JsonMembers::Json::object();
  // P is deduced as const here and as non-const in FromJson, which lets one list serve both. The
  // generic lambda is compiled once per member type, and the ordered object keeps the list's
  // order.
  VisitMembers(*this, [&](const char* name, const auto& v) { j[name] = JsonMembers::ToJson(v); });
  return j.dump();
}

std::optional<PlayerDataParam> PlayerDataParam::FromJson(const std::string& json, std::vector<std::string>& errors) {
  // The last argument turns exceptions off, so malformed text gives a discarded value instead of a
  // throw.
  JsonMembers::Json j = JsonMembers::Json::parse(json, nullptr, false);
  // Valid JSON that is not an object, such as "[]", also gives an empty result, whereas "{}" gives
  // a record of defaults.
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  PlayerDataParam p;
  // A wrong member does not stop the rest: {"_coin":"x","_level":4} gives level 4, the default
  // coin count and one entry in errors. Entries are appended, so the caller should pass an empty
  // list if it tests for errors afterwards.
  VisitMembers(p, [&](const char* name, auto& v) { JsonMembers::Read(j, name, v, errors); });
  return p;
}
