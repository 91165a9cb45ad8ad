#pragma once

// The day's seal balance when the curator rests.
struct SealDailyResult {
    float DailyRecover = 0;
    float DailyDecay = 0;
    float NetChange = 0;  // DailyRecover - DailyDecay
};

// Decay multiplier of the museum's stage, by the days the museum has been run. The museum's
// forecast and the day's settlement both read it from here so that they can never disagree.
float SealStageMultiplier(int operatingDays);

// Days the museum has been run: every dead curator's survival days plus the current curator's.
int MuseumOperatingDays();
