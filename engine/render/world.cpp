/*
 * Draws the 2D world from components that register themselves in one shared registry when enabled
 * and leave it when disabled. RenderWorld picks a camera, fixes its view for the frame, draws the
 * lit drawables in sorted order, applies the light pass and then draws the unlit ones. The camera
 * helpers move the camera's object beforehand, so the view must be taken after them. A reset hook
 * empties the registry between runs of the engine.
 */
#include "engine/render/world.hpp"

#include <algorithm>
#include <cmath>

#include "engine/base/reset.hpp"
#include "engine/render/light_pass.hpp"
#include "engine/runtime/time.hpp"

namespace engine {

namespace {

// The pointers are not owned. Components must take themselves out in OnDisable before they are
// deleted.
struct WorldRegistry {
    std::vector<std::string> layers{"Default"};
    std::vector<Camera2D*> cameras;
    std::vector<WorldDrawable*> drawables;
    std::vector<Light2D*> lights;
    int next = 0;
    LightPass lightPass;
    Vec2 screen{540, 960};
};

// Built on first use, so code running during static initialisation can reach it in whatever order
// the files start.
WorldRegistry& W() {
    static WorldRegistry w;
    return w;
}

// Keeps an object from being listed, and so drawn or lit, twice if it is enabled again while still
// registered.
template <class T>
void Add(std::vector<T*>& v, T* p) {
    if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}

}  // namespace

// Drawables store the index rather than the name. Set the layers before calling SetSortingLayer,
// because indices taken earlier are not updated.
void SortingLayers::Set(std::vector<std::string> names) {
    if (names.empty()) names.push_back("Default");
    W().layers = std::move(names);
}

int SortingLayers::IndexOf(std::string_view name) {
    auto& l = W().layers;
    for (std::size_t i = 0; i < l.size(); ++i)
        if (l[i] == name) return static_cast<int>(i);
    return 0;
}

// ---- camera ---------------------------------------------------------------------------------

void Camera2D::OnEnable() { Add(W().cameras, this); }
void Camera2D::OnDisable() { std::erase(W().cameras, this); }

void Camera2D::SetScreenSize(Vec2 size) {
    // Ignores a zero or negative size and keeps the last usable one.
    if (size.x > 0 && size.y > 0) W().screen = size;
}

Vec2 Camera2D::ScreenSize() { return W().screen; }

Camera2D* Camera2D::main() {
    Camera2D* first = nullptr;
    for (Camera2D* c : W().cameras) {
        // A component marked for destruction can still be in the list, so it is filtered out here.
        if (!c->isActiveAndEnabled() || c->IsDestroying()) continue;
        if (c->gameObject()->tag() == "MainCamera") return c;
        if (!first) first = c;
    }
    return first;
}

CameraView Camera2D::View() const {
    CameraView v;
    Vector3 p = gameObject()->position();
    v.position = {p.x, p.y};
    v.orthographicSize = orthographicSize;
    v.screen = W().screen;
    return v;
}

void CameraConfiner2D::Confine() {
    // Works on a copy of the polygon that is refreshed after InvalidateCache, which SetPolygon
    // calls itself.
    if (!cacheValid_) {
        cached_ = points_;
        cacheValid_ = true;
    }
    if (cached_.empty()) return;
    Camera2D* cam = GetComponent<Camera2D>();
    CameraView view = cam ? cam->View() : CameraView{};
    // Keeps z, since the polygon limits just x and y.
    Vector3 p = gameObject()->position();
    Vec2 c = ConfineToPolygon({p.x, p.y}, view.HalfExtents(), cached_);
    if (c.x != p.x || c.y != p.y) gameObject()->SetPosition({c.x, c.y, p.z});
}

void CameraFollow2D::LateUpdate() {
    GameObject* t = target.get();
    if (!t) return;
    Vector3 goal = t->position();
    Vector3 p = gameObject()->position();
    // Exponential smoothing, so the path does not depend on the frame rate: the remaining gap
    // shrinks by exp(-3 * time / damping) however the time is split. With damping 0.3 and a 0.1 s
    // frame, k is 1 - exp(-1), about 0.63. After a full damping period about 95% is closed.
    float k = damping <= 0 ? 1.0f : 1.0f - std::exp(-Time::deltaTime() * 3.0f / damping);
    gameObject()->SetPosition({p.x + (goal.x - p.x) * k, p.y + (goal.y - p.y) * k, p.z});
    // Confines after the move, so the result stays in bounds even if the confiner's own LateUpdate
    // ran earlier in the frame.
    if (auto* conf = GetComponent<CameraConfiner2D>(); conf && conf->enabled()) conf->Confine();
}

// ---- drawables ------------------------------------------------------------------------------

void WorldDrawable::OnEnable() {
    // Takes a fresh number on every enable, so a re-enabled drawable goes on top of others with
    // equal layer and order.
    registration_ = W().next++;
    Add(W().drawables, this);
}
void WorldDrawable::OnDisable() { std::erase(W().drawables, this); }

std::vector<WorldDrawable*> WorldDrawable::InOrder() {
    std::vector<WorldDrawable*> out;
    for (WorldDrawable* d : W().drawables)
        if (d->isActiveAndEnabled() && !d->IsDestroying()) out.push_back(d);
    // std::sort does not keep equal elements in place. The registration number breaks ties, so
    // drawables do not swap from frame to frame.
    std::sort(out.begin(), out.end(), [](WorldDrawable* a, WorldDrawable* b) {
        if (a->sortingLayer != b->sortingLayer) return a->sortingLayer < b->sortingLayer;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->registration_ < b->registration_;
    });
    return out;
}

void SpriteRenderer::DrawWorld(WorldDrawContext& ctx) {
    if (!sprite || !sprite->texture) return;
    Vector3 p = gameObject()->position();
    Vector3 s = gameObject()->lossyScale();
    // Mirroring by negative scale is handled by the flip bits below, so the size uses the absolute
    // value. A 64-pixel sprite at 32 pixels per unit and scale 2 is 4 units wide.
    float w = sprite->rect.w / sprite->pixelsPerUnit * std::abs(s.x);
    float h = sprite->rect.h / sprite->pixelsPerUnit * std::abs(s.y);
    // The sprite's pivot sits on the object's position.
    RectF world{p.x - w * sprite->pivot.x, p.y - h * sprite->pivot.y, w, h};
    RectF view = ctx.view.WorldBounds();
    if (world.Right() < view.x || world.x > view.Right() || world.Top() < view.y || world.y > view.Top())
        return;
    RectF dst = ctx.view.WorldRectToScreen(world);
    // A flip flag and a negative scale on the same axis cancel out. Bit 1 mirrors x and bit 2
    // mirrors y.
    int flip = (flipX != (s.x < 0) ? 1 : 0) | (flipY != (s.y < 0) ? 2 : 0);
    // Rotation turns counter-clockwise in the world, clockwise on screen.
    ctx.r.DrawTexture(*sprite->texture, sprite->rect, dst, color, static_cast<Flip>(flip),
                      -gameObject()->rotation(), {sprite->pivot.x, 1 - sprite->pivot.y});
}

void TilemapRenderer::DrawWorld(WorldDrawContext& ctx) {
    if (!layer) return;
    Vector3 p = gameObject()->position();
    // Set right before each draw, so renderers sharing one layer each draw it at their own place.
    // Moving it needs no re-bake, as the chunk textures do not depend on the origin.
    layer->SetOrigin({p.x, p.y});
    layer->Draw(ctx.r, ctx.view);
}

void OutsideCircleRenderer::DrawWorld(WorldDrawContext& ctx) {
    // Uses the component's own centre, not the position of its object.
    Vec2 c = ctx.view.WorldToScreen(center);
    float ppu = ctx.view.PixelsPerUnit();
    float rp = std::max(0.0f, radius * ppu);
    ctx.r.FillOutsideCircle(c, rp, color);
    // The edge grows inwards from the radius: at 96 pixels per unit, radius 10 and width 0.08 give
    // a ring from 952.32 to 960 pixels.
    if (edgeWidth > 0 && edgeColor.a > 0) ctx.r.Ring(c, std::max(0.0f, rp - edgeWidth * ppu), rp, edgeColor);
}

// ---- lights ---------------------------------------------------------------------------------

void Light2D::OnEnable() { Add(W().lights, this); }
void Light2D::OnDisable() { std::erase(W().lights, this); }

std::vector<Light2D*> Light2D::Active() {
    std::vector<Light2D*> out;
    for (Light2D* l : W().lights)
        if (l->isActiveAndEnabled() && !l->IsDestroying()) out.push_back(l);
    return out;
}

void RenderWorld(Renderer2D& r) {
    Camera2D* cam = Camera2D::main();
    if (!cam) return;
    // Runs here as well as in LateUpdate, so moves made in between are also bounded. It must come
    // before View, which reads the position.
    if (auto* conf = cam->GetComponent<CameraConfiner2D>(); conf && conf->enabled()) conf->Confine();
    Camera2D::SetScreenSize(r.OutputSize());
    CameraView view = cam->View();
    WorldDrawContext ctx{r, view};
    auto order = WorldDrawable::InOrder();
    for (WorldDrawable* d : order)
        if (!d->unlit) d->DrawWorld(ctx);
    auto lights = Light2D::Active();
    // With no active light the pass is skipped and the world keeps its full colours.
    if (!lights.empty()) {
        // Global lights add up into the ambient colour; without one the ambient is dark.
        float gr = 0, gg = 0, gb = 0;
        for (Light2D* l : lights)
            if (l->type == Light2D::Type::Global) {
                gr += l->color.r * l->intensity;
                gg += l->color.g * l->intensity;
                gb += l->color.b * l->intensity;
            }
        // Clamps before the cast because sums can pass 255, and converting an out-of-range float
        // to an integer is undefined.
        auto c8 = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f)); };
        LightPass& pass = W().lightPass;
        if (pass.Begin(r, Color{c8(gr), c8(gg), c8(gb)})) {
            float ppu = view.PixelsPerUnit();
            for (Light2D* l : lights) {
                // Global lights are already part of the ambient colour.
                if (l->type != Light2D::Type::Point) continue;
                Vector3 p = l->gameObject()->position();
                pass.AddPointLight(view.WorldToScreen({p.x, p.y}), l->pointLightInnerRadius * ppu,
                                   l->pointLightOuterRadius * ppu, l->color, l->intensity);
            }
            pass.End();
        }
    }
    for (WorldDrawable* d : order)
        if (d->unlit) d->DrawWorld(ctx);
}

}  // namespace engine

namespace engine {
namespace {
[[maybe_unused]] const bool kReset = AddResetHook(ResetStage::Engine, [] {
    // Scenes are gone by now; the light pass keeps its buffers.
    auto& w = W();
    w.layers = {"Default"};
    w.cameras.clear();
    w.drawables.clear();
    w.lights.clear();
    w.next = 0;
    // Takes the size from a fresh registry, so the default stands in one place.
    w.screen = WorldRegistry{}.screen;
});
}  // namespace
}  // namespace engine
