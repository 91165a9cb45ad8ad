#include "museum/model/succession.hpp"

#include <algorithm>

#include "core/model/config_enums.hpp"
#include "core/model/dialogue_save.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/settings.hpp"
#include "core/player/prop_use_manager.hpp"
#include "core/save/save_data.hpp"
#include "core/save/save_store.hpp"
#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"

void EndRunToMuseum(SaveData& save) {
    if (save.playerInfo && save.museumInfo) {
        MuseumInfo& museum = *save.museumInfo;
        museum.TryAddCollectedItem(save.playerInfo->inventory.GetAllItemCodes());
    }
    save.gameInfo.reset();
    if (save.playerInfo) save.playerInfo->behaviorStatus = PlayerBehaviorStatus::休整;
    if (save.museumInfo) save.museumInfo->todayHasBeenExplored = true;
}

void AddSealTo(MuseumInfo& museum, float delta) { museum.AddSeal(delta); }

namespace {

void StartNewCuratorDay(MuseumInfo& museum, PlayerInfo& player) {
    if (Succession::newPlayerStartGame) {
        Succession::newPlayerStartGame(museum, player);
        return;
    }
    museum.NewPlayerStartGame(player);
}

}  // namespace

SuccessionOutcome Succession::OnCuratorDeath(SaveStore& store) {
    SuccessionOutcome out;
    SaveData* save = store.CurrentSave();
    if (!save || !save->playerInfo || !save->museumInfo) return out;
    PlayerInfo& player = *save->playerInfo;
    out.survivalDays = player.SurvivalDays();

    if (PropUseManager(player).TriggerPassiveProp(PropType::替死)) {
        player.sanValue = 5;
        EventHandler::CallUpdatePlayerInfoEvent(player);
        // Saved from death, the curator still ends the run as by the exit.
        EndRunToMuseum(*save);
        store.SaveCurrentGame();
        out.resurrected = true;
        out.officeIndex = static_cast<int>(store.deathLeaderboard.records.size());
        return out;
    }

    AddSealTo(*save->museumInfo, -static_cast<float>(Settings::deductSeal));
    store.OnPlayerDeath();
    // A death changes the day too: the exhibits age once, as at a day's end.
    save->museumInfo->AgeExhibits();
    EventHandler::CallOnNewDay();
    out.officeIndex = static_cast<int>(store.deathLeaderboard.records.size());

    if (save->museumInfo->sealValue <= 0) {
        store.ClearGameSave();
        out.gameOver = true;
        return out;
    }
    // The dead curator's run goes with them, before anything of the successor is written.
    save->gameInfo.reset();
    store.CreateNewGame(true);
    if (SaveData* next = store.CurrentSave(); next && next->playerInfo && next->museumInfo)
        StartNewCuratorDay(*next->museumInfo, *next->playerInfo);
    store.SaveCurrentGame();
    // The museum tells the successor what happened (its dialogue reads this mark).
    DialogueSave::MarkPlayed(DialogueTriggerType::ReturnAfterDeath);
    return out;
}

namespace {
// The hook the museum scene installs.
[[maybe_unused]] const bool kReset =
    engine::AddResetHook(engine::ResetStage::Game, [] { Succession::newPlayerStartGame = nullptr; });
}  // namespace
