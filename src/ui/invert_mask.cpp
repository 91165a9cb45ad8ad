/*
 * Fills the image's rectangle except where the nearest masking ancestor lies. Draw and HitTest
 * both take the hole from HoleRect, so the shaded area and the area that takes presses agree. With
 * no mask above, both behave as a plain image.
 */
#include "ui/invert_mask.hpp"

#include <optional>

#include "engine/ui/canvas.hpp"

const engine::RectTransform* InvertMask::HoleRect() const {
    // The walk starts at the parent, so a mask on this object itself does not count.
    for (engine::GameObject* o = gameObject()->parent(); o; o = o->parent())
        if (o->GetComponent<engine::Mask>() || o->GetComponent<engine::RectMask2D>())
            return engine::RectOf(o);
    return nullptr;
}

void InvertMask::Draw(engine::UIDrawContext& ctx) {
    engine::RectTransform* rt = rectTransform();
    if (!rt) return;
    const engine::RectTransform* hole = HoleRect();
    if (!hole) {
        Image::Draw(ctx);
        return;
    }
    // The enclosing mask clips its subtree to the hole; lift that clip while drawing around it.
    std::optional<engine::RectF> clip;
    if (const engine::RectF* c = ctx.r.CurrentClip()) {
        clip = *c;
        ctx.r.PopClip();
    }
    const engine::RectF a = ctx.ToScreen(rt->rect()),
                        h = engine::RectF::Intersect(a, ctx.ToScreen(hole->rect()));
    const engine::Color c = (color * tint).MulAlpha(ctx.r.Alpha());
    if (h.Empty()) {
        ctx.r.FillRect(a, c);
    } else {
        // The four strips meet without overlapping, since a translucent colour would look darker
        // where it was drawn twice.
        ctx.r.FillRect({a.x, a.y, a.w, h.y - a.y}, c);                    // above
        ctx.r.FillRect({a.x, h.Top(), a.w, a.Top() - h.Top()}, c);        // below
        ctx.r.FillRect({a.x, h.y, h.x - a.x, h.h}, c);                    // left
        ctx.r.FillRect({h.Right(), h.y, a.Right() - h.Right(), h.h}, c);  // right
    }
    // The enclosing mask's clip goes back for whatever is drawn next.
    if (clip) ctx.r.PushClip(*clip);
}

bool InvertMask::HitTest(engine::Vec2 canvasPoint) const {
    if (!Image::HitTest(canvasPoint)) return false;
    const engine::RectTransform* hole = HoleRect();
    return !hole || !hole->rect().Contains(canvasPoint);
}
