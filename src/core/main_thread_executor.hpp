#pragma once
// Runs callbacks from other threads (advert rewards, gift-code results) on the main thread,
// once per frame. Lives in the persistent scene.
#include <functional>

#include "core/model/main_thread_queue.hpp"
#include "core/singleton_component.hpp"

class MainThreadExecutor : public SingletonComponent<MainThreadExecutor> {
  public:
    // Callable from any thread.
    static void Enqueue(std::function<void()> action) { MainThreadQueue::Enqueue(std::move(action)); }

  protected:
    void Update() override { MainThreadQueue::Drain(); }
};
