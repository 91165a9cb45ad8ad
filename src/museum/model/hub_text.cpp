/*
 * Turns the museum screen's figures into rich-text strings and bar widths, without touching any
 * state. Forecast and Seal share one two-decimal formatter, so both round alike, while Income
 * borrows the grouped whole-number format of museum_text.
 */
#include "museum/model/hub_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "museum/model/museum_text.hpp"

namespace hub_text {

std::string ZeroHashHash(double value) {
    if (!std::isfinite(value)) return "0";
    // Round to hundredths away from zero on the decimal value (2.455 -> 2.46), through an
    // integer count of hundredths so that binary noise never shows.
    const double scaled = std::fabs(value) * 100.0;
    // The tiny nudge lifts a product that landed just under a half: 245.49999999999997 still
    // becomes 246.
    long long hundredths = static_cast<long long>(std::floor(scaled + 0.5 + 1e-9));
    // Tested before the sign is written, so -0.004 gives "0" and not "-0".
    if (hundredths == 0) return "0";
    std::string out = value < 0 ? "-" : "";
    out += std::to_string(hundredths / 100);
    // Tens and units are written separately to keep an inner zero and drop a trailing one: 5
    // hundredths give ".05", 50 give ".5".
    const int frac = static_cast<int>(hundredths % 100);
    if (frac != 0) {
        out += '.';
        out += static_cast<char>('0' + frac / 10);
        if (frac % 10 != 0) out += static_cast<char>('0' + frac % 10);
    }
    return out;
}

std::string Forecast(float netChange) {
    std::string text, colour;
    // Only the gain needs a sign added, as the formatter writes the minus itself. NaN fails both
    // comparisons and ends as a white "0".
    if (netChange > 0) {
        text = "+" + ZeroHashHash(netChange);
        colour = kColorPositive;
    } else if (netChange < 0) {
        text = ZeroHashHash(netChange);
        colour = kColorNegative;
    } else {
        text = "0";
        colour = kColorZero;
    }
    return "<color=" + colour + ">" + text + "</color>";
}

std::string ScoreSprites(int score) {
    // Widened before abs so that the lowest int can be negated too; the sign is dropped.
    const std::string digits = std::to_string(std::abs(static_cast<long long>(score)));
    std::string out;
    for (char c : digits) out += std::string("<sprite=") + c + ">";
    return out;
}

std::string Income(float income) { return "+" + museum_text::N0(income); }

std::string Seal(float sealValue, int maxSeal) {
    return ZeroHashHash(sealValue) + "/" + std::to_string(maxSeal);
}

float BarWidth(float value, float max, float full) {
    // Written as a negated test so that a NaN max is refused along with zero and negative ones.
    if (!(max > 0) || !std::isfinite(value)) return 0;
    return std::clamp(value / max, 0.0f, 1.0f) * full;
}

std::string LevelDesName(PlayerLevelDes des) {
    switch (des) {
        case PlayerLevelDes::凡人:
            return "凡人";
        case PlayerLevelDes::非凡者:
            return "非凡者";
        case PlayerLevelDes::资深者:
            return "资深者";
        case PlayerLevelDes::守护者:
            return "守护者";
        case PlayerLevelDes::圣者:
            return "圣者";
        case PlayerLevelDes::天使:
            return "天使";
        case PlayerLevelDes::真神:
            return "真神";
    }
    // Reached only by a value outside the named levels.
    return "凡人";
}

std::string OperatingDays(int days) { return "经营" + std::to_string(days) + "天"; }

}  // namespace hub_text
