#pragma once
// Turns taps on the museum's world into IClickable::OnClick: a press that did not start on the
// interface and travels at most dragThreshold pixels before its release is a click on the
// clickable object under it; anything longer is a drag and clicks nothing.
#include <functional>

#include "engine/base/types.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/runtime/object.hpp"
#include "ui/clickable.hpp"

namespace engine {
class Camera2D;
}

class ClickDetector2D : public engine::Component {
  public:
    engine::Ref<engine::Camera2D> mainCamera;
    engine::LayerMask clickableLayers = engine::LayerMask::All();
    engine::LayerMask mapLayers = engine::LayerMask::All();
    engine::LayerMask museumLayers = engine::LayerMask::All();
    float dragThreshold = 20;
    bool debugDrag = false;
    bool isPointerDown = false;
    engine::Vec2 pointerDownPosition;
    IClickable* currentClickableCandidate = nullptr;

    // Whether the museum view shows the world map; the view control sets it. None = the museum.
    std::function<bool()> isWorldMapShown;

    // The interface test of a press: the first touch lies on a canvas widget.
    static bool IsPointerOverUI();
    // Whether a press at that screen point lands on a canvas widget (touch and mouse alike).
    static bool IsPointerOverUI(engine::Vec2 screen);

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Press(engine::Vec2 screen);
    void Release(engine::Vec2 screen);
    engine::Ref<engine::Component> candidateOwner_;
};
