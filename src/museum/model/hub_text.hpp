#pragma once
// Texts and sizes of the museum screen's figures: the seal "{0}/{1}", the coloured forecast of
// tomorrow's seal change, the score in digit pictures, the income line and the bar widths.
#include <string>

#include "core/model/config_enums.hpp"

namespace hub_text {

inline constexpr const char* kColorPositive = "#4DA6FF";
inline constexpr const char* kColorNegative = "#801616";
inline constexpr const char* kColorZero = "#FFFFFF";
// Full width of the seal and San bars, in reference units.
inline constexpr float kBarMaxWidth = 103;

// A number with at most two decimals, trailing zeros dropped ("0.##"): 2.456 -> "2.46",
// 50 -> "50", -1.3 -> "-1.3". Halves round away from zero.
std::string ZeroHashHash(double value);
// "+2.46" in blue above zero, "-1.3" in dark red below, "0" in white; as a colour tag.
std::string Forecast(float netChange);
// One "<sprite=D>" per decimal digit: 1205 -> "<sprite=1><sprite=2><sprite=0><sprite=5>".
std::string ScoreSprites(int score);
// "+" and the income with group separators.
std::string Income(float income);
// "{0}/{1}": the seal value ("0.##") over the maximum.
std::string Seal(float sealValue, int maxSeal);
// value / max of the full width, kept within 0..full (a max of 0 gives 0).
float BarWidth(float value, float max, float full = kBarMaxWidth);
// The Chinese title of a curator level: 凡人 … 真神.
std::string LevelDesName(PlayerLevelDes des);
// "经营{0}天".
std::string OperatingDays(int days);

}  // namespace hub_text
