// The number formats and affix texts of the item screens.
#include "items/model/item_text.hpp"

#include <gtest/gtest.h>

namespace {

// Checks the text helpers of the item screens by comparing whole strings, from plain numbers
// through sprite tags to affix rows. The helpers take all they need as arguments, so no tables or
// fixture are set up.
struct FormatCase {
    double value;
    const char* n0;
    const char* twoDecimals;
};

TEST(ItemTextTest, NumberFormats) {
    // Halves round away from zero: -1234.5 becomes -1,235. The double nearest to 2.675 lies
    // slightly below it, yet 2.68 is expected, so printing the raw binary value to two places
    // would fail. A small negative that rounds to zero must lose its minus sign.
    const FormatCase cases[] = {
        {0, "0", "0"},
        {12345.6, "12,346", "12345.6"},
        {999.5, "1,000", "999.5"},
        {1000000, "1,000,000", "1000000"},
        {-1234.5, "-1,235", "-1234.5"},
        {0.15, "0", "0.15"},
        {15.000001, "15", "15"},
        {2.675, "3", "2.68"},
        {-0.001, "0", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ItemText::N0(c.value), c.n0) << c.value;
        EXPECT_EQ(ItemText::TwoDecimals(c.value), c.twoDecimals) << c.value;
    }
}

TEST(ItemTextTest, ScoreDigits) {
    // Each decimal digit becomes the sprite of the same index, with no thousands separator. A
    // negative score shows its digits without a sign.
    EXPECT_EQ(ItemText::BuildScoreSpriteText(1067), "<sprite=1><sprite=0><sprite=6><sprite=7>");
    EXPECT_EQ(ItemText::BuildScoreSpriteText(0), "<sprite=0>");
    EXPECT_EQ(ItemText::BuildScoreSpriteText(-5), "<sprite=5>");
    // The argument is the number of places, not a score: sprite 10 is repeated that many times,
    // and zero places give an empty string.
    EXPECT_EQ(ItemText::BuildUnknownScoreText(3), "<sprite=10><sprite=10><sprite=10>");
    EXPECT_EQ(ItemText::BuildUnknownScoreText(0), "");
}

TEST(ItemTextTest, AffixRows) {
    struct Case {
        AffixEffect effect;
        float value;
        bool polluted;
        const char* label;
        const char* shown;
    };
    const Case cases[] = {
        {AffixEffect::AttackSpeed, 0.5f, false, "攻速", "+0.5"},
        {AffixEffect::Attack, 3, false, "攻击", "+3"},
        {AffixEffect::HP, 15, false, "生命值", "+15"},
        {AffixEffect::ExhibitIncome, 2, false, "展品收益", "X2"},
        {AffixEffect::PurifyMap, 0, false, "灰雾镇广告净化", ""},
        {AffixEffect::PurifyMap, 0, true, "失效", ""},
        // A float times 100 is printed through "0.##": never "+15.000001%".
        {AffixEffect::ValueBonus, 0.15f, false, "物品价值提升", "+15%"},
        {AffixEffect::ValueBonus, 0.123f, false, "物品价值提升", "+12.3%"},
    };
    for (const auto& c : cases) {
        // The map name appears only in the label of a purify row. Pollution replaces that label
        // with 失效, and a purify row has no value text either way.
        const auto row = ItemText::AffixRow(c.effect, c.value, c.polluted, "灰雾镇");
        EXPECT_EQ(row.label, c.label);
        EXPECT_EQ(row.value, c.shown) << c.label;
    }
}

TEST(ItemTextTest, ExhibitDaysLine) {
    EXPECT_EQ(ItemText::ExhibitDaysLine(0), "0天 5%概率污染");
    EXPECT_EQ(ItemText::ExhibitDaysLine(1), "1天 0%概率污染");
    EXPECT_EQ(ItemText::ExhibitDaysLine(31), "31天 150%概率污染");
}

}  // namespace
