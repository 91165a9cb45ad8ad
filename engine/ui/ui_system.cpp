/*
 * Ties layout, pointer events and drawing to the frame loop through hooks on Runtime. Canvases are
 * laid out after the frame's events, so that pointer events meet current rectangles, and again
 * after the late updates, so that drawing sees what scripts moved. The world and the canvases are
 * drawn by separate render hooks that share one Renderer2D, kept in a function-local state and
 * rebuilt when the SDL renderer changes. A requested screenshot is saved at the end of the canvas
 * pass.
 */
#include "engine/ui/ui_system.hpp"

#include <memory>

#include "engine/base/log.hpp"
#include "engine/input/input.hpp"
#include "engine/render/world.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/sdl/sdl_host.hpp"
#include "engine/text/fonts.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"

namespace engine {

namespace {

struct UiState {
    bool hooksInstalled = false;
    bool resetRegistered = false;
    std::unique_ptr<Renderer2D> renderer;
    SDL_Renderer* rendererFor = nullptr;
    std::filesystem::path pendingShot;
    UiSystem::ShotState shot = UiSystem::ShotState::None;
};

UiState& U() {
    static UiState s;
    return s;
}

// Builds a new drawing layer when there is none or when r is not the one it was made for; a null r
// gives null. A rebuild or a reset destroys the old layer, so fetch the pointer for each pass and
// don't store it.
Renderer2D* RendererFor(SDL_Renderer* r) {
    auto& u = U();
    if (!r) return nullptr;
    if (!u.renderer || u.rendererFor != r) {
        u.renderer = std::make_unique<Renderer2D>(r);
        u.rendererFor = r;
    }
    return u.renderer.get();
}

// A context with a zero width or height leaves the previous sizes in place.
void UpdateScreenSize() {
    RenderContext ctx = Runtime::CurrentRenderContext();
    if (ctx.width > 0 && ctx.height > 0) {
        Vec2 size{static_cast<float>(ctx.width), static_cast<float>(ctx.height)};
        Canvas::SetScreenSize(size);
        Camera2D::SetScreenSize(size);
        if (SDL_Window* w = Runtime::Window()) {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(w, &ww, &wh);
            Input::SetSurfaceMapping({static_cast<float>(ww), static_cast<float>(wh)}, size);
        }
    }
}

// Hands the frame's clear to the renderer, which skips it when an opaque layer covers the frame.
void TakeClear(Renderer2D& r) {
    if (auto c = Runtime::TakePendingClear()) r.DeferClear(Color{c->r, c->g, c->b, c->a});
}

void DrawWorld(const RenderContext& ctx) {
    Renderer2D* r = RendererFor(ctx.renderer);
    if (!r) return;
    TakeClear(*r);
    RenderWorld(*r);
}

void DrawCanvases(const RenderContext& ctx) {
    Renderer2D* r = RendererFor(ctx.renderer);
    if (!r) return;
    TakeClear(*r);
    for (Canvas* c : Canvas::ActiveCanvases()) c->Draw(*r);
    // The clear may still be deferred at this point; it has to reach the target before the
    // screenshot reads it.
    r->FlushClear();
    auto& u = U();
    if (u.shot == UiSystem::ShotState::Pending) {
        std::string err;
        bool ok = SaveRendererPng(ctx.renderer, u.pendingShot, &err);
        if (!ok) Log::ErrorF("截图失败: {0}", err);
        u.shot = ok ? UiSystem::ShotState::Written : UiSystem::ShotState::Failed;
    }
}

void InstallHooks() {
    auto& u = U();
    if (u.hooksInstalled) return;
    u.hooksInstalled = true;
    Input::ConfigureHints();
    Runtime::AddFrameHook(FramePhase::AfterEvents, [] {
        UpdateScreenSize();
        UiSystem::LayoutAll();
        EventSystem::Process();
    });
    Runtime::AddFrameHook(FramePhase::AfterLateUpdate, [] {
        UpdateScreenSize();
        UiSystem::LayoutAll();
    });
    Runtime::AddDeferredClearRenderHook(0, DrawWorld);
    Runtime::AddDeferredClearRenderHook(1000, DrawCanvases);
    Runtime::SetDeferredClearFlusher([] {
        if (U().renderer) U().renderer->FlushClear();
    });
}

}  // namespace

void UiSystem::Install() {
    auto& u = U();
    if (!u.resetRegistered) {
        u.resetRegistered = true;
        // Added once, because resetRegistered stays true across resets. hooksInstalled is cleared
        // instead, so that InstallHooks puts the frame and render hooks back.
        Runtime::AddResetHandler([] {
            auto& s = U();
            // The renderer may be gone already: forget its copies without touching them.
            AbandonAllRendererTextures();
            s.renderer.reset();
            s.rendererFor = nullptr;
            s.shot = ShotState::None;
            EventSystem::Reset();
            s.hooksInstalled = false;
            InstallHooks();
        });
        RegisterScriptCommands();
    }
    InstallHooks();
}

void UiSystem::LayoutAll() {
    for (Canvas* c : Canvas::ActiveCanvases()) c->Layout();
}

void UiSystem::RenderNow() {
    RenderContext ctx = Runtime::CurrentRenderContext();
    if (!ctx.renderer) return;
    UpdateScreenSize();
    LayoutAll();
    DrawWorld(ctx);
    DrawCanvases(ctx);
}

// Only records the request; DrawCanvases writes the file. A second request before that replaces
// the path, so just the later one is written.
bool UiSystem::RequestScreenshot(const std::filesystem::path& path) {
    if (!Runtime::Renderer()) return false;
    U().pendingShot = path;
    U().shot = ShotState::Pending;
    return true;
}

UiSystem::ShotState UiSystem::LastScreenshot() { return U().shot; }

Renderer2D* UiSystem::CurrentRenderer() { return RendererFor(Runtime::Renderer()); }

}  // namespace engine
