/*
 * Builds ruins runs from a small in-memory map config and checks what they hold: the chosen level,
 * the placed containers and monsters, the circle's centre, the saved JSON and the spawn positions.
 * A test either calls CreateNew, which picks the level and seed itself, or goes through the
 * fixture's own start-up steps with a seed of its choice. The fixture's tests share process-wide
 * state: the config singleton, the shared random stream and a static radius hook on GameInfo. That
 * state is set up before each of them and reset afterwards, so a test may edit the config freely.
 * The formatter test at the end needs none of this and runs without the fixture.
 */
#include "ruins/model/game_info.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "core/model/config_manager.hpp"
#include "core/model/shared_random.hpp"
#include "core/model/utility.hpp"
#include "core/player/player_info.hpp"
#include "core/save/game_data.hpp"
#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"

namespace {

constexpr int kMap = 101;
// SetUp marks only this kind as justOnceInLevel, and Level gives it weight 1000 against 50 and 50.
// With such a weight the once-only limit is put to work in ordinary runs instead of by rare luck.
constexpr int kOnceKind = 2009;
constexpr int kBoss = 5901;

// The rows differ only in code and playerStage, so a test of the level choice can't be swayed by
// another field. The numbers below are also repeated as literals in the placement test, which has
// to change along with them.
MapLevelDetails Level(int code, int playerStage) {
    MapLevelDetails l;
    l.code = code;
    l.mapCode = kMap;
    l.createWidth = 30;
    l.createHeight = 30;
    l.exitQuantity = 2;
    l.maxRooms = 8;
    l.roomMinSize = 4;
    l.roomMaxSize = 7;
    l.roomAttempts = 300;
    // Eight rooms at up to 2 containers each can ask for more than 10, so this cap can take effect
    // in the placement test.
    l.levelMaxRuinsQuantity = 10;
    l.roomMinRuinsQuantity = 1;
    l.roomMaxRuinsQuantity = 2;
    l.playerStage = playerStage;
    l.ruins = {{2001, 50}, {2002, 50}, {kOnceKind, 1000}};
    l.monsters = {{5001, 50}, {5002, 50}};
    l.bosses = {{kBoss, 100}};
    return l;
}

class GameInfoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The reset comes before the config is filled because the box rows are appended: rows left
        // by an earlier test would stay in the list beside the new ones.
        engine::ResetAll();
        auto& cfg = ConfigManager::Instance();
        MapDetails map;
        map.code = kMap;
        map.mapName = "灰雾镇";
        // Out of stage order on purpose: the last qualifying level in table order wins.
        map.mapLevelDetails = {Level(10101, 1), Level(10102, 3), Level(10103, 2)};
        // Replaces the whole table, so index 0 is this map; LevelRow depends on that.
        cfg.MapConfigs.list = {map};
        for (int code : {2001, 2002, kOnceKind}) {
            BoxDetails b;
            b.code = code;
            b.boxName = "箱子" + std::to_string(code);
            b.justOnceInLevel = code == kOnceKind;
            cfg.BoxConfigs.list.push_back(b);
        }
        SharedRandom::Seed(77);
    }
    void TearDown() override {
        engine::ResetAll();
        // The hook is a static member, so it outlives the GameInfo objects. A lambda left here
        // would still answer OnBeforeSave in a later test that expects no source.
        GameInfo::poisonCircleRadiusSource = nullptr;
    }

    // Returns a reference into the live config, so an edit shows up in runs built afterwards. The
    // index follows table order: 0 is level 10101, the one Run uses, and 1 is 10102 with stage 3.
    MapLevelDetails& LevelRow(size_t i) {
        return ConfigManager::Instance().MapConfigs.list[0].mapLevelDetails[i];
    }

    // A run on the first level with a fixed seed.
    GameInfo Run(int seed) {
        // Goes through the start-up steps by hand, so that the test and not CreateNew decides
        // level and seed. The generator has to come first: containers, monsters and the circle's
        // centre are all placed from its rooms and corridor points.
        GameInfo g;
        g.mapId = kMap;
        g.mapLevelId = 10101;
        g.seed = seed;
        // ASSERT_TRUE can't be used in a function that returns a value, so a failure here is
        // recorded but doesn't stop the steps below.
        EXPECT_TRUE(g.InitDungeonGenerator());
        g.InitBox();
        g.InitMonster();
        g.InitShrinkCoilInfo();
        return g;
    }
};

TEST_F(GameInfoTest, CreateNewChoosesTheDeepestLevelTheCuratorHasReached) {
    struct Case {
        int playerLevel, expectedLevel;
    };
    // The table's stages are 1, 3, 2. Player level 2 meets stages 1 and 2, and the later row is
    // 10103. Level 3 meets all three, yet still gets 10103 and not 10102, because the row order
    // decides and not the highest stage. Level 0 meets none and falls back to 10101.
    for (const Case c : {Case{0, 10101}, Case{1, 10101}, Case{2, 10103}, Case{3, 10103}, Case{9, 10103}}) {
        PlayerInfo player;
        player.level = c.playerLevel;
        // Starts away from the origin, so the zero checks below prove that CreateNew moved the
        // player.
        player.playerWorldPos = {4, 5, 0};
        GameInfo g;
        g.CreateNew(kMap, player);
        EXPECT_EQ(g.mapLevelId, c.expectedLevel) << "player level " << c.playerLevel;
        EXPECT_EQ(g.mapId, kMap);
        EXPECT_GE(g.seed, 0);
        EXPECT_LT(g.seed, 10000000);
        EXPECT_EQ(player.playerWorldPos.x, 0);
        EXPECT_EQ(player.playerWorldPos.y, 0);
        ASSERT_TRUE(g.dungeonGenerator);
        EXPECT_GT(g.dungeonGenerator->finalWidth, 0);
        EXPECT_FALSE(g.boxKeyValuePairs.empty());
        EXPECT_TRUE(g.showExit);
    }
}

TEST_F(GameInfoTest, CreateNewOnAUsedRecordKeepsNothingOfTheOldRuins) {
    PlayerInfo player;
    player.level = 1;
    GameInfo g;
    // Every planted value would be visible if it survived. The cell keys lie far beyond a 30 by 30
    // map, so the new ruins can't create them on their own, and finding one means old data was
    // kept.
    g.playerIsInPoisonousCircle = true;
    g.boxKeyValuePairs["999_999"] = BoxData(2001, true);
    g.itemInventoryKeyValuePairs["999_999"].Init(4, 4, "旧箱子");
    g.monsetrKeyValuePairs["998_998"] = 5001;
    // If this entry survived, the new run would treat the kind as used up and never draw it, and
    // the any_of check at the end would fail.
    g.justOnceGeneratedCodes.insert(kOnceKind);
    g.CreateNew(kMap, player);
    EXPECT_FALSE(g.playerIsInPoisonousCircle);
    EXPECT_FALSE(g.boxKeyValuePairs.contains("999_999"));
    EXPECT_FALSE(g.itemInventoryKeyValuePairs.contains("999_999"));
    EXPECT_FALSE(g.monsetrKeyValuePairs.contains("998_998"));
    EXPECT_FALSE(g.boxKeyValuePairs.empty());
    EXPECT_FALSE(g.monsetrKeyValuePairs.empty());
    // The once-per-level kinds start over with the new ruins (it outweighs the others 10 to 1).
    EXPECT_TRUE(std::any_of(g.boxKeyValuePairs.begin(), g.boxKeyValuePairs.end(),
                            [](const auto& kv) { return kv.second.code == kOnceKind; }));
}

TEST_F(GameInfoTest, UnknownMapOrLevelLeavesAnEmptyRunInsteadOfCrashing) {
    // The capture has to exist before CreateNew runs, since the messages checked below are logged
    // during that call.
    engine::LogCapture log;
    PlayerInfo player;
    GameInfo g;
    g.CreateNew(999, player);
    EXPECT_EQ(g.mapLevelId, -1);
    EXPECT_FALSE(g.dungeonGenerator);
    EXPECT_TRUE(g.boxKeyValuePairs.empty());
    EXPECT_TRUE(g.monsetrKeyValuePairs.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "找不到地图配置：999"));
    // A total of 0 in the log shows that the container step still ran to its closing message
    // although there is no generator.
    EXPECT_TRUE(log.Contains("宝箱生成完成，总数量 = 0"));
    g.OnAfterLoad();  // a saved run of a removed level loads without a crash
    EXPECT_FALSE(g.dungeonGenerator);
}

TEST_F(GameInfoTest, ContainersAndMonstersFollowThePlacementRules) {
    // Several seeds give several layouts; the rules below must hold for each, so no check depends
    // on one particular picture.
    for (int seed : {1, 2, 3, 12345, 9999999}) {
        const GameInfo g = Run(seed);
        const DungeonGenerator& d = *g.dungeonGenerator;
        std::set<int> kinds;
        int onceCount = 0;
        for (const auto& [key, box] : g.boxKeyValuePairs) {
            EXPECT_FALSE(d.ProtectedCells.contains(key)) << key << " seed " << seed;
            EXPECT_FALSE(box.hasBeenOpened);
            // The comparison adds 1 for the once-only kind and 0 for the others.
            onceCount += box.code == kOnceKind;
            CellPos c;
            ASSERT_TRUE(Utility::TryParseGridPos(key, c));
            bool inRoom = false;
            for (const Room& r : d.Rooms) {
                // A container has to lie in some room but never in an entrance room. Exit rooms
                // may hold containers, except on their lowest corner cell (r.x, r.y).
                if (!r.Contains(c.x, c.y)) continue;
                inRoom = true;
                EXPECT_FALSE(r.isEntrance) << key;
                if (r.isExit) {
                    EXPECT_NE(key, CellKey(r.x, r.y));
                }
            }
            EXPECT_TRUE(inRoom) << key;
        }
        EXPECT_LE(static_cast<int>(g.boxKeyValuePairs.size()), 10);
        EXPECT_LE(onceCount, 1) << "seed " << seed;

        // The boss stands on the boss room's centre, every other monster on a corridor point.
        std::map<std::string, int> expected;
        // Keyed by cell, so corridor points that share a cell count once, just as they do in the
        // run's own dictionary. The 0 is a placeholder: only the keys are compared later.
        for (const auto& p : d.corridorMonsterPoints) expected[CellKey(p)] = 0;
        const std::string bossKey = CellKey(d.bossRoom.CenterX(), d.bossRoom.CenterY());
        // Written after the corridor points, so the boss wins if one of them falls on the same
        // cell.
        expected[bossKey] = kBoss;
        ASSERT_EQ(g.monsetrKeyValuePairs.size(), expected.size()) << "seed " << seed;
        for (const auto& [key, code] : g.monsetrKeyValuePairs) {
            ASSERT_TRUE(expected.contains(key)) << key;
            if (key == bossKey)
                EXPECT_EQ(code, kBoss);
            else
                EXPECT_TRUE(code == 5001 || code == 5002);
        }

        // The circle is centred on the last exit room in room order.
        ASSERT_TRUE(g.shrinkCoilInfo);
        const Room* lastExit = nullptr;
        // No break on purpose: later exit rooms overwrite earlier ones, which leaves the last in
        // room order. The config asks for 2 exits, so first and last can differ.
        for (const Room& r : d.Rooms)
            if (r.isExit) lastExit = &r;
        ASSERT_NE(lastExit, nullptr);
        EXPECT_EQ(g.shrinkCoilInfo->center, lastExit->Center());
        EXPECT_EQ(g.shrinkCoilInfo->currentRadius, 0);
    }
}

TEST_F(GameInfoTest, NoBossWhenItsRoomHasNoFreeCellButCorridorMonstersStillStand) {
    GameInfo g = Run(6);
    DungeonGenerator& d = *g.dungeonGenerator;
    const Room boss = d.bossRoom;
    // Protects the whole boss room, not just its centre, so that no cell is left where the boss
    // could be put.
    for (int x = boss.x; x < boss.x + boss.w; ++x)
        for (int y = boss.y; y < boss.y + boss.h; ++y) d.ProtectedCells.insert(CellKey(x, y));
    // Run has already placed monsters, the boss among them. Without this clear the old boss entry
    // could remain and hide what the second InitMonster does.
    g.monsetrKeyValuePairs.clear();
    g.InitMonster();
    EXPECT_FALSE(g.monsetrKeyValuePairs.contains(CellKey(boss.CenterX(), boss.CenterY())));
    // Without at least one corridor point the checks below would pass while proving nothing, so a
    // seed that gives none must fail here.
    ASSERT_FALSE(d.corridorMonsterPoints.empty());
    std::set<std::string> keys;
    for (const auto& p : d.corridorMonsterPoints) keys.insert(CellKey(p));
    EXPECT_EQ(g.monsetrKeyValuePairs.size(), keys.size());
    for (const auto& key : keys) EXPECT_TRUE(g.monsetrKeyValuePairs.contains(key));
}

TEST_F(GameInfoTest, ContainerCountsFollowTheLevelLimits) {
    struct Case {
        int levelMax, roomMin, roomMax;
    };
    // Where the cap doesn't bind, minimum and maximum must be equal, because the expected total is
    // worked out from roomMax alone. With 7 rooms besides the entrance, {100, 2, 2} expects
    // min(100, 14) = 14 and {3, 2, 2} expects min(3, 14) = 3. {0, 1, 3} may use a real range since
    // its cap of 0 allows nothing.
    for (const Case c : {Case{0, 1, 3}, Case{100, 2, 2}, Case{3, 2, 2}, Case{100, 0, 0}}) {
        // The row has to be changed before Run, which reads the limits from the config while it
        // places containers.
        LevelRow(0).levelMaxRuinsQuantity = c.levelMax;
        LevelRow(0).roomMinRuinsQuantity = c.roomMin;
        LevelRow(0).roomMaxRuinsQuantity = c.roomMax;
        engine::LogCapture log;
        const GameInfo g = Run(4);
        const DungeonGenerator& d = *g.dungeonGenerator;
        std::map<size_t, int> perRoom;
        for (const auto& [key, box] : g.boxKeyValuePairs) {
            CellPos p;
            Utility::TryParseGridPos(key, p);
            for (size_t i = 0; i < d.Rooms.size(); ++i)
                if (d.Rooms[i].Contains(p.x, p.y)) ++perRoom[i];
        }
        int rooms = 0;
        for (const Room& r : d.Rooms) rooms += !r.isEntrance;
        const int expectedTotal = std::min(c.levelMax, rooms * c.roomMax);
        EXPECT_EQ(static_cast<int>(g.boxKeyValuePairs.size()), expectedTotal)
            << c.levelMax << " " << c.roomMax;
        EXPECT_TRUE(log.Contains("宝箱生成完成，总数量 = " + std::to_string(expectedTotal)));
        // Once the cap cuts the total short, some rooms get fewer than roomMax, so the check per
        // room makes sense only without it.
        if (c.levelMax < rooms * c.roomMax) continue;
        for (size_t i = 0; i < d.Rooms.size(); ++i) {
            if (!d.Rooms[i].isEntrance) {
                // operator[] yields 0 for a room that was never counted, which is what the {100,
                // 0, 0} case expects.
                EXPECT_EQ(perRoom[i], c.roomMax) << "room " << i;
            }
        }
    }
}

TEST_F(GameInfoTest, OncePerLevelKindsAreUsedUpAndThenNoKindIsLeft) {
    // A copy, so cutting the list down to one kind leaves the config as it was.
    MapLevelDetails level = LevelRow(0);
    level.ruins = {{kOnceKind, 100}};
    GameInfo g;
    engine::LogCapture log;
    // This overload draws a kind from the level's list and returns false when none is left; the
    // one taking a code places that kind directly. Neither needs a generator here.
    EXPECT_TRUE(g.CreateBox("3_4", level));
    EXPECT_TRUE(log.Contains("生成特殊遗迹3_4"));
    EXPECT_FALSE(g.CreateBox("5_6", level));  // the only kind is used up
    EXPECT_EQ(g.boxKeyValuePairs.size(), 1u);
    EXPECT_FALSE(g.boxKeyValuePairs.contains("5_6"));

    // A dropped container never replaces one the cell already holds.
    g.boxKeyValuePairs["3_4"].hasBeenOpened = true;
    EXPECT_TRUE(g.CreateBox("3_4", 2001));
    EXPECT_EQ(g.boxKeyValuePairs["3_4"], BoxData(kOnceKind, true));
    EXPECT_TRUE(g.CreateBox("7_7", 2001));
    EXPECT_EQ(g.boxKeyValuePairs["7_7"], BoxData(2001, false));

    // Monsters and bosses overwrite.
    g.CreateMonster("7_7", level);
    g.CreateBoss("7_7", level);
    EXPECT_EQ(g.monsetrKeyValuePairs["7_7"], kBoss);
}

TEST_F(GameInfoTest, SaveAndLoadGiveTheSameRun) {
    PlayerInfo player;
    player.level = 3;
    GameInfo g;
    g.CreateNew(kMap, player);
    // The fields are moved off the values a new run has, so one that is lost in the JSON shows up
    // as a difference after loading.
    g.isShrinkCoil = true;
    g.killedMonsterCount = 2;
    g.playerIsInPoisonousCircle = true;
    g.ExploreLogData().logs.push_back({ExploreLogType::EnterArea, "灰雾镇", 0});
    const std::string firstBox = g.boxKeyValuePairs.begin()->first;
    g.boxKeyValuePairs[firstBox].hasBeenOpened = true;
    g.itemInventoryKeyValuePairs[firstBox].Init(8, 6, "箱子2001");
    // Has to be set before OnBeforeSave, which copies the reported radius into shrinkCoilInfo.
    // 12.25 is exact in binary, so it can be compared with == after the trip through text.
    GameInfo::poisonCircleRadiusSource = [] { return std::optional<float>(12.25f); };
    g.OnBeforeSave();
    const std::string text = engine::json::Dump(g);

    GameInfo loaded;
    ASSERT_TRUE(engine::json::Parse(text, loaded));
    // The generator isn't in the JSON; this call rebuilds it from the saved level and seed.
    // Comparing map, rooms and protected cells proves that the same seed gives the same ruins
    // again.
    loaded.OnAfterLoad();
    ASSERT_TRUE(loaded.dungeonGenerator);
    EXPECT_EQ(loaded.dungeonGenerator->map, g.dungeonGenerator->map);
    EXPECT_EQ(loaded.dungeonGenerator->Rooms, g.dungeonGenerator->Rooms);
    EXPECT_EQ(loaded.dungeonGenerator->ProtectedCells, g.dungeonGenerator->ProtectedCells);
    EXPECT_EQ(loaded.mapLevelId, g.mapLevelId);
    EXPECT_EQ(loaded.seed, g.seed);
    EXPECT_TRUE(loaded.isShrinkCoil);
    EXPECT_EQ(loaded.killedMonsterCount, 2);
    EXPECT_TRUE(loaded.playerIsInPoisonousCircle);
    ASSERT_TRUE(loaded.shrinkCoilInfo);
    EXPECT_EQ(loaded.shrinkCoilInfo->center, g.shrinkCoilInfo->center);
    EXPECT_EQ(loaded.shrinkCoilInfo->currentRadius, 12.25f);
    ASSERT_EQ(loaded.boxKeyValuePairs.size(), g.boxKeyValuePairs.size());
    for (const auto& [key, box] : g.boxKeyValuePairs) EXPECT_EQ(*loaded.boxKeyValuePairs.TryGet(key), box);
    ASSERT_EQ(loaded.monsetrKeyValuePairs.size(), g.monsetrKeyValuePairs.size());
    for (const auto& [key, code] : g.monsetrKeyValuePairs)
        EXPECT_EQ(*loaded.monsetrKeyValuePairs.TryGet(key), code);
    ASSERT_TRUE(loaded.itemInventoryKeyValuePairs.contains(firstBox));
    EXPECT_EQ(loaded.itemInventoryKeyValuePairs.TryGet(firstBox)->name, "箱子2001");
    ASSERT_EQ(loaded.exploreLogData.logs.size(), 1u);
    EXPECT_EQ(loaded.exploreLogData.logs[0], g.exploreLogData.logs[0]);
    // Dumping the loaded run gives the same text, so loading neither drops nor alters a saved
    // value, nor changes the order of the dictionaries.
    EXPECT_EQ(engine::json::Dump(loaded), text);

    // Saved fields, in this order; the generator and the once-per-level set stay out.
    engine::Json j = engine::Json::parse(text);
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"mapLevelId", "mapId", "seed", "isShrinkCoil", "shrinkCoilInfo",
                                              "killedMonsterCount", "showExit", "itemInventoryKeyValuePairs",
                                              "boxKeyValuePairs", "monsetrKeyValuePairs", "exploreLogData",
                                              "playerIsInPoisonousCircle"}));
    EXPECT_EQ(j["boxKeyValuePairs"]["keys"].size(), g.boxKeyValuePairs.size());
    EXPECT_EQ(j["shrinkCoilInfo"]["center"].size(), 2u);
}

TEST_F(GameInfoTest, BeforeSaveKeepsTheRadiusOnlyWhileACircleReportsOne) {
    // Goes through three states in turn: no source, a source with nothing to report, and one with
    // a value. The value comes last, because after it the radius is no longer 0 and the first two
    // checks would mean nothing.
    GameInfo g = Run(5);
    g.OnBeforeSave();
    EXPECT_EQ(g.shrinkCoilInfo->currentRadius, 0);
    GameInfo::poisonCircleRadiusSource = [] { return std::optional<float>(); };
    g.OnBeforeSave();
    EXPECT_EQ(g.shrinkCoilInfo->currentRadius, 0);
    GameInfo::poisonCircleRadiusSource = [] { return std::optional<float>(7.5f); };
    g.OnBeforeSave();
    EXPECT_EQ(g.shrinkCoilInfo->currentRadius, 7.5f);
}

TEST_F(GameInfoTest, AdFreeWhenTheMapIsInTheList) {
    GameInfo g;
    g.mapId = kMap;
    EXPECT_TRUE(g.isAdFreeExperience({103, kMap}));
    EXPECT_FALSE(g.isAdFreeExperience({103}));
    EXPECT_FALSE(g.isAdFreeExperience(std::vector<int>{}));
    EXPECT_FALSE(GameData::IsAdFreeExperience());  // no save loaded
}

TEST_F(GameInfoTest, SpawnPositionAvoidsTheCuratorAndOccupiedCells) {
    GameInfo g;
    const engine::Vector3 center{10.5f, 10.5f, 0};
    // Occupy every cell around the centre except (11, 10).
    for (int x = 8; x <= 12; ++x)
        for (int y = 8; y <= 12; ++y)
            if (!(x == 11 && y == 10) && !(x == 10 && y == 10))
                g.boxKeyValuePairs[CellKey(x, y)] = BoxData(1, false);
    g.monsetrKeyValuePairs["9_10"] = 5001;
    int freeHits = 0;
    for (int i = 0; i < 200; ++i) {
        const auto p = GetRandomSpawnPosAvoidCell(g, center, {10, 10}, 0.5f, 1.5f);
        const int cx = static_cast<int>(std::floor(p.x)), cy = static_cast<int>(std::floor(p.y));
        // The fallback point (12.0, 10.5) lies in the occupied cell (12, 10), so it has to be left
        // out before the cell checks.
        if (p.x == center.x + 1.5f && p.y == center.y) continue;  // the fallback after 12 misses
        EXPECT_EQ(cx, 11);
        EXPECT_EQ(cy, 10);
        const float d = std::hypot(p.x - center.x, p.y - center.y);
        EXPECT_GE(d, 0.5f - 1e-4f);
        EXPECT_LE(d, 1.5f + 1e-4f);
        ++freeHits;
    }
    // Guards against 200 fallbacks in a row, which would skip every check in the loop.
    EXPECT_GT(freeHits, 0);
    // Nothing free: the fixed fallback along +x.
    g.boxKeyValuePairs["11_10"] = BoxData(1, false);
    const auto p = GetRandomSpawnPosAvoidCell(g, center, {10, 10}, 0.5f, 1.5f);
    EXPECT_EQ(p.x, 12.0f);
    EXPECT_EQ(p.y, 10.5f);
}

TEST(ExploreLogFormatterTest, EntriesReadAsTheirLines) {
    struct Case {
        ExploreLogEntry entry;
        std::string text;
    };
    // Amounts are stored without a sign and the text adds it: a loss of 3 reads -3, a recovery of
    // 5 reads +5. The last two entries carry a name and an amount but must still give an empty
    // text, since their types have no line.
    const Case cases[] = {
        {{ExploreLogType::EnterArea, "灰雾镇", 0}, "你进入了「灰雾镇」，在被注意到之前，完成探索并撤离。"},
        {{ExploreLogType::SearchSanLoss, "木箱", 3}, "你搜索了「木箱」，精神受到污染，San值 -3"},
        {{ExploreLogType::SearchSevereSanLoss, "祭坛", 12}, "你搜索了「祭坛」，精神受到严重污染，San值 -12"},
        {{ExploreLogType::SanRecover, "", 5}, "清除威胁，稳定了你的精神，San值 +5"},
        {{ExploreLogType::HpLossByThreat, "守望者", 2}, "来自「守望者」的凝视，生命流失HP -2"},
        {{ExploreLogType::HpLossByCollapse, "", 4}, "精神崩溃，你的痛苦被放大，HP -4"},
        {{ExploreLogType::SanConfusion, "", 0}, "你的精神出现了混乱"},
        {{ExploreLogType::SuggestRetreat, "", 0}, "趁还有些许理智，该计划撤离路线了"},
        {{ExploreLogType::SanRecoverMinor, "", 0}, "你恢复了些许理智"},
        {{ExploreLogType::SanZeroWarning, "", 0}, "你的理智完全丧失，现在撤离也许还有救"},
        {{ExploreLogType::ExitAppear, "", 0}, "威胁已被局部清除，遗迹出口出现"},
        {{ExploreLogType::FinalRelief, "", 0}, "你解脱了"},
        {{ExploreLogType::ExploreSuccess, "x", 1}, ""},
        {{static_cast<ExploreLogType>(42), "x", 1}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ExploreLogFormatter::ToText(c.entry), c.text);
}

}  // namespace
