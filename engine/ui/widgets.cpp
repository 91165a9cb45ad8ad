/*
 * Implements the interactive widgets: tinted selectables, buttons, toggles, sliders, scroll areas
 * and text fields. Pointer and selection handlers change a widget's state, and one function per
 * widget, such as Apply, Set, SetContentPosition or Refresh, stores or shows the result.
 * Selectable and ScrollRect do their per-frame work in LateUpdate, while InputField reads the
 * keyboard in Update. Layout rectangles have y growing upwards, so Top() is the larger y.
 */
#include "engine/ui/widgets.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/input/input.hpp"
#include "engine/runtime/time.hpp"
#include "engine/text/text_render.hpp"
#include "engine/text/utf8.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/layout_math.hpp"

namespace engine {

// ---- Selectable -----------------------------------------------------------------------------

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && GroupStateOf(gameObject()).interactable;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) pressed_ = true;
}
// Clears the press without asking IsInteractable, so a widget that is switched off while held does
// not stay pressed.
void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }
void Selectable::OnPointerEnter(PointerEventData&) { hovered_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { hovered_ = false; }

// Puts the tint back to white and drops press and hover, so none of them is carried over to the
// next time the widget is enabled.
void Selectable::OnDisable() {
    pressed_ = hovered_ = false;
    if (Graphic* g = targetGraphic.get()) g->tint = Color::White();
}

// Polls the state instead of reacting to changes, so a change in a parent group shows up without a
// notification. Disabled wins over pressed, and pressed over normal.
void Selectable::LateUpdate() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    bool on = IsInteractable();
    g->tint = !on ? disabledColor : pressed_ ? pressedColor : normalColor;
    if (auto* img = dynamic_cast<Image*>(g); img && (pressedSprite || disabledSprite)) {
        // The image's own sprite must be saved before the first swap, because img->sprite is
        // overwritten below and there would be nothing to return to.
        if (!spriteRemembered_) {
            normalSprite_ = img->sprite;
            spriteRemembered_ = true;
        }
        SpritePtr want = normalSprite_;
        if (!on && disabledSprite)
            want = disabledSprite;
        else if (on && pressed_ && pressedSprite)
            want = pressedSprite;
        img->sprite = want;
    }
}

// ---- Button ---------------------------------------------------------------------------------

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

// ---- Toggle ---------------------------------------------------------------------------------

void Toggle::Start() { Apply(isOn, false); }
// Brings the check graphic in line with isOn, which may have changed while the toggle was
// disabled.
void Toggle::OnEnable() {
    if (GameObject* g = graphic.get()) g->SetActive(isOn);
}

// Stores the state, shows it, settles the group and only then calls the listeners, so they see the
// group mates already off. Start passes the current isOn, which makes changed false and leaves
// just the graphic to be synced.
void Toggle::Apply(bool on, bool notify) {
    bool changed = on != isOn;
    isOn = on;
    if (GameObject* g = graphic.get(); g && g->activeSelf() != on) g->SetActive(on);
    // Mates are searched under this toggle's parent, so toggles that share the group but sit
    // elsewhere are not switched. The nested Apply passes false and therefore never enters this
    // block again.
    if (on && changed && group && gameObject()->parent()) {
        // Turning one on turns its group mates off.
        for (Toggle* t : gameObject()->parent()->GetComponentsInChildren<Toggle>(true))
            if (t != this && t->group.get() == group.get() && t->isOn) t->Apply(false, true);
    }
    if (changed && notify) onValueChanged.Invoke(on);
}

void Toggle::SetIsOn(bool on) { Apply(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Apply(on, false); }

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    // In a group that must keep one toggle on, clicking the one that is on does nothing; clicking
    // a mate moves the choice.
    if (isOn && group && !group->allowSwitchOff) return;
    SetIsOn(!isOn);
}

// ---- Slider ---------------------------------------------------------------------------------

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A reversed range works: with minValue 10, maxValue 0
    // and value 4 the result is -6 / -10 = 0.6.
    if (maxValue == minValue) return 0;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

// The bounds are sorted because std::clamp needs the lower one first, and minValue may be the
// larger. The visuals are updated even when the value stays the same, since the range may have
// changed.
void Slider::Set(float v, bool notify) {
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) v = std::round(v);
    bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(v);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
void Slider::SetNormalizedValue(float n) {
    Set(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f), true);
}

void Slider::OnEnable() { UpdateVisuals(); }

// Moves anchors instead of sizes, so fill and handle keep their share when the parent is resized.
// With a range of 0 to 200 and a value of 50, n is 0.25: the fill spans the first quarter and the
// handle sits at its end. Anchors on the other axis are left alone.
void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int axis = direction == Direction::LeftToRight ? 0 : 1;
    if (RectTransform* f = fillRect.get()) {
        if (axis == 0) {
            f->anchorMin.x = 0;
            f->anchorMax.x = n;
        } else {
            f->anchorMin.y = 0;
            f->anchorMax.y = n;
        }
    }
    if (RectTransform* h = handleRect.get()) {
        if (axis == 0)
            h->anchorMin.x = h->anchorMax.x = n;
        else
            h->anchorMin.y = h->anchorMax.y = n;
    }
}

void Slider::FromPointer(const PointerEventData& e) {
    // The track is the handle's parent (its slide area) when there is one, else the slider itself.
    RectTransform* track = nullptr;
    if (RectTransform* h = handleRect.get(); h && h->gameObject()->parent())
        track = RectOf(h->gameObject()->parent());
    else if (RectTransform* f = fillRect.get(); f && f->gameObject()->parent())
        track = RectOf(f->gameObject()->parent());
    if (!track) track = GetComponent<RectTransform>();
    if (!track) return;
    // A track starting at x = 100 and 200 wide turns a pointer at 150 into 0.25. The minimum of 1
    // avoids dividing by a zero size, and pointers beyond the ends are clamped in
    // SetNormalizedValue.
    RectF r = track->ScreenRect();
    float n = direction == Direction::LeftToRight ? (e.position.x - r.x) / std::max(1.0f, r.w)
                                                  : (r.Top() - e.position.y) / std::max(1.0f, r.h);
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // The value jumps to the pressed point at once, so a press without a drag is enough.
    if (IsInteractable()) FromPointer(e);
}

// Nothing to prepare: OnDrag works from the pointer's absolute position, not from its movement.
void Slider::OnInitializePotentialDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) FromPointer(e);
}

// ---- ScrollRect -----------------------------------------------------------------------------

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

// Returns the shift that brings the content back within the view, or zero when it is in bounds.
// With a view from 0 to 100 and content 300 wide, content at x = 20 gives -20, and content at x =
// -250 ends at 50 and gives +50. An axis that does not scroll reports 0.
Vec2 ScrollRect::BoundsOffset() const {
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v) return {};
    const RectF& cr = c->rect();
    const RectF& vr = v->rect();
    Vec2 off;
    // Horizontal: content's left edge may not come right of the view's, nor its right edge left of it.
    if (cr.w <= vr.w)
        off.x = vr.x - cr.x;
    else if (cr.x > vr.x)
        off.x = vr.x - cr.x;
    else if (cr.Right() < vr.Right())
        off.x = vr.Right() - cr.Right();
    // Vertical: a short content sticks to the top.
    if (cr.h <= vr.h)
        off.y = vr.Top() - cr.Top();
    else if (cr.Top() < vr.Top())
        off.y = vr.Top() - cr.Top();
    else if (cr.y > vr.y)
        off.y = vr.y - cr.y;
    if (!horizontal) off.x = 0;
    if (!vertical) off.y = 0;
    return off;
}

void ScrollRect::SetContentPosition(Vec2 pos) {
    RectTransform* c = content.get();
    if (!c) return;
    if (!horizontal) pos.x = c->anchoredPosition.x;
    if (!vertical) pos.y = c->anchoredPosition.y;
    // Without this return, LateUpdate would call the listeners on each idle frame.
    if (pos == c->anchoredPosition) return;
    c->anchoredPosition = pos;
    // The layout is updated right away because BoundsOffset and normalizedPosition read the
    // content's rectangle, often in the very next statement.
    c->UpdateLayoutNow();
    onValueChanged.Invoke(normalizedPosition());
}

// x runs from 0 at the left to 1 at the right, y from 1 at the top to 0 at the bottom. Content
// that fits reports {0, 1}. With a view 100 high and content 300 high whose top is 50 above the
// view's, y is 1 - 50 / 200 = 0.75.
Vec2 ScrollRect::normalizedPosition() const {
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v) return {0, 1};
    const RectF& cr = c->rect();
    const RectF& vr = v->rect();
    Vec2 n{0, 1};
    if (cr.w > vr.w) n.x = std::clamp((vr.x - cr.x) / (cr.w - vr.w), 0.0f, 1.0f);
    if (cr.h > vr.h) n.y = std::clamp(1.0f - (cr.Top() - vr.Top()) / (cr.h - vr.h), 0.0f, 1.0f);
    return n;
}

void ScrollRect::SetNormalizedPosition(Vec2 n) {
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v) return;
    const RectF& cr = c->rect();
    const RectF& vr = v->rect();
    Vec2 pos = c->anchoredPosition;
    // The bracket is where the content's edge should end up, and subtracting its present edge
    // gives the shift. With a view 100 wide at x = 0, content 300 wide and n.x = 0.5, the left
    // edge goes to -100.
    if (horizontal && cr.w > vr.w) pos.x += (vr.x - (cr.w - vr.w) * std::clamp(n.x, 0.0f, 1.0f)) - cr.x;
    if (vertical && cr.h > vr.h)
        pos.y += (vr.Top() + (cr.h - vr.h) * (1 - std::clamp(n.y, 0.0f, 1.0f))) - cr.Top();
    velocity = {0, 0};
    SetContentPosition(pos);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    SetNormalizedPosition({normalizedPosition().x, v});
}

// Stops a running glide, so the content does not slide on under the finger.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity = {0, 0}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* v = View();
    if (!v || !content) return;
    dragging_ = true;
    // From the press, not from where the drag was recognised, so the content stays under the finger.
    pointerStart_ = v->ScreenToLocal(e.pressPosition);
    contentStart_ = content->anchoredPosition;
    prevPosition_ = contentStart_;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* v = View();
    if (!dragging_ || !v || !content) return;
    Vec2 local = v->ScreenToLocal(e.position);
    // Measured from the start of the drag instead of added up per event, so the corrections below
    // do not accumulate.
    Vec2 pos = contentStart_ + (local - pointerStart_);
    SetContentPosition(pos);
    Vec2 off = BoundsOffset();
    if (off.x != 0 || off.y != 0) {
        if (movementType == MovementType::Clamped) {
            SetContentPosition(content->anchoredPosition + off);
        } else if (movementType == MovementType::Elastic) {
            // Rubber band: the further out, the less it follows.
            auto rubber = [](float over, float viewSize) {
                // Grows with the overshoot but stays below viewSize. An overshoot of 100 in a view
                // of 200 gives (1 - 1 / 1.275) * 200, about 43.
                return (1 - 1 / (std::abs(over) * 0.55f / std::max(1.0f, viewSize) + 1)) * viewSize *
                       (over < 0 ? -1.0f : 1.0f);
            };
            Vec2 vs = v->size();
            Vec2 p = content->anchoredPosition;
            // Adding off alone would put the content exactly on the edge; taking away the damped
            // overshoot leaves it that far outside, on the same side.
            p.x += off.x - rubber(off.x, vs.x);
            p.y += off.y - rubber(off.y, vs.y);
            SetContentPosition(p);
        }
    }
}

// The velocity is kept, and LateUpdate lets the content glide on from it.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!content) return;
    Vec2 pos = content->anchoredPosition;
    // Wheel away from the user scrolls towards the top.
    if (vertical)
        pos.y -= e.scrollDelta.y * scrollSensitivity;
    else if (horizontal)
        pos.x += e.scrollDelta.y * scrollSensitivity;
    velocity = {0, 0};
    SetContentPosition(pos);
    // The wheel is held to the bounds whatever the movement type, so it does not overshoot and
    // spring back.
    Vec2 off = BoundsOffset();
    if (off.x != 0 || off.y != 0) SetContentPosition(content->anchoredPosition + off);
}

// During a drag this only measures speed. Otherwise each axis springs back, glides or stops on its
// own, so one can return to its edge while the other still glides.
void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    if (dt <= 0) return;
    if (dragging_) {
        if (inertia) {
            Vec2 v = (c->anchoredPosition - prevPosition_) / dt;
            // Blends the new speed in to smooth out jitter: a frame of 0.02 s counts for 20
            // percent, and one of 0.1 s or more replaces the old speed.
            velocity = Vec2::Lerp(velocity, v, std::min(1.0f, dt * 10));
        }
        prevPosition_ = c->anchoredPosition;
        return;
    }
    Vec2 off = BoundsOffset();
    Vec2 pos = c->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
        float& p = axis == 0 ? pos.x : pos.y;
        float& vel = axis == 0 ? velocity.x : velocity.y;
        float o = axis == 0 ? off.x : off.y;
        if (movementType == MovementType::Elastic && o != 0) {
            // Spring back to the edge over about the elasticity time.
            float step = o * std::min(1.0f, dt / std::max(0.01f, elasticity));
            p += step;
            vel = 0;
            // Such steps shrink with the distance and would never quite arrive, so the last half
            // unit is covered at once.
            if (std::abs(o - step) < 0.5f) p += o - step;
        } else if (inertia) {
            // The power makes the slowdown independent of the frame rate: at a rate of 0.1, a
            // speed of 1000 is 100 after one second, however many frames that took.
            vel *= std::pow(decelerationRate, dt);
            if (std::abs(vel) < 1) vel = 0;
            p += vel * dt;
        } else {
            vel = 0;
        }
    }
    SetContentPosition(pos);
    if (movementType == MovementType::Clamped) {
        Vec2 o2 = BoundsOffset();
        if (o2.x != 0 || o2.y != 0) {
            SetContentPosition(c->anchoredPosition + o2);
            // Only the axis that hit its edge loses its speed; the other glides on.
            if (o2.x != 0) velocity.x = 0;
            if (o2.y != 0) velocity.y = 0;
        }
    }
}

// ---- InputField -----------------------------------------------------------------------------

namespace {

// Byte offsets of every code point boundary, decoded the same way the label decodes.
std::vector<std::size_t> CodePointBoundaries(std::string_view s) {
    // Starts with 0 and ends with s.size(), so the list is never empty, which SetCaretPosition
    // relies on. A one-byte character followed by a three-byte one gives 0, 1, 4.
    std::vector<std::size_t> b{0};
    for (std::size_t i = 0; i < s.size();) {
        utf8::Next(s, i);
        b.push_back(i);
    }
    return b;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Whether a numeric field's whole text is still a number being written ("-", "1.", "-0.5").
bool IsPartialNumber(std::string_view s, bool allowDot) {
    bool dot = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        // A minus counts only as the first character; "1-" fails at the digit test below.
        if (c == '-' && i == 0) continue;
        if (c == '.' && allowDot && !dot) {
            dot = true;
            continue;
        }
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

// caret_ is a byte offset, and npos stands for the end. An offset inside a character is moved back
// to its start, so text is never split in the middle of a code point: with a one-byte and a
// two-byte character, offset 2 becomes 1.
std::size_t InputField::Caret() const {
    if (caret_ >= text.size()) return text.size();
    std::size_t best = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (i > caret_) break;
        best = i;
        utf8::Next(text, i);
    }
    return best;
}

// Returns the part of typed that may be inserted at the caret, without changing the field. Line
// breaks and tabs are dropped.
std::string InputField::Filter(std::string_view typed) const {
    std::string out;
    std::size_t have = utf8::Length(text);
    std::size_t at = Caret();
    std::string_view before = std::string_view(text).substr(0, at);
    std::string_view after = std::string_view(text).substr(at);
    for (std::size_t i = 0; i < typed.size();) {
        std::size_t start = i;
        char32_t cp = utf8::Next(typed, i);
        if (cp == U'\n' || cp == U'\r' || cp == U'\t') continue;
        // The limit counts code points, not bytes. Once it is reached, the rest of the input is
        // cut off.
        if (characterLimit > 0 && have >= static_cast<std::size_t>(characterLimit)) break;
        bool ok = true;
        switch (contentType) {
            case ContentType::IntegerNumber:
            case ContentType::DecimalNumber: {
                if (!IsDigit(cp) && cp != U'-' && cp != U'.') {
                    ok = false;
                    break;
                }
                // A number is judged as the whole text would read after the insertion: in front of
                // "12" a minus is accepted, behind it not. The cast below loses nothing, as only
                // ASCII characters get this far.
                std::string whole(before);
                whole += out;
                whole += static_cast<char>(cp);
                whole += after;
                ok = IsPartialNumber(whole, contentType == ContentType::DecimalNumber);
                break;
            }
            case ContentType::Alphanumeric:
                ok = IsDigit(cp) || (cp >= U'a' && cp <= U'z') || (cp >= U'A' && cp <= U'Z');
                break;
            default:
                break;
        }
        // Only the bad character is skipped, so pasting "1a2" into an empty integer field gives
        // "12".
        if (!ok) continue;
        out.append(typed.substr(start, i - start));
        ++have;
    }
    return out;
}

void InputField::SetTextWithoutNotify(std::string_view t) {
    // The old text has to go first, because Filter counts it towards the limit and joins it to the
    // new characters when it checks a number.
    text.clear();
    caret_ = 0;
    text = Filter(t);
    caret_ = std::string::npos;
    Refresh();
}

void InputField::SetText(std::string_view t) {
    std::string before = text;
    SetTextWithoutNotify(t);
    if (text != before) onValueChanged.Invoke(text);
}

void InputField::Type(std::string_view typed) {
    std::string add = Filter(typed);
    if (add.empty()) return;
    std::size_t at = Caret();
    text.insert(at, add);
    // Set from the offset read before the insertion, which puts the caret behind the new text.
    // Resetting blink_ keeps the bar visible while typing.
    caret_ = at + add.size();
    blink_ = 0;
    Refresh();
    onValueChanged.Invoke(text);
}

std::size_t InputField::caretPosition() const {
    return utf8::Length(std::string_view(text).substr(0, Caret()));
}

void InputField::SetCaretPosition(std::size_t codePoints) {
    auto b = CodePointBoundaries(text);
    // Positions past the end are capped, which is how the npos from MoveCaretToEnd reaches the
    // last boundary.
    caret_ = b[std::min(codePoints, b.size() - 1)];
    blink_ = 0;
    Refresh();
}

void InputField::MoveCaret(int codePoints) {
    // Signed arithmetic, because a step left from position 0 would wrap around to a huge unsigned
    // value and land at the end.
    auto pos = static_cast<long long>(caretPosition()) + codePoints;
    SetCaretPosition(static_cast<std::size_t>(std::max(0LL, pos)));
}

void InputField::MoveCaretToStart() { SetCaretPosition(0); }

void InputField::MoveCaretToEnd() { SetCaretPosition(std::string::npos); }

void InputField::Backspace() {
    std::size_t at = Caret();
    if (at == 0) return;
    auto b = CodePointBoundaries(text);
    // The search finds the caret's own boundary, and the entry before it starts the previous
    // character; at > 0 ensures there is one. With boundaries 0, 1, 4 and the caret at 4, bytes 1
    // to 3 are erased.
    std::size_t from = *(std::lower_bound(b.begin(), b.end(), at) - 1);
    text.erase(from, at - from);
    caret_ = from;
    blink_ = 0;
    Refresh();
    onValueChanged.Invoke(text);
}

void InputField::DeleteForward() {
    std::size_t at = Caret();
    if (at >= text.size()) return;
    std::size_t to = at;
    utf8::Next(text, to);
    text.erase(at, to - at);
    caret_ = at;
    blink_ = 0;
    Refresh();
    onValueChanged.Invoke(text);
}

// Measures the text up to each code point boundary and takes the one nearest to the point, so a
// click on the right half of a character puts the caret behind it.
void InputField::PlaceCaretAt(Vec2 screenPoint) {
    Text* t = textComponent.get();
    RectTransform* rt = t ? t->rectTransform() : nullptr;
    if (!rt || text.empty()) {
        MoveCaretToEnd();
        return;
    }
    RectF box = rt->ScreenRect();
    // Screen size per layout unit, so that the widths measured below can be compared with the
    // screen point.
    float scale = rt->rect().w > 0 ? box.w / rt->rect().w : 1.0f;
    TextStyle st;
    st.face = t->font;
    st.fontSize = t->fontSize;
    st.wrap = false;
    st.rich = false;
    st.outlineWidth = t->outlineWidth;
    // Measured on the text alone; the caret bar's own width is too small to matter here.
    float full = MeasureText(text, st, scale, 0).x;
    // Makes x relative to where the text starts. In a box at 100 that is 200 wide, text 80 wide
    // with a fraction of 0.5 starts at 160, so a click at 180 gives 20.
    float x = screenPoint.x - (box.x + (box.w - full) * AnchorFractions(t->alignment).x);
    auto b = CodePointBoundaries(text);
    std::size_t best = 0;
    float bestDist = std::abs(x);
    for (std::size_t k = 1; k < b.size(); ++k) {
        float w = MeasureText(std::string_view(text).substr(0, b[k]), st, scale, 0).x;
        float d = std::abs(x - w);
        if (d < bestDist) {
            bestDist = d;
            best = k;
        }
    }
    SetCaretPosition(best);
}

// Shown for the first half of each second, so setting blink_ to 0 shows the bar at once.
bool InputField::caretVisible() const { return focused_ && std::fmod(blink_, 1.0f) < 0.5f; }

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    EventSystem::SetSelected(gameObject());
}

void InputField::DeactivateInputField() {
    if (EventSystem::selected() == gameObject()) EventSystem::SetSelected(nullptr);
}

void InputField::OnPointerClick(PointerEventData& e) {
    ActivateInputField();
    // Has to follow the activation, since OnSelect moves the caret to the end.
    if (focused_) PlaceCaretAt(e.position);
}

void InputField::OnSelect() {
    if (!IsInteractable()) {
        EventSystem::SetSelected(nullptr);
        return;
    }
    focused_ = true;
    blink_ = 0;
    caret_ = std::string::npos;
    if (auto* rt = GetComponent<RectTransform>()) {
        RectF r = rt->ScreenRect();
        SDL_Rect sr{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
                    static_cast<int>(r.h)};
        SDL_SetTextInputRect(&sr);
    }
    SDL_StartTextInput();
    Refresh();
}

void InputField::OnDeselect() {
    // A field that OnSelect turned away was never focused, so it must not stop text input or
    // report the end of an edit.
    if (!focused_) return;
    focused_ = false;
    SDL_StopTextInput();
    Refresh();
    onEndEdit.Invoke(text);
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Gives up the selection, so a disabled field does not keep the keyboard.
    DeactivateInputField();
}

void InputField::Update() {
    if (focused_) {
        if (!Input::TextTyped().empty()) Type(Input::TextTyped());
        // While the IME composes, these keys belong to it.
        if (Input::Composition().empty()) {
            if (Input::GetKeyDown(SDL_SCANCODE_BACKSPACE)) Backspace();
            if (Input::GetKeyDown(SDL_SCANCODE_DELETE)) DeleteForward();
            if (Input::GetKeyDown(SDL_SCANCODE_LEFT)) MoveCaret(-1);
            if (Input::GetKeyDown(SDL_SCANCODE_RIGHT)) MoveCaret(1);
            if (Input::GetKeyDown(SDL_SCANCODE_HOME)) MoveCaretToStart();
            if (Input::GetKeyDown(SDL_SCANCODE_END)) MoveCaretToEnd();
            if (Input::GetKeyDown(SDL_SCANCODE_RETURN) || Input::GetKeyDown(SDL_SCANCODE_KP_ENTER)) {
                DeactivateInputField();
                return;
            }
        }
        blink_ += Time::unscaledDeltaTime();
    }
    // Runs without focus too, so a direct change to text still reaches the label.
    Refresh();
}

// Builds the shown string from the text before the caret, the IME composition, the caret bar and
// the rest. Composition and bar exist only in shown_, so text never contains them.
void InputField::Refresh() {
    Text* t = textComponent.get();
    const std::string& comp = focused_ ? Input::Composition() : std::string();
    std::size_t at = Caret();
    shown_.assign(text, 0, at);
    shown_ += comp;
    if (caretVisible()) shown_ += "|";
    shown_.append(text, at);
    if (t) {
        // Typed markup has to appear as plain characters.
        t->richText = false;
        t->SetText(shown_);
    }
    if (Text* p = placeholder.get()) {
        // A running composition already hides the placeholder, although text is still empty.
        bool show = text.empty() && comp.empty();
        if (p->gameObject()->activeSelf() != show) p->gameObject()->SetActive(show);
    }
}

}  // namespace engine
