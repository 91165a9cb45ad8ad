#pragma once
// Texts of the museum's screens: numbers with group separators ("N0"), the default float text,
// the settlement's coloured change suffixes and the day written in digit pictures.
#include <string>

namespace museum_text {

// Whole number with group separators, halves to even: 13024.5 -> "13,024".
std::string N0(double value);
// The shortest text that reads back to the same float: 48.7f -> "48.7", 20.0f -> "20".
std::string DefaultFloat(float value);
// " <color=#00FF00><size=80%>(+30)</size></color>", red with "-" below zero.
std::string ChangeSuffix(const std::string& absText, bool negative);
// San and seal lines: the value, then its change, each to hundredths: (52.7, -1.2999992) ->
// "52.7 <color=#FF4444><size=80%>(-1.3)</size></color>".
std::string ValueLine(float value, float add);
// The coin line: value and change truncated, both with group separators.
std::string CoinLine(float value, float add);
// One "<sprite index=D>" per decimal digit of |days|.
std::string DigitSprites(int days);

}  // namespace museum_text
