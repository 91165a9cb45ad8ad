// The museum record's rules and the end of the day on a real save store: the seal change and
// its clamp, the game over that stays over, income, the night, ageing, the stage multiplier and
// bonus, the collection and the mending of damaged saves.
#include <gtest/gtest.h>

#include "core/player/death_leaderboard.hpp"
#include "core/player/seal_daily_result.hpp"
#include "museum/model/day_end.hpp"
#include "museum/model/museum_text.hpp"
#include "museum/museum_fixture.hpp"

using namespace museum_test;

namespace {
// Plays whole days through EndTheDay on a store that writes real files, then compares the returned
// DayEndResult with the museum, the player and the save left behind. The fixture gives each test a
// new game, a hall of two cases per area and a fixed random seed, so a test sets just the fields
// it is about. museum() and player() look up the current save at each call, which is why they are
// called afresh after CreateNewGame or Reopen. Some tests put counters into static hooks or events
// to see how often a rule fires.
class MuseumDayTest : public MuseumFixture {};
}  // namespace

TEST_F(MuseumDayTest, SealAfterTheDay) {
    struct Case {
        const char* name;
        SettleType type;
        float sealBefore;
        float exhibitSeal;  // 0: no exhibit
        bool gameOver;
        float sealAfter;
    };
    // Lying flat costs 30 and a seal of exactly 0 counts as broken, so 30 ends the game while
    // 30.01 survives. That row expects 30.01f - 30 rather than 0.01f because the float difference
    // is not exactly 0.01.
    const Case cases[] = {
        {"lying flat at 30 breaks the seal", SettleType::躺平, 30, 0, true, 0},
        {"lying flat below 30 breaks it too", SettleType::躺平, 12, 0, true, 0},
        {"lying flat at 30.01 leaves 0.01", SettleType::躺平, 30.01f, 0, false, 30.01f - 30},
        {"a new museum's first rest costs 1.3", SettleType::休整, 50, 0, false, 48.7f},
        // 330 seal level recovers 3.3, the first day decays 1.3: +2 at 99.5 stops at 100.
        {"+2 at 99.5 stops at 100", SettleType::休整, 99.5f, 330, false, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A game over in the case before has removed the save and blocked saving, so each case
        // needs a new game. The seal is set afterwards, since the new game brings its own museum.
        store->CreateNewGame(false);
        museum().sealValue = c.sealBefore;
        if (c.exhibitSeal > 0) Exhibit(1, kFloor, c.exhibitSeal);
        const DayEndResult r = EndTheDay(*store, c.type, Settings::deductSeal);
        EXPECT_EQ(r.gameOver, c.gameOver);
        EXPECT_FLOAT_EQ(museum().sealValue, c.sealAfter);
        EXPECT_FLOAT_EQ(r.sealValue, c.sealAfter);
        // The reported change is what is left after clamping: 99.5 with +2 reports 0.5, and 12
        // with -30 reports -12.
        EXPECT_FLOAT_EQ(r.sealAdd, c.sealAfter - c.sealBefore) << "the change actually applied";
        EXPECT_EQ(engine::files::Exists(store->SavePath()), !c.gameOver);
        // The day moves on from 1 to 2 when the museum survives; a broken seal leaves the curator
        // on the last day.
        EXPECT_EQ(player().SurvivalDays(), c.gameOver ? 1 : 2);
    }
}

TEST_F(MuseumDayTest, LyingFlatOnANewGame) {
    const float coinsBefore = player().coin;
    const DayEndResult r = EndTheDay(*store, SettleType::躺平, Settings::deductSeal);
    ASSERT_TRUE(r.done);
    EXPECT_FALSE(r.gameOver);
    EXPECT_EQ(r.survivalDays, 1) << "the settlement shows the day that just ended";
    EXPECT_EQ(r.sanValue, 100);
    EXPECT_EQ(r.sanAdd, 0) << "San already at its maximum recovers nothing";
    EXPECT_FLOAT_EQ(r.coinAdd, 0);
    EXPECT_FLOAT_EQ(r.coinValue, coinsBefore);
    // The file's text is read before the store is reopened, so that a failed load can print it.
    const std::string saved = ReadSave();
    // From here on the checks read what reached the disk, not the objects EndTheDay changed in
    // memory.
    Reopen();
    ASSERT_TRUE(store->LoadCurrentGame()) << saved;
    // The new museum's 50 less 30. The 1.3 that a day of rest costs is not taken as well when
    // lying flat.
    EXPECT_FLOAT_EQ(museum().sealValue, 20);
    EXPECT_EQ(player().SurvivalDays(), 2);
    EXPECT_EQ(player().layFlatDays, 1);
}

TEST_F(MuseumDayTest, TheSettlementShowsChangesToHundredths) {
    // The applied change is 52.7f - 54 = -1.2999992 in floats; the screen shows the rule's -1.3.
    museum().sealValue = 54;
    // The third argument matters for lying flat alone: the rest cases in SealAfterTheDay pass
    // Settings::deductSeal and still lose just the daily decay, so 0 does here.
    const DayEndResult r = EndTheDay(*store, SettleType::休整, 0);
    // The float noise is about six steps of the last place at 1.3, more than the four
    // EXPECT_FLOAT_EQ allows, hence the explicit tolerance.
    EXPECT_NEAR(r.sealAdd, -1.3f, 1e-5f);
    EXPECT_EQ(museum_text::ValueLine(r.sealValue, r.sealAdd),
              "52.7 <color=#FF4444><size=80%>(-1.3)</size></color>");
    EXPECT_EQ(museum_text::ValueLine(52.7f, 52.7f - 54.0f),
              "52.7 <color=#FF4444><size=80%>(-1.3)</size></color>")
        << "float noise past the hundredths is not shown";
    EXPECT_EQ(museum_text::ValueLine(100, 0), "100 <color=#00FF00><size=80%>(+0)</size></color>");
}

TEST_F(MuseumDayTest, TheNightRecoversSanAndShowsWhatItAdded) {
    player().sanValue = 40;
    const DayEndResult r = EndTheDay(*store, SettleType::休整, 0);
    // The result carries San as it stood before the night, with the recovery beside it, so the two
    // read as 40 (+30) and must not be taken as a total.
    EXPECT_EQ(r.sanValue, 40);
    EXPECT_EQ(r.sanAdd, 30);
    player().sanValue = 90;
    EXPECT_EQ(EndTheDay(*store, SettleType::休整, 0).sanAdd, 10) << "cut by the maximum";
}

TEST_F(MuseumDayTest, GameOverStaysOverUntilANewMuseum) {
    // Exactly the cost of lying flat, the highest seal that still ends the game.
    museum().sealValue = 30;
    const DayEndResult r = EndTheDay(*store, SettleType::躺平, Settings::deductSeal);
    ASSERT_TRUE(r.gameOver);
    EXPECT_FALSE(engine::files::Exists(store->SavePath()));
    EXPECT_FALSE(engine::files::Exists(store->DeathPath()));
    // The record stays in the store's memory although the death file is gone, so the leaderboard
    // can still be shown after the end.
    EXPECT_EQ(store->deathLeaderboard.records.size(), 1u) << "the curator was recorded before the files went";
    // The ended state is held by the store, not by the missing file. Without it, an ordinary save
    // after the end would bring the lost museum back.
    EXPECT_FALSE(store->SaveCurrentGame()) << "a later save point writes nothing";
    EXPECT_FALSE(engine::files::Exists(store->SavePath()));
    store->CreateNewGame(false);
    // CreateNewGame writes its file at once and lifts the block, so the explicit save below
    // succeeds again.
    EXPECT_TRUE(engine::files::Exists(store->SavePath()));
    EXPECT_TRUE(store->SaveCurrentGame());
}

TEST_F(MuseumDayTest, IncomeCountsPollutedExhibitsAtTheirBase) {
    Exhibit(1, kFloor, 40, /*polluted=*/true);
    Exhibit(2, kFloorB, 25);
    EXPECT_FLOAT_EQ(museum().SettleBoothInterest(), 20) << "both earn their base interest of 10";
    EXPECT_FLOAT_EQ(museum().GetTotalSealLevel(), 25) << "the polluted one adds no seal";
    // The balance is read after the direct SettleBoothInterest call, so the difference below is
    // what EndTheDay alone pays.
    const float before = player().coin;
    EXPECT_FLOAT_EQ(EndTheDay(*store, SettleType::休整, 0).coinAdd, 20);
    EXPECT_FLOAT_EQ(player().coin, before + 20);
}

TEST_F(MuseumDayTest, TheAdvertFreeMapsComeFromTheUnpollutedPurifyingExhibits) {
    auto purify = [](int id, int map) {
        AffixDetails a;
        a.id = id;
        a.affixEffect = AffixEffect::PurifyMap;
        a.mapId = map;
        return a;
    };
    // Two purifying affixes for two maps: 901 frees map 101 and 902 frees map 102.
    ConfigManager::Instance().affixConfigs.list = {purify(901, 101), purify(902, 102)};
    auto purifying = [&](int booth, int code, int affix, bool polluted) {
        ItemProperty& p = *Exhibit(booth, code, 40, polluted).itemProperty;
        p.affixes = {{affix, 0}};
        p.identifyStatus = IdentifyStatus::Identified;
        // The affixes were written directly into the property, so anything cached from its earlier
        // state has to be dropped before the museum reads them.
        p.InvalidateAffixCache();
    };
    purifying(1, kFloor, 901, false);
    purifying(2, kFloorB, 901, false);  // the same map twice counts once
    purifying(3, kFloorC, 902, true);   // a polluted exhibit purifies nothing
    Exhibit(4, kFloorD);
    // Exhibits 1 and 2 both name map 101, exhibit 3 is polluted and exhibit 4 has no affix, which
    // leaves one entry.
    EXPECT_EQ(museum().GetNoAdMapIdList(), std::vector<int>{101});

    // The run has to exist before its map can be set. Whether adverts are skipped then depends on
    // that map being in the list above.
    store->CurrentSave()->gameInfo.emplace().mapId = 101;
    EXPECT_TRUE(GameData::IsAdFreeExperience());
    // Map 102 is named by the polluted exhibit alone, so it gives no advert-free run.
    GameData::gameInfo()->mapId = 102;
    EXPECT_FALSE(GameData::IsAdFreeExperience());
}

TEST_F(MuseumDayTest, ExhibitsAgeOncePerDayChange) {
    Exhibit(1, kFloor).itemProperty->exhibitDays = 0;
    Exhibit(2, kFloorB, 40, true).itemProperty->exhibitDays = 3;
    int newDays = 0;
    struct Counter {
        int* n;
        void On() { ++*n; }
    } counter{&newDays};
    // The event gets the address of a local object, so the test must unsubscribe before the object
    // goes out of scope.
    EventHandler::OnNewDay.Subscribe(&counter, &Counter::On);
    EndTheDay(*store, SettleType::休整, 0);
    EXPECT_EQ(newDays, 1);
    const auto& b = museum().boothKeyValuePairs;
    const ItemProperty& fresh = *b.find(1)->second.itemProperty;
    EXPECT_EQ(fresh.exhibitDays, 1);
    EXPECT_EQ(b.find(2)->second.itemProperty->exhibitDays, 3) << "a polluted exhibit no longer ages";
    // Polluted exhibits do not age, so a second step to 2 can be expected just while this one is
    // still unpolluted.
    if (!fresh.isPolluted) {
        museum().AgeExhibits();
        EXPECT_EQ(fresh.exhibitDays, 2) << "the succession's call ages once more";
    }
    EventHandler::OnNewDay.Unsubscribe(&counter, &Counter::On);
}

TEST_F(MuseumDayTest, StageMultiplierByOperatingDays) {
    // Each stage is tried at its first and last day: days 1 to 5 give 1.0, 6 to 10 give 1.8, 11 to
    // 20 give 1.9, and 21 starts 2.1.
    const std::pair<int, float> cases[] = {{1, 1.0f},  {5, 1.0f},  {6, 1.8f}, {10, 1.8f},
                                           {11, 1.9f}, {20, 1.9f}, {21, 2.1f}};
    for (auto [days, m] : cases) {
        player()._survivalDays = days;
        EXPECT_FLOAT_EQ(MuseumInfo::GetStageMultiplier(0), m) << days;
    }
    // A dead curator's 4 days and the living one's 2 make 6, which moves the museum from the first
    // stage into the second, though neither reaches it alone.
    DeathRecord dead;
    dead.survivalDays = 4;
    store->deathLeaderboard.records.push_back(dead);
    player()._survivalDays = 2;
    EXPECT_EQ(MuseumInfo::OperatingDays(), 6) << "every curator's days count";
    // The argument does not move the stage: with 99 passed, 6 operating days still give 1.8, as 0
    // did in the loop.
    EXPECT_FLOAT_EQ(MuseumInfo::GetStageMultiplier(99), 1.8f);
}

TEST_F(MuseumDayTest, StageBonusCountsFullUnpollutedAreas) {
    museum().boothUnlocks = {true, true, true, true};
    // Exhibit writes straight into the case map, so the codes need not suit the kind of case: area
    // 1 gets kFloorBig and kLeft on floor cases. The bonus asks whether cases are filled, not with
    // what.
    const int codes[8] = {kFloor, kFloorB, kFloorBig, kLeft, kRight, kFloorStack, kFloorC, kFloorD};
    // Case ids follow SmallHall's numbering, two per area from 1: area 1 fills cases 3 and 4 from
    // codes[2] and codes[3].
    auto fill = [&](int area, bool pollutedSecond = false) {
        Exhibit(area * 2 + 1, codes[area * 2]);
        Exhibit(area * 2 + 2, codes[area * 2 + 1], 40, pollutedSecond);
    };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        float bonus;
    };
    // Each complete area adds 0.05, so four give 0.2. An area that misses one condition adds
    // nothing, not half.
    const Case cases[] = {
        {"nothing shown", [] {}, 0},
        {"all four areas",
         [&] {
             for (int a = 0; a < 4; ++a) fill(a);
         },
         0.2f},
        {"three areas",
         [&] {
             for (int a = 0; a < 3; ++a) fill(a);
         },
         0.15f},
        {"one case empty",
         [&] {
             fill(0);
             // Case 3 is filled but its neighbour 4 is empty, so area 1 is incomplete and area 0
             // counts alone.
             Exhibit(3, kFloorBig);
         },
         0.05f},
        {"one exhibit polluted",
         [&] {
             fill(0);
             fill(1, true);
         },
         0.05f},
        {"a locked area never counts",
         [&] {
             fill(0);
             fill(1);
             museum().boothUnlocks[1] = false;
         },
         0.05f},
    };
    for (const auto& c : cases) {
        // The cases share one museum, and the last one closes an area, so both the exhibits and
        // the unlock flags are put back first.
        museum().boothKeyValuePairs.clear();
        museum().boothUnlocks = {true, true, true, true};
        c.arrange();
        EXPECT_FLOAT_EQ(museum().GetStageSealBonusCoefficient(), c.bonus) << c.name;
    }
    HallLayout noWalls = SmallHall();
    // Areas 2 and 3 stay unlocked but lose their cases. A plain "no case is empty" test would hold
    // for them and give 0.15 instead of 0.05.
    std::erase_if(noWalls.booths, [](const HallBooth& b) { return b.area >= 2; });
    museum().boothKeyValuePairs.clear();
    fill(0);
    EXPECT_FLOAT_EQ(museum().GetStageSealBonusCoefficient(noWalls), 0.05f)
        << "an area without cases is not complete";
}

TEST_F(MuseumDayTest, SealClampAndEvent) {
    int raised = 0;
    struct Counter {
        int* n;
        void On(MuseumInfo&) { ++*n; }
    } counter{&raised};
    EventHandler::UpdateSealValueEvent.Subscribe(&counter, &Counter::On);
    const std::tuple<float, float, float> cases[] = {
        {50, 60, 100}, {50, -80, 0}, {99.5f, 2, 100}, {10, 0, 10}};
    for (auto [start, add, end] : cases) {
        // Setting the field directly raises no event; otherwise the count below would be higher
        // than the four AddSeal calls.
        museum().sealValue = start;
        museum().AddSeal(add);
        EXPECT_FLOAT_EQ(museum().sealValue, end) << start << " + " << add;
    }
    EXPECT_EQ(raised, 4) << "raised on every change, even a clamped or zero one";
    EventHandler::UpdateSealValueEvent.Unsubscribe(&counter, &Counter::On);
}

TEST_F(MuseumDayTest, CollectionHasNoDuplicatesAcrossReloads) {
    // The second 3 is dropped and the order of first finding is kept, giving 3, 1, 2.
    const int first[] = {3, 1, 3, 2};
    museum().TryAddCollectedItem(first);
    EXPECT_FALSE(museum().TryAddCollectedItem(1));
    EXPECT_EQ(museum().GetCollectedItemIds(), (std::vector<int>{3, 1, 2}));
    ASSERT_TRUE(store->SaveCurrentGame());
    Reopen();
    ASSERT_TRUE(store->LoadCurrentGame());
    // The duplicate check has to know the saved ids again after loading. If it started empty, 2
    // would be added a second time.
    EXPECT_FALSE(museum().TryAddCollectedItem(2));
    EXPECT_TRUE(museum().TryAddCollectedItem(9));
    EXPECT_EQ(museum().GetCollectedItemIds(), (std::vector<int>{3, 1, 2, 9}));
}

TEST_F(MuseumDayTest, TaskRewardOnlyWhenTheFlagTurnsTrue) {
    int rewards = 0;
    MuseumInfo::taskReward = [&](MuseumInfo&) { ++rewards; };
    museum().SetTodayTaskIsComplete(true);
    // The flag is already true, so this call changes nothing and pays nothing.
    museum().SetTodayTaskIsComplete(true);
    EXPECT_EQ(rewards, 1);
    // Going back to false pays nothing but lets the next completion pay again.
    museum().SetTodayTaskIsComplete(false);
    museum().SetTodayTaskIsComplete(true);
    EXPECT_EQ(rewards, 2);
}

TEST_F(MuseumDayTest, TheDayResetsTodaysState) {
    int draws = 0;
    MuseumInfo::taskDraw = [&](MuseumInfo&, int) { ++draws; };
    // The flag is set directly, not through SetTodayTaskIsComplete, so the reward hook stays out
    // of this test. All five fields start away from their reset values, so a skipped reset shows.
    museum().todayTaskIsComplete = true;
    museum().usedRefreshCount = 1;
    museum().rewardSanCount = 1;
    museum().curSelectTaskLevel = 3;
    museum().todayHasBeenExplored = true;
    EndTheDay(*store, SettleType::休整, 0);
    EXPECT_EQ(draws, 1);
    EXPECT_FALSE(museum().todayTaskIsComplete);
    EXPECT_EQ(museum().usedRefreshCount, 0);
    EXPECT_EQ(museum().rewardSanCount, 0);
    // The task level goes back to 1, while the counters go back to 0.
    EXPECT_EQ(museum().curSelectTaskLevel, 1);
    EXPECT_FALSE(museum().todayHasBeenExplored);
}

TEST_F(MuseumDayTest, DamagedSavesAreMendedOnLoad) {
    struct Case {
        const char* name;
        const char* museumJson;
        std::vector<bool> unlocks;
        float seal;
        int warehouseWidth;
    };
    // Missing flags are filled up to four as closed, and area 0 is opened even where the save says
    // false. A missing inventory gets the usual 8 by 6.
    const Case cases[] = {
        {"no unlock flags",
         R"({"sealValue":40,"inventory":{"width":8,"height":6}})",
         {true, false, false, false},
         40,
         8},
        {"short flags, area 0 closed",
         R"({"boothUnlocks":[false,true],"sealValue":40})",
         {true, true, false, false},
         40,
         8},
        {"seal above its maximum", R"({"sealValue":250})", {true, false, false, false}, 100, 8},
        {"seal below zero", R"({"sealValue":-4})", {true, false, false, false}, 0, 8},
    };
    for (const auto& c : cases) {
        // The wrapper keeps the player part sound, so each case damages the museum alone.
        WriteSave(std::string(R"({"playerInfo":{"_survivalDays":3},"museumInfo":)") + c.museumJson + "}");
        Reopen();
        // The load must succeed even for a seal mended to 0: loading clamps the value and does not
        // treat it as a game over. It is an ASSERT because the lines below dereference the loaded
        // museum.
        ASSERT_TRUE(store->LoadCurrentGame()) << c.name;
        EXPECT_EQ(museum().boothUnlocks, c.unlocks) << c.name;
        EXPECT_FLOAT_EQ(museum().sealValue, c.seal) << c.name;
        EXPECT_EQ(museum().inventory.width, c.warehouseWidth) << c.name;
        EXPECT_EQ(museum().inventory.height, 6) << c.name;
        EXPECT_EQ(museum().inventory.name, "仓库") << c.name;
    }
}
