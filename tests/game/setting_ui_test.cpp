/*
 * Drives the settings screen inside a TestRuntime and checks what its sliders and buttons do. Open
 * builds a persistent scene holding an AudioManager and the screen, and swaps the two static
 * opener hooks for recorders that write into the fixture. A test then presses buttons or moves
 * sliders and reads the result from the audio manager, the prefs or those records. TearDown puts
 * the openers back and drops the runtime, so Open has to come before any use of the screen.
 */
#include "ui/setting_ui.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/audio/audio.hpp"
#include "engine/base/log.hpp"
#include "engine/base/prefs.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/resources/resources.hpp"
#include "engine/runtime/object.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/audio_content.hpp"
#include "ui/audio_manager.hpp"
#include "ui/global_hint_manager.hpp"

namespace {

using engine::Ref;

class SettingUITest : public ::testing::Test {
  protected:
    void Open(int width = 540, int height = 960, bool renderer = false) {
        setenv("SEAL_CONTENT_DIR", SEAL_SOURCE_DIR "/content", 1);
        engine::TestRuntime::Options o;
        o.renderer = renderer;
        o.width = width;
        o.height = height;
        rt = std::make_unique<engine::TestRuntime>(o);
        // Prefs are reached through free functions, not through the runtime, so they are read
        // again for each Open. Tests rely on BGMVol having no stored value at this point.
        engine::prefs::Reload();
        // A silent stand-in click, so that no test renders the real clips.
        engine::Resources::Register<engine::AudioClip>("Audio/dianji", [] {
            return std::make_shared<engine::AudioClip>("dianji", 0.1f, [] { return engine::synth::Pcm{}; });
        });
        // The audio manager is added first, so it exists by the time the screen that shows its
        // volumes is built. The callback captures the fixture to hand the built screen back
        // through a member.
        engine::SceneManager::SetupPersistentScene("Persistent", [this](engine::Scene& s) {
            s.CreateObject("AudioManager")->AddComponent<AudioManager>();
            engine::Canvas* canvas = engine::ui::CreateCanvas("Canvas", 10);
            screen = SettingUI::Build(canvas->gameObject())->GetComponent<SettingUI>();
        });
        rt->Step(2);
        opened.clear();
        // Saved only while still empty, so a repeated Open keeps the original opener and not a
        // recorder from an earlier call.
        if (!savedUrl) savedUrl = SettingUI::UrlOpener();
        if (!savedGift) savedGift = SettingUI::GiftScreenOpener();
        SettingUI::UrlOpener() = [this](const std::string& url) { opened.push_back(url); };
        SettingUI::GiftScreenOpener() = [this] { ++giftOpened; };
    }
    // May run twice for one test, because the screenshot test also calls it by hand; resetting an
    // empty pointer does nothing. A saved opener goes back before the fixture dies, since the
    // recorders hold a pointer to it.
    void TearDown() override {
        if (savedUrl) SettingUI::UrlOpener() = savedUrl;
        if (savedGift) SettingUI::GiftScreenOpener() = savedGift;
        rt.reset();
        engine::prefs::Reload();
        engine::AudioDevice::Close();
        unsetenv("SEAL_CONTENT_DIR");
    }
    // Dereferences the instance unchecked, so it is valid only between Open and TearDown.
    AudioManager& Audio() { return *AudioManager::Instance(); }

    std::unique_ptr<engine::TestRuntime> rt;
    Ref<SettingUI> screen;
    std::vector<std::string> opened;
    int giftOpened = 0;
    std::function<void(const std::string&)> savedUrl;
    std::function<void()> savedGift;
};

TEST_F(SettingUITest, SlidersApplyAtOnceAndCloseSaves) {
    Open();
    ASSERT_TRUE(screen);
    // With no stored volume the slider starts at 0.7.
    EXPECT_FLOAT_EQ(screen->bgmSlider->value(), 0.7f);
    screen->bgmSlider->SetValue(0.3f);
    screen->sfxSlider->SetValue(0.0f);
    EXPECT_FLOAT_EQ(Audio().GetBGMVolume(), 0.3f);
    EXPECT_FLOAT_EQ(Audio().GetSFXVolume(), 0.0f);
    EXPECT_FALSE(engine::prefs::HasKey("BGMVol")) << "moving a slider does not save";

    screen->closeButton->Press();
    EXPECT_FALSE(screen->gameObject()->activeSelf());
    // The fallback of -1 can't be mistaken for a stored volume. With a fallback of 0, a missing
    // SFXVol would pass the next check unnoticed.
    EXPECT_FLOAT_EQ(engine::prefs::GetFloat("BGMVol", -1), 0.3f);
    EXPECT_FLOAT_EQ(engine::prefs::GetFloat("SFXVol", -1), 0.0f);
}

// The gift button hides the screen as the close button does, but skips the save: the audio manager
// keeps 0.4 while the prefs stay without the key.
TEST_F(SettingUITest, LeavingByTheGiftButtonKeepsTheVolumeForThisRunOnly) {
    Open();
    screen->bgmSlider->SetValue(0.4f);
    screen->giftButton->Press();
    EXPECT_FALSE(screen->gameObject()->activeSelf());
    EXPECT_EQ(giftOpened, 1);
    EXPECT_FLOAT_EQ(Audio().GetBGMVolume(), 0.4f);
    EXPECT_FALSE(engine::prefs::HasKey("BGMVol"));
}

TEST_F(SettingUITest, ShowingAgainTakesCurrentVolumesWithoutFiring) {
    Open();
    screen->closeButton->Press();
    Audio().SetBGMVolume(0.9f);
    Audio().SetSFXVolume(0.2f);
    int fired = 0;
    // The listeners are attached while the screen is hidden, after the volumes were changed
    // directly on the audio manager. If showing the screen refreshed the sliders by a path that
    // notifies, the count would rise above 0.
    screen->bgmSlider->onValueChanged.AddListener([&](float) { ++fired; });
    screen->sfxSlider->onValueChanged.AddListener([&](float) { ++fired; });
    screen->gameObject()->SetActive(true);
    rt->Step();
    EXPECT_FLOAT_EQ(screen->bgmSlider->value(), 0.9f);
    EXPECT_FLOAT_EQ(screen->sfxSlider->value(), 0.2f);
    EXPECT_EQ(fired, 0);
}

TEST_F(SettingUITest, CommunityButtonOpensTheConfiguredLink) {
    Open();
    screen->communityButton->Press();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], PlatformSetting(SettingUI::kCommunityKey));
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
    EXPECT_TRUE(screen->gameObject()->activeSelf()) << "the screen stays open";
    EXPECT_EQ(Audio().PlayingEffects(), 1) << "the button clicks";
}

// Through the hint manager: the settings screen opens by its path, and the gift button asks for
// the gift-code screen (which logs its absence until that screen exists).
TEST_F(SettingUITest, OpensThroughTheHintManager) {
    Open();
    SettingUI::RegisterPrefab();
    engine::SceneManager::PersistentScene()
        .CreateObject("GlobalHintManager")
        ->AddComponent<GlobalHintManager>();
    rt->Step();
    // Open replaced this hook with a recorder; the saved one has to be back for the press below to
    // reach the code that logs.
    SettingUI::GiftScreenOpener() = savedGift;
    // This local hides the fixture's vector of the same name.
    engine::GameObject* opened = GlobalHintManager::Instance()->OpenSettingUI();
    ASSERT_NE(opened, nullptr);
    auto* ui = opened->GetComponent<SettingUI>();
    ASSERT_NE(ui, nullptr);
    engine::LogCapture log;
    ui->giftButton->Press();
    EXPECT_FALSE(opened->activeSelf());
    EXPECT_TRUE(log.Contains("Prefabs/GiftUI"));
}

// Average colour of a rectangle given in fractions of the surface.
SDL_Color Mean(SDL_Surface* s, float fx, float fy, float fw, float fh) {
    SDL_LockSurface(s);
    long sum[3] = {0, 0, 0}, n = 0;
    // Edges are cut down to whole pixels and the end is exclusive. For a 540 wide surface, fx 0.02
    // and fw 0.1 give x0 = 10 and x1 = 64, so 54 columns are read.
    int x0 = static_cast<int>(fx * s->w), y0 = static_cast<int>(fy * s->h);
    int x1 = static_cast<int>((fx + fw) * s->w), y1 = static_cast<int>((fy + fh) * s->h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Rows are stepped by pitch because they may be padded. The factor 4 requires a
            // surface with four bytes per pixel.
            Uint32 px = *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4);
            Uint8 r, g, b;
            SDL_GetRGB(px, s->format, &r, &g, &b);
            sum[0] += r, sum[1] += g, sum[2] += b, ++n;
        }
    SDL_UnlockSurface(s);
    // An empty rectangle then divides 0 by 1 and yields black instead of dividing by zero.
    n = std::max(1L, n);
    return {static_cast<Uint8>(sum[0] / n), static_cast<Uint8>(sum[1] / n), static_cast<Uint8>(sum[2] / n),
            255};
}

// The screen drawn at two window sizes: the same layout scaled, in the shell's colours.
TEST_F(SettingUITest, ScreenshotsAtTwoSizes) {
    const auto dir = std::filesystem::path(SEAL_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    struct Size {
        int w, h;
    } sizes[] = {{540, 960}, {1080, 1920}};
    // Indexed by window size first, then by region.
    SDL_Color regions[2][4];
    for (int i = 0; i < 2; ++i) {
        Open(sizes[i].w, sizes[i].h, true);
        rt->Step(2);
        const auto file =
            dir / ("setting_ui_" + std::to_string(sizes[i].w) + "x" + std::to_string(sizes[i].h) + ".png");
        ASSERT_TRUE(rt->SaveScreenshot(file));
        // The averages are taken now, while the runtime that provides the surface is still alive.
        SDL_Surface* s = rt->surface();
        regions[i][0] = Mean(s, 0.02f, 0.02f, 0.1f, 0.05f);  // the dimmed backdrop
        regions[i][1] = Mean(s, 0.2f, 0.55f, 0.6f, 0.04f);   // the panel between the rows
        regions[i][2] = Mean(s, 0.4f, 0.26f, 0.2f, 0.04f);   // the title
        regions[i][3] = Mean(s, 0.35f, 0.68f, 0.3f, 0.05f);  // the close button
        // Ends this pass by hand. Otherwise the next Open would construct the second runtime while
        // the first still existed, because the assignment frees the old one last.
        TearDown();
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            // Steps from r to g and b by index, which relies on SDL_Color storing them as
            // consecutive bytes. Alpha is left out, since Mean sets it to 255.
            const Uint8* a = &regions[0][r].r;
            const Uint8* b = &regions[1][r].r;
            EXPECT_NEAR(a[c], b[c], 12) << "region " << r << " channel " << c << " differs between sizes";
        }
    const SDL_Color backdrop = regions[0][0], panel = regions[0][1], title = regions[0][2];
    EXPECT_LT(backdrop.r, 40) << "the backdrop is dark";
    EXPECT_GT(panel.r, backdrop.r) << "the ink panel stands out from the backdrop";
    EXPECT_GT(panel.r, panel.b) << "the panel is warm";
    // The region mixes letters with the panel around them, so only its average has to be more than
    // ten levels brighter.
    EXPECT_GT(title.r, panel.r + 10) << "parchment title text on the panel";
}

}  // namespace
