/*
 * Runs the save store against real files: it creates a game, writes it, opens a second store on
 * the same directory as a later start would, and loads the result. GameData reads through
 * whichever store is bound, so its answers after a load show what that store now holds. Other
 * tests put damaged, older or blocked files in the way, and check which state is kept, reset or
 * set aside. Static state shared through GameData and the live-object hooks must be cleared by
 * ResetAll, or it would leak from one test into the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/reset.hpp"
#include "save_fixture.hpp"

namespace fs = std::filesystem;

namespace {

// Collects the set-aside copies by their name prefix. Directory iteration has no defined order, so
// a caller that expects several copies must sort what it compares.
std::vector<fs::path> BrokenCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("game_save.json.broken-", 0) == 0) found.push_back(e.path());
    return found;
}

using SaveStoreTest = SaveStoreFixture;

// A missing file is an ordinary first start: the load returns null and sets IsNewGame, but creates
// no save by itself, so a save attempt at this point has to return false and leave no file.
TEST_F(SaveStoreTest, NoFileGivesNoSaveAndMarksANewGame) {
    EXPECT_EQ(store->LoadCurrentGame(), nullptr);
    EXPECT_TRUE(store->IsNewGame);
    EXPECT_EQ(GameData::Save(), nullptr);
    EXPECT_FALSE(store->SaveCurrentGame());  // nothing to write yet
    EXPECT_FALSE(fs::exists(store->SavePath()));
}

TEST_F(SaveStoreTest, NewGameIsSavedAndLoadsBackAsTheSameText) {
    store->CreateNewGame(false);
    ASSERT_TRUE(fs::exists(store->SavePath()));
    EXPECT_TRUE(log.Contains("CreateNewGame"));
    EXPECT_TRUE(log.Contains("[存档] 已保存完整游戏数据 → " + store->SavePath().string()));
    std::string written = ReadSave();

    Reopen();
    SaveData* loaded = store->LoadCurrentGame();
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(store->IsNewGame);
    EXPECT_TRUE(log.Contains("[存档] 加载成功，存活天数：1"));
    // Comparing the whole text covers each written field at once, including ones added later,
    // without naming them here.
    EXPECT_EQ(SaveStore::ToText(*loaded), written);
    // A new game has a museum with its starting values and a curator at day 1 in the museum.
    ASSERT_NE(GameData::museumInfo(), nullptr);
    EXPECT_EQ(GameData::SealValue(), 50.0f);
    EXPECT_EQ(GameData::museumInfo()->boothUnlocks, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(GameData::GetMuseumInventory()->width, 8);
    EXPECT_EQ(GameData::GetMuseumInventory()->height, 6);
    EXPECT_EQ(GameData::SurvivalDays(), 1);
    EXPECT_EQ(GameData::gameInfo(), nullptr);  // resting: the empty run record in the file is dropped
}

TEST_F(SaveStoreTest, FileAlwaysHoldsAllFourRecords) {
    store->CreateNewGame(false);
    auto json = engine::Json::parse(ReadSave());
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"playerInfo", "gameInfo", "museumInfo", "dailyAdLimit"}));
    // The run record is written as an object and not as null even though the game has only just
    // begun.
    EXPECT_TRUE(json["gameInfo"].is_object());
}

// Whatever the file holds, an unreadable save starts a new game and is kept aside byte for byte.
TEST_F(SaveStoreTest, UnreadableSaveIsMovedAsideBeforeANewGame) {
    struct Case {
        const char* name;
        std::string text;
        engine::LogLevel level;
        std::string logged;
    };
    // Text that does not parse, or parses to something other than an object, is logged as an
    // error; null and an empty file give a warning instead. All six must end the same way, with a
    // null result and one copy.
    const std::vector<Case> cases = {
        {"garbage", "this is not json", engine::LogLevel::Error, "加载存档失败，创建新游戏: "},
        {"cut short", R"({"playerInfo": {"_survivalDays": 3)", engine::LogLevel::Error,
         "加载存档失败，创建新游戏: "},
        {"array", "[1, 2, 3]", engine::LogLevel::Error, "加载存档失败，创建新游戏: "},
        {"number", "42", engine::LogLevel::Error, "加载存档失败，创建新游戏: "},
        {"null", "null", engine::LogLevel::Warning, "[存档] JSON 解析为 null，创建新游戏"},
        {"empty", "", engine::LogLevel::Warning, "[存档] JSON 解析为 null，创建新游戏"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies from the previous case would spoil the count of exactly one below.
        for (const auto& p : BrokenCopies(dir)) fs::remove(p);
        log.Clear();
        // A new store starts without a save in memory or a remembered broken copy, so what is
        // checked afterwards belongs to this case alone.
        Reopen();
        WriteSave(c.text);

        EXPECT_EQ(store->LoadCurrentGame(), nullptr);
        EXPECT_TRUE(log.Contains(c.level, c.logged));
        // Only a missing file marks a new game; here a file was present, so the flag stays false
        // even though no save could be loaded.
        EXPECT_FALSE(store->IsNewGame);
        auto copies = BrokenCopies(dir);
        ASSERT_EQ(copies.size(), 1u);
        ASSERT_TRUE(store->LastBrokenSaveCopy().has_value());
        EXPECT_EQ(*store->LastBrokenSaveCopy(), copies[0]);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, copies[0].string()));

        store->CreateNewGame(false);
        // The copy is read after CreateNewGame has written to the save path, which proves that the
        // new file did not replace or alter the player's old text.
        EXPECT_EQ(engine::files::ReadText(copies[0]).value_or("<missing>"), c.text);
        EXPECT_NE(ReadSave(), c.text);
    }
}

TEST_F(SaveStoreTest, TwoBrokenSavesInOneSecondKeepBothCopies) {
    WriteSave("broken one");
    // The two loads follow each other at once, so a copy name built from the second alone could
    // clash and the later copy would overwrite the earlier.
    store->LoadCurrentGame();
    WriteSave("broken two");
    store->LoadCurrentGame();
    auto copies = BrokenCopies(dir);
    ASSERT_EQ(copies.size(), 2u);
    std::vector<std::string> texts;
    for (const auto& p : copies) texts.push_back(*engine::files::ReadText(p));
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"broken one", "broken two"}));
}

// The run record survives loading only while the curator is out exploring.
TEST_F(SaveStoreTest, RunRecordFollowsTheCuratorsStatus) {
    struct Case {
        PlayerBehaviorStatus status;
        bool runKept;
    };
    for (const auto& c : {Case{PlayerBehaviorStatus::休整, false}, Case{PlayerBehaviorStatus::探索, true}}) {
        SCOPED_TRACE(static_cast<int>(c.status));
        Reopen();
        SaveData& save = store->CreateNewGame(false);
        // The run is filled in and saved in both cases, so the status is the only thing that can
        // decide whether it comes back.
        save.gameInfo.emplace();
        save.gameInfo->mapId = 101;
        save.gameInfo->isShrinkCoil = true;
        save.playerInfo->behaviorStatus = c.status;
        store->SaveCurrentGame();

        Reopen();
        ASSERT_NE(store->LoadCurrentGame(), nullptr);
        EXPECT_EQ(GameData::gameInfo() != nullptr, c.runKept);
        EXPECT_EQ(GameData::IsShrinkCoil(), c.runKept);
        if (c.runKept) {
            EXPECT_EQ(GameData::gameInfo()->mapId, 101);
        }
    }
}

TEST_F(SaveStoreTest, OlderFileMissingFieldsKeepsStartingValuesAndIgnoresUnknownOnes) {
    // Only a few fields are present, as in a file written before the others existed. Each missing
    // one must keep the value of a fresh record, and unknown names must not make the load fail.
    WriteSave(R"({
        "playerInfo": {"_survivalDays": 7, "coin": 12.5, "behaviorStatus": 0, "someFutureField": [1, 2]},
        "museumInfo": {"sealValue": 42.5, "collectedItemIds": [3, 1, 2]},
        "unknownRecord": {"x": 1}
    })");
    ASSERT_NE(store->LoadCurrentGame(), nullptr);
    EXPECT_EQ(GameData::SurvivalDays(), 7);
    EXPECT_EQ(GameData::Coin(), 12.5f);
    EXPECT_EQ(GameData::player()->curSelectMapId, -1);  // absent: a fresh record's value
    EXPECT_EQ(GameData::SealValue(), 42.5f);
    EXPECT_EQ(GameData::museumInfo()->curSelectTaskLevel, 1);
    // The set is not stored in the file; loading derives it from the list, whose order 3, 1, 2
    // does not matter here.
    EXPECT_EQ(GameData::museumInfo()->collectedItemIdSet, (std::set<int>{1, 2, 3}));
    ASSERT_NE(GameData::dailyAdLimitData(), nullptr);  // absent record: present with starting values
    EXPECT_EQ(GameData::dailyAdLimitData()->date, "");
    // Unknown fields are skipped while reading and not carried along, so they are gone once the
    // save is written again.
    std::string rewritten = SaveStore::ToText(*GameData::Save());
    EXPECT_EQ(rewritten.find("someFutureField"), std::string::npos);
    EXPECT_EQ(rewritten.find("unknownRecord"), std::string::npos);
}

TEST_F(SaveStoreTest, DictionaryListsOfDifferentLengthsLoadUpToTheShorter) {
    struct Case {
        const char* name;
        const char* lists;
        std::vector<std::pair<int, int>> expected;
    };
    // Pairs are formed by position and stop at the shorter list: four keys with two values give
    // 1→10 and 2→20, and keys 3 and 4 vanish. A repeated key overwrites, so 1 first gets 10 and
    // ends with 30. A missing values list counts as empty and yields no pairs.
    const std::vector<Case> cases = {
        {"equal", R"("keys": [1, 2, 3], "values": [10, 20, 30])", {{1, 10}, {2, 20}, {3, 30}}},
        {"more keys", R"("keys": [1, 2, 3, 4], "values": [10, 20])", {{1, 10}, {2, 20}}},
        {"more values", R"("keys": [5], "values": [50, 60, 70])", {{5, 50}}},
        {"repeated key keeps the later value",
         R"("keys": [1, 2, 1], "values": [10, 20, 30])",
         {{1, 30}, {2, 20}}},
        {"no values", R"("keys": [1, 2])", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reopen();
        WriteSave(
            std::string(R"({"playerInfo": {"behaviorStatus": 0}, "museumInfo": {"taskIdKeyValuePairs": {)") +
            c.lists + "}}}");
        ASSERT_NE(store->LoadCurrentGame(), nullptr);
        std::vector<std::pair<int, int>> got;
        for (const auto& [k, v] : GameData::museumInfo()->taskIdKeyValuePairs) got.emplace_back(k, v);
        // Sorting makes the comparison independent of the order in which the dictionary is walked.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(SaveStoreTest, FloatsAreWrittenInTheirShortestText) {
    store->CreateNewGame(false);
    struct Case {
        float value;
        const char* text;
    };
    // Widening 0.1f to double before printing would give 0.10000000149011612, so the writer has to
    // work from the float itself. A whole number keeps its decimal part, as in 2.0. The last case
    // is written as -0.75 but comes back as 0.
    for (const auto& c : {Case{0.1f, "0.1"}, Case{2.0f, "2.0"}, Case{33.3f, "33.3"}, Case{-0.75f, "-0.75"}}) {
        SCOPED_TRACE(c.text);
        GameData::SetSealValue(c.value);
        ASSERT_TRUE(store->SaveCurrentGame());
        auto json = engine::Json::parse(ReadSave());
        EXPECT_EQ(json["museumInfo"]["sealValue"].dump(), c.text);
        Reopen();
        ASSERT_NE(store->LoadCurrentGame(), nullptr);
        // The text reads back exactly; a seal outside 0..100 is then clamped on load.
        EXPECT_EQ(GameData::SealValue(), std::clamp(c.value, 0.0f, 100.0f));
    }
}

TEST_F(SaveStoreTest, SuccessorKeepsTheMuseumAndDeathRecordsAWholeNewGameDropsThem) {
    SaveData& first = store->CreateNewGame(false);
    first.museumInfo->sealValue = 77;
    first.museumInfo->collectedItemIds = {5, 9};
    first.playerInfo->coin = 300;
    first.playerInfo->SetSurvivalDays(6);
    first.dailyAdLimit->AddUse("Ad_AddSan");
    store->OnPlayerDeath();

    SaveData& successor = store->CreateNewGame(true);
    // The successor is built inside the same SaveData object, so pointers and references to it
    // stay valid, and from here on the name first also shows the successor's values.
    EXPECT_EQ(&successor, &first);
    EXPECT_EQ(successor.museumInfo->sealValue, 77);
    EXPECT_EQ(successor.museumInfo->collectedItemIds, (std::vector<int>{5, 9}));
    // Everything personal starts over, coin from 300 to 0 and the day from 6 to 1, and the day's
    // ad counts go with it.
    EXPECT_EQ(successor.playerInfo->coin, 0);
    EXPECT_EQ(successor.playerInfo->SurvivalDays(), 1);
    EXPECT_TRUE(successor.dailyAdLimit->counts.empty());
    EXPECT_EQ(store->deathLeaderboard.records.size(), 1u);

    SaveData& fresh = store->CreateNewGame(false);
    EXPECT_EQ(fresh.museumInfo->sealValue, 50);
    EXPECT_TRUE(fresh.museumInfo->collectedItemIds.empty());
    // Passing false also empties the death list, which the successor call above left at one
    // record.
    EXPECT_TRUE(store->deathLeaderboard.records.empty());
}

TEST_F(SaveStoreTest, GameDataStoresSanAndCoinUnchanged) {
    store->CreateNewGame(false);
    GameData::SetSanValue(-5);
    GameData::SetCoin(-3.5f);
    // The setters do not limit anything, so 140 stays as it is in memory; the range of the seal is
    // applied when a save is loaded.
    GameData::SetSealValue(140);
    EXPECT_EQ(GameData::SanValue(), -5);
    EXPECT_EQ(GameData::Coin(), -3.5f);
    EXPECT_EQ(GameData::SealValue(), 140.0f);
}

TEST_F(SaveStoreTest, GameDataWithoutASaveAnswersEmpty) {
    // The fixture's store still exists, but the reset unbinds it from GameData. Pointer getters
    // then return null, and value getters give false or 0.
    engine::ResetAll();
    EXPECT_EQ(GameData::Save(), nullptr);
    EXPECT_EQ(GameData::player(), nullptr);
    EXPECT_EQ(GameData::GetPlayerInventory(), nullptr);
    EXPECT_FALSE(GameData::IsShrinkCoil());
    EXPECT_EQ(GameData::SurvivalDays(), 0);
    GameData::SetCoin(5);  // no save: nothing to change, no crash
}

TEST_F(SaveStoreTest, ResetAllRestoresEveryRunFlag) {
    GameData::reconnectToRuins = true;
    GameData::IsCombat = true;
    GameData::combatSpeedIndex = 2;
    GameData::unLockCombatSpeedIndex = 3;
    GameData::moveSpeedMul = 1.5f;
    GameData::searchSpeedMul = 2;
    GameData::oneClickPickup = true;
    GameData::needPollutionStory = true;
    GameData::exploredBackMuseum = true;
    GameData::hasCheckLogin = true;
    // Null entries are enough, because the check is only whether the containers are emptied; the
    // reset must not follow the pointers.
    GameData::boothInstanceDic[1] = nullptr;
    GameData::boothsByType[BoothType::左墙展柜].push_back(nullptr);
    GameData::boothsByUnlockGroup[0].push_back(nullptr);
    engine::ResetAll();
    EXPECT_EQ(GameData::Store(), nullptr);
    EXPECT_FALSE(GameData::reconnectToRuins || GameData::IsCombat || GameData::oneClickPickup ||
                 GameData::needPollutionStory || GameData::exploredBackMuseum || GameData::hasCheckLogin);
    EXPECT_EQ(GameData::combatSpeedIndex, 0);
    EXPECT_EQ(GameData::unLockCombatSpeedIndex, 0);
    // The multipliers go back to 1, the neutral factor, while the flags and indexes go back to
    // false and 0.
    EXPECT_EQ(GameData::moveSpeedMul, 1.0f);
    EXPECT_EQ(GameData::searchSpeedMul, 1.0f);
    EXPECT_TRUE(GameData::boothInstanceDic.empty() && GameData::boothsByType.empty() &&
                GameData::boothsByUnlockGroup.empty());
}

TEST_F(SaveStoreTest, FailedWriteIsLoggedAndPlayGoesOn) {
    store->CreateNewGame(false);
    // The regular file has to go first, since no directory can be created at a path that a file
    // occupies. The nested directory then keeps the path from being replaced by the new save.
    fs::remove(store->SavePath());
    fs::create_directories(store->SavePath() / "blocker");  // a directory where the file should go
    // Dropping earlier messages ties the error found below to this one failed attempt.
    log.Clear();
    EXPECT_FALSE(store->SaveCurrentGame());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[存档] 保存失败: "));
    EXPECT_NE(GameData::Save(), nullptr);
}

TEST_F(SaveStoreTest, ExtraModulesStayInMemory) {
    store->CreateNewGame(false);
    IntArrayWrapper module;
    module.values = {1, 2};
    store->SaveExtraModule("mod", module);
    // Saving again under the same name must leave a single entry with the same JSON text, neither
    // doubled nor extended.
    store->SaveExtraModule("mod", module);
    EXPECT_EQ(GameData::Save()->extraModules.at("mod"), R"({"values":[1,2]})");
    store->SaveCurrentGame();
    EXPECT_EQ(ReadSave().find("extraModules"), std::string::npos);
    // A plain text search: any saved field whose name contains these three letters would make it
    // fail, even with the modules left out of the file.
    EXPECT_EQ(ReadSave().find("mod"), std::string::npos);
}

TEST_F(SaveStoreTest, ClearGameSaveRemovesTheSaveAndDeathFiles) {
    store->CreateNewGame(false);
    // The death file exists only once a death has been recorded, so without this call its removal
    // would prove nothing.
    store->OnPlayerDeath();
    ASSERT_TRUE(fs::exists(store->DeathPath()));
    store->ClearGameSave();
    EXPECT_FALSE(fs::exists(store->SavePath()));
    EXPECT_FALSE(fs::exists(store->DeathPath()));
    EXPECT_NE(GameData::Save(), nullptr);  // memory stays until the next load
    // The old store still holds the game in memory; only a new store on the directory shows what
    // the next start finds.
    Reopen();
    EXPECT_EQ(store->LoadCurrentGame(), nullptr);
    EXPECT_TRUE(store->IsNewGame);
}

}  // namespace

// A hook left by one scene's explorer or run driver must not write stale values into the next save.
TEST(GameDataReset, ForgetsTheLiveObjectHooks) {
    // Both hooks are static and outlive whatever set them. This test runs without the fixture and
    // its clean-up, so the ResetAll below is what removes them. What they return is irrelevant, as
    // only their absence is checked.
    PlayerInfo::explorerSnapshot = [] { return std::optional<PlayerInfo::ExplorerSnapshot>(); };
    GameInfo::poisonCircleRadiusSource = [] { return std::optional<float>(3.0f); };
    engine::ResetAll();
    EXPECT_FALSE(PlayerInfo::explorerSnapshot);
    EXPECT_FALSE(GameInfo::poisonCircleRadiusSource);
}
