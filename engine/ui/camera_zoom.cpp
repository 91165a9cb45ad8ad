/*
 * Scales the orthographic size of the camera on the same object by this frame's wheel and pinch
 * input and clamps the result.
 */
#include "engine/ui/camera_zoom.hpp"

#include <algorithm>

#include "engine/input/input.hpp"
#include "engine/render/world.hpp"
#include "engine/ui/event_system.hpp"

namespace engine {

void CameraZoom2D::Update() {
    auto* cam = GetComponent<Camera2D>();
    if (!cam) return;
    float wheel = Input::ScrollDelta();
    float pinch = Input::PinchDelta();
    if (wheel == 0 && pinch == 0) return;
    // Only the wheel is dropped here; a pinch still zooms over the interface.
    if (ignoreOverUi && wheel != 0 && EventSystem::IsPointerOverUI(-1)) wheel = 0;
    float size = cam->orthographicSize;
    // Wheel away and fingers apart both zoom in (a smaller view).
    size *= 1.0f - wheel * wheelStep;
    size *= 1.0f - pinch * pinchSpeed;
    cam->orthographicSize = std::clamp(size, minSize, maxSize);
}

}  // namespace engine
