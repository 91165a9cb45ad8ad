#pragma once
// Immediate drawing on an SDL_Renderer in screen pixels (origin top-left, y down).
// The same calls serve the accelerated window renderer and the headless software one.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/base/types.hpp"
#include "engine/render/texture.hpp"

namespace engine {

enum class Flip : int { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

enum class BlendMode { Blend, Add, Multiply, None };

// An off-screen texture to draw into; recreated when its size or renderer changes.
class RenderTarget {
  public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    // Makes sure a target of this size exists for the renderer; false when targets are unsupported.
    bool Ensure(SDL_Renderer* renderer, int width, int height);
    SDL_Texture* Sdl() const { return texture_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void Release();

  private:
    SDL_Texture* texture_ = nullptr;
    SDL_Renderer* owner_ = nullptr;
    std::uint64_t generation_ = 0;
    int width_ = 0, height_ = 0;
};

class Renderer2D {
  public:
    explicit Renderer2D(SDL_Renderer* renderer);
    SDL_Renderer* Sdl() const { return renderer_; }
    // The software renderer (headless runs) blends slowly; some passes choose cheaper forms on it.
    bool IsSoftware() const { return software_; }
    // Current drawing surface size in pixels (the bound target's, or the output's).
    Vec2 OutputSize() const;

    void Clear(Color c);
    // Holds the frame's clear back until something is drawn: an opaque fill of the whole
    // output replaces it, any other drawing carries it out first.
    void DeferClear(Color c);
    // Carries out a clear still held back.
    void FlushClear();
    // Blend mode for untextured drawing (rectangles and geometry); Blend by default.
    void SetBlendMode(BlendMode m) { blend_ = m; }
    BlendMode GetBlendMode() const { return blend_; }
    void FillRect(const RectF& r, Color c);
    void StrokeRect(const RectF& r, float thickness, Color c);
    // Vertical gradient: top colour at r.y, bottom colour at r.Bottom.
    void GradientRect(const RectF& r, Color top, Color bottom);
    void FillRoundedRect(const RectF& r, float radius, Color c);
    void StrokeRoundedRect(const RectF& r, float radius, float thickness, Color c);
    void FillCircle(Vec2 center, float radius, Color c);
    void Ring(Vec2 center, float innerRadius, float outerRadius, Color c);
    // A disc whose colour goes from inner at the centre to outer at the rim, with a flat core.
    void RadialGradient(Vec2 center, float coreRadius, float radius, Color inner, Color outer);
    // Everything outside the circle, out to the edges of the drawing surface.
    void FillOutsideCircle(Vec2 center, float radius, Color c);
    void Line(Vec2 a, Vec2 b, float thickness, Color c);
    // Raw triangles; texture may be null for plain colour.
    void Triangles(std::span<const SDL_Vertex> vertices, Texture* texture = nullptr);

    // src in texture pixels (empty = whole texture). angle in degrees clockwise around pivot (0..1 of dst).
    void DrawTexture(Texture& tex, const RectF& src, const RectF& dst, Color tint = Color::White(),
                     Flip flip = Flip::None, float angle = 0, Vec2 pivot = {0.5f, 0.5f});
    void DrawSprite(const Sprite& sprite, const RectF& dst, Color tint = Color::White(),
                    Flip flip = Flip::None);
    // Nine-slice: the sprite's borders keep their size (times borderScale), the middle stretches.
    void DrawSliced(const Sprite& sprite, const RectF& dst, Color tint = Color::White(),
                    float borderScale = 1);
    void DrawTarget(RenderTarget& target, const RectF& dst, BlendMode mode, Color tint = Color::White());

    // Clipping, nested: each push intersects with the current clip.
    void PushClip(const RectF& r);
    void PopClip();
    bool ClipEmpty() const { return !clips_.empty() && clips_.back().Empty(); }
    const RectF* CurrentClip() const { return clips_.empty() ? nullptr : &clips_.back(); }

    // Opacity multiplier, nested (group fades).
    void PushAlpha(float a);
    void PopAlpha();
    float Alpha() const { return alpha_.empty() ? 1.0f : alpha_.back(); }

    void PushTarget(RenderTarget& target);
    void PopTarget();

    // Triangles per full circle for curves of this radius in pixels.
    static int SegmentsFor(float radius);
    // The surface a software renderer draws into, for opaque fills written directly: SDL's own
    // fill uses streaming stores, several times slower than cached writes for a frame that is
    // read back right after. Null forgets it.
    static void SetSoftwareSurface(SDL_Renderer* renderer, SDL_Surface* surface);

  private:
    void ApplyClip();
    void BeforeDraw() {
        if (pendingClear_) FlushClear();
    }
    void AddCornerFan(Vec2 c, float r, float a0, int segs, SDL_Color col);
    SDL_Color Sc(Color c) const;
    void Submit(SDL_Texture* tex);
    void AddArc(Vec2 c, float r, float a0, float a1, int segs, Color col);

    // Software renderer: large translucent fills are copied from a screen-sized texture of
    // their colour, which blends several times faster than a filled rectangle there.
    bool FillFromCache(const RectF& r, SDL_Color c);
    // An opaque fill of the output written straight into the software renderer's surface.
    bool FillDirect(const RectF& r, SDL_Color c);
    // One opaque screen-sized texture per colour, drawn with the fill's alpha as alpha mod.
    struct FillCache {
        FillCache() = default;
        FillCache(FillCache&& o) noexcept { *this = std::move(o); }
        FillCache& operator=(FillCache&& o) noexcept;
        ~FillCache();
        Color color;
        SDL_Texture* texture = nullptr;
        SDL_Renderer* owner = nullptr;
        std::uint64_t generation = 0;
        int width = 0, height = 0;
        std::uint64_t lastUse = 0;
        std::uint64_t lastFrame = 0;
    };
    std::uint64_t frame_ = 0;
    std::vector<FillCache> fills_;
    std::uint64_t fillUses_ = 0;

    SDL_Renderer* renderer_;
    std::optional<Color> pendingClear_;
    BlendMode blend_ = BlendMode::Blend;
    bool software_ = false;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> idx_;
    std::vector<RectF> clips_;
    std::vector<float> alpha_;
    struct TargetEntry {
        SDL_Texture* texture;
        std::vector<RectF> clips;
    };
    std::vector<TargetEntry> targets_;
};

SDL_BlendMode ToSdl(BlendMode m);

}  // namespace engine
