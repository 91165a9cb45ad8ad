// The museum screen's texts: the forecast's colour and rounding, the score in digit pictures,
// the seal line, the income, and the bar widths; the day's settlement lines.
#include "museum/model/hub_text.hpp"

#include <gtest/gtest.h>

#include "museum/model/museum_text.hpp"

namespace {

// Pins the exact strings and bar widths that hub_text and museum_text give for literal inputs. No
// save store or configuration is set up, so each test stands alone and the result depends on the
// arguments. The expected texts hold the whole rich-text markup, so a changed colour code, tag or
// rounding rule fails here.
TEST(HubText, ForecastColourAndRounding) {
    struct Case {
        float net;
        const char* text;
    };
    // The sign picks both the colour and the prefix, and zero has neither. Negative zero is listed
    // because printing it as it stands would give "-0".
    for (Case c : {Case{-1.3f, "<color=#801616>-1.3</color>"}, Case{2.456f, "<color=#4DA6FF>+2.46</color>"},
                   Case{0.0f, "<color=#FFFFFF>0</color>"}, Case{-0.0f, "<color=#FFFFFF>0</color>"},
                   Case{3.0f, "<color=#4DA6FF>+3</color>"}, Case{-30.0f, "<color=#801616>-30</color>"},
                   Case{1.2f, "<color=#4DA6FF>+1.2</color>"}})
        EXPECT_EQ(hub_text::Forecast(c.net), c.text) << c.net;
}

TEST(HubText, ZeroHashHash) {
    struct Case {
        double v;
        const char* text;
    };
    // Rounding to hundredths comes first, then trailing zeros and a bare point go: 99.999 becomes
    // 100.00 and then "100", 0.004 becomes "0".
    for (Case c : {Case{50, "50"}, Case{48.7, "48.7"}, Case{2.455, "2.46"}, Case{0.004, "0"},
                   Case{-1.3, "-1.3"}, Case{99.999, "100"}, Case{1234.5, "1234.5"}})
        EXPECT_EQ(hub_text::ZeroHashHash(c.v), c.text) << c.v;
}

TEST(HubText, ScoreInDigitPictures) {
    EXPECT_EQ(hub_text::ScoreSprites(1205), "<sprite=1><sprite=2><sprite=0><sprite=5>");
    // Zero still needs one picture; a loop that divides until nothing is left would give an empty
    // text.
    EXPECT_EQ(hub_text::ScoreSprites(0), "<sprite=0>");
}

TEST(HubText, SealIncomeAndDays) {
    EXPECT_EQ(hub_text::Seal(50, 100), "50/100");
    EXPECT_EQ(hub_text::Seal(48.75f, 100), "48.75/100");
    EXPECT_EQ(hub_text::Income(0), "+0");
    EXPECT_EQ(hub_text::Income(13024), "+13,024");
    EXPECT_EQ(hub_text::OperatingDays(1), "经营1天");
}

TEST(SettlementText, CoinsTruncateBeforeTheirSeparatorsAndChangesTakeTheirColour) {
    using museum_text::CoinLine;
    using museum_text::ValueLine;
    // Each prefix opens two tags and already holds the sign, so the expected texts go on with the
    // bare magnitude.
    const std::string up = "<color=#00FF00><size=80%>(+", down = "<color=#FF4444><size=80%>(-";
    struct Case {
        std::string text, expected;
    };
    // Coins are cut, not rounded: 13024.8 shows 13,024 and 678.9 shows 678. ValueLine keeps up to
    // two decimals instead, so 48.7 stays 48.7.
    const Case cases[] = {
        {CoinLine(13024.8f, 678.9f), "13,024 " + up + "678)</size></color>"},
        {CoinLine(999.99f, -1234.7f), "999 " + down + "1,234)</size></color>"},
        {CoinLine(0, -0.5f), "0 " + up + "0)</size></color>"},  // a change below one coin is none
        {ValueLine(20, -30), "20 " + down + "30)</size></color>"},
        {ValueLine(48.7f, 1.3f), "48.7 " + up + "1.3)</size></color>"},
        {ValueLine(100, 0), "100 " + up + "0)</size></color>"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(SettlementText, TheDayIsOneDigitPictureADigit) {
    EXPECT_EQ(museum_text::DigitSprites(0), "<sprite index=0>");
    EXPECT_EQ(museum_text::DigitSprites(7), "<sprite index=7>");
    EXPECT_EQ(museum_text::DigitSprites(120), "<sprite index=1><sprite index=2><sprite index=0>");
    // The minus sign has no picture and is dropped.
    EXPECT_EQ(museum_text::DigitSprites(-21), "<sprite index=2><sprite index=1>");
}

TEST(HubText, BarWidthStaysInsideItsTrack) {
    // Half of the default track is 51.5, so the track is 103 wide when no third argument is given.
    EXPECT_FLOAT_EQ(hub_text::BarWidth(50, 100), 51.5f);
    EXPECT_FLOAT_EQ(hub_text::BarWidth(100, 100, 520), 520.0f);
    EXPECT_FLOAT_EQ(hub_text::BarWidth(130, 100, 520), 520.0f) << "a San above the maximum fills the bar";
    EXPECT_FLOAT_EQ(hub_text::BarWidth(-5, 100, 520), 0.0f);
    // The zero maximum needs its own check: 5 / 0 is infinity in floats, which clamping alone
    // would turn into a full bar.
    EXPECT_FLOAT_EQ(hub_text::BarWidth(5, 0, 520), 0.0f) << "no maximum, no bar";
}

TEST(HubText, LevelTitles) {
    EXPECT_EQ(hub_text::LevelDesName(PlayerLevelDes::凡人), "凡人");
    EXPECT_EQ(hub_text::LevelDesName(PlayerLevelDes::非凡者), "非凡者");
    EXPECT_EQ(hub_text::LevelDesName(PlayerLevelDes::真神), "真神");
}

}  // namespace
