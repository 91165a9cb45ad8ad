#pragma once
// Keeps a UI element on a point of the world (head bars, labels, markers, damage numbers):
// each LateUpdate it moves its RectTransform so that the pivot sits on the screen point of the
// world point, plus an offset in canvas units, and hides the element while the point is out of
// the camera's view. It hides through a CanvasGroup of its own object, so fades belong on a child.
#include <optional>

#include "engine/base/types.hpp"
#include "engine/runtime/object.hpp"

namespace engine {

class Camera2D;

class WorldAnchor : public Component {
  public:
    // A fixed point of the world.
    void SetWorldPoint(Vec2 point);
    // An object's position plus an offset in world units; hidden once the object is gone.
    void Follow(GameObject* target, Vec2 worldOffset = {0, 0});

    Vec2 canvasOffset{0, 0};  // canvas units, y up
    float viewMargin = 0;     // pixels the point may stray beyond the screen's edge and still show
    Ref<Camera2D> camera;     // none: the main camera

    // The world point followed now, if any.
    std::optional<Vec2> WorldPoint() const;
    bool shown() const { return shown_; }

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    void Show(bool on);
    Vec2 point_{0, 0};
    Ref<GameObject> target_;
    bool following_ = false;
    bool shown_ = false;
};

}  // namespace engine
