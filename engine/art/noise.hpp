#pragma once
// Deterministic 2D noise for generated art: the same seed and point always give the same value.
#include <cstdint>

namespace engine::noise {

// Smoothly interpolated lattice values, in [0, 1].
float Value(float x, float y, std::uint32_t seed = 0);
// Gradient noise, in about [-1, 1] (0 on every lattice point).
float Perlin(float x, float y, std::uint32_t seed = 0);

enum class Kind { Value, Perlin };
// Fractal sum of octaves, normalised to [0, 1].
float Fractal(float x, float y, int octaves, std::uint32_t seed = 0, Kind kind = Kind::Perlin,
              float lacunarity = 2.0f, float gain = 0.5f);
// A hash of a lattice point in [0, 1): per-cell random choices in tile art.
float Hash01(int x, int y, std::uint32_t seed = 0);

}  // namespace engine::noise
