/*
 * Keeps the list of enabled canvases and lays out, sorts and draws the tree below each. OnEnable
 * adds a canvas to one shared registry, and OnDisable and OnDestroy take it out; ActiveCanvases
 * filters and sorts that list for its callers. The registry also holds the screen size from which
 * scales and canvas rectangles are derived, so SetScreenSize should come before Layout and Draw.
 * Layout fixes the rectangles that Draw then turns into pixels.
 */
#include "engine/ui/canvas.hpp"

#include <algorithm>

#include "engine/base/reset.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/ui_system.hpp"

namespace engine {

namespace {

struct CanvasRegistry {
    std::vector<Canvas*> canvases;
    int next = 0;
    Vec2 screen{540, 960};
};

CanvasRegistry& Reg() {
    static CanvasRegistry r;
    return r;
}

// A canvas below another enabled one is not a root and is left to the outer one's walk. If the
// outer canvas is disabled, the inner one can count as a root again.
bool IsRootCanvas(const Canvas* c) {
    for (GameObject* p = c->gameObject()->parent(); p; p = p->parent())
        if (auto* pc = p->GetComponent<Canvas>(); pc && pc->isActiveAndEnabled()) return false;
    return true;
}

void DrawNode(GameObject* o, UIDrawContext& ctx) {
    if (!o->activeInHierarchy() || o->IsDestroying()) return;
    auto* rt = o->GetComponent<RectTransform>();
    if (!rt) return;
    bool pushedAlpha = false;
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
        // Leaving before PushAlpha keeps pushes and pops paired, and skips the whole subtree.
        if (g->alpha <= 0.001f) return;
        ctx.r.PushAlpha(g->alpha);
        pushedAlpha = true;
    }
    Mask* mask = o->GetComponent<Mask>();
    bool clip = (mask && mask->enabled()) || o->GetComponent<RectMask2D>();
    for (std::size_t i = 0; i < o->componentCount(); ++i) {
        auto* g = dynamic_cast<Graphic*>(o->GetComponentAt(i));
        if (!g || !g->enabled() || g->IsDestroying()) continue;
        if (mask && mask->enabled() && !mask->showMaskGraphic) continue;
        g->Draw(ctx);
    }
    // The clip goes on after this object's own graphics, so it limits only the children.
    if (clip) ctx.r.PushClip(ctx.ToScreen(rt->rect()));
    if (!ctx.r.ClipEmpty())
        for (std::size_t i = 0; i < o->childCount(); ++i) DrawNode(o->GetChild(i), ctx);
    if (clip) ctx.r.PopClip();
    if (pushedAlpha) ctx.r.PopAlpha();
}

}  // namespace

float Canvas::scaleFactor() const {
    return CanvasScale(Reg().screen, referenceResolution, matchWidthOrHeight);
}

RectF Canvas::CanvasRect() const {
    float s = scaleFactor();
    return {0, 0, Reg().screen.x / s, Reg().screen.y / s};
}

void Canvas::SetScreenSize(Vec2 size) {
    // A zero or negative size is ignored and the last good one kept, since CanvasRect divides by a
    // scale derived from it.
    if (size.x > 0 && size.y > 0) Reg().screen = size;
}

Vec2 Canvas::ScreenSize() { return Reg().screen; }

std::vector<Canvas*> Canvas::ActiveCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : Reg().canvases)
        if (c->isActiveAndEnabled() && !c->IsDestroying() && !c->gameObject()->IsDestroying() &&
            IsRootCanvas(c))
            out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->order_ < b->order_;
    });
    return out;
}

void Canvas::OnEnable() {
    UiSystem::Install();
    auto& r = Reg();
    if (std::find(r.canvases.begin(), r.canvases.end(), this) == r.canvases.end()) {
        // A canvas that is disabled and enabled again gets a new number, so it moves above others
        // with the same sorting order.
        order_ = r.next++;
        r.canvases.push_back(this);
    }
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnDisable() { std::erase(Reg().canvases, this); }
void Canvas::OnDestroy() { std::erase(Reg().canvases, this); }

void Canvas::Layout() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    RectF full = CanvasRect();
    rt->SetComputedRect(full);
    float s = scaleFactor();
    GameObject* o = gameObject();
    if (auto* g = o->GetComponent<LayoutGroup>(); g && g->enabled()) g->Arrange(o, s);
    for (std::size_t i = 0; i < o->childCount(); ++i) LayoutSubtree(o->GetChild(i), full, s);
}

void Canvas::Draw(Renderer2D& r) {
    UIDrawContext ctx{r, scaleFactor(), Reg().screen.y};
    DrawNode(gameObject(), ctx);
}

// Multiplies alphas up the tree and combines the switches with AND: groups of 0.5 and 0.5 give
// 0.25. A group with ignoreParentGroups still counts itself before the walk stops.
GroupState GroupStateOf(const GameObject* o) {
    GroupState s;
    for (; o; o = o->parent()) {
        auto* g = o->GetComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        s.alpha *= g->alpha;
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
        if (g->ignoreParentGroups) break;
    }
    return s;
}

bool IsEffectivelyVisible(const GameObject* o) {
    return o && o->activeInHierarchy() && !o->IsDestroying() && GroupStateOf(o).alpha > 0.001f;
}

}  // namespace engine

namespace engine {
namespace {
[[maybe_unused]] const bool kReset = AddResetHook(ResetStage::Engine, [] { Reg() = CanvasRegistry{}; });
}  // namespace
}  // namespace engine
