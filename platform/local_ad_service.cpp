/*
 * Simulates rewarded adverts on a clock that the game advances, and reports what happens from a
 * worker thread. AddAutoLoad starts a countdown, Tick turns it into readiness, ShowRewarded uses
 * that readiness up to start a video, and Tick or PressClose ends the video and starts the
 * countdown again. This state changes under mutex_, while the resulting callbacks are queued by
 * Post and run by Run in the order they were queued. No placement counts as ready before Init,
 * although countdowns already run.
 */
#include "platform/local_ad_service.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/base/log.hpp"

namespace platform {

namespace {
struct ModeName {
    LocalAdMode mode;
    const char* name;
};
// Both lookups below read this table, so a mode missing here cannot be parsed and is printed as
// "?".
constexpr std::array<ModeName, 5> kModeNames{{{LocalAdMode::Ready, "ready"},
                                              {LocalAdMode::NotReady, "not-ready"},
                                              {LocalAdMode::CloseEarly, "close-early"},
                                              {LocalAdMode::Fail, "fail"},
                                              {LocalAdMode::NeverCloses, "never-closes"}}};
constexpr float kMinVideoSeconds = 0.1f;
}  // namespace

std::optional<LocalAdMode> ParseLocalAdMode(std::string_view text) {
    for (const auto& m : kModeNames)
        if (text == m.name) return m.mode;
    return std::nullopt;
}

const char* LocalAdModeName(LocalAdMode mode) {
    for (const auto& m : kModeNames)
        if (m.mode == mode) return m.name;
    return "?";
}

// The thread starts inside the initializer list, so worker_ has to stay the last member:
// everything Run touches is then already constructed.
LocalAdService::LocalAdService(float videoSeconds)
    : videoSeconds_(std::max(videoSeconds, kMinVideoSeconds)), worker_([this] { Run(); }) {}

// Run returns only once the outbox is empty, so callbacks still queued are delivered during the
// join. A registered listener must outlive this object or be removed first.
LocalAdService::~LocalAdService() {
    {
        std::lock_guard lock(outboxMutex_);
        stopping_ = true;
    }
    outboxCv_.notify_all();
    worker_.join();
}

void LocalAdService::Init(const std::string& appId, const std::string& appKey) {
    std::lock_guard lock(mutex_);
    initialized_ = true;
    if (appId.empty() || appKey.empty())
        engine::Log::Warning("[广告] 本地广告服务：未配置应用 ID 或应用密钥");
}

void LocalAdService::SetDebugLog(bool on) {
    std::lock_guard lock(mutex_);
    debugLog_ = on;
}

void LocalAdService::SetRewardedListener(RewardedVideoListener* listener) {
    std::lock_guard lock(listenerMutex_);
    listener_ = listener;
}

// The worker holds listenerMutex_ during a callback, so once this returns on another thread no
// callback is using the old listener. The mutex is recursive, which lets a listener remove itself
// from inside its own callback.
void LocalAdService::RemoveRewardedListener() {
    std::lock_guard lock(listenerMutex_);
    listener_ = nullptr;
}

void LocalAdService::AddAutoLoad(const std::string& placementId) {
    std::lock_guard lock(mutex_);
    // A ready placement stays ready, while one that is still loading starts its countdown afresh.
    if (!ready_.count(placementId)) loading_[placementId] = kReadyDelay;
}

void LocalAdService::RemoveAutoLoad(const std::string& placementId) {
    std::lock_guard lock(mutex_);
    loading_.erase(placementId);
    ready_.erase(placementId);
}

bool LocalAdService::IsRewardedReady(const std::string& placementId) {
    std::lock_guard lock(mutex_);
    return initialized_ && mode_ != LocalAdMode::NotReady && !video_.showing && ready_.count(placementId);
}

engine::Json LocalAdService::InfoLocked() const {
    return engine::Json{{"adSource", "local"},
                        {"placementId", playingPlacement_},
                        {"watchedSeconds", video_.elapsed},
                        {"rewarded", video_.rewarded}};
}

void LocalAdService::ShowRewarded(const std::string& placementId) {
    std::lock_guard lock(mutex_);
    if (video_.showing) return;  // one video at a time, as SDKs do
    playingPlacement_ = placementId;
    const bool ready = initialized_ && mode_ != LocalAdMode::NotReady && ready_.count(placementId);
    if (!ready || mode_ == LocalAdMode::Fail) {
        // A placement that is not ready gets 1001 even in Fail mode; 1002 needs one that was
        // ready. Readiness is not used up on this path, so another attempt needs no reload.
        const int code = ready ? kPlayFailedCode : kNotReadyCode;
        std::string message = ready ? "local video failed to play" : "no video ready";
        engine::Json info = InfoLocked();
        Post([placementId, code, message, info](RewardedVideoListener& l) {
            l.OnAdVideoFailed(placementId, code, message, info);
        });
        return;
    }
    ready_.erase(placementId);
    // The duration is copied here, so SetVideoSeconds affects the next video and not the one
    // playing.
    video_ = Video{.showing = true, .elapsed = 0, .duration = videoSeconds_, .rewarded = false};
    engine::Json info = InfoLocked();
    Post([placementId, info](RewardedVideoListener& l) { l.OnAdVideoStarted(placementId, info); });
}

// Callers hold mutex_. A silent close still starts the reload and withholds only the report.
void LocalAdService::CloseLocked(bool silent) {
    if (!video_.showing) return;
    engine::Json info = InfoLocked();
    std::string placementId = playingPlacement_;
    video_.showing = false;
    // The next video loads again.
    if (loading_.count(placementId) == 0) loading_[placementId] = kReadyDelay;
    if (!silent) Post([placementId, info](RewardedVideoListener& l) { l.OnAdClosed(placementId, info); });
}

void LocalAdService::Tick(float seconds) {
    std::lock_guard lock(mutex_);
    if (seconds < 0) seconds = 0;
    for (auto it = loading_.begin(); it != loading_.end();) {
        if (it->first == playingPlacement_ && video_.showing) {
            ++it;
            continue;
        }
        // With the 1 s delay and ticks of 0.4 s the countdown goes 0.6, 0.2, -0.2, so the
        // placement becomes ready on the third tick.
        it->second -= seconds;
        if (it->second > 0) {
            ++it;
            continue;
        }
        std::string placementId = it->first;
        ready_.insert(placementId);
        it = loading_.erase(it);
        engine::Json info{{"adSource", "local"}, {"placementId", placementId}};
        Post([placementId, info](RewardedVideoListener& l) { l.OnAdLoaded(placementId, info); });
    }
    if (!video_.showing) return;
    video_.elapsed = std::min(video_.elapsed + seconds, video_.duration);
    // This test comes before the reward test, so even one tick longer than the whole video closes
    // it unrewarded. A 5 s video closes at min(1, 2.5) = 1 s, a 0.1 s one at 0.05 s.
    if (mode_ == LocalAdMode::CloseEarly && !video_.rewarded &&
        video_.elapsed >= std::min(kEarlyCloseAfter, video_.duration * 0.5f)) {
        CloseLocked(false);
        return;
    }
    // The rewarded flag makes this happen once per video. Outside NeverCloses the video then stays
    // up at its full duration until PressClose.
    if (video_.elapsed >= video_.duration && !video_.rewarded) {
        video_.rewarded = true;
        if (mode_ == LocalAdMode::NeverCloses) {
            // Lost callbacks: the video goes away and nothing is ever reported.
            CloseLocked(true);
            return;
        }
        engine::Json info = InfoLocked();
        std::string placementId = playingPlacement_;
        Post([placementId, info](RewardedVideoListener& l) {
            l.OnAdVideoEnded(placementId, info);
            l.OnAdRewarded(placementId, info);
        });
    }
}

void LocalAdService::PressClose() {
    std::lock_guard lock(mutex_);
    CloseLocked(mode_ == LocalAdMode::NeverCloses);
}

void LocalAdService::SetMode(LocalAdMode mode) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
}

LocalAdMode LocalAdService::mode() const {
    std::lock_guard lock(mutex_);
    return mode_;
}

void LocalAdService::SetVideoSeconds(float seconds) {
    std::lock_guard lock(mutex_);
    videoSeconds_ = std::max(seconds, kMinVideoSeconds);
}

float LocalAdService::videoSeconds() const {
    std::lock_guard lock(mutex_);
    return videoSeconds_;
}

LocalAdService::Video LocalAdService::video() const {
    std::lock_guard lock(mutex_);
    return video_;
}

// Callers hold mutex_ while this takes outboxMutex_, so code holding outboxMutex_ must not lock
// mutex_.
void LocalAdService::Post(Callback callback) {
    {
        std::lock_guard lock(outboxMutex_);
        outbox_.push_back(std::move(callback));
        ++posted_;
    }
    outboxCv_.notify_all();
}

void LocalAdService::Flush() {
    std::unique_lock lock(outboxMutex_);
    // The target is fixed on entry, so callbacks posted during the wait do not prolong it. A
    // listener must not call this, because its own callback counts as delivered only after it
    // returns.
    const std::uint64_t target = posted_;
    outboxCv_.wait(lock, [&] { return delivered_ >= target || stopping_; });
}

void LocalAdService::Run() {
    for (;;) {
        Callback callback;
        {
            std::unique_lock lock(outboxMutex_);
            outboxCv_.wait(lock, [&] { return stopping_ || !outbox_.empty(); });
            if (outbox_.empty()) return;  // stopping and nothing left
            callback = std::move(outbox_.front());
            outbox_.pop_front();
        }
        {
            std::lock_guard lock(listenerMutex_);
            // Without a listener the callback is dropped but still counted below, otherwise Flush
            // would wait for it for ever.
            if (listener_) callback(*listener_);
        }
        {
            std::lock_guard lock(outboxMutex_);
            ++delivered_;
        }
        outboxCv_.notify_all();
    }
}

}  // namespace platform
