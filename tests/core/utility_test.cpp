// Shared helpers: weighted choice, probability, Gaussian, affix count, random elements,
// grid keys, compression and rounding.
#include "core/model/utility.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>

#include "core/model/shared_random.hpp"
#include "engine/base/codec.hpp"

namespace {
// Fixes the shared generator for one scope, which makes the statistical tests repeatable.
struct SeededRandom {
    explicit SeededRandom(unsigned seed) { SharedRandom::Seed(seed); }
    // Runs on an early return from an ASSERT too, so a fixed seed does not leak into later tests.
    ~SeededRandom() { SharedRandom::SeedFromClock(); }
};
}  // namespace

TEST(WeightedChoice, ZeroWeightsAreNeverChosen) {
    SeededRandom seeded(1);
    // Each entry is a code and a weight. The zeros sit at both ends, so a boundary slip in either
    // direction would show up as code 1 or 3.
    std::vector<AppearItems> items = {{1, 0}, {2, 5}, {3, 0}};
    for (int i = 0; i < 200; ++i) EXPECT_EQ(Utility::SelectItemByWeight(items)->code, 2);
}

TEST(WeightedChoice, NoWeightGivesNone) {
    // An empty list and a list whose weights add up to 0 end the same way, with a null pointer, so
    // callers must test the result before using it.
    EXPECT_EQ(Utility::SelectItemByWeight(std::vector<AppearRuins>{}), nullptr);
    EXPECT_EQ(Utility::SelectItemByWeight(std::vector<AppearRuins>{{1, 0}, {2, 0}}), nullptr);
}

TEST(WeightedChoice, ChoiceFollowsTheWeights) {
    SeededRandom seeded(2);
    std::vector<AppearMonster> items = {{1, 10}, {2, 30}, {3, 60}};
    std::map<int, int> hits;
    const int n = 20000;
    for (int i = 0; i < n; ++i) ++hits[Utility::SelectItemByWeight(items)->code];
    // The weights add up to 100, so the shares are 0.1, 0.3 and 0.6. For 0.3 over 20000 draws the
    // standard deviation is about 0.003, which leaves the 0.02 tolerance some six deviations wide.
    EXPECT_NEAR(hits[1] / double(n), 0.1, 0.015);
    EXPECT_NEAR(hits[2] / double(n), 0.3, 0.02);
    EXPECT_NEAR(hits[3] / double(n), 0.6, 0.02);
}

TEST(Probability, BoundsAreCertainAndTheMiddleIsRandom) {
    SeededRandom seeded(3);
    for (int i = 0; i < 1000; ++i) {
        // Values outside 0 to 1 act like the nearer bound. A thousand rounds are run because a
        // wrong comparison at exactly 0 or 1 might fail only on rare draws.
        EXPECT_FALSE(Utility::CheckProbability(-0.5));
        EXPECT_FALSE(Utility::CheckProbability(0.0));
        EXPECT_TRUE(Utility::CheckProbability(1.0));
        EXPECT_TRUE(Utility::CheckProbability(2.0));
    }
    int hits = 0;
    for (int i = 0; i < 10000; ++i) hits += Utility::CheckProbability(0.25);
    EXPECT_NEAR(hits / 10000.0, 0.25, 0.02);
}

TEST(Gaussian, DrawsHaveTheRequestedMeanAndSpread) {
    SeededRandom seeded(4);
    const int n = 20000;
    double sum = 0, sumSq = 0;
    for (int i = 0; i < n; ++i) {
        float v = Utility::RandomGaussian(10.0f, 2.0f);
        ASSERT_TRUE(std::isfinite(v));
        sum += v;
        // Widened to double before multiplying, so the square is not rounded to float precision
        // before it is added.
        sumSq += double(v) * v;
    }
    double mean = sum / n;
    EXPECT_NEAR(mean, 10.0, 0.1);
    // Variance is the mean of the squares minus the square of the mean. For the requested values
    // that is 104 - 100 = 4, whose root is 2.
    EXPECT_NEAR(std::sqrt(sumSq / n - mean * mean), 2.0, 0.1);
}

TEST(AffixCount, ShareOfEachCount) {
    SeededRandom seeded(5);
    std::map<int, int> hits;
    const int n = 40000;
    for (int i = 0; i < n; ++i) ++hits[Utility::RollAffixCount()];
    // Has to come before the lines below, because hits[k] inserts a missing key. With four keys
    // here and all four shares matching, no count outside 1 to 4 was rolled.
    EXPECT_EQ(hits.size(), 4u);
    EXPECT_NEAR(hits[1] / double(n), 0.55, 0.015);
    EXPECT_NEAR(hits[2] / double(n), 0.20, 0.015);
    EXPECT_NEAR(hits[3] / double(n), 0.15, 0.015);
    EXPECT_NEAR(hits[4] / double(n), 0.10, 0.015);
}

TEST(RandomElement, EmptyCollectionsGiveTheEmptyValue) {
    // With nothing to pick from, the result is a value-initialised element. A 0 from a list of
    // numbers therefore does not tell the caller whether the list was empty.
    EXPECT_EQ(Utility::GetRandomElement(std::vector<int>{}), 0);
    EXPECT_EQ(Utility::GetRandomElement(std::set<std::string>{}), "");
    FreshRandom rng(1);
    EXPECT_EQ(Utility::GetRandomElement(std::vector<int>{}, rng), 0);
    EXPECT_EQ(Utility::GetRandomArrayElement(std::vector<int>{}), 0);
}

TEST(RandomElement, EveryElementCanComeUp) {
    SeededRandom seeded(6);
    std::vector<int> list = {4, 5, 6};
    std::unordered_set<int> set = {7, 8, 9};
    std::set<int> fromList, fromSet, fromArray;
    // With three elements, the chance that a given one is missed in 200 draws is (2/3)^200, about
    // 6e-36. Comparing whole sets also rules out values that were not in the source.
    for (int i = 0; i < 200; ++i) {
        fromList.insert(Utility::GetRandomElement(list));
        fromSet.insert(Utility::GetRandomElement(set));
        fromArray.insert(Utility::GetRandomArrayElement(list));
    }
    EXPECT_EQ(fromList, (std::set<int>{4, 5, 6}));
    EXPECT_EQ(fromSet, (std::set<int>{7, 8, 9}));
    EXPECT_EQ(fromArray, (std::set<int>{4, 5, 6}));
}

TEST(RandomElement, CallersGeneratorMakesPicksReproducible) {
    std::vector<int> tiles = {0, 1, 2, 3, 4, 5, 6, 7};
    // Two separate generators with one seed. No SeededRandom is needed: if a pick drew from the
    // shared generator instead, the two sequences would drift apart.
    FreshRandom a(42), b(42);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(Utility::GetRandomElement(tiles, a), Utility::GetRandomElement(tiles, b));
}

TEST(GridKey, ParsesExactlyTwoIntegers) {
    struct Case {
        const char* text;
        bool ok;
        CellPos cell;
    };
    // Blanks around a number and one leading sign are accepted. A third part, a missing part, a
    // fraction, a double sign or a number past 32 bits, such as 99999999999, is refused.
    const Case cases[] = {
        {"12_7", true, {12, 7, 0}},
        {"-3_0", true, {-3, 0, 0}},
        {" 4 _ +5 ", true, {4, 5, 0}},
        {"12_7_1", false, {}},
        {"12", false, {}},
        {"a_7", false, {}},
        {"_7", false, {}},
        {"12_", false, {}},
        {"", false, {}},
        {"1.5_2", false, {}},
        {"99999999999_1", false, {}},
        {"+-1_2", false, {}},
    };
    for (const auto& c : cases) {
        // Starts at 9,9,9 so that leftovers show: a refused text must reset the cell to zeros, and
        // an accepted one must set the third coordinate to 0.
        CellPos cell{9, 9, 9};
        EXPECT_EQ(Utility::TryParseGridPos(c.text, cell), c.ok) << c.text;
        EXPECT_EQ(cell, c.cell) << c.text;
    }
    CellPos back;
    // GridKey and TryParseGridPos must stay inverses of each other, including for negative
    // coordinates.
    ASSERT_TRUE(Utility::TryParseGridPos(Utility::GridKey(-8, 31), back));
    EXPECT_EQ(back, (CellPos{-8, 31, 0}));
}

TEST(TextCompression, GzipRoundTripOfChineseText) {
    std::string text = R"({"player":{"name":"第一任馆主","seal":50},"note":"封印仍在。"})";
    auto bytes = Utility::CompressString(text);
    // A GZip stream has at least a 10-byte header and an 8-byte trailer. The ASSERT also guards
    // the two index reads below.
    ASSERT_GE(bytes.size(), 18u);
    EXPECT_EQ(bytes[0], 0x1f);  // a GZip stream, not raw deflate
    EXPECT_EQ(bytes[1], 0x8b);
    EXPECT_EQ(Utility::DecompressString(bytes), text);
    // Empty text still compresses to a real stream, which unpacks to a present, empty string. Zero
    // bytes, by contrast, are not a stream and give nothing in the next test.
    EXPECT_EQ(Utility::DecompressString(Utility::CompressString("")), "");
}

TEST(TextCompression, DamagedBytesGiveNothing) {
    auto bytes = Utility::CompressString("博物馆的展品记录，重复重复重复重复重复重复重复");
    auto truncated = bytes;
    // Half the length cuts off the trailer and the end of the data, so the stream cannot finish.
    truncated.resize(bytes.size() / 2);
    auto flipped = bytes;
    // Inverts one byte in the middle. Even if the data still unpacks, the checksum in the GZip
    // trailer no longer fits the text.
    flipped[bytes.size() / 2] ^= 0xff;
    EXPECT_FALSE(Utility::DecompressString(truncated).has_value());
    EXPECT_FALSE(Utility::DecompressString(flipped).has_value());
    EXPECT_FALSE(Utility::DecompressString({}).has_value());
    EXPECT_FALSE(Utility::DecompressString({'p', 'l', 'a', 'i', 'n'}).has_value());
}

TEST(Codec, Base64KnownValuesAndBadText) {
    using engine::codec::Base64Decode;
    using engine::codec::Base64Encode;
    // Covers each remainder of the length divided by 3: one byte over gives two padding signs, two
    // bytes over give one, and a multiple of 3 gives none.
    const std::pair<const char*, const char*> known[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
    for (auto [plain, encoded] : known) {
        EXPECT_EQ(Base64Encode(std::string_view(plain)), encoded);
        auto back = Base64Decode(encoded);
        ASSERT_TRUE(back.has_value()) << encoded;
        EXPECT_EQ(std::string(back->begin(), back->end()), plain);
    }
    // Line breaks inside the text are skipped, so wrapped Base64 still yields the 6 bytes of
    // "foobar".
    EXPECT_EQ(Base64Decode("Zm9v\nYmFy").value().size(), 6u);
    // In turn: an incomplete group of four, a character outside the alphabet, padding before data,
    // and padding with no data at all.
    for (const char* bad : {"Zm9", "Zm9v!", "Z=9v", "===="})
        EXPECT_FALSE(Base64Decode(bad).has_value()) << bad;
}

TEST(Codec, Sha1KnownDigests) {
    EXPECT_EQ(engine::codec::Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(engine::codec::Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    // The raw digest is 20 bytes; the hex form spells each byte with two characters, hence the 40
    // above.
    EXPECT_EQ(engine::codec::Sha1("abc").size(), 20u);
}

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    // 0.125 and 0.375 are exact in binary, so they are true ties: 12.5 goes to 12 and 37.5 to 38.
    // The tie rule holds for negatives too, and values that are not halves round to the nearest.
    const Case cases[] = {{0.5, 0, 0}, {1.5, 0, 2}, {2.5, 0, 2},      {-1.5, 0, -2},    {-2.5, 0, -2},
                          {2.4, 0, 2}, {2.6, 0, 3}, {0.125, 2, 0.12}, {0.375, 2, 0.38}, {0.171, 2, 0.17}};
    // Rows with 0 decimals go through the one-argument call, the others through the two-argument
    // one, so both are exercised.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(
            c.decimals ? Utility::RoundHalfEven(c.value, c.decimals) : Utility::RoundHalfEven(c.value),
            c.expected)
            << c.value;
}

namespace {
// The shape of a skeletal view as GetAnimationDuration reads it.
struct FakeClip {
    float length = 0;
};
struct FakeFigure {
    // The transparent comparator std::less<> lets find take a string_view without building a
    // std::string first.
    std::map<std::string, FakeClip, std::less<>> clips;
    const FakeClip* Clip(std::string_view name) const {
        auto it = clips.find(name);
        // Points into the map, so it is valid only while the figure lives; null means there is no
        // such clip.
        return it == clips.end() ? nullptr : &it->second;
    }
};
struct FakeView {
    struct {
        std::shared_ptr<const FakeFigure> figure;
    } animator;
};
}  // namespace

TEST(AnimationDuration, LengthOfTheNamedAnimationOrZero) {
    FakeView view;
    // "idle" exists with length 0, which separates a real zero from a missing clip: both return 0,
    // but only the missing one warns.
    view.animator.figure = std::make_shared<FakeFigure>(FakeFigure{{{"attack", {0.8f}}, {"idle", {0.0f}}}});
    FakeView noFigure;
    struct Case {
        const FakeView* view;
        const char* name;
        float expected;
        bool warns;
    };
    // A null view or an empty name gives 0 silently. A view without a figure, or a name the figure
    // lacks, gives 0 with a warning.
    const Case cases[] = {
        {&view, "attack", 0.8f, false}, {&view, "idle", 0.0f, false},     {&view, "run", 0.0f, true},
        {&view, "", 0.0f, false},       {nullptr, "attack", 0.0f, false}, {&noFigure, "attack", 0.0f, true},
    };
    for (const auto& c : cases) {
        // Created anew for each case, so a warning from one row cannot count for the next.
        engine::LogCapture capture;
        EXPECT_FLOAT_EQ(Utility::GetAnimationDuration(c.view, c.name), c.expected) << c.name;
        EXPECT_EQ(capture.Contains(engine::LogLevel::Warning, std::string("找不到动画: ") + c.name), c.warns)
            << c.name;
    }
}

TEST(GetOrAdd, CreatesTheListOnceAndReturnsTheStoredOne) {
    std::map<std::string, std::vector<int>> dict;
    // The push only lasts if a reference to the stored list comes back; with a copy, dict["a"]
    // would still be empty below.
    Utility::GetOrAdd(dict, std::string("a")).push_back(1);
    Utility::GetOrAdd(dict, std::string("a")).push_back(2);
    EXPECT_EQ(dict.size(), 1u);
    EXPECT_EQ(dict["a"], (std::vector<int>{1, 2}));
    // Merely asking for a missing key inserts it, which is why the size grows to 2.
    EXPECT_TRUE(Utility::GetOrAdd(dict, std::string("b")).empty());
    EXPECT_EQ(dict.size(), 2u);
}
