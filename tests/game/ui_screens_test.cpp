// Headless screenshots of the shell's popup and toast at two window sizes, compared with small
// reference images averaged down to 135 x 240 (see screen_compare.hpp).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/host/test_runtime.hpp"
#include "engine/render/texture.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/ui_build.hpp"
#include "game/screen_compare.hpp"
#include "ui/global_hint_manager.hpp"
#include "ui/theme.hpp"

namespace {

// A quarter of the 540 x 960 window and an eighth of the 1080 x 1920 one, so both sizes reduce to
// the same grid by a whole factor.
constexpr int kRefW = 135, kRefH = 240;

// One picture to take. The name serves both as the test's suffix, which googletest limits to
// letters, digits and underscores, and as the name handed to the comparison.
struct ScreenCase {
    const char* name;
    int width, height;
    bool toast;  // else the confirmation popup
};

class ShellScreens : public ::testing::TestWithParam<ScreenCase> {};

// Each case gets its own runtime, with the hint manager in the persistent scene and the room in a
// loaded one, then raises either the toasts or the popup before comparing.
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
        // Both kinds of hint are raised back to back so that one picture covers them. Time then
        // runs on before the capture, whereas the popup is compared after just two steps.
        m->ShowHint("金币不足，无法购买", 2);
        m->ShowDangerHint("凝视降临！毒圈开始收缩", 2);
        rt.RunFor(0.7);
    } else {
        // The callbacks are empty because no button is pressed; only the look matters.
        m->ShowBoxPopup(
            "今日献祭任务未完成，躺平将会-30封印值，邪神复苏近在眼前！", "躺平", "取消", [] {}, "确定",
            [] {});
        rt.Step(2);
    }
    screens::ExpectScreenLikeReference(rt, c.name, c.width, kRefW, kRefH);
}

// Popup and toast each appear at both sizes, so a layout that fails to scale shows up in one of
// the pair.
INSTANTIATE_TEST_SUITE_P(Sizes, ShellScreens,
                         ::testing::Values(ScreenCase{"popup_540x960", 540, 960, false},
                                           ScreenCase{"popup_1080x1920", 1080, 1920, false},
                                           ScreenCase{"toast_540x960", 540, 960, true},
                                           ScreenCase{"toast_1080x1920", 1080, 1920, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
