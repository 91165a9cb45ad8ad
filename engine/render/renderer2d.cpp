/*
 * Draws rectangles, shapes, sprites and render targets through SDL under stacks of clips, alpha
 * factors and targets. Shapes gather vertices and indices in shared buffers that Submit draws and
 * empties, so the next shape can count its indices from zero; rectangles and textures bypass those
 * buffers. A frame's clear can be held back by DeferClear, to be dropped if an opaque fill covers
 * the whole output and put out before other drawing if not. On a software renderer, FillRect first
 * tries quicker routes: writing the surface's pixels itself, or copying from a cached texture of
 * one colour.
 */
#include "engine/render/renderer2d.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Maps a renderer to the surface it draws into. The pointers are borrowed: nothing here frees a
// surface.
std::unordered_map<SDL_Renderer*, SDL_Surface*>& SoftwareSurfaces() {
    static std::unordered_map<SDL_Renderer*, SDL_Surface*> surfaces;
    return surfaces;
}
}  // namespace

// Passing null forgets the renderer. Do that before the surface is freed, since FillDirect follows
// the stored pointer without another check.
void Renderer2D::SetSoftwareSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (surface)
        SoftwareSurfaces()[renderer] = surface;
    else
        SoftwareSurfaces().erase(renderer);
}

// Returns true when the fill is done, which includes having nothing visible to fill, and false
// when the caller must go through SDL. Pixels are overwritten without blending, so FillRect comes
// here with opaque colours.
bool Renderer2D::FillDirect(const RectF& r, SDL_Color c) {
    auto it = SoftwareSurfaces().find(renderer_);
    // While a render target is set, drawing belongs in that texture, and writing to the surface
    // would put it in the wrong place.
    if (it == SoftwareSurfaces().end() || !targets_.empty() || SDL_GetRenderTarget(renderer_)) return false;
    SDL_Surface* surface = it->second;
    // The loop below writes whole 32-bit pixels through the surface's pointer, which SDL
    // guarantees to be valid only for surfaces that need no locking.
    if (surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return false;
    // The pixels SDL's software fill covers: position and size each truncated, at least one pixel.
    SDL_Rect rect{static_cast<int>(r.x), static_cast<int>(r.y), std::max(static_cast<int>(r.w), 1),
                  std::max(static_cast<int>(r.h), 1)};
    SDL_Rect bounds{0, 0, surface->w, surface->h};
    // SDL's clip has no effect on direct writes, so it is applied by hand.
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect clip;
        SDL_RenderGetClipRect(renderer_, &clip);
        if (!SDL_IntersectRect(&bounds, &clip, &bounds)) return true;
    }
    if (!SDL_IntersectRect(&rect, &bounds, &rect)) return true;
    // Whatever SDL still holds must land first.
    SDL_RenderFlush(renderer_);
    const Uint32 value = SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a);
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        // The pitch counts bytes and may include padding, so the row is found on a byte pointer
        // before x is added in pixels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        std::fill_n(row + rect.x, rect.w, value);
    }
    return true;
}

SDL_BlendMode ToSdl(BlendMode m) {
    switch (m) {
        case BlendMode::Add:
            return SDL_BLENDMODE_ADD;
        case BlendMode::Multiply:
            return SDL_BLENDMODE_MOD;
        case BlendMode::None:
            return SDL_BLENDMODE_NONE;
        default:
            return SDL_BLENDMODE_BLEND;
    }
}

RenderTarget::~RenderTarget() { Release(); }

void RenderTarget::Release() {
    // Only while its renderer is still the one it was made for; a destroyed renderer freed it.
    if (texture_ && owner_ && RendererGeneration(owner_) == generation_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    owner_ = nullptr;
    width_ = height_ = 0;
}

// Keeps the texture while renderer, generation and size all match; otherwise replaces it, and the
// old contents are lost. Sizes below 1 become 1. On failure the target is left empty.
bool RenderTarget::Ensure(SDL_Renderer* renderer, int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    std::uint64_t gen = UseRenderer(renderer);
    // The pointer alone is not enough: a new renderer can be given the address of a destroyed one.
    if (texture_ && owner_ == renderer && generation_ == gen && width_ == width && height_ == height)
        return true;
    Release();
    // Set only after Release, which compares the old generation to decide whether the old texture
    // still exists.
    generation_ = gen;
    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture_) return false;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    owner_ = renderer;
    width_ = width;
    height_ = height;
    return true;
}

Renderer2D::Renderer2D(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0)
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    verts_.reserve(1024);
    idx_.reserve(2048);
}

// Gives the size of the current render target if there is one, so the answer changes between
// PushTarget and PopTarget.
Vec2 Renderer2D::OutputSize() const {
    if (SDL_Texture* t = SDL_GetRenderTarget(renderer_)) {
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Applies the alpha stack to a colour: alpha 200 under a factor of 0.5 becomes 100. Red, green and
// blue are left as they are.
SDL_Color Renderer2D::Sc(Color c) const {
    float a = Alpha();
    return SDL_Color{c.r, c.g, c.b, static_cast<std::uint8_t>(std::lround(c.a * a))};
}

// A radius of 40 gives 30 segments; small circles keep 12, and from a radius of 128 the count
// stays at 96.
int Renderer2D::SegmentsFor(float radius) {
    return std::clamp(static_cast<int>(std::ceil(radius * 0.75f)), 12, 96);
}

// Only records the clear, so that FillRect can drop it when a background covers everything. A
// second call replaces the colour of the first.
void Renderer2D::DeferClear(Color c) {
    pendingClear_ = c;
    // Once a frame. Screen-sized fill textures serve fades; they go once no fade has used them
    // for a second or so, rather than holding several screens of memory for good.
    ++frame_;
    // A texture last used in frame 100 is kept through frame 160 and goes in frame 161.
    std::erase_if(fills_, [this](const FillCache& f) { return f.lastFrame + 60 < frame_; });
}

void Renderer2D::FlushClear() {
    if (!pendingClear_) return;
    Color c = *pendingClear_;
    pendingClear_.reset();
    Clear(c);
}

void Renderer2D::Clear(Color c) {
    // A held-back clear left standing here would run later and erase whatever is drawn after this
    // one.
    pendingClear_.reset();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

// Erasing from fills_ moves later entries down through this operator, so it must free the texture
// held here and take over the other's.
Renderer2D::FillCache& Renderer2D::FillCache::operator=(FillCache&& o) noexcept {
    if (this == &o) return *this;
    this->~FillCache();
    color = o.color;
    // Leaves the source without a texture, so that its destructor does not destroy the one now
    // held here.
    texture = std::exchange(o.texture, nullptr);
    owner = o.owner;
    generation = o.generation;
    width = o.width;
    height = o.height;
    lastUse = o.lastUse;
    lastFrame = o.lastFrame;
    return *this;
}

Renderer2D::FillCache::~FillCache() {
    // Only while its renderer is still the one it was made for; a destroyed renderer freed it.
    if (texture && owner && RendererGeneration(owner) == generation) SDL_DestroyTexture(texture);
    texture = nullptr;
}

// Returns true when the fill is done or lies wholly outside the output, false when no texture
// could be made and the caller must fill another way.
bool Renderer2D::FillFromCache(const RectF& r, SDL_Color c) {
    Vec2 size = OutputSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    int x0 = std::max(0, static_cast<int>(std::lround(r.x))),
        y0 = std::max(0, static_cast<int>(std::lround(r.y)));
    int x1 = std::min(w, static_cast<int>(std::lround(r.Right())));
    // Top() is y + h, which is the lower edge on screen because y runs down here.
    int y1 = std::min(h, static_cast<int>(std::lround(r.Top())));
    if (x1 <= x0 || y1 <= y0) return true;
    // Keyed by colour without alpha: a fade changes its alpha every frame.
    Color want{c.r, c.g, c.b, 255};
    std::uint64_t gen = UseRenderer(renderer_);
    FillCache* hit = nullptr;
    for (auto& f : fills_)
        if (f.color == want && f.width == w && f.height == h && f.owner == renderer_ && f.generation == gen)
            hit = &f;
    if (!hit) {
        // At most two textures are kept. The least recently used one goes before the new one is
        // created, so a third never exists alongside them.
        if (fills_.size() >= 2) {
            auto old = std::min_element(
                fills_.begin(), fills_.end(),
                [](const FillCache& a, const FillCache& b) { return a.lastUse < b.lastUse; });
            fills_.erase(old);
        }
        // No alpha channel: with the fill alpha as alpha mod, SDL blends it on its fast path.
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) return false;
        // Filled a band at a time so that making it never holds a second screen of memory.
        constexpr int kBand = 32;
        std::vector<std::uint32_t> band(
            static_cast<std::size_t>(w) * kBand,
            0xff000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b);
        for (int y = 0; y < h; y += kBand) {
            // The last band is cut to what remains: a height of 100 takes three bands of 32 rows
            // and one of 4.
            SDL_Rect rows{0, y, w, std::min(kBand, h - y)};
            SDL_UpdateTexture(t, &rows, band.data(), w * 4);
        }
        FillCache f;
        f.color = want;
        f.texture = t;
        f.owner = renderer_;
        f.generation = gen;
        f.width = w;
        f.height = h;
        fills_.push_back(std::move(f));
        // Taken after push_back, which may move the entries and would leave an earlier pointer
        // dangling.
        hit = &fills_.back();
    }
    // The two stamps serve different ends: lastUse picks which entry to evict, lastFrame tells
    // DeferClear when one has gone idle.
    hit->lastUse = ++fillUses_;
    hit->lastFrame = frame_;
    SDL_SetTextureBlendMode(hit->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(hit->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(hit->texture, c.a);
    // Source and destination are the same rectangle, so the copy needs no scaling.
    SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    BeforeDraw();
    SDL_RenderCopy(renderer_, hit->texture, &rect, &rect);
    return true;
}

// Settles the held-back clear first, then tries the cached texture for large translucent fills,
// direct writing for opaque ones, and SDL for the rest or when those decline.
void Renderer2D::FillRect(const RectF& r, Color c) {
    SDL_Color s = Sc(c);
    if (s.a == 0 || r.Empty() || ClipEmpty()) return;
    if (pendingClear_) {
        Vec2 size = OutputSize();
        // The clear may be dropped only if the fill replaces every pixel of the frame: any
        // transparency, clip or other target would let old contents show through.
        bool covers = s.a == 255 && blend_ == BlendMode::Blend && clips_.empty() && targets_.empty() &&
                      r.x <= 0 && r.y <= 0 && r.Right() >= size.x && r.Top() >= size.y;
        if (covers)
            pendingClear_.reset();
        else
            FlushClear();
    }
    if (software_ && s.a < 255 && blend_ == BlendMode::Blend && r.w * r.h >= 16384 && FillFromCache(r, s))
        return;
    if (software_ && s.a == 255 && (blend_ == BlendMode::Blend || blend_ == BlendMode::None) &&
        FillDirect(r, s))
        return;
    // Opaque colour needs no blending, which is much faster on the software renderer.
    SDL_SetRenderDrawBlendMode(
        renderer_, (blend_ == BlendMode::Blend && s.a == 255) ? SDL_BLENDMODE_NONE : ToSdl(blend_));
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    SDL_FRect fr{r.x, r.y, r.w, r.h};
    SDL_RenderFillRectF(renderer_, &fr);
}

// The sides stop short of the top and bottom strips, so translucent corners are not blended twice:
// a 100 by 40 outline 2 thick has sides 36 high.
void Renderer2D::StrokeRect(const RectF& r, float t, Color c) {
    FillRect({r.x, r.y, r.w, t}, c);
    FillRect({r.x, r.Top() - t, r.w, t}, c);
    FillRect({r.x, r.y + t, t, r.h - 2 * t}, c);
    FillRect({r.Right() - t, r.y + t, t, r.h - 2 * t}, c);
}

void Renderer2D::Submit(SDL_Texture* tex) {
    // The buffers are emptied even when nothing is drawn; leftovers would join the next shape and
    // shift its indices.
    if (verts_.empty() || ClipEmpty()) {
        verts_.clear();
        idx_.clear();
        return;
    }
    BeforeDraw();
    // Without a texture SDL blends geometry by the renderer's draw mode; with one it uses the
    // texture's own mode, so there is nothing to set here.
    if (!tex) {
        bool opaque =
            blend_ == BlendMode::Blend &&
            std::all_of(verts_.begin(), verts_.end(), [](const SDL_Vertex& v) { return v.color.a == 255; });
        SDL_SetRenderDrawBlendMode(renderer_, opaque ? SDL_BLENDMODE_NONE : ToSdl(blend_));
    }
    // With no indices SDL takes the vertices three at a time, which is how Triangles passes them.
    SDL_RenderGeometry(renderer_, tex, verts_.data(), static_cast<int>(verts_.size()),
                       idx_.empty() ? nullptr : idx_.data(), static_cast<int>(idx_.size()));
    verts_.clear();
    idx_.clear();
}

void Renderer2D::GradientRect(const RectF& r, Color top, Color bottom) {
    if (r.Empty()) return;
    SDL_Color a = Sc(top), b = Sc(bottom);
    // Corners run clockwise from the top left, and both triangles share the diagonal from 0 to 2.
    // SDL blends the colours between the corners.
    verts_ = {{{r.x, r.y}, a, {0, 0}},
              {{r.Right(), r.y}, a, {0, 0}},
              {{r.Right(), r.Top()}, b, {0, 0}},
              {{r.x, r.Top()}, b, {0, 0}}};
    idx_ = {0, 1, 2, 0, 2, 3};
    Submit(nullptr);
}

// Adds segs + 1 points, both ends included. A full circle thus repeats its first point, and index
// loops need no wrap-around.
void Renderer2D::AddArc(Vec2 c, float r, float a0, float a1, int segs, Color col) {
    SDL_Color s = Sc(col);
    for (int i = 0; i <= segs; ++i) {
        float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(segs);
        verts_.push_back({{c.x + std::cos(a) * r, c.y + std::sin(a) * r}, s, {0, 0}});
    }
}

void Renderer2D::AddCornerFan(Vec2 c, float r, float a0, int segs, SDL_Color col) {
    // Indices count from here, so several fans can share one buffer and go out in a single Submit.
    int base = static_cast<int>(verts_.size());
    verts_.push_back({{c.x, c.y}, col, {0, 0}});
    for (int i = 0; i <= segs; ++i) {
        float a = a0 + (kPi / 2) * static_cast<float>(i) / static_cast<float>(segs);
        verts_.push_back({{c.x + std::cos(a) * r, c.y + std::sin(a) * r}, col, {0, 0}});
    }
    for (int i = 0; i < segs; ++i) idx_.insert(idx_.end(), {base, base + 1 + i, base + 2 + i});
}

void Renderer2D::FillRoundedRect(const RectF& r, float radius, Color c) {
    if (r.Empty()) return;
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    if (radius < 0.5f) {
        FillRect(r, c);
        return;
    }
    SDL_Color s = Sc(c);
    if (s.a == 0) return;
    // Three rectangles and four corner fans: the software rasteriser tests every pixel of a
    // triangle's bounding box, so one big fan over the whole shape costs many times more.
    // Edges snap to whole pixels so that translucent parts neither overlap nor leave seams.
    float x0 = std::round(r.x), y0 = std::round(r.y), x1 = std::round(r.Right()), y1 = std::round(r.Top());
    // Rounding can lift the radius past half of the snapped size: a width of 7 gives 3.5, rounded
    // to 4, and the floor holds it at 3.
    float rad = std::min(std::round(radius), std::floor(std::min(x1 - x0, y1 - y0) * 0.5f));
    if (rad < 1) {
        FillRect({x0, y0, x1 - x0, y1 - y0}, c);
        return;
    }
    // A full-height middle and two side strips that leave out the corner squares, which the fans
    // then fill.
    FillRect({x0 + rad, y0, x1 - x0 - 2 * rad, y1 - y0}, c);
    FillRect({x0, y0 + rad, rad, y1 - y0 - 2 * rad}, c);
    FillRect({x1 - rad, y0 + rad, rad, y1 - y0 - 2 * rad}, c);
    int per = std::clamp(static_cast<int>(rad * 0.5f), 4, 16);
    // With y running down, -90 degrees points up, so the fans start at the top right corner and go
    // clockwise.
    AddCornerFan({x1 - rad, y0 + rad}, rad, -kPi / 2, per, s);
    AddCornerFan({x1 - rad, y1 - rad}, rad, 0, per, s);
    AddCornerFan({x0 + rad, y1 - rad}, rad, kPi / 2, per, s);
    AddCornerFan({x0 + rad, y0 + rad}, rad, kPi, per, s);
    Submit(nullptr);
}

void Renderer2D::StrokeRoundedRect(const RectF& r, float radius, float t, Color c) {
    if (r.Empty() || t <= 0) return;
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    t = std::min(t, std::min(r.w, r.h) * 0.5f);
    SDL_Color s = Sc(c);
    if (s.a == 0) return;
    if (radius < 1) {
        StrokeRect(r, t, c);
        return;
    }
    // Straight sides as rectangles (exact on every renderer), corners as quarter rings.
    float k = std::max(radius, t);
    FillRect({r.x + k, r.y, r.w - 2 * k, t}, c);
    FillRect({r.x + k, r.Top() - t, r.w - 2 * k, t}, c);
    FillRect({r.x, r.y + k, t, r.h - 2 * k}, c);
    FillRect({r.Right() - t, r.y + k, t, r.h - 2 * k}, c);
    float outer = k, inner = std::max(0.0f, k - t);
    int per = std::clamp(static_cast<int>(outer * 0.5f), 4, 16);
    struct Corner {
        float cx, cy, a0;
    } corners[4] = {{r.Right() - k, r.y + k, -kPi / 2},
                    {r.Right() - k, r.Top() - k, 0},
                    {r.x + k, r.Top() - k, kPi / 2},
                    {r.x + k, r.y + k, kPi}};
    for (const auto& q : corners) {
        int base = static_cast<int>(verts_.size());
        for (int i = 0; i <= per; ++i) {
            float a = q.a0 + (kPi / 2) * static_cast<float>(i) / static_cast<float>(per);
            float ca = std::cos(a), sa = std::sin(a);
            // Outer and inner points alternate, so step i has its outer point at base + 2i and its
            // inner one right after it.
            verts_.push_back({{q.cx + ca * outer, q.cy + sa * outer}, s, {0, 0}});
            verts_.push_back({{q.cx + ca * inner, q.cy + sa * inner}, s, {0, 0}});
        }
        for (int i = 0; i < per; ++i) {
            int a = base + 2 * i;
            // Two triangles fill the piece between this step's pair of points and the next pair.
            idx_.insert(idx_.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
        }
    }
    Submit(nullptr);
}

void Renderer2D::FillCircle(Vec2 c, float radius, Color col) {
    if (radius <= 0) return;
    SDL_Color s = Sc(col);
    if (s.a == 0) return;
    int segs = SegmentsFor(radius);
    verts_.push_back({{c.x, c.y}, s, {0, 0}});
    // Takes the original colour, not s: AddArc applies the alpha stack itself.
    AddArc(c, radius, 0, 2 * kPi, segs, col);
    for (int i = 0; i < segs; ++i) idx_.insert(idx_.end(), {0, 1 + i, 2 + i});
    Submit(nullptr);
}

void Renderer2D::Ring(Vec2 c, float inner, float outer, Color col) {
    if (outer <= inner || outer <= 0) return;
    if (Sc(col).a == 0) return;
    int segs = SegmentsFor(outer);
    AddArc(c, std::max(0.0f, inner), 0, 2 * kPi, segs, col);
    AddArc(c, outer, 0, 2 * kPi, segs, col);
    int n = segs + 1;
    // The inner circle holds points 0 to segs and the outer one starts at n, so i and n + i lie on
    // the same angle.
    for (int i = 0; i < segs; ++i) idx_.insert(idx_.end(), {i, i + 1, n + i, i + 1, n + i + 1, n + i});
    Submit(nullptr);
}

// Keeps the inner colour from the centre out to core, then fades to the outer colour at radius.
void Renderer2D::RadialGradient(Vec2 c, float core, float radius, Color inner, Color outer) {
    if (radius <= 0) return;
    core = std::clamp(core, 0.0f, radius);
    int segs = SegmentsFor(radius);
    SDL_Color si = Sc(inner);
    verts_.push_back({{c.x, c.y}, si, {0, 0}});
    AddArc(c, std::max(core, 0.01f), 0, 2 * kPi, segs, inner);
    AddArc(c, radius, 0, 2 * kPi, segs, outer);
    int n = segs + 1;
    for (int i = 0; i < segs; ++i) {
        idx_.insert(idx_.end(), {0, 1 + i, 2 + i});
        // Point 0 is the centre, so the core circle starts at 1 and the outer circle at 1 + n.
        idx_.insert(idx_.end(), {1 + i, 2 + i, 1 + n + i, 2 + i, 2 + n + i, 1 + n + i});
    }
    Submit(nullptr);
}

void Renderer2D::FillOutsideCircle(Vec2 c, float radius, Color col) {
    Vec2 size = OutputSize();
    RectF screen{0, 0, size.x, size.y};
    radius = std::max(0.0f, radius);
    // The circle's square, snapped to pixels: outside it plain strips, inside it a ring clipped
    // to the square. Huge ring triangles reaching past the screen are slow to rasterise.
    RectF box{std::floor(c.x - radius), std::floor(c.y - radius), 0, 0};
    box.w = std::ceil(c.x + radius) - box.x;
    box.h = std::ceil(c.y + radius) - box.y;
    RectF inner = RectF::Intersect(box, screen);
    if (radius <= 0 || inner.Empty()) {
        FillRect(screen, col);
        return;
    }
    // Top and bottom strips take the full width and the side strips just the height between them,
    // so a translucent colour is laid down once.
    FillRect({0, 0, size.x, inner.y}, col);
    FillRect({0, inner.Top(), size.x, size.y - inner.Top()}, col);
    FillRect({0, inner.y, inner.x, inner.h}, col);
    FillRect({inner.Right(), inner.y, size.x - inner.Right(), inner.h}, col);
    PushClip(inner);
    // The square's corners lie about 1.4142 radii from the centre: for radius 100 the ring reaches
    // 143.43. The added 2 allows for the square having been snapped outwards to whole pixels.
    Ring(c, radius, radius * 1.4143f + 2, col);
    PopClip();
}

void Renderer2D::Line(Vec2 a, Vec2 b, float t, Color col) {
    Vec2 d = b - a;
    float len = d.Length();
    if (len <= 0) return;
    // Half the thickness at right angles to the line; adding and subtracting it at both ends gives
    // the four corners. The ends are cut flat at a and b.
    Vec2 n{-d.y / len * t * 0.5f, d.x / len * t * 0.5f};
    SDL_Color s = Sc(col);
    verts_ = {{{a.x + n.x, a.y + n.y}, s, {0, 0}},
              {{b.x + n.x, b.y + n.y}, s, {0, 0}},
              {{b.x - n.x, b.y - n.y}, s, {0, 0}},
              {{a.x - n.x, a.y - n.y}, s, {0, 0}}};
    idx_ = {0, 1, 2, 0, 2, 3};
    Submit(nullptr);
}

void Renderer2D::Triangles(std::span<const SDL_Vertex> vertices, Texture* texture) {
    SDL_Texture* t = texture ? texture->Gpu(renderer_) : nullptr;
    float a = Alpha();
    // Only vertices are filled in: idx_ is empty because the last Submit cleared it.
    verts_.assign(vertices.begin(), vertices.end());
    if (a < 1)
        for (auto& v : verts_) v.color.a = static_cast<std::uint8_t>(std::lround(v.color.a * a));
    Submit(t);
}

// An empty source means the whole texture. Blending follows from the texture's opacity and the
// tint's alpha, not from blend_.
void Renderer2D::DrawTexture(Texture& tex, const RectF& src, const RectF& dst, Color tint, Flip flip,
                             float angle, Vec2 pivot) {
    if (dst.Empty() || ClipEmpty()) return;
    SDL_Color s = Sc(tint);
    if (s.a == 0) return;
    SDL_Texture* t = tex.Gpu(renderer_);
    if (!t) return;
    BeforeDraw();
    // These settings stay on the texture, so they are set anew for this draw and not inherited
    // from an earlier one.
    SDL_SetTextureColorMod(t, s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(t, s.a);
    SDL_SetTextureBlendMode(t, (tex.Opaque() && s.a == 255) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_Rect sr;
    const SDL_Rect* srp = nullptr;
    if (!src.Empty()) {
        sr = {static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)),
              static_cast<int>(std::lround(src.w)), static_cast<int>(std::lround(src.h))};
        srp = &sr;
    }
    SDL_FRect dr{dst.x, dst.y, dst.w, dst.h};
    if (angle == 0 && flip == Flip::None) {
        SDL_RenderCopyF(renderer_, t, srp, &dr);
    } else {
        // The pivot is a fraction of the destination size: (0.5, 0.5) turns the image about its
        // centre. SDL takes the angle in degrees, clockwise.
        SDL_FPoint center{dst.w * pivot.x, dst.h * pivot.y};
        SDL_RenderCopyExF(renderer_, t, srp, &dr, angle, &center, static_cast<SDL_RendererFlip>(flip));
    }
}

void Renderer2D::DrawSprite(const Sprite& sprite, const RectF& dst, Color tint, Flip flip) {
    if (!sprite.texture) return;
    DrawTexture(*sprite.texture, sprite.rect, dst, tint, flip);
}

// Cuts the sprite into a 3 by 3 grid: corners keep their size times scale, edges stretch along one
// axis and the middle along both.
void Renderer2D::DrawSliced(const Sprite& sp, const RectF& dst, Color tint, float scale) {
    if (!sp.texture) return;
    if (!sp.HasBorder()) {
        DrawSprite(sp, dst, tint);
        return;
    }
    // Source columns/rows in texture pixels (y down: top border first).
    float l = sp.border[0], b = sp.border[1], r = sp.border[2], t = sp.border[3];
    float sx[4] = {sp.rect.x, sp.rect.x + l, sp.rect.Right() - r, sp.rect.Right()};
    float sy[4] = {sp.rect.y, sp.rect.y + t, sp.rect.Top() - b, sp.rect.Top()};
    // Destination borders shrink together when the target is smaller than both borders.
    float fx = std::min(1.0f, dst.w / std::max(1.0f, (l + r) * scale));
    float fy = std::min(1.0f, dst.h / std::max(1.0f, (t + b) * scale));
    float dx[4] = {dst.x, dst.x + l * scale * fx, dst.Right() - r * scale * fx, dst.Right()};
    float dy[4] = {dst.y, dst.y + t * scale * fy, dst.Top() - b * scale * fy, dst.Top()};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            RectF s{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            RectF d{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            // An empty source piece must be skipped, as DrawTexture would take it to mean the
            // whole texture.
            if (s.Empty() || d.Empty()) continue;
            DrawTexture(*sp.texture, s, d, tint);
        }
}

void Renderer2D::DrawTarget(RenderTarget& target, const RectF& dst, BlendMode mode, Color tint) {
    if (!target.Sdl()) return;
    BeforeDraw();
    SDL_Color s = Sc(tint);
    SDL_SetTextureBlendMode(target.Sdl(), ToSdl(mode));
    SDL_SetTextureColorMod(target.Sdl(), s.r, s.g, s.b);
    SDL_SetTextureAlphaMod(target.Sdl(), s.a);
    SDL_FRect dr{dst.x, dst.y, dst.w, dst.h};
    SDL_RenderCopyF(renderer_, target.Sdl(), nullptr, &dr);
}

void Renderer2D::ApplyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const RectF& c = clips_.back();
    // Rounds outwards so that partly covered pixels stay drawable: 10.3 to 20.2 becomes 10 to 21.
    SDL_Rect r{static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)), 0, 0};
    r.w = std::max(0, static_cast<int>(std::ceil(c.Right())) - r.x);
    r.h = std::max(0, static_cast<int>(std::ceil(c.Top())) - r.y);
    // SDL treats an empty rectangle as "no clip"; clip to one pixel off-surface instead.
    if (r.w == 0 || r.h == 0) r = {-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer_, &r);
}

void Renderer2D::PushClip(const RectF& r) {
    // Stores the overlap with the enclosing clip, so a nested clip can only narrow it and PopClip
    // has nothing to work out again.
    clips_.push_back(clips_.empty() ? r : RectF::Intersect(clips_.back(), r));
    ApplyClip();
}

void Renderer2D::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
    ApplyClip();
}

// Stores the product with the factors below it: 0.5 pushed inside 0.5 gives 0.25, and popping
// brings back the 0.5.
void Renderer2D::PushAlpha(float a) { alpha_.push_back(Alpha() * std::clamp(a, 0.0f, 1.0f)); }

void Renderer2D::PopAlpha() {
    if (!alpha_.empty()) alpha_.pop_back();
}

void Renderer2D::PushTarget(RenderTarget& target) {
    // The held-back clear belongs to the frame, not to the target about to be drawn into.
    BeforeDraw();
    targets_.push_back({SDL_GetRenderTarget(renderer_), clips_});
    // The old clips are in the coordinates of the previous target, so they are put aside and the
    // new one starts unclipped.
    clips_.clear();
    SDL_SetRenderTarget(renderer_, target.Sdl());
    ApplyClip();
}

void Renderer2D::PopTarget() {
    if (targets_.empty()) return;
    // The target is switched back before ApplyClip, because SDL sets the clip on whichever target
    // is current.
    SDL_SetRenderTarget(renderer_, targets_.back().texture);
    clips_ = std::move(targets_.back().clips);
    targets_.pop_back();
    ApplyClip();
}

}  // namespace engine
