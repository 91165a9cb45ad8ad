#include "items/item_art.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "engine/art/canvas.hpp"
#include "engine/text/utf8.hpp"

using engine::Color;
using engine::RectF;
using engine::SpritePtr;
using engine::Texture;
using engine::TexturePtr;
using engine::Vec2;
namespace art = engine::art;

namespace ItemArt {

namespace {

const Color kBone = Color::Hex("#e3d4b9");
const Color kInkTop = Color::Hex("#3a2f23");
const Color kInkBottom = Color::Hex("#1d1711");

struct Cache {
    std::map<std::tuple<int, int, int, bool>, SpritePtr> pictures;  // code, w, h, rotated
    std::map<std::tuple<int, int, int, int, int>, SpritePtr> grids;
    std::map<std::string, SpritePtr> marks;
    std::shared_ptr<const engine::TextSpriteSheet> digits;
};
Cache& TheCache() {
    static Cache c;
    return c;
}

// White text coverage of one short string, or none without a font.
TexturePtr Glyph(const std::string& text, float pixelSize, engine::FontFace face = engine::FontFace::Serif) {
    engine::TextStyle style;
    style.face = face;
    style.fontSize = pixelSize;
    style.color = Color::White();
    style.wrap = false;
    style.rich = false;
    auto rendered = engine::RenderText(text, style, 1.0f, 0);
    return rendered ? rendered->texture : nullptr;
}

void StampCentered(Texture& t, const TexturePtr& glyph, Vec2 centre, float maxW, float maxH, Color tint) {
    if (!glyph || glyph->Width() == 0 || glyph->Height() == 0) return;
    const float k = std::min({maxW / glyph->Width(), maxH / glyph->Height(), 1.0f});
    const float w = glyph->Width() * k, h = glyph->Height() * k;
    art::StampScaled(t, *glyph, {centre.x - w / 2, centre.y - h / 2, w, h}, tint, true);
}

// A shape that tells the item type at a glance, drawn behind the name glyph.
void Silhouette(Texture& t, ItemType type, const RectF& r, Color c) {
    const Vec2 m{r.x + r.w / 2, r.y + r.h / 2};
    const float s = std::min(r.w, r.h) / 2;
    switch (type) {
        case ItemType::垃圾: {  // a broken shard
            const std::array<Vec2, 5> p{
                Vec2{m.x - s * 0.8f, m.y + s * 0.5f}, Vec2{m.x - s * 0.3f, m.y - s * 0.8f},
                Vec2{m.x + s * 0.7f, m.y - s * 0.5f}, Vec2{m.x + s * 0.4f, m.y + s * 0.1f},
                Vec2{m.x + s * 0.6f, m.y + s * 0.75f}};
            art::FillPolygon(t, p, c);
            break;
        }
        case ItemType::道具: {  // a flask
            art::FillCircle(t, {m.x, m.y + s * 0.2f}, s * 0.62f, c);
            art::FillRect(t, {m.x - s * 0.2f, m.y - s * 0.85f, s * 0.4f, s * 0.6f}, c);
            break;
        }
        case ItemType::展品: {  // a vase on a plinth
            art::FillEllipse(t, {m.x, m.y - s * 0.05f}, {s * 0.5f, s * 0.62f}, c);
            art::FillRect(t, {m.x - s * 0.22f, m.y - s * 0.85f, s * 0.44f, s * 0.3f}, c);
            art::FillRect(t, {m.x - s * 0.7f, m.y + s * 0.6f, s * 1.4f, s * 0.22f}, c);
            break;
        }
        case ItemType::材料: {  // a bundle
            const std::array<Vec2, 6> p{Vec2{m.x, m.y - s * 0.8f},
                                        Vec2{m.x + s * 0.7f, m.y - s * 0.4f},
                                        Vec2{m.x + s * 0.7f, m.y + s * 0.4f},
                                        Vec2{m.x, m.y + s * 0.8f},
                                        Vec2{m.x - s * 0.7f, m.y + s * 0.4f},
                                        Vec2{m.x - s * 0.7f, m.y - s * 0.4f}};
            art::FillPolygon(t, p, c);
            break;
        }
    }
}

TexturePtr TurnClockwise(const Texture& src) {
    auto out = Texture::Create(src.Height(), src.Width());
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) out->SetPixel(src.Height() - 1 - y, x, src.GetPixel(x, y));
    out->Apply();
    return out;
}

TexturePtr DrawPicture(const ItemDetails* d) {
    const int w = d ? std::max(1, d->width) : 1, h = d ? std::max(1, d->height) : 1;
    const float W = static_cast<float>(w * kCellPixels), H = static_cast<float>(h * kCellPixels);
    auto t = Texture::Create(w * kCellPixels, h * kCellPixels);
    const Color frame = d ? QualityColor(d->quality) : Color::Hex("#7a7062");
    const RectF body{5, 5, W - 10, H - 10};
    art::VerticalGradient(*t, body, kInkTop, kInkBottom, 12);
    art::StrokeRoundedRect(*t, body, 12, 4, frame);
    const RectF inner{body.x + 10, body.y + 10, body.w - 20, body.h - 20};
    Silhouette(*t, d ? d->itemType : ItemType::垃圾, inner, frame.WithAlpha(70));
    std::string glyph = "?";
    if (d && !d->itemName.empty()) {
        const auto cps = engine::utf8::Decode(d->itemName);
        if (!cps.empty()) glyph = engine::utf8::Encode(cps.substr(0, 1));
    }
    const float size = std::min(W, H) * 0.5f;
    StampCentered(*t, Glyph(glyph, size), {W / 2, H / 2}, inner.w, inner.h, kBone);
    t->Apply();
    return t;
}

}  // namespace

Color QualityColor(ItemQuality quality) {
    switch (quality) {
        case ItemQuality::普通物品:
            return Color::Hex("#a89c86");
        case ItemQuality::非凡道具:
            return Color::Hex("#6fae62");
        case ItemQuality::禁忌道具:
            return Color::Hex("#8f6cc8");
        case ItemQuality::圣级物品:
            return Color::Hex("#d9a35b");
        case ItemQuality::神话物品:
            return Color::Hex("#d2554a");
    }
    return Color::Hex("#a89c86");
}

SpritePtr Picture(const ItemDetails* details, bool rotated) {
    const int code = details ? details->code : -1;
    const int w = details ? details->width : 1, h = details ? details->height : 1;
    auto key = std::make_tuple(code, w, h, rotated);
    auto& cache = TheCache().pictures;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    SpritePtr upright;
    auto up = std::make_tuple(code, w, h, false);
    if (auto it = cache.find(up); it != cache.end()) {
        upright = it->second;
    } else {
        upright = engine::Sprite::Whole(DrawPicture(details), 100.0f, "item");
        cache[up] = upright;
    }
    if (!rotated) return upright;
    SpritePtr turned = engine::Sprite::Whole(TurnClockwise(*upright->texture), 100.0f, "item-turned");
    cache[key] = turned;
    return turned;
}

std::shared_ptr<const engine::TextSpriteSheet> DigitSheet() {
    auto& c = TheCache();
    if (c.digits) return c.digits;
    auto sheet = std::make_shared<engine::TextSpriteSheet>();
    const Color gold = Color::Hex("#f2d08a");
    for (int i = 0; i <= 10; ++i) {
        auto t = Texture::Create(44, 60);
        art::FillRoundedRect(*t, {2, 2, 40, 56}, 8, Color::Hex("#2a2219"));
        art::StrokeRoundedRect(*t, {2, 2, 40, 56}, 8, 2, Color::Hex("#8c6b3e"));
        StampCentered(*t, Glyph(i == 10 ? "?" : std::to_string(i), 46, engine::FontFace::Serif), {22, 30}, 34,
                      50, i == 10 ? Color::Hex("#b3a286") : gold);
        t->Apply();
        sheet->sprites.push_back(engine::Sprite::Whole(t, 100.0f, "digit"));
    }
    c.digits = sheet;
    return sheet;
}

SpritePtr GridBackground(int w, int h, int cellPx, int spacingPx, int insetPx) {
    auto key = std::make_tuple(w, h, cellPx, spacingPx, insetPx);
    auto& cache = TheCache().grids;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const int step = cellPx + spacingPx;
    auto t = Texture::Create(std::max(1, insetPx * 2 + step * w - spacingPx),
                             std::max(1, insetPx * 2 + step * h - spacingPx));
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            const RectF r{static_cast<float>(insetPx + step * x), static_cast<float>(insetPx + step * y),
                          static_cast<float>(cellPx), static_cast<float>(cellPx)};
            art::VerticalGradient(*t, r, Color::Hex("#2e251b"), Color::Hex("#241d15"), 5);
            art::StrokeRoundedRect(*t, r, 5, 1.5f, Color::Hex("#5a4630"));
        }
    }
    t->Apply();
    auto sprite = engine::Sprite::Whole(t, 100.0f, "grid");
    cache[key] = sprite;
    return sprite;
}

SpritePtr Mark(const std::string& name) {
    auto& cache = TheCache().marks;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    TexturePtr t;
    if (name == "lock") {
        t = Texture::Create(64, 64);
        art::FillRoundedRect(*t, {14, 28, 36, 28}, 5, Color::Hex("#b3a286"));
        art::Ring(*t, {32, 28}, 9, 14, Color::Hex("#b3a286"));
        art::FillRect(*t, {14, 28, 36, 4}, Color::Hex("#b3a286"));
        art::FillCircle(*t, {32, 40}, 4, Color::Hex("#2a2219"));
    } else if (name == "glass") {
        t = Texture::Create(64, 64);
        art::Ring(*t, {26, 26}, 14, 20, Color::Hex("#e3d4b9"));
        art::FillCircle(*t, {26, 26}, 14, Color::Hex("#d9a35b").WithAlpha(60));
        art::Line(*t, {40, 40}, {58, 58}, 8, Color::Hex("#e3d4b9"));
    } else if (name == "check") {
        t = Texture::Create(48, 48);
        art::FillCircle(*t, {24, 24}, 22, Color::Hex("#d9a35b"));
        art::Line(*t, {13, 25}, {21, 33}, 5, Color::Hex("#1b1611"));
        art::Line(*t, {21, 33}, {36, 15}, 5, Color::Hex("#1b1611"));
    } else if (name == "unchecked") {
        t = Texture::Create(48, 48);
        art::Ring(*t, {24, 24}, 18, 22, Color::Hex("#e3d4b9"));
        art::FillCircle(*t, {24, 24}, 18, Color{0, 0, 0, 90});
    } else if (name == "polluted") {
        t = Texture::Create(48, 48);
        art::FillCircle(*t, {24, 24}, 20, Color::Hex("#5c1c18"));
        StampCentered(*t, Glyph("污", 30), {24, 24}, 34, 34, Color::Hex("#e3d4b9"));
    } else if (name == "task") {
        t = Texture::Create(48, 48);
        art::FillCircle(*t, {24, 24}, 20, Color::Hex("#9a5e2b"));
        StampCentered(*t, Glyph("祭", 30), {24, 24}, 34, 34, Color::Hex("#e3d4b9"));
    } else if (name == "search") {
        // An item still hidden by the search: dark cloth with a faint weave.
        t = Texture::Create(64, 64, Color::Hex("#2b241b"));
        for (int i = -64; i < 64; i += 10)
            art::Line(*t, {float(i), 0}, {float(i + 64), 64}, 2, Color::Hex("#3a3024"));
    } else {
        t = Texture::Create(8, 8, Color::Clear());
    }
    t->Apply();
    auto sprite = engine::Sprite::Whole(t, 100.0f, name);
    cache[name] = sprite;
    return sprite;
}

void ClearCache() { TheCache() = Cache{}; }

}  // namespace ItemArt
