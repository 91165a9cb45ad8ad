// Item pictures: a frame in the quality's colours, the silhouette that tells the item's type, and
// the first glyph of its name in front.
#include <algorithm>
#include <cmath>

#include "core/model/config_rows.hpp"
#include "ui/art_internal.hpp"

namespace art {

namespace {

// The silhouettes, in a unit box (x right, y down); each type keeps one outline so that a player
// tells a relic from a tool at a glance, whatever its colour.
void DrawSilhouette(Texture& t, ItemType type, const RectF& box, Color fill, Color rim) {
    // The rim is 2.5% of the box width but at least 1.5 pixels, so it stays visible on small
    // pictures; a box 69.12 wide gives about 1.73.
    const float rimW = std::max(1.5f, box.w * 0.025f);
    // There is no default case, so a type without a case here leaves the texture untouched and the
    // picture shows only its frame.
    switch (type) {
        case ItemType::垃圾: {
            // A broken shard with a crack through it.
            auto shard = InBox(box, {{0.18f, 0.30f},
                                     {0.42f, 0.12f},
                                     {0.55f, 0.26f},
                                     {0.80f, 0.16f},
                                     {0.88f, 0.48f},
                                     {0.74f, 0.62f},
                                     {0.82f, 0.86f},
                                     {0.46f, 0.90f},
                                     {0.36f, 0.72f},
                                     {0.14f, 0.78f},
                                     {0.24f, 0.52f}});
            InkPolygon(t, shard, fill, rim, rimW);
            // The crack starts at the notch (0.55, 0.26), a corner of the shard itself, so it
            // seems to run in from the edge.
            auto crack = InBox(box, {{0.55f, 0.26f}, {0.50f, 0.46f}, {0.60f, 0.58f}, {0.52f, 0.78f}});
            for (std::size_t i = 0; i + 1 < crack.size(); ++i) ea::Line(t, crack[i], crack[i + 1], rimW, rim);
            break;
        }
        case ItemType::道具: {
            // A stoppered flask: round belly, neck, cork.
            Vec2 c{box.x + box.w * 0.5f, box.y + box.h * 0.64f};
            // The radius comes from the shorter side, so the belly stays round while InBox
            // stretches the neck and cork with the box.
            float r = std::min(box.w, box.h) * 0.30f;
            auto neck = InBox(box, {{0.41f, 0.18f}, {0.59f, 0.18f}, {0.59f, 0.42f}, {0.41f, 0.42f}});
            InkPolygon(t, neck, fill, rim, rimW);
            InkCircle(t, c, r, fill, rim, rimW);
            // Belly and neck were inked separately, so where they overlap a rim cuts across the
            // flask. Filling both again without a rim joins them into one body and leaves the
            // outer rim standing.
            ea::FillCircle(t, c, r, fill);
            ea::FillPolygon(t, neck, fill);
            // The cork reaches down to 0.19, just past the neck's top at 0.18, and is drawn later
            // so that it covers that edge.
            auto cork = InBox(box, {{0.38f, 0.08f}, {0.62f, 0.08f}, {0.60f, 0.19f}, {0.40f, 0.19f}});
            InkPolygon(t, cork, Shade(fill, -0.25f), rim, rimW);
            // The liquid line.
            ea::FillEllipse(t, {c.x, c.y + r * 0.25f}, {r * 0.8f, r * 0.55f}, Shade(fill, 0.12f));
            break;
        }
        case ItemType::展品: {
            // An urn on a plinth: the museum's own shape.
            auto urn = InBox(box, {{0.34f, 0.10f},
                                   {0.66f, 0.10f},
                                   {0.60f, 0.20f},
                                   {0.78f, 0.38f},
                                   {0.76f, 0.58f},
                                   {0.62f, 0.72f},
                                   {0.38f, 0.72f},
                                   {0.24f, 0.58f},
                                   {0.22f, 0.38f},
                                   {0.40f, 0.20f}});
            InkPolygon(t, urn, fill, rim, rimW);
            auto plinth = InBox(box, {{0.22f, 0.76f}, {0.78f, 0.76f}, {0.84f, 0.90f}, {0.16f, 0.90f}});
            InkPolygon(t, plinth, Shade(fill, -0.2f), rim, rimW);
            auto band = InBox(box, {{0.23f, 0.44f}, {0.77f, 0.44f}, {0.77f, 0.50f}, {0.23f, 0.50f}});
            ea::FillPolygon(t, band, Shade(fill, 0.18f));
            break;
        }
        case ItemType::材料: {
            // A cut crystal with its facets.
            auto gem = InBox(box, {{0.50f, 0.08f},
                                   {0.78f, 0.30f},
                                   {0.74f, 0.70f},
                                   {0.50f, 0.92f},
                                   {0.26f, 0.70f},
                                   {0.22f, 0.30f}});
            InkPolygon(t, gem, fill, rim, rimW);
            auto facet = InBox(box, {{0.50f, 0.08f}, {0.62f, 0.34f}, {0.50f, 0.92f}, {0.38f, 0.34f}});
            ea::FillPolygon(t, facet, Shade(fill, 0.16f));
            // This facet shares the edge from (0.38, 0.34) to (0.50, 0.92) with the middle one.
            // The right side keeps the base fill, which gives the crystal three tones.
            auto side = InBox(box, {{0.22f, 0.30f}, {0.38f, 0.34f}, {0.50f, 0.92f}, {0.26f, 0.70f}});
            ea::FillPolygon(t, side, Shade(fill, -0.18f));
            break;
        }
    }
}

// Dark stains of pollution over the opaque parts.
void Pollute(Texture& t, std::uint32_t seed) {
    const Color stain{0x3b, 0x4a, 0x1e, 0xff};
    for (int y = 0; y < t.Height(); ++y)
        for (int x = 0; x < t.Width(); ++x) {
            Color c = t.GetPixel(x, y);
            // Skipping clear pixels keeps the stain from filling the margin and the rounded
            // corners outside the frame.
            if (c.a == 0) continue;
            float n = engine::noise::Fractal(x / 22.0f, y / 22.0f, 3, seed);
            // Noise up to 0.52 leaves the pixel alone; above that the stain ramps up, so 0.60
            // gives 0.32, and from about 0.71 it holds at 0.75. A quarter of the picture's own
            // colour therefore still shows through the darkest stain.
            float k = std::clamp((n - 0.52f) * 4.0f, 0.0f, 0.75f);
            if (k <= 0) continue;
            Color s = Color::Lerp(c, stain, k);
            // The stain colour is opaque, so the pixel's own alpha is put back to keep soft edges
            // soft.
            s.a = c.a;
            t.SetPixel(x, y, s);
        }
}

// 32-bit FNV-1a over the bytes; unsigned overflow wraps by definition. Reading the bytes as
// unsigned char matters for UTF-8 names, since signed bytes above 127 would be sign-extended and
// change the result. The same name gives the same seed on each run.
std::uint32_t HashName(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

void DrawFrame(Texture& t, ItemQuality quality, float cellPx) {
    const QualityStyle& q = QualityColors(quality);
    const float W = static_cast<float>(t.Width()), H = static_cast<float>(t.Height());
    // Both sizes follow the cell and not the whole picture, so a 1x1 and a 3x2 item have equally
    // thick borders side by side. At 96 pixels the border is 4.32 and the radius 11.52.
    const float border = std::max(2.0f, cellPx * 0.045f), radius = cellPx * 0.12f;
    const RectF outer{1, 1, W - 2, H - 2};
    const RectF inner{outer.x + border, outer.y + border, outer.w - 2 * border, outer.h - 2 * border};
    ea::FillRoundedRect(t, outer, radius, Shade(q.frame, -0.55f));
    // Drawn one pixel further in, this leaves a thin ring of the darker shade below as the frame's
    // outer edge.
    ea::FillRoundedRect(t, {outer.x + 1, outer.y + 1, outer.w - 2, outer.h - 2}, radius - 1, q.frame);
    // The inner radius is the outer one less the border, so the two curves run parallel; the clamp
    // covers tiny cells, where 8 pixels give a radius of 0.96 against a border of 2.
    ea::VerticalGradient(t, inner, Shade(q.fill, 0.10f), Shade(q.fill, -0.30f),
                         std::max(0.0f, radius - border));
    // The enum's numeric value serves as the rank, so the order of ItemQuality decides which items
    // glow and carry studs; reordering it changes the pictures.
    const int rank = static_cast<int>(quality);
    if (rank >= 1) {
        // Rarer things glow from inside: the glow grows with the quality.
        float r = std::min(inner.w, inner.h) * (0.35f + 0.08f * rank);
        ea::RadialGradient(t, inner.Center(), r, q.light.MulAlpha(0.10f + 0.06f * rank),
                           q.light.WithAlpha(0));
    }
    // A thin light line inside the frame, brighter at the top.
    ea::StrokeRoundedRect(t, inner, std::max(0.0f, radius - border), 1.5f, q.light.MulAlpha(0.35f));
    if (rank >= 3) {
        // Studs at the corners of holy and mythic things.
        const float s = border * 1.3f;
        for (Vec2 c :
             {Vec2{outer.x + border, outer.y + border}, Vec2{outer.Right() - border, outer.y + border},
              Vec2{outer.x + border, outer.Top() - border},
              Vec2{outer.Right() - border, outer.Top() - border}})
            InkPolygon(t, Star(c, 4, s, 0, 0), q.light, Shade(q.frame, -0.5f), 1.0f);
    }
}

// Where a picture's silhouette goes: inside the frame, keeping its proportions, stretched at
// most half again along a long item.
RectF SilhouetteBox(const Texture& t, int cellPx) {
    const float W = static_cast<float>(t.Width()), H = static_cast<float>(t.Height());
    const float inset = cellPx * 0.14f;
    const RectF inner{inset, inset, W - 2 * inset, H - 2 * inset};
    const float side = std::min(inner.w, inner.h);
    // For a 2x1 item at 96 pixels the inner area is 165.12 by 69.12, so the width is cut to 103.68
    // and the height stays 69.12; a square item keeps its whole inner area.
    const float sw = std::min(inner.w, side * 1.5f), sh = std::min(inner.h, side * 1.5f);
    return {inner.Center().x - sw * 0.5f, inner.Center().y - sh * 0.5f, sw, sh};
}

}  // namespace

ItemLook LookOf(const ItemDetails& item, bool polluted) {
    return {item.itemName, item.itemType, item.quality, std::max(1, item.width), std::max(1, item.height),
            polluted};
}

TexturePtr QualityFrame(ItemQuality quality, int widthCells, int heightCells, int cellPx) {
    // Clamping comes before the key is built, so a width of 0 and a width of 1 share one cache
    // entry.
    widthCells = std::max(1, widthCells);
    heightCells = std::max(1, heightCells);
    cellPx = std::max(8, cellPx);
    // The key must hold each input the drawing depends on, or a call would get back a picture made
    // for other values. A rank 2 frame of 2x1 cells gives "frame/2/2x1@96".
    const std::string key = "frame/" + std::to_string(static_cast<int>(quality)) + "/" +
                            std::to_string(widthCells) + "x" + std::to_string(heightCells) + "@" +
                            std::to_string(cellPx);
    // The lambda refers to this function's locals and parameters, so it must run before the
    // function returns and must not be stored.
    return Cached(key, [&] {
        auto t = Texture::Create(widthCells * cellPx, heightCells * cellPx);
        DrawFrame(*t, quality, static_cast<float>(cellPx));
        t->Apply();
        return t;
    });
}

TexturePtr ItemPicture(const ItemLook& look, int cellPx) {
    const int w = std::max(1, look.width), h = std::max(1, look.height);
    cellPx = std::max(8, cellPx);
    // The whole name goes into the key though only its first character is drawn, because the full
    // name also seeds the stains of a polluted item.
    const std::string key = "item/" + look.name + "/" + std::to_string(static_cast<int>(look.type)) + "/" +
                            std::to_string(static_cast<int>(look.quality)) + "/" + std::to_string(w) + "x" +
                            std::to_string(h) + "@" + std::to_string(cellPx) + (look.polluted ? "/p" : "");
    return Cached(key, [&] {
        // This calls Cached again from inside a make function, so Cached has to allow nested
        // calls. The frame is a shared cached texture: copy it into the new one and never draw on
        // it.
        auto frame = QualityFrame(look.quality, w, h, cellPx);
        auto t = Texture::Create(frame->Width(), frame->Height());
        ea::Stamp(*t, *frame, 0, 0);
        const QualityStyle& q = QualityColors(look.quality);
        const float W = static_cast<float>(t->Width()), H = static_cast<float>(t->Height());
        const RectF box = SilhouetteBox(*t, cellPx);
        const float side = std::min(box.w, box.h);  // the inner frame's short side
        // The silhouette gets its own layer so that its overlapping parts are drawn solid first
        // and then fade together, at alpha 190 of 255.
        Texture sil(t->Width(), t->Height());
        DrawSilhouette(sil, look.type, box, Shade(q.frame, -0.30f), Shade(q.frame, 0.15f));
        ea::Stamp(*t, sil, 0, 0, Color{255, 255, 255, 190});
        // The name glyph in front, with an ink shadow so it reads on any silhouette.
        if (auto g = Glyph(FirstCharacter(look.name), side * 0.62f)) {
            // One scale for both directions keeps the glyph's proportions within 0.62 of the side
            // in height and 0.72 in width. With a side of 69.12, a glyph 50 wide and 40 tall is
            // limited by its width, to a scale of about 0.995.
            float k = std::min(side * 0.62f / g->Height(), side * 0.72f / std::max(1, g->Width()));
            float gw = g->Width() * k, gh = g->Height() * k;
            RectF at{W * 0.5f - gw * 0.5f, H * 0.5f - gh * 0.5f, gw, gh};
            // Outline and blur work on a whole texture, so the shadow is built apart; done on the
            // picture itself they would also change the frame and silhouette.
            Texture shadow(t->Width(), t->Height());
            ea::StampScaled(shadow, *g, {at.x + 1.5f, at.y + 2.5f, gw, gh}, Color{10, 8, 6, 230}, true);
            ea::Outline(shadow, std::max(1.5f, cellPx * 0.025f), Color{10, 8, 6, 200});
            ea::BlurAlpha(shadow, 2.0f);
            ea::Stamp(*t, shadow, 0, 0);
            ea::StampScaled(*t, *g, at, q.glyph, true);
        }
        // Staining comes after the glyph so that it covers the name too, and before Apply, which
        // follows the last pixel change.
        if (look.polluted) Pollute(*t, HashName(look.name));
        t->Apply();
        return t;
    });
}

TexturePtr ItemShadow(const ItemLook& look, int cellPx) {
    const int w = std::max(1, look.width), h = std::max(1, look.height);
    cellPx = std::max(8, cellPx);
    // Name and pollution are left out of the key because neither is drawn here; unknown items of
    // the same type, quality and size share one picture.
    const std::string key = "shadow/" + std::to_string(static_cast<int>(look.type)) + "/" +
                            std::to_string(static_cast<int>(look.quality)) + "/" + std::to_string(w) + "x" +
                            std::to_string(h) + "@" + std::to_string(cellPx);
    return Cached(key, [&] {
        auto frame = QualityFrame(look.quality, w, h, cellPx);
        auto t = Texture::Create(frame->Width(), frame->Height());
        // The frame's shape in ink: the case is there, its content is not known yet.
        ea::Stamp(*t, *frame, 0, 0, Color{46, 40, 34, 255});
        const RectF box = SilhouetteBox(*t, cellPx);
        Texture sil(t->Width(), t->Height());
        DrawSilhouette(sil, look.type, box, Color{12, 9, 7, 255}, Color{0x5a, 0x4a, 0x38, 255});
        ea::Stamp(*t, sil, 0, 0);
        t->Apply();
        return t;
    });
}

SpritePtr ItemSprite(const ItemLook& look, int cellPx) {
    // With cellPx as the sprite's pixels per unit, one cell measures one unit: a 2x1 item at 96
    // pixels is 192 by 96 pixels and shows as 2 by 1.
    return engine::Sprite::Whole(ItemPicture(look, cellPx), static_cast<float>(cellPx), look.name);
}

}  // namespace art
