/*
 * Drives a frame from event input through to end-of-frame cleanup and keeps the hooks through
 * which other modules join in. The static methods share one World object, which holds the
 * component list, the hook lists, the quit state and the drawing output. Frame walks the component
 * list in several passes, with Start ahead of a component's other callbacks, and leaves
 * destruction and list compaction to the end. Render marks the frame's clear as pending; an
 * ordinary hook triggers it through ClearNow, while a deferred-clear hook may take it over.
 * ResetAll empties this state and rebuilds the persistent scene before the reset handlers run.
 */
#include "engine/runtime/runtime.hpp"

#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"
#include "engine/base/wall_clock.hpp"
#include "engine/input/input.hpp"
#include "engine/runtime/script_hooks.hpp"
#include "engine/runtime/time.hpp"
#include "engine/runtime/world.hpp"

namespace engine {

using detail::World;

namespace {

// Input sees the event before the listeners do, so a listener that asks Input already finds this
// event applied.
void Dispatch(World& w, const SDL_Event& e) {
    Input::HandleEvent(e);
    w.eventListeners.Call(e);
    if (e.type == SDL_QUIT) Runtime::RequestQuit(0);
}

void PollEvents(World& w) {
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Dispatch(w, e);
    }
    // An event queued by a listener while this batch runs lands in the emptied queue and waits for
    // the next frame. Without the swap, push_back could reallocate the vector under the loop.
    if (!w.queuedEvents.empty()) {
        std::vector<SDL_Event> events;
        events.swap(w.queuedEvents);
        for (const auto& e : events) Dispatch(w, e);
    }
}

}  // namespace

namespace detail {
// Called from the frame loop; declared here to reach the component's protected hooks.
struct FrameCalls {
    static void Start(World& w, Component* c) {
        // Set before the call, so Start is not entered a second time even if it fails part way.
        c->started_ = true;
        w.Guard(c, "Start", [&] { c->Start(); });
    }
    static bool NeedsStart(const Component* c) { return !c->started_; }
    static void Fixed(World& w, Component* c) {
        w.Guard(c, "FixedUpdate", [&] { c->FixedUpdate(); });
    }
    static void Update(World& w, Component* c) {
        w.Guard(c, "Update", [&] { c->Update(); });
    }
    static void Late(World& w, Component* c) {
        w.Guard(c, "LateUpdate", [&] { c->LateUpdate(); });
    }
};
}  // namespace detail

namespace {

using detail::FrameCalls;

// Start runs once, before the component's first FixedUpdate or Update.
inline void EnsureStarted(World& w, Component* c) {
    if (FrameCalls::NeedsStart(c)) FrameCalls::Start(w, c);
}

// Calls f on the components that are active at the moment their turn comes, so one disabled
// earlier in the same pass is skipped. Null slots are passed over.
template <class F>
void ForEachLive(World& w, F&& f) {
    // Components added during the pass wait for the next frame.
    const std::size_t count = w.components.size();
    // Walks by index because f may append components and make the vector reallocate. The list must
    // not shrink during a pass, which is why Frame compacts it last.
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = w.components[i];
        if (!c || !c->isActiveAndEnabled()) continue;
        f(c);
    }
}

}  // namespace

void Runtime::Frame(double measuredDelta) {
    World& w = World::Get();
    w.Persistent();
    Time::BeginFrame(measuredDelta);

    Input::BeginFrame();
    PollEvents(w);
    w.frameHooks[static_cast<int>(FramePhase::AfterEvents)].Call();

    // Scenes are built before the Start pass, so their active components start in the same frame.
    w.ProcessPendingLoads();
    ForEachLive(w, [&](Component* c) { EnsureStarted(w, c); });

    // Frame time is saved up and spent in whole fixed steps, the rest carrying over. With a step
    // of 0.02, a saved 0.05 gives two steps and leaves 0.01.
    w.fixedAccumulator += Time::deltaTime();
    int steps = 0;
    // The small tolerance keeps rounding error from delaying a step that is due. The cap of 50
    // bounds the work of one frame; time beyond it stays in the accumulator for later frames.
    while (w.fixedAccumulator + 1e-9 >= Time::kFixedDeltaTime && steps < 50) {
        w.fixedAccumulator -= Time::kFixedDeltaTime;
        ++steps;
        Time::SetInFixedStep(true);
        ForEachLive(w, [&](Component* c) {
            // Covers components added or enabled since the Start pass, for instance by an earlier
            // fixed step.
            EnsureStarted(w, c);
            FrameCalls::Fixed(w, c);
        });
        w.fixedHooks.Call(Time::kFixedDeltaTime);
        // Fixed time moves on after the hooks, so FixedUpdate and the hooks of one step run at the
        // same fixed time.
        Time::AdvanceFixedTime();
        Time::SetInFixedStep(false);
    }
    // A step taken thanks to the tolerance can leave the accumulator a hair below zero.
    if (w.fixedAccumulator < 0) w.fixedAccumulator = 0;

    w.frameHooks[static_cast<int>(FramePhase::BeforeUpdate)].Call();
    ForEachLive(w, [&](Component* c) {
        EnsureStarted(w, c);
        FrameCalls::Update(w, c);
    });
    w.RunRoutines();
    w.frameHooks[static_cast<int>(FramePhase::AfterRoutines)].Call();
    ForEachLive(w, [&](Component* c) {
        // This pass takes a fresh count, so it meets components added during Update or the
        // routines. They have not started yet and must wait for the next frame's Start.
        if (!FrameCalls::NeedsStart(c)) FrameCalls::Late(w, c);
    });
    w.frameHooks[static_cast<int>(FramePhase::AfterLateUpdate)].Call();

    if (w.drawFrames) Render(true);

    // Destruction comes after drawing, so hooks can still use objects queued this frame.
    // Compaction follows both cleanups, when no pass is indexing the list.
    w.ProcessDestroyQueue();
    w.ProcessPendingUnloads();
    w.CompactComponents();
}

namespace {
// Carries out the frame's clear if nobody has done or taken it yet.
void ClearNow(World& w) {
    // A deferred-clear hook may already have taken the clear and be holding it back, so the
    // flusher runs even when clearPending is false.
    if (w.deferredClearFlusher) w.deferredClearFlusher();
    if (!w.clearPending || !w.renderer) return;
    w.clearPending = false;
    // The draw colour and blend mode are not restored, so a hook that runs afterwards sets its
    // own.
    SDL_SetRenderDrawBlendMode(w.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(w.renderer, w.clearColor.r, w.clearColor.g, w.clearColor.b, w.clearColor.a);
    SDL_RenderClear(w.renderer);
}
}  // namespace

void Runtime::Render(bool present) {
    World& w = World::Get();
    if (!w.renderer) return;
    RenderContext ctx = CurrentRenderContext();
    SDL_SetRenderTarget(w.renderer, nullptr);
    // The clear waits for the first hook: a frame that an opaque layer covers needs none.
    w.clearPending = true;
    w.renderHooks.Call(ctx);
    // Clears the frame when no hook has caused it, and flushes a clear still held back after the
    // last hook.
    ClearNow(w);
    if (present) SDL_RenderPresent(w.renderer);
}

void Runtime::ResetAll() {
    World& w = World::Get();
    // Routines go first so that none is left over from the old state while the scenes are torn
    // down.
    w.ResetRoutines();
    w.ResetScenes();
    w.ResetRoutines();  // teardown callbacks may have started some
    w.components.clear();
    w.deadComponents = 0;
    w.destroyQueue.clear();
    // Set back before Persistent() below, so the new persistent scene gets handle 1 again.
    w.nextSceneHandle = 1;
    w.fixedAccumulator = 0;
    w.quit = false;
    w.exitCode = 0;
    w.headless = false;
    w.drawFrames = true;
    w.queuedEvents.clear();
    w.eventListeners.Clear();
    w.fixedHooks.Clear();
    for (auto& h : w.frameHooks) h.Clear();
    w.renderHooks.Clear();
    w.window = nullptr;
    w.renderer = nullptr;
    w.clearColor = SDL_Color{0, 0, 0, 255};
    w.clearPending = false;
    w.deferredClearFlusher = nullptr;
    Time::Reset();
    Time::SetFixedFrameStep(0);
    Input::Reset();
    ScriptHooks::Reset();
    WallClock::Reset();
    w.Persistent();
    // Handlers see the blank world with its new persistent scene. They must not call
    // AddResetHandler, since that would grow the vector being looped over.
    for (auto& handler : w.resetHandlers) handler();
}

void Runtime::AddResetHandler(std::function<void()> handler) {
    World::Get().resetHandlers.push_back(std::move(handler));
}

void Runtime::RequestQuit(int exitCode) {
    World& w = World::Get();
    // The first request fixes the exit code: RequestQuit(3) followed by an SDL_QUIT, which
    // requests 0, still exits with 3.
    if (!w.quit) w.exitCode = exitCode;
    w.quit = true;
}

bool Runtime::QuitRequested() { return World::Get().quit; }
int Runtime::ExitCode() { return World::Get().exitCode; }
void Runtime::SetHeadless(bool headless) { World::Get().headless = headless; }
bool Runtime::IsHeadless() { return World::Get().headless; }

void Runtime::SetDrawFrames(bool draw) { World::Get().drawFrames = draw; }
bool Runtime::DrawsFrames() { return World::Get().drawFrames; }

void Runtime::QueueEvent(const SDL_Event& event) { World::Get().queuedEvents.push_back(event); }

int Runtime::AddEventListener(std::function<void(const SDL_Event&)> listener) {
    return World::Get().eventListeners.Add(std::move(listener));
}
void Runtime::RemoveEventListener(int id) { World::Get().eventListeners.Remove(id); }

int Runtime::AddFixedStepHook(std::function<void(float)> hook) {
    return World::Get().fixedHooks.Add(std::move(hook));
}
void Runtime::RemoveFixedStepHook(int id) { World::Get().fixedHooks.Remove(id); }

// Frame hook ids carry their phase so that one Remove call finds them.
int Runtime::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    int p = static_cast<int>(phase);
    // Packs the phase into the low two bits: list id 3 in BeforeUpdate (1) becomes 3 * 4 + 1 = 13,
    // and RemoveFrameHook gets back 13 % 4 = 1 and 13 / 4 = 3. A fifth phase would need a larger
    // factor in both places.
    return World::Get().frameHooks[p].Add(std::move(hook)) * 4 + p;
}
void Runtime::RemoveFrameHook(int id) {
    if (id <= 0) return;
    World::Get().frameHooks[id % 4].Remove(id / 4);
}

int Runtime::AddRenderHook(int order, std::function<void(const RenderContext&)> hook) {
    // An ordinary hook draws straight onto the frame, so it finds the frame cleared.
    return World::Get().renderHooks.Add(
        [hook = std::move(hook)](const RenderContext& ctx) {
            ClearNow(World::Get());
            hook(ctx);
        },
        order);
}

int Runtime::AddDeferredClearRenderHook(int order, std::function<void(const RenderContext&)> hook) {
    // Stored without the ClearNow wrapper, so the hook may find the previous contents still in
    // place.
    return World::Get().renderHooks.Add(std::move(hook), order);
}

void Runtime::SetDeferredClearFlusher(std::function<void()> flusher) {
    World::Get().deferredClearFlusher = std::move(flusher);
}

std::optional<SDL_Color> Runtime::TakePendingClear() {
    World& w = World::Get();
    // Whoever receives the colour owes the frame its clear; a second call in the same frame gets
    // nullopt.
    if (!w.clearPending) return std::nullopt;
    w.clearPending = false;
    return w.clearColor;
}
void Runtime::RemoveRenderHook(int id) { World::Get().renderHooks.Remove(id); }

void Runtime::SetRenderOutput(SDL_Window* window, SDL_Renderer* renderer) {
    World& w = World::Get();
    // Only the pointers are kept. ResetAll nulls them without destroying anything, so the caller
    // stays responsible for both objects.
    w.window = window;
    w.renderer = renderer;
}
SDL_Window* Runtime::Window() { return World::Get().window; }
SDL_Renderer* Runtime::Renderer() { return World::Get().renderer; }

RenderContext Runtime::CurrentRenderContext() {
    World& w = World::Get();
    RenderContext ctx;
    ctx.renderer = w.renderer;
    // Without a renderer the context keeps its defaults: null and 0 by 0.
    if (w.renderer) SDL_GetRendererOutputSize(w.renderer, &ctx.width, &ctx.height);
    return ctx;
}

void Runtime::SetClearColor(SDL_Color color) { World::Get().clearColor = color; }

}  // namespace engine

namespace engine {
namespace {
// The constant exists for its initializer, which registers ResetAll during static initialization.
[[maybe_unused]] const bool kReset = AddResetHook(ResetStage::Scenes, [] { Runtime::ResetAll(); });
}  // namespace
}  // namespace engine
