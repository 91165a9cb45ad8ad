/*
 * Drives coroutines from the frame loop and implements the awaitables they suspend on.
 * StartRoutine gives each top-level routine a shared state and resumes it at once. An awaitable
 * records in that state what to wait for, and RunRoutines later tests the record and resumes the
 * innermost coroutine, `current`. Nested routines share their root's state, so a whole chain
 * occupies one scheduler entry. Every ending goes through Kill, which frees the frames but leaves
 * the entry listed until the sweep in RunRoutines or ResetRoutines drops it.
 */
#include "engine/runtime/routine.hpp"

#include "engine/base/log.hpp"
#include "engine/runtime/object.hpp"
#include "engine/runtime/time.hpp"
#include "engine/runtime/world.hpp"

namespace engine {
namespace detail {

namespace {
// Waits compare against times summed from frame steps; allow for rounding in the sums.
constexpr double kTimeEpsilon = 1e-6;

RoutineState* StateOf(RoutineCoro h) { return h.promise().state; }

void BeginWait(RoutineCoro h, WaitKind kind) {
    RoutineState* s = StateOf(h);
    s->wait = kind;
    // RunRoutines needs a strictly later frame for frame, time and predicate waits: one begun in
    // frame 7 is first tested in frame 8, even if the pass of frame 7 is still to come.
    s->waitFrame = Time::frameCount();
}
}  // namespace

// Kill empties `root`, so this frees a frame only when the state goes away without having been
// killed.
RoutineState::~RoutineState() {
    if (root) root.destroy();
}

Routine RoutinePromise::get_return_object() { return Routine(RoutineCoro::from_promise(*this)); }

// Runs when a coroutine body ends. A nested one hands control straight back to its parent within
// the same resume, costing no frame; the outermost marks the state finished and returns to Resume.
std::coroutine_handle<> RoutinePromise::FinalAwaiter::await_suspend(RoutineCoro h) noexcept {
    RoutinePromise& p = h.promise();
    if (p.parent) {
        if (p.state) p.state->current = p.parent;
        return p.parent;
    }
    if (p.state) p.state->finished = true;
    return std::noop_coroutine();
}

void WaitOnSignal(RoutineCoro h, std::shared_ptr<Signal> signal) {
    BeginWait(h, WaitKind::Signal);
    StateOf(h)->signal = std::move(signal);
}

// ---- scheduler ------------------------------------------------------------------------------------

std::shared_ptr<RoutineState> World::StartRoutine(Component* owner, Routine routine) {
    if (!routine.valid()) return nullptr;
    auto state = std::make_shared<RoutineState>();
    state->id = nextRoutineId++;
    state->owner = owner;
    if (owner) owner->hasRoutines_ = true;
    state->root = routine.release();
    // Must precede Resume: awaits inside the body write their wait through this pointer. It is raw
    // because the state owns the frame, and a shared pointer back would form a cycle.
    state->root.promise().state = state.get();
    state->current = state->root;
    // Listed before the first resume, so the body's own calls can already find it through
    // StopRoutinesOf.
    routines.push_back(state);
    Resume(state.get());
    return state;
}

void World::Resume(RoutineState* s) {
    s->wait = WaitKind::None;
    s->predicate = nullptr;
    s->signal.reset();
    s->awaited.reset();
    s->running = true;
    s->current.resume();
    s->running = false;
    if (s->finished) {
        if (s->root) {
            // Only the root's error is checked, since a nested error is rethrown into its parent
            // by await_resume. It has to be read before Kill destroys the promise.
            if (auto error = s->root.promise().error) {
                std::string where = s->owner ? s->owner->gameObject()->Path() : std::string("运行时");
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    Log::ErrorF("{0} 的协程出错：{1}", where, e.what());
                } catch (...) {
                    Log::ErrorF("{0} 的协程出错", where);
                }
            }
        }
        Kill(s);
    } else if (s->stopRequested) {
        Kill(s);
    }
}

// Marks the state finished and detaches `root` before destroying it, so a stop triggered by a
// destructor in the dying frame returns early instead of destroying it twice. The list is left
// untouched, which keeps indices valid for callers looping over it.
void World::Kill(RoutineState* s) {
    s->finished = true;
    s->predicate = nullptr;
    s->signal.reset();
    s->awaited.reset();
    routinesFinished = true;
    if (s->root) {
        // Destroying the outermost frame also destroys the nested routines it awaits.
        auto root = std::exchange(s->root, {});
        s->current = {};
        root.destroy();
    }
}

void World::StopRoutine(RoutineState* s) {
    if (!s || s->finished) return;
    if (s->running)
        s->stopRequested = true;  // a routine stopping itself goes at its next wait
    else
        Kill(s);
}

// A null owner selects the detached routines.
void World::StopRoutinesOf(Component* owner) {
    if (owner && !owner->hasRoutines_) return;
    for (std::size_t i = 0; i < routines.size(); ++i) {
        RoutineState* s = routines[i].get();
        if (s->owner == owner && !s->finished) StopRoutine(s);
    }
}

void World::RunRoutines() {
    const std::int64_t frame = Time::frameCount();
    const double now = Time::timeAsDouble();
    const double realNow = Time::unscaledTimeAsDouble();
    // Routines started during this pass already ran up to their first wait.
    const std::size_t count = routines.size();
    // Indexed because a resumed routine may start others and reallocate the vector; `s` stays
    // valid as the state itself lives on the heap.
    for (std::size_t i = 0; i < count; ++i) {
        RoutineState* s = routines[i].get();
        if (s->finished || s->running) continue;
        bool ready = false;
        switch (s->wait) {
            case WaitKind::None:
                ready = true;
                break;
            case WaitKind::Frame:
                ready = frame > s->waitFrame;
                break;
            case WaitKind::Seconds:
                // With `until` at 10.5, a summed time of 10.4999995 passes, because adding 1e-6
                // gives 10.5000005; without the margin it would wait one more frame.
                ready = frame > s->waitFrame && now + kTimeEpsilon >= s->until;
                break;
            case WaitKind::RealSeconds:
                ready = frame > s->waitFrame && realNow + kTimeEpsilon >= s->until;
                break;
            case WaitKind::Until:
                if (frame <= s->waitFrame) break;  // tested at the wait already
                try {
                    ready = !s->predicate || s->predicate();
                } catch (const std::exception& e) {
                    Log::ErrorF("协程等待条件出错：{0}", e.what());
                    Kill(s);
                    continue;
                }
                break;
            case WaitKind::Signal:
                // No frame check here, so a signal completed earlier in this frame resumes its
                // waiter in this pass.
                ready = !s->signal || s->signal->done;
                break;
            case WaitKind::Routine:
                // Killed routines count as finished too. If the awaited one sits earlier in the
                // list and ends in this pass, the waiter resumes in the same pass; if later, in
                // the next.
                ready = !s->awaited || s->awaited->finished;
                break;
        }
        if (ready) Resume(s);
    }
    if (routinesFinished) {
        std::erase_if(routines, [](const std::shared_ptr<RoutineState>& s) { return s->finished; });
        routinesFinished = false;
    }
}

void World::ResetRoutines() {
    for (auto& s : routines) {
        // Killing before clearing lets handles kept elsewhere read the routine as ended, and frees
        // its frame even while they hold the state.
        if (!s->finished) {
            s->running = false;
            Kill(s.get());
        }
    }
    routines.clear();
    routinesFinished = false;
}

}  // namespace detail

// ---- Routine ----------------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(o.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// Links the child into the parent's chain and returns its handle, so it starts immediately inside
// the current resume.
std::coroutine_handle<> Routine::await_suspend(detail::RoutineCoro parent) {
    auto& child = handle_.promise();
    child.state = parent.promise().state;
    child.parent = parent;
    if (child.state) {
        child.state->current = handle_;
        child.state->wait = detail::WaitKind::None;
    }
    return handle_;
}

// Rethrows the child's error at the parent's co_await, where it can be caught; uncaught, it climbs
// level by level to the root and is logged by Resume.
void Routine::await_resume() {
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

// ---- waits --------------------------------------------------------------------------------------------

void NextFrame::await_suspend(detail::RoutineCoro h) const { detail::BeginWait(h, detail::WaitKind::Frame); }

void WaitForSeconds::await_suspend(detail::RoutineCoro h) const {
    detail::BeginWait(h, detail::WaitKind::Seconds);
    h.promise().state->until = Time::timeAsDouble() + seconds;
}

void WaitForSecondsRealtime::await_suspend(detail::RoutineCoro h) const {
    detail::BeginWait(h, detail::WaitKind::RealSeconds);
    h.promise().state->until = Time::unscaledTimeAsDouble() + seconds;
}

void WaitUntil::await_suspend(detail::RoutineCoro h) const {
    detail::BeginWait(h, detail::WaitKind::Until);
    h.promise().state->predicate = predicate_;
}

bool RoutineHandle::await_suspend(detail::RoutineCoro h) const {
    detail::RoutineState* self = h.promise().state;
    // Returning false continues without suspending; a routine waiting for its own end would never
    // resume.
    if (!self || self == state_.get()) return false;
    detail::BeginWait(h, detail::WaitKind::Routine);
    self->awaited = state_;
    return true;
}

// ---- detached routines ----------------------------------------------------------------------------

RoutineHandle Routines::StartDetached(Routine routine) {
    return RoutineHandle(detail::World::Get().StartRoutine(nullptr, std::move(routine)));
}

void Routines::Stop(const RoutineHandle& handle) { detail::World::Get().StopRoutine(handle.state().get()); }

std::size_t Routines::RunningCount() {
    std::size_t n = 0;
    // Counted one by one because ended routines stay listed until the next sweep.
    for (auto& s : detail::World::Get().routines)
        if (!s->finished) ++n;
    return n;
}

}  // namespace engine
