/*
 * Connects the advert manager to the rest of the game: start-up options, persistent objects, the
 * script command and two ways into a rewarded advert. Register comes before BuildPersistent,
 * because it sets the video length and loads the placement id that BuildPersistent passes on.
 * OfferSanReward and WatchForFeature check their own conditions and then hand an AdRequest to
 * AdManager. AdCommand drives the same two entries for play tests and checks the outcome in
 * GameData.
 */
#include "online/ad_services.hpp"

#include <charconv>
#include <cmath>
#include <memory>

#include "core/content_scenes.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/local_storage.hpp"
#include "core/model/scene_name.hpp"
#include "core/model/settings.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_data.hpp"
#include "core/singleton_component.hpp"
#include "engine/base/log.hpp"
#include "engine/host/app.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/runtime/script.hpp"
#include "online/ad_manager.hpp"
#include "online/ad_video_ui.hpp"
#include "online/model/ad_rewards.hpp"
#include "online/model/ad_settings.hpp"
#include "online/model/ad_unlock_system.hpp"
#include "online/model/privilege_manager.hpp"
#include "online/no_ad_hint_ui.hpp"
#include "platform/local_ad_service.hpp"
#include "ui/audio_content.hpp"
#include "ui/global_hint_manager.hpp"

namespace {
// Read once, when BuildPersistent creates the service; a later change does not reach a service
// already built.
float g_videoSeconds = platform::LocalAdService::kDefaultVideoSeconds;

// Loads the unlock lines and the privilege when the services start, and the unlock lines again
// after a cloud restore.
class AdStateHost : public SingletonComponent<AdStateHost> {
  protected:
    void OnSingletonAwake() override {
        AdUnlockSystem::Instance().Init();
        PrivilegeManager::Instance().Load();
    }
    void OnEnable() override {
        // Only the registered host listens, so a duplicate does not load the unlock lines a second
        // time.
        if (IsRegisteredInstance())
            EventHandler::OnLoadCloudDataLoadSucceed.Subscribe(this, &AdStateHost::Reload);
    }
    void OnDisable() override {
        EventHandler::OnLoadCloudDataLoadSucceed.Unsubscribe(this, &AdStateHost::Reload);
    }

  private:
    void Reload() { AdUnlockSystem::Instance().Init(); }
};

void Hint(const std::string& text) {
    if (auto* hints = GlobalHintManager::Instance()) hints->ShowHint(text, 2.0f);
}

// Accepts only a finite number that fills the whole text: "5s" stops at the s and fails, and so do
// "inf" and an empty text. The output may have been written even on failure ("5s" leaves 5), so
// use it only when this returns true.
bool ParseFloat(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Null when there is no manager or when it runs over another SDK; the mode commands work only with
// the local service.
platform::LocalAdService* LocalService() {
    AdManager* manager = AdManager::Instance();
    return manager ? dynamic_cast<platform::LocalAdService*>(&manager->Sdk()) : nullptr;
}

// Tries the mode words first, then each named command with its exact argument count. It never
// waits: `watch` finishes once the advert has been asked for, so a script must allow for the video
// before it uses `expect`.
engine::Routine AdCommand(engine::ScriptContext& ctx, const engine::ScriptLine& line) {
    const std::string& what = line.args[0];
    if (auto mode = platform::ParseLocalAdMode(what)) {
        platform::LocalAdService* service = LocalService();
        if (!service)
            ctx.Fail("本地广告服务", "未运行");
        else
            service->SetMode(*mode);
        co_return;
    }
    if (what == "offer-san") {
        AdServices::OfferSanReward();
        co_return;
    }
    if (what == "watch" && line.args.size() == 2) {
        auto feature = ParseUnlockFeature(line.args[1]);
        if (!feature) ctx.Fail("解锁项 BattleSpeed2x … OneClickPickup", line.args[1]);
        // A refusal shows its toast; the script checks what it expects.
        else
            AdServices::WatchForFeature(*feature);
        co_return;
    }
    if (what == "privilege" && line.args.size() == 2) {
        int days = 0;
        auto [ptr, ec] =
            std::from_chars(line.args[1].data(), line.args[1].data() + line.args[1].size(), days);
        // The whole argument has to be digits: "7d" parses as 7 but stops at the d and is
        // reported.
        if (ec != std::errc() || ptr != line.args[1].data() + line.args[1].size())
            ctx.Fail("天数", line.args[1]);
        else
            PrivilegeManager::Instance().AddNoAdsDays(days);
        co_return;
    }
    if (what == "expect" && line.args.size() == 3) {
        const std::string& name = line.args[1];
        float want = 0;
        if (!ParseFloat(line.args[2], want)) {
            ctx.Fail("数值", line.args[2]);
            co_return;
        }
        // Every value is compared as a float; the one-click switch counts as 1 or 0.
        float have = 0;
        if (name == "unLockCombatSpeedIndex")
            have = static_cast<float>(GameData::unLockCombatSpeedIndex);
        else if (name == "moveSpeedMul")
            have = GameData::moveSpeedMul;
        else if (name == "searchSpeedMul")
            have = GameData::searchSpeedMul;
        else if (name == "oneClickPickup")
            have = GameData::oneClickPickup ? 1.0f : 0.0f;
        else {
            ctx.Fail("unLockCombatSpeedIndex|moveSpeedMul|searchSpeedMul|oneClickPickup", name);
            co_return;
        }
        // An exact comparison, which suits multipliers such as 1.5 and 2 that a float holds
        // without rounding.
        if (have != want) ctx.Fail(name + " = " + line.args[2], std::to_string(have));
        co_return;
    }
    // Also reached by a known word with the wrong number of arguments, such as `watch` without a
    // feature.
    ctx.Fail("ad ready|not-ready|close-early|fail|never-closes|offer-san|watch F|privilege N|expect NAME V",
             line.rest);
}
}  // namespace

void AdServices::Register(const engine::CommandLine& commandLine) {
    if (auto seconds = commandLine.Value("--ad-seconds")) {
        float value = 0;
        // Zero, negative or unreadable lengths are logged and the default stays.
        if (ParseFloat(*seconds, value) && value > 0)
            g_videoSeconds = value;
        else
            engine::Log::Warning("[广告] --ad-seconds 需要一个正数: " + *seconds);
    }
    if (auto platformJson = FindContentPath("platform.json"))
        AdSettings::Current().LoadFromFile(*platformJson);
    RegisterScriptCommands();
    // Each of the two scenes gets its own mount object, carrying the parent path and the placement
    // that belong to that screen.
    ContentScenes::Extend(SceneNameText(SceneName::MuseumScene), [](engine::Scene& scene) {
        NoAdNotice::MountLater(scene.CreateObject("NoAdMount"), kMuseumNoticeParent,
                               NoAdNotice::kMuseumPlacement);
    });
    ContentScenes::Extend(SceneNameText(SceneName::GameScene), [](engine::Scene& scene) {
        NoAdNotice::MountLater(scene.CreateObject("NoAdMount"), kRuinsNoticeParent,
                               NoAdNotice::kRuinsPlacement);
    });
}

void AdServices::BuildPersistent(engine::Scene& scene) {
    // Comes first so that the unlock lines are loaded before any advert can add to them.
    scene.CreateObject("AdUnlockSystem")->AddComponent<AdStateHost>();
    auto service = std::make_unique<platform::LocalAdService>(g_videoSeconds);
    // The manager takes ownership of the service; the script command and the video screen reach it
    // again through AdManager::Sdk().
    scene.CreateObject("AdManager")
        ->AddComponent<AdManager>(std::move(service), AdSettings::Current().rewardedPlacementId);
    AdVideoUI::Create(scene.CreateObject("AdVideo"));
}

void AdServices::RegisterScriptCommands() {
    engine::CommandLine::RegisterFlag("--ad-seconds", "广告视频的时长（秒）");
    // The 1 and 3 bound the words after `ad`: one for `ready`, three for `expect NAME VALUE`. The
    // lower bound is what lets AdCommand read its first argument without a check.
    engine::ScriptCommands::Register("ad", AdCommand, 1, 3,
                                     "ad ready|not-ready|close-early|fail|never-closes|offer-san|watch "
                                     "FEATURE|privilege DAYS|expect NAME VALUE");
}

void AdServices::OfferSanReward() {
    GlobalHintManager* hints = GlobalHintManager::Instance();
    // Without the hint manager there is no way to ask for confirmation, so nothing is offered.
    if (!hints) return;
    hints->ShowBoxPopup(
        ad_rewards::kSanOfferText, "提示", "取消", [] {}, "确定",
        [] {
            // The save and the limits are checked on confirmation, not when the box opens, since
            // both can change while it is up.
            SaveData* save = GameData::Save();
            if (!save) {
                engine::Log::Warning("[广告奖励] 没有载入存档，无法领取 San 奖励");
                return;
            }
            if (auto refusal = ad_rewards::SanOfferRefusal(*save)) {
                Hint(*refusal);
                return;
            }
            if (AdManager* ads = AdManager::Instance())
                ads->ShowRewardAd(AdRequest::Reward({RewardData::San(Settings::rewardSan)}));
        });
}

// True means that the advert was accepted, not that the unlock has been counted; that follows with
// the reward.
bool AdServices::WatchForFeature(UnlockFeature feature) {
    AdManager* ads = AdManager::Instance();
    if (!ads) return false;
    // Tested before the current step, so a finished step gets its own message. Asking for
    // BattleSpeed4x while BattleSpeed3x is the current step gets the second one.
    if (AdUnlockSystem::Instance().IsFeatureUnlocked(feature)) {
        Hint("已解锁");
        return false;
    }
    if (!AdUnlockSystem::Instance().IsCurrentTask(feature)) {
        Hint("请先完成上一步解锁");
        return false;
    }
    return ads->ShowRewardAd(AdRequest::Reward({RewardData::Unlock(feature)}));
}
