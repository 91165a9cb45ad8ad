#include "engine/runtime/touch_metrics.hpp"

#include <SDL.h>

#include <algorithm>

#include "engine/base/prefs.hpp"
#include "engine/runtime/runtime.hpp"

namespace engine {

float TouchMetrics::PixelsPerInch() {
    RenderContext ctx = Runtime::CurrentRenderContext();
    float shortSide = static_cast<float>(std::min(ctx.width, ctx.height));
    if (shortSide <= 0) shortSide = 540;
    SDL_Window* w = Runtime::Window();
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (w && !Runtime::IsHeadless()) {
        int display = SDL_GetWindowDisplayIndex(w);
        if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, &hdpi, &vdpi) == 0 && ddpi > 0) {
            // DPI is per window point; the surface may have more pixels than points.
            int ww = 0, wh = 0;
            SDL_GetWindowSize(w, &ww, &wh);
            float density = ww > 0 ? static_cast<float>(ctx.width) / static_cast<float>(ww) : 1.0f;
            // A desktop monitor's DPI would make controls tiny in a phone-sized window; never
            // go below the fallback.
            return std::max(ddpi * density, shortSide / kShortSideInches);
        }
    }
    return shortSide / kShortSideInches;
}

float TouchMetrics::SettingsScale() {
    return std::clamp(prefs::GetFloat("TouchControlScale", 1.0f), 0.5f, 2.0f);
}

void TouchMetrics::SetSettingsScale(float scale) {
    prefs::SetFloat("TouchControlScale", std::clamp(scale, 0.5f, 2.0f));
}

float TouchMetrics::ControlPixels(float inches) { return inches * PixelsPerInch() * SettingsScale(); }

}  // namespace engine
