/*
 * Keeps one process-wide queue of callbacks behind one lock: Enqueue appends, and Drain takes from
 * the front and runs each action while still holding the lock.
 */
#include "core/model/main_thread_queue.hpp"

#include <exception>
#include <string>

#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"

namespace {
std::recursive_mutex& Lock() {
    // Created on first use, so another file's static initialiser can already enqueue.
    static std::recursive_mutex lock;
    return lock;
}
std::deque<MainThreadQueue::Action>& Actions() {
    static std::deque<MainThreadQueue::Action> actions;
    return actions;
}
}  // namespace

void MainThreadQueue::Enqueue(Action action) {
    if (!action) return;
    std::lock_guard guard(Lock());
    Actions().push_back(std::move(action));
}

int MainThreadQueue::Drain() {
    std::lock_guard guard(Lock());
    int ran = 0;
    while (!Actions().empty()) {
        // Taken off the queue before it runs, so an action that throws is not run again by the
        // next drain.
        Action action = std::move(Actions().front());
        Actions().pop_front();
        // Counted before the call, so the result includes an action that throws.
        ++ran;
        try {
            action();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("[主线程] 回调执行失败: ") + e.what());
            break;
        } catch (...) {
            engine::Log::Error("[主线程] 回调执行失败: 未知异常");
            break;
        }
    }
    return ran;
}

size_t MainThreadQueue::Pending() {
    std::lock_guard guard(Lock());
    return Actions().size();
}

void MainThreadQueue::Clear() {
    std::lock_guard guard(Lock());
    Actions().clear();
}

namespace {
[[maybe_unused]] const bool kReset =
    engine::AddResetHook(engine::ResetStage::Game, [] { MainThreadQueue::Clear(); });
}  // namespace
