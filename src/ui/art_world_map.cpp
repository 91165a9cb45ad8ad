// The world map of the museum scene: an old chart in ink and brass, land and a cold sea, the
// road from the museum through every ruin, and one emblem per ruin in its map's colours.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/art_internal.hpp"

namespace art {

namespace nz = engine::noise;

namespace {

// The sea along the right edge: x of the coast at height y (pixels).
float CoastX(float y, int width, int height) {
    const float v = y / static_cast<float>(height);
    // Two sine waves swing the coast around 80% of the width, and noise pulls it to the left. At y
    // = 0 the waves give about 0.848, or 848 pixels of a 1000-pixel chart before the noise. The
    // result depends on the arguments alone, so the sea, its ripples and the coast line below all
    // agree on where the shore runs.
    return width * (0.80f + 0.07f * std::sin(v * 9.0f) + 0.05f * std::sin(v * 23.0f + 1.3f)) -
           width * 0.10f * nz::Fractal(0.5f, v * 6, 3, 41);
}

void Ground(Texture& t) {
    const int w = t.Width(), h = t.Height();
    ea::VerticalGradient(t, {0, 0, float(w), float(h)}, Color::Hex("#2e2519"), Color::Hex("#1f1912"));
    // Mottled parchment-dark land, in blocks so that the chart keeps a printed grain.
    const int block = 8;
    for (int by = 0; by < h; by += block)
        for (int bx = 0; bx < w; bx += block) {
            const float n = nz::Fractal(bx / 180.0f, by / 180.0f, 4, 7);
            // The distance from 0.5 sets the strength, so middling noise leaves the gradient
            // almost untouched. A value of 0.75 lays the light tone at alpha 37, and 0.25 lays the
            // dark tone at alpha 42.
            const Color c = n > 0.5f ? Color::Hex("#4b3d2d").WithAlpha(std::uint8_t((n - 0.5f) * 150))
                                     : Color::Hex("#120e0a").WithAlpha(std::uint8_t((0.5f - n) * 170));
            ea::FillRect(t, {float(bx), float(by), float(block), float(block)}, c);
        }
    // The sea and its coast.
    std::vector<Vec2> sea;
    // The points follow the coast downwards, then take the bottom right and top right corners, so
    // the outline closes without crossing itself.
    for (int y = 0; y <= h; y += 12) sea.push_back({CoastX(float(y), w, h), float(y)});
    sea.push_back({float(w), float(h)});
    sea.push_back({float(w), 0});
    ea::FillPolygon(t, sea, Color::Hex("#152024"));
    // Three ripples follow the shore at 10, 26 and 42 pixels out, thinning from 2 to 1 pixel and
    // fading from alpha 110 to 50.
    for (int i = 0; i < 3; ++i) {
        const float off = 10.0f + i * 16;
        for (int y = 0; y + 12 <= h; y += 12)
            ea::Line(t, {CoastX(float(y), w, h) + off, float(y)},
                     {CoastX(float(y + 12), w, h) + off, float(y + 12)}, 2.0f - i * 0.5f,
                     Color::Hex("#5d8079").WithAlpha(std::uint8_t(110 - i * 30)));
    }
    // The shore line comes after the sea fill and uses the same 12-pixel steps, so its segments
    // lie exactly on the polygon's edge.
    for (int y = 0; y + 12 <= h; y += 12)
        ea::Line(t, {CoastX(float(y), w, h), float(y)}, {CoastX(float(y + 12), w, h), float(y + 12)}, 3,
                 Color::Hex("#8c6b3e"));
    // Little wave marks out at sea.
    for (int i = 0; i < 26; ++i) {
        // The hash takes fixed numbers, so the marks fall in the same places each time a chart of
        // the same size is drawn.
        const float y = h * nz::Hash01(i, 3, 77);
        const float x = CoastX(y, w, h) + 40 + (w - CoastX(y, w, h) - 60) * nz::Hash01(i, 9, 77);
        // Where the sea is narrower than 60 pixels, the span above turns negative and x lands
        // beyond this limit, so no mark is squeezed in. The limit also leaves room for the mark's
        // 18 pixels.
        if (x > w - 20) continue;
        ea::Line(t, {x, y}, {x + 9, y - 5}, 2, Color::Hex("#46605b"));
        ea::Line(t, {x + 9, y - 5}, {x + 18, y}, 2, Color::Hex("#46605b"));
    }
}

// A dashed road between two points, bowed sideways by bend pixels.
void Road(Texture& t, Vec2 a, Vec2 b, float bend) {
    const Vec2 mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    // The lower bound of 1 avoids a division by zero when both ends share a point.
    const float len = std::max(1.0f, Vec2::Distance(a, b));
    // For a road running right, the normal is (0, 1), so a positive bend bows it down the picture
    // and a negative one up.
    const Vec2 normal{-(b.y - a.y) / len, (b.x - a.x) / len};
    // This is the control point of a quadratic curve, which the road does not touch. The curve
    // reaches half of bend at its middle, so 80 moves the road 40 pixels aside.
    const Vec2 c{mid.x + normal.x * bend, mid.y + normal.y * bend};
    auto at = [&](float s) {
        const float u = 1 - s;
        return Vec2{u * u * a.x + 2 * u * s * c.x + s * s * b.x, u * u * a.y + 2 * u * s * c.y + s * s * b.y};
    };
    // Steps are counted on the straight distance, about 9 pixels each, and every second one is
    // left as a gap: 90 pixels give 10 steps and 5 dashes. Under 9 pixels there are no steps, so
    // nothing is drawn and nothing is divided by zero.
    const int steps = static_cast<int>(len / 9);
    for (int i = 0; i < steps; i += 2) {
        const Vec2 p = at(float(i) / steps), q = at(float(i + 1) / steps);
        // The wider dark line goes first and leaves an edge of 1.5 pixels on both sides of the
        // brass dash.
        ea::Line(t, p, q, 7, Color::Hex("#120e0a"));
        ea::Line(t, p, q, 4, Color::Hex("#b08d57"));
    }
}

// Both ends of the gradient share one colour and only alpha falls to zero, so the glow fades out
// without shifting in hue.
void Glow(Texture& t, Vec2 c, float r, Color colour, std::uint8_t alpha) {
    ea::RadialGradient(t, c, r, colour.WithAlpha(alpha), colour.WithAlpha(0));
}

// ---- emblems, drawn in a square of s pixels, feet along the bottom third ----------------------

void Town(Texture& t, float s, const MapStyle& m) {
    const Color wall = m.wallMid, roof = m.wallDark, lit = m.accent;
    struct House {
        float x, w, h;
    };
    for (House hs : {House{0.12f, 0.22f, 0.22f}, House{0.62f, 0.24f, 0.26f}, House{0.34f, 0.2f, 0.18f}}) {
        // Height is measured up from a ground line at 0.78, which the houses and the tower share.
        // With s = 100, the first house runs from 56 to 78.
        const RectF body{hs.x * s, (0.78f - hs.h) * s, hs.w * s, hs.h * s};
        InkPolygon(t, InBox(body, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}), wall, kInkLine, 3);
        InkPolygon(
            t,
            {{body.x - 4, body.y}, {body.x + body.w / 2, body.y - 0.14f * s}, {body.x + body.w + 4, body.y}},
            roof, kInkLine, 3);
        ea::FillRect(t, {body.x + body.w * 0.35f, body.y + body.h * 0.35f, body.w * 0.3f, body.h * 0.25f},
                     lit);
    }
    // The clock tower of the watcher.
    const RectF tower{0.45f * s, 0.2f * s, 0.14f * s, 0.58f * s};
    // Drawn after the houses, so the tower stands in front of the middle one, which it partly
    // overlaps.
    InkPolygon(t, InBox(tower, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}), m.wallLight, kInkLine, 3);
    InkPolygon(t,
               {{tower.x - 5, tower.y},
                {tower.x + tower.w / 2, tower.y - 0.14f * s},
                {tower.x + tower.w + 5, tower.y}},
               roof, kInkLine, 3);
    InkCircle(t, {tower.x + tower.w / 2, tower.y + 0.1f * s}, 0.045f * s, Color::Hex("#e3d4b9"), kInkLine, 2);
}

void Dock(Texture& t, float s, const MapStyle& m) {
    ea::FillRect(t, {0, 0.62f * s, s, 0.38f * s}, Color::Hex("#152024"));
    for (int i = 0; i < 3; ++i)
        ea::Line(t, {0.05f * s, (0.7f + i * 0.09f) * s}, {0.95f * s, (0.7f + i * 0.09f) * s}, 2,
                 m.accent.WithAlpha(std::uint8_t(120 - i * 30)));
    // The pier running out over the water.
    const RectF pier{0.18f * s, 0.5f * s, 0.64f * s, 0.12f * s};
    InkPolygon(t, InBox(pier, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}), m.floorLight, kInkLine, 3);
    // Five seams divide the deck into six planks, ending 2 pixels short of its edges to leave the
    // ink rim whole.
    for (int i = 1; i < 6; ++i)
        ea::Line(t, {pier.x + pier.w * i / 6, pier.y + 2}, {pier.x + pier.w * i / 6, pier.y + pier.h - 2}, 2,
                 m.floorDark);
    // Each x is the centre of a post. The posts run from 0.44 to 0.74, past the deck at both ends,
    // and are drawn over it.
    for (float x : {0.22f, 0.5f, 0.78f}) {
        const RectF post{x * s - 0.03f * s, 0.44f * s, 0.06f * s, 0.3f * s};
        InkPolygon(t, InBox(post, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}), m.wallLight, kInkLine, 2.5f);
    }
    // A lantern on the last post.
    Glow(t, {0.78f * s, 0.4f * s}, 0.16f * s, m.accent, 180);
    // The lamp follows its glow so that the halo does not wash over it.
    InkCircle(t, {0.78f * s, 0.41f * s}, 0.035f * s, m.accent, kInkLine, 2);
}

void Abbey(Texture& t, float s, const MapStyle& m) {
    const RectF nave{0.16f * s, 0.46f * s, 0.68f * s, 0.32f * s};
    InkPolygon(t, InBox(nave, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}), m.wallMid, kInkLine, 3);
    InkPolygon(
        t, {{nave.x - 5, nave.y}, {nave.x + nave.w / 2, nave.y - 0.12f * s}, {nave.x + nave.w + 5, nave.y}},
        m.wallDark, kInkLine, 3);
    const RectF spire{0.42f * s, 0.16f * s, 0.16f * s, 0.3f * s};
    // The outline is a box with a pointed top whose shoulders sit 35% down. Its foot at 0.46 meets
    // the top of the nave, and coming after the roof it hides the ridge behind it.
    InkPolygon(t, InBox(spire, {{0, 0.35f}, {0.5f, 0}, {1, 0.35f}, {1, 1}, {0, 1}}), m.wallLight, kInkLine,
               3);
    // Arched windows lit by candles.
    for (float x : {0.28f, 0.5f, 0.72f}) {
        const RectF win{x * s - 0.04f * s, 0.55f * s, 0.08f * s, 0.14f * s};
        // The radius is half the window's width, which rounds the ends into full arches.
        ea::FillRoundedRect(t, win, 0.04f * s, m.accent);
    }
    Glow(t, {0.5f * s, 0.62f * s}, 0.3f * s, m.accent, 70);
}

void Crater(Texture& t, float s, const MapStyle& m) {
    const Vec2 c{0.5f * s, 0.62f * s};
    // The ink ellipse is slightly larger than the next one and shows around it as the rim line.
    ea::FillEllipse(t, c, {0.44f * s, 0.2f * s}, kInkLine);
    ea::FillEllipse(t, c, {0.41f * s, 0.18f * s}, m.wallLight);
    // Each inner ellipse is smaller, darker and set a little lower. The far wall therefore shows a
    // wider band than the near one, about 0.07 against 0.03 of s, and the pit looks seen from an
    // angle.
    ea::FillEllipse(t, {c.x, c.y + 0.02f * s}, {0.33f * s, 0.13f * s}, m.wallMid);
    ea::FillEllipse(t, {c.x, c.y + 0.035f * s}, {0.22f * s, 0.08f * s}, m.wallDark);
    // The fallen star's cold glint above the pit.
    Glow(t, {c.x, 0.34f * s}, 0.24f * s, m.accent, 150);
    InkPolygon(t, Star({c.x, 0.34f * s}, 4, 0.1f * s, 0.03f * s), Color::Hex("#e8f6ff"), kInkLine, 2);
}

// The museum takes its colours from MuseumColors rather than from a map entry, which is why no
// MapStyle is passed in.
void MuseumEmblem(Texture& t, float s) {
    const MuseumStyle& m = MuseumColors();
    const RectF base{0.14f * s, 0.7f * s, 0.72f * s, 0.08f * s};
    InkPolygon(t, InBox(base, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}), m.stone, kInkLine, 3);
    InkPolygon(t, {{0.12f * s, 0.36f * s}, {0.5f * s, 0.16f * s}, {0.88f * s, 0.36f * s}}, m.brass, kInkLine,
               3);
    // The columns start at 0.2, 0.37, 0.54 and 0.71 and end at 0.7, exactly where the base begins.
    for (int i = 0; i < 4; ++i) {
        const RectF col{(0.2f + i * 0.17f) * s, 0.38f * s, 0.08f * s, 0.32f * s};
        InkPolygon(t, InBox(col, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}), m.woodLight, kInkLine, 2.5f);
    }
    Glow(t, {0.5f * s, 0.56f * s}, 0.28f * s, m.lamp, 90);
}

}  // namespace

TexturePtr MapSitePicture(int mapCode, int sizePx) {
    // Code and size are both in the key, since the emblem is drawn at its final size rather than
    // scaled.
    return Cached("mapsite/" + std::to_string(mapCode) + "/" + std::to_string(sizePx), [mapCode, sizePx] {
        auto t = Texture::Create(sizePx, sizePx);
        const float s = static_cast<float>(sizePx);
        // A soft shadow of ground under each emblem.
        ea::FillEllipse(*t, {0.5f * s, 0.8f * s}, {0.42f * s, 0.08f * s}, Color{0, 0, 0, 120});
        switch (mapCode) {
            case 0:
                MuseumEmblem(*t, s);
                break;
            case 102:
                Dock(*t, s, MapColors(mapCode));
                break;
            case 103:
                Abbey(*t, s, MapColors(mapCode));
                break;
            case 104:
                Crater(*t, s, MapColors(mapCode));
                break;
            // Any other code is drawn as a town, and if the style table lacks it too, MapColors
            // supplies the first map's colours.
            default:
                Town(*t, s, MapColors(mapCode));
                break;
        }
        // The light comes last so that it runs across the whole emblem and not over each part
        // separately.
        TopLight(*t, 0.25f);
        t->Apply();
        return t;
    });
}

// The picture is drawn anew on each call, because it depends on the site positions and bypasses
// the cache. The order of sites is the order in which the road visits them.
TexturePtr WorldMapPicture(const std::vector<MapSite>& sites, int widthPx, int heightPx) {
    auto t = Texture::Create(widthPx, heightPx);
    Ground(*t);
    // Each ruin's land takes on its map's fog.
    for (const MapSite& site : sites)
        if (site.mapCode != 0) Glow(*t, site.pixel, widthPx * 0.28f, MapColors(site.mapCode).fog, 60);
    // Starting at 1 pairs each site with the one before it, so an empty list or a single site
    // draws no road. The bend changes sides from leg to leg: on a 1000-pixel chart it is 80, then
    // -80.
    for (std::size_t i = 1; i < sites.size(); ++i)
        Road(*t, sites[i - 1].pixel, sites[i].pixel, (i % 2 ? 1.0f : -1.0f) * widthPx * 0.08f);
    // The chart's frame: a brass double rule with an ink ground between.
    const float w = float(widthPx), h = float(heightPx);
    // The dark band must come before the brass rules, or it would cover the one that runs inside
    // it.
    ea::StrokeRoundedRect(*t, {6, 6, w - 12, h - 12}, 10, 10, Color::Hex("#120e0a"));
    ea::StrokeRoundedRect(*t, {10, 10, w - 20, h - 20}, 8, 3, Color::Hex("#b08d57"));
    ea::StrokeRoundedRect(*t, {20, 20, w - 40, h - 40}, 6, 2, Color::Hex("#8c6b3e"));
    // A compass rose in the lower left.
    const Vec2 rose{w * 0.14f, h * 0.9f};
    ea::Ring(*t, rose, w * 0.05f, w * 0.055f, Color::Hex("#8c6b3e"));
    InkPolygon(*t, Star(rose, 4, w * 0.07f, w * 0.018f), Color::Hex("#b3a286"), kInkLine, 2);
    // Tips of a four-pointed star are 90 degrees apart, so a turn of -45 sets them on the
    // diagonals.
    InkPolygon(*t, Star(rose, 4, w * 0.04f, w * 0.012f, -45), Color::Hex("#8c6b3e"), kInkLine, 1.5f);
    t->Apply();
    return t;
}

}  // namespace art

namespace art {

// broken changes the palette, adds the cracks and dims the museum's light, while the layout stays
// the same. The seal is measured by width alone, which keeps it round at any height.
TexturePtr TitlePicture(int widthPx, int heightPx, bool broken) {
    auto t = Texture::Create(widthPx, heightPx);
    const float w = float(widthPx), h = float(heightPx);
    const Color skyTop = broken ? Color::Hex("#1a0c0c") : Color::Hex("#120e0a");
    const Color skyBottom = broken ? Color::Hex("#3a1512") : Color::Hex("#2e2519");
    ea::VerticalGradient(*t, {0, 0, w, h}, skyTop, skyBottom);
    // The seal: a brass ring of runes behind the title, cracked once the god is free.
    const Vec2 c{w * 0.5f, h * 0.3f};
    const Color ring = broken ? Color::Hex("#c44536") : Color::Hex("#b08d57");
    Glow(*t, c, w * 0.5f, broken ? Color::Hex("#c44536") : Color::Hex("#f0c27a"), 60);
    ea::Ring(*t, c, w * 0.36f, w * 0.37f, ring.WithAlpha(170));
    ea::Ring(*t, c, w * 0.30f, w * 0.305f, ring.WithAlpha(120));
    // The 24 signs stand 15 degrees apart, on a circle between the two rings, with four-pointed
    // and three-pointed stars taking turns.
    for (int i = 0; i < 24; ++i) {
        const float a = i * std::numbers::pi_v<float> * 2 / 24;
        const Vec2 p{c.x + std::cos(a) * w * 0.335f, c.y + std::sin(a) * w * 0.335f};
        // Star expects degrees, so 57.3 converts the angle, and the first tip of each sign points
        // away from the centre.
        InkPolygon(*t, Star(p, i % 2 ? 3 : 4, w * 0.016f, w * 0.007f, a * 57.3f), ring.WithAlpha(200),
                   kInkLine, 1.5f);
    }
    // The cracks start at 0.38 of the width above the centre, just outside the outer ring, and
    // draw closer together on the way down. They come before the eye, which covers them where they
    // meet.
    if (broken)
        for (int i = 0; i < 3; ++i)
            ea::Line(*t, {c.x - w * 0.05f + i * w * 0.06f, c.y - w * 0.38f},
                     {c.x + i * w * 0.03f, c.y + w * 0.1f}, 4, Color::Hex("#120e0a"));
    // The eye of the sealed god, half open.
    ea::FillEllipse(*t, c, {w * 0.15f, w * 0.055f}, Color::Hex("#120e0a"));
    // The eye is built from the outside in, each shape leaving a border of the one before.
    ea::FillEllipse(*t, c, {w * 0.13f, w * 0.04f}, broken ? Color::Hex("#5c1c18") : Color::Hex("#3a2f23"));
    ea::FillCircle(*t, c, w * 0.03f, broken ? Color::Hex("#ff6a50") : Color::Hex("#c9a45c"));
    ea::FillCircle(*t, c, w * 0.012f, Color::Hex("#120e0a"));
    // Fog bands and the museum on the hill below.
    for (int i = 0; i < 4; ++i) {
        // The bands step down and to the right, from 0.58 to 0.76 of the height, and their alpha
        // rises from 18 to 30.
        const float y = h * (0.58f + i * 0.06f);
        ea::FillEllipse(*t, {w * (0.2f + 0.2f * i), y}, {w * 0.5f, h * 0.025f},
                        Color::Hex("#9aa39e").WithAlpha(std::uint8_t(18 + i * 4)));
    }
    // The hill follows the fog so that its dark ground hides whatever part of the bands reaches
    // below the crest.
    InkPolygon(*t,
               {{0, h * 0.86f}, {w * 0.3f, h * 0.8f}, {w * 0.7f, h * 0.79f}, {w, h * 0.84f}, {w, h}, {0, h}},
               Color::Hex("#1b1611"), kInkLine, 3);
    const auto museum = MapSitePicture(0, static_cast<int>(w * 0.5f));
    // The emblem is half the picture's width, so an offset of a quarter centres it. Its ground
    // shadow lies 0.8 down the emblem, or 0.4 of w, and so falls at 0.79 of the height, on the
    // hill's crest. For 1000 by 2000 the top is at 1180 and the shadow at 1580.
    ea::Stamp(*t, *museum, static_cast<int>(w * 0.25f), static_cast<int>(h * 0.79f - w * 0.4f));
    Glow(*t, {w * 0.5f, h * 0.74f}, w * 0.25f, Color::Hex("#f0c27a"), broken ? 30 : 70);
    t->Apply();
    return t;
}

}  // namespace art
