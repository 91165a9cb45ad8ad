#pragma once
// The advert SDK that ships with the game: no network, a short full-screen "video" that the
// game draws from video(), and callbacks sent from a thread of its own, as a real SDK sends
// them. A placement on auto-load is ready kReadyDelay seconds after it is added and after each
// close. The game drives the clock with Tick (real seconds), so loading and playing follow
// the game's frames and a headless run needs no sleeping.
//
// Modes, for play-tests: Ready (normal), NotReady (never ready), CloseEarly (the video is closed
// before its reward point), Fail (the video fails to play), NeverCloses (the video plays and
// goes away, but neither the reward nor the close is ever reported).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "platform/ad_sdk.hpp"

namespace platform {

enum class LocalAdMode { Ready, NotReady, CloseEarly, Fail, NeverCloses };

// "ready", "not-ready", "close-early", "fail", "never-closes".
std::optional<LocalAdMode> ParseLocalAdMode(std::string_view text);
const char* LocalAdModeName(LocalAdMode mode);

class LocalAdService final : public AdSdk {
  public:
    static constexpr float kReadyDelay = 1.0f;
    static constexpr float kDefaultVideoSeconds = 5.0f;
    // CloseEarly closes the video this many seconds after it starts.
    static constexpr float kEarlyCloseAfter = 1.0f;
    static constexpr int kNotReadyCode = 1001;
    static constexpr int kPlayFailedCode = 1002;

    explicit LocalAdService(float videoSeconds = kDefaultVideoSeconds);
    ~LocalAdService() override;
    LocalAdService(const LocalAdService&) = delete;
    LocalAdService& operator=(const LocalAdService&) = delete;

    void Init(const std::string& appId, const std::string& appKey) override;
    void SetDebugLog(bool on) override;
    void SetRewardedListener(RewardedVideoListener* listener) override;
    void RemoveRewardedListener() override;
    void AddAutoLoad(const std::string& placementId) override;
    void RemoveAutoLoad(const std::string& placementId) override;
    bool IsRewardedReady(const std::string& placementId) override;
    void ShowRewarded(const std::string& placementId) override;

    // Advances loading and the video by `seconds` of real time (main thread).
    void Tick(float seconds);
    // The player pressed the video's close "×".
    void PressClose();

    void SetMode(LocalAdMode mode);
    LocalAdMode mode() const;
    // Values below 0.1 s are raised to it.
    void SetVideoSeconds(float seconds);
    float videoSeconds() const;

    struct Video {
        bool showing = false;
        float elapsed = 0;
        float duration = 0;
        bool rewarded = false;  // the reward point has passed
    };
    Video video() const;

    // Waits until every callback sent so far has reached the listener (tests).
    void Flush();

  private:
    using Callback = std::function<void(RewardedVideoListener&)>;
    void Post(Callback callback);
    void Run();
    void CloseLocked(bool silent);
    engine::Json InfoLocked() const;

    mutable std::mutex mutex_;
    bool initialized_ = false;
    bool debugLog_ = false;
    LocalAdMode mode_ = LocalAdMode::Ready;
    float videoSeconds_;
    std::map<std::string, float> loading_;  // placement -> seconds until ready
    std::set<std::string> ready_;
    std::string playingPlacement_;
    Video video_;

    // Callbacks go out in order on the worker thread.
    std::recursive_mutex listenerMutex_;
    RewardedVideoListener* listener_ = nullptr;
    std::mutex outboxMutex_;
    std::condition_variable outboxCv_;
    std::deque<Callback> outbox_;
    std::uint64_t posted_ = 0;
    std::uint64_t delivered_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace platform
