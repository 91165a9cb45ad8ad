/*
 * Draws a generated avatar as a texture, using nothing but a seed string and a size. The seed is
 * hashed once, and separate bits of that hash choose the ground, the fur and an optional eye
 * marking, so no random state is involved. Shapes are painted back to front in fractions of the
 * size, then the square is trimmed to a circle and uploaded.
 */
#include "online/avatar_art.hpp"

#include <array>
#include <cstdint>

#include "engine/art/canvas.hpp"

using engine::Color;
using engine::Vec2;

namespace avatar_art {

bool IsGenerated(std::string_view url) { return url.substr(0, kScheme.size()) == kScheme; }

namespace {

// 32-bit FNV-1a: each byte is XORed in before the multiply, and unsigned overflow wraps by design.
// Changing the constants or the step order would give existing seeds a different portrait.
std::uint32_t Hash(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

engine::TexturePtr AvatarPicture(std::string_view seed, int size) {
    // Lamp-lit grounds and fur tones that sit with the ink and parchment of the screens.
    static constexpr std::array<Color, 6> kGrounds{Color{0x9a, 0x5e, 0x2b}, Color{0x5b, 0x6e, 0x5a},
                                                   Color{0x6a, 0x4a, 0x6e}, Color{0x3f, 0x5f, 0x7a},
                                                   Color{0x8c, 0x3b, 0x32}, Color{0x7a, 0x6a, 0x3a}};
    static constexpr std::array<Color, 4> kFur{Color{0xe3, 0xd4, 0xb9}, Color{0xc9, 0xb8, 0x9c},
                                               Color{0xa8, 0x9f, 0x95}, Color{0xd8, 0xc8, 0xa8}};
    // An empty seed is drawn as "?". The ground comes from h % 6, the fur from bits 4 and 5, the
    // marking from bit 8 and its side from bit 9.
    const std::uint32_t h = Hash(seed.empty() ? "?" : seed);
    auto tex = engine::Texture::Create(size, size);
    const float s = static_cast<float>(size);
    const Vec2 c{s / 2, s / 2};
    const Color ground = kGrounds[h % kGrounds.size()];
    const Color fur = kFur[(h >> 4) % kFur.size()];
    engine::art::FillCircle(*tex, c, s * 0.5f, Color{0x8c, 0x6b, 0x3e});
    engine::art::RadialGradient(*tex, {c.x, c.y - s * 0.12f}, s * 0.46f, ground, Color{0x1b, 0x16, 0x11});
    // Head and muzzle.
    const float headY = c.y + s * 0.06f;
    engine::art::FillEllipse(*tex, {c.x, headY}, {s * 0.30f, s * 0.27f}, fur);
    engine::art::FillEllipse(*tex, {c.x, headY + s * 0.09f}, {s * 0.15f, s * 0.09f}, Color{0xf2, 0xe8, 0xd6});
    // A marking over one eye on some seeds.
    if ((h >> 8) & 1)
        engine::art::FillEllipse(*tex, {c.x + ((h >> 9) & 1 ? 1 : -1) * s * 0.12f, headY - s * 0.05f},
                                 {s * 0.09f, s * 0.08f}, Color{0x6b, 0x5a, 0x48, 200});
    const Color ink{0x1b, 0x16, 0x11};
    engine::art::FillCircle(*tex, {c.x - s * 0.11f, headY - s * 0.04f}, s * 0.045f, ink);
    engine::art::FillCircle(*tex, {c.x + s * 0.11f, headY - s * 0.04f}, s * 0.045f, ink);
    engine::art::FillCircle(*tex, {c.x - s * 0.095f, headY - s * 0.055f}, s * 0.014f,
                            Color{255, 255, 255, 220});
    engine::art::FillCircle(*tex, {c.x + s * 0.125f, headY - s * 0.055f}, s * 0.014f,
                            Color{255, 255, 255, 220});
    engine::art::FillEllipse(*tex, {c.x, headY + s * 0.05f}, {s * 0.04f, s * 0.028f}, ink);
    for (int side : {-1, 1})
        for (int k = 0; k < 2; ++k)
            engine::art::Line(*tex, {c.x + side * s * 0.08f, headY + s * (0.09f + k * 0.03f)},
                              {c.x + side * s * 0.24f, headY + s * (0.07f + k * 0.06f)}, s * 0.008f + 0.5f,
                              Color{0x3a, 0x2f, 0x23, 200});
    // Everything outside the round frame is cut away.
    const float r2 = (s * 0.5f) * (s * 0.5f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance is measured from the pixel's centre. At size 100, pixel (0,0) gives 4900.5
            // against r2 = 2500 and is cleared, while (50,0) gives 2450.5 and stays.
            const float dx = x + 0.5f - c.x, dy = y + 0.5f - c.y;
            if (dx * dx + dy * dy > r2) tex->SetPixel(x, y, Color::Clear());
        }
    // The rim goes on after the cut, over the ground and whisker pixels near the edge.
    engine::art::Ring(*tex, c, s * 0.5f - 3, s * 0.5f, Color{0x8c, 0x6b, 0x3e});
    tex->Apply();
    return tex;
}

}  // namespace avatar_art
