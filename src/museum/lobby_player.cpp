/*
 * Ends the museum day behind a confirmation. AskRest chooses the popup by whether today's task is
 * complete, and its confirm button calls DoRest, which settles through EndTheDay and then shows
 * either the game-over hint or the daily settlement. The dayEnding_ flag guards the whole path:
 * after a finished settlement or an exception it stays set, and later calls are refused.
 */
#include "museum/lobby_player.hpp"

#include <exception>

#include "core/model/settings.hpp"
#include "core/save/game_data.hpp"
#include "core/save/museum_info.hpp"
#include "core/save/save_store.hpp"
#include "engine/base/log.hpp"
#include "museum/model/day_end.hpp"
#include "ui/global_hint_manager.hpp"

void LobbyPlayer::AskRest() {
    auto* hints = GlobalHintManager::Instance();
    MuseumInfo* museum = GameData::museumInfo();
    if (!hints || !museum || dayEnding_) return;
    engine::Ref<LobbyPlayer> self(this);
    if (museum->todayTaskIsComplete)
        hints->ShowBoxPopup(
            kRestText, "休整", "取消", [] {}, "确定",
            [self] {
                // The popup can outlive this component, so the reference is tested when the button
                // is pressed.
                if (self) self->DoRest(SettleType::休整, 0);
            });
    else
        hints->ShowBoxPopup(
            kLayFlatText, "躺平", "取消", [] {}, "确定",
            [self] {
                if (self) self->DoRest(SettleType::躺平, Settings::deductSeal);
            });
}

bool LobbyPlayer::DoRest(SettleType settleType, int cost) {
    if (dayEnding_) {
        engine::Log::Warning("[休整] 今天已经结束，等待博物馆重新载入");
        return false;
    }
    SaveStore* store = GameData::Store();
    if (!store || !store->CurrentSave()) return false;
    // Set before settling, so a call arriving during EndTheDay is already refused.
    dayEnding_ = true;
    DayEndResult r;
    try {
        r = EndTheDay(*store, settleType, cost);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[休整] 结算出错: ") + e.what());
        return false;
    }
    if (!r.done) {
        // Nothing was settled, so the flag is released and the player can try again.
        dayEnding_ = false;
        return false;
    }
    auto* hints = GlobalHintManager::Instance();
    if (r.gameOver) {
        if (hints) hints->GameOverHint();
        return true;
    }
    engine::Log::InfoF("[休整] 第{0}天结束：封印值 {1}，收入 {2}", r.survivalDays, r.sealValue, r.coinAdd);
    if (hints)
        hints->DailySettlement(r.settleType, r.survivalDays, r.sanValue, r.sanAdd, r.sealValue, r.sealAdd,
                               r.coinValue, r.coinAdd);
    return true;
}
