#pragma once
// SDL set-up for the application: a resizable window with an accelerated renderer, or, headless,
// the dummy video and audio drivers with a software renderer on an off-screen surface.
#include <SDL.h>

#include <filesystem>
#include <string>

namespace engine {

struct SdlHostConfig {
    std::string title;
    int width = 540;
    int height = 960;
    bool headless = false;
};

class SdlHost {
  public:
    SdlHost() = default;
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Initialises SDL and the output; false with a message on failure.
    bool Open(const SdlHostConfig& config, std::string* error);
    void Close();

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Surface* surface() const { return surface_; }  // headless only
    bool headless() const { return headless_; }
    void ToggleFullscreen();

    // Writes what was last drawn as a PNG.
    bool SaveScreenshot(const std::filesystem::path& path, std::string* error);

  private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool headless_ = false;
    bool sdlStarted_ = false;
};

// PNG of a renderer's current output (read back through SDL_RenderReadPixels).
bool SaveRendererPng(SDL_Renderer* renderer, const std::filesystem::path& path, std::string* error);

}  // namespace engine
