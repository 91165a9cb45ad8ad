/*
 * Checks the drawing helpers by measuring their output instead of comparing stored pictures. Noise
 * is sampled along a long line for range and smoothness, palettes are read at chosen positions,
 * and shapes are drawn on small textures whose summed alpha is compared with the area from
 * geometry. Polygons get a stricter test, an exact match with a slow reference rasteriser kept
 * here. The outline, shadow and icon tests probe single pixels whose place follows from the sizes
 * passed in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/art/canvas.hpp"
#include "engine/art/noise.hpp"
#include "engine/art/palette.hpp"

namespace {

using namespace engine;

TEST(ArtNoise, DeterministicBoundedAndContinuous) {
    for (auto kind : {noise::Kind::Value, noise::Kind::Perlin}) {
        // The extremes start at the opposite ends of the allowed range, so the first samples pull
        // them inwards and a value outside 0 to 1 still shows up.
        float lo = 1, hi = 0, worstStep = 0;
        for (int i = 0; i < 2000; ++i) {
            // The walk runs from x -300 to about 440, so negative coordinates are covered, and its
            // uneven steps land at varied places between lattice points.
            float x = i * 0.37f - 300.0f, y = i * 0.11f + 5.0f;
            float v = noise::Fractal(x, y, 4, 7, kind);
            EXPECT_EQ(v, noise::Fractal(x, y, 4, 7, kind));
            lo = std::min(lo, v), hi = std::max(hi, v);
            worstStep = std::max(worstStep, std::abs(noise::Fractal(x + 0.001f, y, 4, 7, kind) - v));
        }
        EXPECT_GE(lo, 0.0f);
        EXPECT_LE(hi, 1.0f);
        EXPECT_GT(hi - lo, 0.3f) << "noise should vary";
        EXPECT_LT(worstStep, 0.05f) << "noise should be smooth";
    }
    // Gradient noise vanishes on the lattice; seeds give different fields.
    EXPECT_FLOAT_EQ(noise::Perlin(3, -4, 1), 0.0f);
    int differ = 0;
    // Each comparison adds 0 or 1. More than 40 of the 50 places must differ, which leaves room
    // for a few chance matches.
    for (int i = 0; i < 50; ++i) differ += noise::Value(i * 0.7f, 1.3f, 1) != noise::Value(i * 0.7f, 1.3f, 2);
    EXPECT_GT(differ, 40);
}

TEST(ArtPalette, SamplesAndBands) {
    Palette p = Palette::FromHex({"#000000", "bad", "#ff0000", "#ffffff"});
    // Only three of the four entries survive, so the colours sit at 0, 0.5 and 1. Position 0.25 is
    // then halfway from black to red, 127.5 rounded to 128, and positions outside 0 to 1 take the
    // end colours.
    ASSERT_EQ(p.Size(), 3u);
    EXPECT_EQ(p.Sample(0), Color(0, 0, 0));
    EXPECT_EQ(p.Sample(0.5f), Color(255, 0, 0));
    EXPECT_EQ(p.Sample(0.25f), Color(128, 0, 0));
    EXPECT_EQ(p.Sample(2.0f), Color(255, 255, 255));
    EXPECT_EQ(p.Sample(-1.0f), Color(0, 0, 0));
    // Band picks one whole colour where Sample would blend: at 0.4 a blend would give red 204, not
    // 255.
    EXPECT_EQ(p.Band(0.4f), Color(255, 0, 0));
    EXPECT_EQ(p.Band(1.0f), Color(255, 255, 255));
    EXPECT_EQ(Palette().Sample(0.5f), Color::White());
    EXPECT_EQ(Shade(Color(100, 100, 100), 1.0f), Color(255, 255, 255));
    EXPECT_EQ(Shade(Color(100, 100, 100, 7), -1.0f), Color(0, 0, 0, 7));
}

// Total coverage of a shape, in pixels.
double Area(const Texture& t) {
    double a = 0;
    // A soft edge pixel counts by its share of alpha, so one at 128 adds about half a pixel.
    for (const Color& c : t.Pixels()) a += c.a / 255.0;
    return a;
}

TEST(ArtCanvas, ShapesCoverTheirArea) {
    const float pi = std::numbers::pi_v<float>;
    // The drawing functions are lambdas that capture nothing, which is what lets them be stored as
    // plain function pointers.
    struct Case {
        const char* name;
        void (*draw)(Texture&);
        double area;
    } cases[] = {
        {"circle",
         [](Texture& t) {
             art::FillCircle(t, {32, 32}, 20, Color::White());
         },
         pi * 400},
        {"ellipse",
         [](Texture& t) {
             art::FillEllipse(t, {32, 32}, {25, 10}, Color::White());
         },
         pi * 250},
        {"ring",
         [](Texture& t) {
             // The disc of radius 20 less the hole of radius 10: 400 - 100 = 300 times pi.
             art::Ring(t, {32, 32}, 10, 20, Color::White());
         },
         pi * 300},
        {"rect at half pixels",
         [](Texture& t) {
             // The border falls in the middle of pixels, so the area only comes out at 600 if
             // those pixels are partly covered.
             art::FillRect(t, {10.5f, 10.5f, 20, 30}, Color::White());
         },
         600},
        {"rounded rect",
         [](Texture& t) {
             // Each corner loses a square of side 8 less a quarter circle. Together that is (4 -
             // pi) * 64, about 55 pixels.
             art::FillRoundedRect(t, {8, 8, 40, 30}, 8, Color::White());
         },
         1200 - (4 - pi) * 64},
        {"line with round caps",
         [](Texture& t) {
             // A width of 6 gives caps of radius 3, and the two half discs add one full disc, 9
             // pi, to the 40 by 6 body.
             art::Line(t, {10, 10}, {50, 10}, 6, Color::White());
         },
         40 * 6 + pi * 9},
        {"triangle",
         [](Texture& t) {
             Vec2 pts[] = {{4, 4}, {60, 4}, {4, 44}};
             art::FillPolygon(t, pts, Color::White());
         },
         56 * 40 / 2.0},
        {"stroke",
         [](Texture& t) {
             // The stroke lies wholly inside the rectangle, 1600 - 1296 = 304. Centred on the edge
             // it would cover 320, which the 2% tolerance rejects.
             art::StrokeRoundedRect(t, {10, 10, 40, 40}, 0, 2, Color::White());
         },
         40 * 40 - 36 * 36},
    };
    for (const auto& c : cases) {
        Texture t(64, 64);
        c.draw(t);
        EXPECT_NEAR(Area(t), c.area, c.area * 0.02) << c.name;
    }
    // Edges are soft, insides solid, outsides untouched.
    Texture t(64, 64);
    art::FillCircle(t, {32, 32}, 20, Color(10, 20, 30));
    EXPECT_EQ(t.GetPixel(32, 32), Color(10, 20, 30));
    EXPECT_EQ(t.GetPixel(2, 2).a, 0);
    int partial = 0;
    for (const Color& c : t.Pixels()) partial += c.a > 0 && c.a < 255;
    // The edge is about 126 pixels long (2 * pi * 20), so a soft circle has well over 50 partly
    // covered pixels.
    EXPECT_GT(partial, 50);
}

// The even-odd rule sample by sample, the plain way: every pixel's sixteen samples against every edge.
std::vector<Color> PolygonByEverySample(int w, int h, const std::vector<Vec2>& pts, Color c) {
    Texture t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int n = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    // Samples sit at the centres of a 4 by 4 grid within the pixel: 0.125, 0.375,
                    // 0.625 and 0.875 along each axis.
                    const float px = x + (sx + 0.5f) / 4, py = y + (sy + 0.5f) / 4;
                    bool in = false;
                    // j trails i by one and starts at the last point, so the closing edge is
                    // tested too.
                    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                        const Vec2 &a = pts[i], &b = pts[j];
                        // An edge counts only if its ends lie on different sides of the sample's
                        // height. Horizontal edges therefore drop out before the division by b.y -
                        // a.y could be by zero, and a vertex exactly at that height is not counted
                        // twice where an outline passes through it.
                        if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
                            in = !in;
                    }
                    n += in;
                }
            // Full coverage uses the colour as given, and partial coverage scales its alpha, so 8
            // of 16 samples give half. The caller compares colours exactly, so rounding here
            // matters.
            if (n > 0) t.BlendPixel(x, y, n == 16 ? c : c.MulAlpha(n / 16.0f));
        }
    return {t.Pixels().begin(), t.Pixels().end()};
}

TEST(ArtCanvas, PolygonMatchesTheEvenOddRuleAtEverySample) {
    std::vector<Vec2> coast;
    for (int i = 0; i < 400; ++i) {
        const float a = i * std::numbers::pi_v<float> * 2 / 400;
        // The radius stays between 27 and 53, which keeps the whole coastline inside the 128 by
        // 120 texture.
        const float r = 40 + 9 * std::sin(a * 13) + 4 * std::cos(a * 37);
        coast.push_back({64 + r * std::cos(a), 60 + r * std::sin(a)});
    }
    const struct {
        const char* name;
        std::vector<Vec2> pts;
    } cases[] = {
        {"triangle on half pixels", {{4.5f, 4.25f}, {60.5f, 4.75f}, {4.5f, 44.5f}}},
        {"concave comb",
         {{10, 10}, {110, 10}, {110, 100}, {90, 30}, {70, 100}, {50, 30}, {30, 100}, {10, 100}}},
        {"self-crossing star", {{64, 5}, {100, 110}, {8, 40}, {120, 40}, {28, 110}}},
        {"clipped past the edges", {{-30, -20}, {150, 10}, {90, 140}, {-10, 90}}},
        {"horizontal edges", {{20, 20}, {80, 20}, {80, 20}, {80, 70}, {20, 70}}},
        {"long wavy coastline", coast},
    };
    for (const auto& c : cases) {
        Texture t(128, 120);
        art::FillPolygon(t, c.pts, Color(200, 120, 40));
        const std::vector<Color> got(t.Pixels().begin(), t.Pixels().end());
        EXPECT_EQ(got, PolygonByEverySample(128, 120, c.pts, Color(200, 120, 40))) << c.name;
    }
}

TEST(ArtCanvas, OutlineGrowsUnderTheShape) {
    Texture t(32, 32);
    art::FillRect(t, {12, 12, 8, 8}, Color(200, 0, 0));
    art::Outline(t, 3, Color(0, 0, 255));
    EXPECT_EQ(t.GetPixel(15, 15), Color(200, 0, 0)) << "the shape stays on top";
    EXPECT_EQ(t.GetPixel(10, 15), Color(0, 0, 255)) << "two pixels out is outline";
    EXPECT_EQ(t.GetPixel(6, 15).a, 0) << "far out stays clear";
    // Column 20 is the first to the right of the rectangle, so 24 is the fifth pixel out, beyond
    // the outline's width of 3.
    EXPECT_EQ(t.GetPixel(20 + 4, 15).a, 0);
}

TEST(ArtCanvas, ShadowIsOffsetAndSoft) {
    Texture src(16, 16);
    art::FillRect(src, {4, 4, 8, 8}, Color::White());
    auto out = art::WithShadow(src, {3, 3}, 3, Color(0, 0, 0, 200), 6);
    // The padding of 6 is added on both sides, 16 + 12 = 28, so a source pixel is found 6 further
    // right and down in the result.
    ASSERT_EQ(out->Width(), 28);
    EXPECT_EQ(out->GetPixel(6 + 8, 6 + 8), Color::White());
    // The shape ends at source row 11. The shadow, moved down by 3, spans rows 7 to 14 before
    // blurring, so row 13 shows shadow alone.
    Color below = out->GetPixel(6 + 8, 6 + 13);  // under the shape's bottom edge, inside the shadow
    EXPECT_GT(below.a, 40);
    EXPECT_LT(below.r, 40);
    EXPECT_EQ(out->GetPixel(1, 1).a, 0) << "no shadow up and to the left";
}

TEST(ArtCanvas, GlyphIconFramesTheGlyph) {
    Texture glyph(20, 40);
    glyph.Fill(Color(255, 255, 255, 255));
    art::IconStyle style;
    style.size = 64;
    auto icon = art::GlyphIcon(glyph, style);
    ASSERT_EQ(icon->Width(), 64);
    ASSERT_EQ(icon->Height(), 64);
    EXPECT_EQ(icon->GetPixel(32, 32), style.glyph) << "the glyph in the middle takes the glyph colour";
    EXPECT_EQ(icon->GetPixel(0, 0).a, 0) << "rounded corners are clear";
    Color rim = icon->GetPixel(32, 3);
    EXPECT_EQ(rim, style.frame);
    Color fill = icon->GetPixel(10, 32);  // beside the tall glyph: the ink fill
    EXPECT_LT(fill.r, 80);
    // A null surface still gives an icon of the full size. The cast selects the overload taking a
    // surface.
    EXPECT_EQ(art::GlyphIcon(static_cast<SDL_Surface*>(nullptr), style)->Width(), 64);
}

}  // namespace
