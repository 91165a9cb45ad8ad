#pragma once
// Pointer events for the UI: down, up, click, drag begin/drag/end, drop and scroll go to the
// topmost widget under the pointer that handles them (searching up from the hit object).
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/base/types.hpp"
#include "engine/runtime/object.hpp"

namespace engine {

struct PointerEventData {
    std::int64_t pointerId = -1;
    bool isTouch = false;
    Vec2 position;  // screen pixels, y down
    Vec2 delta;     // since the last event
    Vec2 pressPosition;
    Vec2 scrollDelta;
    Ref<GameObject> pointerEnter;  // topmost hit object now
    Ref<GameObject> pointerPress;  // object that took the press
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;   // object that takes the drag
    Ref<GameObject> pointerClick;  // click handler found at the press
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
    float clickTime = 0;
    bool used = false;
    void Use() { used = true; }
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
  public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler {
  public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};
class IScrollHandler {
  public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
// Widgets that take keyboard focus (input fields).
class ISelectHandler {
  public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};

struct RaycastResult {
    GameObject* gameObject = nullptr;
    int canvasOrder = 0;
    int depth = 0;  // drawing index; larger is nearer the front
};

class EventSystem {
  public:
    // Reads the frame's pointers from Input and sends the events. Called once per frame.
    static void Process();
    // Every UI object under a screen point, front first.
    static std::vector<RaycastResult> RaycastAll(Vec2 screen);
    // Is this pointer (or, with no id, any pointer) over something that blocks input?
    static bool IsPointerOverUI(std::optional<std::int64_t> pointerId = std::nullopt);
    static bool IsScreenPointOverUI(Vec2 screen);

    // The object that has keyboard focus (an input field), or none.
    static GameObject* selected();
    static void SetSelected(GameObject* o);

    // Pixels a press must travel before it becomes a drag.
    static float dragThreshold;

    // The handler object for type H: the object itself or its nearest ancestor carrying H.
    template <class H>
    static GameObject* HandlerFor(GameObject* o) {
        for (; o; o = o->parent())
            for (std::size_t i = 0; i < o->componentCount(); ++i) {
                Component* c = o->GetComponentAt(i);
                if (c->isActiveAndEnabled() && !c->IsDestroying() && dynamic_cast<H*>(c)) return o;
            }
        return nullptr;
    }
    // Calls f(handler) on every enabled component of o implementing H; true if any did.
    template <class H, class F>
    static bool Execute(GameObject* o, F&& f) {
        if (!o) return false;
        bool any = false;
        std::vector<H*> hs;
        for (std::size_t i = 0; i < o->componentCount(); ++i) {
            Component* c = o->GetComponentAt(i);
            if (!c->isActiveAndEnabled() || c->IsDestroying()) continue;
            if (auto* h = dynamic_cast<H*>(c)) hs.push_back(h);
        }
        for (H* h : hs) {
            f(*h);
            any = true;
        }
        return any;
    }

    // Forgets pointer state and the selection (tests, scene changes).
    static void Reset();
    // The frame's state of a pointer, when it is known.
    static const PointerEventData* PointerData(std::int64_t id);
};

// Marks a screen that Escape closes; the topmost visible one (latest drawn) goes first.
class CloseOnEscape : public Component {
  public:
    // Runs instead of hiding the object when set.
    std::function<void()> onEscape;
};

}  // namespace engine
