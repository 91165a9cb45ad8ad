#include "core/model/number_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TextCase {
    std::string got;
    const char* dotnet;  // what the original runtime writes for the same value and format
};

// Each row: our text, then the original runtime's text for the same value and format.
TEST(NumberTextTest, FormatsAsTheOriginalRuntime) {
    using namespace NumberText;
    const TextCase cases[] = {
        // "N0": thousands separators, halves away from zero.
        {N0(12345.6), "12,346"},
        {N0(0.5), "1"},
        {N0(2.5), "3"},
        {N0(-2.5), "-3"},
        {N0(-1234.5), "-1,235"},
        {N0(999.5), "1,000"},
        {N0(1234567.0), "1,234,567"},
        {N0(-0.4), "0"},
        {N0(2.5f), "3"},
        // "0.##": at most two decimals; a float keeps 7 digits first (2.675f is 2.67499995...).
        {UpToTwoDecimals(0.15), "0.15"},
        {UpToTwoDecimals(2.5), "2.5"},
        {UpToTwoDecimals(15.000001), "15"},
        {UpToTwoDecimals(2.675f), "2.68"},
        {UpToTwoDecimals(1.005), "1.01"},
        {UpToTwoDecimals(0.995), "1"},
        {UpToTwoDecimals(1234.5678), "1234.57"},
        {UpToTwoDecimals(-0.001), "0"},
        {UpToTwoDecimals(0.0), "0"},
        // "F1": exactly one decimal.
        {F1(3.14159), "3.1"},
        {F1(0.05), "0.1"},
        {F1(0.25), "0.3"},
        {F1(-0.25), "-0.3"},
        {F1(2.0), "2.0"},
        {F1(9.96), "10.0"},
        {F1(0.15f * 100), "15.0"},
        // "D2": at least two digits.
        {D2(5), "05"},
        {D2(0), "00"},
        {D2(-5), "-05"},
        {D2(123), "123"},
        // Default text of a float: 7 significant digits, exponent form from 1E+07 and 1E-05.
        {Default(48.7f), "48.7"},
        {Default(0.15f * 100), "15"},
        {Default(1.0f / 3.0f), "0.3333333"},
        {Default(123456.7f), "123456.7"},
        {Default(1234567.0f), "1234567"},
        {Default(1e7f), "1E+07"},
        {Default(0.0001f), "0.0001"},
        {Default(0.00001f), "1E-05"},
        {Default(3.402823466e38f), "3.402823E+38"},
        {Default(-0.5f), "-0.5"},
        {Default(100.0f), "100"},
        {Default(0.0f), "0"},
        // Default text of a double: 15 significant digits.
        {Default(0.1 + 0.2), "0.3"},
        {Default(1.0 / 3.0), "0.333333333333333"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.dotnet);
}

TEST(NumberTextTest, PlainRoundingTakesHalvesToEven) {
    const struct {
        double value;
        int decimals;
        double rounded;
    } cases[] = {{2.5, 0, 2}, {3.5, 0, 4}, {-2.5, 0, -2}, {0.125, 2, 0.12}, {0.375, 2, 0.38}, {1.25, 1, 1.2}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NumberText::RoundHalfEven(c.value, c.decimals), c.rounded)
            << c.value << " at " << c.decimals;
}

TEST(NumberTextTest, QualityAndLevelNamesAreThePlayersOnes) {
    EXPECT_EQ(DisplayName(ItemQuality::普通物品), "普通物品");
    EXPECT_EQ(DisplayName(ItemQuality::神话物品), "神话物品");
    EXPECT_EQ(DisplayName(PlayerLevelDes::凡人), "凡人");
    EXPECT_EQ(DisplayName(PlayerLevelDes::真神), "真神");
    EXPECT_EQ(DisplayName(static_cast<ItemQuality>(99)), "");
}

}  // namespace
