/*
 * Rasterises shapes, gradients, outlines and soft shadows straight into texture pixels, and builds
 * framed icons from them. Most shapes work alike: ForBox visits the pixels near the shape, a
 * signed distance from the pixel centre to the edge becomes a coverage between 0 and 1, and Cover
 * blends the colour with its alpha scaled by that. Polygons count samples instead. The shape and
 * stamp functions write pixels without calling Apply, while those that rework or build a whole
 * texture end with it. Later calls blend over earlier ones, so layers must be drawn from back to
 * front.
 */
#include "engine/art/canvas.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/art/palette.hpp"

namespace engine::art {
namespace {

// Calls f(x, y, px, py) for every pixel whose centre may lie within the box, clipped to t.
template <class F>
void ForBox(Texture& t, float x0, float y0, float x1, float y1, F&& f) {
    // Both ends are inclusive and rounded outward, so f also sees pixels just outside the box and
    // must give them no coverage itself. A box wholly off the texture leaves the loops empty.
    int ix0 = std::max(0, static_cast<int>(std::floor(x0))),
        iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    int ix1 = std::min(t.Width() - 1, static_cast<int>(std::ceil(x1))),
        iy1 = std::min(t.Height() - 1, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) f(x, y, x + 0.5f, y + 0.5f);
}

// Scales the colour's alpha by coverage; zero coverage leaves the pixel untouched and full
// coverage uses c exactly.
void Cover(Texture& t, int x, int y, Color c, float coverage) {
    if (coverage <= 0) return;
    t.BlendPixel(x, y, coverage >= 1 ? c : c.MulAlpha(coverage));
}

// Distances are negative inside the shape. The edge is a ramp one pixel wide: -0.5 gives 1, 0
// gives 0.5 and 0.5 gives 0.
float Coverage(float signedDistance) { return std::clamp(0.5f - signedDistance, 0.0f, 1.0f); }

// Signed distance to the rounded outline, found by shrinking the box by the radius, measuring to
// that smaller box and subtracting the radius again. For a 10 by 10 box with radius 2, the middle
// of the right edge has qx = 2 and qy = -3, which gives 2 + 0 - 2 = 0; the centre gives 0 - 3 - 2
// = -5.
float RoundedBoxDistance(float px, float py, const RectF& r, float radius) {
    // A radius beyond half the shorter side would turn the inner box inside out, so it stops there
    // and the ends become semicircles.
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
    float qx = std::abs(px - cx) - (r.w * 0.5f - radius), qy = std::abs(py - cy) - (r.h * 0.5f - radius);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    // The square root is nonzero only outside the inner box, the min term only strictly inside it,
    // so the two never add up.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

Color Bilinear(const Texture& t, float u, float v) {
    // u, v in source pixels, centres at +0.5
    float x = u - 0.5f, y = v - 0.5f;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    // Samples beyond the source count as transparent, which fades the border of a scaled image
    // instead of repeating its last pixels.
    auto at = [&](int xx, int yy) {
        if (xx < 0 || yy < 0 || xx >= t.Width() || yy >= t.Height()) return Color::Clear();
        return t.GetPixel(xx, yy);
    };
    Color a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    // Premultiplied blend so transparent neighbours do not darken the edge.
    float w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    const Color* p[4] = {&a, &b, &c, &d};
    float r = 0, g = 0, bl = 0, al = 0;
    for (int i = 0; i < 4; ++i) {
        float pa = p[i]->a / 255.0f * w[i];
        r += p[i]->r * pa;
        g += p[i]->g * pa;
        bl += p[i]->b * pa;
        al += pa;
    }
    // Dividing by the summed alpha undoes the premultiplication, so zero must leave first. Halfway
    // between opaque white and a transparent pixel, al is 0.5 and the colour stays 255 with alpha
    // 128.
    if (al <= 0) return Color::Clear();
    return {static_cast<std::uint8_t>(std::lround(r / al)), static_cast<std::uint8_t>(std::lround(g / al)),
            static_cast<std::uint8_t>(std::lround(bl / al)),
            static_cast<std::uint8_t>(std::lround(al * 255))};
}

void BoxBlurPass(std::vector<float>& a, int w, int h, int rad, bool horizontal) {
    std::vector<float> out(a.size());
    const int len = horizontal ? w : h, lines = horizontal ? h : w;
    for (int l = 0; l < lines; ++l) {
        auto idx = [&](int i) { return horizontal ? l * w + i : i * w + l; };
        float sum = 0;
        // Values outside the line count as zero while the divisor stays the same, so alpha fades
        // towards the texture's edges. The bounds test also covers a rad longer than the line.
        for (int i = -rad; i <= rad; ++i) sum += (i >= 0 && i < len) ? a[idx(i)] : 0;
        for (int i = 0; i < len; ++i) {
            out[idx(i)] = sum / (2 * rad + 1);
            // Moves the window on for i + 1. The subtraction must read the unblurred value, which
            // is why results go to a separate buffer.
            int add = i + rad + 1, sub = i - rad;
            if (add < len) sum += a[idx(add)];
            if (sub >= 0) sum -= a[idx(sub)];
        }
    }
    a.swap(out);
}

}  // namespace

void FillRect(Texture& t, const RectF& r, Color c) {
    // Top() is the larger y, which is the lower edge on screen because y runs down.
    ForBox(t, r.x, r.y, r.Right(), r.Top(), [&](int x, int y, float px, float py) {
        // Coverage is worked out per axis and multiplied, so corners are softened both ways. With
        // r.x = 2.25, pixel 2 has its centre 0.25 inside the left edge and gets 0.75.
        float cx = std::clamp(std::min(px - r.x, r.Right() - px) + 0.5f, 0.0f, 1.0f);
        float cy = std::clamp(std::min(py - r.y, r.Top() - py) + 0.5f, 0.0f, 1.0f);
        Cover(t, x, y, c, cx * cy);
    });
}

void FillRoundedRect(Texture& t, const RectF& r, float radius, Color c) {
    ForBox(t, r.x, r.y, r.Right(), r.Top(), [&](int x, int y, float px, float py) {
        Cover(t, x, y, c, Coverage(RoundedBoxDistance(px, py, r, radius)));
    });
}

void StrokeRoundedRect(Texture& t, const RectF& r, float radius, float thickness, Color c) {
    ForBox(t, r.x - 1, r.y - 1, r.Right() + 1, r.Top() + 1, [&](int x, int y, float px, float py) {
        // With thickness 2, d = -1 lies in the middle of the band and gets full coverage, while d
        // = 0 and d = -2 lie on its two edges and get half.
        float d = RoundedBoxDistance(px, py, r, radius);
        // A band of the given thickness just inside the edge.
        Cover(t, x, y, c, Coverage(std::abs(d + thickness * 0.5f) - thickness * 0.5f));
    });
}

void FillCircle(Texture& t, Vec2 center, float radius, Color c) {
    FillEllipse(t, center, {radius, radius}, c);
}

void FillEllipse(Texture& t, Vec2 center, Vec2 radii, Color c) {
    // Also guards the divisions by the radii below, and makes FillCircle draw nothing for a radius
    // of zero or less.
    if (radii.x <= 0 || radii.y <= 0) return;
    ForBox(t, center.x - radii.x, center.y - radii.y, center.x + radii.x, center.y + radii.y,
           [&](int x, int y, float px, float py) {
               float nx = (px - center.x) / radii.x, ny = (py - center.y) / radii.y;
               // k is 1 on the outline. For a circle d comes out exact; with radii 4 and 2, a
               // point one pixel beyond the long end has k = 1.25 and d = 0.5, so distances there
               // are understated.
               float k = std::sqrt(nx * nx + ny * ny);
               // Distance approximated along the normal by the smaller radius.
               float d = (k - 1.0f) * std::min(radii.x, radii.y);
               Cover(t, x, y, c, Coverage(d));
           });
}

void Ring(Texture& t, Vec2 center, float innerRadius, float outerRadius, Color c) {
    ForBox(t, center.x - outerRadius, center.y - outerRadius, center.x + outerRadius, center.y + outerRadius,
           [&](int x, int y, float px, float py) {
               float d = Vec2::Distance({px, py}, center);
               // A pixel must be inside the outer circle and outside the inner one, so the smaller
               // coverage decides. With radii 3 and 5, d = 3 gives min(1, 0.5) = 0.5.
               Cover(t, x, y, c, std::min(Coverage(d - outerRadius), Coverage(innerRadius - d)));
           });
}

void Line(Texture& t, Vec2 a, Vec2 b, float thickness, Color c) {
    float h = thickness * 0.5f;
    Vec2 ab = b - a;
    float len2 = ab.x * ab.x + ab.y * ab.y;
    ForBox(t, std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h, std::max(a.y, b.y) + h,
           [&](int x, int y, float px, float py) {
               Vec2 ap{px - a.x, py - a.y};
               // s is the position of the nearest point along the segment. Clamping it to the ends
               // gives round caps, and a zero-length line becomes a dot as wide as the thickness.
               float s = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
               float d = Vec2::Distance({px, py}, a + ab * s) - h;
               Cover(t, x, y, c, Coverage(d));
           });
}

void FillPolygon(Texture& t, std::span<const Vec2> pts, Color c) {
    if (pts.size() < 3) return;
    float x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (auto p : pts) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // Four by four samples per pixel for the edges. Each sample row's edge crossings are found
    // once, so a pixel costs a few searches instead of a walk over every edge per sample: the
    // world map's long coastlines took seconds the other way. The parity test is the same
    // even-odd rule, with the same arithmetic, so the picture is unchanged.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0))),
              iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(t.Width() - 1, static_cast<int>(std::ceil(x1))),
              iy1 = std::min(t.Height() - 1, static_cast<int>(std::ceil(y1)));
    std::vector<float> rows[4];
    for (int y = iy0; y <= iy1; ++y) {
        for (int sy = 0; sy < 4; ++sy) {
            const float py = y + (sy + 0.5f) / 4;
            std::vector<float>& xs = rows[sy];
            xs.clear();
            // j trails i and starts at the last point, so the closing edge is included without
            // repeating the first point in pts.
            for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                const Vec2 &a = pts[i], &b = pts[j];
                // Counting an endpoint on the row as not above it makes a vertex shared by two
                // edges count consistently. Horizontal edges never pass the test, so the division
                // cannot be by zero.
                if ((a.y > py) != (b.y > py)) xs.push_back((b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x);
            }
            // The binary search below needs the crossings in ascending order.
            std::sort(xs.begin(), xs.end());
        }
        for (int x = ix0; x <= ix1; ++x) {
            int n = 0;
            for (int sy = 0; sy < 4; ++sy) {
                const std::vector<float>& xs = rows[sy];
                if (xs.empty()) continue;
                // With crossings at 2 and 6, a sample at 3.125 has one to its right and is inside,
                // while 1.125 has two and is outside.
                for (int sx = 0; sx < 4; ++sx) {
                    const float px = x + (sx + 0.5f) / 4;
                    // Inside when an odd number of crossings lie to the right of the sample.
                    n += (xs.end() - std::upper_bound(xs.begin(), xs.end(), px)) & 1;
                }
            }
            // n counts the samples inside, out of 16, so 8 gives half coverage.
            Cover(t, x, y, c, n / 16.0f);
        }
    }
}

void VerticalGradient(Texture& t, const RectF& r, Color top, Color bottom, float radius) {
    ForBox(t, r.x, r.y, r.Right(), r.Top(), [&](int x, int y, float px, float py) {
        // k is taken at pixel centres, so a rectangle from y = 0 with height 4 uses 0.125, 0.375,
        // 0.625 and 0.875, never quite the end colours. Zero height falls back to the top colour.
        float k = r.h > 0 ? std::clamp((py - r.y) / r.h, 0.0f, 1.0f) : 0.0f;
        Cover(t, x, y, Color::Lerp(top, bottom, k), Coverage(RoundedBoxDistance(px, py, r, radius)));
    });
}

void RadialGradient(Texture& t, Vec2 center, float radius, Color inner, Color outer) {
    if (radius <= 0) return;
    ForBox(t, center.x - radius, center.y - radius, center.x + radius, center.y + radius,
           [&](int x, int y, float px, float py) {
               float d = Vec2::Distance({px, py}, center);
               Cover(t, x, y, Color::Lerp(inner, outer, std::clamp(d / radius, 0.0f, 1.0f)),
                     Coverage(d - radius));
           });
}

void Stamp(Texture& dst, const Texture& src, int x, int y, Color tint) {
    for (int sy = 0; sy < src.Height(); ++sy)
        for (int sx = 0; sx < src.Width(); ++sx) {
            Color c = src.GetPixel(sx, sy);
            if (c.a) dst.BlendPixel(x + sx, y + sy, c * tint);
        }
}

void StampScaled(Texture& dst, const Texture& src, const RectF& into, Color tint, bool alphaOnly) {
    if (into.Empty() || src.Width() == 0 || src.Height() == 0) return;
    // Source pixels per destination pixel: a source 20 wide drawn 10 wide gives 2, so the first
    // centre at 0.5 samples at 1.0.
    const float sx = src.Width() / into.w, sy = src.Height() / into.h;
    // ForBox includes its upper end and no coverage test follows here, so one is taken off: a
    // rectangle from 0 to 10 ends at pixel 9.
    ForBox(dst, into.x, into.y, into.Right() - 1, into.Top() - 1, [&](int x, int y, float px, float py) {
        Color c = Bilinear(src, (px - into.x) * sx, (py - into.y) * sy);
        if (!c.a) return;
        if (alphaOnly)
            c = tint.MulAlpha(c.a / 255.0f);
        else
            c = c * tint;
        dst.BlendPixel(x, y, c);
    });
}

// First finds how strongly the border reaches each pixel, then composites the old pixel over it.
// The texture keeps its size, so the art needs a transparent margin at least as wide as the
// border.
void Outline(Texture& t, float width, Color c) {
    const int w = t.Width(), h = t.Height(), rad = static_cast<int>(std::ceil(width));
    if (rad <= 0) return;
    // The reach is stored apart because the second loop overwrites t; writing at once would let
    // the border grow from itself.
    std::vector<float> grow(static_cast<std::size_t>(w) * h, 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float best = 0;
            for (int dy = -rad; dy <= rad && best < 1; ++dy)
                for (int dx = -rad; dx <= rad; ++dx) {
                    int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
                    float a = t.GetPixel(xx, yy).a / 255.0f;
                    if (a <= 0) continue;
                    // With width 2, a neighbour 1 pixel away reaches fully and one 2 pixels away
                    // by half. Multiplying by its alpha keeps soft edges soft.
                    float reach = std::clamp(width + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)),
                                             0.0f, 1.0f);
                    best = std::max(best, a * reach);
                }
            grow[static_cast<std::size_t>(y) * w + x] = best;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color top = t.GetPixel(x, y);
            Color under = c.MulAlpha(grow[static_cast<std::size_t>(y) * w + x]);
            Color out = under;
            if (top.a) {
                // Standard source-over with straight alpha. top.a is nonzero here, so oa is too
                // and ch can divide by it.
                float sa = top.a / 255.0f, da = under.a / 255.0f, oa = sa + da * (1 - sa);
                auto ch = [&](std::uint8_t s, std::uint8_t d) {
                    return static_cast<std::uint8_t>(std::lround((s * sa + d * da * (1 - sa)) / oa));
                };
                out = {ch(top.r, under.r), ch(top.g, under.g), ch(top.b, under.b),
                       static_cast<std::uint8_t>(std::lround(oa * 255))};
            }
            t.SetPixel(x, y, out);
        }
    t.Apply();
}

// Changes only alpha; the colour channels stay as they were, so a caller must see to the colour of
// pixels the blur newly reaches.
void BlurAlpha(Texture& t, float radius) {
    const int w = t.Width(), h = t.Height();
    // A radius of 2.5 gives a box reach of 1, while 0.5 rounds to 0 and returns with t unchanged.
    // Three passes spread alpha by up to three times that reach.
    int rad = std::max(0, static_cast<int>(std::lround(radius / 1.7f)));
    if (rad == 0) return;
    std::vector<float> a(static_cast<std::size_t>(w) * h);
    for (int i = 0; i < w * h; ++i) a[i] = t.Pixels()[i].a;
    for (int pass = 0; pass < 3; ++pass) {
        BoxBlurPass(a, w, h, rad, true);
        BoxBlurPass(a, w, h, rad, false);
    }
    for (int i = 0; i < w * h; ++i)
        t.Pixels()[i].a = static_cast<std::uint8_t>(std::clamp(std::lround(a[i]), 0L, 255L));
    t.Apply();
}

// For the whole shadow to fit, pad must cover the offset plus the blur's spread: a blur of 5 has a
// box reach of 3 and spreads 9 pixels, so an offset of 2 needs a pad of 11.
TexturePtr WithShadow(const Texture& src, Vec2 offset, float blur, Color shadow, int pad) {
    pad = std::max(0, pad);
    auto out = Texture::Create(src.Width() + 2 * pad, src.Height() + 2 * pad);
    Texture sh(out->Width(), out->Height());
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) {
            Color c = src.GetPixel(x, y);
            int tx = x + pad + static_cast<int>(std::lround(offset.x)),
                ty = y + pad + static_cast<int>(std::lround(offset.y));
            if (c.a) sh.SetPixel(tx, ty, shadow.MulAlpha(c.a / 255.0f));
        }
    BlurAlpha(sh, blur);
    // Pixels that gained alpha from the blur were never given the shadow colour, so it is set
    // everywhere while the blurred alpha is kept.
    for (auto& p : sh.Pixels()) p = {shadow.r, shadow.g, shadow.b, p.a};
    Stamp(*out, sh, 0, 0);
    Stamp(*out, src, pad, pad);
    out->Apply();
    return out;
}

TexturePtr GlyphIcon(const Texture& glyph, const IconStyle& st) {
    const float s = static_cast<float>(std::max(8, st.size));
    auto icon = Texture::Create(static_cast<int>(s), static_cast<int>(s));
    const RectF outer{1, 1, s - 2, s - 2};
    // With the default style, outer is 94 wide and inner is 86, set in by the border of 4 on each
    // side.
    const RectF inner{outer.x + st.border, outer.y + st.border, outer.w - 2 * st.border,
                      outer.h - 2 * st.border};
    // Frame, a darker rim line, the ink fill and a faint inner glow of the frame colour.
    FillRoundedRect(*icon, outer, st.radius, st.frame);
    StrokeRoundedRect(*icon, outer, st.radius, 1.0f, Shade(st.frame, -0.45f));
    // Painted over the full tile, so the frame shows only as a ring of border width. Taking the
    // border off the radius keeps both corners concentric: 12 - 4 = 8.
    VerticalGradient(*icon, inner, st.fillTop, st.fillBottom, std::max(0.0f, st.radius - st.border));
    StrokeRoundedRect(*icon, inner, std::max(0.0f, st.radius - st.border), 2.0f, st.frame.MulAlpha(0.35f));
    // An empty glyph leaves just the framed tile and would otherwise divide by zero below.
    if (glyph.Width() > 0 && glyph.Height() > 0) {
        // Fit the glyph into the middle, keeping its proportions.
        float box = inner.w * st.glyphScale;
        // The tighter axis decides the scale. With a box of 53.32, a 40 by 20 glyph gets k = 1.333
        // and becomes about 53.3 by 26.7.
        float k = std::min(box / glyph.Width(), box / glyph.Height());
        float gw = glyph.Width() * k, gh = glyph.Height() * k;
        RectF at{inner.Center().x - gw * 0.5f, inner.Center().y - gh * 0.5f, gw, gh};
        // The shadow has its own texture so that the blur cannot touch the frame, and it is
        // stamped before the glyph to lie under it.
        Texture shadow(icon->Width(), icon->Height());
        StampScaled(shadow, glyph, {at.x + 1.5f, at.y + 2.0f, gw, gh}, st.shadow, true);
        BlurAlpha(shadow, 2.5f);
        Stamp(*icon, shadow, 0, 0);
        StampScaled(*icon, glyph, at, st.glyph, true);
    }
    icon->Apply();
    return icon;
}

TexturePtr GlyphIcon(SDL_Surface* glyph, const IconStyle& style) {
    // A zero-sized texture takes the path that skips the glyph, so a null surface or a failed
    // conversion still yields a framed icon.
    if (!glyph) return GlyphIcon(Texture(0, 0), style);
    auto tex = Texture::FromSurface(glyph);
    if (!tex) return GlyphIcon(Texture(0, 0), style);
    return GlyphIcon(*tex, style);
}

}  // namespace engine::art
