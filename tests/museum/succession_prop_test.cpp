// A substitute-death prop in a slot saves the curator: San 5, no record, no seal lost, and the
// run still ends as by the exit.
#include <gtest/gtest.h>

#include "core/model/dialogue_save.hpp"
#include "core/save_fixture.hpp"
#include "museum/model/succession.hpp"

namespace {

using SubstituteDeathTest = SaveStoreFixture;

TEST_F(SubstituteDeathTest, ThePropTakesTheDeath) {
    ItemDetails doll = config_test::Item(3404);
    doll.itemType = ItemType::道具;
    doll.propDetails.code = 3404;
    doll.propDetails.propType = PropType::替死;
    doll.propDetails.propUseType = PropUseType::被动使用;
    ConfigManager::Instance().ItemConfigs.list = {doll};
    SaveData& save = store->CreateNewGame(false);
    save.museumInfo->sealValue = 50;
    save.playerInfo->SetSurvivalDays(3);
    save.playerInfo->playerProps.Initialize(2);
    save.playerInfo->playerProps.SetProp(1, 3404);
    save.playerInfo->behaviorStatus = PlayerBehaviorStatus::探索;
    save.gameInfo.emplace();
    DialogueSave::DeletePlayed(DialogueTriggerType::ReturnAfterDeath);

    const SuccessionOutcome out = Succession::OnCuratorDeath(*store);
    EXPECT_TRUE(out.resurrected);
    EXPECT_FALSE(out.gameOver);
    EXPECT_EQ(out.survivalDays, 3);
    EXPECT_EQ(out.officeIndex, 0);
    SaveData& now = *store->CurrentSave();
    EXPECT_EQ(now.playerInfo->sanValue, 5);
    EXPECT_EQ(now.playerInfo->SurvivalDays(), 3);  // still the same curator
    EXPECT_EQ(now.playerInfo->playerProps.GetPropCode(1), -1);
    EXPECT_EQ(now.museumInfo->sealValue, 50);
    EXPECT_TRUE(store->deathLeaderboard.records.empty());
    EXPECT_FALSE(now.gameInfo.has_value());
    EXPECT_EQ(now.playerInfo->behaviorStatus, PlayerBehaviorStatus::休整);
    EXPECT_TRUE(now.museumInfo->todayHasBeenExplored);
    EXPECT_FALSE(DialogueSave::NeedPlayed(DialogueTriggerType::ReturnAfterDeath));
    // A second death finds no prop left.
    EXPECT_FALSE(Succession::OnCuratorDeath(*store).resurrected);
}

}  // namespace
