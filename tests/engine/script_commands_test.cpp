// The play-test commands of automation scripts: what each does, and what each says when misused.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/files.hpp"
#include "engine/base/log.hpp"
#include "engine/base/prefs.hpp"
#include "engine/base/wall_clock.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/render/world.hpp"
#include "engine/runtime/object.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/runtime/script.hpp"
#include "engine/runtime/script_hooks.hpp"
#include "engine/runtime/time.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"

namespace engine {
namespace {

// A stand-in explorer on a map drawn as text: '#' wall, anything else floor; row i is y = i.
// It moves by its input at a fixed speed and stops at walls, as a body against tile walls would.
class GridWalker : public IMovementDriver {
  public:
    // Positions are cell centres: start {1, 3} becomes (1.5, 3.5). The start cell is put in the
    // list at once, so a recorded path includes it.
    GridWalker(std::vector<std::string> rows, GridCell start, float speed)
        : cells{start}, rows_(std::move(rows)), pos_{start.x + 0.5f, start.y + 0.5f}, speed_(speed) {}
    Vec2 WorldPosition() const override { return pos_; }
    // The range checks come first and short-circuit, so the row and the character are read only at
    // valid indexes. Anything outside the map counts as wall, and each row is measured by its own
    // length.
    bool IsWalkable(int x, int y) const override {
        return y >= 0 && y < static_cast<int>(rows_.size()) && x >= 0 &&
               x < static_cast<int>(rows_[static_cast<std::size_t>(y)].size()) &&
               rows_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != '#';
    }
    // The input stays in force until it is replaced, so whoever steers has to set it back to zero
    // to make the walker stand.
    void SetMoveInput(Vec2 input) override { input_ = input; }
    void Teleport(int x, int y) override { pos_ = {x + 0.5f, y + 0.5f}; }

    // A step that would end in a wall is dropped whole, with no sliding along the other axis. At
    // speed 4, unit input and 1/60 s frames, a step is about 0.067 of a cell, or 15 frames per
    // cell.
    void Step(float dt) {
        Vec2 next = pos_ + input_ * (speed_ * dt);
        // floor, not a plain cast: -0.2 has to give cell -1, which is off the map, while
        // truncation would give cell 0.
        GridCell c{static_cast<int>(std::floor(next.x)), static_cast<int>(std::floor(next.y))};
        if (!IsWalkable(c.x, c.y)) {
            ++bumps;
            return;
        }
        pos_ = next;
        // Compares with the latest cell only, so standing still adds nothing while coming back to
        // an earlier cell is recorded again.
        if (!(cells.back() == c)) cells.push_back(c);
    }
    Vec2 input() const { return input_; }
    std::vector<GridCell> cells;  // the start and every cell entered, in order
    // Counts refused steps, so pushing against a wall for several frames adds one per frame.
    int bumps = 0;

  private:
    std::vector<std::string> rows_;
    Vec2 pos_;
    Vec2 input_;
    float speed_;
};

class WalkerBody : public Component {
  public:
    // Shared with the fixture: the body keeps its walker alive even after the fixture has moved on
    // to another one.
    std::shared_ptr<GridWalker> walker;

  protected:
    void Update() override {
        // Uses scaled game time, so the walker slows down or stops with the time scale.
        if (walker) walker->Step(Time::deltaTime());
    }
};

// The cells (1, 3) and (3, 3) are two apart but separated by a wall, so the way between them runs
// through row 1.
const std::vector<std::string> kMap = {
    "#######",  // y = 0
    "#.....#",  // y = 1
    "#.###.#",  // y = 2
    "#.#...#",  // y = 3
    "#######",  // y = 4
};

class ScriptCommandsTest : public ::testing::Test {
  protected:
    // The commands are registered before any script is read, because reading already checks names
    // of commands and their argument counts. Canvas and camera get the same screen size, so UI and
    // world positions refer to one screen.
    void SetUp() override {
        UiSystem::RegisterScriptCommands();
        Canvas::SetScreenSize({540, 960});
        Camera2D::SetScreenSize({540, 960});
        SceneManager::RegisterScene("Hall", [](Scene&) {
            ui::CreateCanvas("Canvas", 0);
            GameObject::Create("Camera")->AddComponent<Camera2D>();
        });
        // Loading also makes Hall active, so objects the tests create without a parent are found
        // under "Hall/".
        ASSERT_NE(rt.LoadScene("Hall"), nullptr);
    }

    // Runs a script to its end and hands back the runner, so the caller can read failed() and
    // failure(). The file name given here is the "t.txt" in the expected messages. The limit of
    // 3000 frames is 50 seconds at 1/60 s each.
    std::unique_ptr<ScriptRunner> Run(std::string_view text, int maxFrames = 3000) {
        auto runner = std::make_unique<ScriptRunner>();
        std::string error;
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(runner->LoadText(text, "t.txt", &error)) << error;
        runner->Start();
        rt.RunUntil([&] { return runner->finished(); }, maxFrames);
        EXPECT_TRUE(runner->finished()) << text;
        return runner;
    }

    // A walker on kMap with a body that moves it each frame, registered as the explorer.
    GridWalker& Walker(GridCell start, float speed) {
        walker = std::make_shared<GridWalker>(kMap, start, speed);
        GameObject::Create("Explorer")->AddComponent<WalkerBody>()->walker = walker;
        // The hooks get a plain pointer, so the walker must stay alive while it is registered; the
        // shared pointers in the fixture and the body see to that.
        ScriptHooks::SetMovementDriver(walker.get());
        return *walker;
    }

    TestRuntime rt;
    std::shared_ptr<GridWalker> walker;
};

TEST(ScriptLineTest, EscapesAndTextStretches) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
        std::string rest;
    };
    // The backslashes are doubled for C++, so the script itself reads a\tb. Known escapes are
    // decoded, while the unknown \q keeps its backslash. Quotes around a lone argument are
    // dropped, and blanks inside the logged text stay as written.
    const Case cases[] = {
        {"log a\\tb\\nc", {"a\tb\nc"}, "a\tb\nc"},
        {"log \"two  words\"", {"two  words"}, "two  words"},
        {"log say \\\"hi\\\"", {"say", "\"hi\""}, "say \"hi\""},
        {"log back\\\\slash \\q", {"back\\slash", "\\q"}, "back\\slash \\q"},
        {"log keep   inner  blanks", {"keep", "inner", "blanks"}, "keep   inner  blanks"},
    };
    for (const Case& c : cases) {
        ScriptRunner runner;
        std::string error;
        ASSERT_TRUE(runner.LoadText(std::string(c.line) + "\nquit", "s.txt", &error)) << error;
        TestRuntime rt;
        LogCapture log;
        runner.Start();
        rt.RunUntil([&] { return runner.finished(); });
        EXPECT_TRUE(log.Contains(c.rest)) << c.line;
    }
    // The text of a stretch of arguments, as expect-log-count and expect-text take it.
    ScriptLine line;
    line.raw = "Canvas/Label \"a b\"  c\\nd 3";
    line.args = {"Canvas/Label", "a b", "c\nd", "3"};
    // Where each argument starts in raw, counted before escapes are decoded. Canvas/Label fills 0
    // to 11, the opening quote is at 13, and c\nd takes four raw characters from 20, which puts
    // the 3 at 25.
    line.offsets = {0, 13, 20, 25};
    // A stretch of several arguments keeps its quotes and blanks and only has escapes decoded. A
    // stretch of exactly one gives the argument itself, without quotes. Starting past the last
    // argument gives an empty text.
    EXPECT_EQ(line.TextFrom(1), "\"a b\"  c\nd 3");
    EXPECT_EQ(line.TextFrom(1, 2), "a b");
    EXPECT_EQ(line.TextFrom(1, 3), "\"a b\"  c\nd");
    EXPECT_EQ(line.TextFrom(3), "3");
    EXPECT_EQ(line.TextFrom(4), "");
}

TEST_F(ScriptCommandsTest, MisuseSaysWhatWasExpectedAndFound) {
    // Written once for all rows: the reset in the loop clears only the script hooks, so the file
    // and the preference stay.
    files::WriteText(files::InData("present.txt"), "x");
    prefs::SetFloat("BGMVol", 0.5f);
    struct Case {
        const char* script;
        const char* failure;
        // Registers the hooks a row needs. The default does nothing, which leaves the row with no
        // hooks at all.
        std::function<void()> setup = [] {};
    };
    auto save = [] {
        ScriptHooks::SetSaveProvider([] { return std::string(R"({"a":{"b":[1,2]},"s":"x"})"); });
    };
    // A provider that returns nothing differs from having no provider: the first reports that
    // there is no save, the second that the game registered none.
    auto noSave = [] { ScriptHooks::SetSaveProvider([] { return std::optional<std::string>(); }); };
    auto seedable = [] { ScriptHooks::SetSeedHandler([](std::uint32_t) {}); };
    auto events = [] {
        ScriptHooks::RegisterEvent("BackMuseumEvent", [](const auto&, std::string*) { return true; });
        // The trailing "Full|Simple" declares that the event needs an argument. Without one the
        // command fails before this handler runs, so the handler may dereference a. Text the
        // handler writes to e becomes the failure message.
        ScriptHooks::RegisterEvent(
            "SanValueZeroEvent",
            [](const std::optional<std::string>& a, std::string* e) {
                *e = "参数应为 Full 或 Simple，实际 " + *a;
                return false;
            },
            "Full|Simple");
    };
    // Each message gives script and line, command, what was expected and what was found.
    // 4294967296 is one above the largest 32-bit seed. Rows such as "walk-to 1 one" have no
    // explorer yet complain about the coordinates, so arguments are checked before the state of
    // the game. The two-line scripts log first and therefore fail at t.txt:2.
    const Case cases[] = {
        {"seed many", "t.txt:1: seed: 期望 随机种子（0 到 4294967295 的整数），实际 many", seedable},
        {"seed -1", "t.txt:1: seed: 期望 随机种子（0 到 4294967295 的整数），实际 -1", seedable},
        {"seed 4294967296", "t.txt:1: seed: 期望 随机种子（0 到 4294967295 的整数），实际 4294967296",
         seedable},
        {"seed 7", "t.txt:1: seed: 期望 可播种的随机源，实际 游戏没有注册"},
        {"time-scale -1", "t.txt:1: time-scale: 期望 0 到 100 之间的时间倍率，实际 -1"},
        {"time-scale fast", "t.txt:1: time-scale: 期望 0 到 100 之间的时间倍率，实际 fast"},
        {"clock 60", "t.txt:1: clock: 期望 +秒数（不小于 0 的整数，例如 +86400），实际 60"},
        {"clock +1.5", "t.txt:1: clock: 期望 +秒数（不小于 0 的整数，例如 +86400），实际 +1.5"},
        {"clock +-5", "t.txt:1: clock: 期望 +秒数（不小于 0 的整数，例如 +86400），实际 +-5"},
        {"log 怪物已生成\nexpect-no-log 已生成",
         "t.txt:2: expect-no-log: 期望 没有含有 \"已生成\" 的日志，实际 怪物已生成"},
        {"log 怪物已生成\nexpect-log-count 怪物已生成 2",
         "t.txt:2: expect-log-count: 期望 2 行含有 \"怪物已生成\" 的日志，实际 1 行"},
        {"expect-log-count 怪物 some", "t.txt:1: expect-log-count: 期望 不小于 0 的行数，实际 some"},
        {"expect-file missing.txt", "t.txt:1: expect-file: 期望 数据目录中有文件 missing.txt，实际 没有"},
        {"expect-file ../present.txt", "t.txt:1: expect-file: 期望 数据目录中的文件名，实际 ../present.txt"},
        {"expect-no-file /etc/passwd", "t.txt:1: expect-no-file: 期望 数据目录中的文件名，实际 /etc/passwd"},
        {"expect-no-file present.txt",
         "t.txt:1: expect-no-file: 期望 数据目录中没有文件 present.txt，实际 有"},
        {"expect-pref SFXVol", "t.txt:1: expect-pref: 期望 偏好设置 SFXVol，实际 没有这一项"},
        {"expect-pref BGMVol 0.8", "t.txt:1: expect-pref: 期望 偏好设置 BGMVol = 0.8，实际 0.5"},
        {"expect-save /a 1", "t.txt:1: expect-save: 期望 游戏的存档，实际 游戏没有注册存档"},
        {"expect-save /a 1", "t.txt:1: expect-save: 期望 当前存档，实际 没有存档", noSave},
        {"expect-save a/b 1", "t.txt:1: expect-save: 期望 JSON 指针（例如 /museumInfo/sealValue），实际 a/b",
         save},
        {"expect-save /a/c 1", "t.txt:1: expect-save: 期望 /a/c = 1，实际 存档中没有这一项", save},
        {"expect-save /s/x 1", "t.txt:1: expect-save: 期望 /s/x = 1，实际 存档中没有这一项", save},
        {"expect-save /a/b/1 3", "t.txt:1: expect-save: 期望 /a/b/1 = 3，实际 2", save},
        {"expect-save /a/b [1]", "t.txt:1: expect-save: 期望 /a/b = [1]，实际 [1,2]", save},
        {"raise-event Nothing",
         "t.txt:1: raise-event: 未知事件 Nothing（可用：BackMuseumEvent SanValueZeroEvent）", events},
        {"raise-event BackMuseumEvent now", "t.txt:1: raise-event: 事件 BackMuseumEvent 不带参数", events},
        {"raise-event SanValueZeroEvent", "t.txt:1: raise-event: 事件 SanValueZeroEvent 需要参数 Full|Simple",
         events},
        {"raise-event SanValueZeroEvent Half", "t.txt:1: raise-event: 参数应为 Full 或 Simple，实际 Half",
         events},
        {"walk-to 1 1", "t.txt:1: walk-to: 期望 可移动的探索者，实际 当前没有（不在遗迹中？）"},
        {"walk-to 1 one", "t.txt:1: walk-to: 期望 格子坐标 X Y（整数），实际 1 one"},
        {"walk-to 1 1 0", "t.txt:1: walk-to: 期望 大于 0 的秒数，实际 0"},
        {"teleport 1 1", "t.txt:1: teleport: 期望 开发者模式（--debug），实际 未开启，teleport 不可用"},
        {"hold Shoe 1", "t.txt:1: hold: 期望 按键名（例如 W、Space、Escape），实际 Shoe"},
        {"hold W forever", "t.txt:1: hold: 期望 0 到 3600 之间的秒数，实际 forever"},
        {"drag-hold Hall/Nothing 0 0 1", "t.txt:1: drag-hold: 期望 对象 Hall/Nothing，实际 未找到或未激活"},
        {"drag-hold Hall/Canvas left 0 1", "t.txt:1: drag-hold: 期望 偏移 DX DY（参考像素），实际 left 0"},
        {"wheel 0", "t.txt:1: wheel: 期望 滚轮格数（非 0，-100 到 100），实际 0"},
        {"expect-count Hall 1", "t.txt:1: expect-count: 期望 父对象路径/子对象名，实际 Hall"},
        {"expect-count Hall/Nope/Coin 1", "t.txt:1: expect-count: 期望 对象 Hall/Nope，实际 未找到或未激活"},
        {"expect-count Hall/Camera 2", "t.txt:1: expect-count: 期望 2 个 Camera，实际 1 个"},
    };
    for (const Case& c : cases) {
        // Hooks from an earlier row must not leak into the next: "seed 7" expects no seed handler
        // although the rows before it register one.
        ScriptHooks::Reset();
        c.setup();
        LogCapture log;
        auto r = Run(c.script);
        EXPECT_TRUE(r->failed()) << c.script;
        EXPECT_EQ(r->failure(), c.failure);
    }
}

TEST_F(ScriptCommandsTest, ArgumentCountsAreCheckedWhenTheScriptIsRead) {
    // Too few arguments in every row but "seed 1 2", which has one too many. The runner is never
    // started, so the error can only come from reading the text.
    for (const char* line : {"seed", "seed 1 2", "hold W", "drag-hold A 1 2", "wheel", "walk-to 1",
                             "teleport 1", "expect-count A", "expect-save /a", "expect-log-count 3", "clock",
                             "time-scale", "expect-pref", "raise-event"}) {
        ScriptRunner runner;
        std::string error;
        EXPECT_FALSE(runner.LoadText(line, "s.txt", &error)) << line;
        // Searches for the beginning only, because the usage text of the particular command
        // follows it.
        EXPECT_NE(error.find("s.txt:1: 参数个数不对，用法："), std::string::npos) << error;
    }
}

TEST_F(ScriptCommandsTest, StateCommandsSeedScaleTimeAndMoveTheClock) {
    std::vector<std::uint32_t> seeds;
    ScriptHooks::SetSeedHandler([&](std::uint32_t s) { seeds.push_back(s); });
    // Taken before the script so that the jump can be measured on the clock itself, not just
    // through its offset.
    const auto before = WallClock::Now();
    auto r = Run("seed 42\nseed 4294967295\ntime-scale 0.5\nwait 1\nclock +86400\nclock +60");
    ASSERT_FALSE(r->failed()) << r->failure();
    EXPECT_EQ(seeds, (std::vector<std::uint32_t>{42, 4294967295u}));
    EXPECT_EQ(Time::timeScale(), 0.5f);
    // Clock steps add up: 86400 + 60 = 86460 seconds. The comparison below is "at least" because
    // real time also passes while the script runs.
    EXPECT_EQ(WallClock::Offset(), std::chrono::seconds(86460));
    EXPECT_GE(WallClock::Now() - before, std::chrono::seconds(86460));
}

TEST_F(ScriptCommandsTest, ExpectationsOfLogFilesPrefsAndSavePass) {
    files::WriteText(files::InData("ad_unlock.json"), "{}");
    prefs::SetFloat("BGMVol", 0.5f);
    prefs::SetString("privilege", "a b");
    ScriptHooks::SetSaveProvider([] {
        return std::string(
            R"({"museumInfo":{"sealValue":20.0,"name":"博物馆","open":true,"keys":[3,4]},"n":null})");
    });
    // Numbers are compared by value: 20 matches the stored 20.0, and 0.50 matches the preference
    // 0.5. The preference "a b" is given unquoted, so the expected value is the rest of the line.
    // In keys/1 the last part is an array index counted from 0, which picks the 4.
    auto r =
        Run("log \"[存档] 已保存\"\n"
            "log \"[存档] 已保存\"\n"
            "expect-log-count \"[存档] 已保存\" 2\n"
            "expect-log-count 从未出现 0\n"
            "expect-no-log 从未出现\n"
            "expect-file ad_unlock.json\n"
            "expect-no-file taptap_entry.json\n"
            "expect-pref BGMVol\n"
            "expect-pref BGMVol 0.50\n"
            "expect-pref privilege a b\n"
            "expect-save /museumInfo/sealValue 20\n"
            "expect-save /museumInfo/name 博物馆\n"
            "expect-save /museumInfo/open true\n"
            "expect-save /museumInfo/keys [3,4]\n"
            "expect-save /museumInfo/keys/1 4\n"
            "expect-save /n null\n");
    EXPECT_FALSE(r->failed()) << r->failure();
}

TEST_F(ScriptCommandsTest, RaiseEventPassesItsArgument) {
    std::vector<std::string> raised;
    ScriptHooks::RegisterEvent("BackMuseumEvent", [&](const std::optional<std::string>& a, std::string*) {
        // An event raised without an argument arrives as an empty optional, logged here as "-".
        raised.push_back(a ? *a : "-");
        return true;
    });
    ScriptHooks::RegisterEvent(
        "SanValueZeroEvent",
        [&](const std::optional<std::string>& a, std::string*) {
            raised.push_back(*a);
            return true;
        },
        "Full|Simple");
    auto r = Run("raise-event BackMuseumEvent\nraise-event SanValueZeroEvent Simple");
    EXPECT_FALSE(r->failed()) << r->failure();
    EXPECT_EQ(raised, (std::vector<std::string>{"-", "Simple"}));
}

TEST_F(ScriptCommandsTest, WalkToFollowsAPathAroundWallsThroughTheMovementInput) {
    GridWalker& w = Walker({1, 3}, 4.0f);
    auto r = Run("walk-to 3 3");
    ASSERT_FALSE(r->failed()) << r->failure();
    EXPECT_EQ(w.CurrentCell(), (GridCell{3, 3}));
    EXPECT_EQ(w.input(), (Vec2{0, 0})) << "the explorer is left standing";
    EXPECT_EQ(w.bumps, 0) << "never steered into a wall";
    // Down the left side, along the bottom, up the right side and back in: the only way.
    const std::vector<GridCell> want = {{1, 3}, {1, 2}, {1, 1}, {2, 1}, {3, 1}, {4, 1},
                                        {5, 1}, {5, 2}, {5, 3}, {4, 3}, {3, 3}};
    // Neighbouring entries differ by one step along one axis, so the list also shows that no
    // corner was cut. It has ten moves, about 2.5 seconds at 4 cells per second.
    EXPECT_EQ(w.cells, want);

    // Teleport needs the developer switch and a floor cell.
    ScriptHooks::SetDebug(true);
    // The second command runs only if the teleport succeeded. The switch is held by the hooks, not
    // the runner, so it still applies to the next script.
    EXPECT_FALSE(Run("teleport 5 1\nexpect-no-log 脚本失败")->failed());
    EXPECT_EQ(w.CurrentCell(), (GridCell{5, 1}));
    EXPECT_EQ(Run("teleport 2 2")->failure(), "t.txt:1: teleport: 期望 可行走的格子 (2, 2)，实际 墙或地图外");
}

TEST_F(ScriptCommandsTest, WalkToFailsWithWhereTheExplorerStopped) {
    struct Case {
        const char* script;
        float speed;
        const char* failure;
    };
    const Case cases[] = {
        {"walk-to 3 3 1", 0.0f, "t.txt:1: walk-to: 期望 1 秒内到达 (3, 3)，实际 停在 (1, 3)"},
        {"walk-to 2 2", 4.0f, "t.txt:1: walk-to: 期望 可行走的格子 (2, 2)，实际 墙或地图外"},
        {"walk-to 9 9", 4.0f, "t.txt:1: walk-to: 期望 可行走的格子 (9, 9)，实际 墙或地图外"},
    };
    for (const Case& c : cases) {
        GridWalker& w = Walker({1, 3}, c.speed);
        auto r = Run(c.script);
        EXPECT_EQ(r->failure(), c.failure);
        // The movement input must be zero after a failure too, or the explorer would keep walking
        // once the script has ended.
        EXPECT_EQ(w.input(), (Vec2{0, 0}));
    }
    // A floor cell with no way to it.
    walker = std::make_shared<GridWalker>(std::vector<std::string>{"#####", "#.#.#", "#####"}, GridCell{1, 1},
                                          4.0f);
    // This walker has no body to move it and needs none: the walk fails while looking for a path,
    // before any step.
    ScriptHooks::SetMovementDriver(walker.get());
    EXPECT_EQ(Run("walk-to 3 1")->failure(),
              "t.txt:1: walk-to: 期望 通往 (3, 1) 的路，实际 从 (1, 1) 出发没有路");
    // The explorer going away mid-walk.
    Walker({1, 3}, 1.0f);
    // Driven by hand instead of through Run, because the explorer has to vanish between two frames
    // of the same command.
    auto r = std::make_unique<ScriptRunner>();
    std::string error;
    ASSERT_TRUE(r->LoadText("walk-to 3 3", "t.txt", &error));
    r->Start();
    // Ten frames at 1 cell per second cover at most about 0.17 of a cell. From the centre of (1,
    // 3) that does not leave the cell, which is why the message names it.
    rt.Step(10);
    ScriptHooks::ClearMovementDriver(walker.get());
    rt.RunUntil([&] { return r->finished(); });
    EXPECT_EQ(r->failure(), "t.txt:1: walk-to: 期望 到达 (3, 3)，实际 探索者在 (1, 3) 消失了");
}

// Records the keyboard and pointer as components see them each frame.
class InputProbe : public Component {
  public:
    int frames = 0;
    int framesWithW = 0;
    float scroll = 0;
    std::vector<Vec2> presses;

  protected:
    void Update() override {
        ++frames;
        // Counts frames in which the key is held, whereas the presses below are taken only in the
        // frame a pointer goes down. One long press therefore adds one entry.
        if (Input::GetKey(SDL_SCANCODE_W)) ++framesWithW;
        scroll += Input::ScrollDelta();
        for (const Pointer& p : Input::Pointers())
            if (p.downThisFrame) presses.push_back(p.position);
    }
};

TEST_F(ScriptCommandsTest, HoldKeepsAKeyDownForItsSecondsInRealTime) {
    auto* probe = GameObject::Create("Probe")->AddComponent<InputProbe>();
    // With the scale at 0 a hold measured in game time would never end. The key is down for 0.5 *
    // 60 = 30 frames.
    auto r = Run("time-scale 0\nhold W 0.5\nwheel -3");
    ASSERT_FALSE(r->failed()) << r->failure();
    EXPECT_EQ(probe->framesWithW, 30) << "half a second of 1/60 s frames, even with game time paused";
    EXPECT_FALSE(Input::GetKey(SDL_SCANCODE_W)) << "released afterwards";
    // The sum over all frames is exactly -3, so the wheel movement is delivered once and not
    // repeated in later frames.
    EXPECT_EQ(probe->scroll, -3);
}

TEST_F(ScriptCommandsTest, DragHoldMovesASliderByReferencePixelsAndHolds) {
    GameObject* canvas = GameObject::Find("Hall/Canvas");
    GameObject* o = ui::CreateUiObject("Volume", canvas, false);
    o->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {800, 60});
    o->AddComponent<Image>();
    auto* slider = o->AddComponent<Slider>();
    // Set before the listener is added, so changes records only what the drag causes.
    slider->SetValue(0.5f);
    std::vector<float> changes;
    slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
    rt.Step();  // laid out
    const std::int64_t start = Time::frameCount();
    // Moves left by 200 of the slider's 800 reference pixels: 0.5 - 200 / 800 = 0.25. Both lengths
    // are in reference pixels, so the canvas scale cancels out.
    auto r = Run("drag-hold Hall/Canvas/Volume -200 0 0.25");
    ASSERT_FALSE(r->failed()) << r->failure();
    // 200 of the slider's 800 reference pixels to the left: a quarter down from the middle.
    EXPECT_NEAR(slider->value(), 0.25f, 0.01f);
    ASSERT_FALSE(changes.empty());
    // The hold of 0.25 s is 15 frames at 1/60 s, which follow the 8 frames of movement.
    EXPECT_GE(Time::frameCount() - start, 8 + 15) << "eight moves, then a quarter second held";
    EXPECT_FALSE(Input::GetMouseButton(0)) << "released at the end";
}

TEST_F(ScriptCommandsTest, ClickTapsAWorldObjectAtItsColliderOnScreen) {
    auto* probe = GameObject::Create("Probe")->AddComponent<InputProbe>();
    GameObject* caseObj = GameObject::Create("Case");
    caseObj->SetPosition({1, -2, 0});
    // The offset moves the collider's centre away from the object's position: (1, -2) + (0.5, 1) =
    // (1.5, -1). A click aimed at the object itself would miss the expected point.
    caseObj->AddComponent<BoxCollider2D>()->offset = {0.5f, 1.0f};
    GameObject* far = GameObject::Create("FarCase");
    far->SetPosition({100, 0, 0});
    far->AddComponent<CircleCollider2D>();
    rt.Step();
    auto r = Run("click Hall/Case");
    ASSERT_FALSE(r->failed()) << r->failure();
    ASSERT_EQ(probe->presses.size(), 1u);
    // Converts the recorded screen position back through the same camera, so the check is in world
    // units and needs no screen coordinates.
    Vec2 world = Camera2D::main()->ScreenToWorld(probe->presses[0]);
    EXPECT_NEAR(world.x, 1.5f, 0.01f);
    EXPECT_NEAR(world.y, -1.0f, 0.01f);
    EXPECT_EQ(Run("click Hall/FarCase")->failure(),
              "t.txt:1: click: 期望 屏幕上的 Hall/FarCase，实际 在视野之外");
}

TEST_F(ScriptCommandsTest, ExpectCountCountsActiveChildrenOfOneName) {
    GameObject* pool = GameObject::Create("Tourist_Pool");
    for (int i = 0; i < 4; ++i) GameObject::Create("Tourist", pool);
    GameObject::Create("Guide", pool);
    // Children 0 to 3 are the tourists and 4 is the guide, so this switches off the last tourist
    // and leaves three active.
    pool->GetChild(3)->SetActive(false);  // returned to the pool
    EXPECT_FALSE(
        Run("expect-count Hall/Tourist_Pool/Tourist 3\nexpect-count Hall/Tourist_Pool/Nobody 0")->failed());
    EXPECT_EQ(Run("expect-count Hall/Tourist_Pool/Tourist 4")->failure(),
              "t.txt:1: expect-count: 期望 4 个 Tourist，实际 3 个");
}

}  // namespace
}  // namespace engine
