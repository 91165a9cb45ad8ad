/*
 * Converts between anchored placement, canvas units and screen pixels. Conversions read rect_,
 * which the layout pass stores, while the placement helpers change only anchors, pivot, position
 * and sizeDelta. After such a change rect_ stays old until a layout pass or UpdateLayoutNow runs.
 */
#include "engine/ui/rect_transform.hpp"

#include "engine/ui/canvas.hpp"
#include "engine/ui/layout.hpp"

namespace engine {

Canvas* RectTransform::canvas() const {
    return gameObject() ? gameObject()->GetComponentInParent<Canvas>(true) : nullptr;
}

RectF RectTransform::ScreenRect() const {
    Canvas* c = canvas();
    float s = c ? c->scaleFactor() : 1.0f;
    float h = Canvas::ScreenSize().y;
    // The top edge becomes y because the axis flips: at scale 2 on a screen 1000 high, a top of
    // 300 gives 1000 - 600 = 400.
    return {rect_.x * s, h - rect_.Top() * s, rect_.w * s, rect_.h * s};
}

void RectTransform::StretchToParent(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {-2 * inset, -2 * inset};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    // Without a parent rectangle the span is zero and sizeDelta becomes the size itself.
    RectF parent{0, 0, 0, 0};
    if (gameObject() && gameObject()->parent())
        if (auto* p = RectOf(gameObject()->parent())) parent = p->rect();
    if (axis == 0)
        sizeDelta.x = size - parent.w * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parent.h * (anchorMax.y - anchorMin.y);
}

void RectTransform::Place(Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivotAt) {
    anchorMin = anchorMax = anchor;
    pivot = pivotAt;
    anchoredPosition = pos;
    sizeDelta = size;
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
    Canvas* c = canvas();
    float s = c ? c->scaleFactor() : 1.0f;
    Vec2 canvasPt{screen.x / s, (Canvas::ScreenSize().y - screen.y) / s};
    return {canvasPt.x - (rect_.x + rect_.w * pivot.x), canvasPt.y - (rect_.y + rect_.h * pivot.y)};
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const { return ScreenRect().Contains(screen); }

void RectTransform::UpdateLayoutNow() {
    Canvas* c = canvas();
    if (!c) return;
    GameObject* o = gameObject();
    RectF parentRect = c->CanvasRect();
    // An object with its own Canvas is laid out in the canvas rectangle, even if it has a parent.
    if (o->parent() && o->GetComponent<Canvas>() == nullptr)
        if (auto* p = RectOf(o->parent())) parentRect = p->rect();
    LayoutSubtree(o, parentRect, c->scaleFactor());
}

}  // namespace engine
