/*
 * Implements the helpers that need no template: random draws, grid key parsing, text compression
 * and half-even rounding. Draws go through SharedRandom, except in CheckProbability, which makes
 * its own generator. DrawBelow supplies the number that the weighted choice in the header compares
 * with its running sum.
 */
#include "core/model/utility.hpp"

#include <cmath>
#include <limits>
#include <numbers>

#include "core/model/utility_text.hpp"
#include "engine/base/codec.hpp"

long long Utility::DrawBelow(long long bound) {
    if (bound <= std::numeric_limits<int>::max()) return SharedRandom::Range(0, static_cast<int>(bound));
    // Bounds beyond int scale a double instead; the product can round up to bound, hence the cap
    // at bound - 1.
    double u = SharedRandom::NextDouble();
    long long r = static_cast<long long>(u * static_cast<double>(bound));
    return r >= bound ? bound - 1 : r;
}

// NaN also yields false, because the first test is negated.
bool Utility::CheckProbability(double probability) {
    // A chance of 0 never fires, even on a draw of exactly 0.
    if (!(probability > 0)) return false;
    if (probability >= 1) return true;
    FreshRandom fresh;
    return probability >= fresh.NextDouble();
}

// Box-Muller transform: two uniform draws make one standard normal value, which is then scaled and
// shifted.
float Utility::RandomGaussian(float mean, float standardDeviation) {
    double u1 = SharedRandom::Range(0.0f, 1.0f);
    double u2 = SharedRandom::Range(0.0f, 1.0f);
    // u1 may be exactly 1: keep the logarithm finite.
    double tail = std::max(1.0 - u1, std::numeric_limits<double>::min());
    double z = std::sqrt(-2.0 * std::log(tail)) * std::cos(2.0 * std::numbers::pi * u2);
    return static_cast<float>(mean + standardDeviation * z);
}

// The thresholds are cumulative: a draw of 0.8 is past 0.75 but below 0.9, so it gives 3.
int Utility::RollAffixCount() {
    double r = SharedRandom::NextDouble();
    if (r < 0.55) return 1;
    if (r < 0.75) return 2;
    if (r < 0.9) return 3;
    return 4;
}

// "3_-2" gives (3, -2, 0); "1_2_3" fails on its second underscore. The early reset keeps old
// coordinates from surviving a failure.
bool Utility::TryParseGridPos(std::string_view gridPos, CellPos& cellPos) {
    cellPos = CellPos{};
    auto sep = gridPos.find('_');
    if (sep == std::string_view::npos || gridPos.find('_', sep + 1) != std::string_view::npos) return false;
    int x = 0, y = 0;
    if (!TextUtil::TryParseInt(gridPos.substr(0, sep), x) ||
        !TextUtil::TryParseInt(gridPos.substr(sep + 1), y))
        return false;
    cellPos = CellPos{x, y, 0};
    return true;
}

std::vector<std::uint8_t> Utility::CompressString(std::string_view text) {
    return engine::codec::GzipCompress(text);
}

std::optional<std::string> Utility::DecompressString(const std::vector<std::uint8_t>& bytes) {
    return engine::codec::GzipDecompress(bytes);
}

double Utility::RoundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    double fl = std::floor(value);
    double diff = value - fl;
    if (diff > 0.5) return fl + 1;
    if (diff < 0.5) return fl;
    // An exact half goes by the parity of the floor: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
    return std::fmod(fl, 2.0) == 0 ? fl : fl + 1;
}

double Utility::RoundHalfEven(double value, int decimals) {
    double scale = std::pow(10.0, decimals);
    return RoundHalfEven(value * scale) / scale;
}
