/*
 * Takes one rewarded advert from request to payout. ShowRewardAd stores the request, raises the
 * game flags and starts the video; the SDK's events then travel through Listener and the
 * main-thread queue to OnRewarded, OnClosed or OnVideoFailed. The payout is queued in turn, as a
 * gate's continuation or as a reward list for RewardDispatcher. ResetAdState is the common end of
 * every video, including one that Update gives up on.
 */
#include "online/ad_manager.hpp"

#include <atomic>
#include <utility>

#include "core/model/game_state.hpp"
#include "core/model/main_thread_queue.hpp"
#include "core/model/settings.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_data.hpp"
#include "core/save/save_store.hpp"
#include "engine/base/log.hpp"
#include "engine/runtime/time.hpp"
#include "online/model/ad_rewards.hpp"
#include "online/model/ad_settings.hpp"
#include "ui/global_hint_manager.hpp"

namespace {
// Source of a distinct number for each manager built, starting at 1, by which late callbacks are
// told apart.
std::atomic<std::uint64_t> g_generations{0};

// Without a hint manager the text goes to the log instead of being lost.
void Hint(const std::string& text) {
    if (text.empty()) return;
    if (auto* hints = GlobalHintManager::Instance())
        hints->ShowHint(text, 2.0f);
    else
        engine::Log::Info("[广告] " + text);
}

// Compact one-line dump; the replace handler substitutes invalid UTF-8 where the default would
// throw. It runs in the callback itself, so the queued work owns plain text and not a reference to
// the SDK's data.
std::string InfoText(const engine::Json& info) {
    return info.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}
}  // namespace

// Runs on the SDK's threads: it only queues work for the main thread, where the manager that
// registered it (same generation) is looked up again, so a callback that outlives its manager
// finds nothing and does nothing.
class AdManager::Listener final : public platform::RewardedVideoListener {
  public:
    explicit Listener(std::uint64_t generation) : generation_(generation) {}

    void OnAdLoaded(const std::string& placementId, const engine::Json&) override {
        Post([placementId](AdManager&) { engine::Log::Info("onAdLoad: " + placementId); });
    }
    void OnAdLoadFailed(const std::string& placementId, int code, const std::string& message) override {
        Post([placementId, code, message](AdManager&) {
            engine::Log::Warning("onAdLoadFail: " + placementId + " code:" + std::to_string(code) +
                                 " msg:" + message);
        });
    }
    void OnAdVideoStarted(const std::string&, const engine::Json& info) override {
        Post([text = InfoText(info)](AdManager&) { engine::Log::Info("onAdVideoStartEvent -> " + text); });
    }
    void OnAdVideoEnded(const std::string&, const engine::Json& info) override {
        Post([text = InfoText(info)](AdManager&) { engine::Log::Info("onAdVideoEndEvent -> " + text); });
    }
    void OnAdVideoFailed(const std::string&, int code, const std::string& message,
                         const engine::Json&) override {
        Post([code, message](AdManager& m) { m.OnVideoFailed(message + " code:" + std::to_string(code)); });
    }
    void OnAdClicked(const std::string& placementId, const engine::Json&) override {
        Post([placementId](AdManager&) { engine::Log::Info("onAdClick: " + placementId); });
    }
    void OnAdRewarded(const std::string&, const engine::Json&) override {
        Post([](AdManager& m) { m.OnRewarded(); });
    }
    void OnAdClosed(const std::string&, const engine::Json& info) override {
        Post([text = InfoText(info)](AdManager& m) { m.OnClosed(text); });
    }

  private:
    template <class F>
    void Post(F work) {
        // Work queued by manager 1 is dropped if manager 2 is the instance by the time it runs.
        MainThreadQueue::Enqueue([generation = generation_, work = std::move(work)] {
            AdManager* manager = AdManager::Instance();
            if (manager && manager->generation_ == generation) work(*manager);
        });
    }
    // A copy, so that Post does not have to touch the manager from an SDK thread.
    std::uint64_t generation_;
};

AdManager::AdManager(std::unique_ptr<platform::AdSdk> sdk, std::string placementId)
    : sdk_(std::move(sdk)), placementId_(std::move(placementId)), generation_(++g_generations) {
    // Made in the body because generation_ is declared after listener_ and would still be unset if
    // the listener were built in the initialiser list.
    listener_ = std::make_unique<Listener>(generation_);
}

// Defined here, where Listener is a complete type, as the unique_ptr to it requires.
AdManager::~AdManager() = default;

void AdManager::OnSingletonAwake() {
    const AdSettings& settings = AdSettings::Current();
    sdk_->Init(settings.appId, settings.appKey);
    sdk_->SetDebugLog(false);
    // The listener is set before auto loading begins, so that the first load events are reported
    // too.
    sdk_->SetRewardedListener(listener_.get());
    sdk_->AddAutoLoad(placementId_);
    registered_ = true;
}

void AdManager::OnDestroy() {
    // An instance that never set up the SDK must not tear down the registration or the flags of
    // the one that did.
    if (!registered_) return;
    sdk_->RemoveRewardedListener();
    sdk_->RemoveAutoLoad(placementId_);
    registered_ = false;
    // Both are tested because pending_ is already empty between the reward and the close, while
    // the game is still paused.
    if (pending_ || GameState::IsInAd) ResetAdState();
}

bool AdManager::ShowRewardAd(AdRequest request) {
    if (pending_) {
        engine::Log::Info("_pendingRequest not null");
        return false;
    }
    // The request is granted within this call, but its payout is still queued, so it has not been
    // applied when this returns.
    if (Settings::debug) {
        pending_ = std::move(request);
        GameState::IsInAd = true;
        GameState::IsPauseGame = true;
        HandleRequest(*pending_);
        pending_.reset();
        ResetAdState();
        return true;
    }
    if (!sdk_->IsRewardedReady(placementId_)) {
        Hint(kNotReadyText);
        return false;
    }
    pending_ = std::move(request);
    GameState::IsInAd = true;
    GameState::IsPauseGame = true;
    // Cleared here as well as in OnClosed, because a video that fails after its reward leaves the
    // mark set.
    rewarded_ = false;
    watchdogLeft_ = kWatchdogSeconds;
    sdk_->ShowRewarded(placementId_);
    return true;
}

// Moves the callback or the list out, so a request can be handled only once; both callers drop it
// right afterwards.
void AdManager::HandleRequest(AdRequest& request) {
    if (request.requestType == AdRequestType::Gate) {
        if (request.OnGatePassed) MainThreadQueue::Enqueue(std::move(request.OnGatePassed));
        return;
    }
    RewardDispatcher::Dispatch(std::move(request.rewards));
}

// Leaves rewarded_ alone: OnClosed and ShowRewardAd clear it.
void AdManager::ResetAdState() {
    GameState::IsInAd = false;
    GameState::IsPauseGame = false;
    pending_.reset();
    watchdogLeft_ = -1;
}

void AdManager::OnRewarded() {
    rewarded_ = true;
    // A repeated reward event finds no request and pays nothing. The pause flags stay up until the
    // video closes or fails.
    if (!pending_) return;
    HandleRequest(*pending_);
    pending_.reset();
}

void AdManager::OnClosed(const std::string& info) {
    engine::Log::Info("onAdVideoClosedEvent -> " + info);
    engine::Log::Info(rewarded_ ? kRewardedLog : kClosedEarlyLog);
    rewarded_ = false;
    ResetAdState();
}

void AdManager::OnVideoFailed(const std::string& message) {
    engine::Log::Warning("onAdVideoPlayFail -> " + message);
    // Read before the reset clears it. A failure that arrives after the advert has already ended
    // then shows no second hint.
    const bool wasWaiting = GameState::IsInAd;
    ResetAdState();
    if (wasWaiting) Hint(kFailedText);
}

void AdManager::Update() {
    if (watchdogLeft_ < 0) return;
    // Real time, so the count does not depend on the game's time scale. With 0.01 s left, a 0.016
    // s frame ends the wait, and the reset to -1 keeps it from firing again.
    watchdogLeft_ -= engine::Time::unscaledDeltaTime();
    if (watchdogLeft_ > 0) return;
    // The video never came back: give the game back to the player.
    OnVideoFailed("timeout");
}

void RewardDispatcher::Dispatch(std::vector<RewardData> rewards) {
    if (rewards.empty()) return;
    MainThreadQueue::Enqueue([rewards = std::move(rewards)] { DispatchRoutine(rewards); });
}

void RewardDispatcher::DispatchRoutine(const std::vector<RewardData>& rewards) {
    // Looked up when the queued work runs, because the loaded save may have changed since the
    // request.
    SaveStore* store = GameData::Store();
    SaveData* save = GameData::Save();
    if (!store || !save) {
        engine::Log::Warning("[广告奖励] 没有载入存档，奖励未发放");
        return;
    }
    for (const RewardData& reward : rewards) {
        engine::Log::InfoF("[广告奖励] DispatchRoutine: {0}", RewardTypeName(reward.type));
        Hint(ad_rewards::Apply(reward, *save));
    }
    // One write after the whole list, not one per reward.
    store->SaveCurrentGame();
}
