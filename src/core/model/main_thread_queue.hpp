#pragma once
// Callbacks brought from other threads to the main thread. Enqueue is safe from any thread; the
// main thread runs Drain once per frame (the main-thread executor does).
//
// The drain holds the one lock while it runs the actions, in the order enqueued: an action
// enqueued from another thread meanwhile waits and runs in the next drain; one enqueued by a
// running action (same thread, the lock is re-entrant) runs in this drain. An action that throws
// ends the drain; the error is logged and the rest wait for the next drain.
#include <deque>
#include <functional>
#include <mutex>

class MainThreadQueue {
  public:
    using Action = std::function<void()>;

    static void Enqueue(Action action);
    // Runs queued actions until the queue is empty or one throws. Returns how many ran.
    static int Drain();
    static size_t Pending();
    // Drops every queued action (tests).
    static void Clear();
};
