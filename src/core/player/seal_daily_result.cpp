/*
 * Ages the museum through PlayerInfo's lookups, counting 0 for a missing curator or leaderboard,
 * and maps a day count to a stepped multiplier.
 */
#include "core/player/seal_daily_result.hpp"

#include "core/player/death_leaderboard.hpp"
#include "core/player/player_info.hpp"

float SealStageMultiplier(int operatingDays) {
    // Tested from the highest step down: 20 days gives 1.9, 21 gives 2.1.
    if (operatingDays > 20) return 2.1f;
    if (operatingDays >= 11) return 1.9f;
    if (operatingDays >= 6) return 1.8f;
    return 1.0f;
}

int MuseumOperatingDays() {
    const PlayerInfo* current = PlayerInfo::CurrentPlayer();
    int days = current ? current->SurvivalDays() : 0;
    if (const DeathLeaderboard* deaths = PlayerInfo::CurrentDeathLeaderboard())
        for (const auto& r : deaths->records) days += r.survivalDays;
    return days;
}
