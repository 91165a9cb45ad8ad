#pragma once
// Screenshots compared with small reference images in tests/data/screens. Both sides are
// box-averaged down first, so that font hinting and anti-aliasing differences do not matter but
// a moved, missing or recoloured element does. SEAL_UPDATE_SCREENS=1 rewrites the references.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/host/test_runtime.hpp"
#include "engine/render/texture.hpp"

namespace screens {

// Box-averaged copy at w x h (opaque).
inline std::vector<engine::Color> Shrink(SDL_Surface* src, int w, int h) {
    SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    std::vector<engine::Color> out(static_cast<std::size_t>(w * h));
    const int bx = s->w / w, by = s->h / h;
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < by; ++j) {
                const auto* row = static_cast<const std::uint8_t*>(s->pixels) + (y * by + j) * s->pitch;
                for (int i = 0; i < bx; ++i)
                    for (int k = 0; k < 4; ++k) sum[k] += row[(x * bx + i) * 4 + k];
            }
            int n = std::max(1, bx * by);
            out[static_cast<std::size_t>(y * w + x)] = {static_cast<std::uint8_t>(sum[0] / n),
                                                        static_cast<std::uint8_t>(sum[1] / n),
                                                        static_cast<std::uint8_t>(sum[2] / n), 255};
        }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return out;
}

struct Diff {
    double mean = 0;
    double farShare = 0;  // share of pixels off by more than 40 in some channel
};

inline Diff Compare(const std::vector<engine::Color>& a, const std::vector<engine::Color>& b) {
    Diff d;
    int far = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int dr = std::abs(a[i].r - b[i].r), dg = std::abs(a[i].g - b[i].g), db = std::abs(a[i].b - b[i].b);
        d.mean += (dr + dg + db) / 3.0;
        far += std::max({dr, dg, db}) > 40;
    }
    d.mean /= static_cast<double>(a.size());
    d.farShare = static_cast<double>(far) / static_cast<double>(a.size());
    return d;
}

// Shrinks shot to w x h and compares it with tests/data/screens/<name>.png; with
// SEAL_UPDATE_SCREENS=1 the reference is rewritten instead and the test skipped.
inline void ExpectLikeReference(SDL_Surface* shot, const std::string& name, int w, int h,
                                const std::string& shotPath) {
    auto small = Shrink(shot, w, h);
    namespace fs = std::filesystem;
    fs::path ref = fs::path(SEAL_SOURCE_DIR) / "tests/data/screens" / (name + ".png");
    const char* update = std::getenv("SEAL_UPDATE_SCREENS");
    if (update && std::string(update) == "1") {
        auto tex = engine::Texture::Create(w, h);
        tex->Pixels() = small;
        ASSERT_TRUE(tex->SavePng(ref.string()));
        GTEST_SKIP() << "reference rewritten: " << ref;
    }
    SDL_Surface* want = IMG_Load(ref.string().c_str());
    ASSERT_NE(want, nullptr) << "no reference " << ref << " (run with SEAL_UPDATE_SCREENS=1 and look at it)";
    const bool sameSize = want->w == w && want->h == h;
    std::vector<engine::Color> expected;
    if (sameSize) expected = Shrink(want, w, h);  // already small: 1 x 1 blocks copy it
    SDL_FreeSurface(want);
    ASSERT_TRUE(sameSize) << "reference " << ref << " is not " << w << " x " << h
                          << " (what it shows changed size; look at " << shotPath
                          << " and run with SEAL_UPDATE_SCREENS=1)";
    Diff d = Compare(small, expected);
    EXPECT_LT(d.mean, 4.0) << "screenshot " << shotPath;
    EXPECT_LT(d.farShare, 0.01) << "screenshot " << shotPath;
}

// Saves the runtime's screen as <build>/screens/<name>.png and compares it with the reference;
// the shot's width must be `width`.
inline void ExpectScreenLikeReference(engine::TestRuntime& rt, const std::string& name, int width, int w,
                                      int h) {
    namespace fs = std::filesystem;
    fs::path out = fs::path(SEAL_BINARY_DIR) / "screens";
    fs::create_directories(out);
    fs::path shot = out / (name + ".png");
    ASSERT_TRUE(rt.SaveScreenshot(shot));
    SDL_Surface* got = IMG_Load(shot.string().c_str());
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->w, width);
    ExpectLikeReference(got, name, w, h, shot.string());
    SDL_FreeSurface(got);
}

}  // namespace screens
