#pragma once
// Headless runtime for in-process scene tests:
//   engine::TestRuntime rt;                       // fresh runtime, temporary data dir
//   engine::SceneManager::RegisterScene("A", ...);
//   rt.LoadScene("A");                            // loaded and active
//   rt.RunFor(0.5);                               // exactly 30 frames of 1/60 s
// Every process-wide state, engine and game (engine::ResetAll), is reset when it is made and
// destroyed, so a fixture that holds one needs no reset of its own; set state up after making it.
// SDL's video and audio drivers are set to the dummy ones, so nothing reaches a real device.
#include <SDL.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Scene;

class TestRuntime {
  public:
    struct Options {
        std::filesystem::path dataDir;  // empty: a fresh temporary directory, removed afterwards
        bool renderer = false;          // a software renderer on a 540 x 960 surface
        int width = 540;
        int height = 960;
    };
    TestRuntime();
    explicit TestRuntime(Options options);
    ~TestRuntime();
    TestRuntime(const TestRuntime&) = delete;
    TestRuntime& operator=(const TestRuntime&) = delete;

    void Step(int frames = 1);
    // Frames of 1/60 s until at least `seconds` of game time passed (scaled by timeScale).
    void RunFor(double seconds);
    // Steps until pred holds; false if it did not within maxFrames.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames = 600);
    // Loads a registered scene, waits for it and makes it active; nullptr when it cannot.
    Scene* LoadScene(std::string_view name, bool setActive = true);
    bool UnloadScene(Scene* scene);

    const std::filesystem::path& dataDir() const { return dataDir_; }
    SDL_Surface* surface() const { return surface_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // PNG of the surface (needs Options::renderer).
    bool SaveScreenshot(const std::filesystem::path& path);

  private:
    Options options_;
    std::filesystem::path dataDir_;
    bool ownsDataDir_ = false;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace engine
