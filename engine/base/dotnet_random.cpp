/*
 * Reproduces a subtractive generator from an int seed. The constructor spreads the seed over slots
 * 1 to 55 of the table and mixes them, leaving slot 0 unused. InternalSample then steps two
 * cursors round the table, and the public calls scale what it returns. The table and cursors are
 * the whole state, so the number and order of calls decide each later value.
 */
#include "engine/base/dotnet_random.hpp"

#include <climits>
#include <cstdlib>

namespace engine {

namespace {
constexpr int kMBig = INT_MAX;
constexpr int kMSeed = 161803398;
}  // namespace

DotNetRandom::DotNetRandom(int seed) {
    // abs(INT_MIN) would overflow, so that seed shares INT_MAX's sequence; likewise 5 and -5 give
    // the same one.
    const int subtraction = (seed == INT_MIN) ? INT_MAX : std::abs(seed);
    int mj = kMSeed - subtraction;
    seedArray_[55] = mj;
    int mk = 1;
    for (int i = 1; i < 55; ++i) {
        // 21 and 55 share no factor, so i = 1, 2, 3 lands on slots 21, 42, 8 and slots 1 to 54 are
        // filled once each.
        const int ii = (21 * i) % 55;
        seedArray_[ii] = mk;
        mk = mj - mk;
        if (mk < 0) mk += kMBig;
        mj = seedArray_[ii];
    }
    for (int k = 1; k < 5; ++k) {
        for (int i = 1; i < 56; ++i) {
            // Wrap-around in 32 bits is what the reference does; do it without signed overflow.
            const auto v = static_cast<std::uint32_t>(seedArray_[i]) -
                           static_cast<std::uint32_t>(seedArray_[1 + (i + 30) % 55]);
            seedArray_[i] = static_cast<int>(v);
            if (seedArray_[i] < 0) seedArray_[i] += kMBig;
        }
    }
    inext_ = 0;
    inextp_ = 21;
}

int DotNetRandom::InternalSample() {
    int locINext = inext_;
    int locINextp = inextp_;
    if (++locINext >= 56) locINext = 1;
    if (++locINextp >= 56) locINextp = 1;
    const auto diff =
        static_cast<std::uint32_t>(seedArray_[locINext]) - static_cast<std::uint32_t>(seedArray_[locINextp]);
    int retVal = static_cast<int>(diff);
    // Keeps the result below INT_MAX, so Sample stays below 1.
    if (retVal == kMBig) --retVal;
    if (retVal < 0) retVal += kMBig;
    seedArray_[locINext] = retVal;
    inext_ = locINext;
    inextp_ = locINextp;
    return retVal;
}

double DotNetRandom::SampleForLargeRange() {
    int result = InternalSample();
    const bool negative = InternalSample() % 2 == 0;
    if (negative) result = -result;
    double d = result;
    d += (INT_MAX - 1);
    // The sum runs from 0 to 4294967292 and the divisor is 4294967293, so the result stays below
    // 1.
    d /= 2.0 * static_cast<unsigned>(INT_MAX) - 1;
    return d;
}

int DotNetRandom::Next() { return InternalSample(); }

int DotNetRandom::Next(int maxExclusive) {
    const int v = static_cast<int>(Sample() * maxExclusive);
    return maxExclusive <= 0 ? 0 : v;
}

int DotNetRandom::Next(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        InternalSample();
        return minInclusive;
    }
    const long long range = static_cast<long long>(maxExclusive) - minInclusive;
    if (range <= INT_MAX) return static_cast<int>(Sample() * static_cast<double>(range)) + minInclusive;
    return static_cast<int>(static_cast<long long>(SampleForLargeRange() * static_cast<double>(range)) +
                            minInclusive);
}

double DotNetRandom::NextDouble() { return Sample(); }

}  // namespace engine
