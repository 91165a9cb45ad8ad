/*
 * Runs the engine in-process without a window, for tests. Construction resets the process-wide
 * state, picks a data directory and, on request, creates a software renderer that draws into a
 * memory surface. After that, Step runs frames of fixed length, and RunFor, RunUntil and the scene
 * calls are built on it. Destruction resets the state again before it frees the renderer, the
 * surface and the temporary directory.
 */
#include "engine/host/test_runtime.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/base/files.hpp"
#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"
#include "engine/render/renderer2d.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/runtime/time.hpp"
#include "engine/sdl/sdl_host.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

TestRuntime::TestRuntime() : TestRuntime(Options{}) {}

TestRuntime::TestRuntime(Options options) : options_(std::move(options)) {
    // Whatever a test opens (video for text input, audio for sounds) stays off real devices.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::ResetAll();
    if (options_.dataDir.empty()) {
        // mkdtemp replaces the X's in place, so it needs a writable string that outlives the call.
        std::string templ = (std::filesystem::temp_directory_path() / "seal-test-XXXXXX").string();
        if (char* made = mkdtemp(templ.data())) {
            dataDir_ = made;
            ownsDataDir_ = true;
        } else {
            // ownsDataDir_ stays false here, so the destructor leaves this fixed fallback
            // directory on disk.
            dataDir_ = std::filesystem::temp_directory_path() / "seal-test";
        }
    } else {
        dataDir_ = options_.dataDir;
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    files::SetDataDir(dataDir_);
    Runtime::SetHeadless(true);
    Time::SetFixedFrameStep(Time::kHeadlessFrameStep);
    UiSystem::Install();
    if (options_.renderer) {
        surface_ =
            SDL_CreateRGBSurfaceWithFormat(0, options_.width, options_.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        if (renderer_) Renderer2D::SetSoftwareSurface(renderer_, surface_);
        Runtime::SetRenderOutput(nullptr, renderer_);
    }
}

TestRuntime::~TestRuntime() {
    // Comes first so that whatever the reset tears down still has a live renderer.
    engine::ResetAll();
    if (renderer_) {
        Renderer2D::SetSoftwareSurface(renderer_, nullptr);
        SDL_DestroyRenderer(renderer_);
    }
    if (surface_) SDL_FreeSurface(surface_);
    if (ownsDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

void TestRuntime::Step(int frames) {
    for (int i = 0; i < frames; ++i) Runtime::Frame(Time::kHeadlessFrameStep);
}

void TestRuntime::RunFor(double seconds) {
    if (seconds <= 0) return;
    // With a scale of 0 the loop below would spin until its guard. For 0.5 seconds the frame count
    // is 0.5 * 60 = 30; subtracting 1e-6 keeps a rounding error from making it 31.
    if (Time::timeScale() <= 0) {
        // Game time stands still; run the same number of real frames instead.
        Step(static_cast<int>(std::ceil(seconds / Time::kHeadlessFrameStep - 1e-6)));
        return;
    }
    const double target = Time::timeAsDouble() + seconds;
    // The tolerance keeps accumulated rounding from costing an extra frame; the guard ends the
    // loop if game time stops advancing on the way.
    for (int guard = 0; guard < 10'000'000 && Time::timeAsDouble() + 1e-6 < target; ++guard) Step();
}

// pred is tested before each step and once more after the last, so a condition that already holds
// costs no frame.
bool TestRuntime::RunUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        Step();
    }
    return pred();
}

Scene* TestRuntime::LoadScene(std::string_view name, bool setActive) {
    SceneOperation op = SceneManager::LoadSceneAdditive(name);
    RunUntil([&] { return op.isDone(); }, 10);
    if (!op.succeeded()) return nullptr;
    if (setActive) SceneManager::SetActiveScene(op.scene());
    return op.scene();
}

bool TestRuntime::UnloadScene(Scene* scene) {
    SceneOperation op = SceneManager::UnloadScene(scene);
    RunUntil([&] { return op.isDone(); }, 10);
    return op.succeeded();
}

bool TestRuntime::SaveScreenshot(const std::filesystem::path& path) {
    std::string error;
    Runtime::Render(false);
    if (SaveRendererPng(renderer_, path, &error)) return true;
    Log::ErrorF("截图失败：{0}", error);
    return false;
}

}  // namespace engine
