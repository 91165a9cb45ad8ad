/*
 * Checks how work queued with MainThreadExecutor::Enqueue, from the main thread or from others,
 * gets run by the frame loop. The tests queue actions that append to a list or raise a counter,
 * then advance the runtime with rt->Step() and compare what ran. Nothing runs at enqueue time; the
 * step drains the queue, and the tests pin down which frame an action lands in.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "flow_fixture.hpp"

namespace {

using MainThreadExecutorTest = FlowFixture;

TEST_F(MainThreadExecutorTest, ActionsRunOnTheMainThreadInOrderInTheNextDrain) {
    StartServices(false);
    std::vector<std::string> ran;
    const auto mainThread = std::this_thread::get_id();
    bool allOnMain = true;
    std::thread worker([&] {
        // The index is captured by value because the actions run after the loop and the worker
        // have ended.
        for (int i = 0; i < 3; ++i)
            MainThreadExecutor::Enqueue([&, i] {
                allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                ran.push_back("w" + std::to_string(i));
            });
    });
    worker.join();
    EXPECT_TRUE(ran.empty());
    rt->Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"w0", "w1", "w2"}));
    EXPECT_TRUE(allOnMain);
}

TEST_F(MainThreadExecutorTest, ActionEnqueuedByAnActionRunsInTheSameDrain) {
    StartServices(false);
    std::vector<std::string> ran;
    MainThreadExecutor::Enqueue([&] {
        ran.push_back("outer");
        MainThreadExecutor::Enqueue([&] { ran.push_back("inner"); });
    });
    rt->Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner"}));
}

// Another thread waits for the lock while the drain runs; its action comes one frame later.
TEST_F(MainThreadExecutorTest, ActionFromAnotherThreadDuringTheDrainRunsInTheNextFrame) {
    StartServices(false);
    std::vector<std::string> ran;
    std::thread worker;
    MainThreadExecutor::Enqueue([&] {
        ran.push_back("first");
        worker = std::thread([&] { MainThreadExecutor::Enqueue([&] { ran.push_back("late"); }); });
        // Keeps the drain busy while the worker reaches Enqueue. Joining here instead would
        // deadlock, as the worker waits for the lock this drain holds.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    rt->Step();
    worker.join();
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    rt->Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "late"}));
}

TEST_F(MainThreadExecutorTest, ThrowingActionEndsThatDrainAndTheRestRunNextFrame) {
    StartServices(false);
    std::vector<std::string> ran;
    MainThreadExecutor::Enqueue([&] { ran.push_back("a"); });
    MainThreadExecutor::Enqueue([] { throw std::runtime_error("reward failed"); });
    MainThreadExecutor::Enqueue([&] { ran.push_back("b"); });
    // The exception is logged and its action dropped: were it kept at the head of the queue, the
    // second step would throw again and never reach b.
    rt->Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "reward failed"));
    rt->Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
}

TEST_F(MainThreadExecutorTest, ManyThreadsLoseNoAction) {
    StartServices(false);
    int count = 0;  // touched on the main thread only
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 500; ++i) MainThreadExecutor::Enqueue([&] { ++count; });
        });
    rt->Step(20);  // drains while the workers are still enqueuing
    for (auto& w : workers) w.join();
    // Picks up whatever was queued after the twentieth frame, so the total must be 8 * 500 = 4000.
    rt->Step();
    EXPECT_EQ(count, 8 * 500);
}

}  // namespace
