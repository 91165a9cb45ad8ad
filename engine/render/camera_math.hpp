#pragma once
// Orthographic 2D view: world units with y up, screen pixels with y down.
#include <span>

#include "engine/base/types.hpp"

namespace engine {

struct CameraView {
    Vec2 position;               // world point at the centre of the screen
    float orthographicSize = 5;  // half the visible height in world units
    Vec2 screen{540, 960};       // pixels

    float PixelsPerUnit() const { return orthographicSize > 0 ? screen.y / (2 * orthographicSize) : 1; }
    Vec2 HalfExtents() const {
        float h = orthographicSize;
        return {screen.y > 0 ? h * screen.x / screen.y : h, h};
    }
    Vec2 WorldToScreen(Vec2 w) const {
        float ppu = PixelsPerUnit();
        return {(w.x - position.x) * ppu + screen.x * 0.5f, screen.y * 0.5f - (w.y - position.y) * ppu};
    }
    Vec2 ScreenToWorld(Vec2 s) const {
        float ppu = PixelsPerUnit();
        return {(s.x - screen.x * 0.5f) / ppu + position.x, (screen.y * 0.5f - s.y) / ppu + position.y};
    }
    // Visible world rectangle (y up).
    RectF WorldBounds() const {
        Vec2 he = HalfExtents();
        return {position.x - he.x, position.y - he.y, 2 * he.x, 2 * he.y};
    }
    // A world rectangle (y up) as a screen rectangle (y down).
    RectF WorldRectToScreen(const RectF& w) const {
        Vec2 a = WorldToScreen({w.x, w.Top()});
        float ppu = PixelsPerUnit();
        return {a.x, a.y, w.w * ppu, w.h * ppu};
    }
};

// Keeps a view of the given half extents inside the bounding box of a polygon (the confining
// shape). On an axis where the view is larger than the shape the view is centred on the shape.
Vec2 ConfineToPolygon(Vec2 position, Vec2 halfExtents, std::span<const Vec2> polygon);

}  // namespace engine
