#pragma once
// The rewarded-video advert SDK as the game calls it, shaped like an ad-mediation SDK:
// initialise, register the listener, put a placement on auto-load, ask whether a video is
// ready, show it, and take everything off again. Callbacks may arrive on any thread, in the
// order the SDK sends them: a watched video reports "rewarded" before "closed".
#include <string>

#include "engine/base/json_record.hpp"

namespace platform {

class RewardedVideoListener {
  public:
    virtual ~RewardedVideoListener() = default;
    // `info` is the SDK's callback information; the game only logs it.
    virtual void OnAdLoaded(const std::string& placementId, const engine::Json& info) = 0;
    virtual void OnAdLoadFailed(const std::string& placementId, int code, const std::string& message) = 0;
    virtual void OnAdVideoStarted(const std::string& placementId, const engine::Json& info) = 0;
    virtual void OnAdVideoEnded(const std::string& placementId, const engine::Json& info) = 0;
    virtual void OnAdVideoFailed(const std::string& placementId, int code, const std::string& message,
                                 const engine::Json& info) = 0;
    virtual void OnAdClicked(const std::string& placementId, const engine::Json& info) = 0;
    virtual void OnAdRewarded(const std::string& placementId, const engine::Json& info) = 0;
    virtual void OnAdClosed(const std::string& placementId, const engine::Json& info) = 0;
};

class AdSdk {
  public:
    virtual ~AdSdk() = default;
    virtual void Init(const std::string& appId, const std::string& appKey) = 0;
    virtual void SetDebugLog(bool on) = 0;
    // One listener at a time; after RemoveRewardedListener returns, no callback reaches it.
    virtual void SetRewardedListener(RewardedVideoListener* listener) = 0;
    virtual void RemoveRewardedListener() = 0;
    virtual void AddAutoLoad(const std::string& placementId) = 0;
    virtual void RemoveAutoLoad(const std::string& placementId) = 0;
    virtual bool IsRewardedReady(const std::string& placementId) = 0;
    virtual void ShowRewarded(const std::string& placementId) = 0;
};

}  // namespace platform
