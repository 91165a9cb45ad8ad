/*
 * Clamps a view centre so that the view stays inside the bounding box of a set of points, each
 * axis on its own.
 */
#include "engine/render/camera_math.hpp"

#include <algorithm>
#include <limits>

namespace engine {

Vec2 ConfineToPolygon(Vec2 p, Vec2 he, std::span<const Vec2> poly) {
    if (poly.empty()) return p;
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (Vec2 v : poly) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    auto clampAxis = [](float v, float lo, float hi, float half) {
        // Also keeps clamp's limits in order: lo 0, hi 6, half 5 would give 5 and 1.
        if (hi - lo <= 2 * half) return (lo + hi) * 0.5f;
        return std::clamp(v, lo + half, hi - half);
    };
    return {clampAxis(p.x, x0, x1, he.x), clampAxis(p.y, y0, y1, he.y)};
}

}  // namespace engine
