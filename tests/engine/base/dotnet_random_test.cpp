#include "engine/base/dotnet_random.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using engine::DotNetRandom;

struct SequenceCase {
    int seed;
    std::vector<int> next;
};

// Values of the reference generator; seeds 0 and 1 are the widely quoted first draws.
const SequenceCase kSequences[] = {
    {0, {1559595546, 1755192844, 1649316166, 1198642031, 442452829, 1200195957}},
    {1, {534011718, 237820880, 1002897798, 1657007234, 1412011072, 929393559}},
    {42, {1434747710, 302596119, 269548474, 1122627734, 361709742, 563913476}},
    {-7, {822959691, 1871007331, 1419354884, 112231158, 786909589, 1452062818}},
    {123456789, {1091672793, 381850644, 1335622286, 865414785, 1968738143, 1473299219}},
    // The largest seed leaves a negative entry in the table: its mixing must wrap like 32-bit ints.
    {INT_MAX, {1559595546, 1755192844, 1649316172, 1198642031, 442452829, 1200195955}},
    // The seed that zeroes the first table entry.
    {161803398, {1639093931, 386245568, 1693263304, 12808401, 104424774, 397011214}},
};

TEST(DotNetRandomTest, FixedSeedsGiveTheReferenceSequence) {
    for (const auto& c : kSequences) {
        DotNetRandom r(c.seed);
        for (size_t i = 0; i < c.next.size(); ++i)
            EXPECT_EQ(r.Next(), c.next[i]) << "seed " << c.seed << " draw " << i;
    }
}

TEST(DotNetRandomTest, NegativeSeedMatchesItsAbsoluteValueAndMinIntIsUsable) {
    // -7 and 7 seed the same table; INT_MIN is taken as INT_MAX rather than overflowing.
    DotNetRandom a(7), b(-7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a.Next(), b.Next());
    DotNetRandom m(INT_MIN), mx(INT_MAX);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(m.Next(), mx.Next());
}

TEST(DotNetRandomTest, BoundedDrawsScaleTheSample) {
    DotNetRandom r(42);
    const std::vector<int> expected = {66, 14, 12, 52, 16, 26, 72, 51, 17, 76};
    for (int e : expected) EXPECT_EQ(r.Next(100), e);

    // Next(a, b) = a + floor(sample * (b - a)), using the same underlying draw as Next().
    DotNetRandom raw(5), ranged(5);
    for (int i = 0; i < 200; ++i) {
        const double sample = raw.Next() / 2147483647.0;
        EXPECT_EQ(ranged.Next(-3, 9), -3 + static_cast<int>(sample * 12));
    }
}

TEST(DotNetRandomTest, RangesStayInBoundsAndDegenerateRangesReturnTheLowEnd) {
    DotNetRandom r(99);
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Next(3, 8);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 8);
        const double d = r.NextDouble();
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
        const int w = r.Next(INT_MIN, INT_MAX);  // wider than int: the two-draw form
        EXPECT_LT(w, INT_MAX);
    }
}

TEST(DotNetRandomTest, RangesWiderThanIntUseTwoDrawsPerValue) {
    struct Case {
        int lo, hi;
        std::vector<int> values;
    };
    const Case cases[] = {
        {INT_MIN, INT_MAX, {-247130678, 1116080356, -28283305, 1659538822, 816368895, 933070559}},
        {-1000000000, 2000000000, {327381216, 1279573123, 480244340, 1659174477, 1070227086, 1151742257}},
    };
    for (const auto& c : cases) {
        DotNetRandom r(2024);
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(r.Next(c.lo, c.hi), c.values[i]) << c.lo << " draw " << i;
    }
}

TEST(DotNetRandomTest, EmptyRangesReturnTheLowEndAndStillConsumeADraw) {
    DotNetRandom r(3), reference(3);
    EXPECT_EQ(r.Next(4, 4), 4);
    EXPECT_EQ(r.Next(4, 2), 4);
    EXPECT_EQ(r.Next(0), 0);
    EXPECT_EQ(r.Next(-5), 0);
    for (int i = 0; i < 4; ++i) reference.Next();
    EXPECT_EQ(r.Next(), reference.Next());
}

TEST(DotNetRandomTest, NextDoubleIsTheScaledDraw) {
    DotNetRandom a(0), b(0);
    EXPECT_DOUBLE_EQ(a.NextDouble(), 1559595546 / 2147483647.0);
    EXPECT_EQ(b.Next(), 1559595546);
}

}  // namespace
