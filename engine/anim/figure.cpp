/*
 * Turns JSON text into a figure recipe of simple shapes and keyframed clips, plays clips on
 * numbered tracks and draws the posed figure as triangles. ParseFigure checks the data and sorts
 * the keys once, and the sampling code relies on that order. The animator stores only playback
 * state; poses are sampled from the recipe at each track's current time and composed over all
 * tracks. Drawing sends every outline point through the pose of its part, then those of its
 * parents, then that of the empty part name, which moves the whole figure. The figure must be set
 * before an animation is chosen, because clip names are looked up in it.
 */
#include "engine/anim/figure.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

#include "engine/base/log.hpp"
#include "engine/render/camera_math.hpp"
#include "engine/render/renderer2d.hpp"

namespace engine {
namespace {

using nlohmann::json;

// Smoothstep on 0 to 1: the slope is zero at both ends, so motion eases out of one key and into
// the next. 0.25 becomes 0.15625 and 0.5 stays 0.5.
float Smooth(float x) { return x * x * (3 - 2 * x); }

// Finds the last key at or before t and the first one after it, counting only keys of this part
// that set the wanted property. Each property thus has its own timeline, and a key without a
// rotation does not disturb the rotation. Before the first key and after the last the nearest
// value holds; with no key at all the fallback is returned. The keys must be in ascending time.
template <class T, class Get, class Mix>
T Interpolate(const std::vector<ClipKey>& keys, std::string_view part, float t, T fallback, Get get,
              Mix mix) {
    const ClipKey* prev = nullptr;
    const ClipKey* next = nullptr;
    for (const ClipKey& k : keys) {
        if (k.part != part || !get(k)) continue;
        if (k.t <= t)
            prev = &k;
        else if (!next)
            next = &k;
    }
    if (!prev && !next) return fallback;
    if (!prev) return *get(*next);
    if (!next) return *get(*prev);
    float span = next->t - prev->t;
    // With rotation 0 at time 0 and 40 at time 2, t = 0.5 gives x = 0.25, eased to 0.15625, and so
    // a rotation of 6.25.
    float x = span > 0 ? std::clamp((t - prev->t) / span, 0.0f, 1.0f) : 1.0f;
    return mix(*get(*prev), *get(*next), Smooth(x));
}

// Adds offsets and rotations and multiplies the rest, field by field. The offset of one pose is
// not turned or scaled by the other; for nested parts the poses are applied to the point one after
// another instead.
PartPose Compose(const PartPose& a, const PartPose& b) {
    PartPose p;
    p.offset = a.offset + b.offset;
    p.scale = {a.scale.x * b.scale.x, a.scale.y * b.scale.y};
    p.rotation = a.rotation + b.rotation;
    p.tint = a.tint * b.tint;
    p.alpha = a.alpha * b.alpha;
    return p;
}

// Scales about the anchor, rotates about it in degrees, and only then adds the offset, so the
// offset is neither scaled nor turned. With the anchor at the origin, scale 2 and rotation 90, the
// point (1, 0) goes to (0, 2).
Vec2 Apply(const PartPose& pose, Vec2 p, Vec2 anchor) {
    Vec2 q = p - anchor;
    q = {q.x * pose.scale.x, q.y * pose.scale.y};
    float a = pose.rotation * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(a), s = std::sin(a);
    q = {q.x * c - q.y * s, q.x * s + q.y * c};
    return q + anchor + pose.offset;
}

// Returns the points in order around the shape, relative to the part's center, which the caller
// adds. A positive grow pushes them outward and is used for the rim.
std::vector<Vec2> Outline(const FigurePart& part, float grow) {
    std::vector<Vec2> pts;
    switch (part.shape) {
        case PartShape::Ellipse: {
            const int n = 28;
            float rx = part.size.x * 0.5f + grow, ry = part.size.y * 0.5f + grow;
            for (int i = 0; i < n; ++i) {
                float a = 2 * std::numbers::pi_v<float> * i / n;
                pts.push_back({std::cos(a) * rx, std::sin(a) * ry});
            }
            break;
        }
        case PartShape::RoundedRect: {
            float hx = part.size.x * 0.5f + grow, hy = part.size.y * 0.5f + grow;
            // The radius grows with the box, so the rim keeps its width around the corners, and is
            // capped at half the shorter side: a 40 x 20 box with radius 15 gets 10.
            float r = std::clamp(part.radius + grow, 0.0f, std::min(hx, hy));
            const Vec2 corners[4] = {
                {hx - r, hy - r}, {-(hx - r), hy - r}, {-(hx - r), -(hy - r)}, {hx - r, -(hy - r)}};
            for (int c = 0; c < 4; ++c)
                for (int i = 0; i <= 6; ++i) {
                    // Corner c covers the quarter turn that starts at c times 90 degrees, which
                    // must match the order of the corners array. With r = 0 the seven points
                    // coincide and the extra triangles have no area.
                    float a = std::numbers::pi_v<float> * 0.5f * (c + i / 6.0f);
                    pts.push_back(corners[c] + Vec2{std::cos(a) * r, std::sin(a) * r});
                }
            break;
        }
        case PartShape::Polygon: {
            Vec2 mid;
            for (auto p : part.points) mid += p;
            if (!part.points.empty()) mid = mid / static_cast<float>(part.points.size());
            for (auto p : part.points) {
                // Each point moves away from the mean of all points by grow: with the mean at the
                // origin, (3, 4) and grow 1 give (3.6, 4.8). A point on the mean has no direction
                // and stays.
                Vec2 d = p - mid;
                float len = d.Length();
                pts.push_back(len > 0 ? p + d * (grow / len) : p);
            }
            break;
        }
    }
    return pts;
}

// A missing key gives a shared null value, which the type checks of the callers turn into "not
// set". Otherwise the reference points into o, so o must outlive it.
const json& Field(const json& o, const char* key) {
    static const json kNull;
    if (!o.is_object()) return kNull;
    auto it = o.find(key);
    return it == o.end() ? kNull : *it;
}

std::optional<Color> ColorOf(const json& j) {
    if (!j.is_string()) return std::nullopt;
    return Color::Parse(j.get<std::string>());
}

std::optional<Vec2> VecOf(const json& j) {
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number())
        return Vec2{j[0].get<float>(), j[1].get<float>()};
    return std::nullopt;
}

}  // namespace

// Samples the five properties independently; one that no key sets keeps the PartPose default. Part
// names must match exactly, so the empty name picks up the keys written without a part.
PartPose FigureClip::Sample(std::string_view part, float t) const {
    PartPose p;
    auto mixV = [](Vec2 a, Vec2 b, float x) { return Vec2::Lerp(a, b, x); };
    auto mixF = [](float a, float b, float x) { return a + (b - a) * x; };
    p.offset = Interpolate(
        keys, part, t, p.offset, [](const ClipKey& k) { return k.offset; }, mixV);
    p.scale = Interpolate(
        keys, part, t, p.scale, [](const ClipKey& k) { return k.scale; }, mixV);
    p.rotation = Interpolate(
        keys, part, t, p.rotation, [](const ClipKey& k) { return k.rotation; }, mixF);
    p.alpha = Interpolate(
        keys, part, t, p.alpha, [](const ClipKey& k) { return k.alpha; }, mixF);
    p.tint = Interpolate(
        keys, part, t, p.tint, [](const ClipKey& k) { return k.tint; },
        [](Color a, Color b, float x) { return Color::Lerp(a, b, x); });
    return p;
}

const FigureClip* FigureRecipe::Clip(std::string_view name) const {
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : &it->second;
}

float FigureRecipe::ClipLength(std::string_view name) const {
    const FigureClip* c = Clip(name);
    return c ? c->length : 0.0f;
}

// Builds a local recipe and moves it to out only at the end, so a failed parse leaves out as it
// was. The error pointer may be null.
bool ParseFigure(std::string_view text, FigureRecipe& out, std::string* error) {
    // With exceptions switched off, malformed text gives a discarded value, which is not an object
    // and fails the check below.
    json j = json::parse(text, nullptr, false);
    auto fail = [&](std::string msg) {
        if (error) *error = std::move(msg);
        return false;
    };
    if (!j.is_object()) return fail("not a JSON object");
    FigureRecipe f;
    f.name = j.value("name", std::string());
    // Inside this block value() throws when a key exists with an unsuitable type; the catch turns
    // that into an ordinary failure with the library's message.
    try {
        for (const json& pj : j.value("parts", json::array())) {
            FigurePart p;
            p.name = pj.value("name", std::string());
            p.parent = pj.value("parent", std::string());
            std::string shape = pj.value("shape", std::string("ellipse"));
            if (shape == "ellipse" || shape == "circle")
                p.shape = PartShape::Ellipse;
            else if (shape == "roundrect" || shape == "rect")
                p.shape = PartShape::RoundedRect;
            else if (shape == "polygon")
                p.shape = PartShape::Polygon;
            else
                return fail("unknown shape " + shape);
            if (auto v = VecOf(Field(pj, "center"))) p.center = *v;
            if (auto v = VecOf(Field(pj, "size"))) p.size = *v;
            if (pj.contains("radius") && pj["radius"].is_number()) {
                p.radius = pj["radius"].get<float>();
                // For a circle the radius overrides a size read earlier: radius 12 gives 24 x 24.
                if (shape == "circle") p.size = {p.radius * 2, p.radius * 2};
            }
            if (auto v = VecOf(Field(pj, "pivot"))) p.pivot = *v;
            // Entries that are not pairs of numbers are dropped, and the check for three points
            // counts only what is left.
            for (const json& q : pj.value("points", json::array()))
                if (auto v = VecOf(q)) p.points.push_back(*v);
            if (p.shape == PartShape::Polygon && p.points.size() < 3)
                return fail("polygon " + p.name + " needs 3 points");
            // A missing colour keeps the default, but one that is present and unreadable fails the
            // parse. An unreadable outline, by contrast, just means no outline.
            if (auto c = ColorOf(Field(pj, "color")))
                p.color = *c;
            else if (pj.contains("color"))
                return fail("bad colour in part " + p.name);
            p.outline = ColorOf(Field(pj, "outline"));
            if (pj.contains("outlineWidth") && pj["outlineWidth"].is_number())
                p.outlineWidth = pj["outlineWidth"].get<float>();
            f.parts.push_back(std::move(p));
        }
        // Checked after all parts are read, so a part may name a parent that is listed later.
        for (const auto& p : f.parts)
            if (!p.parent.empty() && std::none_of(f.parts.begin(), f.parts.end(),
                                                  [&](const FigurePart& q) { return q.name == p.parent; }))
                return fail("part " + p.name + " has an unknown parent " + p.parent);
        const json clips = j.value("clips", json::object());
        for (auto& [name, cj] : clips.items()) {
            FigureClip c;
            c.name = name;
            c.length = cj.value("length", 1.0f);
            // Looping takes the remainder by this length, so zero or less is refused.
            if (!(c.length > 0)) return fail("clip " + name + " needs a positive length");
            for (const json& kj : cj.value("keys", json::array())) {
                ClipKey k;
                k.t = kj.value("t", 0.0f);
                k.part = kj.value("part", std::string());
                k.offset = VecOf(Field(kj, "offset"));
                k.scale = VecOf(Field(kj, "scale"));
                if (kj.contains("rotation") && kj["rotation"].is_number())
                    k.rotation = kj["rotation"].get<float>();
                if (kj.contains("alpha") && kj["alpha"].is_number()) k.alpha = kj["alpha"].get<float>();
                k.tint = ColorOf(Field(kj, "tint"));
                c.keys.push_back(std::move(k));
            }
            // Interpolate depends on this order. The sort is stable, so of two keys at the same
            // time the one written later wins once that time is reached.
            std::stable_sort(c.keys.begin(), c.keys.end(), [](auto& a, auto& b) { return a.t < b.t; });
            f.clips.emplace(name, std::move(c));
        }
    } catch (const json::exception& e) {
        return fail(e.what());
    }
    out = std::move(f);
    return true;
}

// ---- animator ----

TrackEntry* FigureAnimator::SetAnimation(int track, std::string_view name, bool loop) {
    const FigureClip* clip = figure ? figure->Clip(name) : nullptr;
    // An unknown name leaves whatever the track is playing untouched.
    if (!clip) {
        Log::Warning("Animation not found: " + std::string(name));
        return nullptr;
    }
    TrackEntry& e = tracks_[track];
    // The fresh entry clears time, completion and callback of the previous clip, so a callback has
    // to be set again through the returned pointer.
    e = TrackEntry{};
    e.animation = std::string(name);
    e.loop = loop;
    e.length = clip->length;
    return &e;
}

TrackEntry* FigureAnimator::Current(int track) {
    auto it = tracks_.find(track);
    return it == tracks_.end() ? nullptr : &it->second;
}

void FigureAnimator::ClearTrack(int track) { tracks_.erase(track); }
void FigureAnimator::ClearTracks() { tracks_.clear(); }

void FigureAnimator::Update(float dt) {
    // The track numbers are copied first and each is looked up again below, because a callback may
    // add or clear tracks while the loop runs.
    std::vector<int> ids;
    for (auto& [id, e] : tracks_) ids.push_back(id);
    for (int id : ids) {
        auto it = tracks_.find(id);
        if (it == tracks_.end()) continue;
        TrackEntry& e = it->second;
        // A finished clip that does not loop stays on its track and holds its last pose, without
        // calling back again.
        if (e.complete && !e.loop) continue;
        // A negative step or time scale counts as zero, so clips never run backwards.
        e.time += std::max(0.0f, dt * timeScale * e.timeScale);
        if (e.length <= 0 || e.time < e.length) continue;
        if (e.loop) {
            // Keeps the overshoot, so the loop does not drift: time 4.5 with length 2 continues at
            // 0.5. The callback runs once for this update even though two laps have passed.
            e.time = std::fmod(e.time, e.length);
        } else {
            e.time = e.length;
            e.complete = true;
        }
        // The callback may replace this track's clip; copy it before calling.
        if (auto cb = e.onComplete) cb(e);
    }
}

PartPose FigureAnimator::PoseOf(std::string_view part) const {
    PartPose pose;
    if (!figure) return pose;
    // A track whose clip the current figure lacks adds nothing, which can happen when the figure
    // is exchanged during play.
    for (const auto& [id, e] : tracks_)
        if (const FigureClip* c = figure->Clip(e.animation)) pose = Compose(pose, c->Sample(part, e.time));
    return pose;
}

void FigureAnimator::Draw(Renderer2D& r, const CameraView& view, Vec2 world, float scale, Color tint,
                          float alpha) const {
    if (!figure) return;
    const PartPose whole = PoseOf("");
    std::vector<SDL_Vertex> verts;
    // Each part's pose and parent once per draw: sampling the clips per vertex cost more than
    // drawing the figure.
    const auto& parts = figure->parts;
    // The first part of that name wins. The -1 for no match ends the climb through the parents
    // below.
    auto findPart = [&](std::string_view n) -> int {
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (parts[i].name == n) return static_cast<int>(i);
        return -1;
    };
    std::vector<PartPose> poses(parts.size());
    std::vector<int> parentOf(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        poses[i] = PoseOf(parts[i].name);
        parentOf[i] = findPart(parts[i].parent);
    }
    // Parts are drawn in recipe order, later ones over earlier ones. Poses and parentOf run
    // parallel to parts and share its index.
    for (std::size_t index = 0; index < parts.size(); ++index) {
        const FigurePart& part = parts[index];
        const PartPose& own = poses[index];
        // Alpha comes from the caller, the whole figure and the part itself. Parents pass on their
        // movement but not their alpha or tint.
        const float a = std::clamp(alpha * whole.alpha * own.alpha, 0.0f, 1.0f);
        if (a <= 0.002f) continue;
        auto toScreen = [&](Vec2 local) {
            // The part's own pose comes first, about its pivot, and then each parent's about the
            // parent's pivot, so a child turns by itself and still follows its parent.
            Vec2 p = Apply(own, local + part.center, part.center + part.pivot);
            // Parsing accepts a part that names itself as parent, or a ring of parents. The limit
            // ends such a climb after eight steps, and also means that deeper ancestors have no
            // effect.
            int guard = 0;
            for (int up = parentOf[index]; up >= 0 && guard < 8; up = parentOf[up], ++guard)
                p = Apply(poses[up], p, parts[up].center + parts[up].pivot);
            p = Apply(whole, p, {0, 0});
            // Mirrored after all poses and before the world position is added, so the figure turns
            // around in place.
            if (flipX) p.x = -p.x;
            return view.WorldToScreen(world + p * scale);
        };
        // Fills the outline as a fan around the mean of its points, with the remainder closing the
        // last edge; 28 points give 84 vertices. This suits convex shapes and others whose every
        // edge can be seen from the mean.
        auto fill = [&](const std::vector<Vec2>& pts, Color c) {
            if (pts.size() < 3) return;
            verts.clear();
            Vec2 mid;
            for (auto q : pts) mid += q;
            mid = mid / static_cast<float>(pts.size());
            Vec2 sm = toScreen(mid);
            SDL_Color sc{c.r, c.g, c.b, c.a};
            for (std::size_t i = 0; i < pts.size(); ++i) {
                Vec2 p0 = toScreen(pts[i]), p1 = toScreen(pts[(i + 1) % pts.size()]);
                verts.push_back({{sm.x, sm.y}, sc, {0, 0}});
                verts.push_back({{p0.x, p0.y}, sc, {0, 0}});
                verts.push_back({{p1.x, p1.y}, sc, {0, 0}});
            }
            r.Triangles(verts);
        };
        Color body = (part.color * own.tint * whole.tint * tint).MulAlpha(a);
        // The rim is the same shape grown by outlineWidth and filled first; the body then covers
        // its middle. In the other order the rim would hide the body. The part's own tint colours
        // only the body.
        if (part.outline)
            fill(Outline(part, part.outlineWidth), (*part.outline * whole.tint * tint).MulAlpha(a));
        fill(Outline(part, 0), body);
    }
}

}  // namespace engine
