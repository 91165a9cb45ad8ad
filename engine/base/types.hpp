/*
 * Defines plain value types whose operations return new values, apart from the compound
 * assignments of Vec2. Positions and sizes are floats with no unit attached, and rectangles call
 * their larger y edge the top. Colours hold 8 bits a channel, so their float operations scale to
 * 0..255 and round back, and text colours enter through a parser that reports malformed input as
 * an empty optional.
 */
#pragma once
// Small value types shared by drawing, text and UI code.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Does not check the divisor: s must not be zero if the result is to stay finite.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    float Length() const { return std::sqrt(x * x + y * y); }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    // t is not clamped: 0 gives a, 1 gives b, and values outside that range extrapolate along the
    // line.
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    friend constexpr bool operator==(Vec2, Vec2) = default;
};

// Axis-aligned rectangle: x, y is the minimum corner.
struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr float Right() const { return x + w; }
    constexpr float Top() const { return y + h; }
    constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    // All four edges count as inside, so a point on the border shared by two adjacent rectangles
    // is in both.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr bool Empty() const { return w <= 0 || h <= 0; }
    // Takes the larger minimum and the smaller maximum on each axis. Spans 0..10 and 6..20 give x
    // 6, w 4; for 0..10 and 15..20 the width would be -5 and is raised to 0, which makes Empty()
    // true.
    static RectF Intersect(const RectF& a, const RectF& b) {
        float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        float x1 = std::min(a.Right(), b.Right()), y1 = std::min(a.Top(), b.Top());
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    friend constexpr bool operator==(const RectF&, const RectF&) = default;
};

// The default is opaque white, which leaves a colour unchanged when used as a tint.
struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color() = default;
    constexpr Color(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}
    // From floats in 0..1.
    static Color FromFloat(float r, float g, float b, float a = 1.0f) {
        auto c = [](float v) {
            // Clamping comes first so the cast always fits a byte; 0.5 becomes 127.5 and rounds to
            // 128.
            return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        return {c(r), c(g), c(b), c(a)};
    }
    // "#RRGGBB" or "#RRGGBBAA" (the hash is optional); nothing when malformed.
    static std::optional<Color> Parse(std::string_view hex);
    // Like Parse, for literals known to be well formed.
    static Color Hex(std::string_view hex) { return Parse(hex).value_or(Color{255, 0, 255}); }
    constexpr Color WithAlpha(std::uint8_t alpha) const { return {r, g, b, alpha}; }
    // Scales the present alpha rather than replacing it: alpha 200 with f = 0.5 gives 100. Since f
    // is clamped to 0..1, this can only fade, not strengthen.
    Color MulAlpha(float f) const {
        return {r, g, b, static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * a))};
    }
    // Component-wise multiplication, as a tint.
    constexpr Color operator*(Color o) const {
        // The products are computed as int, so 255 * 255 does not overflow; division drops the
        // fraction, so 128 * 128 / 255 gives 64.
        return {static_cast<std::uint8_t>(r * o.r / 255), static_cast<std::uint8_t>(g * o.g / 255),
                static_cast<std::uint8_t>(b * o.b / 255), static_cast<std::uint8_t>(a * o.a / 255)};
    }
    // Expects t in 0..1, as the result is cast to a byte without clamping. From 10 to 20 at t =
    // 0.25 gives 12.5, rounded to 13.
    static Color Lerp(Color x, Color y, float t) {
        auto l = [t](std::uint8_t p, std::uint8_t q) {
            return static_cast<std::uint8_t>(std::lround(p + (static_cast<float>(q) - p) * t));
        };
        return {l(x.r, y.r), l(x.g, y.g), l(x.b, y.b), l(x.a, y.a)};
    }
    friend constexpr bool operator==(Color, Color) = default;

    static constexpr Color White() { return {255, 255, 255, 255}; }
    static constexpr Color Black() { return {0, 0, 0, 255}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// Reads two digits per channel: "#FF8000" gives 255, 128, 0 and, with no fourth pair, alpha 255.
inline std::optional<Color> Color::Parse(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    auto nib = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::uint8_t v[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        int hi = nib(hex[2 * i]), lo = nib(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        v[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Color{v[0], v[1], v[2], v[3]};
}

}  // namespace engine
