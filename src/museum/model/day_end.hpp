#pragma once
// The end of a day in the museum on the records alone: the seal change, the game over when the
// seal breaks, the exhibit income, the curator's night, the new day's tasks, the exhibits'
// ageing and the save. The lobby avatar shows what this returns.
#include "core/player/player_info.hpp"

class SaveStore;

struct DayEndResult {
    bool done = false;      // false: nothing happened (no save in play)
    bool gameOver = false;  // the seal broke: no income, no new day, no save
    SettleType settleType = SettleType::躺平;
    int survivalDays = 0;  // the day that just ended
    int sanValue = 0;      // San before the night's recovery
    int sanAdd = 0;        // the recovery actually applied
    float sealValue = 0;   // after the change
    float sealAdd = 0;     // the change actually applied
    float coinValue = 0;   // after the income
    float coinAdd = 0;     // the income
    bool saved = false;
};

// Runs the day's end on the bound save; cost is the seal a lie-flat costs.
DayEndResult EndTheDay(SaveStore& store, SettleType settleType, int cost);
