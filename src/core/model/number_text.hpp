#pragma once
// The number texts the game shows, as the original runtime formats them: a float keeps 7
// significant digits and a double 15 before any format applies, and a format's own rounding
// takes halves away from zero. RoundHalfEven is the other rounding the texts use (the one of a
// plain "round to n decimals"), for values that are rounded before they are shown.
#include <string>
#include <string_view>

#include "core/model/config_enums.hpp"

namespace NumberText {

// "N0": no decimals, "," between thousands: 12345.6 -> "12,346", 2.5 -> "3".
std::string N0(double value);
std::string N0(float value);
inline std::string N0(int value) { return N0(static_cast<double>(value)); }
inline std::string N0(long long value) { return N0(static_cast<double>(value)); }
// "0.##": at most two decimals, no trailing zeros: 0.15 -> "0.15", 2.5 -> "2.5", 15.000001 -> "15".
std::string UpToTwoDecimals(double value);
std::string UpToTwoDecimals(float value);
// "F1": exactly one decimal: 3.14159 -> "3.1", 0.25 -> "0.3".
std::string F1(double value);
std::string F1(float value);
// "D2": at least two digits: 5 -> "05", -5 -> "-05", 123 -> "123".
std::string D2(int value);
// The default text of a float: at most 7 significant digits, no trailing zeros, exponent form
// from 1E+07 and from 1E-05 down: 48.7f -> "48.7", 0.15f * 100 -> "15", 1e7f -> "1E+07".
std::string Default(float value);
// The default text of a double: the same with 15 significant digits.
std::string Default(double value);

// Rounds to the given decimals, halves to the even neighbour: 2.5 -> 2, 0.125 at 2 -> 0.12.
double RoundHalfEven(double value, int decimals = 0);

}  // namespace NumberText

// The Chinese names players see for a quality and a curator level.
std::string_view DisplayName(ItemQuality quality);
std::string_view DisplayName(PlayerLevelDes level);
