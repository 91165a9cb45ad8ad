#pragma once
// The dead curators of this museum, in order of death, kept in death_leaderboard.json.
#include <string>
#include <vector>

#include "engine/base/json_record.hpp"

class PlayerInfo;

class DeathRecord {
  public:
    std::string uid;
    std::string playerName;
    int survivalDays = 0;
    int layFlatDays = 0;
    int sTaskCompleteCount = 0;
    int taskCompleteCount = 0;
    std::string curatorid;
    std::string deathTime;  // UTC, "yyyy-MM-dd HH:mm:ss"

    SM_JSON_FIELDS(uid, playerName, survivalDays, layFlatDays, sTaskCompleteCount, taskCompleteCount,
                   curatorid, deathTime)
};

class DeathLeaderboard {
  public:
    static constexpr size_t kMaxRecords = 100;

    std::vector<DeathRecord> records;

    SM_JSON_FIELDS(records)

    // Appends the curator's record; a full list (100) takes no more.
    void AddRecord(const PlayerInfo& player);
    void Clear() { records.clear(); }
};
