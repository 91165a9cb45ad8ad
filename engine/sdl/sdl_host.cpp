/*
 * Brings SDL up with a drawing target, tears it down again, and reads the picture back into a PNG.
 * Open starts from a closed state and calls Close when a later step than SDL_Init fails, so a
 * failed call leaves no window or renderer behind. One renderer pointer serves both the windowed
 * and the off-screen case.
 */
#include "engine/sdl/sdl_host.hpp"

#include <cstdlib>

#include "engine/base/png.hpp"

namespace engine {

SdlHost::~SdlHost() { Close(); }

bool SdlHost::Open(const SdlHostConfig& config, std::string* error) {
    Close();
    headless_ = config.headless;
    if (headless_) {
        // No display and no sound card needed: tests and CI run anywhere.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // Drivers are chosen when a subsystem starts, so both variables come before SDL_Init;
        // audio itself is not started here.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        if (error) *error = std::string("SDL 初始化失败：") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;

    if (headless_) {
        surface_ =
            SDL_CreateRGBSurfaceWithFormat(0, config.width, config.height, 32, SDL_PIXELFORMAT_ARGB8888);
        // A null surface leaves renderer_ null, so the check below reports both failures.
        if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    } else {
        window_ =
            SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             config.width, config.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            if (error) *error = std::string("无法创建窗口：") + SDL_GetError();
            Close();
            return false;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // Without acceleration the window still opens, but this renderer does not ask for vsync.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        // The message is read before Close, whose SDL calls could replace it.
        if (error) *error = std::string("无法创建渲染器：") + SDL_GetError();
        Close();
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

void SdlHost::Close() {
    // The renderer goes first because it draws into the surface or window.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    surface_ = nullptr;
    window_ = nullptr;
    if (sdlStarted_) {
        // Subsystems are counted, so ones started elsewhere keep running.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        sdlStarted_ = false;
    }
}

void SdlHost::ToggleFullscreen() {
    if (!window_) return;
    // The desktop flag includes the plain fullscreen bit, so either mode counts as full.
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool SdlHost::SaveScreenshot(const std::filesystem::path& path, std::string* error) {
    return SaveRendererPng(renderer_, path, error);
}

bool SaveRendererPng(SDL_Renderer* renderer, const std::filesystem::path& path, std::string* error) {
    if (!renderer) {
        if (error) *error = "没有渲染器";
        return false;
    }
    int w = 0, h = 0;
    // Size in pixels, which on a high-DPI display can exceed the window size.
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        if (error) *error = std::string("无法读取画面大小：") + SDL_GetError();
        return false;
    }
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) {
        if (error) *error = SDL_GetError();
        return false;
    }
    bool ok =
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
    if (!ok && error) *error = std::string("无法读取画面：") + SDL_GetError();
    if (ok) {
        std::error_code ec;
        // A folder that cannot be made is not reported here but shows up as a failed write.
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
        std::string why;
        ok = png::Write(path, w, h, shot->pixels, shot->pitch, true, &why);
        if (!ok && error) *error = "无法写入 PNG：" + why;
    }
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace engine
