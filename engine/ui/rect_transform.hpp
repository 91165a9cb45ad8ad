#pragma once
// The placement of a UI object inside its parent's rectangle, in canvas units with y up.
#include "engine/base/types.hpp"
#include "engine/runtime/object.hpp"

namespace engine {

class Canvas;

class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // Rectangle in canvas units (origin at the canvas's lower-left, y up), as of the last layout.
    const RectF& rect() const { return rect_; }
    // The same on screen, in pixels with y down.
    RectF ScreenRect() const;
    // Current width and height.
    Vec2 size() const { return {rect_.w, rect_.h}; }
    Canvas* canvas() const;

    // Helpers in the usual shapes.
    void StretchToParent(float inset = 0);
    void SetAnchor(Vec2 anchor) { anchorMin = anchorMax = anchor; }
    void SetAnchors(Vec2 min, Vec2 max) { anchorMin = min, anchorMax = max; }
    // Sets sizeDelta so that the size along the axis (0 = x, 1 = y) becomes size.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Fixed size box anchored at a point of the parent.
    void Place(Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivotAt = {0.5f, 0.5f});

    // Screen point to a point relative to this rectangle's pivot (canvas units, y up).
    Vec2 ScreenToLocal(Vec2 screen) const;
    bool ContainsScreenPoint(Vec2 screen) const;

    // Recomputes this rectangle and those below it from the parent's (done by the canvas each frame;
    // call after moving things when a rectangle is needed in the same frame).
    void UpdateLayoutNow();

    // Used by the layout pass.
    void SetComputedRect(const RectF& r) { rect_ = r; }
    // Set by layout groups: the parent drives this child's position and size.
    bool drivenByLayout = false;

  private:
    RectF rect_{0, 0, 100, 100};
};

// The rectangle transform of an object, or null when it is not a UI object.
inline RectTransform* RectOf(const GameObject* o) { return o ? o->GetComponent<RectTransform>() : nullptr; }

}  // namespace engine
