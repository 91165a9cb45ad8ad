// The combat panel's pictures: a background per map in its own colours and the fight's digit sheet.
#include <algorithm>
#include <cmath>

#include "ui/art_internal.hpp"

namespace art {

namespace {

Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, std::clamp(t, 0.0f, 1.0f)); }

TexturePtr DrawCombatBackground(int mapCode) {
    const art::MapStyle& s = art::MapColors(mapCode);
    const int W = kCombatBgWidth, H = kCombatBgHeight;
    auto tex = engine::Texture::Create(W, H, s.voidColor);
    const float horizon = H * 0.64f;
    const auto seed = static_cast<std::uint32_t>(mapCode * 7919);
    // The wall: stone courses with a little noise, darker towards the top.
    for (int y = 0; y < static_cast<int>(horizon); ++y)
        for (int x = 0; x < W; ++x) {
            const float n = engine::noise::Fractal(x / 38.0f, y / 38.0f, 3, seed);
            const int row = y / 34, col = (x + (row % 2) * 29) / 58;
            const float brick = engine::noise::Hash01(col, row, seed);
            const bool joint = y % 34 < 2 || (x + (row % 2) * 29) % 58 < 2;
            Color c = Mix(s.wallDark, s.wallMid, 0.25f + 0.55f * n + 0.2f * brick);
            if (joint) c = Mix(c, s.floorDark, 0.7f);
            c = Mix(c, s.voidColor, 0.55f * (1 - y / horizon));
            tex->SetPixel(x, y, c);
        }
    // Three arches in the wall, the middle one widest, each a deep hollow.
    for (int i = -1; i <= 1; ++i) {
        const float cx = W * 0.5f + i * W * 0.34f, w = i == 0 ? W * 0.26f : W * 0.2f;
        const float top = horizon - (i == 0 ? H * 0.42f : H * 0.34f);
        const engine::RectF arch{cx - w / 2, top, w, horizon - top};
        ea::FillRoundedRect(*tex, {arch.x - 8, arch.y - 8, arch.w + 16, arch.h + 8}, w / 2 + 8,
                            s.wallLight.WithAlpha(120));
        ea::FillRoundedRect(*tex, arch, w / 2, s.voidColor);
        ea::VerticalGradient(*tex, {arch.x, arch.y + arch.h * 0.5f, arch.w, arch.h * 0.5f}, s.voidColor,
                             s.fog.WithAlpha(90));
    }
    // The wall's cap line and the floor: worn flags in perspective.
    ea::FillRect(*tex, {0, horizon - 6, static_cast<float>(W), 6}, s.wallTop);
    for (int y = static_cast<int>(horizon); y < H; ++y) {
        const float depth = (y - horizon) / (H - horizon);
        for (int x = 0; x < W; ++x) {
            const float n = engine::noise::Fractal(x / 30.0f, y / 16.0f, 3, seed + 11);
            Color c = Mix(s.floorDark, s.floorLight, 0.2f + 0.5f * n * (0.4f + depth));
            const float fromCentre = (x - W * 0.5f) / (0.2f + depth);
            if (std::fmod(std::fabs(fromCentre) + 1000.0f, 120.0f) < 2.2f ||
                std::fmod(depth * depth * 9, 1.0f) < 0.05f)
                c = Mix(c, s.floorDark, 0.6f);
            tex->SetPixel(x, y, c);
        }
    }
    // Low fog over the floor line in the map's fog colour.
    ea::VerticalGradient(*tex, {0, horizon - H * 0.1f, static_cast<float>(W), H * 0.2f}, s.fog.WithAlpha(0),
                         s.fog.WithAlpha(70));
    // Two warm lamps on the wall, and the pools of light they throw.
    for (float lx : {W * 0.16f, W * 0.84f}) {
        ea::RadialGradient(*tex, {lx, horizon * 0.42f}, W * 0.32f, engine::Color{255, 196, 120, 70},
                           engine::Color{255, 196, 120, 0});
        ea::FillRoundedRect(*tex, {lx - 7, horizon * 0.42f - 16, 14, 26}, 5, engine::Color{110, 80, 40});
        ea::FillCircle(*tex, {lx, horizon * 0.42f - 2}, 6, engine::Color{255, 214, 150});
    }
    ea::RadialGradient(*tex, {W * 0.5f, H * 0.86f}, W * 0.55f, engine::Color{255, 200, 140, 40},
                       engine::Color{255, 200, 140, 0});
    // The dark drawing in at the edges.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float dx = (x - W * 0.5f) / (W * 0.5f), dy = (y - H * 0.5f) / (H * 0.5f);
            const float v = std::clamp((std::sqrt(dx * dx + dy * dy) - 0.6f) / 0.6f, 0.0f, 1.0f);
            if (v > 0) tex->BlendPixel(x, y, engine::Color{8, 6, 5, static_cast<std::uint8_t>(200 * v)});
        }
    return tex;
}

}  // namespace

TexturePtr CombatBackground(int mapCode) {
    return Cached("combatbg/" + std::to_string(mapCode), [mapCode] { return DrawCombatBackground(mapCode); });
}

std::shared_ptr<const engine::TextSpriteSheet> DamageDigitSheet() {
    static std::weak_ptr<const engine::TextSpriteSheet> made;
    if (auto s = made.lock()) return s;
    auto digits = art::DigitSheet();
    auto sheet = std::make_shared<engine::TextSpriteSheet>(*digits);
    if (sheet->sprites.size() > 10 && sheet->sprites[1] && sheet->sprites[1]->texture) {
        const engine::Texture& one = *sheet->sprites[1]->texture;
        const int w = std::max(8, one.Width() * 3 / 4), h = one.Height();
        auto minus = engine::Texture::Create(w, h);
        // The digits' own fill colour: the most opaque pixel down the middle of the "1".
        engine::Color fill{226, 180, 110};
        std::uint8_t best = 0;
        for (int y = 0; y < h; ++y) {
            const engine::Color c = one.GetPixel(one.Width() / 2, y);
            if (c.a > best && c.r + c.g + c.b > 300) {
                best = c.a;
                fill = c;
            }
        }
        const float t = h * 0.13f;
        engine::art::FillRoundedRect(*minus, {w * 0.14f, h * 0.5f - t / 2, w * 0.72f, t}, t / 2, fill);
        engine::art::Outline(*minus, std::max(1.5f, h / 26.0f), engine::Color{0x12, 0x0e, 0x0a});
        sheet->sprites[10] = engine::Sprite::Whole(minus);
    }
    made = sheet;
    return sheet;
}

}  // namespace art
