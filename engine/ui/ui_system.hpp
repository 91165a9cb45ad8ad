#pragma once
// Connects rendering, UI and input to the frame loop: layout and pointer events after the
// frame's input, the world and the canvases in the render hooks, and the automation commands.
// Installing is idempotent and survives Runtime::ResetAll.
#include <filesystem>

#include "engine/render/renderer2d.hpp"

namespace engine {

class UiSystem {
  public:
    // Called by the app and the test runtime at start, and by the first canvas that appears.
    static void Install();
    // Script commands click, drag, drag-to, press, type, expect-text, expect-visible,
    // expect-hidden, screenshot. Call before the script is read.
    static void RegisterScriptCommands();
    // Lays out every canvas now.
    static void LayoutAll();
    // Draws world and canvases with the runtime's renderer outside the frame loop (tools, tests).
    static void RenderNow();
    // Writes a PNG of the next frame drawn (after the UI); false now when there is no renderer.
    static bool RequestScreenshot(const std::filesystem::path& path);
    // Result of the last requested screenshot: written, failed or still pending.
    enum class ShotState { None, Pending, Written, Failed };
    static ShotState LastScreenshot();
    // The drawing layer of the current renderer (null without one).
    static Renderer2D* CurrentRenderer();
};

}  // namespace engine
