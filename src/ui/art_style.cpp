// The art kit's style tables (from content/art/style.json), its cache and shared helpers.
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"
#include "engine/text/fonts.hpp"
#include "ui/art_internal.hpp"

namespace art {

using nlohmann::json;

namespace {

// A function-local static is built on first use, so code that runs during start-up can reach the
// cache whatever order the globals are built in.
std::map<std::string, TexturePtr, std::less<>>& Textures() {
    static std::map<std::string, TexturePtr, std::less<>> cache;
    return cache;
}

// A missing or unreadable colour comes out as magenta unless the caller passes a fallback.
Color Hex(const json& o, const char* key, Color fallback = Color{255, 0, 255}) {
    return ColorField(o, key, fallback);
}

void ReadTones(const json& o, SurfaceTones& s) {
    s.floorDark = Hex(o, "floorDark");
    s.floorMid = Hex(o, "floorMid");
    s.floorLight = Hex(o, "floorLight");
    s.wallDark = Hex(o, "wallDark");
    s.wallMid = Hex(o, "wallMid");
    s.wallLight = Hex(o, "wallLight");
    s.wallTop = Hex(o, "wallTop");
}

// The braces fill QualityStyle by position, so this order has to follow the order of its fields.
QualityStyle QualityFrom(const json& q) {
    return {Hex(q, "frame"), Hex(q, "light"), Hex(q, "fill"), Hex(q, "glyph")};
}

}  // namespace

// Each stem is read and parsed once. The returned reference stays valid while later stems are
// added, because std::map does not move its nodes.
const json& Recipe(std::string_view stem) {
    static std::map<std::string, json, std::less<>> parsed;
    auto it = parsed.find(stem);
    if (it != parsed.end()) return it->second;
    json j = json::parse(RecipeText(stem), nullptr, false);
    // With exceptions turned off, a parse failure gives a discarded value, which is not an object
    // and lands here too. The empty object is stored like any other result, so the warning appears
    // once per stem and lookups with defaults keep working.
    if (!j.is_object()) {
        engine::Log::Warning("[美术] 配方无法读取: " + std::string(stem));
        j = json::object();
    }
    return parsed.emplace(std::string(stem), std::move(j)).first->second;
}

// The fallback covers a value that is no object, an absent key, an entry that is not a string and
// a string that Color::Parse rejects.
Color ColorField(const json& object, const char* key, Color fallback) {
    if (!object.is_object()) return fallback;
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return fallback;
    return Color::Parse(it->get<std::string>()).value_or(fallback);
}

// The key must name everything the picture depends on, since a hit returns the stored picture
// without calling make. A null result is stored as well and is not retried until ClearCache. make
// may itself call Cached, because the iterator is not used after it returns.
TexturePtr Cached(const std::string& key, const std::function<TexturePtr()>& make) {
    auto& cache = Textures();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    TexturePtr t = make();
    cache.emplace(key, t);
    return t;
}

// Only pictures are dropped; parsed recipes and the style tables live in their own statics and
// stay.
void ClearCache() { Textures().clear(); }

// Returns null for empty text, when the fonts fail to start or when rendering fails, so callers
// have to check.
TexturePtr Glyph(std::string_view text, float pixelHeight, bool serif) {
    if (text.empty() || !engine::Fonts::Init()) return nullptr;
    engine::TextStyle st;
    st.face = serif ? engine::FontFace::Serif : engine::FontFace::Sans;
    st.fontSize = pixelHeight;
    st.color = Color::White();
    st.wrap = false;
    st.rich = false;
    auto r = engine::RenderText(text, st, 1.0f, 0);
    return r ? r->texture : nullptr;
}

std::string FirstCharacter(std::string_view name) {
    if (name.empty()) return {};
    // Without the cast, a signed char would make bytes from 0x80 up negative, and they would pass
    // as one-byte characters.
    auto lead = static_cast<unsigned char>(name[0]);
    // The UTF-8 lead byte gives the length: 0xE7 is below 0xF0, so three bytes are taken. The min
    // below keeps a name cut off inside a character within its bounds.
    std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return std::string(name.substr(0, std::min(n, name.size())));
}

// Maps unit coordinates onto the box: in a box at (10, 20) sized 40 by 30, the point (0.5, 1)
// becomes (30, 50).
std::vector<Vec2> InBox(const engine::RectF& r, std::initializer_list<Vec2> unit) {
    std::vector<Vec2> out;
    out.reserve(unit.size());
    for (Vec2 p : unit) out.push_back({r.x + p.x * r.w, r.y + p.y * r.h});
    return out;
}

std::vector<Vec2> Star(Vec2 c, int points, float outer, float inner, float turnDeg) {
    std::vector<Vec2> out;
    // An inner radius of zero, or one not below outer, gives a plain polygon. Otherwise 4 points
    // make 8 corners, 45 degrees apart, alternating between outer and inner.
    const bool star = inner > 0 && inner < outer;
    const int n = star ? points * 2 : points;
    for (int i = 0; i < n; ++i) {
        float a = (turnDeg + 360.0f * i / n) * std::numbers::pi_v<float> / 180.0f;
        float rr = star && (i % 2) ? inner : outer;
        out.push_back({c.x + std::cos(a) * rr, c.y + std::sin(a) * rr});
    }
    return out;
}

// The rim goes down first, centred on the edges at double width. The fill then covers its inner
// half, so a rimWidth of 3 shows about 3 pixels outside the shape. The modulo joins the last
// corner to the first.
void InkPolygon(engine::Texture& t, const std::vector<Vec2>& pts, Color fill, Color rim, float rimWidth) {
    if (pts.size() < 3) return;
    if (rimWidth > 0)
        for (std::size_t i = 0; i < pts.size(); ++i)
            engine::art::Line(t, pts[i], pts[(i + 1) % pts.size()], rimWidth * 2, rim);
    engine::art::FillPolygon(t, pts, fill);
}

void InkCircle(engine::Texture& t, Vec2 c, float r, Color fill, Color rim, float rimWidth) {
    if (rimWidth > 0) engine::art::FillCircle(t, c, r + rimWidth, rim);
    engine::art::FillCircle(t, c, r, fill);
}

void TopLight(engine::Texture& t, float strength) {
    const int w = t.Width(), h = t.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c = t.GetPixel(x, y);
            if (c.a == 0) continue;
            // Upper left is lit, lower right falls into shade.
            float d = ((x + 0.5f) / w - 0.5f) * 0.6f + ((y + 0.5f) / h - 0.5f);
            Color s = engine::Shade(c, -d * strength);
            s.a = c.a;
            t.SetPixel(x, y, s);
        }
}

// The source is left alone, and the padded copy grows by pad on each side: 64 pixels with a pad of
// 6 become 76. The outline comes before the shadow so that the shadow follows the outlined shape.
TexturePtr Finish(const engine::Texture& t, float outline, int pad) {
    auto padded = engine::Texture::Create(t.Width() + 2 * pad, t.Height() + 2 * pad);
    engine::art::Stamp(*padded, t, pad, pad);
    if (outline > 0) engine::art::Outline(*padded, outline, kInkLine);
    auto out = engine::art::WithShadow(*padded, {0, outline + 1.5f}, outline + 2.5f, Color{0, 0, 0, 150}, 0);
    out->Apply();
    return out;
}

// ---- style tables ----------------------------------------------------------------------------

const QualityStyle& QualityColors(ItemQuality quality) {
    static const std::vector<QualityStyle> styles = [] {
        std::vector<QualityStyle> v;
        for (const json& q : Recipe("style").value("quality", json::array())) v.push_back(QualityFrom(q));
        // Filling up to five entries keeps every index from the clamp below valid, even when the
        // recipe has no quality list.
        while (v.size() < 5)
            v.push_back({Color{140, 133, 119}, Color{201, 193, 176}, Color{43, 38, 32}, kParchment});
        return v;
    }();
    auto i = static_cast<std::size_t>(std::clamp(static_cast<int>(quality), 0, 4));
    return styles[i];
}

const std::vector<MapStyle>& Maps() {
    static const std::vector<MapStyle> maps = [] {
        std::vector<MapStyle> v;
        for (const json& m : Recipe("style").value("maps", json::array())) {
            MapStyle s;
            s.code = m.value("code", 0);
            s.name = m.value("name", std::string());
            s.floorKind = m.value("floor", std::string("cobble"));
            s.wallKind = m.value("wall", std::string("brick"));
            ReadTones(m, s);
            s.accent = Hex(m, "accent");
            s.fog = Hex(m, "fog");
            s.voidColor = Hex(m, "void");
            v.push_back(std::move(s));
        }
        // MapColors falls back to front(), so the list must never be empty.
        if (v.empty()) v.push_back(MapStyle{});
        return v;
    }();
    return maps;
}

// The first entry with the code wins; an unknown code gets the first map's colours.
const MapStyle& MapColors(int mapCode) {
    for (const MapStyle& m : Maps())
        if (m.code == mapCode) return m;
    return Maps().front();
}

const MuseumStyle& MuseumColors() {
    static const MuseumStyle style = [] {
        // value() returns a temporary, and binding it to a const reference keeps it alive to the
        // end of the lambda.
        const json& m = Recipe("style").value("museum", json::object());
        MuseumStyle s;
        ReadTones(m, s);
        s.rug = Hex(m, "rug");
        s.rugEdge = Hex(m, "rugEdge");
        s.brass = Hex(m, "brass");
        s.glass = Hex(m, "glass");
        s.wood = Hex(m, "wood");
        s.woodLight = Hex(m, "woodLight");
        s.velvet = Hex(m, "velvet");
        s.lamp = Hex(m, "lamp");
        s.plant = Hex(m, "plant");
        s.stone = Hex(m, "stone");
        return s;
    }();
    return style;
}

}  // namespace art

namespace {
// Pictures drawn so far.
[[maybe_unused]] const bool kReset =
    engine::AddResetHook(engine::ResetStage::Game, [] { art::ClearCache(); });
}  // namespace
