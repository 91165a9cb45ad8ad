#pragma once
// 2D lighting: a light map starting at the global light colour, point lights added on top,
// then laid over the scene drawn so far. The map is computed at a quarter of the resolution on
// the CPU (lights are soft, so nothing is lost) and scaled up when it is laid over.
// Accelerated renderers multiply by it; the software renderer, where multiplying is very slow,
// darkens by its brightness instead (the same light and shade, without the tint).
#include <cstdint>
#include <vector>

#include "engine/render/renderer2d.hpp"

namespace engine {

class LightPass {
  public:
    static constexpr int kDownscale = 4;

    // Starts a light map the size of the current drawing surface.
    bool Begin(Renderer2D& r, Color global, float globalIntensity = 1.0f);
    // Full intensity inside innerPx, fading to nothing at outerPx (screen pixels).
    void AddPointLight(Vec2 centerPx, float innerPx, float outerPx, Color color, float intensity);
    // Lays the light map over the surface.
    void End();
    bool Active() const { return renderer_ != nullptr; }

  private:
    void DrawShade(Renderer2D& r, int fw, int fh);

    Renderer2D* renderer_ = nullptr;
    TexturePtr map_;
    TexturePtr full_;                  // software renderer: the shade at full size, copied without scaling
    std::vector<float> shade_;         // 1 - brightness per map pixel
    std::vector<std::uint16_t> wide_;  // shade rows widened to the surface width
    std::vector<float> light_;         // r, g, b per map pixel, 1 = full light
    // The light map the current textures were made from: unmoved lights reuse them as they are.
    std::vector<float> madeFrom_;
    bool softwareMade_ = false;
    std::uint64_t mapVersion_ = 0;  // map_'s version when its pixels were last written here
    int w_ = 0, h_ = 0;
    Vec2 surface_;
};

}  // namespace engine
