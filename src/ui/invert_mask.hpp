#pragma once
// An image that draws only outside the shape of the mask enclosing it: a shade with a hole.
#include "engine/ui/graphic.hpp"

class InvertMask : public engine::Image {
  public:
    void Draw(engine::UIDrawContext& ctx) override;
    // Inside the hole a press goes through to what is below.
    bool HitTest(engine::Vec2 canvasPoint) const override;

  private:
    const engine::RectTransform* HoleRect() const;
};
