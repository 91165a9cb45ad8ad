// A death in the ruins: the substitute-death prop, the seal loss and the record, the successor
// who inherits the museum, and the end of the game when the seal breaks.
#include "museum/model/succession.hpp"

#include <gtest/gtest.h>

#include "core/model/dialogue_save.hpp"
#include "core/model/settings.hpp"
#include "core/save_fixture.hpp"

namespace {

// Kills a curator on a real save store and checks who runs the museum afterwards, in memory and in
// the file. Start prepares a known state, OnCuratorDeath does the whole handover, and the tests
// read the result through CurrentSave. The seal decides the branch: above 30 a successor takes
// over with 30 less, otherwise the game ends and the files go. EndRunToMuseum is also tried alone,
// as the way a living curator leaves a run.
class SuccessionTest : public SaveStoreFixture {
  protected:
    // A curator on day 4 out exploring, with coins, one item code collected and no after-death
    // dialogue due.
    SaveData& Start(float seal) {
        SaveData& save = store->CreateNewGame(false);
        save.museumInfo->sealValue = seal;
        save.playerInfo->SetSurvivalDays(4);
        save.playerInfo->coin = 500;
        save.playerInfo->behaviorStatus = PlayerBehaviorStatus::探索;
        save.gameInfo.emplace();
        save.gameInfo->mapId = 101;
        save.museumInfo->collectedItemIds = {7};
        // The list and its lookup set are both written directly here, so they have to be given the
        // same ids by hand.
        save.museumInfo->collectedItemIdSet = {7};
        DialogueSave::DeletePlayed(DialogueTriggerType::ReturnAfterDeath);
        return save;
    }
};

TEST_F(SuccessionTest, FirstDeathHandsTheMuseumToASuccessor) {
    Start(50);
    // A copy, not a reference: the death changes the current save, and the comparison needs the
    // old values.
    const MuseumInfo before = *store->CurrentSave()->museumInfo;
    // The handler is passed as a plain function pointer, which cannot capture a local, so the
    // counter is static. It is set to 0 on the next line because a static keeps its value between
    // runs.
    static int newDays;
    newDays = 0;
    EventHandler::OnNewDay.Subscribe(+[] { ++newDays; });
    const SuccessionOutcome out = Succession::OnCuratorDeath(*store);
    EXPECT_FALSE(out.resurrected);
    EXPECT_FALSE(out.gameOver);
    EXPECT_EQ(out.survivalDays, 4);
    EXPECT_EQ(out.officeIndex, 1);
    SaveData& save = *store->CurrentSave();
    EXPECT_FALSE(save.gameInfo.has_value());
    EXPECT_EQ(save.playerInfo->SurvivalDays(), 1);
    EXPECT_EQ(save.playerInfo->coin, Settings::startCoin);
    EXPECT_TRUE(save.playerInfo->inventory.GetAllItemCodes().empty());
    // The successor inherits 50 less 30, while coins, backpack and day count start again.
    EXPECT_EQ(save.museumInfo->sealValue, 20);
    EXPECT_EQ(save.museumInfo->collectedItemIds, before.collectedItemIds);
    EXPECT_EQ(save.museumInfo->boothUnlocks, before.boothUnlocks);
    EXPECT_EQ(store->deathLeaderboard.records.size(), 1u);
    EXPECT_EQ(store->deathLeaderboard.records[0].survivalDays, 4);
    // Start had cleared this dialogue, so it is the death that makes it due.
    EXPECT_TRUE(DialogueSave::NeedPlayed(DialogueTriggerType::ReturnAfterDeath));
    EXPECT_EQ(newDays, 1);
    // What reached the file is the successor without the run.
    SaveStore reread(dir);
    SaveData* loaded = reread.LoadCurrentGame();
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->gameInfo.has_value());
    EXPECT_EQ(loaded->playerInfo->SurvivalDays(), 1);
    EXPECT_EQ(loaded->museumInfo->sealValue, 20);
}

TEST_F(SuccessionTest, SealAtThirtyEndsTheGameAndRemovesTheFiles) {
    // 30 lands exactly on 0 and 12 would fall to -18; both end the game. Start creates a new game
    // each time, which lifts the ended state left by the pass before.
    for (float seal : {30.0f, 12.0f}) {
        Start(seal);
        const SuccessionOutcome out = Succession::OnCuratorDeath(*store);
        EXPECT_TRUE(out.gameOver) << seal;
        EXPECT_FALSE(engine::files::Exists(store->SavePath())) << seal;
        EXPECT_FALSE(engine::files::Exists(store->DeathPath())) << seal;
        // The save stays readable in memory after its files are gone, with the seal clamped to 0.
        EXPECT_EQ(store->CurrentSave()->museumInfo->sealValue, 0) << seal;
    }
}

TEST_F(SuccessionTest, ASuccessorStartsTheMuseumsNewDay) {
    Start(80);
    store->CurrentSave()->museumInfo->todayHasBeenExplored = true;
    store->CurrentSave()->museumInfo->usedRefreshCount = 1;
    int calls = 0;
    Succession::newPlayerStartGame = [&](MuseumInfo& m, PlayerInfo& p) {
        ++calls;
        // The hook must get the successor, already on day 1, and not the dead curator on day 4.
        EXPECT_EQ(p.SurvivalDays(), 1);
        m.todayHasBeenExplored = false;
    };
    Succession::OnCuratorDeath(*store);
    // The hook is static and holds a reference to the local counter, so it is cleared before the
    // test returns.
    Succession::newPlayerStartGame = nullptr;
    EXPECT_EQ(calls, 1);
    // The hook's change has to be the last word. Ending a run sets this flag to true, so doing
    // that after the hook would cost the successor the first day's exploration.
    EXPECT_FALSE(store->CurrentSave()->museumInfo->todayHasBeenExplored);
}

TEST_F(SuccessionTest, EndingTheRunCollectsTheBackpackAndRests) {
    SaveData& save = Start(50);
    EndRunToMuseum(save);
    EXPECT_FALSE(save.gameInfo.has_value());
    EXPECT_EQ(save.playerInfo->behaviorStatus, PlayerBehaviorStatus::休整);
    EXPECT_TRUE(save.museumInfo->todayHasBeenExplored);
    // Code 7 was collected before the run and must stay in the list once.
    EXPECT_EQ(save.museumInfo->collectedItemIds, (std::vector<int>{7}));
}

}  // namespace
