/*
 * Turns a world position into a UI position once per frame. SetWorldPoint and Follow choose where
 * the point comes from, WorldPoint resolves it, and LateUpdate projects it through the camera and
 * solves for the anchored position. Show is the one place that changes visibility, keeping shown_
 * and the CanvasGroup in step.
 */
#include "engine/ui/world_anchor.hpp"

#include "engine/render/world.hpp"
#include "engine/ui/canvas.hpp"

namespace engine {

void WorldAnchor::SetWorldPoint(Vec2 point) {
    point_ = point;
    target_.reset();
    following_ = false;
}

void WorldAnchor::Follow(GameObject* target, Vec2 worldOffset) {
    // point_ changes meaning with following_: here it is an offset from the target, otherwise the
    // world point itself.
    point_ = worldOffset;
    target_ = target;
    following_ = true;
}

std::optional<Vec2> WorldAnchor::WorldPoint() const {
    if (!following_) return point_;
    GameObject* t = target_.get();
    if (!t || t->IsDestroying()) return std::nullopt;
    Vector3 p = t->position();
    return Vec2{p.x, p.y} + point_;
}

void WorldAnchor::Awake() {
    // Hidden until the first placement, so it never flashes at the canvas origin.
    Show(false);
}

void WorldAnchor::Show(bool on) {
    shown_ = on;
    auto* group = gameObject()->GetComponent<CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<CanvasGroup>();
    // Hiding by alpha leaves the object active, so LateUpdate keeps running and can show it again.
    group->alpha = on ? 1.0f : 0.0f;
    group->blocksRaycasts = on;
    group->interactable = on;
}

void WorldAnchor::LateUpdate() {
    RectTransform* rt = RectOf(gameObject());
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    Camera2D* cam = camera ? camera.get() : Camera2D::main();
    auto world = WorldPoint();
    if (!rt || !canvas || !cam || !world) {
        if (shown_) Show(false);
        return;
    }
    const Vec2 screen = cam->WorldToScreen(*world);
    const Vec2 size = Canvas::ScreenSize();
    const bool inView = screen.x >= -viewMargin && screen.y >= -viewMargin &&
                        screen.x <= size.x + viewMargin && screen.y <= size.y + viewMargin;
    if (inView != shown_) Show(inView);
    if (!inView) return;

    // Canvas units have their origin at the lower-left, y up; the pivot sits at the anchor
    // reference point plus the anchored position.
    const float s = canvas->scaleFactor();
    // With s = 2 and a screen 1080 pixels high, pixel (400, 280) becomes (200, 400).
    const Vec2 at{screen.x / s, (size.y - screen.y) / s};
    RectTransform* parent = RectOf(gameObject()->parent());
    const RectF p = parent ? parent->rect() : canvas->CanvasRect();
    const float x0 = p.x + p.w * rt->anchorMin.x, x1 = p.x + p.w * rt->anchorMax.x;
    const float y0 = p.y + p.h * rt->anchorMin.y, y1 = p.y + p.h * rt->anchorMax.y;
    // For a parent spanning x 0 to 800 with both anchors at 0.5, x0 and x1 are 400, so the pivot
    // drops out.
    const Vec2 reference{x0 + (x1 - x0) * rt->pivot.x, y0 + (y1 - y0) * rt->pivot.y};
    rt->anchoredPosition = at - reference + canvasOffset;
}

}  // namespace engine
