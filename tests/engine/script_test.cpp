// Automation scripts and the command line.
#include "engine/runtime/script.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.hpp"
#include "engine/host/app.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/runtime/object.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/runtime/time.hpp"

namespace engine {
namespace {

// LoadText checks command names, argument counts and quotes before anything runs. A bad script
// therefore fails at load with the script name and the line number, counted from 1.
TEST(ScriptParseTest, RejectsBadLinesWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;  // part of the message; empty when the script is fine
    };
    // The first case is the only valid one. It packs in a comment, a blank line, leading spaces, a
    // CRLF ending, an expect-log text of two words and a last line without a newline. "wait 1\nfly
    // away" is reported at s.txt:2 because the first line is fine.
    const Case cases[] = {
        {"# comment\n\n  wait 1\r\nexpect-scene A\nexpect-log 两个 词\nquit", ""},
        {"wait 1\nfly away", "s.txt:2: 未知命令 fly"},
        {"wait", "s.txt:1: 参数个数不对，用法：wait 秒数"},
        {"wait 1 2", "参数个数不对"},
        {"expect-scene A B", "参数个数不对"},
        {"expect-log", "参数个数不对"},
        {"log \"not closed", "s.txt:1: 引号没有闭合"},
        {"quit 1 2", "参数个数不对"},
    };
    for (const Case& c : cases) {
        ScriptRunner runner;
        std::string error;
        bool ok = runner.LoadText(c.text, "s.txt", &error);
        // c.error[0] == 0 is true for the empty string, so that row demands success and the others
        // demand failure.
        EXPECT_EQ(ok, c.error[0] == 0) << c.text;
        // find("") succeeds on any string, so for the valid script this check adds nothing and the
        // result of LoadText alone decides.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
    ScriptRunner runner;
    std::string error;
    EXPECT_FALSE(runner.LoadFile("/nonexistent/dir/script.txt", &error));
    EXPECT_NE(error.find("/nonexistent/dir/script.txt"), std::string::npos);
}

// gtest builds a new fixture for each test, so frame counts start again with each new rt. The
// exact frame numbers expected below depend on that.
class ScriptRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Registering only ties the name to a builder. Until a test loads MuseumScene, scripts see
        // DontDestroyOnLoad as the current scene.
        SceneManager::RegisterScene("MuseumScene", [](Scene&) { GameObject::Create("Hall"); });
    }
    // Runs a script to its end (or 2000 frames) and returns the runner's state.
    std::unique_ptr<ScriptRunner> Run(std::string_view text) {
        auto runner = std::make_unique<ScriptRunner>();
        std::string error;
        // This has to be EXPECT, since the ASSERT macros return without a value and so work only
        // in functions returning void. A script with a load error is reported here and Run still
        // goes on.
        EXPECT_TRUE(runner->LoadText(text, "t.txt", &error)) << error;
        runner->Start();
        // The frame limit keeps a script that never finishes from hanging the test. The caller's
        // checks then fail on the state it was left in.
        rt.RunUntil([&] { return runner->finished(); }, 2000);
        return runner;
    }
    TestRuntime rt;
};

TEST_F(ScriptRunTest, WaitsInGameTimeAndChecksSceneAndLog) {
    // The scene comes up half a second in, as a slow start-up would.
    class Loader : public Component {};
    // The lambda object dies at the end of this statement while its coroutine goes on for many
    // frames. It has no captures, because a captured value would be gone by the first resume.
    GameObject::Create("L")->AddComponent<Loader>()->StartRoutine([]() -> Routine {
        co_await WaitForSeconds{0.5f};
        // The line is logged before the load starts, so wait-log is satisfied first and wait-scene
        // still has something to wait for.
        Log::Info("Scene MuseumScene 已存在，卸载中...");
        co_await SceneManager::LoadSceneAdditive("MuseumScene");
        SceneManager::SetActiveScene(SceneManager::GetSceneByName("MuseumScene"));
    }());
    // The first line runs at frame 0, before the loader has done anything. wait-log matches part
    // of a line: the quoted text is only the middle of what the loader logs.
    auto r =
        Run("expect-scene DontDestroyOnLoad\n"
            "wait-log \"已存在，卸载中\"\n"
            "wait-scene MuseumScene\n"
            "expect-scene MuseumScene\n"
            "wait 0.5\n"
            "log 脚本 完成\n"
            "expect-log 脚本 完成\n");
    EXPECT_FALSE(r->failed()) << r->failure();
    EXPECT_FALSE(r->quitRequested());
    // The log line at frame 30, the scene active at 31 (one frame for the load), then 30 frames of waiting.
    EXPECT_EQ(Time::frameCount(), 61);
}

TEST_F(ScriptRunTest, FailedExpectationsSayWhatWasExpectedAndFound) {
    struct Case {
        const char* script;
        const char* failure;
    };
    // Each failure reads script name, line, command, expected and actual. Run requires every
    // script here to load, so a bad value such as "soon" is found only when its command runs,
    // unlike a wrong argument count. The actual part repeats the argument as written, for example
    // 1e300. wait-scene with 0.5 gives up after that time and reports the current scene.
    const Case cases[] = {
        {"wait 0.1\nexpect-scene MuseumScene",
         "t.txt:2: expect-scene: 期望 MuseumScene，实际 DontDestroyOnLoad"},
        {"expect-log 从未出现", "t.txt:1: expect-log: 期望 含有 \"从未出现\" 的日志，实际 没有这样的日志行"},
        {"wait-scene GameScene 0.5", "t.txt:1: wait-scene: 期望 GameScene，实际 DontDestroyOnLoad"},
        {"wait soon", "t.txt:1: wait: 期望 0 到 86400 之间的秒数，实际 soon"},
        {"wait -1", "t.txt:1: wait: 期望 0 到 86400 之间的秒数，实际 -1"},
        // Numbers that were skipped, never ended or left the exit status's range.
        {"wait nan", "t.txt:1: wait: 期望 0 到 86400 之间的秒数，实际 nan"},
        {"wait 1e300", "t.txt:1: wait: 期望 0 到 86400 之间的秒数，实际 1e300"},
        {"wait-frames 99999999999999999999",
         "t.txt:1: wait-frames: 期望 0 到 10000000 之间的整数帧数，实际 99999999999999999999"},
        {"wait-frames 2.5", "t.txt:1: wait-frames: 期望 0 到 10000000 之间的整数帧数，实际 2.5"},
        {"wait-scene GameScene inf", "t.txt:1: wait-scene: 期望 0 到 86400 之间的秒数，实际 inf"},
        {"quit 256", "t.txt:1: quit: 期望 0 到 255 之间的退出码，实际 256"},
        {"quit -1", "t.txt:1: quit: 期望 0 到 255 之间的退出码，实际 -1"},
        {"quit nan", "t.txt:1: quit: 期望 0 到 255 之间的退出码，实际 nan"},
        {"quit 1.5", "t.txt:1: quit: 期望 0 到 255 之间的退出码，实际 1.5"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, opened before the script runs, keeps an earlier case's
        // error from satisfying the check.
        LogCapture log;
        auto r = Run(c.script);
        EXPECT_TRUE(r->failed()) << c.script;
        EXPECT_EQ(r->failure(), c.failure);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.failure)) << "the failure is logged as an error";
    }
}

TEST_F(ScriptRunTest, StopsAtQuitAndAtTheFirstFailure) {
    // The second line would fail if it were reached, so failed() being false proves that quit
    // ended the script.
    auto q = Run("quit 3\nexpect-scene Never");
    EXPECT_TRUE(q->quitRequested());
    EXPECT_EQ(q->exitCode(), 3);
    EXPECT_FALSE(q->failed());

    LogCapture log;
    auto f = Run("expect-scene Never\nlog 不该出现");
    EXPECT_TRUE(f->failed());
    EXPECT_FALSE(log.Contains("不该出现"));
}

// A registered command is a coroutine that may span frames, and the next script line starts only
// when it is done.
TEST_F(ScriptRunTest, ModulesAddCommandsThatTakeFrames) {
    std::vector<std::string> seen;
    // The command keeps a reference to seen, so it may run only while this test's vector is alive.
    ScriptCommands::Register(
        "tap-times",
        [&seen](ScriptContext& ctx, const ScriptLine& line) -> Routine {
            int n = std::stoi(line.args[0]);
            for (int i = 0; i < n; ++i) {
                // The frame is recorded before the wait, so N taps take N frames. Three taps land
                // on frames 0, 1 and 2, and the next line starts at frame 3, which gives
                // "missing@3".
                seen.push_back(line.args[1] + "@" + std::to_string(Time::frameCount()));
                co_await NextFrame{};
            }
            // Fail takes the expected and the actual text; the runner adds script name, line and
            // command in front.
            if (line.args[1] == "missing") ctx.Fail("an object at " + line.args[1], "nothing");
        },
        2, 2, "tap-times N PATH");
    EXPECT_TRUE(ScriptCommands::Has("tap-times"));
    std::string error;
    ScriptRunner strict;
    // One argument is too few for this command. Added commands are refused at load like built-in
    // ones, and the message carries the usage text given at registration.
    EXPECT_FALSE(strict.LoadText("tap-times 1", "t.txt", &error));
    EXPECT_NE(error.find("tap-times N PATH"), std::string::npos);

    // The quotes keep "Canvas/Start Btn" together as one argument despite its space.
    auto r = Run("tap-times 3 \"Canvas/Start Btn\"\ntap-times 1 missing\nquit");
    EXPECT_EQ(seen, (std::vector<std::string>{"Canvas/Start Btn@0", "Canvas/Start Btn@1",
                                              "Canvas/Start Btn@2", "missing@3"}));
    EXPECT_TRUE(r->failed());
    EXPECT_EQ(r->failure(), "t.txt:2: tap-times: 期望 an object at missing，实际 nothing");

    ScriptCommands::Register("explode", [](ScriptContext&, const ScriptLine&) -> Routine {
        co_await NextFrame{};
        // The throw comes after a wait, so it happens when a later frame resumes the coroutine. It
        // must still end up as a script failure instead of escaping from the frame loop.
        throw std::runtime_error("boom");
    });
    auto e = Run("explode");
    EXPECT_TRUE(e->failed());
    EXPECT_NE(e->failure().find("boom"), std::string::npos);
}

TEST(CommandLineTest, EngineOptionsAndGameFlags) {
    // Values may follow as the next argument or after an equals sign. A flag followed by another
    // "--" argument has no value, so --debug does not swallow --invincible, while --volume takes
    // 0.5.
    CommandLine cl = CommandLine::Parse(std::vector<std::string>{
        "--headless", "--frames", "120", "--script", "a b.txt", "--screenshot=out/shot.png", "--data-dir",
        "/tmp/d", "--debug", "--invincible", "--trigger-gaze", "--volume", "0.5"});
    EXPECT_TRUE(cl.errors.empty());
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.frames, 120);
    EXPECT_EQ(cl.script, "a b.txt");
    EXPECT_EQ(cl.screenshot, "out/shot.png");
    EXPECT_EQ(cl.dataDir, "/tmp/d");
    EXPECT_TRUE(cl.Has("--debug"));
    EXPECT_TRUE(cl.Has("--invincible"));
    EXPECT_TRUE(cl.Has("--trigger-gaze"));
    // A flag given without a value yields an empty string, whereas a flag that was not given
    // yields nullopt.
    EXPECT_EQ(cl.Value("--trigger-gaze"), "");
    EXPECT_EQ(cl.Value("--volume"), "0.5");
    EXPECT_FALSE(cl.Has("--headless")) << "engine options are not game flags";
    EXPECT_EQ(cl.Value("--missing"), std::nullopt);

    // 4294967295 is the largest 32-bit unsigned value, and the next test refuses the number after
    // it. The offset may be negative: a single dash does not make the argument an option.
    CommandLine playTest = CommandLine::Parse(
        std::vector<std::string>{"--seed", "4294967295", "--clock-offset", "-86400", "--debug"});
    EXPECT_TRUE(playTest.errors.empty());
    EXPECT_EQ(playTest.seed, 4294967295u);
    EXPECT_EQ(playTest.clockOffset, -86400);
    EXPECT_EQ(CommandLine::Parse(std::vector<std::string>{"--clock-offset=+60"}).clockOffset, 60);
    EXPECT_FALSE(playTest.Has("--seed")) << "engine options are not game flags";
    EXPECT_EQ(CommandLine::Parse(std::vector<std::string>{"--size", "1080x1920"}).size,
              (std::pair{1080, 1920}));

    CommandLine plain = CommandLine::Parse(0, nullptr);
    EXPECT_FALSE(plain.headless);
    EXPECT_FALSE(plain.frames);
    EXPECT_FALSE(plain.seed);
    EXPECT_FALSE(plain.size);
    EXPECT_EQ(plain.clockOffset, 0);
    EXPECT_TRUE(plain.errors.empty());
}

TEST(CommandLineTest, MalformedOptionsAreErrors) {
    // The first entry spells out its type so that the list's element type can be deduced; the
    // others can then be plain braces. Besides missing values, the rows cover trailing characters
    // (10x), an option where a value belongs (--script --headless) and a well-formed size that is
    // still refused (10x10).
    for (std::vector<std::string> args : {std::vector<std::string>{"--frames"},
                                          {"--frames", "ten"},
                                          {"--frames", "-5"},
                                          {"--frames", "10x"},
                                          {"--script"},
                                          {"--script", "--headless"},
                                          {"--data-dir="},
                                          {"stray"},
                                          {"--headless", "yes"},
                                          {"--seed"},
                                          {"--seed", "-1"},
                                          {"--seed", "4294967296"},
                                          {"--seed", "7x"},
                                          {"--clock-offset"},
                                          {"--clock-offset", "1.5"},
                                          {"--clock-offset", "day"},
                                          {"--size"},
                                          {"--size", "1080"},
                                          {"--size", "1080x"},
                                          {"--size", "x1920"},
                                          {"--size", "10x10"},
                                          {"--size", "1080x1920px"},
                                          {"--size", "-1080x1920"}}) {
        CommandLine cl = CommandLine::Parse(args);
        EXPECT_FALSE(cl.errors.empty()) << testing::PrintToString(args);
    }
}

TEST(CommandLineTest, FlagsNobodyRegisteredAreRefusedWithTheKnownOnes) {
    CommandLine::RegisterFlag("--known-to-the-game", "测试用");
    struct Case {
        std::vector<std::string> args;
        const char* unknown;  // "" when every flag is known
    };
    const Case cases[] = {
        {{"--headless", "--frames", "3", "--known-to-the-game"}, ""},
        {{"--frobnicate"}, "--frobnicate"},
        {{"--known-to-the-game", "--frobnicate", "x"}, "--frobnicate"},
    };
    for (const Case& c : cases) {
        // Unknown flags are reported by this separate call, which compares the parsed flags with
        // the registered ones.
        std::string error = CommandLine::Parse(c.args).UnknownFlagsError();
        // The clean case needs its own exact comparison, because searching for an empty name would
        // succeed in any message.
        if (c.unknown[0] == 0) {
            EXPECT_EQ(error, "") << testing::PrintToString(c.args);
            continue;
        }
        EXPECT_NE(error.find(std::string("未知参数：") + c.unknown), std::string::npos) << error;
        // The list names the engine's flags and the registered ones.
        EXPECT_NE(error.find("--headless"), std::string::npos) << error;
        EXPECT_NE(error.find("--known-to-the-game  测试用"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace engine
