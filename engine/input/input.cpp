/*
 * Keeps one process-wide input state that the query methods read. SDL events change it as soon as
 * HandleEvent gets them, while injected input waits in a queue of closures until the next
 * BeginFrame. Mouse and key input from both sources goes through the same Apply functions, so a
 * test sees what a player would cause. BeginFrame has to run before the frame's events are
 * handled, because it clears everything that is meant to last one frame.
 */
#include "engine/input/input.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace engine {

namespace {

struct InputState {
    // Held state, which persists between frames; down and up hold only the changes since the last
    // BeginFrame.
    std::array<bool, SDL_NUM_SCANCODES> keys{};
    std::array<bool, SDL_NUM_SCANCODES> down{};
    std::array<bool, SDL_NUM_SCANCODES> up{};
    std::vector<Pointer> pointers;
    bool mouseButtons[3] = {false, false, false};
    bool mouseDown[3] = {false, false, false};
    bool mouseUp[3] = {false, false, false};
    Vec2 mouse;
    bool mouseKnown = false;
    float scroll = 0;
    float pinch = 0;
    // Finger distance at the previous update; -1 means there is none to compare with.
    float lastPinchDistance = -1;
    std::string typed, composition;
    Vec2 scale{1, 1};
    std::vector<std::function<void()>> injected;
};

InputState& S() {
    static InputState s;
    return s;
}

// The result points into the vector, so it is good only until a pointer is added or removed.
Pointer* Find(std::int64_t id) {
    for (auto& p : S().pointers)
        if (p.id == id) return &p;
    return nullptr;
}

void Down(std::int64_t id, Vec2 pos, bool touch) {
    Pointer* p = Find(id);
    if (!p) {
        S().pointers.push_back({});
        p = &S().pointers.back();
        p->id = id;
    }
    p->delta += pos - p->position;
    // A pointer that was not pressed starts its press with no movement. Otherwise a new finger
    // landing at (300, 400) would report a delta of (300, 400), measured from the default
    // position.
    if (!p->pressed) p->delta = {0, 0};
    p->position = pos;
    p->pressPosition = pos;
    p->pressed = true;
    p->downThisFrame = true;
    p->isTouch = touch;
}

void Move(std::int64_t id, Vec2 pos, bool touch) {
    Pointer* p = Find(id);
    if (!p) {
        S().pointers.push_back({});
        p = &S().pointers.back();
        p->id = id;
        // Set before the delta is computed, so the first sighting of a pointer counts as no
        // movement.
        p->position = pos;
        p->isTouch = touch;
    }
    p->delta += pos - p->position;
    p->position = pos;
}

void Up(std::int64_t id, Vec2 pos) {
    Pointer* p = Find(id);
    if (!p) return;
    p->delta += pos - p->position;
    p->position = pos;
    // Only a pressed pointer reports a release. Its entry stays in the list so that the frame's
    // readers can still see it.
    if (p->pressed) p->upThisFrame = true;
    p->pressed = false;
}

Vec2 ToSurface(float x, float y) { return {x * S().scale.x, y * S().scale.y}; }

Vec2 FingerPos(const SDL_TouchFingerEvent& f) {
    // Fingers come normalised to the window.
    int w = 0, h = 0;
    if (SDL_Window* win = SDL_GetWindowFromID(f.windowID)) SDL_GetWindowSize(win, &w, &h);
    if (w <= 0 || h <= 0) return {f.x, f.y};
    return ToSurface(f.x * static_cast<float>(w), f.y * static_cast<float>(h));
}

// Uses the first two pressed fingers in list order and adds up the changes between events.
// Distances of 100, 130 and 120 within one frame give 0 + 30 - 10 = 20, since the first one is
// only recorded.
void UpdatePinch() {
    auto& s = S();
    const Pointer* a = nullptr;
    const Pointer* b = nullptr;
    for (const auto& p : s.pointers) {
        if (!p.isTouch || !p.pressed) continue;
        if (!a)
            a = &p;
        else if (!b)
            b = &p;
    }
    if (!a || !b) {
        // Forgetting the distance lets the next pair of fingers start afresh, without a jump from
        // where the last pair ended.
        s.lastPinchDistance = -1;
        return;
    }
    float d = Vec2::Distance(a->position, b->position);
    if (s.lastPinchDistance >= 0) s.pinch += d - s.lastPinchDistance;
    s.lastPinchDistance = d;
}

void ApplyPointerDown(std::int64_t id, Vec2 pos);
void ApplyPointerMove(std::int64_t id, Vec2 pos);
void ApplyPointerUp(std::int64_t id, Vec2 pos);
void ApplyKey(SDL_Scancode k, bool isDown);

}  // namespace

void Input::ConfigureHints() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

// The order matters: the last frame's changes are cleared first and injected input is applied
// last, so the presses and releases it sets survive for the whole frame.
void Input::BeginFrame() {
    auto& s = S();
    s.down.fill(false);
    s.up.fill(false);
    for (int i = 0; i < 3; ++i) s.mouseDown[i] = s.mouseUp[i] = false;
    s.scroll = 0;
    s.pinch = 0;
    // composition is left alone, because an IME's unfinished text can span many frames.
    s.typed.clear();
    // Released fingers live for the frame of their release only; the mouse stays.
    std::erase_if(s.pointers, [](const Pointer& p) { return p.isTouch && !p.pressed && !p.downThisFrame; });
    for (auto& p : s.pointers) {
        p.downThisFrame = p.upThisFrame = false;
        p.delta = {0, 0};
    }
    std::vector<std::function<void()>> pending;
    // Taking the queue out first means that input injected while these closures run waits for the
    // next frame and cannot disturb the loop.
    pending.swap(s.injected);
    for (auto& f : pending) f();
}

// Drops queued injections as well, and puts the surface scale back to 1, so the mapping has to be
// set again afterwards.
void Input::Reset() {
    auto& s = S();
    s = InputState{};
}

void Input::SetSurfaceMapping(Vec2 windowSize, Vec2 surfaceSize) {
    // An empty window size would divide by zero, so it leaves the old scale in place. A 540 x 960
    // window on a 1080 x 1920 surface gives a scale of 2, and a click at (100, 50) lands on (200,
    // 100).
    if (windowSize.x > 0 && windowSize.y > 0)
        S().scale = {surfaceSize.x / windowSize.x, surfaceSize.y / windowSize.y};
}

void Input::HandleEvent(const SDL_Event& e) {
    auto& s = S();
    switch (e.type) {
        case SDL_KEYDOWN:
            if (!e.key.repeat) ApplyKey(e.key.keysym.scancode, true);
            break;
        case SDL_KEYUP:
            ApplyKey(e.key.keysym.scancode, false);
            break;
        case SDL_MOUSEMOTION:
            // Motion that SDL derived from a touch is dropped; the finger events already carry it.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            ApplyPointerMove(-1, ToSurface(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            Vec2 pos = ToSurface(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            bool isDown = e.type == SDL_MOUSEBUTTONDOWN;
            // Only the left button presses the mouse's pointer. The others set button flags and
            // leave the pointer list alone.
            if (b == 0) {
                if (isDown)
                    ApplyPointerDown(-1, pos);
                else
                    ApplyPointerUp(-1, pos);
            } else {
                s.mouseButtons[b] = isDown;
                (isDown ? s.mouseDown[b] : s.mouseUp[b]) = true;
            }
            break;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // preciseY carries fractions of a step; the whole-step value stands in when it is 0.
            s.scroll += e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
            break;
        case SDL_FINGERDOWN:
            Down(static_cast<std::int64_t>(e.tfinger.fingerId), FingerPos(e.tfinger), true);
            UpdatePinch();
            break;
        case SDL_FINGERMOTION:
            Move(static_cast<std::int64_t>(e.tfinger.fingerId), FingerPos(e.tfinger), true);
            UpdatePinch();
            break;
        case SDL_FINGERUP:
            Up(static_cast<std::int64_t>(e.tfinger.fingerId), FingerPos(e.tfinger));
            UpdatePinch();
            break;
        case SDL_TEXTINPUT:
            s.typed += e.text.text;
            // Committed text replaces the composition, which would otherwise still be reported
            // beside it.
            s.composition.clear();
            break;
        case SDL_TEXTEDITING:
            s.composition = e.edit.text;
            break;
        default:
            break;
    }
}

bool Input::GetKey(SDL_Scancode k) { return k >= 0 && k < SDL_NUM_SCANCODES && S().keys[k]; }
bool Input::GetKeyDown(SDL_Scancode k) { return k >= 0 && k < SDL_NUM_SCANCODES && S().down[k]; }
bool Input::GetKeyUp(SDL_Scancode k) { return k >= 0 && k < SDL_NUM_SCANCODES && S().up[k]; }

// Opposite keys cancel out. D and W together give (1, 1) with length 1.41, which is scaled to
// about (0.71, 0.71); shorter vectors, zero included, skip the division.
Vec2 Input::MoveVector() {
    Vec2 v;
    if (GetKey(SDL_SCANCODE_A) || GetKey(SDL_SCANCODE_LEFT)) v.x -= 1;
    if (GetKey(SDL_SCANCODE_D) || GetKey(SDL_SCANCODE_RIGHT)) v.x += 1;
    if (GetKey(SDL_SCANCODE_W) || GetKey(SDL_SCANCODE_UP)) v.y += 1;
    if (GetKey(SDL_SCANCODE_S) || GetKey(SDL_SCANCODE_DOWN)) v.y -= 1;
    float len = v.Length();
    return len > 1 ? v / len : v;
}

const std::vector<Pointer>& Input::Pointers() { return S().pointers; }
const Pointer* Input::FindPointer(std::int64_t id) { return Find(id); }

int Input::TouchCount() {
    int n = 0;
    for (const auto& p : S().pointers) n += p.isTouch && p.pressed;
    return n;
}

// index counts only fingers that are down, in list order, so lifting one shifts the later ones.
// Out of range gives nullptr.
const Pointer* Input::Touch(int index) {
    for (const auto& p : S().pointers)
        if (p.isTouch && p.pressed && index-- == 0) return &p;
    return nullptr;
}

Vec2 Input::MousePosition() { return S().mouse; }

bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().mouseButtons[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && S().mouseUp[b]; }
float Input::ScrollDelta() { return S().scroll; }
float Input::PinchDelta() { return S().pinch; }
const std::string& Input::TextTyped() { return S().typed; }
const std::string& Input::Composition() { return S().composition; }

namespace {

// An id other than -1 is treated as a finger. The mouse also updates the left-button flags here,
// so the pointer list and GetMouseButton(0) agree.
void ApplyPointerDown(std::int64_t id, Vec2 pos) {
    Down(id, pos, id != -1);
    if (id == -1) {
        auto& s = S();
        s.mouse = pos;
        s.mouseKnown = true;
        s.mouseButtons[0] = true;
        s.mouseDown[0] = true;
    }
}

void ApplyPointerMove(std::int64_t id, Vec2 pos) {
    Move(id, pos, id != -1);
    if (id == -1) {
        S().mouse = pos;
        S().mouseKnown = true;
    }
}

void ApplyPointerUp(std::int64_t id, Vec2 pos) {
    Up(id, pos);
    if (id == -1) {
        auto& s = S();
        s.mouse = pos;
        s.mouseButtons[0] = false;
        s.mouseUp[0] = true;
    }
}

void ApplyKey(SDL_Scancode k, bool isDown) {
    if (k < 0 || k >= SDL_NUM_SCANCODES) return;
    auto& s = S();
    // Changes are recorded only when the held state flips, so a repeated press is not a new one. A
    // tap within one frame leaves both down and up set while the key itself reads as not held.
    if (isDown && !s.keys[k]) s.down[k] = true;
    if (!isDown && s.keys[k]) s.up[k] = true;
    s.keys[k] = isDown;
}

void ApplyText(const std::string& text) {
    S().typed += text;
    S().composition.clear();
}

}  // namespace

void Input::InjectPointerDown(std::int64_t id, Vec2 pos) {
    // Captured by value, since the closure runs after the caller has returned.
    S().injected.push_back([=] { ApplyPointerDown(id, pos); });
}
void Input::InjectPointerMove(std::int64_t id, Vec2 pos) {
    S().injected.push_back([=] { ApplyPointerMove(id, pos); });
}
void Input::InjectPointerUp(std::int64_t id, Vec2 pos) {
    S().injected.push_back([=] { ApplyPointerUp(id, pos); });
}
void Input::InjectKey(SDL_Scancode k, bool down) {
    S().injected.push_back([=] { ApplyKey(k, down); });
}
void Input::InjectText(const std::string& text) {
    S().injected.push_back([=] { ApplyText(text); });
}
void Input::InjectScroll(float steps) {
    S().injected.push_back([=] { S().scroll += steps; });
}

}  // namespace engine
