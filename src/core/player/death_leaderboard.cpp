/*
 * Condenses a curator's PlayerInfo into one record, stamped with the current UTC time, and appends
 * it while the list has room.
 */
#include "core/player/death_leaderboard.hpp"

#include "core/model/utc_time.hpp"
#include "core/player/player_info.hpp"

void DeathLeaderboard::AddRecord(const PlayerInfo& player) {
    if (records.size() >= kMaxRecords) return;
    DeathRecord record;
    // The total spans every task level, so counts of {1: 4, 2: 3} give 7, with the 3 also reported
    // as sTaskCompleteCount.
    int total = 0;
    for (const auto& [key, count] : player.taskFinishCount) total += count;
    const int* sTasks = player.taskFinishCount.TryGet(2);
    record.uid = player.uid;
    record.playerName = "Player";
    record.survivalDays = player.SurvivalDays();
    record.layFlatDays = player.layFlatDays;
    record.sTaskCompleteCount = sTasks ? *sTasks : 0;
    record.taskCompleteCount = total;
    record.deathTime = utc_time::DateTimeText();
    records.push_back(std::move(record));
}
