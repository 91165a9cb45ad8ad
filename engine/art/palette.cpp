/*
 * Turns colour stops into a blended gradient (Sample, n stops over n - 1 intervals) or flat slices
 * (Band, n equal parts), and supplies tint and alpha-blend helpers.
 */
#include "engine/art/palette.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Palette Palette::FromHex(std::initializer_list<std::string_view> hex) {
    std::vector<Color> stops;
    for (auto h : hex)
        if (auto c = Color::Parse(h)) stops.push_back(*c);
    return Palette(std::move(stops));
}

Color Palette::Sample(float t) const {
    if (stops_.empty()) return Color::White();
    // Written as !(t > 0) so that NaN also lands on the first stop instead of reaching the index
    // cast.
    if (stops_.size() == 1 || !(t > 0)) return stops_.front();
    if (t >= 1) return stops_.back();
    // With 3 stops, t = 0.75 gives x = 1.5, halfway between stops 1 and 2.
    float x = t * static_cast<float>(stops_.size() - 1);
    std::size_t i = static_cast<std::size_t>(x);
    return Color::Lerp(stops_[i], stops_[i + 1], x - static_cast<float>(i));
}

Color Palette::Band(float t) const {
    if (stops_.empty()) return Color::White();
    float x = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(stops_.size());
    // t = 1 gives x equal to the size, one past the end, hence the min.
    return stops_[std::min(stops_.size() - 1, static_cast<std::size_t>(x))];
}

Color Shade(Color c, float amount) {
    Color target = amount >= 0 ? Color{255, 255, 255, c.a} : Color{0, 0, 0, c.a};
    return Color::Lerp(c, target, std::clamp(std::abs(amount), 0.0f, 1.0f));
}

Color BlendOver(Color dst, Color c) {
    if (c.a == 255) return c;
    // Leaving here for zero alpha also keeps oa above zero in the divisions below.
    if (c.a == 0) return dst;
    float sa = c.a / 255.0f, da = dst.a / 255.0f;
    float oa = sa + da * (1 - sa);
    auto ch = [&](std::uint8_t s, std::uint8_t d) {
        return static_cast<std::uint8_t>(std::lround((s * sa + d * da * (1 - sa)) / oa));
    };
    return {ch(c.r, dst.r), ch(c.g, dst.g), ch(c.b, dst.b), static_cast<std::uint8_t>(std::lround(oa * 255))};
}

}  // namespace engine
