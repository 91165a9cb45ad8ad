// Headless screenshots of the shell's popup and toast at two window sizes, compared with small
// reference images. Both sides are averaged down to 135 x 240 first, so that font hinting and
// anti-aliasing differences do not matter but a moved, missing or recoloured element does.
// SEAL_UPDATE_SCREENS=1 rewrites the references.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/texture.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/runtime/test_runtime.hpp"
#include "engine/ui/ui_build.hpp"
#include "ui/global_hint_manager.hpp"
#include "ui/theme.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kRefW = 135, kRefH = 240;

// Box-averaged copy at the reference size.
std::vector<engine::Color> Shrink(SDL_Surface* src) {
    SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    std::vector<engine::Color> out(kRefW * kRefH);
    const int bx = s->w / kRefW, by = s->h / kRefH;
    SDL_LockSurface(s);
    for (int y = 0; y < kRefH; ++y)
        for (int x = 0; x < kRefW; ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < by; ++j) {
                const auto* row = static_cast<const std::uint8_t*>(s->pixels) + (y * by + j) * s->pitch;
                for (int i = 0; i < bx; ++i)
                    for (int k = 0; k < 4; ++k) sum[k] += row[(x * bx + i) * 4 + k];
            }
            int n = bx * by;
            out[y * kRefW + x] = {static_cast<std::uint8_t>(sum[0] / n),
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

Diff Compare(const std::vector<engine::Color>& a, const std::vector<engine::Color>& b) {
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

struct ScreenCase {
    const char* name;
    int width, height;
    bool toast;  // else the confirmation popup
};

class ShellScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ShellScreens, LookLikeTheReference) {
    const ScreenCase& c = GetParam();
    engine::TestRuntime::Options options;
    options.renderer = true;
    options.width = c.width;
    options.height = c.height;
    engine::TestRuntime rt(options);
    engine::SceneManager::SetupPersistentScene("Persistent", [](engine::Scene& s) {
        s.CreateObject("GlobalHintManager")->AddComponent<GlobalHintManager>();
    });
    // A dim room behind the shell, as in the museum.
    engine::SceneManager::RegisterScene("Backdrop", [](engine::Scene&) {
        engine::Canvas* canvas = engine::ui::CreateCanvas("Canvas", 0);
        auto* bg = engine::ui::CreateUiObject("Room", canvas->gameObject())->AddComponent<engine::Image>();
        bg->gradientTop = engine::Color{0x4a, 0x3a, 0x2a};
        bg->color = theme::kInk;
    });
    ASSERT_NE(rt.LoadScene("Backdrop"), nullptr);
    GlobalHintManager* m = GlobalHintManager::Instance();
    ASSERT_NE(m, nullptr);
    if (c.toast) {
        m->ShowHint("金币不足，无法购买", 2);
        m->ShowDangerHint("凝视降临！毒圈开始收缩", 2);
        rt.RunFor(0.7);
    } else {
        m->ShowBoxPopup(
            "今日献祭任务未完成，躺平将会-30封印值，邪神复苏近在眼前！", "躺平", "取消", [] {}, "确定",
            [] {});
        rt.Step(2);
    }
    fs::path out = fs::path(SEAL_BINARY_DIR) / "screens";
    fs::create_directories(out);
    fs::path shot = out / (std::string(c.name) + ".png");
    ASSERT_TRUE(rt.SaveScreenshot(shot));
    SDL_Surface* got = IMG_Load(shot.string().c_str());
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->w, c.width);
    auto small = Shrink(got);
    SDL_FreeSurface(got);

    fs::path ref = fs::path(SEAL_SOURCE_DIR) / "tests/data/screens" / (std::string(c.name) + ".png");
    const char* update = std::getenv("SEAL_UPDATE_SCREENS");
    if (update && std::string(update) == "1") {
        auto tex = engine::Texture::Create(kRefW, kRefH);
        tex->Pixels() = small;
        ASSERT_TRUE(tex->SavePng(ref.string()));
        GTEST_SKIP() << "reference rewritten: " << ref;
    }
    SDL_Surface* want = IMG_Load(ref.string().c_str());
    ASSERT_NE(want, nullptr) << "no reference " << ref << " (run with SEAL_UPDATE_SCREENS=1 and look at it)";
    ASSERT_EQ(want->w, kRefW);
    ASSERT_EQ(want->h, kRefH);
    // The reference is already small: shrinking by 1 x 1 blocks copies it.
    auto expected = Shrink(want);
    SDL_FreeSurface(want);
    Diff d = Compare(small, expected);
    EXPECT_LT(d.mean, 4.0) << "screenshot " << shot;
    EXPECT_LT(d.farShare, 0.01) << "screenshot " << shot;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShellScreens,
                         ::testing::Values(ScreenCase{"popup_540x960", 540, 960, false},
                                           ScreenCase{"popup_1080x1920", 1080, 1920, false},
                                           ScreenCase{"toast_540x960", 540, 960, true},
                                           ScreenCase{"toast_1080x1920", 1080, 1920, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
