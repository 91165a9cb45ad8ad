#pragma once
// Lays out and rasterises a label's text once; the result is cached and reused every frame
// until the text or its style changes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/types.hpp"
#include "engine/render/texture.hpp"
#include "engine/text/fonts.hpp"

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// Sprites that <sprite=N> refers to.
struct TextSpriteSheet {
    std::vector<SpritePtr> sprites;
};

struct TextStyle {
    FontFace face = FontFace::Sans;
    float fontSize = 36;  // in layout units; times the pixel scale gives pixels
    Color color = Color::White();
    HAlign align = HAlign::Left;
    bool wrap = true;
    bool rich = true;
    float lineSpacing = 1.0f;
    float outlineWidth = 0;  // in layout units
    Color outlineColor = Color::Black();
    std::shared_ptr<const TextSpriteSheet> sprites;
};

struct RenderedText {
    TexturePtr texture;  // null for empty text
    Vec2 size;           // pixels
    int lineCount = 0;
    struct InlineSprite {
        int index;
        RectF rect;  // pixels, relative to the block's top-left
        Color tint;
    };
    std::vector<InlineSprite> sprites;
    std::size_t Bytes() const { return texture ? static_cast<std::size_t>(size.x * size.y * 4) : 0; }
};

// Layout without rasterising: the block size in pixels (for layout and size fitting).
Vec2 MeasureText(std::string_view text, const TextStyle& style, float pixelScale, float wrapWidthPx);

// Lays out and rasterises. wrapWidthPx <= 0 (or style.wrap off) keeps lines unwrapped.
std::shared_ptr<const RenderedText> RenderText(std::string_view text, const TextStyle& style,
                                               float pixelScale, float wrapWidthPx);

// Shared cache of rendered blocks, keyed by text and every style value. Least recently used
// entries go when the total pixel memory passes the budget.
class TextCache {
  public:
    static std::shared_ptr<const RenderedText> Get(std::string_view text, const TextStyle& style,
                                                   float pixelScale, float wrapWidthPx);
    static void Clear();
    static void SetBudgetBytes(std::size_t bytes);
    struct Stats {
        std::uint64_t hits = 0, misses = 0;
        std::size_t entries = 0, bytes = 0;
    };
    static Stats GetStats();
};

}  // namespace engine
