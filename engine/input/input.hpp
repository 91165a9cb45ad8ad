#pragma once
// Keyboard, mouse and touch state for one frame, fed from SDL events.
// Mouse and fingers are one pointer model: the mouse is pointer id -1, fingers keep their
// SDL finger ids. SDL's touch-to-mouse emulation is switched off so a touch is never a click too.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/types.hpp"

namespace engine {

struct Pointer {
    std::int64_t id = -1;  // -1 the mouse, else a finger
    Vec2 position;         // screen pixels of the drawing surface, y down
    Vec2 pressPosition;
    Vec2 delta;  // movement this frame
    bool pressed = false;
    bool downThisFrame = false;
    bool upThisFrame = false;
    bool isTouch = false;
};

class Input {
  public:
    // Sets the SDL hints that keep touches and mouse apart. Safe to call more than once.
    static void ConfigureHints();
    // Called by the main loop before polling a frame's events.
    static void BeginFrame();
    static void HandleEvent(const SDL_Event& e);
    // Scale from window coordinates to drawing-surface pixels (high-DPI windows).
    static void SetSurfaceMapping(Vec2 windowSize, Vec2 surfaceSize);
    static void Reset();

    // Keyboard
    static bool GetKey(SDL_Scancode key);
    static bool GetKeyDown(SDL_Scancode key);
    static bool GetKeyUp(SDL_Scancode key);
    // WASD and the arrow keys as a vector with y up, length at most 1.
    static Vec2 MoveVector();

    // Pointers: the mouse (while its position is known) and every finger on the screen,
    // plus those released this frame.
    static const std::vector<Pointer>& Pointers();
    static const Pointer* FindPointer(std::int64_t id);
    static int TouchCount();  // fingers down
    static const Pointer* Touch(int index);
    static Vec2 MousePosition();
    static bool GetMouseButton(int button);      // 0 left, 1 right, 2 middle
    static bool GetMouseButtonDown(int button);  // pressed this frame
    static bool GetMouseButtonUp(int button);
    // Wheel steps this frame (positive away from the user).
    static float ScrollDelta();
    // Change of the distance between the first two fingers this frame, in pixels; 0 otherwise.
    static float PinchDelta();
    // Text typed this frame (UTF-8) and the IME's composition in progress.
    static const std::string& TextTyped();
    static const std::string& Composition();

    // Synthetic input for automation and tests: queued and applied at the start of the next
    // frame, as if it had arrived with that frame's events.
    static void InjectPointerDown(std::int64_t id, Vec2 position);
    static void InjectPointerMove(std::int64_t id, Vec2 position);
    static void InjectPointerUp(std::int64_t id, Vec2 position);
    static void InjectKey(SDL_Scancode key, bool down);
    static void InjectText(const std::string& text);
    // Wheel steps at the mouse pointer (positive away from the user).
    static void InjectScroll(float steps);
};

}  // namespace engine
