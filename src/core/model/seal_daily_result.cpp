/*
 * Works out a stepped multiplier from a day count, and a day count from the current player plus
 * the recorded deaths.
 */
#include "core/model/seal_daily_result.hpp"

#include "core/model/death_leaderboard.hpp"
#include "core/model/game_data.hpp"
#include "core/model/player_info.hpp"

float SealStageMultiplier(int operatingDays) {
    // Bounds are tested from the top down: 20 days gives 1.9, 21 gives 2.1.
    if (operatingDays > 20) return 2.1f;
    if (operatingDays >= 11) return 1.9f;
    if (operatingDays >= 6) return 1.8f;
    return 1.0f;
}

int MuseumOperatingDays() {
    int days = GameData::player() ? GameData::player()->SurvivalDays() : 0;
    if (const DeathLeaderboard* deaths = GameData::deathLeaderboard())
        for (const auto& r : deaths->records) days += r.survivalDays;
    return days;
}
