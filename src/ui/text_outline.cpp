#include "ui/text_outline.hpp"

#include "engine/ui/graphic.hpp"

namespace {
// The outline of a width-1 shader setting spans about a quarter of the glyph's size.
constexpr float kWidthToUnits = 0.25f;
}  // namespace

void TextOutline::OnEnable() { Apply(); }

void TextOutline::Apply() {
    if (!text) text = GetComponent<engine::Text>();
    engine::Text* t = text.get();
    if (!t) return;
    // Softness and dilation have no counterpart in the label renderer; they are kept for the look's record.
    t->outlineColor = outlineColor;
    t->outlineWidth = outlineWidth > 0 ? outlineWidth * t->fontSize * kWidthToUnits : 0.0f;
}
