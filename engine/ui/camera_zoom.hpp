#pragma once
// Zooms the camera on its object with the mouse wheel and a two-finger pinch, within limits.
#include "engine/runtime/object.hpp"

namespace engine {

class CameraZoom2D : public Component {
  public:
    float minSize = 3;
    float maxSize = 12;
    float wheelStep = 0.1f;     // share of the size per wheel step
    float pinchSpeed = 0.005f;  // share of the size per pixel of pinch
    bool ignoreOverUi = true;   // no zoom while the pointer is over the interface

  protected:
    void Update() override;
};

}  // namespace engine
