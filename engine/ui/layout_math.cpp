/*
 * Computes rectangles and sizes from plain values, without touching any UI object. The linear and
 * grid groups each have a measuring function and a placing one; the grid pair shares
 * GridLayoutShape so that both agree on rows and columns. The linear functions run the same code
 * for both axes, with index 0 for x and 1 for y. Group results use y down from the top-left
 * corner, whereas ChildRect works with y up.
 */
#include "engine/ui/layout_math.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

// Depends on TextAnchor listing its values row by row, three to a row. MiddleRight is 5, so x is
// (5 % 3) * 0.5 = 1 and y is (5 / 3) * 0.5 = 0.5.
Vec2 AnchorFractions(TextAnchor a) {
    int i = static_cast<int>(a);
    return {(i % 3) * 0.5f, (i / 3) * 0.5f};
}

float CanvasScale(Vec2 screen, Vec2 reference, float match) {
    // Non-positive sizes would break the divisions and logarithms below, so they give a neutral
    // scale.
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
    float lw = std::log2(screen.x / reference.x), lh = std::log2(screen.y / reference.y);
    // Blending the logarithms makes doubling and halving weigh the same. If the width ratio is 2
    // and the height ratio 1, match 0.5 gives 2 to the power 0.5, about 1.41, not 1.5.
    return std::exp2(lw + (lh - lw) * std::clamp(match, 0.0f, 1.0f));
}

RectF ChildRect(const RectF& p, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 sizeDelta) {
    float x0 = p.x + p.w * aMin.x, x1 = p.x + p.w * aMax.x;
    float y0 = p.y + p.h * aMin.y, y1 = p.y + p.h * aMax.y;
    // With stretched anchors sizeDelta is a difference, not a size: a parent 400 wide, anchors 0
    // to 1 and sizeDelta.x of -20 give a width of 380, which a centred pivot at position 0 places
    // at x = 10.
    float w = (x1 - x0) + sizeDelta.x, h = (y1 - y0) + sizeDelta.y;
    // The pivot sits at the anchor reference point plus the anchored position.
    float px = x0 + (x1 - x0) * pivot.x + pos.x;
    float py = y0 + (y1 - y0) * pivot.y + pos.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

namespace {

float PadAlong(const Padding& p, int axis) { return axis == 0 ? p.left + p.right : p.top + p.bottom; }
float PadStart(const Padding& p, int axis) { return axis == 0 ? p.left : p.top; }

}  // namespace

// Along the group's direction child sizes add up, and across it the largest one counts. A
// horizontal group with preferred widths 50 and 70, spacing 10 and padding 5 on both sides prefers
// 140; child heights of 20 and 30 give 30 plus the vertical padding.
LayoutSizes LinearLayoutSize(const LinearLayoutSettings& s, std::span<const LayoutSizes> kids) {
    LayoutSizes out;
    int along = s.vertical ? 1 : 0;
    for (int axis = 0; axis < 2; ++axis) {
        bool force = axis == 0 ? s.forceExpandWidth : s.forceExpandHeight;
        float mn = 0, pr = 0, fl = 0;
        for (const auto& k : kids) {
            float kf = std::max(k.flexible[axis], force ? 1.0f : 0.0f);
            if (axis == along) {
                mn += k.min[axis];
                pr += std::max(k.preferred[axis], k.min[axis]);
                fl += kf;
            } else {
                mn = std::max(mn, k.min[axis]);
                pr = std::max(pr, std::max(k.preferred[axis], k.min[axis]));
                fl = std::max(fl, kf);
            }
        }
        // The empty check also keeps the unsigned size() - 1 from wrapping around. A group without
        // children measures as its padding alone.
        if (axis == along && !kids.empty()) {
            float gaps = s.spacing * static_cast<float>(kids.size() - 1);
            mn += gaps;
            pr += gaps;
        }
        out.min[axis] = mn + PadAlong(s.padding, axis);
        out.preferred[axis] = pr + PadAlong(s.padding, axis);
        out.flexible[axis] = fl;
    }
    return out;
}

// Handles each axis separately: across the group every child is sized and aligned on its own,
// while along it the children share the space. out[i] belongs to kids[i] whatever the visual
// order.
std::vector<RectF> LinearLayout(Vec2 size, const LinearLayoutSettings& s, std::span<const LayoutSizes> kids) {
    std::vector<RectF> out(kids.size());
    if (kids.empty()) return out;
    const int along = s.vertical ? 1 : 0;
    const Vec2 align = AnchorFractions(s.childAlignment);
    const float groupSize[2] = {size.x, size.y};
    const float alignF[2] = {align.x, align.y};
    for (int axis = 0; axis < 2; ++axis) {
        bool control = axis == 0 ? s.controlWidth : s.controlHeight;
        bool force = axis == 0 ? s.forceExpandWidth : s.forceExpandHeight;
        float inner = groupSize[axis] - PadAlong(s.padding, axis);
        // For an uncontrolled axis min and preferred are the same value and flexibility is zero,
        // so the shared formulas below leave such a child at its own size.
        auto childMin = [&](const LayoutSizes& k) { return control ? k.min[axis] : k.preferred[axis]; };
        auto childPref = [&](const LayoutSizes& k) {
            return control ? std::max(k.preferred[axis], k.min[axis]) : k.preferred[axis];
        };
        auto childFlex = [&](const LayoutSizes& k) {
            return control ? std::max(k.flexible[axis], force ? 1.0f : 0.0f) : 0.0f;
        };
        if (axis != along) {
            for (std::size_t i = 0; i < kids.size(); ++i) {
                float w = control ? std::clamp(inner, childMin(kids[i]),
                                               childFlex(kids[i]) > 0 ? inner : childPref(kids[i]))
                                  : childPref(kids[i]);
                w = std::max(w, childMin(kids[i]));
                // The room left over is split by the alignment: with 100 inside, a child of 60 and
                // centre alignment it starts 20 past the padding. A child that fills the space
                // gets no offset.
                float pos = PadStart(s.padding, axis) + (inner - w) * alignF[axis];
                (axis == 0 ? out[i].x : out[i].y) = pos;
                (axis == 0 ? out[i].w : out[i].h) = w;
            }
            continue;
        }
        float sumMin = 0, sumPref = 0, sumFlex = 0;
        for (const auto& k : kids) {
            sumMin += childMin(k);
            sumPref += childPref(k);
            sumFlex += childFlex(k);
        }
        float gaps = s.spacing * static_cast<float>(kids.size() - 1);
        float space = inner - gaps;
        // Below the preferred total the children shrink towards their minimums;
        // above it the surplus goes to the flexible ones, or to the alignment offset.
        float lerp = sumPref > sumMin ? std::clamp((space - sumMin) / (sumPref - sumMin), 0.0f, 1.0f) : 1.0f;
        float surplus = std::max(0.0f, space - sumPref);
        float used = 0;
        std::vector<float> sizes(kids.size());
        for (std::size_t i = 0; i < kids.size(); ++i) {
            float w = childMin(kids[i]) + (childPref(kids[i]) - childMin(kids[i])) * lerp;
            // A surplus of 100 over flexible weights 1 and 3 adds 25 and 75. The surplus is zero
            // while the children are still below their preferred sizes.
            if (sumFlex > 0) w += surplus * childFlex(kids[i]) / sumFlex;
            sizes[i] = w;
            used += w;
        }
        float start = PadStart(s.padding, axis);
        // Flexible children have already taken the surplus, so alignment matters only without
        // them. Clamping at zero makes overfull content start at the padding and run out at the
        // far end.
        if (sumFlex <= 0) start += std::max(0.0f, space - used) * alignF[axis];
        float pos = start;
        for (std::size_t n = 0; n < kids.size(); ++n) {
            // Only the order in which positions are handed out is reversed; the index still pairs
            // sizes and results with the same child.
            std::size_t i = s.reverse ? kids.size() - 1 - n : n;
            (axis == 0 ? out[i].x : out[i].y) = pos;
            (axis == 0 ? out[i].w : out[i].h) = sizes[i];
            pos += sizes[i] + s.spacing;
        }
    }
    return out;
}

// A count of zero or less gives a 0 x 0 shape; otherwise rows and columns are both at least 1,
// which the divisions in GridLayout need.
GridShape GridLayoutShape(Vec2 size, const GridLayoutSettings& s, int count) {
    GridShape g;
    if (count <= 0) return g;
    int n = std::max(1, s.constraintCount);
    auto fit = [](float avail, float cell, float gap) {
        // n cells take n * cell + (n - 1) * gap, hence the extra gap on both sides of the
        // division. A width of 320 with cells of 100 and gaps of 10 gives 330 / 110 = 3. The small
        // addition keeps rounding from losing an exact fit, and one cell is granted even when none
        // fits.
        return std::max(1, static_cast<int>(std::floor((avail + gap + 0.001f) / (cell + gap))));
    };
    switch (s.constraint) {
        case GridLayoutSettings::Constraint::FixedColumnCount:
            g.columns = std::min(n, count);
            // Integer division rounded up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
            g.rows = (count + n - 1) / n;
            break;
        case GridLayoutSettings::Constraint::FixedRowCount:
            g.rows = std::min(n, count);
            g.columns = (count + n - 1) / n;
            break;
        default:
            if (s.verticalFirst) {
                g.rows = std::min(count,
                                  fit(size.y - s.padding.top - s.padding.bottom, s.cellSize.y, s.spacing.y));
                g.columns = (count + g.rows - 1) / g.rows;
            } else {
                g.columns = std::min(
                    count, fit(size.x - s.padding.left - s.padding.right, s.cellSize.x, s.spacing.x));
                g.rows = (count + g.columns - 1) / g.columns;
            }
    }
    return g;
}

std::vector<RectF> GridLayout(Vec2 size, const GridLayoutSettings& s, int count) {
    std::vector<RectF> out;
    GridShape g = GridLayoutShape(size, s, count);
    if (count <= 0) return out;
    float usedW = g.columns * s.cellSize.x + (g.columns - 1) * s.spacing.x;
    float usedH = g.rows * s.cellSize.y + (g.rows - 1) * s.spacing.y;
    Vec2 a = AnchorFractions(s.childAlignment);
    // The block of cells is aligned as a whole, so a partly filled last row stays at its start.
    // Three cells of 100 with gaps of 10 use 320; centred in 400 without padding they begin at 40.
    float x0 = s.padding.left + (size.x - s.padding.left - s.padding.right - usedW) * a.x;
    float y0 = s.padding.top + (size.y - s.padding.top - s.padding.bottom - usedH) * a.y;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Index 4 lands in column 1, row 1 of a three-column grid filled by rows, but in column 2,
        // row 0 of a two-row grid filled by columns.
        int col = s.verticalFirst ? i / g.rows : i % g.columns;
        int row = s.verticalFirst ? i % g.rows : i / g.columns;
        out.push_back({x0 + col * (s.cellSize.x + s.spacing.x), y0 + row * (s.cellSize.y + s.spacing.y),
                       s.cellSize.x, s.cellSize.y});
    }
    return out;
}

Vec2 GridLayoutPreferred(const GridLayoutSettings& s, int count, float availableWidth) {
    // The huge height stands for no vertical limit, so a flexible grid that fills columns first
    // normally measures as a single column.
    GridShape g = GridLayoutShape({availableWidth, 1e9f}, s, count);
    if (count <= 0) return {s.padding.left + s.padding.right, s.padding.top + s.padding.bottom};
    return {s.padding.left + s.padding.right + g.columns * s.cellSize.x + (g.columns - 1) * s.spacing.x,
            s.padding.top + s.padding.bottom + g.rows * s.cellSize.y + (g.rows - 1) * s.spacing.y};
}

}  // namespace engine
