// Routines: waits, nesting, tasks, stopping, and errors inside routines.
#include "engine/runtime/routine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/runtime/object.hpp"
#include "engine/runtime/time.hpp"

namespace engine {
namespace {

class Host : public Component {};

class RoutineTest : public ::testing::Test {
  protected:
    // The runtime must be built before host, whose initialiser creates a GameObject; members are
    // initialised in declaration order.
    TestRuntime rt;
    Host* host = GameObject::Create("Host")->AddComponent<Host>();
    std::vector<std::string> trace;
};

// Has no wait, so co_return is what makes it a coroutine. The label is taken by value and so lives
// in the coroutine's own frame; the trace is a reference and must outlive the routine.
Routine Mark(std::vector<std::string>& trace, std::string label) {
    trace.push_back(label + "@" + std::to_string(Time::frameCount()));
    co_return;
}

TEST_F(RoutineTest, ResultArrivingAfterTheOwnerIsGoneResumesNothing) {
    Task<int> late;
    bool resumed = false;
    Host* doomed = GameObject::Create("Doomed")->AddComponent<Host>();
    // The lambda has no captures: it is a temporary, and a coroutine reaches captures through the
    // closure, which is gone by the first resume. Parameters live in the coroutine frame instead,
    // with the references bound to the test's locals.
    RoutineHandle h = doomed->StartRoutine([](Task<int> t, bool& r) -> Routine {
        co_await t;
        r = true;
    }(late, resumed));
    Destroy(doomed->gameObject());
    rt.Step();
    EXPECT_FALSE(h.IsRunning());
    // The owner was removed at the end of the step above, so the result finds nobody to resume;
    // two more frames give a wrong resume the chance to show.
    late.SetResult(1);
    rt.Step(2);
    EXPECT_FALSE(resumed);
}

// Counts before it waits, so ticks is 1 as soon as the routine starts and grows by one per frame:
// after n frames it is n + 1.
Routine Forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, RunsAtOnceUpToFirstWaitThenOncePerFrame) {
    auto body = [](std::vector<std::string>& t) -> Routine {
        t.push_back("a@" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        t.push_back("b@" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        t.push_back("c@" + std::to_string(Time::frameCount()));
    };
    RoutineHandle h = host->StartRoutine(body(trace));
    EXPECT_EQ(trace, (std::vector<std::string>{"a@0"}));
    EXPECT_TRUE(h.IsRunning());
    // Frame 1 appends b, frame 2 appends c and ends the routine, and the third frame finds nothing
    // left to do.
    rt.Step(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"a@0", "b@1", "c@2"}));
    EXPECT_FALSE(h.IsRunning());
}

// Within a frame, routines are resumed after Update, so one started in Update of frame 2 could be
// picked up by that same frame's pass. NextFrame must hold it until frame 3.
TEST_F(RoutineTest, StartedDuringUpdateWaitsForTheNextFrame) {
    struct Starter : Component {
        std::vector<int>* frames;
        void Update() override {
            if (Time::frameCount() != 2) return;
            StartRoutine([](std::vector<int>* f) -> Routine {
                co_await NextFrame{};
                f->push_back(static_cast<int>(Time::frameCount()));
            }(frames));
        }
    };
    std::vector<int> frames;
    GameObject::Create("S")->AddComponent<Starter>()->frames = &frames;
    rt.Step(4);
    EXPECT_EQ(frames, (std::vector<int>{3}));
}

TEST_F(RoutineTest, WaitForSecondsIsExactInHeadlessFrames) {
    struct Case {
        float seconds;
        float timeScale;
        int frames;  // frames after the start until it resumes
    };
    // A frame is 1/60 s of game time multiplied by the scale. 0.5 s takes 30 frames at scale 1, 60
    // at 0.5 (1/120 s each) and 15 at 2 (1/30 s each). Waits of 0.01 s and 0 s are shorter than a
    // frame and still cost one.
    for (Case c : {Case{0.5f, 1, 30}, Case{1.0f, 1, 60}, Case{0.01f, 1, 1}, Case{0, 1, 1},
                   Case{0.5f, 0.5f, 60}, Case{0.5f, 2, 15}}) {
        TestRuntime local;
        Time::SetTimeScale(c.timeScale);
        Host* h = GameObject::Create("H")->AddComponent<Host>();
        std::int64_t resumed = -1;
        std::int64_t started = Time::frameCount();
        h->StartRoutine([](float s, std::int64_t& out) -> Routine {
            co_await WaitForSeconds{s};
            out = Time::frameCount();
        }(c.seconds, resumed));
        // Stops one frame short to show that the wait does not end early; the single step after it
        // must end it.
        local.Step(c.frames - 1);
        EXPECT_EQ(resumed, -1) << c.seconds << " s at scale " << c.timeScale;
        local.Step();
        EXPECT_EQ(resumed, started + c.frames) << c.seconds << " s at scale " << c.timeScale;
    }
}

TEST_F(RoutineTest, RealtimeWaitIgnoresTimeScale) {
    // At scale 0 game time stands still while real time still advances by 1/60 s a frame, so 0.5 s
    // real is 30 frames and the shorter 0.1 s game wait does not end.
    Time::SetTimeScale(0);
    bool scaledDone = false, realDone = false;
    host->StartRoutine([](bool& d) -> Routine {
        co_await WaitForSeconds{0.1f};
        d = true;
    }(scaledDone));
    host->StartRoutine([](bool& d) -> Routine {
        co_await WaitForSecondsRealtime{0.5f};
        d = true;
    }(realDone));
    rt.Step(29);
    EXPECT_FALSE(realDone);
    rt.Step();
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(scaledDone) << "paused game time";
    EXPECT_FLOAT_EQ(Time::time(), 0);
}

TEST_F(RoutineTest, WaitUntilTestsEachFrameAndSkipsWhenAlreadyTrue) {
    int value = 0;
    int resumedAt = -1;
    host->StartRoutine([](int& v, int& at) -> Routine {
        co_await WaitUntil{[&v] { return v >= 3; }};
        at = static_cast<int>(Time::frameCount());
    }(value, resumedAt));
    // value is raised before each step, so it reads 3 when frame 3 tests the condition.
    for (int i = 0; i < 5; ++i) {
        ++value;
        rt.Step();
    }
    EXPECT_EQ(resumedAt, 3);

    bool passed = false;
    host->StartRoutine([](bool& p) -> Routine {
        co_await WaitUntil{[] { return true; }};
        p = true;
    }(passed));
    EXPECT_TRUE(passed) << "no frame lost when the condition holds already";
}

TEST_F(RoutineTest, WaitUntilKeepsOwningCapturesAlive) {
    // A predicate holding a weak handle, the usual way to wait for an object to go away.
    GameObject* target = GameObject::Create("Target");
    auto token = std::make_shared<int>(0);
    bool resumed = false;
    host->StartRoutine([](Ref<GameObject> ref, std::shared_ptr<int> t, bool& done) -> Routine {
        // The predicate owns copies of ref and t, and WaitUntil is handed a copy of the predicate,
        // so the token has several holders while the routine waits. They must all be gone for the
        // final count of 1, which is the test's own.
        auto gone = [ref, t] { return !ref; };
        co_await WaitUntil{gone};
        done = true;
    }(target, token, resumed));
    rt.Step(2);
    EXPECT_FALSE(resumed);
    Destroy(target);
    // Destruction comes at the end of the first frame, after routines have run, so the predicate
    // turns true in the second.
    rt.Step(2);
    EXPECT_TRUE(resumed);
    EXPECT_EQ(token.use_count(), 1) << "captures are released once the routine is over";
}

TEST_F(RoutineTest, AwaitingAHandleWaitsForThatRoutineToEnd) {
    int ticks = 0;
    RoutineHandle worker = host->StartRoutine(Forever(ticks));
    RoutineHandle timed = host->StartRoutine([]() -> Routine { co_await WaitForSeconds{0.1f}; }());
    std::vector<std::string> seen;
    // 0.1 s is 6 frames, and this routine moves on in the same frame 6 in which timed ends. The
    // worker is stopped after frame 8 and the waiter notices in frame 9, then passes the empty
    // handle in that same frame.
    host->StartRoutine([](RoutineHandle w, RoutineHandle t, std::vector<std::string>& out) -> Routine {
        co_await t;
        out.push_back("timed over@" + std::to_string(Time::frameCount()));
        co_await w;
        out.push_back("worker stopped@" + std::to_string(Time::frameCount()));
        co_await RoutineHandle{};
        out.push_back("empty handle does not wait");
    }(worker, timed, seen));
    rt.Step(8);
    EXPECT_EQ(seen, (std::vector<std::string>{"timed over@6"}));
    host->StopRoutine(worker);
    rt.Step();
    EXPECT_EQ(seen,
              (std::vector<std::string>{"timed over@6", "worker stopped@9", "empty handle does not wait"}));

    RoutineHandle self;
    bool passed = false;
    // The handle goes in by reference because self is assigned only when StartRoutine returns,
    // after the first part has run. The NextFrame before co_await me makes sure me already names
    // this routine.
    self = host->StartRoutine([](RoutineHandle& me, bool& p) -> Routine {
        co_await NextFrame{};
        co_await me;  // waiting for itself would never end
        p = true;
    }(self, passed));
    rt.Step();
    EXPECT_TRUE(passed);
}

TEST_F(RoutineTest, NestedRoutineRunsInsideAndResumesCaller) {
    auto inner = [](std::vector<std::string>& t) -> Routine {
        t.push_back("inner-start");
        co_await WaitForSeconds{0.1f};
        t.push_back("inner-end");
    };
    // outer captures inner, which the coroutine body reads through the closure, so outer has to
    // stay a named local for as long as the routine may use it.
    auto outer = [inner](std::vector<std::string>& t) -> Routine {
        t.push_back("outer-start");
        co_await inner(t);
        t.push_back("outer-after@" + std::to_string(Time::frameCount()));
        co_await Mark(t, "mark");
        co_await Routine{};  // an empty routine is already over
        t.push_back("done");
    };
    RoutineHandle h = host->StartRoutine(outer(trace));
    EXPECT_EQ(trace, (std::vector<std::string>{"outer-start", "inner-start"}));
    // The inner routine waits 0.1 s, 6 frames. When it ends, the caller continues in that same
    // frame, and neither the wait-free Mark nor the empty routine costs another one, so the later
    // entries are stamped 6.
    rt.Step(6);
    EXPECT_EQ(trace, (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-after@6",
                                               "mark@6", "done"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, TaskResumesWhenResultArrives) {
    Task<int> task;
    int got = 0;
    int thenGot = 0;
    task.Then([&](const int& v) { thenGot = v; });
    // The routine gets a copy of the task, yet SetResult on the original reaches it: copies share
    // one state.
    host->StartRoutine([](Task<int> t, int& out) -> Routine { out = co_await t; }(task, got));
    rt.Step(3);
    EXPECT_EQ(got, 0);
    EXPECT_TRUE(task.SetResult(42));
    EXPECT_FALSE(task.SetResult(7)) << "the first result wins";
    EXPECT_EQ(thenGot, 42);
    rt.Step();
    EXPECT_EQ(got, 42);

    // Already complete: no wait at all.
    std::string s;
    host->StartRoutine(
        [](std::string& out) -> Routine { out = co_await Task<std::string>::FromResult("ready"); }(s));
    EXPECT_EQ(s, "ready");

    Task<void> signal;
    bool after = false;
    host->StartRoutine([](Task<void> t, bool& a) -> Routine {
        co_await t;
        a = true;
    }(signal, after));
    rt.Step(2);
    EXPECT_FALSE(after);
    signal.SetResult();
    rt.Step();
    EXPECT_TRUE(after);
}

// After 2 frames ticks is 3; act is applied, then 3 more frames run. A routine that survives ends
// at 6, one stopped at once stays at 3, and one whose owner is destroyed gets one last tick for 4.
TEST_F(RoutineTest, StopsWithItsComponentButNotWhenOnlyDisabled) {
    struct Case {
        const char* what;
        std::function<void(Host*)> act;
        bool keepsRunning;
        int ticks;  // started with 3 ticks (start + 2 frames)
    };
    const Case cases[] = {
        {"component disabled", [](Host* h) { h->SetEnabled(false); }, true, 6},
        {"object deactivated", [](Host* h) { h->gameObject()->SetActive(false); }, false, 3},
        {"parent deactivated",
         [](Host* h) {
             // The object's own active flag is untouched here; it goes inactive through its
             // parent, which must stop the routine just the same.
             GameObject* p = GameObject::Create("Parent");
             h->gameObject()->SetParent(p);
             p->SetActive(false);
         },
         false, 3},
        // Destruction waits for the end of the frame, so the routine has that frame still.
        {"component destroyed", [](Host* h) { Destroy(h); }, false, 4},
        {"object destroyed", [](Host* h) { Destroy(h->gameObject()); }, false, 4},
        {"StopAllRoutines", [](Host* h) { h->StopAllRoutines(); }, false, 3},
    };
    for (const Case& c : cases) {
        TestRuntime local;
        Host* h = GameObject::Create("H")->AddComponent<Host>();
        int ticks = 0;
        RoutineHandle handle = h->StartRoutine(Forever(ticks));
        local.Step(2);
        c.act(h);
        local.Step(3);
        EXPECT_EQ(handle.IsRunning(), c.keepsRunning) << c.what;
        EXPECT_EQ(ticks, c.ticks) << c.what;
    }
}

TEST_F(RoutineTest, StopRoutineStopsOnlyThatOne) {
    int a = 0, b = 0;
    RoutineHandle ha = host->StartRoutine(Forever(a));
    RoutineHandle hb = host->StartRoutine(Forever(b));
    rt.Step();
    host->StopRoutine(ha);
    // Stopping a routine that has already ended, or an empty handle, is accepted and leaves b
    // alone.
    host->StopRoutine(ha);
    host->StopRoutine(RoutineHandle{});
    rt.Step(2);
    EXPECT_FALSE(ha.IsRunning());
    EXPECT_TRUE(hb.IsRunning());
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 4);
}

TEST_F(RoutineTest, RoutineMayStopItselfOrDeactivateItsObject) {
    RoutineHandle self;
    int after = 0;
    self = host->StartRoutine([](RoutineHandle& me, Host* h, int& n) -> Routine {
        co_await NextFrame{};
        h->StopRoutine(me);
        ++n;  // runs on to its next wait, then goes
        co_await NextFrame{};
        ++n;
    }(self, host, after));
    rt.Step(3);
    EXPECT_FALSE(self.IsRunning());
    EXPECT_EQ(after, 1);

    Host* other = GameObject::Create("O")->AddComponent<Host>();
    RoutineHandle h = other->StartRoutine([](Host* h) -> Routine {
        co_await NextFrame{};
        h->gameObject()->SetActive(false);
        co_await NextFrame{};
    }(other));
    rt.Step(2);
    EXPECT_FALSE(h.IsRunning());
}

// A refused routine does not run even its first part, so ticks stays 0, and the handle returned
// reports it as not running.
TEST_F(RoutineTest, RefusedOnInactiveObject) {
    LogCapture log;
    host->gameObject()->SetActive(false);
    int ticks = 0;
    RoutineHandle h = host->StartRoutine(Forever(ticks));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Host"));
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutineAndIsLogged) {
    LogCapture log;
    auto thrower = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("routine broke");
    };
    bool caught = false;
    auto catcher = [thrower](bool& c) -> Routine {
        try {
            // The nested routine throws a frame later, after a wait, and the exception still
            // surfaces at this co_await.
            co_await thrower();
        } catch (const std::runtime_error&) {
            c = true;
        }
    };
    int ticks = 0;
    RoutineHandle bad = host->StartRoutine(thrower());
    host->StartRoutine(catcher(caught));
    RoutineHandle good = host->StartRoutine(Forever(ticks));
    rt.Step(3);
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_TRUE(good.IsRunning());
    EXPECT_EQ(ticks, 4);
    EXPECT_TRUE(caught) << "a nested routine's exception reaches its caller";
    // thrower throws twice, once on its own and once nested; the nested one is caught, so just one
    // is logged.
    EXPECT_EQ(log.Count("routine broke"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Host"));
}

TEST_F(RoutineTest, StoppingOuterRoutineEndsNestedOne) {
    int innerTicks = 0;
    auto outer = [](int& t) -> Routine { co_await Forever(t); };
    RoutineHandle h = host->StartRoutine(outer(innerTicks));
    rt.Step(2);
    host->StopRoutine(h);
    rt.Step(2);
    // One tick at the start plus two frames; nothing is added after the stop, so the inner routine
    // went with the outer.
    EXPECT_EQ(innerTicks, 3);
}

TEST_F(RoutineTest, DetachedRoutinesEndWithReset) {
    int ticks = 0;
    // A detached routine has no component to end it; here the engine reset does.
    RoutineHandle h = Routines::StartDetached(Forever(ticks));
    rt.Step(2);
    EXPECT_EQ(Routines::RunningCount(), 1u);
    engine::ResetAll();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(Routines::RunningCount(), 0u);
}

}  // namespace
}  // namespace engine
