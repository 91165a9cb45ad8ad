// Rewarded adverts end to end inside one process: the manager over the local advert service (or
// a scripted SDK), the video screen, the rewards written to the save, and the watchdog.
#include "online/ad_manager.hpp"

#include <thread>

#include "core/model/game_state.hpp"
#include "core/model/settings.hpp"
#include "core/save/save_data.hpp"
#include "engine/base/files.hpp"
#include "engine/ui/widgets.hpp"
#include "game/flow_fixture.hpp"
#include "online/ad_video_ui.hpp"
#include "online/model/ad_unlock_system.hpp"
#include "online/model/privilege_manager.hpp"
#include "platform/local_ad_service.hpp"
#include "ui/global_hint_manager.hpp"

namespace {

using platform::LocalAdService;

// An SDK that is always ready and says nothing unless the test speaks for it.
class ScriptedSdk final : public platform::AdSdk {
  public:
    void Init(const std::string&, const std::string&) override {}
    void SetDebugLog(bool) override {}
    // Keeps a plain pointer so that a test can call the listener itself, at a moment and on a
    // thread of its choosing.
    void SetRewardedListener(platform::RewardedVideoListener* l) override { listener = l; }
    void RemoveRewardedListener() override { listener = nullptr; }
    void AddAutoLoad(const std::string&) override {}
    void RemoveAutoLoad(const std::string&) override {}
    bool IsRewardedReady(const std::string&) override { return true; }
    // Only counts the request. No callback follows until the test sends one.
    void ShowRewarded(const std::string&) override { ++shows; }

    platform::RewardedVideoListener* listener = nullptr;
    int shows = 0;
};

// Start sets up the services, and each test then shows adverts and moves time by hand. Play, Close
// and Local work only with the local advert service; tests with a ScriptedSdk call its listener
// instead.
class AdManagerTest : public FlowFixture {
  protected:
    void TearDown() override {
        // The flag is static and would carry over into the next test, where adverts would be
        // granted without a video.
        Settings::debug = false;
        FlowFixture::TearDown();
    }

    // Services with the local advert service (and its video screen), or with `sdk`.
    void Start(std::unique_ptr<platform::AdSdk> sdk = nullptr, bool withVideo = false) {
        // The local service plays a five-second video, and the times passed to Play count on that
        // length.
        if (!sdk) sdk = std::make_unique<LocalAdService>(5.0f);
        // The builder moves sdk into the manager, so it can run only once and must do so before
        // Start returns.
        engine::SceneManager::SetupPersistentScene("Persistent", [&](engine::Scene& scene) {
            scene.CreateObject("MainThreadExecutor")->AddComponent<MainThreadExecutor>();
            scene.CreateObject("SaveLoadManager")->AddComponent<SaveLoadManager>();
            scene.CreateObject("GlobalHintManager")->AddComponent<GlobalHintManager>();
            scene.CreateObject("AdManager")->AddComponent<AdManager>(std::move(sdk), "placement");
            if (withVideo) AdVideoUI::Create(scene.CreateObject("AdVideo"));
        });
        SaveData& save = SaveLoadManager::Instance()->CreateNewGame(false);
        // At 40 of 100 there is room for the full reward, so a grant shows as exactly 70 and isn't
        // cut off by the maximum.
        save.playerInfo->maxSanValue = 100;
        save.playerInfo->sanValue = 40;
        AdUnlockSystem::Instance().Init();
        rt->Step();
    }
    static AdManager& Ads() { return *AdManager::Instance(); }
    // The cast to a reference throws std::bad_cast if the test started with another SDK.
    static LocalAdService& Local() { return dynamic_cast<LocalAdService&>(Ads().Sdk()); }
    static int San() { return GameData::SanValue(); }
    static std::string Toast() {
        auto* text = GlobalHintManager::Instance()->hint->gameObject()->FindChild("Background/Text");
        return text->GetComponent<engine::Text>()->text;
    }
    // Lets `seconds` of the service's clock pass and every callback reach the main thread.
    void Play(float seconds) {
        // Tick moves the service's clock, Flush delivers its callbacks, and the step lets the main
        // thread act on them. In another order the effects would come a call late.
        Local().Tick(seconds);
        Local().Flush();
        rt->Step();
    }
    void Close() {
        Local().PressClose();
        Local().Flush();
        rt->Step();
    }
    static AdRequest San30() { return AdRequest::Reward({RewardData::San(Settings::rewardSan)}); }
    // A save that can't be read gives an empty string, so a search in it fails cleanly.
    std::string SavedText() {
        return engine::files::ReadText(SaveLoadManager::Instance()->SavePath()).value_or("");
    }
};

TEST_F(AdManagerTest, AWatchedVideoGrantsBeforeItClosesAndIsSaved) {
    Start();
    // A refused request must tell the player why, so the toast is checked as well as the result.
    EXPECT_FALSE(Ads().ShowRewardAd(San30()));  // loading for a second after start
    EXPECT_EQ(Toast(), AdManager::kNotReadyText);
    Play(LocalAdService::kReadyDelay);
    EXPECT_TRUE(log.Contains("onAdLoad: placement"));

    ASSERT_TRUE(Ads().ShowRewardAd(San30()));
    EXPECT_TRUE(GameState::IsInAd);
    EXPECT_TRUE(GameState::IsPauseGame);
    EXPECT_FALSE(Ads().ShowRewardAd(San30()));  // a second quick tap
    EXPECT_TRUE(log.Contains("_pendingRequest not null"));
    // Four of the five seconds have passed, so nothing may be granted yet.
    Play(4.0f);
    EXPECT_EQ(San(), 40);
    Play(1.0f);  // the reward point
    EXPECT_EQ(San(), 70);
    EXPECT_EQ(Toast(), "获取San奖励成功");
    // The reward settles the request, but the advert and pause flags stay set until the close
    // callback arrives.
    EXPECT_FALSE(Ads().HasPendingRequest());
    EXPECT_TRUE(GameState::IsInAd);  // until the video closes
    // The save on disk already holds the reward here, so quitting before the video is closed would
    // not lose it.
    EXPECT_NE(SavedText().find("\"sanValue\": 70"), std::string::npos);
    Close();
    EXPECT_TRUE(log.Contains("onAdVideoClosedEvent -> {"));
    EXPECT_TRUE(log.Contains(AdManager::kRewardedLog));
    EXPECT_FALSE(GameState::IsInAd);
    EXPECT_FALSE(GameState::IsPauseGame);
    // Besides the San value, a grant raises two counters: the one in the museum data and the one
    // for the daily limit.
    EXPECT_EQ(GameData::museumInfo()->rewardSanCount, 1);
    EXPECT_EQ(GameData::dailyAdLimitData()->counts.at(Settings::AddSanKey), 1);
}

// One way a video can end without a reward, with the log line that ending must leave.
struct EndCase {
    const char* name;
    platform::LocalAdMode mode;
    const char* log;
};

TEST_F(AdManagerTest, EarlyCloseFailureAndSilenceGrantNothingAndFreeTheNextRequest) {
    const std::vector<EndCase> cases{
        {"closed early", platform::LocalAdMode::CloseEarly, AdManager::kClosedEarlyLog},
        {"failed", platform::LocalAdMode::Fail, "onAdVideoPlayFail -> local video failed to play"},
        {"never reports", platform::LocalAdMode::NeverCloses, "onAdVideoPlayFail -> timeout"},
    };
    // All cases share one manager, so an ending that left something behind would block the next
    // request.
    Start();
    Play(LocalAdService::kReadyDelay);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Local().SetMode(c.mode);
        ASSERT_TRUE(Ads().ShowRewardAd(San30()));
        // Ten seconds is twice the length of the video, so a normal ending would have come by now.
        // One-second steps let callbacks arrive along the way.
        for (int i = 0; i < 10; ++i) Play(1.0f);
        if (c.mode == platform::LocalAdMode::NeverCloses) {
            EXPECT_TRUE(GameState::IsInAd);
            // The watchdog follows the runtime's clock, so RunFor is used here instead of Play.
            // Five seconds before the limit the advert must still be open; six more seconds pass
            // the limit and end it.
            rt->RunFor(AdManager::kWatchdogSeconds - 5);
            EXPECT_TRUE(GameState::IsInAd);
            rt->RunFor(6);
        }
        EXPECT_TRUE(log.Contains(c.log));
        EXPECT_FALSE(GameState::IsInAd);
        EXPECT_FALSE(GameState::IsPauseGame);
        EXPECT_EQ(San(), 40);
        // The next request goes through once a video has loaded again.
        Local().SetMode(platform::LocalAdMode::Ready);
        Play(LocalAdService::kReadyDelay);
        // An empty reward list grants nothing, so San stays at 40 for the next case's check.
        ASSERT_TRUE(Ads().ShowRewardAd(AdRequest::Reward({})));
        Play(5.0f);
        Close();
        // Showing used up the loaded video, so the next case needs a new one before it can ask.
        Play(LocalAdService::kReadyDelay);
        // Without this, a line logged by an earlier case could satisfy the next one's check.
        log.Clear();
    }
}

TEST_F(AdManagerTest, DebugGrantsAtOnceWithoutAVideo) {
    Settings::debug = true;
    auto sdk = std::make_unique<ScriptedSdk>();
    // The manager takes ownership of the SDK, so this pointer is valid only as long as the manager
    // keeps it.
    ScriptedSdk* raw = sdk.get();
    Start(std::move(sdk));
    bool gate = false;
    ASSERT_TRUE(Ads().ShowRewardAd(AdRequest::Gate([&] { gate = true; })));
    // A second request right after the first is accepted, because in debug mode none stays
    // pending.
    ASSERT_TRUE(Ads().ShowRewardAd(San30()));
    EXPECT_FALSE(GameState::IsInAd);
    // The scripted SDK always reports ready, so a count of 0 shows that it was never asked.
    EXPECT_EQ(raw->shows, 0);
    rt->Step();
    EXPECT_TRUE(gate);
    EXPECT_EQ(San(), 70);
}

TEST_F(AdManagerTest, CallbacksFromAnotherThreadTakeEffectOnTheMainThread) {
    auto sdk = std::make_unique<ScriptedSdk>();
    ScriptedSdk* raw = sdk.get();
    Start(std::move(sdk));
    const std::thread::id mainThread = std::this_thread::get_id();
    // A default id stands for no thread, so it tells whether the gate has run at all.
    std::thread::id gateThread;
    ASSERT_TRUE(Ads().ShowRewardAd(AdRequest::Gate([&] { gateThread = std::this_thread::get_id(); })));
    std::thread sdkThread([&] {
        raw->listener->OnAdVideoEnded("placement", {});
        raw->listener->OnAdRewarded("placement", {});
        raw->listener->OnAdClosed("placement", {{"from", "sdk"}});
    });
    // Joining makes sure all three callbacks have been made before the checks below, and that
    // nothing runs alongside them.
    sdkThread.join();
    // Nothing has been touched yet: the flags and the request wait for the main thread.
    EXPECT_TRUE(GameState::IsInAd);
    EXPECT_TRUE(Ads().HasPendingRequest());
    EXPECT_EQ(gateThread, std::thread::id());
    // One step on the main thread works through the reward and the close together.
    rt->Step();
    EXPECT_EQ(gateThread, mainThread);
    EXPECT_FALSE(GameState::IsInAd);
    EXPECT_TRUE(log.Contains("onAdVideoClosedEvent -> {\"from\":\"sdk\"}"));
    EXPECT_TRUE(log.Contains(AdManager::kRewardedLog));
}

TEST_F(AdManagerTest, ACallbackForAManagerThatIsGoneDoesNothing) {
    auto sdk = std::make_unique<ScriptedSdk>();
    ScriptedSdk* raw = sdk.get();
    Start(std::move(sdk));
    ASSERT_TRUE(Ads().ShowRewardAd(San30()));
    // No drain until the manager is gone.
    MainThreadExecutor::Instance()->SetEnabled(false);
    raw->listener->OnAdRewarded("placement", {});
    engine::Destroy(Ads().gameObject());
    rt->Step();
    EXPECT_EQ(AdManager::Instance(), nullptr);
    // Exactly one queued call is left, and it has to cope with its manager being gone.
    EXPECT_EQ(MainThreadQueue::Drain(), 1);
    EXPECT_EQ(San(), 40);
    // Showing the advert had set this flag. It must be clear again although no close was ever
    // reported.
    EXPECT_FALSE(GameState::IsInAd);
}

TEST_F(AdManagerTest, UnlockRewardsAdvanceTheLineAndADispatchWithoutSaveIsSkipped) {
    Start();
    Play(LocalAdService::kReadyDelay);
    for (int watch = 0; watch < 2; ++watch) {
        // Each watch adds one step of progress, and after the second the index is 1 and the
        // feature counts as unlocked.
        ASSERT_TRUE(
            Ads().ShowRewardAd(AdRequest::Reward({RewardData::Unlock(UnlockFeature::BattleSpeed2x)})));
        Play(5.0f);
        Close();
        Play(LocalAdService::kReadyDelay);
        EXPECT_EQ(Toast(), "解锁进度 +1");
    }
    EXPECT_EQ(GameData::unLockCombatSpeedIndex, 1);
    EXPECT_TRUE(AdUnlockSystem::Instance().IsFeatureUnlocked(UnlockFeature::BattleSpeed2x));

    // Takes the save away, so the dispatch has nowhere to write the reward and must warn instead
    // of failing.
    GameData::Unbind(GameData::Store());
    RewardDispatcher::DispatchRoutine({RewardData::San(30)});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "没有载入存档，奖励未发放"));
}

TEST_F(AdManagerTest, TheVideoScreenShowsProgressAndItsCloseButtonEndsEarly) {
    Start(nullptr, true);
    // Nothing here calls Tick. With the video screen present, running frames is enough to move the
    // service's clock, though callbacks still need a Flush.
    rt->RunFor(LocalAdService::kReadyDelay + 0.1);
    Local().Flush();
    rt->Step();
    // The second argument makes Find return the object even while it is inactive. The plain lookup
    // of Progress finds nothing until a video is shown.
    auto* screen = engine::GameObject::Find("Persistent/AdVideo", true);
    ASSERT_TRUE(screen);
    EXPECT_FALSE(engine::GameObject::Find("Persistent/AdVideo/Progress"));
    ASSERT_TRUE(Ads().ShowRewardAd(San30()));
    rt->Step();
    ASSERT_TRUE(engine::GameObject::Find("Persistent/AdVideo/Progress"));
    auto* seconds = engine::GameObject::Find("Persistent/AdVideo/SecondsText")->GetComponent<engine::Text>();
    EXPECT_EQ(seconds->text, "5 秒后获得奖励");
    rt->RunFor(2.5);
    auto* fill = engine::GameObject::Find("Persistent/AdVideo/Progress/Fill")->GetComponent<engine::Image>();
    // 2.5 of 5 seconds is half the bar, and the tolerance allows for whole frames. The 2.5 seconds
    // left round up to 3 in the label.
    EXPECT_NEAR(fill->fillAmount, 0.5f, 0.05f);
    EXPECT_EQ(seconds->text, "3 秒后获得奖励");
    // The button's event is invoked directly, so this covers the button's action and not the
    // pointer input.
    engine::GameObject::Find("Persistent/AdVideo/CloseBtn")->GetComponent<engine::Button>()->onClick.Invoke();
    Local().Flush();
    rt->Step(2);
    EXPECT_FALSE(engine::GameObject::Find("Persistent/AdVideo/Progress"));
    EXPECT_TRUE(log.Contains(AdManager::kClosedEarlyLog));
    EXPECT_EQ(San(), 40);
}

TEST(AdVideoLabelTest, SecondsLeftRoundUpAndTheRewardIsAnnounced) {
    struct Case {
        float elapsed;
        const char* text;
    };
    // With 0.01 seconds left the label still says 1, so the countdown never shows 0 before the
    // reward.
    for (const Case& c : std::vector<Case>{{0, "5 秒后获得奖励"},
                                           {0.01f, "5 秒后获得奖励"},
                                           {4.0f, "1 秒后获得奖励"},
                                           {4.99f, "1 秒后获得奖励"}})
        EXPECT_EQ(AdVideoUI::SecondsLabel(c.elapsed, 5.0f, false), c.text) << c.elapsed;
    // The last argument says that the reward has been given, which replaces the countdown with the
    // notice that the video may be closed.
    EXPECT_EQ(AdVideoUI::SecondsLabel(5.0f, 5.0f, true), "奖励已获得，点击右上角 × 关闭");
}

}  // namespace
