#pragma once

// The day's seal balance when the curator rests.
struct SealDailyResult {
    float DailyRecover = 0;
    float DailyDecay = 0;
    float NetChange = 0;  // DailyRecover - DailyDecay
};
