#pragma once
// A seeded random source that repeats the same sequence for the same seed on every run and
// device: Knuth's subtractive generator, seeded and stepped exactly like the legacy .NET
// System.Random(int seed), so ruins saved as a seed are rebuilt identically.
#include <array>
#include <cstdint>

namespace engine {

class DotNetRandom {
  public:
    explicit DotNetRandom(int seed);

    // A value in [0, 2147483647).
    int Next();
    // Every call below consumes its draw even for an empty range, so the sequence of a caller
    // that asks for an empty range once stays aligned with the reference.
    // A value in [0, maxExclusive); 0 when maxExclusive <= 0.
    int Next(int maxExclusive);
    // a + floor(sample * (b - a)); a when b <= a. A range wider than int takes two draws.
    int Next(int minInclusive, int maxExclusive);
    // A value in [0, 1).
    double NextDouble();

  private:
    int InternalSample();
    double Sample() { return InternalSample() * (1.0 / 2147483647.0); }
    double SampleForLargeRange();

    std::array<int, 56> seedArray_{};
    int inext_ = 0;
    int inextp_ = 21;
};

}  // namespace engine
