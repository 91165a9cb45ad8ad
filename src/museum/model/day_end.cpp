/*
 * Settles one day on the current save, in an order that matters. The seal moves first, because its
 * new value decides whether the curator gets a night at all. Only a surviving museum goes on to
 * income, rest, ageing, the new-day event and finally the save, which therefore holds all of those
 * changes.
 */
#include "museum/model/day_end.hpp"

#include "core/model/event_handler.hpp"
#include "core/save/museum_info.hpp"
#include "core/save/save_data.hpp"
#include "core/save/save_store.hpp"
#include "engine/base/log.hpp"

DayEndResult EndTheDay(SaveStore& store, SettleType settleType, int cost) {
    DayEndResult r;
    SaveData* save = store.CurrentSave();
    if (!save || !save->playerInfo || !save->museumInfo) return r;
    PlayerInfo& player = *save->playerInfo;
    MuseumInfo& museum = *save->museumInfo;
    r.done = true;
    r.settleType = settleType;

    float delta = 0;
    if (settleType == SettleType::休整)
        delta = PlayerInfo::CalculateDailySealChange(
                    player.SurvivalDays(), museum.GetStageSealBonusCoefficient(), museum.GetTotalSealLevel())
                    .NetChange;
    else
        delta = -static_cast<float>(cost);
    // Measured around the call since AddSeal keeps the seal in range: a seal of 3 with a cost of 5
    // reports -3, not -5.
    const float sealBefore = museum.sealValue;
    museum.AddSeal(delta);
    r.sealValue = museum.sealValue;
    r.sealAdd = museum.sealValue - sealBefore;

    if (museum.sealValue <= 0) {
        r.gameOver = true;
        store.OnPlayerDeath();
        museum.SealLifted();
        engine::Log::Info("[封印] 封印值归零，邪神复苏，游戏结束");
        return r;
    }

    const float income = museum.SettleBoothInterest();
    player.coin += income;
    r.coinAdd = income;
    r.coinValue = player.coin;

    // Day count and San are read before StartRest, so the result describes the day that ended and
    // sanAdd is the real gain.
    r.survivalDays = player.SurvivalDays();
    r.sanValue = player.sanValue;
    player.StartRest(settleType);
    r.sanAdd = player.sanValue - r.sanValue;

    museum.StartRest(player);
    museum.AgeExhibits();
    EventHandler::CallOnNewDay();
    r.saved = store.SaveCurrentGame();
    return r;
}
