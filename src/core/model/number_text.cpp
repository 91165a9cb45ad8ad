/*
 * Turns numbers into text in two steps: ToDecimal cuts the value to a fixed count of significant
 * decimal digits, then Fixed rounds those digits to the wanted places. The formatters add sign,
 * grouping or exponent around the result. RoundHalfEven stands apart and works on the binary
 * value. The DisplayName functions map enum values to fixed texts.
 */
#include "core/model/number_text.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace NumberText {

namespace {

// A value as significant decimal digits: value = 0.digits × 10^(exponent + 1), so exponent is the
// power of ten of the first digit. digits holds `precision` digits (or "0" for zero).
struct Decimal {
    bool negative = false;
    // Trailing zeros are trimmed, so 48.7 is held as "487" with exponent 1.
    std::string digits;
    int exponent = 0;
};

Decimal ToDecimal(double value, int precision) {
    Decimal d;
    // Infinity and NaN print without an 'e', which the exponent search below relies on, so they
    // become zero here; FormatGeneral handles them before calling.
    if (value == 0 || !std::isfinite(value)) {
        d.digits = "0";
        return d;
    }
    d.negative = value < 0;
    char buf[64];
    // One digit stands before the point, hence precision - 1 after it. The rounding can carry into
    // the exponent: 9.99999996 at precision 7 prints 1.000000e+01, so the exponent must be read
    // from this text.
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(value));
    // buf: D.DDDDDDe±XX
    for (const char* p = buf; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
    d.exponent = std::atoi(std::strchr(buf, 'e') + 1);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// Integer and fraction digits with exactly `decimals` fraction digits, halves away from zero.
void Fixed(const Decimal& d, int decimals, std::string& intPart, std::string& fracPart) {
    // Place every digit at its power of ten, from 10^max(exponent, 0) down to 10^-decimals.
    const int top = std::max(d.exponent, 0);
    std::string all;  // digits for powers top .. -decimals
    for (int power = top; power >= -decimals; --power) {
        // A negative index is a place above the first digit and an index past the end is a trimmed
        // zero; both yield '0'.
        const int index = d.exponent - power;
        all.push_back(index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0');
    }
    // For 0.25 with one decimal, digits are "25" and exponent is -1, so the kept digits are "02"
    // and next is 1; that '5' rounds them to "03", giving 0.3. A negative next means the value is
    // under a tenth of the last kept place, so nothing rounds up.
    const int next = d.exponent + decimals + 1;  // index of the first dropped digit
    if (next >= 0 && next < static_cast<int>(d.digits.size()) && d.digits[next] >= '5') {
        // Carries through nines: 9.96 with one decimal keeps "99", which turns to "00" and gains a
        // leading 1, giving 10.0.
        int i = static_cast<int>(all.size()) - 1;
        while (i >= 0 && all[i] == '9') all[i--] = '0';
        if (i >= 0)
            ++all[i];
        else
            all.insert(all.begin(), '1');
    }
    // Split from the end, so a digit added by the carry falls into the integer part.
    intPart = all.substr(0, all.size() - static_cast<size_t>(decimals));
    fracPart = all.substr(all.size() - static_cast<size_t>(decimals));
    const auto nonZero = intPart.find_first_not_of('0');
    intPart = nonZero == std::string::npos ? "0" : intPart.substr(nonZero);
}

bool AllZero(const std::string& a, const std::string& b) {
    return a.find_first_not_of('0') == std::string::npos && b.find_first_not_of('0') == std::string::npos;
}

std::string Grouped(const std::string& digits) {
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes in where the digits left are a multiple of three: "12346" gets one before
        // index 2.
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[static_cast<size_t>(i)]);
    }
    return out;
}

std::string FormatN0(double value, int precision) {
    std::string i, f;
    const Decimal d = ToDecimal(value, precision);
    Fixed(d, 0, i, f);
    // The sign is decided after rounding, so -0.4 shows as "0", not "-0".
    return (d.negative && !AllZero(i, f) ? "-" : "") + Grouped(i);
}

std::string FormatFixed(double value, int precision, int decimals, bool trim) {
    std::string i, f;
    const Decimal d = ToDecimal(value, precision);
    Fixed(d, decimals, i, f);
    const bool zero = AllZero(i, f);
    if (trim)
        while (!f.empty() && f.back() == '0') f.pop_back();
    std::string out = (d.negative && !zero ? "-" : "") + i;
    if (!f.empty()) out += "." + f;
    return out;
}

std::string FormatGeneral(double value, int precision) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    const Decimal d = ToDecimal(value, precision);
    if (d.digits == "0") return "0";
    std::string out = d.negative ? "-" : "";
    // At precision 7, 9999999 has exponent 6 and stays plain, while 10000000 has exponent 7 and
    // takes the exponent form.
    if (d.exponent >= precision || d.exponent < -4) {
        out += d.digits.substr(0, 1);
        if (d.digits.size() > 1) out += "." + d.digits.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
        return out + exp;
    }
    std::string i, f;
    // Asks for just enough decimals to reach the last significant digit, so Fixed does not round
    // again: "487" with exponent 1 needs one. Whole numbers such as 1200 would come out negative
    // and are held at 0.
    Fixed(d, std::max(0, static_cast<int>(d.digits.size()) - 1 - d.exponent), i, f);
    while (!f.empty() && f.back() == '0') f.pop_back();
    out += i;
    if (!f.empty()) out += "." + f;
    return out;
}

// A float widened to double shows noise past these digits: 0.15f is about 0.150000006, and seven
// digits bring back 0.15 before a format rounds it.
constexpr int kFloatDigits = 7;
constexpr int kDoubleDigits = 15;

}  // namespace

std::string N0(double value) { return FormatN0(value, kDoubleDigits); }
std::string N0(float value) { return FormatN0(value, kFloatDigits); }
std::string UpToTwoDecimals(double value) { return FormatFixed(value, kDoubleDigits, 2, true); }
std::string UpToTwoDecimals(float value) { return FormatFixed(value, kFloatDigits, 2, true); }
std::string F1(double value) { return FormatFixed(value, kDoubleDigits, 1, false); }
std::string F1(float value) { return FormatFixed(value, kFloatDigits, 1, false); }

std::string D2(int value) {
    // Widened first, because negating the smallest int would overflow.
    const long long v = value;
    char buf[32];
    // The minus is printed apart since a width of 2 would count it, turning -5 into "-5" instead
    // of "-05".
    std::snprintf(buf, sizeof buf, "%s%02lld", v < 0 ? "-" : "", v < 0 ? -v : v);
    return buf;
}

std::string Default(float value) { return FormatGeneral(value, kFloatDigits); }
std::string Default(double value) { return FormatGeneral(value, kDoubleDigits); }

double RoundHalfEven(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // nearbyint follows the current floating-point rounding mode, which sends halves to even by
    // default; changing that mode changes this result.
    return std::nearbyint(value * scale) / scale;
}

}  // namespace NumberText

std::string_view DisplayName(ItemQuality quality) {
    switch (quality) {
        case ItemQuality::普通物品:
            return "普通物品";
        case ItemQuality::非凡道具:
            return "非凡道具";
        case ItemQuality::禁忌道具:
            return "禁忌道具";
        case ItemQuality::圣级物品:
            return "圣级物品";
        case ItemQuality::神话物品:
            return "神话物品";
    }
    // Reached by a value that matches no case, such as an integer cast to the enum.
    return "";
}

std::string_view DisplayName(PlayerLevelDes level) {
    switch (level) {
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
    // A level added to the enum shows as empty text until it gets a case above.
    return "";
}
