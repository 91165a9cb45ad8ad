#pragma once
// Palettes: evenly spaced colour stops sampled as a gradient, and small colour helpers.
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/base/types.hpp"

namespace engine {

class Palette {
  public:
    Palette() = default;
    explicit Palette(std::vector<Color> stops) : stops_(std::move(stops)) {}
    // "#RRGGBB" stops; malformed ones are skipped.
    static Palette FromHex(std::initializer_list<std::string_view> hex);

    bool Empty() const { return stops_.empty(); }
    std::size_t Size() const { return stops_.size(); }
    const Color& operator[](std::size_t i) const { return stops_[i]; }
    // t in [0, 1] across the stops, blended between neighbours; white when empty.
    Color Sample(float t) const;
    // The stop nearest to t, without blending (flat bands).
    Color Band(float t) const;

  private:
    std::vector<Color> stops_;
};

// amount > 0 towards white, < 0 towards black; alpha kept.
Color Shade(Color c, float amount);
// Source-over blend of c onto dst.
Color BlendOver(Color dst, Color c);

}  // namespace engine
