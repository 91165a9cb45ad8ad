// What scripts reach of the game: San, HP and coins changed by the record's rules, the events of
// the bus, the seed of the shared random source, the save as it would be written, the explorer.
#include "core/script_bindings.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/config_test_support.hpp"
#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/shared_random.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_store.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/runtime/script.hpp"
#include "ruins/model/dungeon_generator.hpp"
#include "ruins/script_explorer.hpp"

namespace {

// Every event a case may raise, written down as "Name:payload".
struct Recorder {
    // Payloads are kept as text, so a single comparison covers which events came, in what order
    // and with what values.
    std::vector<std::string> seen;
    void San(DeathVisualMode m) {
        seen.push_back(m == DeathVisualMode::Full ? "SanZero:Full" : "SanZero:Simple");
    }
    void Hp() { seen.push_back("HpZero"); }
    void SanUi(int n) { seen.push_back("SanUI:" + std::to_string(n)); }
    // Records San only: a change of HP or coins shows as an event with San unchanged, such as
    // "Player:100".
    void Player(PlayerInfo& p) { seen.push_back("Player:" + std::to_string(p.sanValue)); }
    void Prop(PropType t) { seen.push_back("Prop:" + std::to_string(static_cast<int>(t))); }
    void Back() { seen.push_back("Back"); }
};

// Sets up a curator without imported tables or a loaded scene, and runs short scripts against it.
// Run returns the script's failure text, and the recorder holds the events that the script caused.
class ScriptBindingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A single starter level replaces the tables, so the curator's starting values are fixed
        // and the tests do not depend on a content build.
        ConfigManager::Instance().PlayerConfigs.list = {config_test::StarterLevel()};
        store = std::make_unique<SaveStore>(rt.dataDir());
        // The bound store is the one GameData::player() and the script commands work on; the tests
        // unbind it to play the case without a save.
        GameData::Bind(store.get());
        store->CreateNewGame(false);
        ScriptBindings::Register(false);
        ScriptExplorer::Register();
        EventHandler::SanValueZeroEvent.Subscribe(&rec, &Recorder::San);
        EventHandler::HpValueZeroEvent.Subscribe(&rec, &Recorder::Hp);
        EventHandler::UpdateSanUIEvent.Subscribe(&rec, &Recorder::SanUi);
        EventHandler::UpdatePlayerInfoEvent.Subscribe(&rec, &Recorder::Player);
        EventHandler::TriggerPassivityPropEvent.Subscribe(&rec, &Recorder::Prop);
        EventHandler::BackMuseumEvent.Subscribe(&rec, &Recorder::Back);
    }
    void TearDown() override {}
    // Returns an empty string on success, otherwise the failure with its place: "t.txt:1:" is the
    // name given here and the script line. A text that does not load fails the test directly,
    // while a command that fails as it runs is left for the caller to compare.
    std::string Run(std::string_view text) {
        engine::ScriptRunner runner;
        std::string error;
        EXPECT_TRUE(runner.LoadText(text, "t.txt", &error)) << error;
        runner.Start();
        EXPECT_TRUE(rt.RunUntil([&] { return runner.finished(); }));
        return runner.failure();
    }

    // Declared first, so the runtime exists before SetUp asks it for the data directory and
    // outlives the store, which is destroyed before it.
    engine::TestRuntime rt;
    std::unique_ptr<SaveStore> store;
    Recorder rec;
};

// San and HP stop at both ends: 100 + 500 stays 100, and 100 - 150 becomes 0. Reaching zero raises
// the zero event before the update event. Coins are refused instead of clamped: 40 - 15 leaves 25
// with one update for each command, but -1 from 0 fails, changes nothing and raises nothing.
TEST_F(ScriptBindingsTest, ChangesGoThroughTheCuratorRecordsRules) {
    struct Case {
        const char* script;
        int san;
        float hp;
        float coin;
        std::vector<std::string> events;
        // Left out by the cases that succeed, which matches the empty string from Run.
        const char* failure = "";
    };
    // The starter curator: San 100 of 100, HP 50 of 50, no coins.
    const Case cases[] = {
        {"add-san -30", 70, 50, 0, {"Player:70"}},
        {"add-san 500", 100, 50, 0, {"Player:100"}},
        {"add-san -150", 0, 50, 0, {"SanZero:Full", "Player:0"}},
        {"add-hp -20", 100, 30, 0, {"Player:100"}},
        {"add-hp 90", 100, 50, 0, {"Player:100"}},
        {"add-hp -50", 100, 0, 0, {"HpZero", "Player:100"}},
        {"add-coins 40\nadd-coins -15", 100, 50, 25, {"Player:100", "Player:100"}},
        {"add-coins -1", 100, 50, 0, {}, "t.txt:1: add-coins: 金币不能少于 0（现有 0）"},
        {"add-san x", 100, 50, 0, {}, "t.txt:1: add-san: 期望 整数，实际 x"},
        {"add-hp 1.5", 100, 50, 0, {}, "t.txt:1: add-hp: 期望 整数，实际 1.5"},
    };
    for (const Case& c : cases) {
        // A new curator for each case, so no expected value depends on the case before. The
        // recorder is cleared afterwards, so events from creating the game would not count.
        store->CreateNewGame(false);
        rec.seen.clear();
        EXPECT_EQ(Run(c.script), c.failure) << c.script;
        const PlayerInfo& p = *GameData::player();
        EXPECT_EQ(p.sanValue, c.san) << c.script;
        EXPECT_EQ(p.hpValue, c.hp) << c.script;
        EXPECT_EQ(p.coin, c.coin) << c.script;
        EXPECT_EQ(rec.seen, c.events) << c.script;
    }
    // Comes last because the cases above need the bound store. Without one, the command has to
    // report the missing save.
    GameData::Unbind(store.get());
    EXPECT_EQ(Run("add-coins 5"), "t.txt:1: add-coins: 期望 当前存档中的馆长，实际 没有存档");
}

// Raising an event by script only notifies the listeners: after UpdateSanUIEvent 42 the next case
// still reports a San of 100. Arguments must match exactly, so "full" is refused where "Full" is
// accepted, and a refused argument raises nothing.
TEST_F(ScriptBindingsTest, EventsReachTheBusWithTheirArguments) {
    struct Case {
        const char* script;
        std::vector<std::string> events;
        const char* failure = "";
    };
    const Case cases[] = {
        {"raise-event SanValueZeroEvent Full\nraise-event SanValueZeroEvent Simple",
         {"SanZero:Full", "SanZero:Simple"}},
        {"raise-event UpdateSanUIEvent 42", {"SanUI:42"}},
        {"raise-event UpdatePlayerInfoEvent", {"Player:100"}},
        {"raise-event TriggerPassivityPropEvent 回城", {"Prop:1"}},
        {"raise-event BackMuseumEvent\nraise-event HpValueZeroEvent", {"Back", "HpZero"}},
        {"raise-event SanValueZeroEvent full",
         {},
         "t.txt:1: raise-event: 事件 SanValueZeroEvent 的参数应为 Full 或 Simple，实际 full"},
        {"raise-event UpdateSanUIEvent many",
         {},
         "t.txt:1: raise-event: 事件 UpdateSanUIEvent 需要一个整数，实际 many"},
        {"raise-event TriggerPassivityPropEvent 飞行",
         {},
         "t.txt:1: raise-event: 事件 TriggerPassivityPropEvent 的参数应为 恢复san值|回城|替死|抵消注视，实际 "
         "飞行"},
    };
    for (const Case& c : cases) {
        // Only the recorder is reset here; the curator stays the same through all the cases.
        rec.seen.clear();
        EXPECT_EQ(Run(c.script), c.failure) << c.script;
        EXPECT_EQ(rec.seen, c.events) << c.script;
    }
    // UpdatePlayerInfoEvent hands the curator record to its listeners, so it cannot be raised
    // without a save.
    GameData::Unbind(store.get());
    EXPECT_EQ(Run("raise-event UpdatePlayerInfoEvent"),
              "t.txt:1: raise-event: 没有存档，无法发出带馆长记录的事件");
}

TEST_F(ScriptBindingsTest, SeedRepeatsSharedFreshAndRuinsDraws) {
    // Runs the seed script first, then draws from three sources: four numbers from the shared one,
    // one from a fresh one and the entrance of a generated dungeon. The order is part of the
    // result and must stay the same between calls.
    auto draws = [this](const char* script) {
        EXPECT_EQ(Run(script), "");
        std::vector<int> out;
        for (int i = 0; i < 4; ++i) out.push_back(SharedRandom::Range(0, 1000000));
        out.push_back(FreshRandom().Range(0, 1000000));
        DungeonGenerator clockSeeded(30, 30, -1);  // the clock seed the ruins take without a run seed
        clockSeeded.Generate();
        // Packs the entrance into one number: 22,25 becomes 22025. On a map 30 wide and high, no
        // two positions give the same value.
        out.push_back(clockSeeded.entrance.x * 1000 + clockSeeded.entrance.y);
        return out;
    };
    const auto a = draws("seed 9");
    // The earlier draws have moved the sources on, so equal lists show that the seed command
    // really starts them again.
    EXPECT_EQ(draws("seed 9"), a);
    EXPECT_NE(draws("seed 10"), a);
}

TEST_F(ScriptBindingsTest, ExpectSaveReadsTheSaveAsItWouldBeWrittenNow) {
    // No command here writes the save, yet the 7 coins are found, so the check uses the current
    // state and not the file.
    EXPECT_EQ(Run("add-coins 7\nexpect-save /playerInfo/coin 7\nexpect-save /playerInfo/behaviorStatus 0"),
              "");
    // Uses the 7 coins left by the script before. The actual value prints as 7.0 although plain 7
    // was accepted above, so numbers are compared by value and not by spelling.
    EXPECT_EQ(Run("expect-save /playerInfo/coin 8"),
              "t.txt:1: expect-save: 期望 /playerInfo/coin = 8，实际 7.0");
    GameData::Unbind(store.get());
    EXPECT_EQ(Run("expect-save /playerInfo/coin 7"), "t.txt:1: expect-save: 期望 当前存档，实际 没有存档");
}

TEST_F(ScriptBindingsTest, TheExplorerIsOnlyThereInTheRuins) {
    // SetUp registers the command but loads no scene, so the script loads and fails only when it
    // looks for the explorer.
    EXPECT_EQ(Run("walk-to 1 1"), "t.txt:1: walk-to: 期望 可移动的探索者，实际 当前没有（不在遗迹中？）");
}

}  // namespace
