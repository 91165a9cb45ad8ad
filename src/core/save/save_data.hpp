#pragma once
// The root record of the save file: the curator, the ruins run, the museum and the day's advert
// counters. Every record is always written; after reading, all four are present until the
// load hooks drop the run record of a resting curator.
#include <map>
#include <optional>
#include <string>

#include "core/model/daily_ad_limit.hpp"
#include "core/player/player_info.hpp"
#include "core/save/museum_info.hpp"
#include "core/save/save_store.hpp"
#include "ruins/model/game_info.hpp"

class SaveData {
  public:
    std::optional<PlayerInfo> playerInfo;
    std::optional<GameInfo> gameInfo;  // the run in progress; absent in the museum
    std::optional<MuseumInfo> museumInfo;
    std::optional<DailyAdLimitData> dailyAdLimit;
    // Named extra modules as JSON texts; kept in memory only.
    std::map<std::string, std::string> extraModules;

    SM_JSON_FIELDS(playerInfo, gameInfo, museumInfo, dailyAdLimit)

    // Stores the record's JSON text under the key, replacing an earlier entry.
    template <class M>
    void SaveModule(const std::string& moduleKey, const M& moduleData) {
        extraModules[moduleKey] = engine::json::Dump(moduleData, false);
    }

    // Lets each record copy its live state in (explorer position, circle radius).
    void OnBeforeSave();
    // Rebuilds what the file does not hold; a resting curator's run record is dropped.
    void OnAfterLoad();
};

template <class M>
void SaveStore::SaveExtraModule(const std::string& key, const M& data) {
    if (auto* save = CurrentSave()) save->SaveModule(key, data);
}
