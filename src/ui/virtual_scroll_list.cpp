/*
 * Shows a long list through a small pool of rows. Refresh fits the pool and the content height to
 * the data; scroll events then reach OnScroll, which works out the first visible entry and has
 * LayOut move and rebind the rows when that entry has changed.
 */
#include "ui/virtual_scroll_list.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"

void VirtualScrollList::Awake() { Subscribe(); }

// At creation, or at the first data when the scroll view was set after creation.
void VirtualScrollList::Subscribe() {
    engine::ScrollRect* s = scrollRect.get();
    if (!s || subscribed_ == s) return;
    // Otherwise the old view would keep calling OnScroll, and its listener id would be lost.
    if (auto* old = subscribed_.get()) old->onValueChanged.RemoveListener(listener_);
    listener_ = s->onValueChanged.AddListener([this](engine::Vec2) { OnScroll(); });
    subscribed_ = s;
}

void VirtualScrollList::OnDestroy() {
    if (auto* s = subscribed_.get()) s->onValueChanged.RemoveListener(listener_);
}

float VirtualScrollList::ViewportHeight() const {
    engine::RectTransform* view = nullptr;
    if (auto* s = scrollRect.get())
        view = s->viewport ? s->viewport.get() : s->GetComponent<engine::RectTransform>();
    if (!view) return 0;
    view->UpdateLayoutNow();
    return view->size().y;
}

void VirtualScrollList::Refresh(bool reset) {
    Subscribe();
    engine::RectTransform* c = content.get();
    if (!c || itemHeight <= 0) return;
    // A viewport of 1000 with rows of 120 needs ceil(8.33) = 9 rows, plus a buffer of 2, so 11.
    // Refresh only adds rows; a smaller viewport leaves the pool as it is.
    const int needed = static_cast<int>(std::ceil(ViewportHeight() / itemHeight)) + buffer;
    while (static_cast<int>(pool.size()) < needed && itemTemplate && itemTemplate->instantiate) {
        engine::GameObject* row = itemTemplate->instantiate(c->gameObject());
        if (!row) break;
        pool.emplace_back(row);
    }
    c->sizeDelta.y = itemHeight * static_cast<float>(DataCount());
    if (reset) c->anchoredPosition = {0, 0};
    // OnScroll never computes a window of -1, so the next scroll event lays the rows out afresh
    // even at an unchanged position.
    startIndex = -1;
    LayOut();
}

void VirtualScrollList::OnScroll() {
    const int count = DataCount();
    engine::RectTransform* c = content.get();
    if (count == 0 || !c) return;
    int first = static_cast<int>(std::floor(std::max(0.0f, c->anchoredPosition.y) / itemHeight));
    const int rows = static_cast<int>(pool.size());
    // With 50 entries, 11 rows and a buffer of 2 the last window starts at 41; its final two rows
    // fall past the data and LayOut hides them.
    first = std::clamp(first, 0, std::max(0, count + buffer - rows));
    if (first == startIndex) return;
    startIndex = first;
    LayOut();
}

void VirtualScrollList::LayOut() {
    const int count = DataCount();
    for (std::size_t k = 0; k < pool.size(); ++k) {
        engine::GameObject* row = pool[k].get();
        if (!row) continue;
        const int d = startIndex + static_cast<int>(k);
        if (d < count) {
            row->SetActive(true);
            if (auto* rt = engine::RectOf(row))
                rt->anchoredPosition = {0, -itemHeight * static_cast<float>(d)};
            if (onBindItem) onBindItem(row, d);
        } else {
            row->SetActive(false);
        }
    }
}
