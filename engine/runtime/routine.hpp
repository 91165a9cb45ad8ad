#pragma once
// Routines: C++20 coroutines run by the frame loop, once per frame after Update.
//
//   engine::Routine Blink(Image* img) {
//       for (int i = 0; i < 3; ++i) {
//           co_await engine::WaitForSeconds{0.5f};
//           img->SetVisible(!img->Visible());
//       }
//   }
//   component->StartRoutine(Blink(img));
//
// Inside a routine: co_await NextFrame{}, WaitForSeconds{s} (scaled time),
// WaitForSecondsRealtime{s}, WaitUntil{pred}, another Routine (runs it now and resumes when it
// ends), a RoutineHandle (waits for a routine started elsewhere to end), a Task<T> (resumes once
// someone calls SetResult), or a SceneOperation.
// An exception escaping a routine is logged as an error and ends that routine only; inside a
// nested routine it propagates to the awaiting routine first, as a thrown call would.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Routine;

namespace detail {

struct RoutinePromise;
using RoutineCoro = std::coroutine_handle<RoutinePromise>;

// Something a routine can wait for that someone else completes (a task, a scene operation).
struct Signal {
    bool done = false;
    virtual ~Signal() = default;
};

enum class WaitKind { None, Frame, Seconds, RealSeconds, Until, Signal, Routine };

struct RoutineState {
    std::uint64_t id = 0;
    Component* owner = nullptr;  // null for routines owned by the runtime itself
    RoutineCoro root;
    RoutineCoro current;  // innermost running routine of the chain
    WaitKind wait = WaitKind::None;
    std::int64_t waitFrame = 0;  // frame in which the wait began
    double until = 0;
    std::function<bool()> predicate;
    std::shared_ptr<Signal> signal;
    std::shared_ptr<RoutineState> awaited;  // another routine this one waits for
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
    ~RoutineState();
};

struct RoutinePromise {
    RoutineState* state = nullptr;
    RoutineCoro parent;
    std::exception_ptr error;

    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(RoutineCoro h) noexcept;
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
};

void WaitOnSignal(RoutineCoro h, std::shared_ptr<Signal> signal);

}  // namespace detail

// A routine body. Move-only; starts only when handed to StartRoutine or awaited by a routine.
class Routine {
  public:
    using promise_type = detail::RoutinePromise;
    Routine() = default;
    explicit Routine(detail::RoutineCoro h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    detail::RoutineCoro release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it as part of the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(detail::RoutineCoro parent);
    void await_resume();

  private:
    detail::RoutineCoro handle_;
};

// Says whether a started routine is still going. Empty handles are never running.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const { return state_ && !state_->finished; }
    explicit operator bool() const { return static_cast<bool>(state_); }
    const std::shared_ptr<detail::RoutineState>& state() const { return state_; }
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) { return a.state_ == b.state_; }

    // Inside a routine, co_await handle waits until that routine has ended (finished or stopped).
    // A routine awaiting itself does not wait.
    bool await_ready() const noexcept { return !IsRunning(); }
    bool await_suspend(detail::RoutineCoro h) const;
    void await_resume() const noexcept {}

  private:
    std::shared_ptr<detail::RoutineState> state_;
};

// Resumes on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(detail::RoutineCoro h) const;
    void await_resume() const noexcept {}
};

// Resumes on the first frame whose scaled time is at least `seconds` later; at least one frame.
struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(detail::RoutineCoro h) const;
    void await_resume() const noexcept {}
};

// The same on unscaled time: runs on while timeScale is 0.
struct WaitForSecondsRealtime {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(detail::RoutineCoro h) const;
    void await_resume() const noexcept {}
};

// Does not wait when the predicate already holds; otherwise tests it once per frame.
//
// GCC 12 destroys a lambda twice when the lambda is created inside a co_await expression and
// captures something with a destructor (a shared_ptr, std::string, Ref, RoutineHandle...).
// Name such a lambda first:
//     auto ready = [ref] { return !ref; };
//     co_await WaitUntil{ready};
// Lambdas capturing only references, pointers or plain values are safe inline.
class WaitUntil {
  public:
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<bool, F&>>>
    WaitUntil(F&& predicate) : predicate_(std::forward<F>(predicate)) {}
    bool await_ready() const { return !predicate_ || predicate_(); }
    void await_suspend(detail::RoutineCoro h) const;
    void await_resume() const noexcept {}

  private:
    std::function<bool()> predicate_;
};

// Routines that belong to the runtime rather than a component (script runner, tests).
class Routines {
  public:
    static RoutineHandle StartDetached(Routine routine);
    static void Stop(const RoutineHandle& handle);
    static std::size_t RunningCount();
};

// An asynchronous result, completed later on the main thread by SetResult (for example when a
// platform call returns through the main-thread queue). Copies share one result.
template <class T>
class Task {
    struct State : detail::Signal {
        std::optional<T> value;
        std::vector<std::function<void(const T&)>> callbacks;
    };

  public:
    Task() : s_(std::make_shared<State>()) {}
    static Task FromResult(T value) {
        Task t;
        t.SetResult(std::move(value));
        return t;
    }
    // The first result wins; false when the task was already complete.
    bool SetResult(T value) const {
        if (s_->done) return false;
        s_->value.emplace(std::move(value));
        s_->done = true;
        auto callbacks = std::move(s_->callbacks);
        for (auto& f : callbacks) f(*s_->value);
        return true;
    }
    bool IsDone() const { return s_->done; }
    // Only once IsDone().
    const T& Result() const { return *s_->value; }
    // Runs f with the result when it arrives, or at once when it is there already.
    void Then(std::function<void(const T&)> f) const {
        if (s_->done)
            f(*s_->value);
        else
            s_->callbacks.push_back(std::move(f));
    }

    bool await_ready() const noexcept { return s_->done; }
    void await_suspend(detail::RoutineCoro h) const { detail::WaitOnSignal(h, s_); }
    T await_resume() const { return *s_->value; }

  private:
    std::shared_ptr<State> s_;
};

template <>
class Task<void> {
    struct State : detail::Signal {
        std::vector<std::function<void()>> callbacks;
    };

  public:
    Task() : s_(std::make_shared<State>()) {}
    static Task Completed() {
        Task t;
        t.SetResult();
        return t;
    }
    bool SetResult() const {
        if (s_->done) return false;
        s_->done = true;
        auto callbacks = std::move(s_->callbacks);
        for (auto& f : callbacks) f();
        return true;
    }
    bool IsDone() const { return s_->done; }
    void Then(std::function<void()> f) const {
        if (s_->done)
            f();
        else
            s_->callbacks.push_back(std::move(f));
    }

    bool await_ready() const noexcept { return s_->done; }
    void await_suspend(detail::RoutineCoro h) const { detail::WaitOnSignal(h, s_); }
    void await_resume() const noexcept {}

  private:
    std::shared_ptr<State> s_;
};

}  // namespace engine
