#pragma once
// Rectangle and layout arithmetic of the UI, free of objects so it can be tested alone.
// Layout positions are in the parent's space with the origin at its top-left and y down.
#include <span>
#include <vector>

#include "engine/base/types.hpp"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Fractions for an anchor: x 0 left .. 1 right, y 0 top .. 1 bottom.
Vec2 AnchorFractions(TextAnchor a);

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Canvas scale from a reference resolution; match 0 follows the width, 1 the height.
float CanvasScale(Vec2 screen, Vec2 reference, float match);

// A child rectangle in its parent (y up, as anchored positions are): the anchors are
// fractions of the parent, sizeDelta is added to the anchored span, pivot is within the child.
RectF ChildRect(const RectF& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition,
                Vec2 sizeDelta);

struct LayoutSizes {
    float min[2] = {0, 0};
    float preferred[2] = {0, 0};
    float flexible[2] = {0, 0};
};

struct LinearLayoutSettings {
    bool vertical = false;
    Padding padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool controlWidth = true, controlHeight = true;
    bool forceExpandWidth = true, forceExpandHeight = true;
    bool reverse = false;
};

// Child rectangles (top-left origin, y down) inside a group of this size. When a size is not
// controlled the child's current size (taken from preferred) is kept.
std::vector<RectF> LinearLayout(Vec2 groupSize, const LinearLayoutSettings& s,
                                std::span<const LayoutSizes> children);
// The group's own min, preferred and flexible sizes.
LayoutSizes LinearLayoutSize(const LinearLayoutSettings& s, std::span<const LayoutSizes> children);

struct GridLayoutSettings {
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Padding padding;
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    bool verticalFirst = false;  // fill columns before rows
};

struct GridShape {
    int columns = 0, rows = 0;
};
GridShape GridLayoutShape(Vec2 groupSize, const GridLayoutSettings& s, int count);
std::vector<RectF> GridLayout(Vec2 groupSize, const GridLayoutSettings& s, int count);
// Preferred size of the grid; the free axis of a flexible grid uses the given width.
Vec2 GridLayoutPreferred(const GridLayoutSettings& s, int count, float availableWidth);

}  // namespace engine
