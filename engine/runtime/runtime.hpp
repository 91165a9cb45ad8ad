#pragma once
// The frame loop and the hooks other engine modules plug into.
// Frame order: events -> scene loads -> Start -> fixed steps (FixedUpdate, fixed-step hooks)
// -> Update -> routines -> LateUpdate -> render hooks -> end-of-frame destruction and unloads.
#include <SDL.h>

#include <functional>
#include <optional>

namespace engine {

struct RenderContext {
    SDL_Renderer* renderer = nullptr;
    int width = 0;  // output size in pixels
    int height = 0;
};

enum class FramePhase {
    AfterEvents,     // input of the frame is in; before Start and the fixed steps
    BeforeUpdate,    // after the fixed steps
    AfterRoutines,   // before LateUpdate
    AfterLateUpdate  // before rendering
};

class Runtime {
  public:
    // Runs one frame. measuredDelta is the real time since the previous frame; it is ignored
    // while Time has a fixed frame step.
    static void Frame(double measuredDelta);
    // Clears the output and runs the render hooks; Frame() does this with present = true.
    // Without presenting, the pixels can still be read back (screenshots).
    static void Render(bool present);

    // Back to a blank runtime: every scene, object, routine, hook and the clock. The persistent
    // scene is recreated empty. Reset handlers run after that.
    static void ResetAll();
    // Permanent registrations (kept by ResetAll) for modules with globals of their own.
    static void AddResetHandler(std::function<void()> handler);

    static void RequestQuit(int exitCode = 0);
    static bool QuitRequested();
    static int ExitCode();

    static void SetHeadless(bool headless);
    static bool IsHeadless();
    // Off: frames run every update but draw nothing (a long headless soak of the logic alone).
    // Render() itself still draws, so a screenshot can be taken.
    static void SetDrawFrames(bool draw);
    static bool DrawsFrames();

    // Events: SDL events are polled at the start of a frame (when SDL's event system runs) and
    // queued ones after them; each goes to Input, then to the listeners in order.
    static void QueueEvent(const SDL_Event& event);
    static int AddEventListener(std::function<void(const SDL_Event&)> listener);
    static void RemoveEventListener(int id);

    // Called once per fixed step after the components' FixedUpdate, with the fixed step.
    static int AddFixedStepHook(std::function<void(float)> hook);
    static void RemoveFixedStepHook(int id);

    static int AddFrameHook(FramePhase phase, std::function<void()> hook);
    static void RemoveFrameHook(int id);

    // Lower order draws first (world before UI). Run between clearing and presenting.
    static int AddRenderHook(int order, std::function<void(const RenderContext&)> hook);
    // A hook that takes over the frame's clear: it calls TakePendingClear and clears only where
    // nothing opaque covers the frame. Before any ordinary hook runs, the flusher (set by the
    // owner of such hooks) must carry out a clear it is still holding back.
    static int AddDeferredClearRenderHook(int order, std::function<void(const RenderContext&)> hook);
    static void SetDeferredClearFlusher(std::function<void()> flusher);
    // The clear colour when this frame has not been cleared yet (and marks it handed over).
    static std::optional<SDL_Color> TakePendingClear();
    static void RemoveRenderHook(int id);

    // The drawing output, set by the window host (or a test); null when there is none.
    static void SetRenderOutput(SDL_Window* window, SDL_Renderer* renderer);
    static SDL_Window* Window();
    static SDL_Renderer* Renderer();
    static RenderContext CurrentRenderContext();
    // Colour the frame is cleared to before the render hooks.
    static void SetClearColor(SDL_Color color);
};

}  // namespace engine
