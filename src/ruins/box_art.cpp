/*
 * Paints the container sprites and both search button faces in code, without image files.
 * ContainerSprite picks a Look from the last part of a prefab path, draws halo, floor shadow and
 * the family's shape on a 64 by 64 canvas, then outlines it and adds a drop shadow before Finish
 * wraps it as a sprite. The Draw functions use fixed coordinates for that canvas, with y growing
 * downward, so its size can't change alone. Finished sprites stay in static caches and are handed
 * out again.
 */
#include "ruins/box_art.hpp"

#include <array>
#include <map>
#include <string>

#include "engine/art/canvas.hpp"

using engine::Color;
using engine::RectF;
using engine::Texture;
using engine::Vec2;
namespace ea = engine::art;

namespace box_art {

namespace {

// Selects the Draw function. Kinds within one family differ only by the colours and flags of their
// Look.
enum class Family { Chest, Cabinet, Sack, Urn, Stone };

// Not every shape reads every flag: star counts only for chests, chains for chests and stones. The
// halo is drawn by ContainerSprite for any family and takes its colour from trim.
struct Look {
    Family family = Family::Chest;
    Color body, dark, trim;
    bool glow = false;    // a warm halo behind it (the purified and holy kinds)
    bool chains = false;  // bound shut
    bool star = false;    // a star mark on the lid
};

// Without a slash, rfind gives npos, and npos + 1 wraps to 0, so a bare name is used whole. The
// comparison is exact, and a name with no branch here, Box_Wood included, ends at the wooden chest
// on the last line.
Look LookFor(std::string_view prefabPath) {
    // "Prefabs/GameInstance/Ruins/Box_Wood": the last part names the look.
    const std::string_view path = prefabPath.substr(prefabPath.rfind('/') + 1);
    const Color wood = Color::Hex("#7a5232"), woodDark = Color::Hex("#3f2a19"), brass = Color::Hex("#c9a15a");
    const Color stone = Color::Hex("#6d6a63"), stoneDark = Color::Hex("#35332f");
    if (path == "Box_Safe")
        return {Family::Chest, Color::Hex("#5d6266"), Color::Hex("#2b2e31"), Color::Hex("#9aa2a6")};
    // The trailing values follow Look's field order of glow, chains, star: "false, true" means no
    // halo but bound shut, and "true, false, true" means halo and star without chains.
    if (path == "Box_Crate")
        return {Family::Chest, Color::Hex("#6b5a3c"), woodDark, Color::Hex("#a89a72"), false, true};
    if (path == "Box_HolyReliquary")
        return {
            Family::Chest, Color::Hex("#8a6a2e"), Color::Hex("#3d2b12"), Color::Hex("#f0cf7a"), true, false,
            true};
    if (path == "Box_Purified")
        return {
            Family::Chest, Color::Hex("#b9a57a"), Color::Hex("#5a4a2c"), Color::Hex("#fff1c8"), true, false,
            true};
    if (path == "Box_Bookcase")
        return {Family::Cabinet, Color::Hex("#5e3f27"), woodDark, Color::Hex("#8d7a5b")};
    if (path == "Box_Cabinet") return {Family::Cabinet, Color::Hex("#4f3424"), woodDark, brass};
    if (path == "Box_Bag")
        return {Family::Sack, Color::Hex("#8a7352"), Color::Hex("#4a3b27"), Color::Hex("#c2a878")};
    if (path == "Box_Corpse")
        return {Family::Sack, Color::Hex("#4e5a3f"), Color::Hex("#252b1d"), Color::Hex("#8b8f6a")};
    if (path == "Box_Urn")
        return {Family::Urn, Color::Hex("#8c5a3a"), Color::Hex("#40261a"), Color::Hex("#1b1611")};
    if (path == "Box_Altar") return {Family::Stone, stone, stoneDark, Color::Hex("#b0342c")};
    if (path == "Box_Sarcophagus")
        return {Family::Stone, stone, stoneDark, Color::Hex("#8e8e88"), false, true};
    if (path == "Box_BossRemains")
        return {Family::Stone, Color::Hex("#6a5c70"), Color::Hex("#2e2533"), Color::Hex("#c77dd8")};
    if (path == "Box_AbyssRemains")
        return {Family::Stone, Color::Hex("#3e3a52"), Color::Hex("#1a1826"), Color::Hex("#8fa8ff"), true};
    if (path == "Box_Meteor")
        return {Family::Stone, Color::Hex("#4a4f5c"), Color::Hex("#20232a"), Color::Hex("#9ad7ff"), true};
    return {Family::Chest, wood, woodDark, brass};
}

// Painted back to front, so later calls cover earlier ones. The lid reaches down to y 33 and
// overlaps the body, which starts at 30; the dark strip from 31 to 34 then hides the seam.
void DrawChest(Texture& t, const Look& l) {
    // Body, lid, bands, lock; the lid catches the lamp light from the upper left.
    ea::VerticalGradient(t, RectF{8, 30, 48, 28}, l.body, l.dark, 4);
    ea::VerticalGradient(t, RectF{7, 18, 50, 15}, Color::Lerp(l.body, l.trim, 0.25f), l.body, 7);
    ea::FillRect(t, RectF{7, 31, 50, 3}, l.dark);
    // The two bands run from the lid's top at 18 to the body's bottom at 58, so they have to come
    // after both.
    ea::FillRect(t, RectF{15, 18, 4, 40}, l.trim.WithAlpha(220));
    ea::FillRect(t, RectF{45, 18, 4, 40}, l.trim.WithAlpha(220));
    ea::FillRoundedRect(t, RectF{28, 29, 8, 10}, 2, l.trim);
    ea::FillCircle(t, {32, 34}, 1.6f, l.dark);
    // Ten points alternate between outer tips and inner notches around x 32. They span y 19 to
    // 29.4, which keeps the star on the lid.
    if (l.star) {
        const std::array<Vec2, 10> s{Vec2{32, 19},   {33.6f, 23}, {37.5f, 23.2f}, {34.4f, 25.6f},
                                     {35.6f, 29.4f}, {32, 27.2f}, {28.4f, 29.4f}, {29.6f, 25.6f},
                                     {26.5f, 23.2f}, {30.4f, 23}};
        ea::FillPolygon(t, s, l.trim);
    }
    // Three parallel slanted lines, 12 px apart: they start at y 24, 36 and 48 on the left and end
    // at 30, 42 and 54 on the right, still above the body's bottom.
    if (l.chains) {
        for (int i = 0; i < 3; ++i)
            ea::Line(t, {9, 24.0f + i * 12}, {55, 30.0f + i * 12}, 1.4f, l.trim.WithAlpha(170));
    }
}

void DrawCabinet(Texture& t, const Look& l) {
    ea::VerticalGradient(t, RectF{12, 4, 40, 56}, l.body, l.dark, 3);
    ea::StrokeRoundedRect(t, RectF{12, 4, 40, 56}, 3, 2, l.dark);
    // The recesses start at y 10, 26 and 42. Each is 12 high with a 2 px board below, so the last
    // board ends at 56, inside the frame that ends at 60.
    for (int shelf = 0; shelf < 3; ++shelf) {
        const float y = 10.0f + shelf * 16;
        ea::FillRect(t, RectF{15, y, 34, 12}, Color::Hex("#1d1510"));
        // Books or relics on the shelf.
        for (int b = 0; b < 5; ++b) {
            const float x = 16.0f + b * 6.5f;
            // A fixed formula varies the heights, so the picture comes out the same each time. The
            // top shelf gets 8, 11, 10, 9 and 8; the maximum of 11 stays below the recess height
            // of 12.
            const float h = 8.0f + static_cast<float>((b * 7 + shelf * 3) % 4);
            ea::FillRect(t, RectF{x, y + 12 - h, 5, h},
                         Color::Lerp(l.trim, l.body, 0.2f * static_cast<float>(b % 3)));
        }
        ea::FillRect(t, RectF{14, y + 12, 36, 2}, l.body);
    }
}

// The dark ellipse is larger than the body and shifted right and down, which leaves a shaded rim
// on the side away from the light: 2.5 px at the right edge, 0.5 px at the left.
void DrawSack(Texture& t, const Look& l) {
    ea::FillEllipse(t, {32, 44}, {21, 16}, l.dark);
    ea::FillEllipse(t, {31, 43}, {19.5f, 14.5f}, l.body);
    ea::FillEllipse(t, {26, 39}, {8, 5}, Color::Lerp(l.body, l.trim, 0.4f));
    // The neck narrows from 14 px at the bottom to 8 at the top. The cord and the dark opening are
    // painted over it afterwards.
    const std::array<Vec2, 4> neck{Vec2{25, 30}, {39, 30}, {36, 22}, {28, 22}};
    ea::FillPolygon(t, neck, l.body);
    ea::Line(t, {26, 29}, {38, 29}, 2.2f, l.trim);
    ea::FillEllipse(t, {32, 20}, {6, 3}, l.dark);
}

// Shaded by the same shifted pair of ellipses as the sack. The neck reaches down to y 24, past the
// belly's top at 22.5, so no gap opens between them.
void DrawUrn(Texture& t, const Look& l) {
    ea::FillEllipse(t, {32, 40}, {19, 18}, l.dark);
    ea::FillEllipse(t, {31, 39}, {17.5f, 16.5f}, l.body);
    ea::FillRect(t, RectF{25, 12, 14, 12}, l.body);
    ea::FillRoundedRect(t, RectF{22, 9, 20, 6}, 3, l.trim);  // the black wax seal
    ea::FillEllipse(t, {25, 34}, {5, 7}, Color::Lerp(l.body, Color::Hex("#e3d4b9"), 0.25f));
    ea::Line(t, {15, 42}, {49, 42}, 1.6f, l.dark);
    ea::FillRect(t, RectF{24, 56, 16, 3}, l.dark);
}

void DrawStone(Texture& t, const Look& l) {
    ea::VerticalGradient(t, RectF{5, 28, 54, 30}, l.body, l.dark, 3);
    // The slab is 2 px wider than the block on either side and overlaps its top edge by 3 px, so
    // it reads as a lid resting on it.
    ea::VerticalGradient(t, RectF{3, 22, 58, 9}, Color::Lerp(l.body, Color::Hex("#e3d4b9"), 0.2f), l.body, 3);
    ea::Line(t, {14, 36}, {22, 50}, 1.2f, l.dark);
    ea::Line(t, {44, 33}, {50, 46}, 1.2f, l.dark);
    // A glowing rune or the offerings' red cloth.
    ea::FillRoundedRect(t, RectF{24, 36, 16, 12}, 3, l.trim.WithAlpha(200));
    ea::FillRect(t, RectF{30, 38, 4, 8}, l.dark.WithAlpha(160));
    if (l.chains) {
        ea::Line(t, {6, 26}, {58, 52}, 1.6f, l.trim);
        ea::Line(t, {58, 26}, {6, 52}, 1.6f, l.trim);
    }
}

// Takes over the texture, so a caller must read what it needs, such as the height, before moving
// it in. The pivot is a fraction of the sprite's size, not a pixel position.
engine::SpritePtr Finish(engine::TexturePtr tex, const std::string& name, Vec2 pivot) {
    tex->filter = engine::FilterMode::Bilinear;
    tex->Apply();
    auto s = engine::Sprite::Whole(std::move(tex), static_cast<float>(kPixelsPerUnit), name);
    s->pivot = pivot;
    return s;
}

}  // namespace

engine::SpritePtr ContainerSprite(std::string_view prefabPath) {
    // Keyed by the whole path, so two paths with the same last part get separate sprites. The
    // transparent comparator lets a string_view be looked up without building a string first.
    static std::map<std::string, engine::SpritePtr, std::less<>> cache;
    if (auto it = cache.find(prefabPath); it != cache.end()) return it->second;
    const Look look = LookFor(prefabPath);
    Texture t(64, 64);
    // Painted first so the shape covers its centre and just the fading edge stays visible around
    // it.
    if (look.glow) ea::RadialGradient(t, {32, 36}, 31, look.trim.WithAlpha(120), look.trim.WithAlpha(0));
    // The shadow it casts on the floor.
    ea::FillEllipse(t, {33, 59}, {26, 4.5f}, Color{0, 0, 0, 120});
    switch (look.family) {
        case Family::Chest:
            DrawChest(t, look);
            break;
        case Family::Cabinet:
            DrawCabinet(t, look);
            break;
        case Family::Sack:
            DrawSack(t, look);
            break;
        case Family::Urn:
            DrawUrn(t, look);
            break;
        case Family::Stone:
            DrawStone(t, look);
            break;
    }
    // The outline follows the finished shape and precedes the drop shadow, so the shadow is made
    // from the outlined picture.
    ea::Outline(t, 1.2f, Color::Hex("#120e0a"));
    auto tex = ea::WithShadow(t, {1.5f, 1.5f}, 2, Color{0, 0, 0, 90}, 4);
    // The padded canvas keeps the foot 4 px above the bottom edge.
    const float footY = 4.0f / static_cast<float>(tex->Height());
    // footY had to be computed before this move. For a texture 72 px high, for example, it would
    // be 4 / 72, about 0.056.
    engine::SpritePtr sprite = Finish(std::move(tex), std::string(prefabPath), {0.5f, footY});
    cache.emplace(std::string(prefabPath), sprite);
    return sprite;
}

engine::SpritePtr SearchButtonSprite(bool dangerous) {
    static engine::SpritePtr cache[2];
    // Slot 0 is the dangerous face and slot 1 the safe one, the same order in which BoxUIManager
    // indexes its btnSprites. Each face is drawn on its first request.
    engine::SpritePtr& slot = cache[dangerous ? 0 : 1];
    if (slot) return slot;
    constexpr int kSize = 192;
    engine::TexturePtr tex = Texture::Create(kSize, kSize);
    Texture& t = *tex;
    const Vec2 c{96, 96};
    const Color rim = dangerous ? Color::Hex("#e0645a") : Color::Hex("#d9a35b");
    const Color top = dangerous ? Color::Hex("#7a2a22") : Color::Hex("#4b3d2d");
    const Color bottom = dangerous ? Color::Hex("#3a1210") : Color::Hex("#1d1711");
    // Nested discs of radius 90, 86 and 82 leave a 4 px dark edge and a 4 px rim around the face.
    // The last disc is the gradient's square of 164 with corners of 82.
    ea::FillCircle(t, c, 90, Color::Hex("#120e0a"));
    ea::FillCircle(t, c, 86, rim);
    Texture face(kSize, kSize);
    ea::VerticalGradient(face, RectF{14, 14, 164, 164}, top, bottom, 82);
    ea::Stamp(t, face, 0, 0);
    ea::Ring(t, c, 74, 78, rim.WithAlpha(120));
    // The magnifier: a glass ring with a lit lens and a handle down to the right.
    const Vec2 lens{84, 82};
    // The handle is drawn before the lens so the lens disc covers its inner end: 26 right and 26
    // down is about 36.8 px from the centre, inside the radius of 38. The wider dark line leaves
    // an edge around the brass one.
    ea::Line(t, {lens.x + 26, lens.y + 26}, {lens.x + 58, lens.y + 58}, 15, Color::Hex("#120e0a"));
    ea::Line(t, {lens.x + 27, lens.y + 27}, {lens.x + 56, lens.y + 56}, 10, Color::Hex("#8c6b3e"));
    ea::FillCircle(t, lens, 38, Color::Hex("#120e0a"));
    ea::FillCircle(t, lens, 35, Color::Hex("#e3d4b9"));
    ea::FillCircle(t, lens, 27, Color::Hex("#a9c7c8").WithAlpha(230));
    ea::FillEllipse(t, {lens.x - 9, lens.y - 10}, {9, 6}, Color{255, 255, 255, 170});
    if (dangerous) {
        // A warning mark inside the lens.
        ea::FillRoundedRect(t, RectF{lens.x - 4, lens.y - 17, 8, 22}, 3, Color::Hex("#b0342c"));
        ea::FillCircle(t, {lens.x, lens.y + 13}, 4.5f, Color::Hex("#b0342c"));
    }
    return slot = Finish(std::move(tex), dangerous ? "search_danger" : "search_safe", {0.5f, 0.5f});
}

}  // namespace box_art
