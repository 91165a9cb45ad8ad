#pragma once
// The game's shared random source: one process-wide generator seeded from the clock that serves
// every roll outside the ruins generator. Integers are drawn in [a, b), floats in [a, b].
// A few rolls ask for a fresh generator each time (FreshRandom), seeded from the clock as well.
// Tests call SharedRandom::Seed(n): the shared draws become a fixed sequence and fresh generators
// are then seeded from the shared stream, so they repeat too. SeedFromClock() undoes it.
#include <cstdint>
#include <random>

class FreshRandom {
  public:
    // A new generator: clock-seeded, or from the shared stream while a test seed is set.
    FreshRandom();
    explicit FreshRandom(std::uint32_t seed) : engine_(seed) {}

    int Range(int minInclusive, int maxExclusive);        // [a, b); a when b <= a
    float Range(float minInclusive, float maxInclusive);  // [a, b]
    double NextDouble();                                  // [0, 1)
    // Draw in [0, maxExclusive), the form GetRandomElement's caller-supplied generators offer.
    int Next(int minInclusive, int maxExclusive) { return Range(minInclusive, maxExclusive); }

  private:
    std::mt19937 engine_;
};

class SharedRandom {
  public:
    static int Range(int minInclusive, int maxExclusive);        // [a, b); a when b <= a
    static float Range(float minInclusive, float maxInclusive);  // [a, b]
    static double NextDouble();                                  // [0, 1)

    // Fixed sequence for tests; fresh generators derive their seeds from it while it is set.
    static void Seed(std::uint32_t seed);
    static void SeedFromClock();
    static bool IsSeeded();
};
