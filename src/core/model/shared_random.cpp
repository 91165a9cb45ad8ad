/*
 * Serves random draws from one shared engine under a mutex, and from separate engines that each
 * FreshRandom owns. Both kinds go through the same three draw helpers, so their ranges behave
 * alike. The seeded flag decides where a fresh engine takes its seed.
 */
#include "core/model/shared_random.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

#include "engine/base/reset.hpp"

namespace {

// Clock seeds mixed with a counter, so two generators made in the same tick still differ.
std::uint32_t ClockSeed() {
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t z =
        static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    z += 0x9E3779B97F4A7C15ull * (counter.fetch_add(1) + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<std::uint32_t>(z);
}

struct SharedState {
    std::mutex mutex;
    std::mt19937 engine{ClockSeed()};
    bool seeded = false;
};

SharedState& State() {
    // Built on first use, so a draw made while other files' statics are being initialised still
    // finds a working engine.
    static SharedState state;
    return state;
}

int DrawInt(std::mt19937& e, int a, int b) {
    if (b <= a) return a;
    // Subtracted in 64 bits because the distance between two ints can exceed an int.
    std::uint64_t range = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Scales the 32-bit draw by multiply and shift: with a range of 10, a draw of 2147483648 gives
    // 5 and the largest draw gives 9.
    std::uint64_t r = (static_cast<std::uint64_t>(e()) * range) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(r));
}

float DrawFloat(std::mt19937& e, float a, float b) {
    double u = static_cast<double>(e()) / 4294967295.0;  // both ends reachable
    float v = static_cast<float>(a + (static_cast<double>(b) - a) * u);
    // Catches rounding past an end, and min and max let the ends come in either order.
    return std::clamp(v, std::min(a, b), std::max(a, b));
}

// The divisor is one more than the largest draw, so 1 is not reached.
double DrawUnit(std::mt19937& e) { return static_cast<double>(e()) / 4294967296.0; }

}  // namespace

FreshRandom::FreshRandom() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // With a test seed set, this advances the shared engine, so making a generator also shifts the
    // shared draws that follow.
    engine_.seed(s.seeded ? s.engine() : ClockSeed());
}

int FreshRandom::Range(int minInclusive, int maxExclusive) {
    return DrawInt(engine_, minInclusive, maxExclusive);
}
float FreshRandom::Range(float minInclusive, float maxInclusive) {
    return DrawFloat(engine_, minInclusive, maxInclusive);
}
double FreshRandom::NextDouble() { return DrawUnit(engine_); }

int SharedRandom::Range(int minInclusive, int maxExclusive) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return DrawInt(s.engine, minInclusive, maxExclusive);
}

float SharedRandom::Range(float minInclusive, float maxInclusive) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return DrawFloat(s.engine, minInclusive, maxInclusive);
}

double SharedRandom::NextDouble() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return DrawUnit(s.engine);
}

void SharedRandom::Seed(std::uint32_t seed) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.engine.seed(seed);
    s.seeded = true;
}

void SharedRandom::SeedFromClock() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.engine.seed(ClockSeed());
    s.seeded = false;
}

bool SharedRandom::IsSeeded() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.seeded;
}

namespace {
[[maybe_unused]] const bool kReset =
    engine::AddResetHook(engine::ResetStage::Game, [] { SharedRandom::SeedFromClock(); });
}  // namespace
