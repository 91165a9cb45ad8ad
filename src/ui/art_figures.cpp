// Figures from the recipes of content/art/figures.json: a body plan with options becomes the parts
// of an engine figure, and the figure's role decides its named clips.
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "core/model/config_rows.hpp"
#include "engine/base/log.hpp"
#include "ui/art_internal.hpp"

namespace art {

using engine::ClipKey;
using engine::FigureClip;
using engine::FigurePart;
using engine::FigureRecipe;
using engine::FigureRecipePtr;
using engine::PartShape;
using nlohmann::json;

namespace {

constexpr float kOutline = 0.028f;  // the ink line of figures, in figure units

// The colours of one recipe. LookFrom fills every slot, so the body plans use them without
// checking for gaps.
struct Look {
    Color coat, skin, trim, eye, legs, hat, hair, light;
};

// Collects parts in draw order with short helpers; every part gets the ink outline unless asked.
struct Builder {
    FigureRecipe fig;

    // The returned reference points into the parts vector, and the next part added may move that
    // vector. Use it at once, as the callers do when they set a pivot, and do not keep it.
    FigurePart& Add(FigurePart p, bool outlined = true) {
        // A part that brings its own outline keeps it; passing false leaves the part as it came.
        if (outlined && !p.outline) {
            p.outline = kInkLine;
            p.outlineWidth = kOutline;
        }
        fig.parts.push_back(std::move(p));
        return fig.parts.back();
    }
    FigurePart& Ellipse(std::string name, std::string parent, Vec2 c, Vec2 size, Color color,
                        bool outlined = true) {
        FigurePart p;
        p.name = std::move(name);
        p.parent = std::move(parent);
        p.shape = PartShape::Ellipse;
        p.center = c;
        p.size = size;
        p.color = color;
        return Add(std::move(p), outlined);
    }
    // The pivot is an offset from the box's centre, not a figure coordinate. A leg centred at 0.14
    // H with a pivot of 0.12 H therefore turns about 0.26 H, at the hip.
    FigurePart& Box(std::string name, std::string parent, Vec2 c, Vec2 size, float radius, Color color,
                    Vec2 pivot = {}, bool outlined = true) {
        FigurePart p;
        p.name = std::move(name);
        p.parent = std::move(parent);
        p.shape = PartShape::RoundedRect;
        p.center = c;
        p.size = size;
        p.radius = radius;
        p.pivot = pivot;
        p.color = color;
        return Add(std::move(p), outlined);
    }
    // Points are absolute figure coordinates; stored relative to their mean.
    FigurePart& Poly(std::string name, std::string parent, std::vector<Vec2> pts, Color color, Vec2 pivotAbs,
                     bool outlined = true) {
        // The list must not be empty, since the mean divides by its size. For (0,0), (3,0), (0,3)
        // the centre becomes (1,1), the stored points are (-1,-1), (2,-1), (-1,2), and an absolute
        // pivot of (0,0) is stored as (-1,-1). The mean is that of the corners, not of the area.
        Vec2 mid;
        for (Vec2 q : pts) mid += q;
        mid = mid / static_cast<float>(pts.size());
        FigurePart p;
        p.name = std::move(name);
        p.parent = std::move(parent);
        p.shape = PartShape::Polygon;
        p.center = mid;
        for (Vec2 q : pts) p.points.push_back(q - mid);
        p.pivot = pivotAbs - mid;
        p.color = color;
        return Add(std::move(p), outlined);
    }
    bool Has(std::string_view name) const {
        return std::any_of(fig.parts.begin(), fig.parts.end(),
                           [&](const FigurePart& p) { return p.name == name; });
    }
};

Look LookFrom(const json& r) {
    const json c = r.value("colors", json::object());
    Look l;
    // The coat comes first because trim, legs, hat and hair fall back to shades of it when the
    // recipe leaves them out.
    l.coat = ColorField(c, "coat", Color{0x5a, 0x46, 0x32});
    l.skin = ColorField(c, "skin", Color{0xd9, 0xc4, 0xa3});
    l.trim = ColorField(c, "trim", Shade(l.coat, 0.3f));
    l.eye = ColorField(c, "eye", kInkLine);
    l.legs = ColorField(c, "legs", Shade(l.coat, -0.35f));
    l.hat = ColorField(c, "hat", Shade(l.coat, -0.3f));
    // Looks in three places in turn: "hair" among the colours, then "hair" on the recipe itself,
    // then a shade of the coat.
    l.hair = ColorField(c, "hair", ColorField(r, "hair", Shade(l.coat, -0.4f)));
    l.light = ColorField(c, "light", Color{0xf0, 0xc2, 0x7a});
    return l;
}

// Expects 0 to 255; the cast wraps beyond that, so 256 would give 0 and a fully transparent
// colour.
Color Alpha(Color c, int a) { return c.WithAlpha(static_cast<std::uint8_t>(a)); }

// ---- body plans --------------------------------------------------------------------------------

void Humanoid(Builder& b, const json& r, const Look& l) {
    // Parts are added from back to front: shadow, wings, back hair, legs, back arm, body, head and
    // headgear, eyes, then the front arm with what it holds. Moving a block changes what covers
    // what. Part names matter too, because the clips find their parts by name.
    const float H = r.value("height", 1.0f), W = 1.2f * r.value("width", 1.0f);
    const bool robe = r.value("robe", false), floats = r.value("float", false);
    const std::string head = r.value("head", std::string("round"));
    const std::string hold = r.value("hold", std::string());
    const std::string eyes = r.value("eyes", std::string("two"));
    const std::string extra = r.value("extra", std::string());
    const float lean = std::tan(r.value("hunch", 0.0f) * std::numbers::pi_v<float> / 180.0f);
    const float base = floats ? 0.16f * H : 0.0f;  // floating figures hover over their shadow
    // Forward is -x (figures face left until mirrored); a hunch pushes the upper body forward.
    auto at = [&](float x, float y) { return Vec2{x * W - std::max(0.0f, y - 0.25f * H) * lean, y + base}; };

    // Placed without the at helper, so neither the hunch nor the hover height moves the shadow off
    // the ground.
    b.Ellipse("shadow", "", {0, 0.01f}, {0.56f * W, 0.10f}, Color{0, 0, 0, 90}, false);
    if (extra == "wings") {
        b.Poly("wingB", "",
               {at(0.05f, 0.62f * H), at(0.46f, 0.98f * H), at(0.40f, 0.70f * H), at(0.52f, 0.58f * H),
                at(0.30f, 0.40f * H)},
               Shade(l.coat, -0.25f), at(0.05f, 0.6f * H));
        b.Poly("wingF", "",
               {at(-0.05f, 0.62f * H), at(-0.30f, 1.02f * H), at(-0.32f, 0.76f * H), at(-0.46f, 0.64f * H),
                at(-0.22f, 0.42f * H)},
               Shade(l.coat, -0.12f), at(-0.05f, 0.6f * H));
    }
    if (head == "hair")
        b.Poly("hairBack", "",
               {at(-0.16f, 0.86f * H), at(0.18f, 0.86f * H), at(0.24f, 0.40f * H), at(0.04f, 0.46f * H),
                at(-0.10f, 0.52f * H)},
               l.hair, at(0, 0.8f * H));
    // The tail is one part that takes the name "legL", so the leg keys of Idle and Move animate
    // it. There is no "legR" here, and AddClip drops the keys meant for it.
    if (floats && head == "hair") {
        // A siren's tail, curling behind.
        b.Poly("legL", "",
               {at(-0.16f, 0.34f * H), at(0.16f, 0.34f * H), at(0.14f, 0.12f * H), at(0.30f, 0.02f * H),
                at(0.34f, -0.06f * H), at(0.16f, -0.02f * H), at(-0.04f, 0.10f * H)},
               l.skin, at(0, 0.34f * H));
        b.Poly("fin", "legL", {at(0.30f, 0.02f * H), at(0.46f, 0.10f * H), at(0.42f, -0.10f * H)}, l.trim,
               at(0.3f, 0.02f * H));
    } else if (floats) {
        b.Poly("legL", "",
               {at(-0.20f, 0.34f * H), at(0.20f, 0.34f * H), at(0.10f, 0.10f * H), at(0.02f, -0.04f * H),
                at(-0.06f, 0.08f * H)},
               Shade(l.coat, -0.2f), at(0, 0.34f * H));
    } else if (!robe) {
        // Both legs turn about 0.26 H, the height of the body's lower edge, so a swing does not
        // open a gap at the hip. A robed figure that stands on the ground gets no legs at all, as
        // its hem reaches down to 0.02 H.
        b.Box("legR", "", at(0.075f, 0.14f * H), {0.10f * W, 0.28f * H}, 0.04f, Shade(l.legs, -0.15f),
              {0, 0.12f * H});
        b.Box("legL", "", at(-0.075f, 0.14f * H), {0.10f * W, 0.28f * H}, 0.04f, l.legs, {0, 0.12f * H});
    }
    // The back arm, behind the body.
    b.Box("armB", "", at(0.17f, 0.45f * H), {0.085f * W, 0.27f * H}, 0.04f, Shade(l.coat, -0.2f),
          {0, 0.11f * H});
    if (robe) {
        // The robe's pivot sits at the hem, so Idle's squash and the leaning of Move and Attack
        // work from the ground up. The short coat further down uses its own lower edge at 0.26 H
        // instead.
        b.Poly("body", "",
               {at(-0.13f, 0.64f * H), at(0.13f, 0.64f * H), at(0.19f, 0.40f * H), at(0.25f, 0.02f * H),
                at(-0.25f, 0.02f * H), at(-0.19f, 0.40f * H)},
               l.coat, at(0, 0.02f * H));
        b.Poly("trim", "body",
               {at(-0.23f, 0.02f * H), at(0.23f, 0.02f * H), at(0.225f, 0.07f * H), at(-0.225f, 0.07f * H)},
               l.trim, at(0, 0.02f * H), false);
    } else {
        b.Poly("body", "",
               {at(-0.13f, 0.64f * H), at(0.13f, 0.64f * H), at(0.17f, 0.52f * H), at(0.16f, 0.26f * H),
                at(-0.16f, 0.26f * H), at(-0.17f, 0.52f * H)},
               l.coat, at(0, 0.26f * H));
        b.Poly("trim", "body",
               {at(-0.16f, 0.30f * H), at(0.16f, 0.30f * H), at(0.16f, 0.35f * H), at(-0.16f, 0.35f * H)},
               l.trim, at(0, 0.3f * H), false);
    }
    b.Box("collar", "body", at(0, 0.62f * H), {0.20f * W, 0.06f * H}, 0.03f, l.trim);
    if (extra == "stitches")
        for (int i = 0; i < 3; ++i)
            b.Box("stitch" + std::to_string(i), "body", at(-0.04f + 0.05f * i, 0.46f * H),
                  {0.012f, 0.10f * H}, 0, Shade(l.trim, -0.2f), {}, false);
    if (extra == "crystals") {
        b.Poly("crystalB", "body", {at(0.08f, 0.60f * H), at(0.16f, 0.84f * H), at(0.20f, 0.58f * H)}, l.trim,
               at(0.1f, 0.6f * H));
        b.Poly("crystalF", "body", {at(-0.18f, 0.56f * H), at(-0.24f, 0.78f * H), at(-0.10f, 0.60f * H)},
               Shade(l.trim, -0.15f), at(-0.15f, 0.58f * H));
    }
    // The middle drip hangs lower than its neighbours: the heights are 0.20, 0.15 and 0.20 of H.
    if (extra == "drip")
        for (int i = 0; i < 3; ++i)
            b.Ellipse("drip" + std::to_string(i), "body",
                      at(-0.10f + 0.1f * i, (0.20f - 0.05f * (i % 2)) * H), {0.03f, 0.05f},
                      Alpha(Shade(l.skin, -0.4f), 200), false);

    // Head and headgear.
    const Vec2 hc = at(-0.015f, 0.76f * H);
    // The head's size does not follow the recipe's height, only its position does. A small height
    // therefore gives a figure with a large head for its body.
    const float hr = 0.16f;
    auto headPart = [&](std::string name, std::vector<Vec2> pts, Color c) {
        // Points are offsets from the head's centre. The x part stretches with the figure's width
        // and the y part does not: with W = 1.2, {-0.24, 0.07} lands 0.288 in front of the centre
        // and 0.07 above it.
        for (Vec2& p : pts) p = {hc.x + p.x * W, hc.y + p.y};
        b.Poly(std::move(name), "head", std::move(pts), c, hc);
    };
    if (head == "hood" || head == "veil" || head == "wimple") {
        // Drawn behind the head: the back of the hood.
        Color cloth = head == "wimple" ? Shade(l.coat, -0.1f) : Shade(l.coat, -0.15f);
        // Has to be added before the head, so that the face is drawn over it; the front of the
        // hood, veil or wimple follows after the head.
        b.Poly("hoodBack", "body",
               {{hc.x - 0.17f * W, hc.y - 0.14f},
                {hc.x + 0.19f * W, hc.y - 0.16f},
                {hc.x + 0.20f * W, hc.y + 0.06f},
                {hc.x + 0.06f * W, hc.y + 0.22f},
                {hc.x - 0.10f * W, hc.y + 0.16f}},
               cloth, hc);
    }
    Color face = l.skin;
    // A hood or a veil puts the face in a much stronger shade; a wimple leaves the skin colour as
    // it is.
    if (head == "hood" || head == "veil") face = Shade(l.skin, -0.45f);
    auto& hp = b.Ellipse("head", "body", hc, {2 * hr * W, 2 * hr * (head == "fish" ? 0.9f : 1.0f)}, face);
    // Set before another part is added, while the reference still holds. The pivot lies 0.16 under
    // the centre, at the chin, so a turn of "head" nods from the neck and does not spin about the
    // nose.
    hp.pivot = {0, -hr};
    // This chain adds the headgear in front of the head. A name that matches no branch gives a
    // bare head without an error, while a recipe that names no head gets "round" and its hair.
    if (head == "fish") {
        headPart("fin", {{0.02f, 0.12f}, {0.16f, 0.22f}, {0.18f, 0.06f}}, l.trim);
        headPart("gill", {{0.06f, -0.04f}, {0.14f, 0.0f}, {0.12f, -0.08f}}, Shade(l.skin, -0.25f));
    } else if (head == "brim") {
        headPart("hatBrim", {{-0.24f, 0.07f}, {0.24f, 0.07f}, {0.22f, 0.11f}, {-0.22f, 0.11f}}, l.hat);
        headPart("hatCrown", {{-0.12f, 0.09f}, {0.12f, 0.09f}, {0.11f, 0.24f}, {-0.11f, 0.25f}}, l.hat);
        headPart("hatBand", {{-0.12f, 0.10f}, {0.12f, 0.10f}, {0.12f, 0.13f}, {-0.12f, 0.13f}}, l.trim);
    } else if (head == "cap") {
        headPart("cap", {{-0.15f, 0.04f}, {0.15f, 0.04f}, {0.13f, 0.15f}, {-0.13f, 0.15f}}, l.hat);
        headPart("peak", {{-0.22f, 0.03f}, {-0.08f, 0.03f}, {-0.08f, 0.07f}, {-0.20f, 0.06f}},
                 Shade(l.hat, -0.2f));
    } else if (head == "bonnet") {
        headPart("bonnet",
                 {{-0.17f, -0.02f}, {0.02f, 0.17f}, {0.18f, 0.08f}, {0.16f, -0.10f}, {0.06f, 0.02f}}, l.hat);
    } else if (head == "hood") {
        headPart("hood",
                 {{-0.17f, -0.02f},
                  {-0.12f, 0.14f},
                  {0.06f, 0.26f},
                  {0.18f, 0.10f},
                  {0.16f, -0.12f},
                  {0.04f, 0.10f}},
                 Shade(l.coat, -0.05f));
    } else if (head == "veil") {
        // Drawn over the head with an alpha of 230 out of 255, so a little of the face shows
        // through the cloth.
        headPart("veil",
                 {{-0.17f, -0.10f},
                  {-0.14f, 0.12f},
                  {0.0f, 0.20f},
                  {0.16f, 0.12f},
                  {0.18f, -0.18f},
                  {0.0f, -0.04f}},
                 Alpha(Shade(l.coat, 0.05f), 230));
    } else if (head == "wimple") {
        headPart("wimple",
                 {{-0.15f, 0.02f},
                  {-0.10f, 0.13f},
                  {0.10f, 0.13f},
                  {0.15f, 0.02f},
                  {0.10f, 0.06f},
                  {-0.10f, 0.06f}},
                 l.trim);
    } else if (head == "hair") {
        headPart("hair", {{-0.15f, 0.02f}, {-0.06f, 0.15f}, {0.12f, 0.14f}, {0.17f, -0.02f}, {0.04f, 0.08f}},
                 l.hair);
    } else if (head == "horns") {
        headPart("hornF", {{-0.10f, 0.08f}, {-0.20f, 0.26f}, {-0.02f, 0.12f}}, Shade(l.skin, 0.2f));
        headPart("hornB", {{0.06f, 0.10f}, {0.14f, 0.28f}, {0.12f, 0.08f}}, Shade(l.skin, 0.1f));
    } else if (head == "tricorn") {
        headPart("tricorn", {{-0.26f, 0.08f}, {0.0f, 0.26f}, {0.26f, 0.08f}, {0.10f, 0.12f}, {-0.10f, 0.12f}},
                 l.hat);
        headPart("tricornTrim", {{-0.20f, 0.08f}, {0.20f, 0.08f}, {0.18f, 0.11f}, {-0.18f, 0.11f}}, l.trim);
    } else if (head == "mitre") {
        headPart("mitre", {{-0.11f, 0.08f}, {0.11f, 0.08f}, {0.08f, 0.30f}, {0.0f, 0.38f}, {-0.08f, 0.30f}},
                 l.hat);
        headPart("mitreBand", {{-0.015f, 0.09f}, {0.015f, 0.09f}, {0.015f, 0.34f}, {-0.015f, 0.34f}}, l.trim);
    } else if (head == "crown") {
        headPart("crown",
                 {{-0.12f, 0.10f},
                  {-0.14f, 0.24f},
                  {-0.06f, 0.16f},
                  {0.0f, 0.28f},
                  {0.06f, 0.16f},
                  {0.14f, 0.24f},
                  {0.12f, 0.10f}},
                 l.trim);
    } else if (head == "round") {
        headPart("hair", {{-0.14f, 0.05f}, {-0.08f, 0.14f}, {0.10f, 0.14f}, {0.15f, 0.04f}, {0.02f, 0.09f}},
                 l.hair);
    }
    // Three pointed strands, each 0.06 further back than the last. They start at 0.08 below the
    // head's centre, inside the face, and end at 0.24, past the chin at 0.16.
    if (extra == "beard")
        for (int i = 0; i < 3; ++i)
            headPart(
                "beard" + std::to_string(i),
                {{-0.08f + 0.06f * i, -0.08f}, {-0.04f + 0.06f * i, -0.08f}, {-0.05f + 0.06f * i, -0.24f}},
                Shade(l.skin, -0.2f));
    if (extra == "mouth")
        b.Ellipse("mouth", "head", {hc.x - 0.03f * W, hc.y - 0.07f}, {0.06f, 0.07f}, kInkLine, false);

    // Eyes, a little to the front.
    auto eye = [&](std::string name, Vec2 c, float r, Color col, bool glow) {
        // The glow is added before the eye so that it lies behind it. For a radius of 0.016 the
        // halo is 0.064 across and the eye 0.032 wide.
        if (glow) b.Ellipse(name + "Glow", "head", c, {r * 4, r * 4}, Alpha(col, 70), false);
        b.Ellipse(std::move(name), "head", c, {r * 2, r * 2.2f}, col, false);
    };
    const Vec2 e1{hc.x - 0.075f * W, hc.y + 0.01f}, e2{hc.x + 0.02f * W, hc.y + 0.01f};
    // One large eye replaces the pair. Its white carries the ink outline, and its glow is a
    // second, fainter ellipse on top of that white.
    if (eyes == "one") {
        b.Ellipse("eyeWhite", "head", {hc.x - 0.03f * W, hc.y + 0.01f}, {0.11f, 0.08f}, Shade(l.eye, -0.2f));
        eye("eye", {hc.x - 0.03f * W, hc.y + 0.01f}, 0.025f, l.eye, true);
    } else if (eyes == "big") {
        for (auto [n, c] : {std::pair{"eyeL", e1}, std::pair{"eyeR", e2}}) {
            b.Ellipse(n, "head", c, {0.07f, 0.07f}, l.eye);
            b.Ellipse(std::string(n) + "Pupil", "head", {c.x - 0.01f, c.y}, {0.025f, 0.04f}, kInkLine, false);
        }
    } else {
        // Serves "two" and any name not handled above. "glow" and "dim" both add the halo,
        // "hollow" makes the eyes larger, and other names give the small plain pair.
        const bool glow = eyes == "glow" || eyes == "dim";
        const float r = eyes == "hollow" ? 0.025f : 0.016f;
        eye("eyeL", e1, r, l.eye, glow);
        eye("eyeR", e2, r, l.eye, glow);
    }

    // The front arm and what it holds.
    b.Box("armF", "body", at(-0.18f, 0.45f * H), {0.09f * W, 0.27f * H}, 0.04f, Shade(l.coat, 0.06f),
          {0, 0.11f * H});
    // The hand and the held things are children of "armF", and the clips key the arm alone, so a
    // new item should be attached there as well if it is to move with the arm.
    b.Ellipse("hand", "armF", at(-0.18f, 0.31f * H), {0.08f, 0.08f}, l.skin).pivot = {0, 0.14f * H};
    const Vec2 hand = at(-0.18f, 0.30f * H);
    auto held = [&](std::string name, std::vector<Vec2> pts, Color c, bool outlined = true) {
        // The pivot at 0.58 H is close to the front arm's own, which is 0.45 H + 0.11 H = 0.56 H.
        b.Poly(std::move(name), "armF", std::move(pts), c, at(-0.18f, 0.58f * H), outlined);
    };
    // An empty or unknown name leaves the hand bare.
    if (hold == "lantern" || hold == "bell") {
        if (hold == "lantern") {
            b.Ellipse("lanternGlow", "armF", {hand.x, hand.y - 0.10f}, {0.34f, 0.34f}, Alpha(l.light, 60),
                      false)
                .pivot = {0, 0.38f * H};
            // The pivot is given from the lantern's centre. At height 1, with no hunch or hover,
            // the centre is at 0.20, and 0.38 more gives 0.58, the same point that held uses. The
            // cap gets there with 0.27 + 0.31, so lantern, glow and cap turn together.
            b.Box("lantern", "armF", {hand.x, hand.y - 0.10f}, {0.09f, 0.13f}, 0.02f, l.light,
                  {0, 0.38f * H});
            b.Box("lanternCap", "armF", {hand.x, hand.y - 0.03f}, {0.10f, 0.03f}, 0.01f,
                  Color{0xb0, 0x8d, 0x57}, {0, 0.31f * H});
        } else {
            held("bell",
                 {{hand.x - 0.04f, hand.y - 0.02f},
                  {hand.x + 0.04f, hand.y - 0.02f},
                  {hand.x + 0.09f, hand.y - 0.18f},
                  {hand.x - 0.09f, hand.y - 0.18f}},
                 Color{0xb0, 0x8d, 0x57});
        }
    } else if (hold == "staff") {
        // The corners are offset from the hand directly, so the staff stays upright beside a
        // hunched figure. At height 1 the hand is at 0.30 and the staff runs from 0.02 to 0.70,
        // just clear of the ground.
        held("staff",
             {{hand.x - 0.018f, hand.y + 0.40f * H},
              {hand.x + 0.018f, hand.y + 0.40f * H},
              {hand.x + 0.018f, -0.28f * H + hand.y},
              {hand.x - 0.018f, -0.28f * H + hand.y}},
             Shade(l.trim, -0.3f));
        b.Ellipse("staffTop", "armF", {hand.x, hand.y + 0.42f * H}, {0.08f, 0.08f}, l.trim).pivot = {
            0, 0.12f * H};
    } else if (hold == "chain") {
        // Each link hangs 0.06 lower and 0.03 further forward than the one before it.
        for (int i = 0; i < 4; ++i)
            b.Ellipse("chain" + std::to_string(i), "armF", {hand.x - 0.03f * i, hand.y - 0.05f - 0.06f * i},
                      {0.05f, 0.06f}, Color{0x8a, 0x82, 0x73});
    } else if (hold == "book") {
        b.Box("book", "armF", {hand.x - 0.02f, hand.y + 0.02f}, {0.14f, 0.10f}, 0.01f, l.trim,
              {0, 0.28f * H});
    } else if (hold == "hook") {
        held("hook",
             {{hand.x - 0.02f, hand.y},
              {hand.x + 0.02f, hand.y},
              {hand.x + 0.01f, hand.y - 0.12f},
              {hand.x - 0.08f, hand.y - 0.16f},
              {hand.x - 0.09f, hand.y - 0.12f},
              {hand.x - 0.02f, hand.y - 0.09f}},
             Color{0xc9, 0xc1, 0xb0});
    }
}

// There is no part called "body" here, so Idle breathes through the whole figure instead. The
// names "rat0" to "rat3" are the ones Move looks for; a change in the number of rats has to be
// made in both places.
void Swarm(Builder& b, const Look& l) {
    b.Ellipse("shadow", "", {0, 0.01f}, {0.9f, 0.12f}, Color{0, 0, 0, 90}, false);
    // Order matters: later rats are drawn over earlier ones where they overlap.
    const Vec2 at[] = {{0.22f, 0.10f}, {-0.18f, 0.08f}, {0.02f, 0.20f}, {-0.34f, 0.16f}};
    for (int i = 0; i < 4; ++i) {
        const std::string n = "rat" + std::to_string(i);
        const Vec2 c = at[i];
        const Color fur = Shade(l.coat, 0.06f * (i % 2));
        b.Poly(n + "Tail", "",
               {{c.x + 0.10f, c.y - 0.02f}, {c.x + 0.30f, c.y + 0.06f}, {c.x + 0.10f, c.y + 0.02f}}, l.skin,
               c);
        // The pivot is near the belly line, 0.07 below the centre of a body 0.15 high, so a rat is
        // anchored close to the ground.
        b.Ellipse(n, "", c, {0.26f, 0.15f}, fur).pivot = {0, -0.07f};
        b.Ellipse(n + "Head", n, {c.x - 0.13f, c.y + 0.01f}, {0.12f, 0.09f}, fur);
        b.Ellipse(n + "Ear", n, {c.x - 0.10f, c.y + 0.06f}, {0.05f, 0.05f}, l.skin);
        b.Ellipse(n + "Eye", n, {c.x - 0.15f, c.y + 0.02f}, {0.025f, 0.025f}, l.eye, false);
    }
}

// The size is fixed; this plan does not read a height or a width from the recipe.
void Blob(Builder& b, const json& r, const Look& l) {
    const std::string extra = r.value("extra", std::string());
    const bool clear = extra == "swallowed";
    b.Ellipse("shadow", "", {0, 0.01f}, {0.8f, 0.12f}, Color{0, 0, 0, 90}, false);
    // The hands are added before the body and are rooted at 0.40, behind its outline, so just the
    // part rising above the body's upper edge is seen.
    if (extra == "net")
        for (int i = 0; i < 4; ++i) {
            float x = -0.24f + 0.16f * i;
            b.Poly("hand" + std::to_string(i), "",
                   {{x - 0.03f, 0.40f},
                    {x + 0.03f, 0.40f},
                    {x + 0.06f * (i % 2 ? 1 : -1), 0.78f - 0.05f * (i % 2)},
                    {x, 0.82f}},
                   l.skin, {x, 0.4f});
        }
    b.Poly("body", "",
           {{-0.38f, 0.02f},
            {0.38f, 0.02f},
            {0.36f, 0.30f},
            {0.22f, 0.56f},
            {0.0f, 0.64f},
            {-0.24f, 0.56f},
            {-0.36f, 0.32f}},
           clear ? Alpha(l.coat, 175) : l.coat, {0, 0.02f});
    // Two sets of strips slant in opposite directions and cross to form the mesh. Each A strip
    // runs from x to x + 0.20 on its way up, and each B strip from x + 0.22 back to x.
    if (extra == "net") {
        for (int i = 0; i < 4; ++i) {
            float x = -0.30f + 0.18f * i;
            b.Poly("netA" + std::to_string(i), "body",
                   {{x, 0.04f}, {x + 0.02f, 0.04f}, {x + 0.22f, 0.50f}, {x + 0.20f, 0.50f}}, l.trim,
                   {x, 0.04f}, false);
            b.Poly("netB" + std::to_string(i), "body",
                   {{x + 0.22f, 0.04f}, {x + 0.24f, 0.04f}, {x + 0.02f, 0.50f}, {x, 0.50f}}, l.trim,
                   {x, 0.04f}, false);
        }
    }
    // The contents are drawn after the body, each with an alpha of its own, so they are seen on
    // the see-through shape and not through it.
    if (clear) {
        b.Ellipse("skull", "body", {-0.08f, 0.28f}, {0.14f, 0.12f}, Alpha(Color{0xe3, 0xd4, 0xb9}, 200),
                  false);
        b.Box("bone", "body", {0.12f, 0.16f}, {0.22f, 0.04f}, 0.02f, Alpha(Color{0xc9, 0xc1, 0xb0}, 200), {},
              false);
        b.Ellipse("core", "body", {0.04f, 0.34f}, {0.40f, 0.30f}, Alpha(l.trim, 50), false);
    }
    for (int i = 0; i < 3; ++i)
        b.Ellipse("eye" + std::to_string(i), "body", {-0.16f + 0.14f * i, 0.42f - 0.06f * (i % 2)},
                  {0.05f, 0.05f}, l.eye, false);
}

// The lids and pupils come as nine pairs over one dark shape. Each pupil is a child of its own
// eye, so a key for an eye would take its pupil along.
void Eyes(Builder& b, const Look& l) {
    b.Ellipse("shadow", "", {0, 0.01f}, {0.8f, 0.12f}, Color{0, 0, 0, 110}, false);
    b.Poly("body", "",
           {{-0.40f, 0.10f},
            {-0.30f, 0.60f},
            {-0.10f, 0.86f},
            {0.16f, 0.90f},
            {0.36f, 0.66f},
            {0.42f, 0.20f},
            {0.20f, 0.02f},
            {-0.20f, 0.02f}},
           Alpha(l.coat, 235), {0, 0.02f});
    b.Ellipse("mist", "body", {0, 0.46f}, {0.66f, 0.66f}, Alpha(l.trim, 60), false);
    const Vec2 at[] = {{-0.18f, 0.62f}, {0.10f, 0.70f},  {0.24f, 0.46f}, {-0.04f, 0.40f}, {-0.26f, 0.30f},
                       {0.16f, 0.22f},  {-0.06f, 0.16f}, {0.30f, 0.70f}, {-0.30f, 0.52f}};
    // The count must match the table above. Sizes repeat in threes: s is 0.06, 0.09, 0.12, which
    // makes the eyes 0.09, 0.135 and 0.18 wide.
    for (int i = 0; i < 9; ++i) {
        const std::string n = "eye" + std::to_string(i);
        const float s = 0.06f + 0.03f * (i % 3);
        b.Ellipse(n, "body", at[i], {s * 1.5f, s}, l.eye).pivot = {};
        b.Ellipse(n + "Pupil", n, {at[i].x - 0.01f, at[i].y}, {s * 0.4f, s * 0.7f}, kInkLine, false);
    }
}

void Tentacle(Builder& b, const Look& l) {
    b.Ellipse("shadow", "", {0, 0.02f}, {0.9f, 0.16f}, Color{0, 0, 0, 120}, false);
    b.Ellipse("rift", "", {0, 0.03f}, {0.7f, 0.10f}, Color{0x2a, 0x0c, 0x0a}, false);
    // Every segment becomes the parent of the next, starting from an empty name for the root. That
    // is why Attack needs to turn just "seg1" to swing everything above it.
    std::string parent;
    float y = 0.0f;
    for (int i = 0; i < 6; ++i) {
        const float w = 0.30f - 0.04f * i, h = 0.22f;
        const std::string n = "seg" + std::to_string(i);
        // Each box is 0.03 taller than the step between segments, so neighbours overlap and no gap
        // opens when one of them bends. The pivot is at the foot of the step, where the segment
        // joins the one below.
        b.Box(n, parent, {-0.02f * i, y + h * 0.5f}, {w, h + 0.03f}, w * 0.45f,
              Shade(l.coat, 0.04f * (i % 2)), {0, -h * 0.5f});
        b.Ellipse(n + "Sucker", n, {-0.02f * i - w * 0.28f, y + h * 0.5f}, {w * 0.22f, w * 0.22f}, l.trim);
        parent = n;
        y += h;
    }
    // After six steps y is 1.32, and the tip ends at 1.54. The 0.02 * 5 repeats the sideways shift
    // of the last segment, so it has to change along with the number of segments.
    b.Poly("tip", parent, {{-0.10f - 0.02f * 5, y}, {0.06f - 0.02f * 5, y}, {-0.10f, y + 0.22f}}, l.coat,
           {-0.12f, y});
    // The fourth segment covers 0.66 to 0.88, so this height puts the eye near its middle.
    b.Ellipse("eye", "seg3", {0.0f, 0.78f}, {0.05f, 0.05f}, l.eye, false);
}

// The upper body scales with the height, while the widths and the ragged hem stay fixed. The clips
// of the "watcher" role look for "body", "eye", "eyeGlow" and "pupil", so these names must be
// kept.
void Watcher(Builder& b, const json& r, const Look& l) {
    const float H = r.value("height", 1.9f);
    b.Ellipse("shadow", "", {0, 0.01f}, {1.1f, 0.14f}, Color{0, 0, 0, 140}, false);
    b.Ellipse("aura", "", {0, H * 0.62f}, {1.5f, H * 1.1f}, Alpha(l.eye, 28), false);
    b.Poly("body", "",
           {{-0.22f, H},
            {0.22f, H},
            {0.40f, H * 0.55f},
            {0.56f, 0.02f},
            {0.2f, 0.10f},
            {0.0f, 0.02f},
            {-0.2f, 0.10f},
            {-0.56f, 0.02f},
            {-0.40f, H * 0.55f}},
           l.coat, {0, 0.02f});
    // Folds of the robe catch a little of the eye's light.
    for (int i = 0; i < 3; ++i) {
        // The folds spread towards the hem: one that starts at x = -0.18 ends around -0.288, and
        // the middle one falls straight.
        float x = -0.18f + 0.18f * i;
        b.Poly("fold" + std::to_string(i), "body",
               {{x - 0.015f, H * 0.6f},
                {x + 0.015f, H * 0.6f},
                {x * 1.6f + 0.02f, 0.08f},
                {x * 1.6f - 0.02f, 0.08f}},
               l.trim, {x, H * 0.6f}, false);
    }
    b.Poly("hood", "body",
           {{-0.28f, H * 0.76f},
            {-0.12f, H * 0.98f},
            {0.0f, H * 1.08f},
            {0.12f, H * 0.98f},
            {0.28f, H * 0.76f},
            {0.20f, H * 0.60f},
            {-0.20f, H * 0.60f}},
           Shade(l.coat, 0.12f), {0, H * 0.7f});
    b.Ellipse("face", "body", {0, H * 0.76f}, {0.34f, 0.30f}, Color{0x05, 0x04, 0x06}, false);
    // Drawn over the black face and under the eye. It is a part of its own so that the idle clip
    // can fade it without touching the eye.
    b.Ellipse("eyeGlow", "body", {0, H * 0.76f}, {0.62f, 0.42f}, Alpha(l.eye, 90), false);
    b.Ellipse("eye", "body", {0, H * 0.76f}, {0.28f, 0.13f}, Shade(l.eye, 0.35f));
    b.Ellipse("iris", "eye", {0, H * 0.76f}, {0.12f, 0.12f}, l.eye, false);
    b.Ellipse("pupil", "eye", {0, H * 0.76f}, {0.035f, 0.11f}, kInkLine, false);
    for (int i = 0; i < 4; ++i) {
        float x = -0.36f + 0.24f * i;
        b.Poly("tendril" + std::to_string(i), "body",
               {{x - 0.04f, 0.16f}, {x + 0.04f, 0.16f}, {x + 0.02f, -0.02f}}, l.trim, {x, 0.16f});
    }
}

// ---- effects -------------------------------------------------------------------------------------

void EffectParts(Builder& b, const std::string& plan, const Look& l) {
    // Build sends every plan it does not know here. A name that matches none of these three
    // branches leaves the figure without parts.
    if (plan == "fx_eye") {
        b.Ellipse("glow", "", {0, 0.5f}, {1.2f, 0.7f}, Alpha(l.eye, 60), false);
        b.Ellipse("eye", "", {0, 0.5f}, {0.9f, 0.4f}, l.coat).pivot = {};
        b.Ellipse("iris", "eye", {0, 0.5f}, {0.3f, 0.3f}, l.eye, false);
        b.Ellipse("pupil", "eye", {0, 0.5f}, {0.08f, 0.24f}, kInkLine, false);
    } else if (plan == "fx_hit") {
        b.Poly("burst", "", Star({0, 0.5f}, 8, 0.45f, 0.18f, -90), l.coat, {0, 0.5f}, false);
        // The core is a child of the burst, so the clip's 30 degree turn carries it along; the
        // slash has no parent and keeps its direction.
        b.Poly("core", "burst", Star({0, 0.5f}, 8, 0.22f, 0.10f, -68), l.eye, {0, 0.5f}, false);
        b.Poly("slash", "", {{-0.45f, 0.1f}, {-0.40f, 0.05f}, {0.45f, 0.9f}, {0.40f, 0.95f}}, l.eye,
               {0, 0.5f}, false);
    } else if (plan == "orb") {
        b.Ellipse("halo", "", {0, 0.5f}, {0.7f, 0.7f}, Alpha(l.coat, 70), false);
        b.Ellipse("orb", "", {0, 0.5f}, {0.36f, 0.36f}, l.coat);
        b.Ellipse("shine", "orb", {-0.06f, 0.56f}, {0.12f, 0.10f}, l.eye, false);
    }
}

// ---- clips ---------------------------------------------------------------------------------------

template <class T>
ClipKey KeyOf(float t, std::string part, std::optional<T> ClipKey::*field, T value) {
    // The member pointer picks the one optional field to fill, so a key sets a single property and
    // the others stay empty. An empty part name stands for the whole figure.
    ClipKey k;
    k.t = t;
    k.part = std::move(part);
    k.*field = value;
    return k;
}
ClipKey Offset(float t, std::string part, Vec2 v) { return KeyOf(t, std::move(part), &ClipKey::offset, v); }
ClipKey Turn(float t, std::string part, float deg) {
    return KeyOf(t, std::move(part), &ClipKey::rotation, deg);
}
ClipKey Scale(float t, std::string part, Vec2 s) { return KeyOf(t, std::move(part), &ClipKey::scale, s); }
ClipKey Tint(float t, std::string part, Color c) { return KeyOf(t, std::move(part), &ClipKey::tint, c); }
ClipKey Fade(float t, std::string part, float a) { return KeyOf(t, std::move(part), &ClipKey::alpha, a); }

// A San state adds its own unease to every clip of the curator.
enum class Mood { Calm, Confused, Breaking };

// The added keys land behind the clip's own and out of time order, so this has to run before
// AddClip, which sorts them.
void AddMood(FigureClip& c, Mood mood, bool loops) {
    if (mood == Mood::Calm) return;
    const float L = c.length;
    const Color tint = mood == Mood::Confused ? Color{0xd6, 0xdc, 0xcc} : Color{0xe8, 0xb4, 0xa8};
    // Equal keys at both ends hold the tint for the whole length of the clip.
    c.keys.push_back(Tint(0, "", tint));
    c.keys.push_back(Tint(L, "", tint));
    // Clips that play once get the tint alone. Both looping patterns end on the value they began
    // with, so the loop closes without a jump: the wobble runs 0, 9, 0, -7, 0 degrees, and the
    // first and last tremble keys both have even numbers and so both give -0.012.
    if (!loops) return;
    if (mood == Mood::Confused) {
        // A slow wobble of the head, as if listening to something.
        for (int i = 0; i <= 4; ++i)
            c.keys.push_back(Turn(L * i / 4, "head", i % 2 ? (i == 1 ? 9.0f : -7.0f) : 0.0f));
    } else {
        // A tremble through the whole body and a bowed head.
        for (int i = 0; i <= 12; ++i) c.keys.push_back(Offset(L * i / 12, "", {i % 2 ? 0.012f : -0.012f, 0}));
        c.keys.push_back(Turn(0, "head", 14));
        c.keys.push_back(Turn(L, "head", 14));
    }
}

FigureClip Idle(const FigureRecipe& f, float L = 1.6f) {
    FigureClip c{"idle", L, {}};
    // Plans without a "body", such as the swarm and the tentacle, breathe as a whole, because an
    // empty name means the whole figure.
    const std::string body = f.parts.end() != std::find_if(f.parts.begin(), f.parts.end(),
                                                           [](auto& p) { return p.name == "body"; })
                                 ? "body"
                                 : "";
    // At half time the body is 3 percent wider and 3 percent lower, and it is back to normal at
    // the end. Parts that a plan lacks may be named freely here, since AddClip removes their keys.
    c.keys = {Scale(0, body, {1, 1}),    Scale(L * 0.5f, body, {1.03f, 0.97f}),
              Scale(L, body, {1, 1}),    Turn(0, "armF", 0),
              Turn(L * 0.5f, "armF", 4), Turn(L, "armF", 0),
              Offset(0, "legL", {}),     Offset(L * 0.5f, "legL", {0, 0.02f}),
              Offset(L, "legL", {})};
    return c;
}

FigureClip Move(float L = 0.6f) {
    FigureClip c{"move", L, {}};
    // Five keys cover one full stride. At keys 1 and 3 the figure lifts and the legs are 28
    // degrees apart from rest in opposite directions; keys 0, 2 and 4 pass through rest, so the
    // last pose equals the first.
    for (int i = 0; i <= 4; ++i) {
        const float t = L * i / 4;
        const float s = (i % 2) ? 1.0f : 0.0f;
        const float swing = (i == 1) ? 28.0f : (i == 3) ? -28.0f : 0.0f;
        c.keys.push_back(Offset(t, "", {0, 0.035f * s}));
        c.keys.push_back(Turn(t, "legL", swing));
        c.keys.push_back(Turn(t, "legR", -swing));
        // The front arm swings against "legL" and the back arm with it, both less far than the
        // legs.
        c.keys.push_back(Turn(t, "armF", -swing * 0.8f));
        c.keys.push_back(Turn(t, "armB", swing * 0.6f));
        for (int r = 0; r < 4; ++r)  // the swarm scurries in turn
            c.keys.push_back(Offset(t, "rat" + std::to_string(r), {0, ((i + r) % 2) * 0.04f}));
    }
    // Two equal keys keep the body leaning at one angle for the whole stride.
    c.keys.push_back(Turn(0, "body", -4));
    c.keys.push_back(Turn(L, "body", -4));
    return c;
}

FigureClip Attack(float L = 0.7f) {
    FigureClip c{"attack", L, {}};
    // Wind-up until 35 percent, strike at 55 percent, then a slower return; for a length of 0.7
    // that is 0.245 and 0.385. Forward is -x, so +0.06 draws back and -0.16 lunges. One key list
    // serves several plans: figures with arms use "armF", the tentacle uses "seg1".
    c.keys = {Offset(0, "", {}),
              Offset(L * 0.35f, "", {0.06f, 0}),
              Offset(L * 0.55f, "", {-0.16f, 0}),
              Offset(L, "", {}),
              Turn(0, "body", 0),
              Turn(L * 0.35f, "body", 8),
              Turn(L * 0.55f, "body", -12),
              Turn(L, "body", 0),
              Turn(0, "armF", 0),
              Turn(L * 0.35f, "armF", -80),
              Turn(L * 0.55f, "armF", 70),
              Turn(L, "armF", 0),
              Turn(0, "seg1", 0),
              Turn(L * 0.35f, "seg1", -12),
              Turn(L * 0.55f, "seg1", 20),
              Turn(L, "seg1", 0),
              Scale(0, "", {1, 1}),
              Scale(L * 0.55f, "", {1.06f, 0.96f}),
              Scale(L, "", {1, 1})};
    return c;
}

FigureClip Hit(float L = 0.35f) {
    FigureClip c{"hit", L, {}};
    // The push of 0.08 goes backwards, as figures face -x. All three properties end where they
    // started, so the figure can return to another clip without a jump.
    c.keys = {Tint(0, "", Color::White()),
              Tint(L * 0.15f, "", Color{0xff, 0x8a, 0x7a}),
              Tint(L, "", Color::White()),
              Offset(0, "", {}),
              Offset(L * 0.2f, "", {0.08f, 0}),
              Offset(L, "", {}),
              Scale(0, "", {1, 1}),
              Scale(L * 0.2f, "", {0.94f, 1.04f}),
              Scale(L, "", {1, 1})};
    return c;
}

FigureClip Die(float L = 1.0f) {
    // The last alpha is 0.25 and not 0, so a faint body is still there when the clip ends.
    FigureClip c{"die", L, {}};
    // Falls backwards and slides so the fallen body lies where the figure stood, then fades.
    c.keys = {Turn(0, "", 0),
              Turn(L * 0.6f, "", -82),
              Turn(L, "", -86),
              Offset(0, "", {}),
              Offset(L * 0.6f, "", {-0.5f, 0}),
              Fade(0, "", 1),
              Fade(L * 0.6f, "", 1),
              Fade(L, "", 0.25f),
              Tint(0, "", Color::White()),
              Tint(L, "", Color{0x80, 0x78, 0x70})};
    return c;
}

void AddClip(FigureRecipe& f, FigureClip c) {
    // Lets the shared clips name parts freely. For a swarm, Move loses its leg, arm and body keys
    // and keeps those of the whole figure and the rats. All parts must exist before this is
    // called, or their keys are lost.
    for (auto& k : c.keys)
        if (!k.part.empty() &&
            !std::any_of(f.parts.begin(), f.parts.end(), [&](auto& p) { return p.name == k.part; }))
            k.part = "\x01";  // keys of parts this plan lacks go nowhere
    // Keys were marked first and are removed in one pass here, so the loop above does not change
    // the list it walks over.
    std::erase_if(c.keys, [](const ClipKey& k) { return k.part == "\x01"; });
    // The clips list their keys part by part, not by time. A stable sort keeps keys with equal
    // times in the order they were written.
    std::stable_sort(c.keys.begin(), c.keys.end(), [](auto& a, auto& b) { return a.t < b.t; });
    const std::string name = c.name;
    // A clip already stored under this name is replaced.
    f.clips[name] = std::move(c);
}

void AddRoleClips(FigureRecipe& f, const std::string& role, const std::string& plan) {
    // Four roles have clip sets of their own and return early. Any other role, including a
    // misspelt one, falls through to the five clips at the end.
    if (role == "effect") {
        FigureClip a{"animation", 0.6f, {}};
        if (plan == "fx_eye") {
            a.length = 1.2f;
            // The eye starts as a slit at 5 percent of its height, is open from 0.3 to 0.9 and
            // closes again by 1.2. The glance of the iris to the side falls inside the open time.
            a.keys = {Scale(0, "eye", {1, 0.05f}),
                      Scale(0.3f, "eye", {1, 1}),
                      Scale(0.9f, "eye", {1, 1}),
                      Scale(1.2f, "eye", {1, 0.05f}),
                      Fade(0, "", 0),
                      Fade(0.2f, "", 1),
                      Fade(1.0f, "", 1),
                      Fade(1.2f, "", 0),
                      Offset(0.4f, "iris", {}),
                      Offset(0.7f, "iris", {-0.08f, 0}),
                      Offset(0.9f, "iris", {})};
        } else if (plan == "fx_hit") {
            a.length = 0.4f;
            a.keys = {Scale(0, "", {0.3f, 0.3f}),
                      Scale(0.15f, "", {1.15f, 1.15f}),
                      Scale(0.4f, "", {1.3f, 1.3f}),
                      Turn(0, "burst", 0),
                      Turn(0.4f, "burst", 30),
                      Fade(0, "", 1),
                      Fade(0.2f, "", 1),
                      Fade(0.4f, "", 0)};
        } else {
            a.length = 0.8f;
            a.keys = {Offset(0, "", {}),
                      Offset(0.8f, "", {0, 0.3f}),
                      Scale(0, "", {0.4f, 0.4f}),
                      Scale(0.25f, "", {1.1f, 1.1f}),
                      Scale(0.8f, "", {0.7f, 0.7f}),
                      Fade(0, "", 0.4f),
                      Fade(0.25f, "", 1),
                      Fade(0.8f, "", 0)};
        }
        AddClip(f, a);
        // Added for every effect plan, next to its own "animation" clip.
        FigureClip idle{
            "idle", 1.2f, {Scale(0, "", {1, 1}), Scale(0.6f, "", {1.08f, 1.08f}), Scale(1.2f, "", {1, 1})}};
        AddClip(f, idle);
        return;
    }
    if (role == "watcher") {
        FigureClip idle{
            "idle",
            2.4f,
            {Turn(0, "body", 0), Turn(1.2f, "body", 2), Turn(2.4f, "body", 0), Scale(0, "pupil", {1, 1}),
             Scale(1.2f, "pupil", {1.8f, 0.9f}), Scale(2.4f, "pupil", {1, 1}), Fade(0, "eyeGlow", 0.6f),
             Fade(1.2f, "eyeGlow", 1), Fade(2.4f, "eyeGlow", 0.6f)}};
        AddClip(f, idle);
        // The eye stays a slit until 1.0, when the figure has fully faded in, and opens during the
        // last third.
        FigureClip appear{
            "appear",
            1.5f,
            {Fade(0, "", 0), Fade(1.0f, "", 1), Scale(0, "", {0.9f, 0.6f}), Scale(1.5f, "", {1, 1}),
             Scale(0, "eye", {1, 0.05f}), Scale(1.0f, "eye", {1, 0.05f}), Scale(1.5f, "eye", {1, 1})}};
        AddClip(f, appear);
        return;
    }
    // Tourists get no attack, hit or die clip, so those names are missing from their figures.
    if (role == "tourist") {
        AddClip(f, Idle(f));
        AddClip(f, Move());
        return;
    }
    if (role == "curator") {
        // These suffixes must agree with SanSuffix. Five clips in three moods make fifteen:
        // "idle", "idle2", "idle3" and so on.
        const std::pair<const char*, Mood> moods[] = {
            {"", Mood::Calm}, {"2", Mood::Confused}, {"3", Mood::Breaking}};
        for (auto [suffix, mood] : moods) {
            for (FigureClip c : {Idle(f), Move(), Attack(), Hit(), Die()}) {
                // Worked out before the suffix is added; afterwards the name could be "move2" and
                // the comparison would fail.
                const bool loops = c.name == "idle" || c.name == "move";
                c.name += suffix;
                AddMood(c, mood, loops);
                AddClip(f, std::move(c));
            }
        }
        return;
    }
    AddClip(f, Idle(f));
    AddClip(f, Move());
    AddClip(f, Attack());
    AddClip(f, Hit());
    AddClip(f, Die());
}

FigureRecipePtr Build(const json& r) {
    Builder b;
    b.fig.name = r.value("name", std::string());
    // A recipe without a plan becomes a humanoid and one without a role a monster. A plan matching
    // no name below goes to EffectParts.
    const std::string plan = r.value("plan", std::string("humanoid"));
    const Look l = LookFrom(r);
    if (plan == "humanoid")
        Humanoid(b, r, l);
    else if (plan == "swarm")
        Swarm(b, l);
    else if (plan == "blob")
        Blob(b, r, l);
    else if (plan == "eyes")
        Eyes(b, l);
    else if (plan == "tentacle")
        Tentacle(b, l);
    else if (plan == "watcher")
        Watcher(b, r, l);
    else
        EffectParts(b, plan, l);
    // Comes after the parts, because Idle and AddClip look up part names in the finished list.
    AddRoleClips(b.fig, r.value("role", std::string("monster")), plan);
    return std::make_shared<const FigureRecipe>(std::move(b.fig));
}

// The list keeps the order of the recipes, while the map is sorted for lookup. Its transparent
// comparison lets a string_view be searched without building a string.
struct Library {
    std::vector<std::string> names;
    std::map<std::string, FigureRecipePtr, std::less<>> figures;
};

const Library& Figures() {
    // Built on the first call and kept until the program ends, so recipes are read once and later
    // lookups share the same figures.
    static const Library lib = [] {
        Library l;
        for (const json& r : Recipe("figures").value("figures", json::array())) {
            // Entries that are not objects or carry no name are skipped silently, and a missing
            // "figures" list gives an empty library.
            if (!r.is_object() || !r.contains("name")) continue;
            auto f = Build(r);
            l.names.push_back(f->name);
            l.figures[f->name] = f;
        }
        return l;
    }();
    return lib;
}

}  // namespace

FigureRecipePtr Figure(std::string_view name) {
    const auto& lib = Figures();
    auto it = lib.figures.find(name);
    // Null for an unknown name, so callers have to check; TouristVariantCount uses that null to
    // stop.
    return it == lib.figures.end() ? nullptr : it->second;
}

FigureRecipePtr CuratorFigure() { return Figure("curator"); }
FigureRecipePtr WatcherFigure() { return Figure("watcher"); }

FigureRecipePtr MonsterFigure(std::string_view prefabPath) {
    // The ruins view and the combat view of a kind share one figure.
    for (std::string_view prefix : {"CombatBoss_", "Combat_", "Monster_", "Boss_"})
        if (prefabPath.starts_with(prefix)) {
            // At most one prefix is removed: "Monster_x" and "Combat_x" both end up as "x". Only
            // the view is shortened, not the caller's text, and a path without a prefix is looked
            // up as it stands.
            prefabPath.remove_prefix(prefix.size());
            break;
        }
    return Figure(prefabPath);
}

FigureRecipePtr MonsterFigure(const MonsterDetails& monster) {
    // The combat path is a second chance for when the first path leads to no figure; the result is
    // null if neither does.
    if (auto f = MonsterFigure(monster.prefabPath)) return f;
    return MonsterFigure(monster.combatPrefabPath);
}

int TouristVariantCount() {
    // Counts up from 0 and stops at the first gap: with tourist_0, tourist_1 and tourist_3 the
    // answer is 2, and tourist_3 is not reached.
    int n = 0;
    while (Figure("tourist_" + std::to_string(n))) ++n;
    return n;
}

FigureRecipePtr TouristFigure(int variant) {
    const int n = TouristVariantCount();
    // Must come before the modulo below, which would otherwise divide by zero.
    if (n == 0) return nullptr;
    // Wraps any number into range, negative ones too, since % keeps the sign: with three variants,
    // 7 gives 1, and -1 gives (-1 + 3) % 3 = 2.
    return Figure("tourist_" + std::to_string(((variant % n) + n) % n));
}

std::string_view SanSuffix(PlayerSanState state) {
    // The result is appended to a clip name such as "idle", so it must match the suffixes
    // AddRoleClips gives the curator.
    switch (state) {
        case PlayerSanState::Good:
            return "";
        case PlayerSanState::Confused:
            return "2";
        case PlayerSanState::NearBreakdown:
            return "3";
    }
    // Reached just for a value outside the enum, which is then treated like the good state.
    return "";
}

// Returns a copy in recipe order, so callers may change it without touching the library.
std::vector<std::string> FigureNames() { return Figures().names; }

}  // namespace art
