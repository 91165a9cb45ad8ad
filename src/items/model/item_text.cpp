/*
 * Builds the display strings of the item screens: formatted numbers, scores as sprite tags, the
 * exhibit line and the affix rows. The functions hold no state and leave number formatting to
 * NumberText.
 */
#include "items/model/item_text.hpp"

#include <fmt/format.h>

#include <cmath>

#include "core/model/number_text.hpp"

namespace ItemText {

// The number formats are the shared ones; these names are the item screens'.
std::string N0(double value) { return NumberText::N0(value); }

std::string TwoDecimals(double value) { return NumberText::UpToTwoDecimals(value); }

// A score of 105 becomes the sprites 1, 0 and 5. The digit test drops a minus sign, which has no
// sprite here.
std::string BuildScoreSpriteText(int score) {
    std::string out;
    for (char c : std::to_string(score))
        if (c >= '0' && c <= '9') out += fmt::format("<sprite={0}>", c - '0');
    return out;
}

std::string BuildUnknownScoreText(int count) {
    std::string out;
    // A count of zero or less gives an empty string.
    for (int i = 0; i < count; ++i) out += "<sprite=10>";
    return out;
}

std::string ExhibitDaysLine(int exhibitDays) {
    const double chance = std::fabs((exhibitDays - 1) * 0.05) * 100.0;
    return fmt::format("{0}天 {1}%概率污染", exhibitDays, TwoDecimals(chance));
}

AffixRowText AffixRow(AffixEffect effect, float value, bool isPolluted, const std::string& mapName) {
    switch (effect) {
        case AffixEffect::AttackSpeed:
            return {"攻速", "+" + NumberText::Default(value)};
        case AffixEffect::Attack:
            return {"攻击", "+" + NumberText::Default(value)};
        case AffixEffect::HP:
            return {"生命值", "+" + NumberText::Default(value)};
        case AffixEffect::ExhibitIncome:
            return {"展品收益", "X" + NumberText::Default(value)};
        case AffixEffect::PurifyMap:
            // The label carries the whole text of this row, so the value stays empty.
            return {isPolluted ? "失效" : mapName + "广告净化", ""};
        case AffixEffect::ValueBonus:
            // The value is a fraction: 0.15 shows as "+15%", with the float's rounding noise
            // trimmed.
            return {"物品价值提升", "+" + TwoDecimals(static_cast<double>(value) * 100.0) + "%"};
    }
    return {"", ""};
}

}  // namespace ItemText
