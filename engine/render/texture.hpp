#pragma once
// Textures kept as CPU pixels and uploaded to the renderer when they change, so that
// generated art can be written pixel by pixel and survives a renderer being replaced.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/types.hpp"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

enum class FilterMode { Point, Bilinear };

class Texture {
  public:
    Texture(int width, int height, Color fill = Color::Clear());
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> Create(int width, int height, Color fill = Color::Clear());
    // Copies the surface's pixels (any format).
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface);
    // Reads a PNG; none when it cannot be read.
    static std::shared_ptr<Texture> LoadPng(const std::string& path);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Pixel (0, 0) is the top-left corner. Writes are ignored outside the texture.
    // On the software renderer a picture drawn and never touched again keeps its pixels only in
    // the renderer's copy; any of these brings them back (and keeps them from then on).
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    void Fill(Color c);
    // Alpha-blends c over the pixel.
    void BlendPixel(int x, int y, Color c);
    std::vector<Color>& Pixels() {
        EnsurePixels();
        return pixels_;
    }
    const std::vector<Color>& Pixels() const {
        EnsurePixels();
        return pixels_;
    }
    // Call after writing pixels; the next draw uploads them.
    void Apply() { ++version_; }
    std::uint64_t Version() const { return version_; }

    FilterMode filter = FilterMode::Bilinear;
    // No pixel is transparent (known after the last upload); such textures draw without blending.
    bool Opaque() const { return opaque_; }

    // The renderer's copy, created or refreshed on demand.
    SDL_Texture* Gpu(SDL_Renderer* renderer);
    // A surface view of the pixels (RGBA32), valid while the texture lives and is not resized.
    SDL_Surface* AsSurface();
    bool SavePng(const std::string& path);

  private:
    friend void ForgetRendererTextures(SDL_Renderer* renderer);
    friend void AbandonAllRendererTextures();
    void DropGpu(bool destroy);
    void EnsurePixels() const {
        if (released_) RestorePixels();
    }
    // Reads the pixels back from the software renderer's copy.
    void RestorePixels() const;
    void Upload();

    int width_, height_;
    mutable std::vector<Color> pixels_;
    // The pixels live only in the software renderer's copy (pixels_ is empty).
    mutable bool released_ = false;
    // Read or written after an upload: a working picture keeps its own copy.
    mutable bool keepPixels_ = false;
    std::uint64_t version_ = 1;
    SDL_Texture* gpu_ = nullptr;
    SDL_Renderer* gpuOwner_ = nullptr;
    std::uint64_t gpuGeneration_ = 0;
    std::uint64_t gpuVersion_ = 0;
    FilterMode gpuFilter_ = FilterMode::Bilinear;
    std::uint32_t gpuFormat_ = 0;  // SDL pixel format of the renderer's copy
    SDL_Surface* surface_ = nullptr;
    bool opaque_ = false;
};

using TexturePtr = std::shared_ptr<Texture>;

// Destroys every renderer copy made for this renderer. Call before SDL_DestroyRenderer;
// textures upload again on the next renderer they are drawn with.
void ForgetRendererTextures(SDL_Renderer* renderer);
// Drops every renderer copy without destroying it, for when a renderer may already be gone
// (its destruction freed them). A renderer at a reused address then starts afresh.
void AbandonAllRendererTextures();
// Generation under which copies made for this renderer are valid (0 when unknown).
std::uint64_t RendererGeneration(SDL_Renderer* renderer);
// Registers the renderer if needed and returns its generation.
std::uint64_t UseRenderer(SDL_Renderer* renderer);

// A region of a texture, with a pivot, a pixels-per-unit scale for the world and borders
// for nine-slice drawing (left, bottom, right, top, in texture pixels).
struct Sprite {
    TexturePtr texture;
    RectF rect;  // in texture pixels, y down
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    float border[4] = {0, 0, 0, 0};
    std::string name;

    static std::shared_ptr<Sprite> Whole(TexturePtr tex, float pixelsPerUnit = 100.0f, std::string name = {});
    bool HasBorder() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
