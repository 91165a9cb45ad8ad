/*
 * Draws images and labels in screen pixels and reports their natural sizes for layout. Each Draw
 * turns the object's canvas rectangle into pixels through UIDrawContext, multiplies colour by tint
 * and hands the result to the renderer. A label takes its pixels from Rendered, which asks
 * TextCache for a block only when the stored key of text, style, scale and width no longer
 * matches; PreferredSize keeps a second key for measurements. Inline sprites are drawn over the
 * block from the label's own sheet or from one shared default.
 */
#include "engine/ui/graphic.hpp"

#include <cmath>
#include <utility>

#include "engine/ui/canvas.hpp"

namespace engine {

namespace {

struct DefaultSheetState {
    std::shared_ptr<const TextSpriteSheet> sheet;
    std::function<std::shared_ptr<const TextSpriteSheet>()> make;
};

DefaultSheetState& DefaultSheetHeld() {
    static DefaultSheetState s;
    return s;
}

const std::shared_ptr<const TextSpriteSheet>& DefaultSheet() {
    auto& s = DefaultSheetHeld();
    // The maker is taken out before it is called, so it runs at most once even if it returns null;
    // the sheet then stays null until a setter is called again.
    if (!s.sheet && s.make) s.sheet = std::exchange(s.make, nullptr)();
    return s.sheet;
}

// Only text that can show one needs the default sheet: it is made on first use.
std::shared_ptr<const TextSpriteSheet> DefaultSheetFor(const std::string& text, bool rich) {
    if (!rich || text.find("<sprite") == std::string::npos) return nullptr;
    return DefaultSheet();
}

// Relies on the anchors being numbered in rows of three, in the order of HAlign: value 5 gives 5 %
// 3 = 2, the third column.
HAlign HorizontalOf(TextAnchor a) { return static_cast<HAlign>(static_cast<int>(a) % 3); }

bool SameStyle(const TextStyle& a, const TextStyle& b) {
    // Both keys of a label depend on this: a style field that changes the look or size must be
    // compared here, or old results stay in use.
    return a.face == b.face && a.fontSize == b.fontSize && a.color == b.color && a.align == b.align &&
           a.wrap == b.wrap && a.rich == b.rich && a.lineSpacing == b.lineSpacing &&
           a.outlineWidth == b.outlineWidth && a.outlineColor == b.outlineColor && a.sprites == b.sprites;
}

float CanvasScaleOf(const Component* c) {
    auto* rt = c->GetComponent<RectTransform>();
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    return canvas ? canvas->scaleFactor() : 1.0f;
}

}  // namespace

bool Graphic::HitTest(Vec2 p) const {
    auto* rt = rectTransform();
    return rt && rt->rect().Contains(p);
}

// ---- Image ----------------------------------------------------------------------------------

void Image::Draw(UIDrawContext& ctx) {
    auto* rt = rectTransform();
    if (!rt) return;
    RectF dst = ctx.ToScreen(rt->rect());
    Color c = color * tint;
    if (c.a == 0 && (borderWidth <= 0 || borderColor.a == 0)) return;
    float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    if (type == Type::Filled) {
        if (fill <= 0) return;
        if (fillMethod == FillMethod::Horizontal)
            dst.w *= fill;
        else {
            // Vertical fill grows from the bottom. Screen y runs down, so a height of 100 filled
            // to 0.25 starts 75 lower and is 25 high.
            dst.y += dst.h * (1 - fill);
            dst.h *= fill;
        }
    }
    if (sprite && sprite->texture) {
        if (type == Type::Sliced) {
            ctx.r.DrawSliced(*sprite, dst, c, ctx.scale / std::max(0.01f, pixelsPerUnitMultiplier));
        } else {
            RectF src = sprite->rect;
            // The source is cut by the same share as the target, so the picture is uncovered
            // rather than squashed.
            if (type == Type::Filled) {
                if (fillMethod == FillMethod::Horizontal)
                    src.w *= fill;
                else {
                    src.y += src.h * (1 - fill);
                    src.h *= fill;
                }
            }
            if (preserveAspect && src.w > 0 && src.h > 0) {
                // The smaller ratio keeps the whole picture inside: 50 x 50 in 200 x 100 gives
                // min(4, 2) = 2, so 100 x 100. The pivot shares out the spare 100 pixels, with 0.5
                // putting 50 on each side.
                float k = std::min(dst.w / src.w, dst.h / src.h);
                RectF fit{0, 0, src.w * k, src.h * k};
                fit.x = dst.x + (dst.w - fit.w) * rt->pivot.x;
                fit.y = dst.y + (dst.h - fit.h) * (1 - rt->pivot.y);
                dst = fit;
            }
            ctx.r.DrawTexture(*sprite->texture, src, dst, c);
        }
    } else if (c.a > 0) {
        float radius = cornerRadius * ctx.scale;
        if (gradientTop)
            ctx.r.GradientRect(dst, *gradientTop * tint, c);
        else if (radius >= 0.5f)
            ctx.r.FillRoundedRect(dst, radius, c);
        else
            ctx.r.FillRect(dst, c);
    }
    if (borderWidth > 0 && borderColor.a > 0)
        ctx.r.StrokeRoundedRect(dst, cornerRadius * ctx.scale, std::max(1.0f, borderWidth * ctx.scale),
                                borderColor * tint);
}

Vec2 Image::PreferredSize(float) const {
    if (!sprite) return {-1, -1};
    return {sprite->rect.w / pixelsPerUnitMultiplier, sprite->rect.h / pixelsPerUnitMultiplier};
}

// ---- Text -----------------------------------------------------------------------------------

void Text::SetDefaultSpriteSheet(std::shared_ptr<const TextSpriteSheet> sheet) {
    DefaultSheetHeld() = {std::move(sheet), nullptr};
}

void Text::SetDefaultSpriteSheet(std::function<std::shared_ptr<const TextSpriteSheet>()> make) {
    DefaultSheetHeld() = {nullptr, std::move(make)};
}

TextStyle Text::Style(float size) const {
    TextStyle s;
    s.face = font;
    s.fontSize = size;
    // Alpha is left out of the style and applied in Draw, so fading a label does not force a new
    // rendering.
    s.color = color.WithAlpha(255);
    s.align = HorizontalOf(alignment);
    s.wrap = wrap;
    s.rich = richText;
    s.lineSpacing = lineSpacing;
    s.outlineWidth = outlineWidth;
    s.outlineColor = outlineColor;
    s.sprites = spriteSheet ? spriteSheet : DefaultSheetFor(text, richText);
    return s;
}

bool Text::Key::Matches(const std::string& t, const TextStyle& s, float sc, float w) const {
    return scale == sc && width == w && text == t && SameStyle(style, s);
}

std::shared_ptr<const RenderedText> Text::Rendered(float scale, float widthPx) {
    float size = fontSize;
    if (bestFit) {
        // Best fit depends on the rectangle; refit only when something changed.
        auto* rt = rectTransform();
        float hPx = rt ? rt->rect().h * scale : 0;
        // The key holds the style at the full fontSize, not the fitted one, so an unchanged label
        // is recognised without fitting again.
        TextStyle probe = Style(fontSize);
        if (!renderedKey_.Matches(text, probe, scale, widthPx) || fittedSize_ <= 0) {
            size = fontSize;
            while (size > minFontSize) {
                Vec2 m = MeasureText(text, Style(size), scale, wrap ? widthPx : 0);
                if (m.y <= hPx + 0.5f && (wrap || m.x <= widthPx + 0.5f)) break;
                // Each step is 5 percent but at least 1, so 40 goes to 38. Reaching minFontSize
                // ends the loop, and that size is used even if the text still does not fit.
                size = std::max(minFontSize, size - std::max(1.0f, size * 0.05f));
            }
            fittedSize_ = size;
            TextStyle st = Style(size);
            rendered_ = TextCache::Get(text, st, scale, wrap ? widthPx : 0);
            renderedKey_ = {text, probe, scale, widthPx};
        }
        return rendered_;
    }
    TextStyle st = Style(size);
    if (rendered_ && renderedKey_.Matches(text, st, scale, widthPx)) return rendered_;
    rendered_ = TextCache::Get(text, st, scale, wrap ? widthPx : 0);
    renderedKey_.text = text;
    renderedKey_.style = st;
    renderedKey_.scale = scale;
    renderedKey_.width = widthPx;
    return rendered_;
}

void Text::Draw(UIDrawContext& ctx) {
    auto* rt = rectTransform();
    if (!rt || text.empty()) return;
    Color c = color * tint;
    if (c.a == 0) return;
    RectF box = ctx.ToScreen(rt->rect());
    auto block = Rendered(ctx.scale, std::floor(box.w + 0.5f));
    if (!block || !block->texture) return;
    Vec2 a = AnchorFractions(alignment);
    float x = std::round(box.x + (box.w - block->size.x) * a.x);
    float y = std::round(box.y + (box.h - block->size.y) * a.y);
    // The block already holds the text colours, so white is passed and only the alpha is applied
    // here.
    ctx.r.DrawTexture(*block->texture, {}, {x, y, block->size.x, block->size.y},
                      Color::White().WithAlpha(c.a));
    if (!block->sprites.empty()) {
        auto sheet = spriteSheet ? spriteSheet : DefaultSheet();
        for (const auto& s : block->sprites) {
            if (!sheet || s.index < 0 || s.index >= static_cast<int>(sheet->sprites.size())) continue;
            const SpritePtr& sp = sheet->sprites[s.index];
            if (!sp) continue;
            ctx.r.DrawSprite(*sp, {x + s.rect.x, y + s.rect.y, s.rect.w, s.rect.h}, s.tint.WithAlpha(c.a));
        }
    }
}

Vec2 Text::PreferredSize(float availableWidth) const {
    float scale = CanvasScaleOf(this);
    TextStyle st = Style(fontSize);
    float w = availableWidth > 0 ? availableWidth : -1;
    // A fresh key has scale 0, meaning nothing has been measured yet.
    if (measuredKey_.scale > 0 && measuredKey_.Matches(text, st, scale, w)) return measured_;
    Vec2 unwrapped = MeasureText(text, st, scale, 0);
    Vec2 out{unwrapped.x / scale, unwrapped.y / scale};
    // Measured again only when the text is wider than the room: at scale 2 with 200 units free,
    // 600 pixels exceed 400, so the height comes from wrapping at 400 while the width stays 600 /
    // 2 = 300.
    if (wrap && w > 0 && unwrapped.x > w * scale) out.y = MeasureText(text, st, scale, w * scale).y / scale;
    measuredKey_ = {text, st, scale, w};
    measured_ = out;
    return out;
}

}  // namespace engine
