// UI icons, the digit sheet and the medals: flat shapes in the kit's palette with the ink outline
// and a soft shadow beneath.
#include <algorithm>
#include <cmath>

#include "ui/art_internal.hpp"

namespace art {

namespace {

// Looks the key up in the "icons" object of the "style" recipe. If that object is absent, an empty
// one is passed on instead, so the lookup still runs with the caller's fallback at hand.
Color IconColor(const char* key, Color fallback) {
    return ColorField(Recipe("style").value("icons", nlohmann::json::object()), key, fallback);
}

// Outline and shadow inside the same square (icons keep their exact size).
TexturePtr FinishIcon(Texture& t, float s) {
    // The light goes on first, while the texture holds only the flat shapes; after the next step
    // it would tint the ink line as well.
    TopLight(t, 0.35f);
    // The line width follows the icon size but stops shrinking at 1.5 px: a 100 px icon gets 3.5,
    // while a 24 px one would get 0.84 and is raised to 1.5.
    ea::Outline(t, std::max(1.5f, s * 0.035f), kInkLine);
    // The shadow comes after the outline so that it is cast by the inked shape. The result is a
    // separate texture, and that one is returned, not t.
    auto out = ea::WithShadow(t, {0, s * 0.03f}, s * 0.04f, Color{0, 0, 0, 140}, 0);
    out->Apply();
    return out;
}

// Fits the text into the box without distortion and centres it. The smaller of the two ratios
// wins: an 80x70 glyph in a 40x70 box gets k = min(0.5, 1) = 0.5 and is stamped at 40x35, with
// 17.5 px free above and below. Nothing is drawn when Glyph returns null.
void GlyphInto(Texture& t, std::string_view text, const RectF& box, Color c) {
    auto g = Glyph(text, box.h);
    if (!g) return;
    // The max with 1 keeps a glyph of zero width or height from causing a division by zero.
    float k = std::min(box.w / std::max(1, g->Width()), box.h / std::max(1, g->Height()));
    float gw = g->Width() * k, gh = g->Height() * k;
    ea::StampScaled(t, *g, {box.Center().x - gw * 0.5f, box.Center().y - gh * 0.5f, gw, gh}, c, true);
}

// Two circles and a downward triangle in one colour, overlapping so that no seam shows: the
// circles reach 0.52 and 0.48 of the width, and the triangle starts at 0.42 of the height, above
// their lowest points at 0.58. The radii use the width alone, so the box should be square.
void Heart(Texture& t, const RectF& b, Color c) {
    ea::FillCircle(t, {b.x + b.w * 0.30f, b.y + b.h * 0.36f}, b.w * 0.22f, c);
    ea::FillCircle(t, {b.x + b.w * 0.70f, b.y + b.h * 0.36f}, b.w * 0.22f, c);
    ea::FillPolygon(t, InBox(b, {{0.10f, 0.42f}, {0.90f, 0.42f}, {0.50f, 0.90f}}), c);
}

// Paints the bare shape; FinishIcon must follow for light, outline and shadow. Later shapes cover
// earlier ones, so the order of calls within a case matters. A value without a case leaves the
// texture as it was.
void DrawIcon(Texture& t, Icon icon, float s) {
    // The 12% margin leaves room for what FinishIcon adds. At 100 px the shapes stay within 12 to
    // 88, and the outline takes 3.5 px and the shadow's drop 3 px of the rest.
    const RectF b{s * 0.12f, s * 0.12f, s * 0.76f, s * 0.76f};
    const Vec2 c = b.Center();
    switch (icon) {
        case Icon::Coin: {
            // A round coin with a square hole.
            Color gold = IconColor("coin", Color{224, 176, 74});
            ea::FillCircle(t, c, b.w * 0.48f, Shade(gold, -0.25f));
            ea::FillCircle(t, c, b.w * 0.42f, gold);
            ea::Ring(t, c, b.w * 0.30f, b.w * 0.33f, Shade(gold, -0.3f));
            float h = b.w * 0.11f;
            // Cuts the hole to full transparency before FinishIcon runs, so outline and shadow are
            // worked out from the pierced coin. At 100 px h is 8.36, and the loops clear pixels 41
            // to 57 on both axes.
            for (int y = static_cast<int>(c.y - h); y < static_cast<int>(c.y + h); ++y)
                for (int x = static_cast<int>(c.x - h); x < static_cast<int>(c.x + h); ++x)
                    t.SetPixel(x, y, Color::Clear());
            // This edge sits one pixel outside the hole and is drawn after the clearing, which
            // would otherwise cut into it.
            ea::StrokeRoundedRect(t, {c.x - h - 1, c.y - h - 1, 2 * h + 2, 2 * h + 2}, 0, 1.5f,
                                  Shade(gold, -0.4f));
            break;
        }
        case Icon::San: {
            // A mind: two lobes with a spiral inside, in cold blue.
            Color blue = IconColor("san", Color{127, 176, 216});
            // The lobes are centred 0.17 of the width off the middle with a radius of 0.30, so
            // they merge there; the dark line drawn next parts them again.
            ea::FillEllipse(t, {c.x - b.w * 0.17f, c.y}, {b.w * 0.30f, b.h * 0.38f}, blue);
            ea::FillEllipse(t, {c.x + b.w * 0.17f, c.y}, {b.w * 0.30f, b.h * 0.38f}, blue);
            ea::Line(t, {c.x, c.y - b.h * 0.34f}, {c.x, c.y + b.h * 0.34f}, s * 0.03f, Shade(blue, -0.45f));
            // Each step turns 0.55 radians and widens the radius by 0.012 of the box, so 14 steps
            // make about one and a quarter turns, from 0.03 out to 0.198. A segment ends where the
            // next begins, which keeps the curve unbroken.
            for (int i = 0; i < 14; ++i) {
                float a0 = i * 0.55f, a1 = (i + 1) * 0.55f;
                float r0 = b.w * (0.03f + 0.012f * i), r1 = b.w * (0.03f + 0.012f * (i + 1));
                Vec2 p0{c.x - b.w * 0.17f + std::cos(a0) * r0, c.y + std::sin(a0) * r0};
                Vec2 p1{c.x - b.w * 0.17f + std::cos(a1) * r1, c.y + std::sin(a1) * r1};
                ea::Line(t, p0, p1, s * 0.025f, Shade(blue, -0.4f));
                // The right lobe gets the mirror image: x becomes 2 * c.x - x, so with c.x at 50 a
                // point at 37 lands at 63.
                ea::Line(t, {2 * c.x - p0.x, p0.y}, {2 * c.x - p1.x, p1.y}, s * 0.025f, Shade(blue, -0.4f));
            }
            break;
        }
        case Icon::Hp: {
            Color red = IconColor("hp", Color{201, 70, 58});
            Heart(t, b, red);
            ea::FillEllipse(t, {b.x + b.w * 0.30f, b.y + b.h * 0.32f}, {b.w * 0.08f, b.h * 0.05f},
                            Shade(red, 0.5f));
            break;
        }
        case Icon::Seal: {
            // A vermilion seal stamp carved with 封.
            Color red = IconColor("seal", Color{176, 80, 62});
            ea::FillRoundedRect(t, b, b.w * 0.10f, red);
            ea::StrokeRoundedRect(t, {b.x + b.w * 0.07f, b.y + b.h * 0.07f, b.w * 0.86f, b.h * 0.86f},
                                  b.w * 0.06f, s * 0.03f, Shade(red, 0.55f));
            GlyphInto(t, "封", {b.x + b.w * 0.16f, b.y + b.h * 0.14f, b.w * 0.68f, b.h * 0.70f},
                      Shade(red, 0.6f));
            break;
        }
        case Icon::Lock: {
            Color iron = IconColor("lock", Color{156, 143, 122});
            // A full ring, drawn first so that the body, starting at 0.42 of the height, hides its
            // lower half and leaves the shackle's arch.
            ea::Ring(t, {c.x, b.y + b.h * 0.40f}, b.w * 0.20f, b.w * 0.29f, Shade(iron, -0.15f));
            ea::FillRoundedRect(t, {b.x + b.w * 0.16f, b.y + b.h * 0.42f, b.w * 0.68f, b.h * 0.52f},
                                b.w * 0.08f, iron);
            ea::FillCircle(t, {c.x, b.y + b.h * 0.63f}, b.w * 0.07f, kInkLine);
            // Starts inside the circle above, which reaches down to 0.70, so the two read as one
            // keyhole.
            ea::FillRect(t, {c.x - b.w * 0.03f, b.y + b.h * 0.64f, b.w * 0.06f, b.h * 0.16f}, kInkLine);
            break;
        }
        case Icon::Advert: {
            // A screen with a play mark: a rewarded video.
            Color bone = IconColor("advert", kParchment);
            ea::FillRoundedRect(t, {b.x, b.y + b.h * 0.12f, b.w, b.h * 0.74f}, b.w * 0.12f, bone);
            // Inset by 0.08 of the box on all four sides, which leaves an even frame; only the
            // frame's colour comes from the recipe.
            ea::FillRoundedRect(t, {b.x + b.w * 0.08f, b.y + b.h * 0.20f, b.w * 0.84f, b.h * 0.58f},
                                b.w * 0.08f, Color{0x3a, 0x2f, 0x23});
            ea::FillPolygon(t, InBox(b, {{0.40f, 0.32f}, {0.68f, 0.49f}, {0.40f, 0.66f}}),
                            Color{0xd9, 0xa3, 0x5b});
            break;
        }
        case Icon::Attack: {
            // A dagger pointing up.
            Color steel{0xc9, 0xc1, 0xb0};
            ea::FillPolygon(
                t, InBox(b, {{0.50f, 0.02f}, {0.60f, 0.18f}, {0.58f, 0.64f}, {0.42f, 0.64f}, {0.40f, 0.18f}}),
                steel);
            ea::Line(t, {c.x, b.y + b.h * 0.08f}, {c.x, b.y + b.h * 0.62f}, s * 0.02f, Shade(steel, -0.3f));
            // The guard begins exactly where the blade ends, at 0.64, and the grip where the guard
            // ends, at 0.72. The corner radius is in plain pixels and does not grow with s.
            ea::FillRoundedRect(t, {b.x + b.w * 0.22f, b.y + b.h * 0.64f, b.w * 0.56f, b.h * 0.08f}, 2,
                                Color{0xb0, 0x8d, 0x57});
            ea::FillRoundedRect(t, {b.x + b.w * 0.45f, b.y + b.h * 0.72f, b.w * 0.10f, b.h * 0.18f}, 2,
                                Color{0x5c, 0x3b, 0x22});
            ea::FillCircle(t, {c.x, b.y + b.h * 0.93f}, b.w * 0.06f, Color{0xb0, 0x8d, 0x57});
            break;
        }
        case Icon::AttackSpeed: {
            // Two chevrons rushing right.
            Color warm{0xd9, 0xa3, 0x5b};
            ea::FillPolygon(t,
                            InBox(b, {{0.08f, 0.15f},
                                      {0.32f, 0.15f},
                                      {0.62f, 0.50f},
                                      {0.32f, 0.85f},
                                      {0.08f, 0.85f},
                                      {0.38f, 0.50f}}),
                            Shade(warm, -0.2f));
            // The same concave outline as the first chevron, moved right by 0.32. On the middle
            // row the first ends at 0.62 and this one starts at 0.70, so a gap stays between them.
            ea::FillPolygon(t,
                            InBox(b, {{0.40f, 0.15f},
                                      {0.64f, 0.15f},
                                      {0.94f, 0.50f},
                                      {0.64f, 0.85f},
                                      {0.40f, 0.85f},
                                      {0.70f, 0.50f}}),
                            warm);
            break;
        }
        case Icon::PropSan: {
            // A calming draught: a round vial of blue.
            Color glass{0xa9, 0xc7, 0xc8};
            // Uses the same key as the San icon, so a recipe change recolours both.
            Color blue = IconColor("san", Color{127, 176, 216});
            ea::FillRoundedRect(t, {b.x + b.w * 0.40f, b.y + b.h * 0.06f, b.w * 0.20f, b.h * 0.30f}, 3,
                                glass);
            ea::FillCircle(t, {c.x, b.y + b.h * 0.62f}, b.w * 0.34f, glass);
            // Smaller than the glass and set 0.04 lower, so the empty part shows mostly on top:
            // 0.11 of the height above the liquid, 0.03 below it.
            ea::FillCircle(t, {c.x, b.y + b.h * 0.66f}, b.w * 0.27f, blue);
            ea::FillRoundedRect(t, {b.x + b.w * 0.37f, b.y, b.w * 0.26f, b.h * 0.10f}, 2,
                                Color{0x8a, 0x5a, 0x33});
            break;
        }
        case Icon::PropReturn: {
            // The homeward beacon: a lantern with a warm flame.
            Color brass{0xc9, 0xa4, 0x5c};
            ea::Ring(t, {c.x, b.y + b.h * 0.12f}, b.w * 0.07f, b.w * 0.12f, brass);
            ea::FillPolygon(t, InBox(b, {{0.30f, 0.22f}, {0.70f, 0.22f}, {0.62f, 0.30f}, {0.38f, 0.30f}}),
                            brass);
            ea::FillRoundedRect(t, {b.x + b.w * 0.30f, b.y + b.h * 0.30f, b.w * 0.40f, b.h * 0.50f}, 4,
                                Color{0xf0, 0xc2, 0x7a});
            ea::FillEllipse(t, {c.x, b.y + b.h * 0.58f}, {b.w * 0.09f, b.h * 0.15f}, Color{0xff, 0xf3, 0xd6});
            ea::FillRoundedRect(t, {b.x + b.w * 0.26f, b.y + b.h * 0.80f, b.w * 0.48f, b.h * 0.10f}, 3,
                                brass);
            break;
        }
        case Icon::PropSubstitute: {
            // A stitched doll.
            Color cloth{0xc9, 0xb2, 0x8a};
            ea::FillCircle(t, {c.x, b.y + b.h * 0.24f}, b.w * 0.18f, cloth);
            ea::FillRoundedRect(t, {b.x + b.w * 0.32f, b.y + b.h * 0.40f, b.w * 0.36f, b.h * 0.36f}, 6,
                                cloth);
            // Arms and legs start inside the torso, so no gap opens at the joints.
            ea::Line(t, {b.x + b.w * 0.34f, b.y + b.h * 0.48f}, {b.x + b.w * 0.12f, b.y + b.h * 0.62f},
                     s * 0.07f, cloth);
            ea::Line(t, {b.x + b.w * 0.66f, b.y + b.h * 0.48f}, {b.x + b.w * 0.88f, b.y + b.h * 0.62f},
                     s * 0.07f, cloth);
            ea::Line(t, {b.x + b.w * 0.42f, b.y + b.h * 0.74f}, {b.x + b.w * 0.36f, b.y + b.h * 0.96f},
                     s * 0.07f, cloth);
            ea::Line(t, {b.x + b.w * 0.58f, b.y + b.h * 0.74f}, {b.x + b.w * 0.64f, b.y + b.h * 0.96f},
                     s * 0.07f, cloth);
            Color x = Shade(cloth, -0.6f);
            for (float dx : {-0.07f, 0.07f}) {
                Vec2 e{c.x + b.w * dx, b.y + b.h * 0.22f};
                float r = b.w * 0.035f;
                ea::Line(t, {e.x - r, e.y - r}, {e.x + r, e.y + r}, s * 0.02f, x);
                ea::Line(t, {e.x - r, e.y + r}, {e.x + r, e.y - r}, s * 0.02f, x);
            }
            ea::Line(t, {c.x, b.y + b.h * 0.44f}, {c.x, b.y + b.h * 0.72f}, s * 0.015f, x);
            break;
        }
        case Icon::PropCancelGaze: {
            // An eye under a blindfold.
            Color bone = kParchment;
            ea::FillEllipse(t, c, {b.w * 0.46f, b.h * 0.26f}, bone);
            ea::FillCircle(t, c, b.w * 0.15f, Color{0xc4, 0x45, 0x36});
            ea::FillCircle(t, c, b.w * 0.06f, kInkLine);
            // Drawn last to lie over the eye. At the middle it covers 0.46 to 0.60 of the height,
            // hiding most of the pupil while the red iris shows above and below.
            ea::FillPolygon(t, InBox(b, {{0.02f, 0.36f}, {0.98f, 0.56f}, {0.98f, 0.70f}, {0.02f, 0.50f}}),
                            Color{0x4c, 0x1d, 0x22});
            break;
        }
    }
}

// The index alone forms the cache key, which is enough because the size is fixed by kDigitHeight.
// The builder captures locals by reference, so it must run before this function returns.
TexturePtr DigitTexture(int index) {
    const int h = kDigitHeight, w = static_cast<int>(kDigitHeight * 0.68f);
    return Cached("digit/" + std::to_string(index), [&] {
        Texture t(w, h);
        const RectF box{w * 0.08f, h * 0.08f, w * 0.84f, h * 0.84f};
        if (index == kHiddenDigit) {
            // The hidden digit: a dim slot with a question mark.
            ea::FillRoundedRect(t, box, w * 0.2f, Color{0x4b, 0x3d, 0x2d});
            GlyphInto(t, "?", {box.x + box.w * 0.15f, box.y + box.h * 0.18f, box.w * 0.7f, box.h * 0.64f},
                      Color{0xb3, 0xa2, 0x86});
        } else {
            GlyphInto(t, std::to_string(index), box, Color{0xf0, 0xc2, 0x7a});
            // Gilded: a warmer lower half.
            for (int y = h / 2; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    Color c = t.GetPixel(x, y);
                    // Only the colour is replaced; keeping the alpha preserves the glyph's soft
                    // edges. This has to precede the outline, or the ink on the lower half would
                    // turn gold too.
                    if (c.a) t.SetPixel(x, y, Color{0xd9, 0x8f, 0x45, c.a});
                }
        }
        ea::Outline(t, 2.5f, kInkLine);
        auto out = ea::WithShadow(t, {0, 2}, 2.5f, Color{0, 0, 0, 150}, 0);
        out->Apply();
        return out;
    });
}

}  // namespace

// The enum value is the index, so the table must follow the order of Icon, and a new icon needs
// its name at the matching place. Values past the end, and negative ones after the cast to size_t,
// give an empty view.
std::string_view IconName(Icon icon) {
    static constexpr std::string_view kNames[] = {"金币", "San",  "生命",      "封印", "锁",   "广告",
                                                  "攻击", "攻速", "恢复san值", "回城", "替死", "抵消注视"};
    const auto i = static_cast<std::size_t>(icon);
    return i < std::size(kNames) ? kNames[i] : std::string_view();
}

Icon PropIcon(PropType type) {
    switch (type) {
        case PropType::恢复san值:
            return Icon::PropSan;
        case PropType::回城:
            return Icon::PropReturn;
        case PropType::替死:
            return Icon::PropSubstitute;
        case PropType::抵消注视:
            return Icon::PropCancelGaze;
    }
    // Reached only by a value outside the four cases. As the switch has no default, compilers can
    // still warn about an enumerator left out.
    return Icon::PropSan;
}

// Draws for the exact pixel size instead of scaling one master picture. The recipe's colours are
// not part of the key, so it cannot tell apart pictures made with different styles.
TexturePtr IconPicture(Icon icon, int sizePx) {
    // Clamped before the key is built, so requests for 0, 5 and 12 px share one entry.
    sizePx = std::max(12, sizePx);
    return Cached("icon/" + std::to_string(static_cast<int>(icon)) + "@" + std::to_string(sizePx), [&] {
        Texture t(sizePx, sizePx);
        DrawIcon(t, icon, static_cast<float>(sizePx));
        return FinishIcon(t, static_cast<float>(sizePx));
    });
}

SpritePtr IconSprite(Icon icon, int sizePx) {
    return engine::Sprite::Whole(IconPicture(icon, sizePx), 100.0f, std::string(IconName(icon)));
}

// Callers share one sheet for as long as somebody holds it. The static pointer is weak and does
// not keep it alive, so after the last owner lets go the next call assembles a new one.
std::shared_ptr<const engine::TextSpriteSheet> DigitSheet() {
    static std::weak_ptr<const engine::TextSpriteSheet> made;
    if (auto s = made.lock()) return s;
    auto sheet = std::make_shared<engine::TextSpriteSheet>();
    // The position in the list is the digit itself, with the hidden digit last at kHiddenDigit;
    // users of the sheet depend on this order.
    for (int i = 0; i <= kHiddenDigit; ++i) sheet->sprites.push_back(engine::Sprite::Whole(DigitTexture(i)));
    made = sheet;
    return sheet;
}

SpritePtr MedalSprite(Medal medal, int sizePx) {
    sizePx = std::max(16, sizePx);
    // Indexes the two three-entry tables below, so Medal must run from 0 to 2 in the order gold,
    // silver, bronze.
    const int rank = static_cast<int>(medal);
    auto tex = Cached("medal/" + std::to_string(rank) + "@" + std::to_string(sizePx), [&] {
        const float s = static_cast<float>(sizePx);
        Texture t(sizePx, sizePx);
        const char* keys[] = {"gold", "silver", "bronze"};
        const Color fallback[] = {Color{227, 179, 65}, Color{195, 199, 204}, Color{184, 122, 69}};
        Color metal = IconColor(keys[rank], fallback[rank]);
        // Ribbon tails behind the disc.
        Color ribbon = rank == 0   ? Color{0x6e, 0x24, 0x20}
                       : rank == 1 ? Color{0x2f, 0x3a, 0x5a}
                                   : Color{0x3f, 0x5a, 0x3a};
        ea::FillPolygon(
            t, InBox({0, 0, s, s}, {{0.28f, 0.05f}, {0.46f, 0.05f}, {0.50f, 0.45f}, {0.34f, 0.45f}}), ribbon);
        ea::FillPolygon(t,
                        InBox({0, 0, s, s}, {{0.54f, 0.05f}, {0.72f, 0.05f}, {0.66f, 0.45f}, {0.50f, 0.45f}}),
                        Shade(ribbon, -0.2f));
        const Vec2 c{s * 0.5f, s * 0.60f};
        // At 100 px the disc spans y 27 to 93 and covers the ribbon ends, which reach down to 45.
        // The darker circle shows as a 4 px rim around the face.
        ea::FillCircle(t, c, s * 0.33f, Shade(metal, -0.3f));
        ea::FillCircle(t, c, s * 0.29f, metal);
        engine::art::FillPolygon(t, Star(c, 8, s * 0.25f, s * 0.21f), Shade(metal, 0.12f));
        // The printed number is one above the rank, as is the one in the sprite's name: gold has
        // rank 0, shows "1" and is named "medal1", while its cache key keeps the 0.
        GlyphInto(t, std::to_string(rank + 1), {c.x - s * 0.14f, c.y - s * 0.16f, s * 0.28f, s * 0.32f},
                  Shade(metal, -0.55f));
        return FinishIcon(t, s);
    });
    return engine::Sprite::Whole(tex, 100.0f, "medal" + std::to_string(rank + 1));
}

// Best medal first, so a zero-based placing can index the list directly.
std::vector<SpritePtr> MedalSprites(int sizePx) {
    return {MedalSprite(Medal::Gold, sizePx), MedalSprite(Medal::Silver, sizePx),
            MedalSprite(Medal::Bronze, sizePx)};
}

}  // namespace art
