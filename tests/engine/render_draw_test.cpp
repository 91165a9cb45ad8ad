#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/camera_math.hpp"
#include "engine/render/light_pass.hpp"
#include "engine/render/renderer2d.hpp"
#include "engine/render/tile_layer.hpp"

namespace engine {
namespace {

// A software renderer on a small surface; pixels are read back directly.
class SoftwareCanvas : public ::testing::Test {
  protected:
    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(sdl_, nullptr) << SDL_GetError();
        r_ = std::make_unique<Renderer2D>(sdl_);
        r_->Clear(Color::Black());
    }
    void TearDown() override {
        r_.reset();
        ForgetRendererTextures(sdl_);
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    Color At(int x, int y) {
        SDL_RenderFlush(sdl_);
        auto* p = static_cast<std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    static bool Near(Color a, Color b, int tol = 3) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
    }
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer2D> r_;
};

TEST_F(SoftwareCanvas, ShapesCoverTheirAreaOnly) {
    const Color red{255, 0, 0};
    r_->FillRoundedRect({8, 8, 48, 48}, 12, red);
    EXPECT_TRUE(Near(At(32, 32), red));
    EXPECT_TRUE(Near(At(9, 32), red));            // straight edge is filled
    EXPECT_TRUE(Near(At(9, 9), Color::Black()));  // rounded corner is cut away
    r_->Clear(Color::Black());
    r_->Ring({32, 32}, 10, 20, red);
    EXPECT_TRUE(Near(At(32, 32), Color::Black()));  // hole
    EXPECT_TRUE(Near(At(32 + 15, 32), red));
    EXPECT_TRUE(Near(At(32 + 25, 32), Color::Black()));
    r_->Clear(Color::Black());
    r_->FillOutsideCircle({32, 32}, 10, red);
    EXPECT_TRUE(Near(At(32, 32), Color::Black()));
    EXPECT_TRUE(Near(At(0, 0), red));
    EXPECT_TRUE(Near(At(63, 63), red));
}

TEST_F(SoftwareCanvas, AlphaStackAndClipApply) {
    r_->PushAlpha(0.5f);
    r_->FillRect({0, 0, 64, 64}, Color::White());
    r_->PopAlpha();
    EXPECT_TRUE(Near(At(10, 10), Color{128, 128, 128}, 4));
    r_->Clear(Color::Black());
    r_->PushClip({0, 0, 32, 64});
    r_->PushClip({16, 0, 48, 64});  // intersects to x 16..32
    r_->FillRect({0, 0, 64, 64}, Color::White());
    r_->PopClip();
    r_->PopClip();
    EXPECT_TRUE(Near(At(8, 8), Color::Black()));
    EXPECT_TRUE(Near(At(20, 8), Color::White()));
    EXPECT_TRUE(Near(At(40, 8), Color::Black()));
    // A clip that intersects to nothing draws nothing (SDL would treat an empty rectangle as no clip).
    r_->Clear(Color::Black());
    r_->PushClip({0, 0, 10, 10});
    r_->PushClip({20, 20, 10, 10});
    r_->FillRect({0, 0, 64, 64}, Color::White());
    r_->PopClip();
    r_->PopClip();
    EXPECT_TRUE(Near(At(25, 25), Color::Black()));
}

TEST_F(SoftwareCanvas, PixelTextureIsUploadedAgainAfterChanges) {
    auto tex = Texture::Create(2, 2, Color{0, 0, 255});
    tex->filter = FilterMode::Point;
    r_->DrawTexture(*tex, {}, {0, 0, 64, 64});
    EXPECT_TRUE(Near(At(40, 40), Color{0, 0, 255}));
    tex->SetPixel(1, 1, Color{0, 255, 0});
    tex->Apply();
    r_->DrawTexture(*tex, {}, {0, 0, 64, 64});
    EXPECT_TRUE(Near(At(40, 40), Color{0, 255, 0}));
    EXPECT_TRUE(Near(At(10, 10), Color{0, 0, 255}));
    // Tint multiplies; horizontal flip mirrors.
    r_->DrawTexture(*tex, {}, {0, 0, 64, 64}, Color{255, 255, 255}, Flip::Horizontal);
    EXPECT_TRUE(Near(At(10, 40), Color{0, 255, 0}));
}

// A picture drawn once keeps its pixels only in the software renderer's copy; reading, changing
// and moving it to another renderer all see the same pixels as before.
TEST_F(SoftwareCanvas, DrawnPictureKeepsItsPixelsThroughTheRenderersCopy) {
    auto tex = Texture::Create(3, 2);
    const std::vector<Color> made{{255, 0, 0, 255}, {0, 255, 0, 128},    {0, 0, 255, 0},
                                  {10, 20, 30, 40}, {200, 100, 50, 255}, {1, 2, 3, 4}};
    tex->Pixels() = made;
    tex->Apply();
    tex->filter = FilterMode::Point;
    r_->DrawTexture(*tex, {}, {0, 0, 30, 20});
    EXPECT_TRUE(Near(At(5, 5), Color{255, 0, 0}));
    EXPECT_EQ(tex->GetPixel(1, 0), made[1]);
    EXPECT_EQ(tex->Pixels(), made);
    // Changed after the upload: the change shows, the rest stays.
    tex->SetPixel(0, 0, Color{0, 0, 0, 255});
    tex->Apply();
    r_->DrawTexture(*tex, {}, {0, 0, 30, 20});
    EXPECT_TRUE(Near(At(5, 5), Color::Black()));
    EXPECT_EQ(tex->GetPixel(1, 1), made[4]);
    // Another picture, drawn and then left while its renderer goes.
    auto other = Texture::Create(2, 1);
    other->Pixels() = {Color{9, 8, 7, 255}, Color{6, 5, 4, 3}};
    other->Apply();
    r_->DrawTexture(*other, {}, {0, 0, 2, 1});
    r_.reset();
    ForgetRendererTextures(sdl_);
    SDL_DestroyRenderer(sdl_);
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    r_ = std::make_unique<Renderer2D>(sdl_);
    EXPECT_EQ(other->Pixels(), (std::vector<Color>{Color{9, 8, 7, 255}, Color{6, 5, 4, 3}}));
    other->filter = FilterMode::Point;
    r_->DrawTexture(*other, {}, {0, 0, 64, 64});
    EXPECT_TRUE(Near(At(10, 10), Color{9, 8, 7}));
    // Filled whole after the upload: nothing of the old picture comes back.
    other->Fill(Color{1, 1, 1, 255});
    EXPECT_EQ(other->GetPixel(1, 0), (Color{1, 1, 1, 255}));
}

TEST_F(SoftwareCanvas, SlicedSpriteKeepsItsBordersAndStretchesTheMiddle) {
    // 6 x 6 texture: a 2-pixel red border around a 2 x 2 green middle.
    auto tex = Texture::Create(6, 6, Color{255, 0, 0});
    tex->filter = FilterMode::Point;
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x) tex->SetPixel(x, y, Color{0, 255, 0});
    tex->Apply();
    auto sp = Sprite::Whole(tex);
    for (float& b : sp->border) b = 2;
    r_->DrawSliced(*sp, {0, 0, 60, 40}, Color::White(), 2.0f);  // borders drawn 4 pixels wide
    EXPECT_TRUE(Near(At(1, 20), Color{255, 0, 0}));
    EXPECT_TRUE(Near(At(3, 20), Color{255, 0, 0}));
    EXPECT_TRUE(Near(At(5, 20), Color{0, 255, 0}));
    EXPECT_TRUE(Near(At(30, 20), Color{0, 255, 0}));
    EXPECT_TRUE(Near(At(55, 20), Color{0, 255, 0}));
    EXPECT_TRUE(Near(At(57, 20), Color{255, 0, 0}));
    EXPECT_TRUE(Near(At(30, 2), Color{255, 0, 0}));
    EXPECT_TRUE(Near(At(30, 38), Color{255, 0, 0}));
    // Smaller than its borders: the borders shrink together instead of overlapping.
    r_->Clear(Color::Black());
    r_->DrawSliced(*sp, {0, 0, 4, 4}, Color::White(), 2.0f);
    EXPECT_TRUE(Near(At(1, 1), Color{255, 0, 0}));
    EXPECT_TRUE(Near(At(5, 5), Color::Black()));
}

TEST_F(SoftwareCanvas, LightsBrightenAroundPointsOnly) {
    r_->FillRect({0, 0, 64, 64}, Color::White());
    LightPass pass;
    ASSERT_TRUE(pass.Begin(*r_, Color{40, 40, 40}));
    pass.AddPointLight({16, 32}, 6, 14, Color{255, 200, 100}, 1.0f);
    pass.End();
    // Full light at the lamp, the global light far away, something between on the way out.
    EXPECT_GT(At(16, 32).r, 240);
    EXPECT_TRUE(Near(At(56, 32), Color{40, 40, 40}, 6));
    Color mid = At(16 + 10, 32);
    EXPECT_GT(mid.r, 45);
    EXPECT_LT(mid.r, 240);
}

TEST_F(SoftwareCanvas, TileLayerDrawsOnlyVisibleChunksAtCameraScale) {
    auto green = Sprite::Whole(Texture::Create(4, 4, Color{0, 200, 0}));
    TileLayer layer(40, 40, 4);
    layer.SetTile(0, 0, green);
    layer.SetTile(20, 20, green);
    CameraView view{{1, 1}, 1, {64, 64}};  // two cells across, centred on cell (0,0)'s corner
    layer.Draw(*r_, view);
    // Cell (0,0) covers world x 0..1, y 0..1: the upper-right quarter of the screen.
    EXPECT_TRUE(Near(At(8, 56), Color{0, 200, 0}));
    EXPECT_TRUE(Near(At(48, 16), Color::Black()));
    EXPECT_EQ(layer.GetTile(-1, 0), nullptr);
    EXPECT_EQ(layer.GetTile(20, 20), green);
}

// A translucent rounded rectangle is built from several pieces: none may overlap (a darker seam)
// or leave a gap (a black line), at whole and fractional positions alike.
TEST_F(SoftwareCanvas, TranslucentRoundedRectHasNoSeams) {
    const Color half{255, 255, 255, 128};
    for (float offset : {0.0f, 0.3f, 0.5f, 0.7f}) {
        SCOPED_TRACE(offset);
        r_->Clear(Color::Black());
        r_->FillRoundedRect({6 + offset, 6 + offset, 50, 40}, 10, half);
        const Color inside = At(31, 26);
        EXPECT_GT(inside.r, 100);
        EXPECT_LT(inside.r, 150);
        // Every pixel along the lines through the middle, the corner fans included, is the same
        // (fills and triangles may round one level apart; a seam is far off either way).
        for (int x = 8; x <= 54; ++x) EXPECT_TRUE(Near(At(x, 26), inside, 2)) << "x=" << x;
        for (int y = 8; y <= 44; ++y) EXPECT_TRUE(Near(At(31, y), inside, 2)) << "y=" << y;
        for (int i = 12; i <= 16; ++i) EXPECT_TRUE(Near(At(i, i), inside, 2)) << "diagonal " << i;
        EXPECT_EQ(At(7, 7), Color::Black());  // the corner itself stays cut away
    }
}

// The frame's clear is held back; an opaque fill of the whole frame replaces it, anything else
// (a smaller fill, a texture, a target) gets a cleared frame first.
TEST_F(SoftwareCanvas, DeferredClearHappensUnlessTheFrameIsCovered) {
    const Color clear{10, 20, 30}, red{255, 0, 0}, green{0, 255, 0};
    r_->FillRect({0, 0, 64, 64}, red);
    r_->DeferClear(clear);
    r_->FillRect({0, 0, 8, 8}, green);  // does not cover the frame: the clear comes first
    EXPECT_TRUE(Near(At(4, 4), green, 0));
    EXPECT_TRUE(Near(At(40, 40), clear, 0));

    r_->DeferClear(clear);
    r_->FillRect({-2, -2, 70, 70}, red);  // covers everything: no clear needed
    EXPECT_TRUE(Near(At(40, 40), red, 0));

    r_->DeferClear(clear);
    r_->FillRect({0, 0, 64, 64}, Color{0, 255, 0, 128});  // translucent: the clear shows through
    EXPECT_TRUE(Near(At(40, 40), Color{5, 138, 15}, 4)) << int(At(40, 40).g);

    r_->FillRect({0, 0, 64, 64}, red);
    r_->DeferClear(clear);
    auto tex = Texture::Create(4, 4, green);
    r_->DrawTexture(*tex, {}, {0, 0, 4, 4});
    EXPECT_TRUE(Near(At(40, 40), clear, 0));

    r_->FillRect({0, 0, 64, 64}, red);
    r_->DeferClear(clear);
    r_->FlushClear();  // nothing drawn at all: the frame is still cleared
    EXPECT_TRUE(Near(At(40, 40), clear, 0));
}

TEST(CameraMath, ConvertsBothWaysAndConfines) {
    CameraView v{{10, 5}, 4, {540, 960}};
    Vec2 s = v.WorldToScreen({10, 5});
    EXPECT_FLOAT_EQ(s.x, 270);
    EXPECT_FLOAT_EQ(s.y, 480);
    Vec2 w = v.ScreenToWorld({0, 0});
    EXPECT_NEAR(w.x, 10 - 4 * 540.0f / 960, 1e-4);
    EXPECT_NEAR(w.y, 9, 1e-4);
    const Vec2 box[4] = {{0, 0}, {20, 0}, {20, 12}, {0, 12}};
    EXPECT_EQ(ConfineToPolygon({1, 1}, {2, 3}, box), (Vec2{2, 3}));
    EXPECT_EQ(ConfineToPolygon({19, 11}, {2, 3}, box), (Vec2{18, 9}));
    // A view wider than the shape is centred on it.
    EXPECT_EQ(ConfineToPolygon({3, 6}, {15, 3}, box), (Vec2{10, 6}));
    EXPECT_EQ(ConfineToPolygon({3, 6}, {15, 3}, {}), (Vec2{3, 6}));
}

}  // namespace
}  // namespace engine
