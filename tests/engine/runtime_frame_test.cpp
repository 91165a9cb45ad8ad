// The frame loop: phase order, fixed steps, the clock and the hooks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/log.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/render/texture.hpp"
#include "engine/runtime/object.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/runtime/time.hpp"

namespace engine {
namespace {

// Written by the Phases components and by the hooks of one test, so what ends up here is the
// interleaving of both. The test clears it before use.
std::vector<std::string> order;

class Phases : public Component {
  protected:
    void FixedUpdate() override { order.push_back("FixedUpdate"); }
    void Update() override { order.push_back("Update"); }
    void LateUpdate() override { order.push_back("LateUpdate"); }
    void OnDestroy() override { order.push_back("OnDestroy"); }
};

// Two Phases on one object double the component entries, while the hooks appear once. The render
// hooks are added as 10 then 0 and run in ascending order, world before ui.
TEST(RuntimeFrameTest, PhasesRunInFrameOrder) {
    TestRuntime rt({.renderer = true});
    order.clear();
    GameObject* o = GameObject::Create("O");
    o->AddComponent<Phases>();
    o->AddComponent<Phases>()->StartRoutine([]() -> Routine {
        for (;;) {
            order.push_back("routine");
            co_await NextFrame{};
        }
    }());
    Runtime::AddFrameHook(FramePhase::AfterEvents, [] { order.push_back("AfterEvents"); });
    Runtime::AddFixedStepHook(
        [](float dt) { order.push_back("fixed hook " + std::to_string(dt).substr(0, 4)); });
    Runtime::AddFrameHook(FramePhase::BeforeUpdate, [] { order.push_back("BeforeUpdate"); });
    Runtime::AddFrameHook(FramePhase::AfterRoutines, [] { order.push_back("AfterRoutines"); });
    Runtime::AddFrameHook(FramePhase::AfterLateUpdate, [] { order.push_back("AfterLateUpdate"); });
    Runtime::AddRenderHook(10, [](const RenderContext& ctx) {
        order.push_back("render ui " + std::to_string(ctx.width) + "x" + std::to_string(ctx.height));
    });
    Runtime::AddRenderHook(0, [](const RenderContext&) { order.push_back("render world"); });
    rt.Step();  // no fixed step yet in the first 1/60 s
    order.clear();
    // Frame time adds up at about 0.0167 s a frame against a fixed step of 0.02. Frame 2 reaches
    // 0.0333, takes one step and keeps 0.0133; frame 3 reaches 0.03 and takes one more. Hence one
    // round of FixedUpdate in each of the two recorded frames.
    rt.Step();
    // Destroyed between frames, the object still goes through the whole third frame, and OnDestroy
    // comes after rendering.
    Destroy(o);
    rt.Step();
    EXPECT_EQ(order, (std::vector<std::string>{
                         "AfterEvents", "FixedUpdate", "FixedUpdate", "fixed hook 0.02", "BeforeUpdate",
                         "Update", "Update", "routine", "AfterRoutines", "LateUpdate", "LateUpdate",
                         "AfterLateUpdate", "render world", "render ui 540x960",
                         // third frame
                         "AfterEvents", "FixedUpdate", "FixedUpdate", "fixed hook 0.02", "BeforeUpdate",
                         "Update", "Update", "routine", "AfterRoutines", "LateUpdate", "LateUpdate",
                         "AfterLateUpdate", "render world", "render ui 540x960", "OnDestroy", "OnDestroy"}));
}

TEST(RuntimeFrameTest, FixedStepsFollowScaledTime) {
    struct Case {
        float timeScale;
        int frames;
        int fixedSteps;
    };
    // Steps are frames / 60 * scale / 0.02: 60 frames at scale 1 are 1 s and 50 steps, 60 at 0.5
    // are 0.5 s and 25. The totals fall exactly on a step boundary, so rounding that left the sum
    // a hair low would lose the last step.
    for (Case c : {Case{1, 60, 50}, Case{1, 6, 5}, Case{2, 30, 50}, Case{0.5f, 60, 25}, Case{0, 60, 0}}) {
        TestRuntime rt;
        Time::SetTimeScale(c.timeScale);
        int steps = 0;
        float seenDelta = 0;
        Runtime::AddFixedStepHook([&](float) {
            ++steps;
            seenDelta = Time::deltaTime();
        });
        rt.Step(c.frames);
        EXPECT_EQ(steps, c.fixedSteps) << "scale " << c.timeScale << ", " << c.frames << " frames";
        if (steps) {
            EXPECT_FLOAT_EQ(seenDelta, Time::fixedDeltaTime()) << "deltaTime reads the fixed step inside it";
        }
        EXPECT_NEAR(Time::fixedTime(), c.fixedSteps * 0.02, 1e-4);
    }
}

TEST(RuntimeFrameTest, ClockAdvancesByTheFixedFrameStep) {
    TestRuntime rt;
    rt.RunFor(0.5);
    EXPECT_EQ(Time::frameCount(), 30);
    EXPECT_NEAR(Time::timeAsDouble(), 0.5, 1e-9);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60.0f);
    Time::SetTimeScale(0.5f);
    // RunFor counts game time. 0.5 s at half speed is 60 frames, 30 + 60 = 90, and real time comes
    // to 0.5 + 1.0 = 1.5 s.
    rt.RunFor(0.5);
    EXPECT_EQ(Time::frameCount(), 90) << "half speed needs twice the frames";
    EXPECT_NEAR(Time::unscaledTimeAsDouble(), 1.5, 1e-9);
    Time::SetTimeScale(-3);
    EXPECT_EQ(Time::timeScale(), 0);
    // 0.25 s of real time is 15 frames, giving 105. Counting game time here would not finish, as
    // it stands still at scale 0.
    rt.RunFor(0.25);  // paused: runs the frames on real time
    EXPECT_EQ(Time::frameCount(), 105);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0);
    EXPECT_GT(Time::unscaledDeltaTime(), 0);
}

TEST(RuntimeFrameTest, MeasuredClockClampsLongFrames) {
    TestRuntime rt;
    // A step of 0 turns the constant frame length off, and the seconds passed to Frame are used
    // instead.
    Time::SetFixedFrameStep(0);
    // The game-time delta is capped, while the unscaled one keeps the full 5 s.
    Runtime::Frame(5.0);  // a stall, e.g. a debugger stop
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::kMaximumDeltaTime);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 5.0f);
    // Negative elapsed time counts as 0, so game time does not run backwards.
    Runtime::Frame(-1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0);
}

TEST(RuntimeFrameTest, HooksMayRemoveThemselvesWhileCalled) {
    TestRuntime rt;
    int a = 0, b = 0;
    int idA = 0;
    // idA is captured by reference because the id is known only once AddFrameHook has returned,
    // which is before the hook is first called.
    idA = Runtime::AddFrameHook(FramePhase::BeforeUpdate, [&] {
        ++a;
        Runtime::RemoveFrameHook(idA);
    });
    Runtime::AddFrameHook(FramePhase::BeforeUpdate, [&] { ++b; });
    int added = 0;
    Runtime::AddFrameHook(FramePhase::BeforeUpdate, [&] {
        // Added during frame 1, so it runs in frames 2 and 3, which makes added 2. The frame check
        // keeps further copies from being added in later frames.
        if (Time::frameCount() == 1) Runtime::AddFrameHook(FramePhase::BeforeUpdate, [&] { ++added; });
    });
    rt.Step(3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(added, 2) << "a hook added while hooks run starts with the next call";
}

TEST(RuntimeFrameTest, FailingHookIsLoggedAndTheFrameGoesOn) {
    TestRuntime rt;
    LogCapture log;
    int later = 0;
    Runtime::AddFrameHook(FramePhase::AfterEvents, [] { throw std::runtime_error("hook broke"); });
    Runtime::AddFrameHook(FramePhase::AfterEvents, [&] { ++later; });
    Runtime::AddFixedStepHook([](float) { throw std::runtime_error("physics broke"); });
    rt.Step(3);
    EXPECT_EQ(later, 3);
    // A hook that throws stays registered: it fails and is logged again in each of the 3 frames.
    EXPECT_EQ(log.Count("hook broke"), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "physics broke"));
    EXPECT_EQ(Time::frameCount(), 3);
}

TEST(RuntimeFrameTest, QueuedEventsReachListenersAndQuitStops) {
    TestRuntime rt;
    std::vector<Uint32> seen;
    Runtime::AddEventListener([&](const SDL_Event& e) { seen.push_back(e.type); });
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    Runtime::QueueEvent(key);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Runtime::QueueEvent(quit);
    // QueueEvent just stores the events; they are delivered, and the quit noticed, in the next
    // frame.
    EXPECT_FALSE(Runtime::QuitRequested());
    rt.Step();
    EXPECT_EQ(seen, (std::vector<Uint32>{SDL_KEYDOWN, SDL_QUIT}));
    EXPECT_TRUE(Runtime::QuitRequested());
    EXPECT_EQ(Runtime::ExitCode(), 0);
    Runtime::RequestQuit(3);  // the first request's code stays
    EXPECT_EQ(Runtime::ExitCode(), 0);
}

TEST(RuntimeFrameTest, ScreenshotOfTheSoftwareRenderer) {
    TestRuntime rt({.renderer = true, .width = 64, .height = 32});
    Runtime::SetClearColor({0x3a, 0x2f, 0x23, 255});
    Runtime::AddRenderHook(0, [](const RenderContext& ctx) {
        SDL_SetRenderDrawColor(ctx.renderer, 0xe3, 0xd4, 0xb9, 255);
        SDL_Rect r{0, 0, 8, 8};
        SDL_RenderFillRect(ctx.renderer, &r);
    });
    rt.Step();
    auto path = rt.dataDir() / "shot.png";
    ASSERT_TRUE(rt.SaveScreenshot(path));
    // Read the file back: top-left is the drawn square, elsewhere the clear colour.
    auto loaded = Texture::LoadPng(path.string());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Width(), 64);
    EXPECT_EQ(loaded->Height(), 32);
    // PNG is lossless, so the colours can be compared exactly. The square covers x and y from 0 to
    // 7, which puts (0, 0) inside it and (40, 20) outside.
    EXPECT_EQ(loaded->GetPixel(0, 0), (Color{0xe3, 0xd4, 0xb9, 255}));
    EXPECT_EQ(loaded->GetPixel(40, 20), (Color{0x3a, 0x2f, 0x23, 255}));
}

}  // namespace
}  // namespace engine
