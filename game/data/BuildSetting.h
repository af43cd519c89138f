#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/assets/TypeInfo.h"
#include "game/data/AdChannelsType.h"
#include "game/data/TuningAsset.h"

// Per-build switches ("BuildSetting"), changed at run time by the host's messages; run-time
// changes are not saved.
class BuildSetting : public TuningAsset<BuildSetting> {
public:
  static constexpr const char* kPath = "BuildSetting";

  bool adEnable = true;            // false: no ad is reported available
  bool adDefaultEnable = false;    // true: ad requests succeed at once without showing
  bool isOrvelShowToast = false;   // the host shows the game's toasts
  bool showMoreGame = false;       // the home screen shows "more games"
  bool showCompanyInfo = false;    // the start screen shows the publisher block
  AdChannelsType adChannel = AdChannelsType::VIVO;

  // Registers a call back for EventChange; the id unregisters it.
  int AddEventChange(std::function<void()> callBack) {
    eventChange.emplace_back(++_lastEventId, std::move(callBack));
    return _lastEventId;
  }
  void RemoveEventChange(int id) {
    std::erase_if(eventChange, [id](const auto& e) { return e.first == id; });
  }
  // Runs every registered call back in registration order (after showMoreGame or
  // showCompanyInfo changed).
  void EventChange() {
    auto callBacks = eventChange;  // a call back may unregister itself
    for (auto& [id, callBack] : callBacks)
      if (callBack) callBack();
  }

  std::vector<std::pair<int, std::function<void()>>> eventChange;  // (id, call back)

  static void Reflect(engine::TypeBuilder<BuildSetting>& t) {
    t.Field<&BuildSetting::adEnable>("adEnable")
        .Field<&BuildSetting::adDefaultEnable>("adDefaultEnable")
        .Field<&BuildSetting::isOrvelShowToast>("isOrvelShowToast")
        .Field<&BuildSetting::showMoreGame>("showMoreGame")
        .Field<&BuildSetting::showCompanyInfo>("showCompanyInfo")
        .Enum<&BuildSetting::adChannel>("adChannel", {{"VIVO", 1}, {"OPPO", 2}, {"DOUYIN", 3}, {"XIAOMI", 4}});
  }

private:
  int _lastEventId = 0;  // last id handed out by AddEventChange
};
