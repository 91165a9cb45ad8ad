#pragma once
// Gives the label on the same object an outline of the set width and colour.
#include "engine/base/types.hpp"
#include "engine/runtime/object.hpp"

namespace engine {
class Text;
}

class TextOutline : public engine::Component {
  public:
    engine::Ref<engine::Text> text;
    // In the text shader's units: a fraction of the glyph size.
    float outlineWidth = 0.2f;
    engine::Color outlineColor = engine::Color{0, 0, 0, 255};
    float softness = 0;
    float dilate = 0;

    void Apply();

  protected:
    void OnEnable() override;
};
