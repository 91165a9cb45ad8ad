/*
 * Turns the frame's pointers into handler calls on UI objects. Process handles Escape, drops the
 * state of pointers that are gone, then for each pointer finds the topmost graphic with RaycastAll
 * and runs enter and exit, press, drag, release and scroll in that order. The PointerEventData
 * kept per pointer id in one shared state links these steps across frames: Press records who took
 * the press and the drag, DragStep and Release read it, and Release clears it. These targets are
 * held through Ref and looked up again when a later step needs them.
 */
#include "engine/ui/event_system.hpp"

#include <algorithm>
#include <map>

#include "engine/input/input.hpp"
#include "engine/runtime/time.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"

namespace engine {

float EventSystem::dragThreshold = 10.0f;

namespace {

struct EventState {
    std::map<std::int64_t, PointerEventData> pointers;
    Ref<GameObject> selected;
};

EventState& ES() {
    static EventState s;
    return s;
}

// Walks a canvas tree in drawing order, collecting graphics under the point.
void RaycastNode(GameObject* o, Vec2 pt, int canvasOrder, int& depth, std::vector<RaycastResult>& out) {
    if (!o->activeInHierarchy() || o->IsDestroying()) return;
    auto* rt = o->GetComponent<RectTransform>();
    if (!rt) return;
    // A group that does not block raycasts removes its whole subtree from the hits, children
    // included.
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts) return;
    bool clip =
        (o->GetComponent<Mask>() && o->GetComponent<Mask>()->enabled()) || o->GetComponent<RectMask2D>();
    if (clip && !rt->rect().Contains(pt)) return;
    for (std::size_t i = 0; i < o->componentCount(); ++i) {
        auto* gr = dynamic_cast<Graphic*>(o->GetComponentAt(i));
        if (!gr || !gr->isActiveAndEnabled() || gr->IsDestroying() || !gr->raycastTarget) continue;
        if (gr->HitTest(pt)) {
            // One hit per object is enough, however many graphics it carries. Depth grows as the
            // walk goes parent first, then children in order, so a larger number was drawn later.
            out.push_back({o, canvasOrder, depth++});
            break;
        }
    }
    for (std::size_t i = 0; i < o->childCount(); ++i)
        RaycastNode(o->GetChild(i), pt, canvasOrder, depth, out);
}

GameObject* Top(const std::vector<RaycastResult>& hits) {
    return hits.empty() ? nullptr : hits.front().gameObject;
}

template <class H, class F>
void Send(const Ref<GameObject>& target, F&& f) {
    if (GameObject* o = target.get()) EventSystem::Execute<H>(o, f);
}

void Press(PointerEventData& d, GameObject* top) {
    d.eligibleForClick = true;
    d.dragging = false;
    d.used = false;
    d.delta = {0, 0};
    d.pressPosition = d.position;
    d.rawPointerPress = top;
    GameObject* press = EventSystem::HandlerFor<IPointerDownHandler>(top);
    GameObject* click = EventSystem::HandlerFor<IPointerClickHandler>(top);
    // Pressing where nothing takes focus passes null here, which deselects the current object.
    // This happens before OnPointerDown.
    EventSystem::SetSelected(EventSystem::HandlerFor<ISelectHandler>(top));
    if (press)
        EventSystem::Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // An object with only a click handler stands in as the pressed one, because Release clicks
    // only when pointerPress is set.
    d.pointerPress = press ? press : click;
    d.pointerClick = click;
    d.pointerDrag = EventSystem::HandlerFor<IDragHandler>(top);
    Send<IInitializePotentialDragHandler>(
        d.pointerDrag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void DragStep(PointerEventData& d) {
    if (!d.pointerDrag) return;
    // The distance is measured from the press point, not from the last frame: with a threshold of
    // 10, moves of 6 and then 4 pixels in one direction start a drag.
    if (!d.dragging && Vec2::Distance(d.pressPosition, d.position) >= EventSystem::dragThreshold) {
        d.dragging = true;
        Send<IBeginDragHandler>(d.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        // A drag taken by another object cancels the press, so releasing does not click.
        if (d.pointerPress && d.pointerPress.get() != d.pointerDrag.get()) {
            Send<IPointerUpHandler>(d.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            d.pointerPress.reset();
        }
        d.eligibleForClick = d.pointerPress.get() != nullptr && d.pointerClick.get() == d.pointerDrag.get();
    }
    if (d.dragging && (d.delta.x != 0 || d.delta.y != 0))
        Send<IDragHandler>(d.pointerDrag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void Release(PointerEventData& d, GameObject* top) {
    // Up comes first, then click or drop, then the end of the drag. The references are cleared
    // last because these calls still need them.
    Send<IPointerUpHandler>(d.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* click = EventSystem::HandlerFor<IPointerClickHandler>(top);
    if (d.pointerPress && d.eligibleForClick && click && click == d.pointerClick.get() && !d.dragging) {
        float now = Time::unscaledTime();
        // Clicks less than 0.3 seconds apart add up: clicks at 1.0 and 1.2 seconds count 1 and 2,
        // and one at 1.6 starts again at 1.
        d.clickCount = (now - d.clickTime < 0.3f) ? d.clickCount + 1 : 1;
        d.clickTime = now;
        EventSystem::Execute<IPointerClickHandler>(click,
                                                   [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    } else if (d.dragging) {
        if (GameObject* drop = EventSystem::HandlerFor<IDropHandler>(top))
            EventSystem::Execute<IDropHandler>(drop, [&](IDropHandler& h) { h.OnDrop(d); });
    }
    if (d.dragging) Send<IEndDragHandler>(d.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.dragging = false;
    d.eligibleForClick = false;
    d.pointerPress.reset();
    d.pointerDrag.reset();
    d.pointerClick.reset();
    d.rawPointerPress.reset();
}

void HandleEscape() {
    if (!Input::GetKeyDown(SDL_SCANCODE_ESCAPE) && !Input::GetKeyDown(SDL_SCANCODE_AC_BACK)) return;
    // The topmost visible screen that wants Escape: last in drawing order.
    CloseOnEscape* top = nullptr;
    for (Canvas* c : Canvas::ActiveCanvases())
        for (CloseOnEscape* e : c->gameObject()->GetComponentsInChildren<CloseOnEscape>())
            if (e->isActiveAndEnabled() && IsEffectivelyVisible(e->gameObject())) top = e;
    if (!top) return;
    if (top->onEscape)
        top->onEscape();
    else
        top->gameObject()->SetActive(false);
}

}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screen) {
    std::vector<RaycastResult> hits;
    auto canvases = Canvas::ActiveCanvases();
    for (Canvas* c : canvases) {
        float s = c->scaleFactor();
        // Screen y runs down and canvas y up, so it is flipped before scaling: at height 960 and
        // scale 0.5, screen y 240 becomes (960 - 240) / 0.5 = 1440.
        Vec2 pt{screen.x / s, (Canvas::ScreenSize().y - screen.y) / s};
        int depth = 0;
        RaycastNode(c->gameObject(), pt, c->sortingOrder, depth, hits);
    }
    // Front first: later canvases and later drawn objects on top.
    std::vector<RaycastResult> out;
    out.reserve(hits.size());
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) out.push_back(*it);
    return out;
}

bool EventSystem::IsScreenPointOverUI(Vec2 screen) { return !RaycastAll(screen).empty(); }

bool EventSystem::IsPointerOverUI(std::optional<std::int64_t> id) {
    for (const Pointer& p : Input::Pointers()) {
        if (id && p.id != *id) continue;
        if (IsScreenPointOverUI(p.position)) return true;
    }
    return false;
}

GameObject* EventSystem::selected() { return ES().selected.get(); }

void EventSystem::SetSelected(GameObject* o) {
    auto& s = ES();
    GameObject* old = s.selected.get();
    if (old == o) return;
    // The new selection is stored before either callback, so a handler that asks for selected()
    // already sees it.
    s.selected = o;
    if (old) Execute<ISelectHandler>(old, [](ISelectHandler& h) { h.OnDeselect(); });
    if (o) Execute<ISelectHandler>(o, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::Reset() { ES() = EventState{}; }

const PointerEventData* EventSystem::PointerData(std::int64_t id) {
    auto& m = ES().pointers;
    auto it = m.find(id);
    return it == m.end() ? nullptr : &it->second;
}

void EventSystem::Process() {
    auto& s = ES();
    HandleEscape();
    // Forget fingers that have gone.
    for (auto it = s.pointers.begin(); it != s.pointers.end();)
        it = Input::FindPointer(it->first) ? std::next(it) : s.pointers.erase(it);
    for (const Pointer& p : Input::Pointers()) {
        auto [it, fresh] = s.pointers.try_emplace(p.id);
        PointerEventData& d = it->second;
        d.pointerId = p.id;
        d.isTouch = p.isTouch;
        // A new pointer has no earlier position, so its first delta is zero rather than a jump
        // from the origin.
        d.delta = fresh ? Vec2{0, 0} : p.position - d.position;
        d.position = p.position;
        auto hits = RaycastAll(p.position);
        GameObject* top = Top(hits);
        // Exit is sent while pointerEnter still names the old object, and enter after it names the
        // new one.
        if (top != d.pointerEnter.get()) {
            Send<IPointerExitHandler>(Ref<GameObject>(HandlerFor<IPointerExitHandler>(d.pointerEnter.get())),
                                      [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
            d.pointerEnter = top;
            if (GameObject* e = HandlerFor<IPointerEnterHandler>(top))
                Execute<IPointerEnterHandler>(e, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
        }
        // Press, drag and release can all run in one frame, so a tap that starts and ends between
        // two updates can still click.
        if (p.downThisFrame) Press(d, top);
        if (p.pressed || p.upThisFrame) DragStep(d);
        if (p.upThisFrame) Release(d, top);
        // Only the pointer with id -1 carries the wheel, so other pointers do not send the same
        // scroll again.
        if (p.id == -1 && Input::ScrollDelta() != 0) {
            d.scrollDelta = {0, Input::ScrollDelta()};
            if (GameObject* h = HandlerFor<IScrollHandler>(top))
                Execute<IScrollHandler>(h, [&](IScrollHandler& sh) { sh.OnScroll(d); });
        }
    }
}

}  // namespace engine
