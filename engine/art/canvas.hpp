#pragma once
// Drawing into textures on the CPU, with anti-aliased edges: the shapes, gradients, outlines and
// soft shadows from which generated art (tiles, figures, icons, cases) is made.
// Coordinates are texture pixels, y down; a pixel's centre is at (x + 0.5, y + 0.5).
#include <span>

#include "engine/base/types.hpp"
#include "engine/render/texture.hpp"

struct SDL_Surface;

namespace engine::art {

void FillRect(Texture& t, const RectF& r, Color c);
void FillRoundedRect(Texture& t, const RectF& r, float radius, Color c);
void StrokeRoundedRect(Texture& t, const RectF& r, float radius, float thickness, Color c);
void FillCircle(Texture& t, Vec2 center, float radius, Color c);
void FillEllipse(Texture& t, Vec2 center, Vec2 radii, Color c);
void Ring(Texture& t, Vec2 center, float innerRadius, float outerRadius, Color c);
void Line(Texture& t, Vec2 a, Vec2 b, float thickness, Color c);
// Any simple or self-intersecting polygon (even-odd rule).
void FillPolygon(Texture& t, std::span<const Vec2> points, Color c);
// Top colour at r.y, bottom colour at the bottom edge; rounded corners when radius > 0.
void VerticalGradient(Texture& t, const RectF& r, Color top, Color bottom, float radius = 0);
// inner at the centre fading to outer at radius.
void RadialGradient(Texture& t, Vec2 center, float radius, Color inner, Color outer);

// Draws src over dst with its top-left corner at (x, y), each pixel multiplied by tint.
void Stamp(Texture& dst, const Texture& src, int x, int y, Color tint = Color::White());
// Draws src scaled into the rectangle (bilinear), coloured by tint; only src's alpha is used
// when alphaOnly (a white glyph becomes a tint-coloured one).
void StampScaled(Texture& dst, const Texture& src, const RectF& into, Color tint, bool alphaOnly = false);

// Grows a border of the given width around the opaque parts, under them.
void Outline(Texture& t, float width, Color c);
// Blurs the alpha of t into a shadow of colour c; box blur passes approximate a Gaussian.
void BlurAlpha(Texture& t, float radius);
// A copy of src with a soft shadow under it, on a canvas padded by pad pixels on every side.
TexturePtr WithShadow(const Texture& src, Vec2 offset, float blur, Color shadow, int pad);

// A square icon: a framed, rounded tile with a glyph in its middle.
struct IconStyle {
    int size = 96;
    Color frame = Color::Hex("#b08d57");
    Color fillTop = Color::Hex("#3a2f23");
    Color fillBottom = Color::Hex("#1d1711");
    Color glyph = Color::Hex("#e3d4b9");
    Color shadow = Color{0, 0, 0, 160};
    float border = 4;
    float radius = 12;
    float glyphScale = 0.62f;  // of the inner size
};
// The glyph is white (or any colour) text on transparent; only its coverage is used.
TexturePtr GlyphIcon(const Texture& glyph, const IconStyle& style);
// The same from a rendered text surface (any pixel format); a null surface gives a frame only.
TexturePtr GlyphIcon(SDL_Surface* glyph, const IconStyle& style);

}  // namespace engine::art
