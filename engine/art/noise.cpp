/*
 * Produces repeatable 2D noise from an integer hash, keeping no state between calls. Value and
 * Perlin both floor the point to a lattice cell, take one hashed quantity at each of the four
 * corners and blend them with an eased weight. Fractal adds several such layers, each with its own
 * seed, and rescales the sum to [0, 1].
 */
#include "engine/art/noise.hpp"

#include <cmath>

namespace engine::noise {
namespace {

std::uint32_t Hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^
                      static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Quintic ease whose first and second derivatives vanish at t = 0 and t = 1, so neighbouring cells
// join without a crease; Fade(0.5) is 0.5.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

float Grad(int x, int y, std::uint32_t seed, float dx, float dy) {
    // Eight evenly spread unit gradients.
    static constexpr float kG[8][2] = {{1, 0},  {0.7071f, 0.7071f},   {0, 1},  {-0.7071f, 0.7071f},
                                       {-1, 0}, {-0.7071f, -0.7071f}, {0, -1}, {0.7071f, -0.7071f}};
    const float* g = kG[Hash(x, y, seed) & 7u];
    return g[0] * dx + g[1] * dy;
}

}  // namespace

float Hash01(int x, int y, std::uint32_t seed) {
    // 24 bits fit a float exactly, so the largest result is 16777215/16777216 and 1 is not
    // reached.
    return static_cast<float>(Hash(x, y, seed) >> 8) / 16777216.0f;
}

float Value(float x, float y, std::uint32_t seed) {
    // A plain cast would put -0.3 in cell 0 and leave a negative fraction; floor gives cell -1 and
    // 0.7.
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float tx = Fade(x - x0), ty = Fade(y - y0);
    float a = Hash01(x0, y0, seed), b = Hash01(x0 + 1, y0, seed);
    float c = Hash01(x0, y0 + 1, seed), d = Hash01(x0 + 1, y0 + 1, seed);
    return Lerp(Lerp(a, b, tx), Lerp(c, d, tx), ty);
}

float Perlin(float x, float y, std::uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    float tx = Fade(fx), ty = Fade(fy);
    float a = Grad(x0, y0, seed, fx, fy), b = Grad(x0 + 1, y0, seed, fx - 1, fy);
    float c = Grad(x0, y0 + 1, seed, fx, fy - 1), d = Grad(x0 + 1, y0 + 1, seed, fx - 1, fy - 1);
    // The corner gradients reach at most about 0.707 in 2D; scale to about [-1, 1].
    return Lerp(Lerp(a, b, tx), Lerp(c, d, tx), ty) * 1.4142f;
}

float Fractal(float x, float y, int octaves, std::uint32_t seed, Kind kind, float lacunarity, float gain) {
    float sum = 0, amp = 1, norm = 0, f = 1;
    for (int o = 0; o < std::max(1, octaves); ++o) {
        std::uint32_t s = seed + static_cast<std::uint32_t>(o) * 1013u;
        float v = kind == Kind::Value ? Value(x * f, y * f, s) : Perlin(x * f, y * f, s) * 0.5f + 0.5f;
        sum += v * amp;
        norm += amp;
        amp *= gain;
        f *= lacunarity;
    }
    // Keeps the range independent of the octave count: three octaves at gain 0.5 have norm 1.75.
    float r = sum / norm;
    return r < 0 ? 0 : r > 1 ? 1 : r;
}

}  // namespace engine::noise
