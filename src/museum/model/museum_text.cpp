/*
 * Builds the number texts of the settlement lines, each a current value followed by its coloured
 * change. ValueLine and CoinLine first reduce both numbers to the precision shown, then pass the
 * change's magnitude and its sign separately to ChangeSuffix.
 */
#include "museum/model/museum_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace museum_text {

std::string N0(double value) {
    const double r = std::nearbyint(value);
    std::string digits = std::to_string(static_cast<long long>(std::llabs(static_cast<long long>(r))));
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes in wherever a multiple of three digits remains: in 13024 that is before
        // index 2, giving 13,024.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return (r < 0 ? "-" : "") + out;
}

std::string DefaultFloat(float value) {
    // Also catches negative zero, which would otherwise print as "-0".
    if (value == 0) return "0";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), value);
    if (ec != std::errc()) return "0";
    std::string s(buf, end);
    // Exponent forms only for very large or small values; the game's values never reach them.
    return s;
}

std::string ChangeSuffix(const std::string& absText, bool negative) {
    return std::string(" <color=") + (negative ? "#FF4444" : "#00FF00") + "><size=80%>(" +
           (negative ? "-" : "+") + absText + ")</size></color>";
}

std::string ValueLine(float value, float add) {
    // Hundredths are the finest step the seal moves by; float noise past them is not shown.
    auto hundredths = [](float v) {
        // Computed in double, then cut back to float so the shortest text is clean: -1.2999992
        // becomes -130 hundredths and prints as 1.3 after the minus.
        return static_cast<float>(std::nearbyint(static_cast<double>(v) * 100) / 100);
    };
    return DefaultFloat(hundredths(value)) + ChangeSuffix(DefaultFloat(std::fabs(hundredths(add))), add < 0);
}

std::string CoinLine(float value, float add) {
    // Truncated before N0 can round: 99.9 coins read 99, not 100.
    const double v = std::trunc(static_cast<double>(value));
    const double a = std::trunc(static_cast<double>(add));
    return N0(v) + ChangeSuffix(N0(std::fabs(a)), a < 0);
}

std::string DigitSprites(int days) {
    const std::string digits = std::to_string(std::abs(days));
    std::string out;
    for (char c : digits) out += "<sprite index=" + std::string(1, c) + ">";
    return out;
}

}  // namespace museum_text
