// Lookups of the configuration tables: first match, the item index, scans from the end,
// the successor titles and the day's task draw.
#include <gtest/gtest.h>
#include <unistd.h>  // one directory per process: test runs of other checkouts share /tmp

#include <set>
#include <string>

#include "config_test_support.hpp"
#include "core/model/config_manager.hpp"
#include "core/model/table_import.hpp"
#include "engine/base/files.hpp"

using namespace config_test;
using engine::LogLevel;

// Five lookups run before the log is checked, so the single line shows that the repeat is reported
// once and not on every lookup. It also shows that a miss, such as 9999, logs no error.
TEST(ItemTableLookup, RepeatedCodeKeepsFirstRowAndIsReportedOnce) {
    SO_ItemConfigs table;
    table.list = {Item(1001, ItemQuality::普通物品), Item(1002), Item(1001, ItemQuality::神话物品)};
    engine::LogCapture capture;
    ASSERT_NE(table.GetItemDetailsByCode(1001), nullptr);
    EXPECT_EQ(table.GetItemDetailsByCode(1001)->quality, ItemQuality::普通物品);
    // The result points into the table's own list and is no copy. Growing the list can move its
    // rows and leave such a pointer dangling.
    EXPECT_EQ(table.GetItemDetailsByCode(1002), &table.list[1]);
    EXPECT_EQ(table.GetItemDetailsByCode(9999), nullptr);
    EXPECT_EQ(LinesAt(capture, LogLevel::Error),
              std::vector<std::string>{"[SO_ItemConfigs] 发现重复 code: 1001"});
}

// The first lookup freezes the index, so a table must be filled completely before anyone asks it
// for an item. A row added later stays invisible, without any error.
TEST(ItemTableLookup, IndexIsBuiltOnceFromTheFirstLookup) {
    SO_ItemConfigs table;
    table.list = {Item(1)};
    ASSERT_NE(table.GetItemDetailsByCode(1), nullptr);
    table.list.push_back(Item(2));  // rows never change at run time; the index stays as built
    EXPECT_EQ(table.GetItemDetailsByCode(2), nullptr);
}

// Item 2 has no booth type and is left out, and the other two keep their order in the list.
TEST(ItemTableLookup, ExhibitsAreTheRowsWithABoothTypeInListOrder) {
    SO_ItemConfigs table;
    table.list = {Item(1, ItemQuality::普通物品, 1, 1, false, BoothType::右墙展柜), Item(2),
                  Item(3, ItemQuality::普通物品, 1, 1, false, BoothType::地面展柜)};
    auto exhibits = table.GetExhibitsItems();
    ASSERT_EQ(exhibits.size(), 2u);
    EXPECT_EQ(exhibits[0]->code, 1);
    EXPECT_EQ(exhibits[1]->code, 3);
}

// The drop list leads and the item table is only consulted. Of 3, 2, 404, 1, 3, item 2 is not
// mythic and 404 has no row, which leaves 3, 1, 3. Walking the item table instead would give 1, 3
// and lose the repeat.
TEST(BoxTableLookup, MythicItemsFollowTheDropListWithRepeats) {
    SO_ItemConfigs items;
    items.list = {Item(1, ItemQuality::神话物品), Item(2, ItemQuality::圣级物品),
                  Item(3, ItemQuality::神话物品)};
    BoxDetails box;
    box.items = {{3, 10}, {2, 10}, {404, 10}, {1, 5}, {3, 1}};
    auto mythic = SO_BoxConfigs::GetMythicItems(box, items);
    std::vector<int> codes;
    for (auto* row : mythic) codes.push_back(row->code);
    EXPECT_EQ(codes, (std::vector<int>{3, 1, 3}));
}

TEST(TableLookups, FirstMatchingRowWinsAndUnknownGivesNone) {
    // The tables below are filled in the shared ConfigManager::Instance(), so the guard is taken
    // before the first change.
    ConfigFixtureGuard guard;
    auto& cfg = ConfigManager::Instance();
    BoxDetails b1, b2;
    b1.code = b2.code = 7;
    b1.boxName = "first";
    b2.boxName = "second";
    cfg.BoxConfigs.list = {b1, b2};
    MonsterDetails m1, m2;
    m1.code = m2.code = 3;
    m1.name = "first";
    cfg.monsterConfigs.list = {m1, m2};
    cfg.affixConfigs.list = {Affix(5, AffixEffect::HP, 1, 2), Affix(5, AffixEffect::Attack, 1, 2)};
    // Two booths share index 1. The price of 100 expected below shows that the first was taken, as
    // the second costs 9.
    cfg.boothConfig.list = {
        {0, BoothArea::左区域地面展馆, 0}, {1, BoothArea::左墙展柜, 100}, {1, BoothArea::右墙展柜, 9}};
    // Rows 1 and 3 share an id, and rows 2 and 3 share a type. Each lookup therefore has its own
    // repeat to resolve: id 1 must give the first row, and 评价奖励 the second.
    RewardDetails r1, r2, r3;
    r1.id = 1;
    r1.systemRewardType = SystemRewardType::分享奖励;
    r2.id = 2;
    r2.systemRewardType = SystemRewardType::评价奖励;
    r3.id = 1;
    r3.systemRewardType = SystemRewardType::评价奖励;
    cfg.rewardConfigs.list = {r1, r2, r3};

    EXPECT_EQ(cfg.BoxConfigs.GetBoxByCode(7)->boxName, "first");
    EXPECT_EQ(cfg.BoxConfigs.GetBoxByCode(8), nullptr);
    EXPECT_EQ(cfg.monsterConfigs.GetMonsterDetailsByCode(3)->name, "first");
    EXPECT_EQ(cfg.monsterConfigs.GetMonsterDetailsByCode(4), nullptr);
    EXPECT_EQ(cfg.affixConfigs.GetById(5)->affixEffect, AffixEffect::HP);
    EXPECT_EQ(cfg.affixConfigs.GetById(6), nullptr);
    EXPECT_EQ(cfg.boothConfig.GetBoxByIndex(1)->unlockCoins, 100);
    EXPECT_EQ(cfg.boothConfig.GetBoxByIndex(2), nullptr);
    // Comparing addresses tells the two rows with id 1 apart and shows that the lookup returns the
    // row itself.
    EXPECT_EQ(cfg.rewardConfigs.GetById(1), &cfg.rewardConfigs.list[0]);
    EXPECT_EQ(cfg.rewardConfigs.GetByType(SystemRewardType::评价奖励), &cfg.rewardConfigs.list[1]);
    EXPECT_EQ(cfg.rewardConfigs.GetById(3), nullptr);
}

// First match applies at both depths: the first map with the code, then the first level with the
// code inside it. Of the two levels with code 1, the one with width 30 wins over 99.
TEST(MapTableLookup, LevelOfTheFirstMapWithTheCode) {
    SO_MapConfigs maps;
    MapDetails a, b;
    a.code = b.code = 101;
    a.mapLevelDetails.resize(2);
    a.mapLevelDetails[0].code = 1;
    a.mapLevelDetails[0].createWidth = 30;
    a.mapLevelDetails[1].code = 1;
    a.mapLevelDetails[1].createWidth = 99;
    b.mapLevelDetails.resize(1);
    b.mapLevelDetails[0].code = 2;
    maps.list = {a, b};

    ASSERT_NE(maps.GetMapLevelDetails(101, 1), nullptr);
    EXPECT_EQ(maps.GetMapLevelDetails(101, 1)->createWidth, 30);
    // Level 2 exists, but only in the second map 101, so there is no fallback to a later map with
    // the same code.
    EXPECT_EQ(maps.GetMapLevelDetails(101, 2), nullptr);  // only the first map 101 is searched
    EXPECT_EQ(maps.GetMapLevelDetails(102, 1), nullptr);
    EXPECT_EQ(maps.GetMapDetailsByCode(101), &maps.list[0]);
}

// The scan from the end takes the first row whose survivalDays has been reached, which relies on
// the rows being in rising order. 7 days reach the 4 but not the 8 and give code 2. At 8 days both
// of the last rows qualify and the later one, code 4, wins. 0 days reach no row and fall back to
// the first.
TEST(PlayerTableLookup, LevelRowBySurvivalDaysScansFromTheEnd) {
    SO_PlayerConfigs table;
    for (auto [code, level, days] : {std::tuple{1, 1, 1}, {2, 2, 4}, {3, 3, 8}, {4, 4, 8}}) {
        PlayerDetails p;
        p.code = code;
        p.Level = level;
        p.playerLevelDes = static_cast<PlayerLevelDes>(level);
        p.survivalDays = days;
        table.list.push_back(p);
    }
    struct Case {
        int days;
        int expectedCode;
    };
    for (auto c : {Case{0, 1}, Case{1, 1}, Case{3, 1}, Case{4, 2}, Case{7, 2}, Case{8, 4}, Case{500, 4}})
        EXPECT_EQ(table.GetPlayerDetailsBySurvivalDays(c.days).code, c.expectedCode) << "days " << c.days;

    struct TitleCase {
        int level;
        PlayerLevelDes title;
    };
    // Levels outside the table's 1 to 4 still get a title: 0 gives 凡人 and 9 gives 守护者.
    for (auto c : {TitleCase{0, PlayerLevelDes::凡人}, TitleCase{2, PlayerLevelDes::非凡者},
                   TitleCase{3, PlayerLevelDes::资深者}, TitleCase{9, PlayerLevelDes::守护者}})
        EXPECT_EQ(table.GetplayerLevelDesByLevel(c.level), c.title) << "level " << c.level;
}

// The result carries no sign of failure besides code 0 and the logged error, so callers need not
// test for null but may receive a row without data. The title lookup falls back to 凡人.
TEST(PlayerTableLookup, EmptyTableGivesADefaultRowInsteadOfCrashing) {
    SO_PlayerConfigs table;
    engine::LogCapture capture;
    EXPECT_EQ(table.GetPlayerDetailsBySurvivalDays(3).code, 0);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "馆主等级表为空"));
    EXPECT_EQ(table.GetplayerLevelDesByLevel(5), PlayerLevelDes::凡人);
}

namespace {
// Conditions are written as the text the table holds. \"NONE\" sets no condition, so a case that
// gives one text tests that condition alone.
CuratorDetails Title(int code, const char* survival, const char* lying = "NONE", const char* sTask = "NONE") {
    CuratorDetails d;
    d.code = code;
    d.survivalDays = CuratorCondition::Parse(survival);
    d.lyingCount = CuratorCondition::Parse(lying);
    d.sTaskCount = CuratorCondition::Parse(sTask);
    return d;
}
// QueryFirst reads the counters by member name from the record it is given, so these names must
// match the ones it uses.
struct Counts {
    int survivalDays, layFlatDays, sTaskCompleteCount, taskCompleteCount;
};
}  // namespace

// The rows are tried from the last to the first. 12 days satisfy both rows and the later one wins,
// so a catch-all row has to stand first in the table, where it is tried last. Without one, a
// record that fits nothing gives null.
TEST(CuratorTitles, LaterRowsWinAndTheCatchAllRowCatchesTheRest) {
    SO_CuratorConfigs titles;
    titles.list = {Title(1, "NONE"), Title(2, ">=10")};
    EXPECT_EQ(titles.QueryFirst(Counts{12, 0, 0, 0})->code, 2);
    EXPECT_EQ(titles.QueryFirst(Counts{3, 0, 0, 0})->code, 1);
    titles.list = {Title(2, ">=10")};
    EXPECT_EQ(titles.QueryFirst(Counts{3, 0, 0, 0}), nullptr);
}

TEST(CuratorTitles, EachConditionFormTestsItsCounter) {
    struct Case {
        const char* name;
        CuratorDetails title;
        Counts record;
        bool matches;
    };
    // A name after \"=\" is compared with that counter ignoring case, and an unknown name makes
    // the condition false. ALL has a meaning only for S-tasks, where it wants as many S-tasks as
    // tasks completed: 3 of 3 holds, 2 of 3 does not. In the last row 12 days and 0 lying days
    // pass, but 0 S-tasks fail \">=1\".
    const Case cases[] = {
        {"equals value", Title(1, "5"), {5, 0, 0, 0}, true},
        {"equals value, other", Title(1, "5"), {6, 0, 0, 0}, false},
        {"greater", Title(1, ">5"), {5, 0, 0, 0}, false},
        {"less", Title(1, "<5"), {4, 0, 0, 0}, true},
        {"less or equal", Title(1, "<=5"), {5, 0, 0, 0}, true},
        {"survival equals lying days", Title(1, "=layFlatDays"), {4, 4, 0, 0}, true},
        {"survival equals an unknown field", Title(1, "=coins"), {4, 4, 0, 0}, false},
        {"lying equals survival days", Title(1, "NONE", "=SURVIVALDAYS"), {7, 7, 0, 0}, true},
        {"lying equals survival days, other", Title(1, "NONE", "=survivalDays"), {7, 6, 0, 0}, false},
        {"all on survival never holds", Title(1, "ALL"), {7, 7, 7, 7}, false},
        {"all on lying never holds", Title(1, "NONE", "all"), {7, 7, 7, 7}, false},
        {"all S-tasks", Title(1, "NONE", "NONE", "ALL"), {9, 0, 3, 3}, true},
        {"not all S-tasks", Title(1, "NONE", "NONE", "ALL"), {9, 0, 2, 3}, false},
        {"S-tasks equal survival days", Title(1, "NONE", "NONE", "=survivalDays"), {3, 0, 3, 5}, true},
        {"all three must hold", Title(1, ">=10", "0", ">=1"), {12, 0, 0, 1}, false},
    };
    for (const auto& c : cases) {
        SO_CuratorConfigs titles;
        // The title is the only row, so a result other than null means exactly that its conditions
        // hold.
        titles.list = {c.title};
        EXPECT_EQ(titles.QueryFirst(c.record) != nullptr, c.matches) << c.name;
    }
}

namespace {
TaskDetails Task(int code, int level, int playerLevel, std::vector<std::pair<int, int>> conditions) {
    TaskDetails t;
    t.code = code;
    t.level = level;
    t.playerLevel = playerLevel;
    for (auto [id, item] : conditions) t.taskConditionDetails.push_back({id, item, 1});
    return t;
}
// A set drops repeats, so two ids left from two drawn conditions prove that they are distinct.
std::set<int> Ids(const std::vector<TaskConditionDetails>& v) {
    std::set<int> ids;
    for (const auto& c : v) ids.insert(c.conditionId);
    return ids;
}
}  // namespace

// Tasks 20 and 30 both fit level 2 and player level 1, and the draw must stay with the first, 20.
// Its conditions 4, 5 and 6 allow three pairs.
TEST(TaskTable, DayDrawTakesTwoDistinctConditionsOfTheMatchingTask) {
    ConfigFixtureGuard guard(7);
    SO_TaskConfigs tasks;
    tasks.list = {Task(10, 1, 1, {{1, 1001}, {2, 1002}, {3, 1003}}),
                  Task(20, 2, 1, {{4, 2001}, {5, 2002}, {6, 2003}}), Task(30, 2, 1, {{7, 3001}, {8, 3002}})};
    std::set<std::set<int>> pairsSeen;
    // If the pairs are equally likely, the chance that one of them is still missing after 60 draws
    // is below one in ten billion.
    for (int i = 0; i < 60; ++i) {
        int taskId = -1;
        auto drawn = tasks.GetRandomTaskConditionId(2, 1, taskId);
        EXPECT_EQ(taskId, 20);
        ASSERT_EQ(drawn.size(), 2u);
        auto ids = Ids(drawn);
        EXPECT_EQ(ids.size(), 2u);
        for (int id : ids) EXPECT_TRUE(id >= 4 && id <= 6);
        pairsSeen.insert(ids);
    }
    EXPECT_EQ(pairsSeen.size(), 3u);  // every pair of the three conditions comes up

    int taskId = -1;
    tasks.GetRandomTaskConditionId(3, 7, taskId);
    EXPECT_EQ(taskId, 10);  // no match: the first task

    SO_TaskConfigs single;
    single.list = {Task(40, 1, 1, {{9, 1001}})};
    // A task with a single condition gives that one instead of repeating it to make a pair, so
    // callers must not count on two.
    EXPECT_EQ(single.GetRandomTaskConditionId(1, 1, taskId).size(), 1u);

    SO_TaskConfigs empty;
    taskId = -5;
    EXPECT_TRUE(empty.GetRandomTaskConditionId(1, 1, taskId).empty());
    // With no task to draw from, the output argument is left untouched. The caller has to set it
    // beforehand or it will read an old value.
    EXPECT_EQ(taskId, -5);
    EXPECT_EQ(empty.GetTaskDetailsByTaskId(1), nullptr);
}

// A result other than null does not prove that the id exists: 99 gives task 10. Callers that care
// must compare the code.
TEST(TaskTable, TaskByIdFallsBackToTheFirstTask) {
    SO_TaskConfigs tasks;
    tasks.list = {Task(10, 1, 1, {}), Task(20, 1, 1, {})};
    EXPECT_EQ(tasks.GetTaskDetailsByTaskId(20)->code, 20);
    EXPECT_EQ(tasks.GetTaskDetailsByTaskId(99)->code, 10);
}

TEST(TaskTable, RestoringADrawKeepsTheStoredConditionsInTheirOrder) {
    ConfigFixtureGuard guard(3);
    SO_TaskConfigs tasks;
    tasks.list = {Task(10, 1, 1, {{1, 1001}, {2, 1002}, {3, 1003}}),
                  Task(20, 2, 1, {{4, 2001}, {5, 2002}, {6, 2003}})};

    // The stored order 6, 4 is kept, where the order of the table would give 4, 6.
    auto restored = tasks.GetTaskConditionDetailsArr(20, std::vector<int>{6, 4});
    ASSERT_EQ(restored.size(), 2u);
    EXPECT_EQ(restored[0].conditionId, 6);
    EXPECT_EQ(restored[1].conditionId, 4);

    // The stored ids may also come wrapped in a type with a member called values, which need not
    // be a vector itself.
    struct Wrapper {
        std::vector<int> values;
    };
    EXPECT_EQ(tasks.GetTaskConditionDetailsArr(20, Wrapper{{5, 6}}).size(), 2u);

    // Unlike GetTaskDetailsByTaskId, restoring does not fall back to the first task when the id is
    // unknown. It returns nothing, as it does for a task without conditions.
    EXPECT_TRUE(tasks.GetTaskConditionDetailsArr(99, std::vector<int>{1, 2}).empty());
    SO_TaskConfigs noConditions;
    noConditions.list = {Task(10, 1, 1, {})};
    EXPECT_TRUE(noConditions.GetTaskConditionDetailsArr(10, std::vector<int>{1, 2}).empty());
}

TEST(TaskTable, StaleConditionIdsGiveAFreshPairOfTheSameTask) {
    ConfigFixtureGuard guard(5);
    SO_TaskConfigs tasks;
    tasks.list = {Task(10, 1, 1, {{1, 1001}, {2, 1002}, {3, 1003}}),
                  Task(20, 2, 1, {{4, 2001}, {5, 2002}, {6, 2003}})};
    // The lists stand for an id the task no longer has, nothing stored, and one id too many. The
    // last holds only valid ids of task 20 and must still come back as two.
    for (const std::vector<int>& stale :
         {std::vector<int>{4, 99}, std::vector<int>{}, std::vector<int>{4, 5, 6}}) {
        auto restored = tasks.GetTaskConditionDetailsArr(20, stale);
        ASSERT_EQ(restored.size(), 2u);
        for (int id : Ids(restored))
            EXPECT_TRUE(id >= 4 && id <= 6) << "condition " << id << " is not task 20's";
    }
}

// The opposite of the item table: here the later row replaces the earlier one, so the order of
// repeated nodes decides which text is shown.
TEST(DialogueTable, RepeatedIdKeepsTheLaterNode) {
    SO_DialogueConfig table;
    DialogueNode a, b, c;
    a.id = b.id = 100101;
    a.text = "前";
    b.text = "后";
    c.id = 100102;
    table.list = {a, b, c};
    ASSERT_NE(table.Get(100101), nullptr);
    EXPECT_EQ(table.Get(100101)->text, "后");
    EXPECT_EQ(table.Get(100102)->id, 100102);
    EXPECT_EQ(table.Get(1), nullptr);
}

TEST(ConfigLoading, TablesWrittenByTheImportReadBackIntoTheManager) {
    ConfigFixtureGuard guard;
    auto dir =
        std::filesystem::temp_directory_path() / ("seal-config-load-test-" + std::to_string(::getpid()));
    // A failed ASSERT leaves the test before the cleanup at its end, so a folder from an earlier
    // run with the same process id may still be here.
    std::filesystem::remove_all(dir);
    // The rows are written from a separate manager, so whatever the shared one holds after loading
    // must have come from the files.
    ConfigManager source;
    source.ItemConfigs.list = {Item(1001, ItemQuality::神话物品, 3, 9, true)};
    source.ItemConfigs.list[0].affixs = {{5, 30}};
    MapDetails map;
    map.code = 101;
    map.mapLevelDetails.resize(1);
    map.mapLevelDetails[0].code = 1;
    map.mapLevelDetails[0].bosses = {{9001, 100}};
    source.MapConfigs.list = {map};
    DialogueNode node;
    node.id = 100101;
    node.text = "第一行\n第二行";
    source.dialogueConfig.list = {node};
    ASSERT_TRUE(TableImport::WriteAll(source, dir));

    auto& cfg = ConfigManager::Instance();
    std::string error;
    ASSERT_TRUE(cfg.LoadFromDirectory(dir, &error)) << error;
    const ItemDetails* item = cfg.ItemConfigs.GetItemDetailsByCode(1001);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->quality, ItemQuality::神话物品);
    EXPECT_EQ(item->maxSealValue, 9);
    EXPECT_EQ(item->affixs, (std::vector<AppearAffix>{{5, 30}}));
    ASSERT_NE(cfg.MapConfigs.GetMapLevelDetails(101, 1), nullptr);
    EXPECT_EQ(cfg.MapConfigs.GetMapLevelDetails(101, 1)->bosses[0].code, 9001);
    // The line break inside the text must survive being written and read back.
    EXPECT_EQ(cfg.dialogueConfig.Get(100101)->text, "第一行\n第二行");
    std::filesystem::remove_all(dir);
}

TEST(ConfigLoading, MissingTablesAreReportedAndLeaveTheOthersLoaded) {
    ConfigFixtureGuard guard;
    auto dir =
        std::filesystem::temp_directory_path() / ("seal-config-missing-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ConfigManager source;
    source.ItemConfigs.list = {Item(1)};
    ASSERT_TRUE(TableImport::WriteAll(source, dir));
    // The two tables fail in different ways, one file being absent and the other unreadable as
    // JSON. Both changes must follow WriteAll, which writes the files.
    std::filesystem::remove(dir / ConfigManager::kMapFile);
    engine::files::WriteText(dir / ConfigManager::kAffixFile, "{ not json");

    engine::LogCapture capture;
    std::string error;
    EXPECT_FALSE(ConfigManager::Instance().LoadFromDirectory(dir, &error));
    // Both names in the error show that loading goes on after the first failure and collects the
    // rest.
    EXPECT_NE(error.find(ConfigManager::kMapFile), std::string::npos);
    EXPECT_NE(error.find(ConfigManager::kAffixFile), std::string::npos);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "读取失败"));
    // A false result does not mean that nothing was loaded: the item table is filled and usable.
    EXPECT_NE(ConfigManager::Instance().ItemConfigs.GetItemDetailsByCode(1), nullptr);
    std::filesystem::remove_all(dir);
}

TEST(ConfigLoading, ContentFolderIsTheFlagOrBesideTheBinary) {
    // A folder given by flag is taken as it is, and the path of the binary plays no part.
    EXPECT_EQ(ConfigManager::ResolveContentDir("/data/tables", "/opt/game/seal-museum"),
              std::filesystem::path("/data/tables"));
    // The default replaces the name of the binary with content/tables, so the tables must be
    // installed next to it.
    EXPECT_EQ(ConfigManager::DefaultContentDir("/opt/game/seal-museum"),
              std::filesystem::path("/opt/game/content/tables"));
    // Without a flag the running binary decides, wherever it was started from.
    EXPECT_EQ(ConfigManager::ResolveContentDir("", "whatever").filename(), "tables");
    // An absolute path keeps the tables reachable whatever the working directory is.
    EXPECT_TRUE(ConfigManager::ResolveContentDir("", "whatever").is_absolute());
}
