#include "items/model/item_text.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

namespace ItemText {

namespace {

// Half away from zero at the given number of decimals, as the shown formats round.
double RoundAway(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // A small nudge keeps values like 2.675f (stored as 2.67499...) from rounding down.
    const double scaled = value * scale;
    const double nudged = scaled + (scaled >= 0 ? 1e-9 : -1e-9) * std::max(1.0, std::fabs(scaled));
    return std::round(nudged) / scale;
}

}  // namespace

std::string N0(double value) {
    const double rounded = RoundAway(value, 0);
    const bool negative = rounded < 0;
    std::string digits = fmt::format("{:.0f}", std::fabs(rounded));
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[static_cast<size_t>(i)]);
    }
    return negative && out != "0" ? "-" + out : out;
}

std::string TwoDecimals(double value) {
    const double rounded = RoundAway(value, 2);
    std::string s = fmt::format("{:.2f}", rounded);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

std::string BuildScoreSpriteText(int score) {
    std::string out;
    for (char c : std::to_string(score))
        if (c >= '0' && c <= '9') out += fmt::format("<sprite={0}>", c - '0');
    return out;
}

std::string BuildUnknownScoreText(int count) {
    std::string out;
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
            return {"攻速", fmt::format("+{}", value)};
        case AffixEffect::Attack:
            return {"攻击", fmt::format("+{}", value)};
        case AffixEffect::HP:
            return {"生命值", fmt::format("+{}", value)};
        case AffixEffect::ExhibitIncome:
            return {"展品收益", fmt::format("X{}", value)};
        case AffixEffect::PurifyMap:
            return {isPolluted ? "失效" : mapName + "广告净化", ""};
        case AffixEffect::ValueBonus:
            return {"物品价值提升", "+" + TwoDecimals(static_cast<double>(value) * 100.0) + "%"};
    }
    return {"", ""};
}

}  // namespace ItemText
