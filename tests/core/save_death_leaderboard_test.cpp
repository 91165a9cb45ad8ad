/*
 * Follows a curator's death from the current save into the leaderboard file and back.
 * OnPlayerDeath turns the player record into one entry, adds it to the store's list in memory and
 * writes that list to DeathPath, from which LoadDeathLeaderboard reads it again. Some tests spoil,
 * delete or block the file between those steps to show that the list in memory survives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "save_fixture.hpp"

namespace {

using DeathLeaderboardFileTest = SaveStoreFixture;

TEST_F(DeathLeaderboardFileTest, DeathIsRecordedWrittenAndReadBack) {
    SaveData& save = store->CreateNewGame(false);
    save.playerInfo->SetSurvivalDays(12);
    save.playerInfo->layFlatDays = 3;
    // Different counts keep the two totals apart: 4 + 2 gives a taskCompleteCount of 6, while
    // sTaskCompleteCount matches the 2 alone.
    save.playerInfo->taskFinishCount[1] = 4;
    save.playerInfo->taskFinishCount[2] = 2;
    // Copied now because Reopen replaces the store, after which the save reference must not be
    // used.
    std::string uid = save.playerInfo->uid;
    store->OnPlayerDeath();
    EXPECT_TRUE(log.Contains("[死亡记录] 存活 12 天，总 1 条"));

    auto json = engine::Json::parse(*engine::files::ReadText(store->DeathPath()));
    ASSERT_EQ(json["records"].size(), 1u);
    std::vector<std::string> fields;
    for (auto it = json["records"][0].begin(); it != json["records"][0].end(); ++it)
        fields.push_back(it.key());
    EXPECT_EQ(fields, (std::vector<std::string>{"uid", "playerName", "survivalDays", "layFlatDays",
                                                "sTaskCompleteCount", "taskCompleteCount", "curatorid",
                                                "deathTime"}));

    Reopen();
    store->LoadDeathLeaderboard();
    EXPECT_TRUE(log.Contains("[死亡榜] 加载 1 条"));
    ASSERT_EQ(store->deathLeaderboard.records.size(), 1u);
    const DeathRecord& r = store->deathLeaderboard.records[0];
    EXPECT_EQ(r.uid, uid);
    EXPECT_EQ(r.playerName, "Player");
    EXPECT_EQ(r.survivalDays, 12);
    EXPECT_EQ(r.layFlatDays, 3);
    EXPECT_EQ(r.sTaskCompleteCount, 2);
    EXPECT_EQ(r.taskCompleteCount, 6);
    EXPECT_EQ(r.curatorid, "");
    ASSERT_EQ(r.deathTime.size(), 19u);  // yyyy-MM-dd HH:mm:ss
    EXPECT_EQ(r.deathTime[4], '-');
    EXPECT_EQ(r.deathTime[10], ' ');
    EXPECT_EQ(r.deathTime[13], ':');
}

TEST_F(DeathLeaderboardFileTest, UnreadableFileKeepsTheRecordsInMemory) {
    store->CreateNewGame(false);
    store->OnPlayerDeath();
    store->OnPlayerDeath();
    // Memory holds two records and the file none that can be read, so a load that cleared the list
    // before parsing would leave 0 instead of 2.
    ASSERT_TRUE(engine::files::WriteText(store->DeathPath(), "{ not json"));
    store->LoadDeathLeaderboard();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[死亡榜] 加载失败: "));
    EXPECT_EQ(store->deathLeaderboard.records.size(), 2u);
}

TEST_F(DeathLeaderboardFileTest, MissingFileChangesNothingAndCloudRestoreReloads) {
    store->CreateNewGame(false);
    store->OnPlayerDeath();
    engine::files::Delete(store->DeathPath());
    store->LoadDeathLeaderboard();
    EXPECT_EQ(store->deathLeaderboard.records.size(), 1u);

    ASSERT_TRUE(engine::files::WriteText(store->DeathPath(),
                                         R"({"records": [{"survivalDays": 4}, {"survivalDays": 9}]})"));
    // Memory holds one record and the file two. Ending with two shows that loading replaces the
    // list, as appending would give three. The entries also load with just one of their fields
    // present.
    store->OnCloudDataLoaded();
    EXPECT_TRUE(log.Contains("云存档恢复完成，重新加载死亡榜"));
    ASSERT_EQ(store->deathLeaderboard.records.size(), 2u);
    EXPECT_EQ(store->deathLeaderboard.records[1].survivalDays, 9);
}

TEST_F(DeathLeaderboardFileTest, WithoutACuratorNothingIsRecorded) {
    store->OnPlayerDeath();
    EXPECT_TRUE(store->deathLeaderboard.records.empty());
    EXPECT_FALSE(std::filesystem::exists(store->DeathPath()));
}

TEST_F(DeathLeaderboardFileTest, FullLeaderboardTakesNoMoreRecords) {
    store->CreateNewGame(false);
    // Starting one below the maximum, the first death fills the last place and the second has to
    // be dropped.
    store->deathLeaderboard.records.resize(DeathLeaderboard::kMaxRecords - 1);
    store->OnPlayerDeath();
    store->OnPlayerDeath();
    EXPECT_EQ(store->deathLeaderboard.records.size(), DeathLeaderboard::kMaxRecords);
}

TEST_F(DeathLeaderboardFileTest, FailedWriteKeepsTheNewRecordInMemory) {
    store->CreateNewGame(false);
    // A non-empty directory at the file's path cannot be overwritten by a file, which forces the
    // write to fail.
    std::filesystem::create_directories(store->DeathPath() / "blocker");
    store->OnPlayerDeath();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[死亡榜] 保存失败: "));
    EXPECT_EQ(store->deathLeaderboard.records.size(), 1u);
}

}  // namespace
