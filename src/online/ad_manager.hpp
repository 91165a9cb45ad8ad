#pragma once
// Rewarded adverts for the whole game (persistent scene). Callers build an AdRequest (a gate or
// a list of rewards) and call ShowRewardAd; the reward or the gate's continuation runs on the
// main thread once the video has been watched to its reward point.
//
//   AdManager::Instance()->ShowRewardAd(AdRequest::Reward({RewardData::San(Settings::rewardSan)}));
//   AdManager::Instance()->ShowRewardAd(AdRequest::Gate([this] { OpenBox(); }));
//
// With Settings::debug on there is no video: the request is granted at once.
// While a request is pending GameState::IsInAd and IsPauseGame are set; only one can be
// pending. The SDK's callbacks may come from any thread: each is queued to the main thread
// before it touches the request or the flags. A video that never reports back is given up
// after kWatchdogSeconds (real time).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/singleton_component.hpp"
#include "online/model/ad_types.hpp"
#include "platform/ad_sdk.hpp"

class AdManager : public SingletonComponent<AdManager> {
  public:
    static constexpr float kWatchdogSeconds = 120.0f;
    static constexpr const char* kNotReadyText = "广告暂未准备好，请稍后再试";
    static constexpr const char* kFailedText = "广告播放失败，请稍后再试";
    static constexpr const char* kRewardedLog = "完整观看，奖励已处理";
    static constexpr const char* kClosedEarlyLog = "用户中途关闭广告，未获得奖励";

    // The SDK and the rewarded placement; the app id and key come from AdSettings.
    AdManager(std::unique_ptr<platform::AdSdk> sdk, std::string placementId);
    ~AdManager() override;

    // False when refused: a request is pending, or (outside debug) no video is ready.
    bool ShowRewardAd(AdRequest request);
    // A gate runs OnGatePassed; a reward hands its list to the dispatcher. Main thread.
    void HandleRequest(AdRequest& request);
    // Clears IsInAd, IsPauseGame, the pending request and the watchdog.
    void ResetAdState();
    bool HasPendingRequest() const { return pending_.has_value(); }

    platform::AdSdk& Sdk() { return *sdk_; }
    const std::string& PlacementId() const { return placementId_; }

  protected:
    void OnSingletonAwake() override;
    void OnDestroy() override;
    void Update() override;

  private:
    class Listener;
    friend class Listener;
    // Main-thread halves of the callbacks.
    void OnRewarded();
    void OnClosed(const std::string& info);
    void OnVideoFailed(const std::string& message);

    std::unique_ptr<platform::AdSdk> sdk_;
    std::string placementId_;
    std::unique_ptr<Listener> listener_;
    std::uint64_t generation_;
    bool registered_ = false;
    std::optional<AdRequest> pending_;
    bool rewarded_ = false;
    float watchdogLeft_ = -1;  // < 0: not running
};

// Applies reward lists on the main thread, then writes the save.
class RewardDispatcher {
  public:
    // An empty list does nothing; otherwise the list is queued to the main thread.
    static void Dispatch(std::vector<RewardData> rewards);
    // Applies the list now (main thread); skipped and logged when no save is loaded.
    static void DispatchRoutine(const std::vector<RewardData>& rewards);
};
