// Ruins tiles per map, the museum hall's pieces and the fog: textures from noise, the map's
// palette and a light that always falls from the upper left.
#include <algorithm>
#include <cmath>
#include <map>

#include "ui/art_internal.hpp"

namespace art {

namespace nz = engine::noise;

namespace {

// Subtracting the floor rather than truncating keeps the result from 0 up to 1 for negative input
// too: -0.25 gives 0.75.
float Fract(float v) { return v - std::floor(v); }

// Distances to the nearest and second nearest of a jittered grid of n x n seeds, wrapped so the
// tile repeats seamlessly; id names the nearest seed.
struct Cell {
    // Both distances are in grid cells, not tile fractions. Their difference shrinks to zero on
    // the border between two stones, which is how the callers find the joints.
    float d1, d2;
    int id;
};
// Only the 3 x 3 cells around the point are searched. The point's own cell holds a seed at most
// about 1.2 away, so the starting distance of 9 is replaced at once and the id comes from a real
// seed.
Cell Worley(float u, float v, int n, std::uint32_t seed) {
    Cell best{9, 9, 0};
    const float x = u * n, y = v * n;
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int gx = cx + dx, gy = cy + dy;
            // The hash takes the wrapped cell while the position below keeps the unwrapped one. A
            // stone cut by the right edge therefore continues at the left with the same shape and
            // id. The second modulo is needed because % keeps the sign: with n = 4, -1 becomes 3.
            int wx = ((gx % n) + n) % n, wy = ((gy % n) + n) % n;
            // For a hash in 0..1 the seed lies between 0.15 and 0.85 of its cell, so neighbouring
            // seeds can't fall together and no stone shrinks to a sliver.
            float sx = gx + 0.15f + 0.7f * nz::Hash01(wx, wy, seed);
            float sy = gy + 0.15f + 0.7f * nz::Hash01(wx, wy, seed + 101);
            float d = std::hypot(x - sx, y - sy);
            if (d < best.d1) {
                // The old nearest becomes the second nearest before it is overwritten. Swapping
                // these two lines would make d2 equal d1 and turn the whole tile into joint.
                best.d2 = best.d1;
                best.d1 = d;
                // Ids run from 0 to n * n - 1 and are used only to pick one tone per stone.
                best.id = wx + wy * n;
            } else if (d < best.d2) {
                best.d2 = d;
            }
        }
    return best;
}

// Seamless fractal noise on the tile: sampled on a torus-like wrap by blending four offsets.
float TileNoise(float u, float v, float scale, std::uint32_t seed) {
    auto f = [&](float a, float b) { return nz::Fractal(a * scale, b * scale, 3, seed); };
    // The weights make opposite edges agree: at u = 0 only f(0, v) counts, and at u = 1 the
    // shifted sample f(u - 1, v) is again f(0, v). The same holds for v, also at the corners.
    float a = f(u, v), b = f(u - 1, v), c = f(u, v - 1), d = f(u - 1, v - 1);
    return (a * (1 - u) + b * u) * (1 - v) + (c * (1 - u) + d * u) * v;
}

Color Mix3(Color dark, Color mid, Color light, float t) {
    return t < 0.5f ? Color::Lerp(dark, mid, t * 2) : Color::Lerp(mid, light, (t - 0.5f) * 2);
}

// Paints every pixel of a square tile, then lays the variant's mark on top. N comes from the width
// alone, so the texture must be square. The result depends only on the style, the variant and the
// tile size, so repainting gives the same tile.
void FloorPixels(Texture& t, const MapStyle& m, int variant) {
    const int N = t.Width();
    const std::uint32_t seed = static_cast<std::uint32_t>(m.code * 31 + variant * 7);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Sampling at pixel centres keeps u and v strictly between 0 and 1, so the outermost
            // pixels don't land exactly on a seam.
            const float u = (x + 0.5f) / N, v = (y + 0.5f) / N;
            const float grain = TileNoise(u, v, 6, seed);
            Color c;
            if (m.floorKind == "planks") {
                // Planks of a quarter tile, seams staggered per row.
                const int row = y * 4 / N;
                // Fract wraps the shifted position, so each row has one butt joint, where along
                // passes zero. The fixed 0.37 step and the hashed offset put it at a different
                // place from row to row.
                const float along = Fract(u + 0.37f * row + 0.5f * nz::Hash01(row, variant, seed));
                // Distance to the nearer long edge of the plank, in plank heights. The 0.06 limit
                // below is thus 0.015 of the tile on either side of a joint.
                const float gap = std::min(Fract(v * 4), 1 - Fract(v * 4));
                // One hash per row gives each plank its base tone. The sine runs across the plank
                // and is bent by the noise, which makes streaks along the wood of at most 0.125
                // either way.
                const float wood = 0.35f + 0.4f * nz::Hash01(row, variant + 3, seed) +
                                   0.25f * std::sin((v * 4 + grain * 0.8f) * 18.0f) * 0.5f;
                c = Mix3(m.floorDark, m.floorMid, m.floorLight, std::clamp(wood, 0.0f, 1.0f));
                if (gap < 0.06f || along < 0.012f) c = Shade(m.floorDark, -0.35f);
                if (std::abs(along - 0.06f) < 0.012f && std::abs(Fract(v * 4) - 0.5f) < 0.07f)
                    c = Shade(m.floorLight, 0.2f);  // nail heads
            } else if (m.floorKind == "flagstone") {
                // Two rows of slabs, the second shifted by half a slab.
                const int row = y * 2 / N;
                const float su = Fract(u * 2 + row * 0.5f), sv = Fract(v * 2);
                // The same shifted coordinate as su, but its whole part. The first row has ids 0
                // and 1, the second 5 to 7, so no two rows share a tone through equal ids.
                const int slab = static_cast<int>(std::floor(u * 2 + row * 0.5f)) + row * 5;
                const float edge = std::min({su, 1 - su, sv, 1 - sv});
                const float tone = 0.3f + 0.35f * nz::Hash01(slab, variant, seed) + 0.3f * grain;
                c = Mix3(m.floorDark, m.floorMid, m.floorLight, std::clamp(tone, 0.0f, 1.0f));
                if (edge < 0.035f)
                    c = Shade(m.floorDark, -0.4f);
                else if (edge < 0.08f)
                    c = Shade(c, su < 0.08f || sv < 0.08f ? 0.12f : -0.15f);  // bevel
            } else {
                // Cobbles or rock: stones of a jittered grid.
                const bool rock = m.floorKind == "rock";
                // Any kind other than planks and flagstone ends up here. Rock gets 9 large stones
                // per tile, the rest 16 smaller ones.
                const Cell cell = Worley(u, v, rock ? 3 : 4, seed);
                const float gap = cell.d2 - cell.d1;
                const float tone = 0.25f + 0.45f * nz::Hash01(cell.id, variant, seed) + 0.3f * grain;
                // Taking off a share of the distance to the seed darkens a stone towards its rim,
                // so it looks domed rather than flat.
                c = Mix3(m.floorDark, m.floorMid, m.floorLight,
                         std::clamp(tone - cell.d1 * 0.25f, 0.0f, 1.0f));
                if (gap < (rock ? 0.05f : 0.08f)) c = Shade(m.floorDark, -0.25f);
                // The hash lets through about one pixel in 250. Leaving out the outermost pixels
                // keeps a glint from sitting on the border between two tiles.
                if (rock && x > 0 && y > 0 && x < N - 1 && y < N - 1 &&
                    nz::Hash01(x, y, seed + variant) > 0.996f)
                    c = m.accent;  // star glints, kept off the seams
            }
            t.SetPixel(x, y, c);
        }
    // A variant's own mark: a crack, a stain, loose stones.
    if (variant == 1) {
        // The crack starts at 0.2 N and takes five steps of 0.13 N, ending at 0.85 N, so it stops
        // short of both side edges and never looks cut off at the next tile. Each step moves
        // between 0.06 N up and 0.14 N down.
        Vec2 a{N * 0.2f, N * 0.3f};
        for (int i = 0; i < 5; ++i) {
            Vec2 b{a.x + N * 0.13f, a.y + N * (nz::Hash01(i, 1, seed) - 0.3f) * 0.2f};
            ea::Line(t, a, b, 1.2f, Shade(m.floorDark, -0.5f));
            a = b;
        }
    } else if (variant == 2) {
        // Centre and radius keep the stain inside the tile (it reaches 0.92 N at the right), and
        // it fades to zero alpha, so no edge shows where tiles meet.
        ea::RadialGradient(t, {N * 0.62f, N * 0.58f}, N * 0.30f, Shade(m.fog, -0.55f).WithAlpha(90),
                           Shade(m.fog, -0.55f).WithAlpha(0));
    } else if (variant == 3) {
        // Centres stay between 0.2 N and 0.8 N, leaving room for the whole pebble within the tile.
        for (int i = 0; i < 4; ++i)
            ea::FillEllipse(
                t, {N * (0.2f + 0.6f * nz::Hash01(i, 3, seed)), N * (0.2f + 0.6f * nz::Hash01(i, 4, seed))},
                {N * 0.04f, N * 0.03f}, Shade(m.floorLight, 0.1f));
    }
}

// Built like the floor: a base tone per board, stone or brick, darker joints, then cap, foot and
// stain over the finished pixels. The different seed formula keeps a map's walls from repeating
// the noise of its floors.
void WallPixels(Texture& t, const MapStyle& m, int variant) {
    const int N = t.Width();
    const std::uint32_t seed = static_cast<std::uint32_t>(m.code * 17 + variant * 13 + 5);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const float u = (x + 0.5f) / N, v = (y + 0.5f) / N;
            const float grain = TileNoise(u, v, 5, seed);
            Color c;
            if (m.wallKind == "timber") {
                // Dark vertical boards behind a cross beam, weed at the foot.
                const int board = x * 5 / N;
                const float bu = Fract(u * 5);
                const float tone = 0.3f + 0.4f * nz::Hash01(board, variant, seed) + 0.3f * grain;
                c = Mix3(m.wallDark, m.wallMid, m.wallLight, std::clamp(tone, 0.0f, 1.0f));
                if (bu < 0.08f) c = Shade(m.wallDark, -0.3f);
                // The beam replaces whatever board or gap was chosen above, so it runs unbroken
                // across the tile. Its top strip, v from 0.42 to 0.45, is lighter and reads as the
                // lit upper face.
                if (v > 0.42f && v < 0.56f)
                    c = Shade(m.wallLight, (v < 0.45f ? 0.15f : -0.05f) + grain * 0.1f);
            } else if (m.wallKind == "crag") {
                const Cell cell = Worley(u, v, 3, seed);
                const float tone = 0.2f + 0.5f * nz::Hash01(cell.id, variant, seed) + 0.3f * grain;
                c = Mix3(m.wallDark, m.wallMid, m.wallLight, std::clamp(tone, 0.0f, 1.0f));
                if (cell.d2 - cell.d1 < 0.06f) c = Shade(m.wallDark, -0.4f);
                // The second hash depends on the stone's id alone, so a whole stone either has a
                // coloured core or has none; about a quarter of them do.
                if (cell.d1 < 0.12f && nz::Hash01(cell.id, 9, seed) > 0.75f) c = Shade(m.accent, -0.2f);
            } else {
                // Bricks or ashlar blocks in staggered courses.
                const bool ashlar = m.wallKind == "ashlar";
                const int rows = ashlar ? 3 : 4, cols = ashlar ? 2 : 2;
                const int row = y * rows / N;
                // Odd courses shift by half a brick. bu and bv are positions within one brick,
                // from 0 to 1.
                const float bu = Fract(u * cols + (row % 2) * 0.5f), bv = Fract(v * rows);
                // Steps of 7 per course keep ids apart, since a course yields only 0 to 2 before
                // the offset.
                const int brick = static_cast<int>(std::floor(u * cols + (row % 2) * 0.5f)) + row * 7;
                const float tone = 0.3f + 0.4f * nz::Hash01(brick, variant, seed) + 0.3f * grain;
                c = Mix3(m.wallDark, m.wallMid, m.wallLight, std::clamp(tone, 0.0f, 1.0f));
                const float mortar = ashlar ? 0.03f : 0.06f;
                // Mortar is drawn only on the left and upper side of a brick; the neighbours'
                // mortar closes the other two. The factor 1.5 makes up for bricks being wider than
                // high: for ashlar both joints come to 0.015 of the tile, 0.03 / 2 across and
                // 0.045 / 3 down.
                if (bu < mortar || bv < mortar * 1.5f)
                    c = Shade(m.wallDark, -0.35f);
                else if (bv < mortar * 3)
                    c = Shade(c, 0.12f);  // lit upper edge of each course
            }
            t.SetPixel(x, y, c);
        }
    // The wall's cap catches the light along the top edge; its foot sinks into shadow. Both stay
    // faint so that stacked wall cells read as one mass.
    ea::FillRect(t, {0, 0, static_cast<float>(N), 2.5f}, m.wallTop.WithAlpha(170));
    // Starts fully transparent at 0.8 N, so the shadow has no visible upper border.
    ea::VerticalGradient(t, {0, N * 0.80f, static_cast<float>(N), N * 0.20f}, Color{0, 0, 0, 0},
                         Color{0, 0, 0, 70});
    if (variant == 2) {
        // A stain of damp, salt or soot on the stones.
        ea::RadialGradient(t, {N * 0.35f, N * 0.55f}, N * 0.38f, Shade(m.fog, -0.45f).WithAlpha(120),
                           Shade(m.fog, -0.45f).WithAlpha(0));
    }
}

// With kTilePx pixels per unit a tile covers exactly one world unit. The pivot is moved to the
// corner, so a sprite placed at whole coordinates fills that cell instead of straddling four.
SpritePtr TileSprite(TexturePtr t, std::string name) {
    auto s = engine::Sprite::Whole(std::move(t), static_cast<float>(kTilePx), std::move(name));
    s->pivot = {0, 0};
    return s;
}

TexturePtr Entrance(const MapStyle& m) {
    auto t = Texture::Create(kTilePx, kTilePx);
    // Variant 0 carries no mark, so nothing competes with the symbol. The floor must come first
    // because it overwrites every pixel.
    FloorPixels(*t, m, 0);
    const float N = kTilePx;
    const Vec2 c{N / 2, N / 2};
    // The radius stays just under half a tile, so the glow has faded out before it reaches the
    // neighbouring cells.
    ea::RadialGradient(*t, c, N * 0.48f, Color{0xf0, 0xc2, 0x7a, 110}, Color{0xf0, 0xc2, 0x7a, 0});
    ea::Ring(*t, c, N * 0.30f, N * 0.36f, Shade(m.floorLight, 0.25f));
    ea::Ring(*t, c, N * 0.36f, N * 0.38f, kInkLine);
    // Steps down: three bars growing darker.
    for (int i = 0; i < 3; ++i)
        ea::FillRoundedRect(*t,
                            {c.x - N * (0.18f - 0.03f * i), c.y - N * 0.14f + i * N * 0.1f,
                             N * (0.36f - 0.06f * i), N * 0.07f},
                            2, Shade(m.floorDark, -0.2f * i));
    t->Apply();
    return t;
}

TexturePtr Exit(const MapStyle& m) {
    auto t = Texture::Create(kTilePx, kTilePx);
    FloorPixels(*t, m, 0);
    const float N = kTilePx;
    // A dark archway with the map's cold light inside and chevrons pointing out.
    ea::RadialGradient(*t, {N / 2, N * 0.55f}, N * 0.5f, m.accent.WithAlpha(120), m.accent.WithAlpha(0));
    // The points are fractions of the box, going from the lower left foot over the crown to the
    // lower right foot; the polygon closes along the ground. The crown {0.5, 0} lands at x = 0.18
    // N + 0.5 * 0.64 N = 0.5 N, y = 0.10 N.
    auto arch = InBox({N * 0.18f, N * 0.10f, N * 0.64f, N * 0.80f}, {{0.0f, 1.0f},
                                                                     {0.0f, 0.35f},
                                                                     {0.15f, 0.1f},
                                                                     {0.5f, 0.0f},
                                                                     {0.85f, 0.1f},
                                                                     {1.0f, 0.35f},
                                                                     {1.0f, 1.0f}});
    InkPolygon(*t, arch, Shade(m.wallDark, -0.3f), Shade(m.wallTop, 0.1f), 2.5f);
    // Each pair of strokes meets 0.1 N above its ends, so both chevrons point to the top of the
    // tile, with tips at 0.48 N and 0.28 N.
    for (int i = 0; i < 2; ++i) {
        float y = N * (0.58f - 0.2f * i);
        ea::Line(*t, {N * 0.36f, y}, {N * 0.5f, y - N * 0.1f}, 3, m.accent);
        ea::Line(*t, {N * 0.64f, y}, {N * 0.5f, y - N * 0.1f}, 3, m.accent);
    }
    t->Apply();
    return t;
}

// ---- museum hall ---------------------------------------------------------------------------------

Vec2 PieceSize(HallPiece p) {
    switch (p) {
        case HallPiece::FloorLeft:
        case HallPiece::FloorRight:
            return {512, 256};
        case HallPiece::WallLeft:
        case HallPiece::WallRight:
            return {256, 512};
        case HallPiece::FloorCase:
            return {200, 260};
        case HallPiece::WallCaseLeft:
        case HallPiece::WallCaseRight:
            return {200, 180};
        case HallPiece::Lamp:
            return {120, 220};
        case HallPiece::Sconce:
            return {90, 140};
        case HallPiece::Pillar:
            return {110, 480};
        case HallPiece::Rug:
            return {400, 200};
        case HallPiece::Plant:
            return {140, 220};
        case HallPiece::Rope:
            return {300, 140};
        case HallPiece::Door:
            return {240, 340};
    }
    // Reached only by a value outside the enum. HallPixels then paints nothing, so such a piece
    // gets an unpainted 128 x 128 texture.
    return {128, 128};
}

// Paints one of two floors, chequered stone or herringbone wood, then adds the light pool over the
// finished pixels. Dividing x by 40 but y by 12 stretches the grain sideways.
void Parquet(Texture& t, const MuseumStyle& s, bool stone) {
    const int W = t.Width(), H = t.Height();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Color c;
            const float grain = nz::Fractal(x / 40.0f, y / 12.0f, 3, stone ? 77 : 33);
            if (stone) {
                // Chequered stone with a brass inlay at the corners.
                const int cx = x / 64, cy = y / 64;
                const bool dark = (cx + cy) % 2;
                // Warm stone with dark squares nearly as deep as the wood, so the hall stays lamp-lit.
                c = Color::Lerp(dark ? Shade(s.stone, -0.6f) : Shade(s.stone, -0.32f), s.floorMid,
                                0.35f + grain * 0.2f);
                const int lx = x % 64, ly = y % 64;
                // The joint is set first so that the brass can replace it where they cross. The
                // corner test matches in all four squares that meet there, so the inlay becomes
                // one 9 x 9 pixel stud, from 60 through 63 to 4.
                if (lx < 2 || ly < 2) c = Shade(s.floorDark, -0.4f);
                if ((lx < 5 || lx > 59) && (ly < 5 || ly > 59)) c = s.brass;
            } else {
                // Herringbone of warm boards.
                const int bx = (x + y) / 48, by = (x - y + 1024) / 48;
                const bool along = (bx + by) % 2;
                // Blocks alternate between the two diagonals as the source of the tone, which
                // makes the boards seem to change direction.
                const int id = along ? bx : by;
                const float tone = 0.35f + 0.4f * nz::Hash01(id, along, 5) + 0.25f * grain;
                c = Mix3(s.floorDark, s.floorMid, s.floorLight, std::clamp(tone, 0.0f, 1.0f));
                if ((x + y) % 48 < 2 || (x - y + 1024) % 48 < 2) c = Shade(s.floorDark, -0.35f);
            }
            t.SetPixel(x, y, c);
        }
    // Lamp light pooling in the middle of the floor.
    ea::RadialGradient(t, {W * 0.5f, H * 0.45f}, W * 0.5f, s.lamp.WithAlpha(60), s.lamp.WithAlpha(0));
}

// Works from back to front: wallpaper, wood panels, mouldings, shadows. The flag changes the noise
// seed and the side on which the corner shadow falls.
void HallWall(Texture& t, const MuseumStyle& s, bool right) {
    const int W = t.Width(), H = t.Height();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Damask: a lattice of soft diamonds on the wallpaper.
            const float u = (x % 48) / 48.0f - 0.5f, v = (y % 64) / 64.0f - 0.5f;
            // A constant d traces a diamond around the centre of a 48 x 64 cell. The band from
            // 0.28 to 0.34 reaches about 16 pixels sideways and 29 up and down, less than half a
            // cell each way, so every diamond closes without touching the next.
            const float d = std::abs(u) + std::abs(v) * 0.75f;
            float n = nz::Fractal(x / 60.0f, y / 60.0f, 3, right ? 9 : 8);
            Color c = Color::Lerp(s.wallDark, s.wallMid, 0.55f + 0.3f * n);
            if (d > 0.28f && d < 0.34f) c = Shade(c, 0.08f);
            t.SetPixel(x, y, c);
        }
    // Wainscot: wood panels below, a moulding above, a picture rail near the top.
    const float w = static_cast<float>(W), h = static_cast<float>(H);
    ea::VerticalGradient(t, {0, h * 0.66f, w, h * 0.34f}, s.woodLight, s.wood);
    for (int i = 0; i < 2; ++i)
        ea::StrokeRoundedRect(t, {w * (0.08f + 0.46f * i), h * 0.72f, w * 0.38f, h * 0.22f}, 4, 2.5f,
                              Shade(s.wood, -0.4f));
    // The brass ends at 0.665 h, just past the top of the panels at 0.66 h, so it must be drawn
    // after them to cover the join.
    ea::FillRect(t, {0, h * 0.64f, w, h * 0.025f}, s.brass);
    ea::FillRect(t, {0, h * 0.665f, w, 2}, Shade(s.wood, -0.6f));
    ea::FillRect(t, {0, h * 0.08f, w, h * 0.02f}, Shade(s.wallTop, -0.1f));
    // Light comes from the hall's lamps: the wall darkens away from them.
    ea::VerticalGradient(t, {0, 0, w, h * 0.3f}, Color{0, 0, 0, 110}, Color{0, 0, 0, 0});
    // The left wall is darkened at its right edge and the right wall at its left edge, so the
    // shadow lies in the corner when the two stand side by side.
    ea::FillRect(t, {right ? 0.0f : w - 6, 0, 6, h}, Color{0, 0, 0, 90});
}

// The order gives the depth: plinth, brass ledge, velvet, then the nearly transparent glass over
// the velvet so the bed shows through, and last the slanted highlight and the lid.
void FloorCase(Texture& t, const MuseumStyle& s) {
    const float W = t.Width(), H = t.Height();
    // Plinth.
    ea::FillRoundedRect(t, {W * 0.08f, H * 0.60f, W * 0.84f, H * 0.38f}, 6, s.wood);
    ea::VerticalGradient(t, {W * 0.10f, H * 0.62f, W * 0.80f, H * 0.34f}, s.woodLight, s.wood, 4);
    ea::FillRect(t, {W * 0.06f, H * 0.58f, W * 0.88f, H * 0.04f}, s.brass);
    ea::StrokeRoundedRect(t, {W * 0.2f, H * 0.68f, W * 0.6f, H * 0.2f}, 3, 2, Shade(s.wood, -0.45f));
    // Velvet bed and glass.
    ea::FillRect(t, {W * 0.12f, H * 0.50f, W * 0.76f, H * 0.08f}, s.velvet);
    ea::FillRoundedRect(t, {W * 0.12f, H * 0.06f, W * 0.76f, H * 0.52f}, 3, s.glass.WithAlpha(60));
    ea::StrokeRoundedRect(t, {W * 0.12f, H * 0.06f, W * 0.76f, H * 0.52f}, 3, 3, s.brass);
    ea::FillPolygon(t,
                    InBox({W * 0.12f, H * 0.06f, W * 0.76f, H * 0.52f},
                          {{0.10f, 0.0f}, {0.28f, 0.0f}, {0.0f, 0.55f}, {0.0f, 0.2f}}),
                    Color{255, 255, 255, 45});
    ea::FillRect(t, {W * 0.10f, H * 0.04f, W * 0.80f, H * 0.03f}, Shade(s.brass, 0.15f));
}

void WallCase(Texture& t, const MuseumStyle& s, bool right) {
    const float W = t.Width(), H = t.Height();
    // A shadow box on the wall, seen a little from the side.
    const float skew = right ? -W * 0.06f : W * 0.06f;
    std::vector<Vec2> frame = {{W * 0.06f + std::max(0.0f, skew), H * 0.06f},
                               {W * 0.94f + std::min(0.0f, skew), H * 0.06f},
                               {W * 0.94f - std::max(0.0f, -skew), H * 0.94f},
                               {W * 0.06f - std::min(0.0f, -skew), H * 0.94f}};
    InkPolygon(t, frame, s.wood, kInkLine, 2);
    ea::FillRect(t, {W * 0.16f, H * 0.16f, W * 0.68f, H * 0.68f}, s.velvet);
    // A dark strip over the top of the velvet reads as the shadow of the frame and makes the box
    // look deep.
    ea::FillRect(t, {W * 0.16f, H * 0.16f, W * 0.68f, H * 0.06f}, Color{0, 0, 0, 90});
    ea::StrokeRoundedRect(t, {W * 0.14f, H * 0.14f, W * 0.72f, H * 0.72f}, 2, 3, s.brass);
    ea::FillPolygon(t,
                    InBox({W * 0.16f, H * 0.16f, W * 0.68f, H * 0.68f},
                          {{0.05f, 0.0f}, {0.25f, 0.0f}, {0.0f, 0.45f}, {0.0f, 0.15f}}),
                    Color{255, 255, 255, 40});
}

// Draws both the hanging lamp and the wall light, which share glow, bulb and brass foot; only the
// mount and the proportions differ. The bulb centre c ties the parts together, so moving it moves
// glow and foot too.
void Lamp(Texture& t, const MuseumStyle& s, bool sconce) {
    const float W = t.Width(), H = t.Height();
    const Vec2 c{W / 2, sconce ? H * 0.42f : H * 0.66f};
    ea::RadialGradient(t, c, W * 0.5f, s.lamp.WithAlpha(130), s.lamp.WithAlpha(0));
    if (sconce) {
        ea::FillRoundedRect(t, {W * 0.40f, H * 0.55f, W * 0.20f, H * 0.35f}, 4, s.brass);
        ea::Line(t, {W * 0.5f, H * 0.62f}, {W * 0.5f, H * 0.52f}, 4, Shade(s.brass, -0.3f));
    } else {
        // Six links from 0.05 H to 0.40 H, ending just above the shade at 0.46 H.
        for (int i = 0; i < 6; ++i)
            ea::Ring(t, {W / 2, H * (0.05f + 0.07f * i)}, 3, 5.5f, Shade(s.brass, -0.3f));
        ea::FillPolygon(
            t, InBox({W * 0.2f, H * 0.46f, W * 0.6f, H * 0.14f}, {{0.3f, 0}, {0.7f, 0}, {1, 1}, {0, 1}}),
            s.brass);
    }
    ea::FillEllipse(t, c, {W * 0.16f, H * (sconce ? 0.14f : 0.1f)}, Color{0xff, 0xf3, 0xd6, 240});
    ea::FillEllipse(t, c, {W * 0.22f, H * (sconce ? 0.18f : 0.13f)}, s.lamp.WithAlpha(120));
    ea::FillRoundedRect(t, {W * 0.3f, c.y + H * (sconce ? 0.12f : 0.1f), W * 0.4f, H * 0.05f}, 3, s.brass);
}

void Pillar(Texture& t, const MuseumStyle& s) {
    const float W = t.Width(), H = t.Height();
    for (int x = 0; x < t.Width(); ++x) {
        // A round column: lit on the left, in shade on the right.
        float u = (x + 0.5f) / W;
        // The brightest column is at u = 0.32, left of the middle. With the shade formula below it
        // gets +0.05, the left rim about -0.21 and the right rim about -0.82, which makes the flat
        // strip look round.
        float k = std::cos((u - 0.32f) * 3.0f);
        Color c = Shade(s.stone, -0.55f + 0.6f * k);
        // The shaft leaves the top and bottom 8 % unpainted; the capital and base drawn after the
        // loop fill them.
        for (int y = static_cast<int>(H * 0.08f); y < static_cast<int>(H * 0.92f); ++y) {
            Color g = ((x * 6 / t.Width()) % 2) ? Shade(c, -0.06f) : c;  // flutes
            t.SetPixel(x, y, g);
        }
    }
    ea::FillRoundedRect(t, {0, 0, W, H * 0.08f}, 3, Shade(s.stone, 0.05f));
    ea::FillRoundedRect(t, {0, H * 0.92f, W, H * 0.08f}, 3, Shade(s.stone, -0.25f));
    ea::FillRect(t, {0, H * 0.08f, W, 3}, Shade(s.stone, -0.6f));
}

void Rug(Texture& t, const MuseumStyle& s) {
    const float W = t.Width(), H = t.Height();
    ea::FillRoundedRect(t, {0, 0, W, H}, 6, s.rugEdge);
    ea::FillRoundedRect(t, {8, 8, W - 16, H - 16}, 4, s.rug);
    ea::StrokeRoundedRect(t, {18, 18, W - 36, H - 36}, 3, 3, s.rugEdge);
    for (int i = 0; i < 3; ++i)
        ea::FillPolygon(t, Star({W * (0.25f + 0.25f * i), H / 2}, 4, H * 0.2f, H * 0.08f, 0),
                        Shade(s.rugEdge, -0.15f));
    // The weave goes over the finished pattern, so field, border and stars all get it, by up to 6
    // % lighter or darker.
    for (int y = 0; y < t.Height(); ++y)
        for (int x = 0; x < t.Width(); ++x) {
            Color c = t.GetPixel(x, y);
            // Pixels outside the rounded corners stay untouched, and the alpha is put back after
            // shading, so the soft outline of the rug survives this pass.
            if (!c.a) continue;
            Color d = Shade(c, (nz::Hash01(x, y, 4) - 0.5f) * 0.12f);  // woven texture
            d.a = c.a;
            t.SetPixel(x, y, d);
        }
}

void Plant(Texture& t, const MuseumStyle& s) {
    const float W = t.Width(), H = t.Height();
    for (int i = 0; i < 7; ++i) {
        // The angles run from -2.6 to -0.5. Since y grows downwards, a negative sine points up and
        // the seven leaves form a fan.
        float a = -2.6f + 0.35f * i;
        Vec2 base{W / 2, H * 0.62f},
            tip{W / 2 + std::cos(a) * W * 0.48f, H * 0.62f + std::sin(a) * H * 0.55f};
        // The leaf's direction turned by a right angle and scaled to 12 % of its length; added on
        // both sides of the middle it makes a slim diamond.
        Vec2 side{(tip.y - base.y) * 0.12f, -(tip.x - base.x) * 0.12f};
        Vec2 mid = Vec2::Lerp(base, tip, 0.5f);
        InkPolygon(t, {base, mid + side, tip, mid - side}, Shade(s.plant, 0.08f * (i % 3)), kInkLine, 1.2f);
    }
    // The pot is drawn after the leaves because it has to hide the point at 0.62 H where they all
    // meet.
    InkPolygon(t,
               InBox({W * 0.26f, H * 0.60f, W * 0.48f, H * 0.38f}, {{0, 0}, {1, 0}, {0.85f, 1}, {0.15f, 1}}),
               Color{0x7a, 0x4a, 0x2e}, kInkLine, 1.5f);
    ea::FillRect(t, {W * 0.24f, H * 0.58f, W * 0.52f, H * 0.05f}, Color{0x9a, 0x5e, 0x2b});
}

void Rope(Texture& t, const MuseumStyle& s) {
    const float W = t.Width(), H = t.Height();
    // Velvet rope sagging between two brass posts.
    std::vector<Vec2> rope;
    for (int i = 0; i <= 16; ++i) {
        float u = i / 16.0f;
        // The sine is zero at both ends and one in the middle, so the rope hangs from 0.28 H down
        // to 0.50 H. Its ends at 0.12 W and 0.88 W must match the posts below, which are drawn
        // later and cover them.
        rope.push_back({W * (0.12f + 0.76f * u), H * (0.28f + 0.22f * std::sin(u * 3.14159f))});
    }
    for (std::size_t i = 0; i + 1 < rope.size(); ++i) ea::Line(t, rope[i], rope[i + 1], 9, s.velvet);
    for (float x : {0.12f, 0.88f}) {
        ea::FillRoundedRect(t, {W * x - 6, H * 0.22f, 12, H * 0.66f}, 4, s.brass);
        ea::FillCircle(t, {W * x, H * 0.2f}, 11, Shade(s.brass, 0.15f));
        ea::FillEllipse(t, {W * x, H * 0.92f}, {26, 8}, Shade(s.brass, -0.2f));
    }
}

void Door(Texture& t, const MuseumStyle& s) {
    const float W = t.Width(), H = t.Height();
    auto arch = InBox({W * 0.06f, H * 0.04f, W * 0.88f, H * 0.94f},
                      {{0, 1}, {0, 0.3f}, {0.15f, 0.08f}, {0.5f, 0}, {0.85f, 0.08f}, {1, 0.3f}, {1, 1}});
    InkPolygon(t, arch, s.stone, kInkLine, 2);
    // The opening uses the same outline in a smaller box. Both boxes end at 0.98 H, so the stone
    // frames the sides and the crown but leaves no sill at the foot.
    auto inner = InBox({W * 0.16f, H * 0.12f, W * 0.68f, H * 0.86f},
                       {{0, 1}, {0, 0.3f}, {0.15f, 0.08f}, {0.5f, 0}, {0.85f, 0.08f}, {1, 0.3f}, {1, 1}});
    ea::FillPolygon(t, inner, s.lamp.WithAlpha(230));
    ea::RadialGradient(t, {W / 2, H * 0.7f}, W * 0.45f, Color{0xff, 0xf3, 0xd6, 200},
                       Color{0xff, 0xf3, 0xd6, 0});
    ea::FillRect(t, {W * 0.49f, H * 0.16f, W * 0.02f, H * 0.82f}, Shade(s.wood, -0.3f));
}

// Expects a texture of the size PieceSize gives for the same piece. Left and right pieces share a
// painter and differ by a flag; for the floors the flag chooses the material, wood on the left and
// stone on the right.
void HallPixels(Texture& t, HallPiece p) {
    const MuseumStyle& s = MuseumColors();
    switch (p) {
        case HallPiece::FloorLeft:
            Parquet(t, s, false);
            break;
        case HallPiece::FloorRight:
            Parquet(t, s, true);
            break;
        case HallPiece::WallLeft:
            HallWall(t, s, false);
            break;
        case HallPiece::WallRight:
            HallWall(t, s, true);
            break;
        case HallPiece::FloorCase:
            FloorCase(t, s);
            break;
        case HallPiece::WallCaseLeft:
            WallCase(t, s, false);
            break;
        case HallPiece::WallCaseRight:
            WallCase(t, s, true);
            break;
        case HallPiece::Lamp:
            Lamp(t, s, false);
            break;
        case HallPiece::Sconce:
            Lamp(t, s, true);
            break;
        case HallPiece::Pillar:
            Pillar(t, s);
            break;
        case HallPiece::Rug:
            Rug(t, s);
            break;
        case HallPiece::Plant:
            Plant(t, s);
            break;
        case HallPiece::Rope:
            Rope(t, s);
            break;
        case HallPiece::Door:
            Door(t, s);
            break;
    }
}

}  // namespace

// Builds a map's tiles on first use and returns the stored set after that. The reference stays
// valid when other maps are added, because std::map doesn't move its entries.
const MapTiles& TilesForMap(int mapCode) {
    static std::map<int, MapTiles> made;
    const MapStyle& m = MapColors(mapCode);
    // Looks up by the code of the style found, not the one asked for, so requests that resolve to
    // the same style share one set.
    auto it = made.find(m.code);
    if (it != made.end()) return it->second;
    MapTiles tiles;
    const std::string tag = "tile/" + std::to_string(m.code) + "/";
    // The position in the vector is the variant number. The painter captures by reference, so it
    // has to run inside the Cached call, while v and m are still alive.
    for (int v = 0; v < kFloorVariants; ++v)
        tiles.floors.push_back(TileSprite(Cached(tag + "floor" + std::to_string(v),
                                                 [&] {
                                                     auto t = Texture::Create(kTilePx, kTilePx);
                                                     FloorPixels(*t, m, v);
                                                     t->Apply();
                                                     return t;
                                                 }),
                                          m.name + "地面" + std::to_string(v)));
    for (int v = 0; v < kWallVariants; ++v)
        tiles.walls.push_back(TileSprite(Cached(tag + "wall" + std::to_string(v),
                                                [&] {
                                                    auto t = Texture::Create(kTilePx, kTilePx);
                                                    WallPixels(*t, m, v);
                                                    t->Apply();
                                                    return t;
                                                }),
                                         m.name + "墙" + std::to_string(v)));
    tiles.entrance = TileSprite(Cached(tag + "entrance", [&] { return Entrance(m); }), m.name + "入口");
    tiles.exit = TileSprite(Cached(tag + "exit", [&] { return Exit(m); }), m.name + "出口");
    return made.emplace(m.code, std::move(tiles)).first->second;
}

// The table must follow the order of the enum. A value past its end gives an empty view, and a
// negative one does too, since it turns into a huge index.
std::string_view HallPieceName(HallPiece piece) {
    static constexpr std::string_view kNames[] = {
        "左区域地面展馆", "右区域地面展馆", "左墙", "右墙", "地面展柜", "左墙展柜", "右墙展柜",
        "吊灯",           "壁灯",           "立柱", "地毯", "盆栽",     "围栏",     "大门"};
    const auto i = static_cast<std::size_t>(piece);
    return i < std::size(kNames) ? kNames[i] : std::string_view();
}

// The key holds only the piece's number, so its size and look must not depend on anything else
// that can change between calls.
TexturePtr HallPicture(HallPiece piece) {
    return Cached("hall/" + std::to_string(static_cast<int>(piece)), [&] {
        Vec2 size = PieceSize(piece);
        auto t = Texture::Create(static_cast<int>(size.x), static_cast<int>(size.y));
        HallPixels(*t, piece);
        t->Apply();
        return t;
    });
}

// Each call makes a new sprite around the shared cached picture, so different scales can be used
// side by side. The pivot is centred horizontally, at y = 0.
SpritePtr HallSprite(HallPiece piece, float pixelsPerUnit) {
    auto s = engine::Sprite::Whole(HallPicture(piece), pixelsPerUnit, std::string(HallPieceName(piece)));
    s->pivot = {0.5f, 0};
    return s;
}

TexturePtr FogPicture(int sizePx) {
    return Cached("fog@" + std::to_string(sizePx), [&] {
        auto t = Texture::Create(sizePx, sizePx);
        for (int y = 0; y < sizePx; ++y)
            for (int x = 0; x < sizePx; ++x) {
                float u = (x + 0.5f) / sizePx, v = (y + 0.5f) / sizePx;
                float n = TileNoise(u, v, 4, 4242);
                // Noise below 0.35 becomes a clear gap and about 0.9 and above is full. For n =
                // 0.6 this gives 0.45, an alpha of 90; the ceiling of 200 keeps even the thickest
                // fog translucent.
                float a = std::clamp((n - 0.35f) * 1.8f, 0.0f, 1.0f);
                // Only the alpha varies. The colour stays white so that a tint at drawing time can
                // give it a map's fog colour.
                t->SetPixel(x, y, Color{255, 255, 255, static_cast<std::uint8_t>(a * 200)});
            }
        t->Apply();
        return t;
    });
}

}  // namespace art
