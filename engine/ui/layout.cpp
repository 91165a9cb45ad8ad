/*
 * Resolves UI rectangles from the top down: LayoutSubtree fits an object's size, derives its
 * rectangle from the parent's, lets an enabled group arrange the children and then recurses.
 * Measuring runs the other way, since LayoutSizesOf asks a group for OwnSizes, and a linear group
 * measures its children through LayoutSizesOf again. The arithmetic sits in the layout_math
 * functions; the code here gathers component settings and writes results back into each
 * RectTransform. Arrange reads the group's own rectangle, so that must be computed before it is
 * called.
 */
#include "engine/ui/layout.hpp"

#include "engine/ui/graphic.hpp"

namespace engine {

// Keeps child order, because the callers match sizes and rectangles to this list by index.
std::vector<GameObject*> LayoutChildren(GameObject* o) {
    std::vector<GameObject*> out;
    for (std::size_t i = 0; i < o->childCount(); ++i) {
        GameObject* c = o->GetChild(i);
        if (!c->activeSelf() || c->IsDestroying() || !c->GetComponent<RectTransform>()) continue;
        // The flag counts only while the LayoutElement is enabled; a disabled one leaves the child
        // in the layout.
        if (auto* le = c->GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout) continue;
        out.push_back(c);
    }
    return out;
}

// Builds the sizes in layers: an enabled group or else a graphic gives the base, then an enabled
// LayoutElement overrides single fields. ChildSizes and the fitter pass -1 as availableWidth when
// no width is known yet.
LayoutSizes LayoutSizesOf(GameObject* o, float availableWidth, float scale) {
    LayoutSizes s;
    if (auto* g = o->GetComponent<LayoutGroup>(); g && g->enabled()) {
        s = g->OwnSizes(o, availableWidth, scale);
    } else {
        for (std::size_t i = 0; i < o->componentCount(); ++i) {
            auto* gr = dynamic_cast<Graphic*>(o->GetComponentAt(i));
            if (!gr || !gr->enabled()) continue;
            Vec2 p = gr->PreferredSize(availableWidth);
            // A negative width means this graphic offers no size, so the next one is asked. The
            // first that answers supplies both axes and ends the search.
            if (p.x < 0) continue;
            s.preferred[0] = p.x;
            s.preferred[1] = p.y;
            break;
        }
    }
    if (auto* le = o->GetComponent<LayoutElement>(); le && le->enabled()) {
        // Zero is a real override here; only negative fields leave the measured value alone.
        if (le->minWidth >= 0) s.min[0] = le->minWidth;
        if (le->minHeight >= 0) s.min[1] = le->minHeight;
        if (le->preferredWidth >= 0) s.preferred[0] = le->preferredWidth;
        if (le->preferredHeight >= 0) s.preferred[1] = le->preferredHeight;
        if (le->flexibleWidth >= 0) s.flexible[0] = le->flexibleWidth;
        if (le->flexibleHeight >= 0) s.flexible[1] = le->flexibleHeight;
    }
    // Done after the overrides, so a minWidth of 80 with a preferred width of 50 yields 80 for
    // both.
    s.preferred[0] = std::max(s.preferred[0], s.min[0]);
    s.preferred[1] = std::max(s.preferred[1], s.min[1]);
    return s;
}

namespace {

// Sizes of the children for a linear group; an axis the group does not control keeps the child's size.
std::vector<LayoutSizes> ChildSizes(const std::vector<GameObject*>& kids, const LinearLayoutSettings& st,
                                    float innerWidth, float scale) {
    std::vector<LayoutSizes> sizes;
    sizes.reserve(kids.size());
    for (GameObject* k : kids) {
        auto* rt = k->GetComponent<RectTransform>();
        // Stays -1 for a horizontal group that controls widths, because the children's widths are
        // not decided until LinearLayout runs.
        float avail = -1;
        if (st.vertical && st.controlWidth)
            avail = innerWidth;
        else if (!st.controlWidth)
            avail = rt->sizeDelta.x;
        LayoutSizes s = LayoutSizesOf(k, avail, scale);
        // Equal min and preferred with no flexibility leave nothing to shrink or stretch.
        // sizeDelta is read as the full size, which holds when the anchors coincide, as PlaceChild
        // leaves them.
        if (!st.controlWidth) s.min[0] = s.preferred[0] = rt->sizeDelta.x, s.flexible[0] = 0;
        if (!st.controlHeight) s.min[1] = s.preferred[1] = rt->sizeDelta.y, s.flexible[1] = 0;
        sizes.push_back(s);
    }
    return sizes;
}

// Gives a child the rectangle r (top-left origin, y down, inside the group) and matching anchors.
void PlaceChild(GameObject* child, const RectF& group, const RectF& r) {
    auto* rt = child->GetComponent<RectTransform>();
    // Both anchors go to the parent's top-left corner, which is (0, 1) with y up, so sizeDelta
    // becomes the plain size.
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->sizeDelta = {r.w, r.h};
    // Chosen so that ChildRect later reproduces the rectangle set below. With r at (10, 20), size
    // 100 x 40 and a centred pivot, the position is (60, -40); if the group's top is 200, the
    // child's lower edge is 140 by both routes.
    rt->anchoredPosition = {r.x + r.w * rt->pivot.x, -(r.y + r.h * (1 - rt->pivot.y))};
    rt->SetComputedRect({group.x + r.x, group.Top() - r.y - r.h, r.w, r.h});
}

}  // namespace

LinearLayoutSettings HorizontalOrVerticalLayoutGroup::Settings() const {
    LinearLayoutSettings s;
    s.vertical = Vertical();
    s.padding = padding;
    s.spacing = spacing;
    s.childAlignment = childAlignment;
    s.controlWidth = childControlWidth;
    s.controlHeight = childControlHeight;
    s.forceExpandWidth = childForceExpandWidth;
    s.forceExpandHeight = childForceExpandHeight;
    s.reverse = reverseArrangement;
    return s;
}

void HorizontalOrVerticalLayoutGroup::Arrange(GameObject* self, float scale) {
    auto* rt = self->GetComponent<RectTransform>();
    if (!rt) return;
    auto kids = LayoutChildren(self);
    if (kids.empty()) return;
    LinearLayoutSettings st = Settings();
    const RectF& g = rt->rect();
    // Children are measured against the width inside the padding, while LinearLayout gets the full
    // size and subtracts the padding itself.
    auto sizes = ChildSizes(kids, st, g.w - padding.left - padding.right, scale);
    auto rects = LinearLayout({g.w, g.h}, st, sizes);
    for (std::size_t i = 0; i < kids.size(); ++i) PlaceChild(kids[i], g, rects[i]);
}

LayoutSizes HorizontalOrVerticalLayoutGroup::OwnSizes(GameObject* self, float availableWidth, float scale) {
    auto kids = LayoutChildren(self);
    LinearLayoutSettings st = Settings();
    // Without a usable width the children are measured with -1, not with a negative remainder of
    // the padding.
    float inner = availableWidth > 0 ? availableWidth - padding.left - padding.right : -1;
    return LinearLayoutSize(st, ChildSizes(kids, st, inner, scale));
}

GridLayoutSettings GridLayoutGroup::Settings() const {
    GridLayoutSettings s;
    s.padding = padding;
    s.cellSize = cellSize;
    s.spacing = spacing;
    s.childAlignment = childAlignment;
    s.constraint = constraint;
    s.constraintCount = constraintCount;
    s.verticalFirst = verticalFirst;
    return s;
}

void GridLayoutGroup::Arrange(GameObject* self, float) {
    auto* rt = self->GetComponent<RectTransform>();
    if (!rt) return;
    auto kids = LayoutChildren(self);
    const RectF& g = rt->rect();
    // Child sizes are never measured, since each child gets a cell of cellSize. No children gives
    // an empty result, so no early return is needed.
    auto rects = GridLayout({g.w, g.h}, Settings(), static_cast<int>(kids.size()));
    for (std::size_t i = 0; i < kids.size(); ++i) PlaceChild(kids[i], g, rects[i]);
}

LayoutSizes GridLayoutGroup::OwnSizes(GameObject* self, float availableWidth, float) {
    int n = static_cast<int>(LayoutChildren(self).size());
    float w = availableWidth;
    // A flexible grid needs a width to choose its column count, so the width from the last layout
    // stands in when none is given.
    if (w <= 0)
        if (auto* rt = self->GetComponent<RectTransform>()) w = rt->rect().w;
    Vec2 p = GridLayoutPreferred(Settings(), n, w);
    LayoutSizes s;
    // Min equals preferred, so a surrounding linear group that controls this axis cannot squeeze
    // the grid below its cells.
    s.min[0] = s.preferred[0] = p.x;
    s.min[1] = s.preferred[1] = p.y;
    return s;
}

void LayoutSubtree(GameObject* o, const RectF& parentRect, float scale) {
    // Stops the whole branch: objects below an inactive one, or below one without a RectTransform,
    // keep their previous rectangles.
    if (!o->activeSelf() || o->IsDestroying()) return;
    auto* rt = o->GetComponent<RectTransform>();
    if (!rt) return;
    if (auto* f = o->GetComponent<ContentSizeFitter>(); f && f->enabled()) {
        using Fit = ContentSizeFitter::Fit;
        if (f->horizontalFit != Fit::Unconstrained) {
            LayoutSizes s = LayoutSizesOf(o, -1, scale);
            float want = f->horizontalFit == Fit::MinSize ? s.min[0] : s.preferred[0];
            // Reverses ChildRect, where the size is the anchored span plus sizeDelta. For a parent
            // 400 wide, anchors 0 to 1 and a wanted width of 150, sizeDelta.x becomes -250.
            rt->sizeDelta.x = want - parentRect.w * (rt->anchorMax.x - rt->anchorMin.x);
        }
        if (f->verticalFit != Fit::Unconstrained) {
            // The horizontal fit must come first, because this width includes the sizeDelta.x it
            // may just have set, and the height is measured for that width.
            float width = parentRect.w * (rt->anchorMax.x - rt->anchorMin.x) + rt->sizeDelta.x;
            LayoutSizes s = LayoutSizesOf(o, width, scale);
            float want = f->verticalFit == Fit::MinSize ? s.min[1] : s.preferred[1];
            rt->sizeDelta.y = want - parentRect.h * (rt->anchorMax.y - rt->anchorMin.y);
        }
    }
    RectF r =
        ChildRect(parentRect, rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta);
    rt->SetComputedRect(r);
    // Must follow SetComputedRect, whose result Arrange reads, and precede the recursion, which
    // recomputes each child from the anchors and sizes Arrange writes.
    if (auto* g = o->GetComponent<LayoutGroup>(); g && g->enabled()) g->Arrange(o, scale);
    for (std::size_t i = 0; i < o->childCount(); ++i) LayoutSubtree(o->GetChild(i), r, scale);
}

}  // namespace engine
