#pragma once
// 2D lighting: a light map cleared to the global light colour, point lights added on top,
// then multiplied over the scene drawn so far.
#include "engine/render/renderer2d.hpp"

namespace engine {

class LightPass {
  public:
    // Starts a light map the size of the current drawing surface.
    bool Begin(Renderer2D& r, Color global, float globalIntensity = 1.0f);
    // Full intensity inside innerPx, fading to nothing at outerPx (screen pixels).
    void AddPointLight(Vec2 centerPx, float innerPx, float outerPx, Color color, float intensity);
    // Multiplies the light map over the surface.
    void End();
    bool Active() const { return renderer_ != nullptr; }

  private:
    Renderer2D* renderer_ = nullptr;
    RenderTarget target_;
};

}  // namespace engine
