// The unlock lines: which watched adverts count, what they unlock, and what a file restores.
#include "online/model/ad_unlock_system.hpp"

#include <vector>

#include "engine/base/log.hpp"
#include "online/ad_fixture.hpp"

namespace {

using F = UnlockFeature;

class AdUnlockSystemTest : public AdStateFixture {};

// One advert in the scripted sequence: the step it was watched for, whether it should count, and
// the speed index expected right after it.
struct Watch {
    F feature;
    bool counted;
    int speedIndex;  // GameData::unLockCombatSpeedIndex afterwards
};

TEST_F(AdUnlockSystemTest, BattleSpeedStepsUnlockInOrder) {
    auto& system = AdUnlockSystem::Instance();
    system.Init();
    EventCounter counter;
    // Subscribed after Init, so that the counter holds only what the watches raise.
    EventHandler::OnAdUnlockChanged.Subscribe(&counter, &EventCounter::On);

    // The steps need 2, 3 and 4 watches. The index moves only on the watch that completes a step,
    // so for 3x it stays 1 twice and then becomes 2. A watch for a step whose predecessor is
    // unfinished is refused and adds nothing.
    const std::vector<Watch> watches{
        {F::BattleSpeed3x, false, 0},  // 3x before 2x is done
        {F::BattleSpeed2x, true, 0},  {F::BattleSpeed2x, true, 1},
        {F::BattleSpeed2x, false, 1},  // already completed
        {F::BattleSpeed4x, false, 1}, {F::BattleSpeed3x, true, 1},
        {F::BattleSpeed3x, true, 1},  {F::BattleSpeed4x, false, 1},  // 4x never before 3x
        {F::BattleSpeed3x, true, 2},  {F::BattleSpeed4x, true, 2},
        {F::BattleSpeed4x, true, 2},  {F::BattleSpeed4x, true, 2},
        {F::BattleSpeed4x, true, 3},  {F::BattleSpeed4x, false, 3},
    };
    int counted = 0;
    for (size_t i = 0; i < watches.size(); ++i) {
        const Watch& w = watches[i];
        EXPECT_EQ(system.OnWatchAdForFeature(w.feature), w.counted) << "watch " << i;
        EXPECT_EQ(GameData::unLockCombatSpeedIndex, w.speedIndex) << "watch " << i;
        // A bool adds 0 or 1. The sequence has 2 + 3 + 4 = 9 counted watches, and the event must
        // be raised once for each of them and not for a refused one.
        counted += w.counted;
    }
    EXPECT_EQ(counter.count, counted);
    EXPECT_FALSE(system.GetCurrentTaskByLine(UnlockLine::BattleSpeed));
    EXPECT_TRUE(system.HasUnfinishedTask());  // the other lines
    // Progress is written at each watch and read back by the next start.
    AdUnlockSystem::ResetInstance();
    // The static value outlives the instance. Without clearing it, the 3 from above would still be
    // there and the check would pass even if nothing were read from the file.
    GameData::unLockCombatSpeedIndex = 0;
    AdUnlockSystem::Instance().Init();
    EXPECT_EQ(GameData::unLockCombatSpeedIndex, 3);
}

TEST_F(AdUnlockSystemTest, OtherLinesSetTheirMultipliers) {
    auto& system = AdUnlockSystem::Instance();
    system.Init();
    EXPECT_EQ(GameData::moveSpeedMul, 1.0f);
    // Each of these first steps needs a single watch, so the values change at once.
    for (F f : {F::MoveSpeed1_5x, F::SearchSpeed_1_5x, F::OneClickPickup})
        EXPECT_TRUE(system.OnWatchAdForFeature(f));
    EXPECT_EQ(GameData::moveSpeedMul, 1.5f);
    EXPECT_EQ(GameData::searchSpeedMul, 1.5f);
    EXPECT_TRUE(GameData::oneClickPickup);
    // The second steps need two watches each. Both calls must count, and the multiplier reaches 2
    // with the latter.
    for (F f : {F::MoveSpeed2x, F::MoveSpeed2x, F::SearchSpeed_2x, F::SearchSpeed_2x})
        EXPECT_TRUE(system.OnWatchAdForFeature(f));
    EXPECT_EQ(GameData::moveSpeedMul, 2.0f);
    EXPECT_EQ(GameData::searchSpeedMul, 2.0f);
    EXPECT_TRUE(system.IsFeatureUnlocked(F::SearchSpeed_2x));
    EXPECT_FALSE(system.IsFeatureUnlocked(F::BattleSpeed2x));
    // Applying a lower step never lowers a value.
    AdUnlockSystem::ApplyFeature(F::MoveSpeed1_5x);
    EXPECT_EQ(GameData::moveSpeedMul, 2.0f);
}

struct FileCase {
    const char* name;
    // Only a pointer: it may refer to a string built in the test body, which therefore has to
    // outlive the table.
    const char* file;
    int speedIndex;
    float moveSpeedMul;
    std::vector<int> watched;  // the eight counts after the start
};

// Writes one step as it stands in the file, with feature and line as plain numbers. The caller is
// free to pass counts that the game itself would not produce.
std::string Step(int feature, int line, int need, int watched) {
    return "{\"feature\":" + std::to_string(feature) + ",\"line\":" + std::to_string(line) +
           ",\"needWatchCount\":" + std::to_string(need) + ",\"watchedCount\":" + std::to_string(watched) +
           "}";
}

TEST_F(AdUnlockSystemTest, AFileRestoresOnlyLeadingCompletedStepsWithinRange) {
    const std::string threeWithoutTwo = "{\"tasks\":[" + Step(0, 0, 2, 1) + "," + Step(1, 0, 3, 3) + "]}";
    const std::string twoAndThree = "{\"tasks\":[" + Step(1, 0, 3, 3) + "," + Step(0, 0, 2, 2) + "]}";
    // Counts beyond the step, below zero, a file that asks for fewer watches, an unknown feature.
    const std::string outOfRange = "{\"tasks\":[" + Step(3, 1, 1, 99) + "," + Step(4, 1, 0, 7) + "," +
                                   Step(0, 0, 2, -5) + "," + Step(42, 0, 1, 1) + "]}";
    // In the first case 3x keeps its full count of 3, yet the index stays 0 because 2x before it
    // has 1 of 2. The second lists the steps in reverse and still gives 2. In the clamped case 99
    // becomes 1, 7 becomes 2, -5 becomes 0, and feature 42 is dropped.
    const std::vector<FileCase> cases{
        {"3x done, 2x not: nothing", threeWithoutTwo.c_str(), 0, 1.0f, {1, 3, 0, 0, 0, 0, 0, 0}},
        {"2x and 3x done", twoAndThree.c_str(), 2, 1.0f, {2, 3, 0, 0, 0, 0, 0, 0}},
        {"clamped counts", outOfRange.c_str(), 0, 2.0f, {0, 0, 0, 1, 2, 0, 0, 0}},
        {"empty list", "{\"tasks\":[]}", 0, 1.0f, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the instance and the static values that the previous case left, and sets the data
        // folder again. It has to come before Write and Init, as both rely on that folder.
        ResetState();
        Write("ad_unlock.json", c.file);
        AdUnlockSystem::Instance().Init();
        EXPECT_EQ(GameData::unLockCombatSpeedIndex, c.speedIndex);
        EXPECT_EQ(GameData::moveSpeedMul, c.moveSpeedMul);
        std::vector<int> watched, need;
        for (const auto& t : AdUnlockSystem::Instance().tasks()) {
            watched.push_back(t.watchedCount);
            need.push_back(t.needWatchCount);
        }
        EXPECT_EQ(watched, c.watched);
        // The needed counts come from the built-in list, not from the file. Otherwise the entries
        // asking for 1 and 0 watches would make a step cheaper or free.
        EXPECT_EQ(need, (std::vector<int>{2, 3, 4, 1, 2, 1, 2, 1}));
        // The merged list is written back.
        AdUnlockSaveData back;
        ASSERT_TRUE(engine::json::Parse(FileText("ad_unlock.json"), back));
        ASSERT_EQ(back.tasks.size(), 8u);
        // Index 4 is the entry whose count can be clamped from 7 to 2, so this shows that the
        // corrected value is what reaches the disk.
        EXPECT_EQ(back.tasks[4].watchedCount, c.watched[4]);
    }
}

TEST_F(AdUnlockSystemTest, AnUnreadableFileStartsFromNothingAndIsKept) {
    Write("ad_unlock.json", "{not json");
    // The capture has to exist before Init, since the warning is written during loading.
    engine::LogCapture log;
    AdUnlockSystem::Instance().Init();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "解锁进度文件无法读取"));
    EXPECT_EQ(AdUnlockSystem::Instance().tasks().size(), 8u);
    EXPECT_EQ(GameData::unLockCombatSpeedIndex, 0);
    // A readable file is rewritten after loading, but this one must keep its text, so a damaged
    // file is not replaced by empty progress at start.
    EXPECT_EQ(FileText("ad_unlock.json"), "{not json");
}

TEST_F(AdUnlockSystemTest, CurrentStepsFollowListOrder) {
    auto& system = AdUnlockSystem::Instance();
    system.Init();
    EXPECT_EQ(system.GetCurrentTaskByLine(UnlockLine::MoveSpeed)->feature, F::MoveSpeed1_5x);
    EXPECT_TRUE(system.IsCurrentTask(F::MoveSpeed1_5x));
    EXPECT_FALSE(system.IsCurrentTask(F::MoveSpeed2x));
    // GetCurrentTask still returns an unfinished step whose turn has not come, whereas
    // IsCurrentTask is true only for the first unfinished step of the line.
    ASSERT_TRUE(system.GetCurrentTask(F::MoveSpeed2x));
    system.OnWatchAdForFeature(F::MoveSpeed1_5x);
    // One watch completes the first step. It no longer yields a task, and the next step becomes
    // the current one.
    EXPECT_FALSE(system.GetCurrentTask(F::MoveSpeed1_5x));
    EXPECT_TRUE(system.IsCurrentTask(F::MoveSpeed2x));
}

}  // namespace
