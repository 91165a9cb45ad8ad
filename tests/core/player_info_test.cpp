// The curator record: levels, sanity and health changes, damage, totals and the seal formula.
#include "core/player/player_info.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "core/model/settings.hpp"
#include "core/save/museum_info.hpp"
#include "core/save/save_data.hpp"
#include "core/save/save_store.hpp"
#include "engine/base/reset.hpp"
#include "items/item_fixture.hpp"

using namespace test_items;

namespace {

// Exercises the curator record by driving it and comparing fields, raised events and log text with
// worked values. This helper builds one row of the level table; the first fixture installs three
// rows, starting on days 1, 5 and 10, and creates a player from the first. Tests then change days,
// health or sanity and read counters in the event log, which is reset between table cases. A
// second fixture binds a save store on disk to GameData, for results that depend on booths or on
// dead curators' days.
PlayerDetails Level(int lv, int fromDay, int san, int w, int h, int props, int hp, int atk, float speed) {
    PlayerDetails r;
    r.code = lv;
    r.Level = lv;
    r.playerLevelDes = static_cast<PlayerLevelDes>(lv);
    r.survivalDays = fromDay;
    r.sanValue = san;
    r.inventoryWidth = w;
    r.inventoryHeight = h;
    r.propCapacity = props;
    r.hp = hp;
    r.atk = atk;
    r.atkSpeed = speed;
    return r;
}

class PlayerInfoTest : public ItemsTest {
  protected:
    void SetUp() override {
        ItemsTest::SetUp();
        ConfigManager::Instance().PlayerConfigs.list = {
            Level(1, 1, 40, 4, 3, 2, 100, 10, 1.5f),
            Level(2, 5, 60, 5, 4, 2, 150, 15, 1.4f),
            Level(3, 10, 80, 6, 5, 3, 200, 20, 1.3f),
        };
        // The level rows must be in place before CreateNew, which reads the first of them.
        // Listening starts last, so events raised during creation are not counted.
        player.CreateNew(0, 0);
        events.Listen();
    }
    // Forgets the events seen so far.
    void ListenAfresh() {
        events = EventLog{};
        // Clearing the handlers comes before listening again, since it would otherwise drop the
        // new subscription as well.
        EventHandler::ClearAll();
        events.Listen();
    }
    PlayerInfo player;
    EventLog events;
};

TEST_F(PlayerInfoTest, NewRecordTakesTheFirstLevelRow) {
    EXPECT_EQ(player.SurvivalDays(), 1);
    EXPECT_EQ(player.level, 1);
    EXPECT_EQ(player.sanValue, 40);
    EXPECT_EQ(player.maxSanValue, 40);
    EXPECT_EQ(player.hpValue, 100);
    EXPECT_EQ(player.maxHpValue, 100);
    EXPECT_EQ(player.atkValue, 10);
    EXPECT_FLOAT_EQ(player.atkSpeedValue, 1.5f);
    EXPECT_EQ(player.coin, Settings::startCoin);
    EXPECT_EQ(player.curSelectMapId, 101);
    EXPECT_EQ(player.behaviorStatus, PlayerBehaviorStatus::休整);
    EXPECT_EQ(player.inventory.width, 4);
    EXPECT_EQ(player.inventory.height, 3);
    EXPECT_EQ(player.inventory.name, "背包");
    EXPECT_EQ(player.inventory.inventoryType, InventoryType::背包);
    EXPECT_EQ(player.playerProps.PropCapacity(), 2);
    EXPECT_EQ(player.playerProps.props, (std::vector<int>{-1, -1}));
    EXPECT_TRUE(std::regex_match(player.uid, std::regex("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$")));
    EXPECT_TRUE(std::regex_match(player.createTime, std::regex(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)")));
    EXPECT_EQ(player.GetLevelDes(), PlayerLevelDes::凡人);
    EXPECT_EQ(PlayerInfo{}.curSelectMapId, -1);
}

TEST_F(PlayerInfoTest, RestingAcrossLevelThresholds) {
    // The item is 2 wide and 1 high at cell (2, 2), so it also covers (3, 2), which is looked up
    // after the backpack grows.
    player.inventory.Place(k2x1, 2, 1, 2, 2, false, nullptr, 1);
    player.playerProps.SetProp(1, kPropSan);
    player.sanValue = 10;
    player.hpValue = 20;
    for (int day = 1; day < 4; ++day) player.StartRest(SettleType::休整);
    // Day 4: no threshold crossed yet.
    EXPECT_EQ(player.level, 1);
    EXPECT_EQ(player.maxSanValue, 40);
    EXPECT_EQ(player.inventory.width, 4);
    EXPECT_EQ(player.sanValue, 40);

    // Both values are lowered again so that the checks show what this one rest does.
    player.sanValue = 10;
    player.hpValue = 20;
    player.StartRest(SettleType::躺平);  // day 5: level 2
    EXPECT_EQ(player.SurvivalDays(), 5);
    EXPECT_EQ(player.layFlatDays, 1);
    EXPECT_EQ(player.level, 2);
    EXPECT_EQ(player.maxSanValue, 60);
    EXPECT_EQ(player.sanValue, 40);  // 10 + the day's 30; the level change keeps sanity
    EXPECT_EQ(player.hpValue, 150);
    EXPECT_EQ(player.maxHpValue, 150);
    EXPECT_EQ(player.atkValue, 15);
    EXPECT_EQ(player.inventory.width, 5);
    EXPECT_EQ(player.inventory.height, 4);
    EXPECT_EQ(player.inventory.GetItem(3, 2)->Code(), k2x1);  // items stay where they were
    EXPECT_EQ(player.playerProps.PropCapacity(), 2);          // same slots in the new row

    engine::LogCapture log;
    player.SetSurvivalDays(10);
    EXPECT_EQ(player.level, 3);
    // The added slot goes at the end, so the prop keeps index 1.
    EXPECT_EQ(player.playerProps.props, (std::vector<int>{-1, kPropSan, -1}));
    EXPECT_TRUE(log.Contains("道具栏升级成功：2 → 3"));
    EXPECT_EQ(player.GetLevelDes(), PlayerLevelDes::资深者);
}

// The change itself is cut to a whole number, not the result: 10 with -2.7 becomes 10 - 2 = 8,
// where cutting 7.3 would give 7. The result is then held between 0 and the maximum, and landing
// on 0 raises the zero event.
TEST_F(PlayerInfoTest, SanityChanges) {
    struct Case {
        int san, max;
        float add;
        int expected;
        bool zero;
    };
    const Case cases[] = {
        {10, 40, -2.7f, 8, false},                           // truncated towards zero
        {10, 40, 2.9f, 12, false}, {10, 40, 50, 40, false},  // capped
        {10, 40, -10, 0, true},    {10, 40, -25.5f, 0, true}, {10, 40, -0.9f, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.add);
        ListenAfresh();
        player.sanValue = c.san;
        player.maxSanValue = c.max;
        player.AddSanValue(c.add);
        EXPECT_EQ(player.sanValue, c.expected);
        ASSERT_EQ(events.sanZero.size(), c.zero ? 1u : 0u);
        if (c.zero) {
            EXPECT_EQ(events.sanZero[0], DeathVisualMode::Full);
        }
        // One update goes out per call, even for -0.9, which changes nothing.
        EXPECT_EQ(events.playerInfo, 1);
    }
    engine::LogCapture log;
    player.sanValue = 10;
    player.AddSanValue(-2.7f);
    // The log does its sum with the uncut change, so it reads 7.3 while sanity becomes 8.
    EXPECT_TRUE(log.Contains("当前San:10 $扣除-2.7剩余San:7.3"));
}

// Health absorbs damage first and stops at 0; what is left over comes off sanity. In Spill, 5
// damage against 3 health leaves 2, so sanity goes from 20 to 18. The zero event also fires when
// health was already empty, and when the hit lands exactly on 0 without touching sanity. Damage of
// 0 or less is ignored without an event.
TEST_F(PlayerInfoTest, DamageSpillsIntoSanityOnceHealthIsGone) {
    struct Case {
        const char* name;
        float hp;
        int san, damage;
        float hpAfter;
        int sanAfter, hpZero, updates;
    };
    const Case cases[] = {
        {"Spill", 3, 20, 5, 0, 18, 1, 2},  // one update for health, one from the sanity change
        {"NothingLeft", 0, 0, 5, 0, 0, 1, 1},  {"AlreadyEmpty", 0, 20, 3, 0, 17, 1, 2},
        {"Absorbed", 10, 20, 4, 6, 20, 0, 1},  {"ExactlyZero", 4, 20, 4, 0, 20, 1, 1},
        {"NoDamage", 10, 20, 0, 10, 20, 0, 0}, {"NegativeDamage", 10, 20, -5, 10, 20, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListenAfresh();
        player.hpValue = c.hp;
        player.sanValue = c.san;
        player.TakeDamage(c.damage);
        EXPECT_EQ(player.hpValue, c.hpAfter);
        EXPECT_EQ(player.sanValue, c.sanAfter);
        EXPECT_EQ(events.hpZero, c.hpZero);
        EXPECT_EQ(events.playerInfo, c.updates);
    }
}

TEST_F(PlayerInfoTest, HealthChanges) {
    player.hpValue = 90;
    player.AddHpValue(30, false);
    EXPECT_EQ(player.hpValue, 100);
    EXPECT_EQ(events.playerInfo, 0);
    player.AddHpValue(-30, true);
    EXPECT_EQ(player.hpValue, 70);
    EXPECT_EQ(events.playerInfo, 1);
    // The false flag asks for no update event, and the capped healing above sent none. A drop to
    // zero or below overrides it: 70 - 80 = -10 sends an update along with the zero event.
    player.AddHpValue(-80, false);
    EXPECT_EQ(player.hpValue, -10);  // no lower clamp
    EXPECT_EQ(events.hpZero, 1);
    EXPECT_EQ(events.playerInfo, 2);
    player.RecoverHp();
    EXPECT_EQ(player.hpValue, 100);
}

TEST_F(PlayerInfoTest, ContainerSanityCost) {
    BoxDetails box;
    box.minimumSan = 3;
    box.maximumSan = 5;
    box.playerLevelLimit = 0;
    for (int i = 0; i < 30; ++i) {
        player.sanValue = 40;
        int cost = -1;
        int left = player.ReduceSumValueByBoxDetails(box, cost);
        EXPECT_GE(cost, 3);
        EXPECT_LE(cost, 5);
        EXPECT_EQ(left, 40 - cost);
    }
    // Both ends of the range come up, and the draws are the game's shared ones.
    std::set<int> seen;
    // The expected draws are made first with the same seed. Matching them in order means each call
    // takes one draw from the shared generator; an extra draw would shift the rest. Range leaves
    // its upper bound out, hence 6 for a maximum of 5.
    SharedRandom::Seed(77);
    std::vector<int> expected;
    for (int i = 0; i < 40; ++i) expected.push_back(SharedRandom::Range(3, 6));
    SharedRandom::Seed(77);
    for (int i = 0; i < 40; ++i) {
        player.sanValue = 40;
        int drawn = -1;
        player.ReduceSumValueByBoxDetails(box, drawn);
        EXPECT_EQ(drawn, expected[static_cast<size_t>(i)]) << i;
        seen.insert(drawn);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));

    // While this flag is on, the method takes nothing and still writes the cost, as 0. The flag
    // outlives the test, so it is switched off at the end; the EXPECT checks in between let a
    // failing test reach that line.
    Settings::invincible = true;
    int cost = -1;
    player.sanValue = 33;
    EXPECT_EQ(player.ReduceSumValueByBoxDetails(box, cost), 33);
    EXPECT_EQ(player.sanValue, 33);
    EXPECT_EQ(cost, 0);
    Settings::invincible = false;
}

TEST_F(PlayerInfoTest, SanityState) {
    // With a maximum of 100, 75 and up is Good, 25 to 74 is Confused and anything lower is
    // NearBreakdown. Called without an argument, the method uses the current sanity.
    player.maxSanValue = 100;
    const std::pair<int, PlayerSanState> cases[] = {
        {100, PlayerSanState::Good},         {75, PlayerSanState::Good},
        {74, PlayerSanState::Confused},      {25, PlayerSanState::Confused},
        {24, PlayerSanState::NearBreakdown}, {0, PlayerSanState::NearBreakdown}};
    for (auto [san, state] : cases) EXPECT_EQ(player.GetPlayerStates(san), state) << san;
    player.sanValue = 50;
    EXPECT_EQ(player.GetPlayerStates(), PlayerSanState::Confused);
}

// The counter stops at 3, so the fourth kill is not banked. TryNoAd succeeds at 3 and spends the
// whole count; at 2 it refuses and leaves the count alone.
TEST_F(PlayerInfoTest, AdvertFreeCounter) {
    for (int kill = 0; kill < 4; ++kill) player.SetAd_freeTaskProgress(player.Ad_freeTaskProgress() + 1);
    EXPECT_EQ(player.Ad_freeTaskProgress(), 3);
    EXPECT_TRUE(player.TryNoAd());
    EXPECT_EQ(player.Ad_freeTaskProgress(), 0);
    player.SetAd_freeTaskProgress(2);
    EXPECT_FALSE(player.TryNoAd());
    EXPECT_EQ(player.Ad_freeTaskProgress(), 2);
}

// Recovery is a hundredth of the level, at most 20, and decay is (0.3 x days + 1) x (1 - bonus) x
// multiplier. For the first row, 500 / 100 = 5 and (3 + 1) x 0.8 x 1 = 3.2, so the net is 1.8.
// Recovery rounds to two decimals with halves to even, and the fourth row's decay of 3.078 becomes
// 3.08.
TEST_F(PlayerInfoTest, DailySealChange) {
    struct Case {
        int days;
        float bonus, level, multiplier;
        float recover, decay, net;
    };
    const Case cases[] = {
        {10, 0.2f, 500, 1, 5, 3.2f, 1.8f},
        {1, 0, 0, 1, 0, 1.3f, -1.3f},
        {1, 0, 5000, 1, 20, 1.3f, 18.7f},  // recovery is capped at 20
        {3, 0.1f, 0, 1.8f, 0, 3.08f, -3.08f},
        {1, 0, 12.5f, 1, 0.12f, 1.3f, 0.12f - 1.3f},  // 12.5 hundredths: the even neighbour
        {1, 0, 37.5f, 1, 0.38f, 1.3f, 0.38f - 1.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        SealDailyResult r = PlayerInfo::CalculateDailySealChange(c.days, c.bonus, c.level, c.multiplier);
        EXPECT_FLOAT_EQ(r.DailyRecover, c.recover);
        EXPECT_FLOAT_EQ(r.DailyDecay, c.decay);
        EXPECT_FLOAT_EQ(r.NetChange, c.net);
    }
}

TEST_F(PlayerInfoTest, SavedFieldsInOrderAndBackpackCellsAfterLoading) {
    player.inventory.Place(k2x2, 2, 2, 1, 1, false, ItemProperty::Create(k2x2), 1);
    player.RecordTaskFinish(2);
    player.RecordTaskFinish(2);
    player.RecordTaskFinish(1);
    engine::Json j;
    player.WriteJson(j);
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"_survivalDays",
                                              "taskFinishCount",
                                              "layFlatDays",
                                              "sanValue",
                                              "maxSanValue",
                                              "coin",
                                              "level",
                                              "hpValue",
                                              "maxHpValue",
                                              "atkValue",
                                              "atkSpeedValue",
                                              "inventory",
                                              "playerWorldPos",
                                              "playerDirection",
                                              "playerProps",
                                              "uid",
                                              "createTime",
                                              "curSelectMapId",
                                              "_Ad_freeTaskProgress",
                                              "behaviorStatus"}));
    // The counts are saved as two parallel arrays in the order the tasks were first finished: task
    // 2 twice, then task 1 once.
    EXPECT_EQ(j["taskFinishCount"]["keys"], engine::Json::parse("[2, 1]"));
    EXPECT_EQ(j["taskFinishCount"]["values"], engine::Json::parse("[2, 1]"));

    PlayerInfo loaded;
    loaded.ReadJson(j);
    loaded.OnAfterLoad();
    EXPECT_TRUE(loaded.inventory.HasSlots());
    // The item's 2 by 2 area starts at (1, 1), so finding the same id at (2, 2) shows that its far
    // corner cell was restored too.
    EXPECT_EQ(loaded.inventory.GetItem(2, 2)->UniqueID(), player.inventory.GetItem(1, 1)->UniqueID());
    EXPECT_EQ(loaded.uid, player.uid);
}

TEST_F(PlayerInfoTest, SaveHookTakesTheExplorersPlaceOnlyWhileThereIsOne) {
    player.playerWorldPos = {1, 2, 0};
    player.OnBeforeSave();
    EXPECT_EQ(player.playerWorldPos, (engine::Vector3{1, 2, 0}));
    // The hook is static, so it is shared by all records and has to be taken down again before the
    // test ends. While it is set, saving copies the explorer's place and direction into the
    // record.
    PlayerInfo::explorerSnapshot = [] {
        return std::optional<PlayerInfo::ExplorerSnapshot>({{5.5f, 7, 0}, Direction::left});
    };
    player.OnBeforeSave();
    EXPECT_EQ(player.playerWorldPos, (engine::Vector3{5.5f, 7, 0}));
    EXPECT_EQ(player.playerDirection, Direction::left);
    PlayerInfo::explorerSnapshot = nullptr;
    player.ClearState();
    EXPECT_EQ(player.playerWorldPos, engine::Vector3{});
}

// GameData::player() here is the store's own curator, separate from the inherited player member,
// which stays outside the save.
class PlayerInMuseumTest : public PlayerInfoTest {
  protected:
    void SetUp() override {
        PlayerInfoTest::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("seal-player-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        store = std::make_unique<SaveStore>(dir);
        store->CreateNewGame(false);
        GameData::Bind(store.get());
    }
    void TearDown() override {
        // Unbinding comes first so that GameData does not keep hold of a destroyed store. A test
        // may have unbound it already, so this can be the second call.
        GameData::Unbind(store.get());
        store.reset();
        std::filesystem::remove_all(dir);
        PlayerInfoTest::TearDown();
    }
    std::filesystem::path dir;
    std::unique_ptr<SaveStore> store;
};

TEST_F(PlayerInMuseumTest, NameCountsTheCuratorsBefore) {
    EXPECT_EQ(GameData::player()->Name(), "第1任馆主");
    store->deathLeaderboard.records.resize(2);
    EXPECT_EQ(GameData::player()->Name(), "第3任馆主");
}

TEST_F(PlayerInMuseumTest, TotalsAddTheExhibitsFinalBonuses) {
    auto strong = std::make_shared<ItemProperty>();
    strong->code = kMythic;
    strong->affixes = {{aAttack, 30}, {aHp, 20}, {aSpeed, 50}};
    strong->identifyStatus = IdentifyStatus::Identified;
    auto polluted = std::make_shared<ItemProperty>(*strong);
    polluted->isPolluted = true;
    auto& booths = GameData::museumInfo()->boothKeyValuePairs;
    booths[1] = BoothItem(kMythic, strong);
    booths[2] = BoothItem(kMythic, polluted);
    booths[3] = BoothItem(kMythic, nullptr);
    PlayerInfo* p = GameData::player();
    // One of the three booths counts: the polluted exhibit and the booth without a property add
    // nothing, or attack would gain 60.
    EXPECT_FLOAT_EQ(p->TotalAtk(), p->atkValue + 30);
    EXPECT_FLOAT_EQ(p->TotalHp(), p->maxHpValue + 20);
    // A speed affix of 50 takes 0.05 off the value, a thousandth per point.
    EXPECT_FLOAT_EQ(p->TotalAtkSpeed(), p->atkSpeedValue - 0.05f);
    // Without a museum the totals are the curator's own values.
    GameData::Unbind(store.get());
    EXPECT_FLOAT_EQ(player.TotalAtk(), player.atkValue);
    EXPECT_FLOAT_EQ(player.TotalHp(), player.maxHpValue);
}

TEST(SealStageMultiplierTest, StepsAtTheStageBoundaries) {
    const std::pair<int, float> cases[] = {{0, 1.0f},  {1, 1.0f},  {5, 1.0f},  {6, 1.8f},  {10, 1.8f},
                                           {11, 1.9f}, {20, 1.9f}, {21, 2.1f}, {365, 2.1f}};
    for (auto [days, multiplier] : cases) EXPECT_FLOAT_EQ(SealStageMultiplier(days), multiplier) << days;
}

TEST_F(PlayerInMuseumTest, OperatingDaysAddEveryCuratorsDays) {
    EXPECT_EQ(MuseumOperatingDays(), 1);
    auto& records = store->deathLeaderboard.records;
    records.assign(2, {});
    records[0].survivalDays = 3;
    records[1].survivalDays = 4;
    // Writing the field directly skips the level change that SetSurvivalDays can make. The sum is
    // 3 + 4 + 5 = 12.
    GameData::player()->_survivalDays = 5;
    EXPECT_EQ(MuseumOperatingDays(), 12);
    GameData::Unbind(store.get());
    EXPECT_EQ(MuseumOperatingDays(), 0);
    GameData::Bind(store.get());
}

// The decay takes its days from two places: the argument 1 gives the base of 1.3, while the stage
// comes from the museum's total. With 5 dead days the total is 5 + 1 = 6, so the factor is 1.8 and
// the decay 2.34.
TEST_F(PlayerInMuseumTest, DecayUsesTheStageOfAllCuratorsDays) {
    // The current curator is on day 1; the dead curators' days make up the rest.
    struct Case {
        int deadCuratorsDays;
        float decay;  // 1.3 x the stage multiplier
    };
    const Case cases[] = {{4, 1.3f}, {5, 2.34f}, {9, 2.34f}, {10, 2.47f}, {19, 2.47f}, {20, 2.73f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deadCuratorsDays);
        auto& records = store->deathLeaderboard.records;
        // The days are split over two records so that reading just the first would fail: 5 is
        // stored as 4 and 1, and 4 plus the current day would still give 1.3.
        records.assign(2, {});
        records[0].survivalDays = c.deadCuratorsDays - 1;
        records[1].survivalDays = 1;
        EXPECT_FLOAT_EQ(PlayerInfo::CalculateDailySealChange(1, 0, 0).DailyDecay, c.decay);
    }
}

TEST_F(PlayerInMuseumTest, StageMultiplierFollowsOperatingDays) {
    // First day of a new museum: decay = (0.3 x 1 + 1) x 1.
    EXPECT_FLOAT_EQ(PlayerInfo::CalculateDailySealChange(1, 0, 0).DailyDecay, 1.3f);
    store->deathLeaderboard.records.resize(1);
    store->deathLeaderboard.records[0].survivalDays = 9;  // 9 + 1 = 10 operating days
    // The arguments are the same as in the first call; the omitted multiplier is worked out anew,
    // so the added record changes the decay at once.
    EXPECT_FLOAT_EQ(PlayerInfo::CalculateDailySealChange(1, 0, 0).DailyDecay, 2.34f);
}

}  // namespace
