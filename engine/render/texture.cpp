#include "engine/render/texture.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/log.hpp"
#include "engine/base/png.hpp"

namespace engine {

namespace {

// Renderers we uploaded to, each with the generation under which its copies are valid.
// A renderer that was forgotten and a new one at the same address get different generations.
struct GpuRegistry {
    std::unordered_map<SDL_Renderer*, std::uint64_t> generation;
    std::unordered_set<Texture*> textures;
    // Renderers that draw in software; they blit their own ARGB8888 format much faster.
    std::unordered_map<SDL_Renderer*, bool> software;
    std::uint64_t next = 1;
};

GpuRegistry& Registry() {
    static GpuRegistry r;
    return r;
}

std::uint64_t GenerationOf(SDL_Renderer* r) {
    auto& reg = Registry();
    auto it = reg.generation.find(r);
    if (it == reg.generation.end()) it = reg.generation.emplace(r, reg.next++).first;
    return it->second;
}

bool IsSoftware(SDL_Renderer* r) {
    auto& reg = Registry();
    auto it = reg.software.find(r);
    if (it == reg.software.end()) {
        SDL_RendererInfo info{};
        bool sw = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        it = reg.software.emplace(r, sw).first;
    }
    return it->second;
}

}  // namespace

Texture::Texture(int width, int height, Color fill)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<std::size_t>(width_) * height_, fill) {
    Registry().textures.insert(this);
}

Texture::~Texture() {
    DropGpu(true);
    if (surface_) SDL_FreeSurface(surface_);
    Registry().textures.erase(this);
}

std::shared_ptr<Texture> Texture::Create(int width, int height, Color fill) {
    return std::make_shared<Texture>(width, height, fill);
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!conv) return nullptr;
    auto tex = Create(conv->w, conv->h);
    SDL_LockSurface(conv);
    for (int y = 0; y < conv->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(conv->pixels) + y * conv->pitch;
        std::memcpy(&tex->pixels_[static_cast<std::size_t>(y) * tex->width_], row,
                    static_cast<std::size_t>(conv->w) * 4);
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    return tex;
}

std::shared_ptr<Texture> Texture::LoadPng(const std::string& path) {
    png::Image image;
    if (!png::Read(path, image)) return nullptr;
    auto tex = Create(image.width, image.height);
    std::memcpy(tex->pixels_.data(), image.rgba.data(), image.rgba.size());
    return tex;
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    EnsurePixels();
    pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    EnsurePixels();
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Texture::BlendPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    EnsurePixels();
    Color& d = pixels_[static_cast<std::size_t>(y) * width_ + x];
    float sa = c.a / 255.0f, da = d.a / 255.0f;
    float oa = sa + da * (1 - sa);
    if (oa <= 0) {
        d = Color::Clear();
        return;
    }
    auto mix = [&](std::uint8_t s, std::uint8_t dd) {
        return static_cast<std::uint8_t>(std::lround((s * sa + dd * da * (1 - sa)) / oa));
    };
    d = Color{mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), static_cast<std::uint8_t>(std::lround(oa * 255))};
}

void Texture::Fill(Color c) {
    if (released_) {
        // Every pixel is overwritten: nothing to read back.
        released_ = false;
        keepPixels_ = true;
    }
    pixels_.assign(static_cast<std::size_t>(width_) * height_, c);
}

void Texture::RestorePixels() const {
    released_ = false;
    keepPixels_ = true;
    pixels_.resize(static_cast<std::size_t>(width_) * height_);
    void* data = nullptr;
    int pitch = 0;
    if (gpu_ && SDL_LockTexture(gpu_, nullptr, &data, &pitch) == 0) {
        SDL_ConvertPixels(width_, height_, gpuFormat_, data, pitch, SDL_PIXELFORMAT_RGBA32, pixels_.data(),
                          width_ * 4);
        SDL_UnlockTexture(gpu_);
    } else {
        Log::ErrorF("texture pixels lost: {0}", SDL_GetError());
    }
}

void Texture::DropGpu(bool destroy) {
    if (gpu_ && destroy) {
        auto& reg = Registry();
        auto it = reg.generation.find(gpuOwner_);
        // Only destroy a copy whose renderer is still the one we uploaded to.
        if (it != reg.generation.end() && it->second == gpuGeneration_) SDL_DestroyTexture(gpu_);
    }
    gpu_ = nullptr;
    gpuOwner_ = nullptr;
    gpuGeneration_ = 0;
    gpuVersion_ = 0;
}

SDL_Texture* Texture::Gpu(SDL_Renderer* renderer) {
    if (!renderer) return nullptr;
    std::uint64_t gen = GenerationOf(renderer);
    if (gpu_ && (gpuOwner_ != renderer || gpuGeneration_ != gen || gpuFilter_ != filter)) {
        EnsurePixels();
        DropGpu(true);
    }
    if (!gpu_) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, filter == FilterMode::Point ? "0" : "1");
        // The software renderer's copy is a plain surface in its own format, which it blits
        // fastest; streaming access lets us write into it directly and read it back.
        const bool software = IsSoftware(renderer);
        gpuFormat_ = software ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32;
        gpu_ = SDL_CreateTexture(renderer, gpuFormat_,
                                 software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width_,
                                 height_);
        if (!gpu_) {
            Log::ErrorF("texture upload failed: {0}", SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(gpu_, SDL_BLENDMODE_BLEND);
        gpuOwner_ = renderer;
        gpuGeneration_ = gen;
        gpuFilter_ = filter;
        gpuVersion_ = 0;
    }
    if (gpuVersion_ != version_) Upload();
    return gpu_;
}

void Texture::Upload() {
    EnsurePixels();
    opaque_ = std::all_of(pixels_.begin(), pixels_.end(), [](Color c) { return c.a == 255; });
    gpuVersion_ = version_;
    if (gpuFormat_ == SDL_PIXELFORMAT_RGBA32) {
        SDL_UpdateTexture(gpu_, nullptr, pixels_.data(), width_ * 4);
        return;
    }
    void* data = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(gpu_, nullptr, &data, &pitch) != 0) {
        Log::ErrorF("texture upload failed: {0}", SDL_GetError());
        return;
    }
    SDL_ConvertPixels(width_, height_, SDL_PIXELFORMAT_RGBA32, pixels_.data(), width_ * 4, gpuFormat_, data,
                      pitch);
    SDL_UnlockTexture(gpu_);
    // A picture drawn as made needs no second copy of its pixels: they come back from the
    // renderer's copy if it is ever read or changed.
    if (!keepPixels_ && !surface_) {
        std::vector<Color>().swap(pixels_);
        released_ = true;
    }
}

SDL_Surface* Texture::AsSurface() {
    EnsurePixels();
    keepPixels_ = true;
    if (!surface_)
        surface_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels_.data(), width_, height_, 32, width_ * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
    return surface_;
}

bool Texture::SavePng(const std::string& path) {
    EnsurePixels();
    return png::Write(path, width_, height_, pixels_.data(), width_ * 4, false);
}

void ForgetRendererTextures(SDL_Renderer* renderer) {
    auto& reg = Registry();
    auto it = reg.generation.find(renderer);
    if (it == reg.generation.end()) return;
    // One at a time, so that taking the pixels back never holds a second copy of them all.
    for (Texture* t : reg.textures)
        if (t->gpuOwner_ == renderer) {
            t->EnsurePixels();
            t->DropGpu(true);
        }
    reg.generation.erase(it);
    reg.software.erase(renderer);
}

void AbandonAllRendererTextures() {
    auto& reg = Registry();
    // Pixels held only by a renderer's copy are taken back first: a renderer is forgotten or
    // reset away before it is destroyed, so such a copy's renderer is still there.
    for (Texture* t : reg.textures) {
        const bool held = t->released_;
        t->EnsurePixels();
        t->DropGpu(held);
    }
    reg.generation.clear();
    reg.software.clear();
}

std::uint64_t RendererGeneration(SDL_Renderer* renderer) {
    auto& reg = Registry();
    auto it = reg.generation.find(renderer);
    return it == reg.generation.end() ? 0 : it->second;
}

std::uint64_t UseRenderer(SDL_Renderer* renderer) { return GenerationOf(renderer); }

std::shared_ptr<Sprite> Sprite::Whole(TexturePtr tex, float pixelsPerUnit, std::string name) {
    auto s = std::make_shared<Sprite>();
    s->rect = {0, 0, static_cast<float>(tex->Width()), static_cast<float>(tex->Height())};
    s->texture = std::move(tex);
    s->pixelsPerUnit = pixelsPerUnit;
    s->name = std::move(name);
    return s;
}

}  // namespace engine
