// The shared random source: fixed sequences for fixed seeds, ranges and fresh generators.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "core/model/shared_random.hpp"

namespace {
// Holds the shared generator on a fixed seed for one scope. The destructor goes back to clock
// seeding even when an ASSERT leaves the test early, so later tests do not inherit the sequence.
struct SeededRandom {
    explicit SeededRandom(unsigned seed) { SharedRandom::Seed(seed); }
    ~SeededRandom() { SharedRandom::SeedFromClock(); }
};
}  // namespace

TEST(SharedRandomSource, FixedSeedGivesAFixedSequence) {
    SeededRandom seeded(2024);
    std::vector<int> ints;
    // The integers and floats come from one stream, so the expected values depend on the draw
    // order as well as the seed; an extra draw in between would shift everything after it.
    for (int i = 0; i < 8; ++i) ints.push_back(SharedRandom::Range(0, 100));
    std::vector<float> floats;
    for (int i = 0; i < 3; ++i) floats.push_back(SharedRandom::Range(0.0f, 1.0f));
    EXPECT_EQ(ints, (std::vector<int>{58, 75, 69, 73, 18, 59, 4, 89}));
    EXPECT_EQ(floats, (std::vector<float>{0.205018952f, 0.987301588f, 0.106062874f}));
}

TEST(SharedRandomSource, ReseedingRepeatsTheSequence) {
    std::vector<int> first, second;
    {
        SeededRandom seeded(77);
        for (int i = 0; i < 20; ++i) first.push_back(SharedRandom::Range(-50, 50));
    }
    {
        SeededRandom seeded(77);
        for (int i = 0; i < 20; ++i) second.push_back(SharedRandom::Range(-50, 50));
    }
    EXPECT_EQ(first, second);
    // Both guards have ended by now, so the source must report that no fixed seed is in force.
    EXPECT_FALSE(SharedRandom::IsSeeded());
}

TEST(SharedRandomSource, IntegersExcludeTheUpperBoundFloatsIncludeIt) {
    SeededRandom seeded(8);
    // With 2000 draws over four possible values, each of 3 to 6 turns up, which shows that the
    // lower bound is reachable and no value is skipped.
    std::set<int> ints;
    for (int i = 0; i < 2000; ++i) {
        int v = SharedRandom::Range(3, 7);
        ASSERT_TRUE(v >= 3 && v < 7) << v;
        ints.insert(v);
        float f = SharedRandom::Range(-1.0f, 2.0f);
        ASSERT_TRUE(f >= -1.0f && f <= 2.0f) << f;
        double d = SharedRandom::NextDouble();
        ASSERT_TRUE(d >= 0.0 && d < 1.0) << d;
    }
    EXPECT_EQ(ints, (std::set<int>{3, 4, 5, 6}));
    EXPECT_EQ(SharedRandom::Range(5, 5), 5);  // empty range: the lower bound
    EXPECT_EQ(SharedRandom::Range(5, 2), 5);
    EXPECT_EQ(SharedRandom::Range(1.5f, 1.5f), 1.5f);
    // At the very bottom of the int range the span is one value wide, so the minimum is the only
    // possible result.
    EXPECT_EQ(SharedRandom::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::min() + 1),
              std::numeric_limits<int>::min());
}

TEST(FreshRandomSource, FollowsTheTestSeedAndDiffersOtherwise) {
    std::vector<int> a, b;
    {
        SeededRandom seeded(5);
        // The generator has to be built while the guard is alive, because it is the held seed that
        // makes both blocks produce the same ten numbers.
        FreshRandom fresh;
        for (int i = 0; i < 10; ++i) a.push_back(fresh.Range(0, 1000000));
    }
    {
        SeededRandom seeded(5);
        FreshRandom fresh;
        for (int i = 0; i < 10; ++i) b.push_back(fresh.Range(0, 1000000));
    }
    EXPECT_EQ(a, b);

    // Clock-seeded generators made back to back must not repeat each other.
    FreshRandom x, y;
    std::vector<int> xs, ys;
    for (int i = 0; i < 10; ++i) {
        xs.push_back(x.Range(0, 1000000));
        ys.push_back(y.Range(0, 1000000));
    }
    // Ten draws from a million values each make an accidental match practically impossible, so
    // equal lists would mean equal seeds.
    EXPECT_NE(xs, ys);
}
