#pragma once
// Texts of the item screens that follow fixed number formats: the coin amounts (thousands
// separators, no decimals), values with at most two decimals, the score as digit sprites and the
// affix rows.
#include <string>

#include "core/model/config_rows.hpp"

namespace ItemText {

// Rounded half away from zero, "," between thousands: 12345.6 -> "12,346".
std::string N0(double value);
// At most two decimals, no trailing zeros: 0.15 -> "0.15", 15.000001 -> "15", 2.5 -> "2.5".
std::string TwoDecimals(double value);
// One "<sprite=d>" per decimal digit of the score.
std::string BuildScoreSpriteText(int score);
// "<sprite=10>" count times: the hidden digit.
std::string BuildUnknownScoreText(int count);
// "{0}天 {1}%概率污染" with the exhibit days and the chance the label shows for them.
std::string ExhibitDaysLine(int exhibitDays);

struct AffixRowText {
    std::string label;
    std::string value;
};
// Label and value of an affix row; mapName is the purify affix's map name (may be empty).
AffixRowText AffixRow(AffixEffect effect, float value, bool isPolluted, const std::string& mapName);

}  // namespace ItemText
