#pragma once
// Drawn UI elements: solid and rounded panels, sprites (simple, sliced, filled) and labels.
#include <functional>
#include <memory>
#include <string>

#include "engine/render/renderer2d.hpp"
#include "engine/text/text_render.hpp"
#include "engine/ui/layout_math.hpp"
#include "engine/ui/rect_transform.hpp"

namespace engine {

struct UIDrawContext {
    Renderer2D& r;
    float scale = 1;    // pixels per canvas unit
    float screenH = 0;  // pixels
    RectF ToScreen(const RectF& c) const {
        return {c.x * scale, screenH - c.Top() * scale, c.w * scale, c.h * scale};
    }
};

class Graphic : public Component {
  public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    // Is the canvas point inside what this graphic covers?
    virtual bool HitTest(Vec2 canvasPoint) const;
    virtual void Draw(UIDrawContext& ctx) = 0;
    // Natural size in canvas units (for layout); negative when it has none.
    virtual Vec2 PreferredSize(float /*availableWidth*/) const { return {-1, -1}; }
    // Colour the owning selectable tints with (pressed, disabled).
    Color tint = Color::White();
};

class Image : public Graphic {
  public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical };

    SpritePtr sprite;  // none: a solid (or rounded) shape in the colour
    Type type = Type::Simple;
    bool preserveAspect = false;
    float cornerRadius = 0;  // canvas units, for solid shapes
    // Optional border drawn inside the edge.
    float borderWidth = 0;
    Color borderColor = Color::Clear();
    // Optional vertical gradient of solid shapes: the colour at the top, color at the bottom.
    std::optional<Color> gradientTop;
    float fillAmount = 1.0f;
    FillMethod fillMethod = FillMethod::Horizontal;
    float pixelsPerUnitMultiplier = 1.0f;  // for slicing: border pixels per canvas unit

    void Draw(UIDrawContext& ctx) override;
    Vec2 PreferredSize(float availableWidth) const override;
};

class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }

    std::string text;
    FontFace font = FontFace::Sans;
    float fontSize = 36;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool richText = true;
    float lineSpacing = 1.0f;
    float outlineWidth = 0;
    Color outlineColor = Color::Black();
    std::shared_ptr<const TextSpriteSheet> spriteSheet;
    // Shrinks the font (down to minFontSize) until the text fits its rectangle.
    bool bestFit = false;
    float minFontSize = 18;

    void SetText(std::string_view t) {
        if (text != t) text.assign(t);
    }
    void Draw(UIDrawContext& ctx) override;
    Vec2 PreferredSize(float availableWidth) const override;

    // Rendered block for the current state (cached); pixels.
    std::shared_ptr<const RenderedText> Rendered(float scale, float widthPx);
    // The sprite sheet that <sprite=N> uses when a label names none.
    static void SetDefaultSpriteSheet(std::shared_ptr<const TextSpriteSheet> sheet);
    // The same, made by make when a label first uses it rather than at start.
    static void SetDefaultSpriteSheet(std::function<std::shared_ptr<const TextSpriteSheet>()> make);

  private:
    TextStyle Style(float size) const;
    struct Key {
        std::string text;
        TextStyle style;
        float scale = 0, width = 0;
        bool Matches(const std::string& t, const TextStyle& s, float sc, float w) const;
    };
    Key renderedKey_;
    std::shared_ptr<const RenderedText> rendered_;
    mutable Key measuredKey_;
    mutable Vec2 measured_{0, 0};
    float fittedSize_ = 0;
};

}  // namespace engine
