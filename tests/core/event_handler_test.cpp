/*
 * Checks the contract of the game's static events: which handlers a raise calls, in what order,
 * and what happens when the handler list changes or a handler throws. A test subscribes small
 * listeners by object and method, raises through the matching Call function, and compares the
 * names they left in a trace. The events outlive every test while the listeners are local
 * variables, so the fixture resets the engine before and after each test. The last test does the
 * same from several threads, each with its own trace.
 */
#include "core/model/event_handler.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/reset.hpp"

namespace {

// A listener that writes its name into a shared trace on every call.
struct Listener {
    std::string name;
    // Not owned. It points at the fixture's trace or at a per-thread vector, which has to outlive
    // every raise that can reach this listener.
    std::vector<std::string>* trace;
    void OnEvent() { trace->push_back(name); }
    void OnInt(int v) { trace->push_back(name + ":" + std::to_string(v)); }
    void OnMode(DeathVisualMode m) { trace->push_back(name + ":" + std::to_string(static_cast<int>(m))); }
    void Other() { trace->push_back(name + "-other"); }
};

class EventHandlerTest : public ::testing::Test {
  protected:
    // The events are static, so a subscription left by an earlier test would call a listener that
    // no longer exists. Resetting on both sides keeps each test independent of the order in which
    // they run.
    void SetUp() override { engine::ResetAll(); }
    void TearDown() override { engine::ResetAll(); }
    std::vector<std::string> trace;
};

// An empty handler list is a normal state for a raise, with or without a payload, so callers need
// not check for subscribers first.
TEST_F(EventHandlerTest, RaisingWithoutSubscribersDoesNothing) {
    EXPECT_NO_THROW(EventHandler::CallAfterSceneLoadEvent());
    EXPECT_NO_THROW(EventHandler::CallUpdateSanUIEvent(3));
    EXPECT_NO_THROW(EventHandler::CallSanValueZeroEvent(DeathVisualMode::Full));
}

TEST_F(EventHandlerTest, HandlersRunInSubscriptionOrderAndDuplicatesRunTwice) {
    Listener a{"a", &trace}, b{"b", &trace};
    auto& ev = EventHandler::AfterSceneLoadEvent;
    ev.Subscribe(&a, &Listener::OnEvent);
    ev.Subscribe(&b, &Listener::OnEvent);
    ev.Subscribe(&a, &Listener::OnEvent);
    EventHandler::CallAfterSceneLoadEvent();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "a"}));
}

// The four subscriptions stand in the order a, b, a, a-other. Removing a's OnEvent has to drop the
// third entry and leave a, b, a-other; dropping the first one would give b, a, a-other, which is
// how the test tells the two apart. A handler counts as equal only when both object and method
// match.
TEST_F(EventHandlerTest, UnsubscribeRemovesLastEqualHandlerOnly) {
    struct Case {
        const char* what;
        std::function<void(Listener&, Listener&)> unsubscribe;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"last occurrence of a",
         [](Listener& a, Listener&) {
             EventHandler::AfterSceneLoadEvent.Unsubscribe(&a, &Listener::OnEvent);
         },
         {"a", "b", "a-other"}},
        {"other method of a",
         [](Listener& a, Listener&) { EventHandler::AfterSceneLoadEvent.Unsubscribe(&a, &Listener::Other); },
         {"a", "b", "a"}},
        {"b",
         [](Listener&, Listener& b) {
             EventHandler::AfterSceneLoadEvent.Unsubscribe(&b, &Listener::OnEvent);
         },
         {"a", "a", "a-other"}},
        {"never subscribed object",
         [](Listener&, Listener&) {
             // The null trace is never touched, because this listener is never subscribed.
             // Unsubscribing it has to leave all four entries in place.
             static Listener stranger{"x", nullptr};
             EventHandler::AfterSceneLoadEvent.Unsubscribe(&stranger, &Listener::OnEvent);
         },
         {"a", "b", "a", "a-other"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once per test, not once per case. Without this reset, the listeners of the
        // previous pass, already out of scope, would still be subscribed when the event is raised.
        engine::ResetAll();
        trace.clear();
        Listener a{"a", &trace}, b{"b", &trace};
        auto& ev = EventHandler::AfterSceneLoadEvent;
        ev.Subscribe(&a, &Listener::OnEvent);
        ev.Subscribe(&b, &Listener::OnEvent);
        ev.Subscribe(&a, &Listener::OnEvent);
        ev.Subscribe(&a, &Listener::Other);
        c.unsubscribe(a, b);
        EventHandler::CallAfterSceneLoadEvent();
        EXPECT_EQ(trace, c.expected);
    }
}

// Models a component that is switched off and on again. Had the first subscription survived the
// unsubscribe, two raises would leave four entries instead of two.
TEST_F(EventHandlerTest, ReEnabledComponentReceivesEachRaiseOnce) {
    Listener a{"a", &trace};
    auto& ev = EventHandler::OnNewDay;
    ev.Subscribe(&a, &Listener::OnEvent);
    ev.Unsubscribe(&a, &Listener::OnEvent);
    ev.Subscribe(&a, &Listener::OnEvent);
    EventHandler::CallOnNewDay();
    EventHandler::CallOnNewDay();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "a"}));
}

// Handlers that change the list during a raise: the running raise keeps its list.
struct SelfRemover {
    std::vector<std::string>* trace;
    // Subscribed only from inside Handle, so its first call shows when an addition made during a
    // raise begins to count.
    Listener* late;
    void Handle() {
        trace->push_back("self");
        // The handler removes itself while the event is still calling it. The raise must neither
        // skip the next handler nor trip over the changed list.
        EventHandler::BackMuseumEvent.Unsubscribe(this, &SelfRemover::Handle);
        EventHandler::BackMuseumEvent.Subscribe(late, &Listener::OnEvent);
    }
};

// The first raise works on the list self, after, although self has by then removed itself and
// added late. The second raise sees the updated list, where late stands behind after because new
// handlers go to the end.
TEST_F(EventHandlerTest, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    Listener after{"after", &trace}, late{"late", &trace};
    SelfRemover self{&trace, &late};
    EventHandler::BackMuseumEvent.Subscribe(&self, &SelfRemover::Handle);
    EventHandler::BackMuseumEvent.Subscribe(&after, &Listener::OnEvent);
    EventHandler::CallBackMuseumEvent();
    EXPECT_EQ(trace, (std::vector<std::string>{"self", "after"}));
    trace.clear();
    EventHandler::CallBackMuseumEvent();
    EXPECT_EQ(trace, (std::vector<std::string>{"after", "late"}));
}

struct Thrower {
    void Handle() { throw std::runtime_error("boom"); }
};

// The exception passes through the raise to its caller. The handler before the thrower has already
// run and stays recorded, while the one after it is not called, so the trace holds just "first".
TEST_F(EventHandlerTest, ThrowingHandlerStopsTheRaiseAndReachesTheCaller) {
    Listener first{"first", &trace}, last{"last", &trace};
    Thrower thrower;
    EventHandler::OnInventoryUpdate.Subscribe(&first, &Listener::OnEvent);
    EventHandler::OnInventoryUpdate.Subscribe(&thrower, &Thrower::Handle);
    EventHandler::OnInventoryUpdate.Subscribe(&last, &Listener::OnEvent);
    EXPECT_THROW(EventHandler::CallInventoryUpdate(), std::runtime_error);
    EXPECT_EQ(trace, (std::vector<std::string>{"first"}));
}

// Negative numbers and enum values have to arrive as sent. The modes are recorded as their integer
// value, which is why Simple shows up as "a:1".
TEST_F(EventHandlerTest, PayloadReachesHandlersUnchanged) {
    Listener a{"a", &trace};
    EventHandler::UpdateSanUIEvent.Subscribe(&a, &Listener::OnInt);
    EventHandler::SanValueZeroEvent.Subscribe(&a, &Listener::OnMode);
    EventHandler::TapTapForumMessageUpdate.Subscribe(&a, &Listener::OnInt);
    EventHandler::CallUpdateSanUIEvent(-7);
    EventHandler::CallSanValueZeroEvent(DeathVisualMode::Simple);
    EventHandler::CallTapTapForumMessageUpdate(12);
    EXPECT_EQ(trace, (std::vector<std::string>{"a:-7", "a:1", "a:12"}));
}

// Reference payloads are the raiser's own object, so a handler may read and change it.
struct RefListener {
    const MuseumInfo* seen = nullptr;
    void Handle(MuseumInfo& info) { seen = &info; }
    void HandleConst(const MuseumInfo& info) { seen = &info; }
};

TEST_F(EventHandlerTest, ReferencePayloadIsTheSameObject) {
    // The test needs only an address to compare, so a small aligned buffer stands in for a real
    // museum object.
    alignas(8) unsigned char storage[8];
    auto& fake = *reinterpret_cast<MuseumInfo*>(storage);  // never dereferenced
    RefListener byRef, byConstRef;
    EventHandler::UpdateBoothEvent.Subscribe(&byRef, &RefListener::Handle);
    // A handler that takes a const reference may subscribe to an event whose payload is a mutable
    // reference. Both must receive the raiser's address; a copy made on the way would have a
    // different one.
    EventHandler::UpdateBoothEvent.Subscribe(&byConstRef, &RefListener::HandleConst);
    EventHandler::CalllUpdateBoothEvent(fake);
    EXPECT_EQ(byRef.seen, &fake);
    EXPECT_EQ(byConstRef.seen, &fake);
}

// Each raise operation reaches its own event and no other.
TEST_F(EventHandlerTest, EachRaiseOperationRaisesItsOwnEvent) {
    // Ties the name, the event and the raise function of one event together. Only events without a
    // payload fit this type, so a new event of that kind needs a row here to be covered.
    struct Case {
        const char* name;
        GameEvent<>* event;
        void (*raise)();
    };
    const std::vector<Case> cases = {
        {"SaveDataLoadSuccessEvent", &EventHandler::SaveDataLoadSuccessEvent,
         &EventHandler::CallSaveDataLoadSuccessEvent},
        {"AfterSceneLoadFadeInEvent", &EventHandler::AfterSceneLoadFadeInEvent,
         &EventHandler::CallAfterSceneLoadFadeInEvent},
        {"BeforeSceneUnloadFadeOutEvent", &EventHandler::BeforeSceneUnloadFadeOutEvent,
         &EventHandler::CallBeforeSceneUnloadFadeOutEvent},
        {"AfterSceneLoadEvent", &EventHandler::AfterSceneLoadEvent, &EventHandler::CallAfterSceneLoadEvent},
        {"BeforeSceneUnloadEvent", &EventHandler::BeforeSceneUnloadEvent,
         &EventHandler::CallBeforeSceneUnloadEvent},
        {"AfterMapLoadSucEvent", &EventHandler::AfterMapLoadSucEvent,
         &EventHandler::CallAfterMapLoadSucEvent},
        {"NearMapExitEvent", &EventHandler::NearMapExitEvent, &EventHandler::CallNearMapExitEvent},
        {"FarFromMapExitEvent", &EventHandler::FarFromMapExitEvent, &EventHandler::CallFarFromMapExitEvent},
        {"HpValueZeroEvent", &EventHandler::HpValueZeroEvent, &EventHandler::CallHpValueZeroEvent},
        {"MiniMapTexChange", &EventHandler::MiniMapTexChange, &EventHandler::CallMiniMapTexChanget},
        {"StartShrinkTheCircleEvent", &EventHandler::StartShrinkTheCircleEvent,
         &EventHandler::CallStartShrinkTheCircleEvent},
        {"TodayTaskUpdateEvent", &EventHandler::TodayTaskUpdateEvent,
         &EventHandler::CallTodayTaskUpdateEvent},
        {"RewardRefreshTask", &EventHandler::RewardRefreshTask, &EventHandler::CallRewardRefreshTask},
        {"BackMuseumEvent", &EventHandler::BackMuseumEvent, &EventHandler::CallBackMuseumEvent},
        {"ExploreLogUpdate", &EventHandler::ExploreLogUpdate, &EventHandler::CallExploreLogUpdate},
        {"OnAdUnlockChanged", &EventHandler::OnAdUnlockChanged, &EventHandler::CallOnAdUnlockChanged},
        {"OnPrivilegeChanged", &EventHandler::OnPrivilegeChanged, &EventHandler::CallOnPrivilegeChanged},
        {"OnLoadCloudDataLoadSucceed", &EventHandler::OnLoadCloudDataLoadSucceed,
         &EventHandler::CallOnLoadCloudDataLoadSucceed},
        {"OnNewDay", &EventHandler::OnNewDay, &EventHandler::CallOnNewDay},
        {"OnInventoryUpdate", &EventHandler::OnInventoryUpdate, &EventHandler::CallInventoryUpdate},
    };
    std::vector<Listener> listeners;
    // Each subscription keeps the address of an element of this vector. Growing past the capacity
    // would move the listeners and leave those addresses dangling, so the room is reserved before
    // the first push.
    listeners.reserve(cases.size());
    for (const auto& c : cases) {
        listeners.push_back(Listener{c.name, &trace});
        c.event->Subscribe(&listeners.back(), &Listener::OnEvent);
    }
    for (const auto& c : cases) {
        // Every event has a listener at this point, so the comparison catches both a raise that
        // reaches nobody and one that also reaches a second event.
        trace.clear();
        c.raise();
        EXPECT_EQ(trace, (std::vector<std::string>{c.name}));
    }
}

// Adds up the payloads instead of counting calls. After raises of 2 and 5 with an unsubscribe in
// between, the sum is 2; a handler that was still subscribed would make it 7.
int freeCalls = 0;
void FreeHandler(int v) { freeCalls += v; }

TEST_F(EventHandlerTest, FreeFunctionHandlersAreIdentifiedByAddress) {
    freeCalls = 0;
    EventHandler::UpdateSanUIEvent.Subscribe(&FreeHandler);
    EventHandler::CallUpdateSanUIEvent(2);
    EventHandler::UpdateSanUIEvent.Unsubscribe(&FreeHandler);
    EventHandler::CallUpdateSanUIEvent(5);
    EXPECT_EQ(freeCalls, 2);
}

// Subscriptions from many threads at once: none is lost and none is duplicated.
TEST_F(EventHandlerTest, ConcurrentSubscribeAndUnsubscribeKeepEveryChange) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 300;
    // One trace per thread index, so listeners of different threads never write to the same
    // vector. The listener vectors below get their full size at once, which keeps the subscribed
    // addresses stable.
    std::vector<std::vector<std::string>> traces(kThreads);
    std::vector<Listener> keep(kThreads), churn(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        keep[t] = Listener{"k" + std::to_string(t), &traces[t]};
        churn[t] = Listener{"c" + std::to_string(t), &traces[t]};
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop changes it while earlier threads are
        // still running.
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                EventHandler::FarFromMapExitEvent.Subscribe(&churn[t], &Listener::OnEvent);
                // Each round adds and removes the same handler, so 8 threads make 2400 such pairs
                // that must cancel out while other threads change the same list.
                EventHandler::FarFromMapExitEvent.Unsubscribe(&churn[t], &Listener::OnEvent);
            }
            EventHandler::FarFromMapExitEvent.Subscribe(&keep[t], &Listener::OnEvent);
        });
    }
    for (int r = 0; r < 200; ++r) EventHandler::CallNearMapExitEvent();  // other event, raised meanwhile
    for (auto& th : threads) th.join();
    // Exactly the 8 kept listeners may remain: a lost subscription gives fewer, a lost removal
    // more. The event is raised only after the join, so no handler runs during the churn.
    EXPECT_EQ(EventHandler::FarFromMapExitEvent.HandlerCount(), static_cast<size_t>(kThreads));
    for (auto& t : traces) t.clear();
    EventHandler::CallFarFromMapExitEvent();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(traces[t], (std::vector<std::string>{"k" + std::to_string(t)}));
}

}  // namespace
