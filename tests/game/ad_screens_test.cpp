// The advert video screen and the no-ads countdown, headless, against small reference images.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/main_thread_executor.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/main_thread_queue.hpp"
#include "core/save/game_data.hpp"
#include "engine/base/wall_clock.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/ui_build.hpp"
#include "game/screen_compare.hpp"
#include "online/ad_manager.hpp"
#include "online/ad_video_ui.hpp"
#include "online/model/privilege_manager.hpp"
#include "online/no_ad_hint_ui.hpp"
#include "platform/local_ad_service.hpp"
#include "ui/global_hint_manager.hpp"
#include "ui/theme.hpp"

namespace {

// A quarter of the 540 by 960 picture each way: 540 / 4 = 135 and 960 / 4 = 240.
constexpr int kRefW = 135, kRefH = 240;
// 2026-03-14 00:00:00 UTC
constexpr long long kNow = 1773446400;

struct AdScreenCase {
    // Names the reference picture and also ends the gtest case name, so it has to be unique and
    // hold only letters, digits and underscores.
    const char* name;
    bool video;  // else the countdown
};

// The runtime's end resets the clock, the privilege and the rest.
class AdScreens : public ::testing::TestWithParam<AdScreenCase> {};

TEST_P(AdScreens, LookLikeTheReference) {
    const AdScreenCase& c = GetParam();
    engine::TestRuntime::Options options;
    options.renderer = true;
    engine::TestRuntime rt(options);
    // The clock is frozen before any scene is built, so the countdown case can set its expiry from
    // the same kNow and expect exact text.
    engine::WallClock::Freeze(engine::WallClock::TimePoint(std::chrono::seconds(kNow)));
    engine::SceneManager::SetupPersistentScene("Persistent", [](engine::Scene& s) {
        s.CreateObject("MainThreadExecutor")->AddComponent<MainThreadExecutor>();
        s.CreateObject("GlobalHintManager")->AddComponent<GlobalHintManager>();
        s.CreateObject("AdManager")
            ->AddComponent<AdManager>(std::make_unique<platform::LocalAdService>(5.0f), "placement");
        AdVideoUI::Create(s.CreateObject("AdVideo"));
    });
    // A dim museum room with the notice in its screen.
    engine::SceneManager::RegisterScene("Backdrop", [](engine::Scene&) {
        engine::Canvas* canvas = engine::ui::CreateCanvas("Canvas", 0);
        auto* bg = engine::ui::CreateUiObject("Room", canvas->gameObject())->AddComponent<engine::Image>();
        bg->gradientTop = engine::Color{0x4a, 0x3a, 0x2a};
        bg->color = theme::kInk;
        NoAdNotice::Create(engine::ui::CreateUiObject("MuseumUI", canvas->gameObject()),
                           NoAdNotice::kMuseumPlacement);
    });
    ASSERT_NE(rt.LoadScene("Backdrop"), nullptr);
    // The lookup has to find the label while it is still hidden. The pointer is kept and checked
    // again once the privilege is granted.
    auto* label = engine::GameObject::Find("Backdrop/Canvas/MuseumUI/NoAdText", true);
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->activeInHierarchy());
    if (c.video) {
        // The advert must be ready before it can be shown, so the run goes just past the ready
        // delay; showing it is asserted to succeed.
        rt.RunFor(platform::LocalAdService::kReadyDelay + 0.1);
        ASSERT_TRUE(AdManager::Instance()->ShowRewardAd(AdRequest::Reward({})));
        // Of the 5 seconds given to the service 2.5 are left, and the text shows them rounded up
        // to 3.
        rt.RunFor(2.5);
        EXPECT_EQ(
            engine::GameObject::Find("Persistent/AdVideo/SecondsText")->GetComponent<engine::Text>()->text,
            "3 秒后获得奖励");
    } else {
        // Two days less a second before the expiry.
        PrivilegeManager::Instance().KeepLaterExpireTime(kNow + 2 * PrivilegeManager::kSecondsPerDay - 1);
        // The new expiry shows only after frames have run. What remains is 2 * 86400 - 1 = 172799
        // seconds, which is 47 hours, 59 minutes and 59 seconds.
        rt.Step(2);
        ASSERT_TRUE(label->activeInHierarchy());
        EXPECT_EQ(label->GetComponent<engine::Text>()->text, "47:59:59");
        // The label counts on the wall clock, once a second.
        engine::WallClock::Advance(std::chrono::seconds(3600));
        // Just over a second of frames lets the label refresh. The frozen clock does not follow
        // these frames, so exactly one hour has gone and the seconds still read 59.
        rt.RunFor(1.05);
        EXPECT_EQ(label->GetComponent<engine::Text>()->text, "46:59:59");
    }
    // Both cases end here, so the picture is taken in the state that the text checks have just
    // confirmed.
    screens::ExpectScreenLikeReference(rt, c.name, 540, kRefW, kRefH);
}

INSTANTIATE_TEST_SUITE_P(Adverts, AdScreens,
                         ::testing::Values(AdScreenCase{"ad_video_540x960", true},
                                           AdScreenCase{"no_ads_countdown_540x960", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NoAdCountdownTest, HoursMinutesAndSecondsInTwoDigitsAtLeast) {
    struct Case {
        long long remain;
        const char* text;
    };
    // Hours do not roll over into days and may grow past two digits: 100 * 3600 + 61 gives
    // 100:01:01. Zero gives a full row of zeros, not an empty text.
    for (const Case& c : {Case{2 * 86400 - 1, "47:59:59"}, Case{59, "00:00:59"}, Case{3600, "01:00:00"},
                          Case{100 * 3600 + 61, "100:01:01"}, Case{0, "00:00:00"}})
        EXPECT_EQ(NoAdHintUI::CountdownText(c.remain), c.text) << c.remain;
}

}  // namespace
