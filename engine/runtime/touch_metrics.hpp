#pragma once
// Sizes of on-screen touch controls in physical units. The display's DPI gives pixels per inch;
// without it (headless, some desktops) a phone-like fraction of the screen's short side is used.
// The preference "TouchControlScale" (default 1) scales every control.
#include "engine/base/types.hpp"

namespace engine {

class TouchMetrics {
  public:
    // Pixels of the drawing surface per physical inch.
    static float PixelsPerInch();
    // A control of this physical size, in surface pixels, times the settings scale.
    static float ControlPixels(float inches);
    // The same in canvas units of a canvas with this scale factor (pixels per unit).
    static float ControlUnits(float inches, float canvasScale) {
        return canvasScale > 0 ? ControlPixels(inches) / canvasScale : ControlPixels(inches);
    }
    static float SettingsScale();
    static void SetSettingsScale(float scale);
    // Fallback: the short side of a phone is about this many inches.
    static constexpr float kShortSideInches = 2.6f;
};

}  // namespace engine
