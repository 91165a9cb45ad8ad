/*
 * Serves leaderboard scores and row avatars as tasks. On the store platform, score requests pass
 * through ExecuteWithLoginRetry, which turns platform errors into an empty optional, and the
 * service then maps records to LeaderboardEntry and keeps the paging state between calls. The
 * offline service answers from generated rows after a short delay. LeaderboardManager holds the
 * one service in use. AvatarLoader works apart from the boards: its cache, running loads and
 * waiting queue live in one shared AvatarState, and each finished download hands its slot to the
 * next in line.
 */
#include "online/leaderboard_services.hpp"

#include <deque>
#include <functional>

#include "core/model/platform_utils.hpp"
#include "engine/base/log.hpp"
#include "engine/base/png.hpp"
#include "engine/base/reset.hpp"
#include "engine/net/http_client.hpp"
#include "online/avatar_art.hpp"
#include "online/cloud_save_manager.hpp"
#include "online/online_services.hpp"
#include "online/platform_task.hpp"
#include "online/taptap_entry_manager.hpp"

using engine::Log;
using engine::Task;
using platform::Result;

namespace {

// An empty name or avatar URL leaves the entry's own default in place. A missing score becomes 0,
// so callers to whom the difference matters must test the record first.
LeaderboardEntry EntryOf(const platform::ScoreRecord& r) {
    LeaderboardEntry e;
    if (!r.name.empty()) e.PlayerName = r.name;
    e.Rank = r.rank;
    e.Score = r.score.value_or(0);
    e.Openid = r.openId;
    if (!r.avatarUrl.empty()) e.avatar = r.avatarUrl;
    e.scoreSubmittedTime = r.submittedAt;
    return e;
}

// The platform reports this state with two different codes, and both must lead to a sign-in.
bool NotLoggedIn(int code) {
    return code == platform::errors::kNotLoggedIn || code == platform::errors::kNotLoggedInToo;
}

// Runs the platform action; a "not logged in" answer signs the player in once and runs it again.
template <class T>
engine::Routine WithLoginRetry(std::function<Task<Result<T>>()> action, Task<std::optional<T>> out) {
    auto r = co_await action();
    // Only this error is worth a sign-in. The action runs at most twice: if the second answer is
    // again "not logged in", it is reported like any other error.
    if (!r.Ok() && NotLoggedIn(r.Error().code)) {
        Log::Info("Not logged in, trying to login...");
        TapTapEntryManager* entry = TapTapEntryManager::Instance();
        // If the sign-in fails, r still holds the first error, and that is what gets logged below.
        const bool signedIn = entry ? co_await entry->LoginTapTapAsync() : false;
        if (signedIn) {
            Log::Info("Login success, retrying...");
            r = co_await action();
        }
    }
    if (!r.Ok()) {
        Log::ErrorF("Tap error: {0} - {1}", r.Error().code, r.Error().message);
        out.SetResult(std::nullopt);
        co_return;
    }
    out.SetResult(std::move(r.Value()));
}

// Starts the retry routine and returns its task at once. The routine is detached, so closing a
// screen does not stop it. The action must be repeatable, since it may be called a second time
// after the sign-in.
template <class T>
Task<std::optional<T>> ExecuteWithLoginRetry(std::function<Task<Result<T>>()> action) {
    Task<std::optional<T>> out;
    engine::Routines::StartDetached(WithLoginRetry<T>(std::move(action), out));
    return out;
}

// A task that has already failed, so a missing platform takes the same error path as a refused
// request.
template <class T>
Task<Result<T>> Unavailable() {
    return Task<Result<T>>::FromResult(Result<T>(NoPlatformError()));
}

}  // namespace

// ---- store platform --------------------------------------------------------------------------

Task<bool> TapTapLeaderboardService::SubmitScore(const std::string& board, std::int64_t score) {
    Task<bool> out;
    // The platform is looked up inside the action, so the retry sees the platform as it is after
    // the sign-in.
    ExecuteWithLoginRetry<platform::Done>([board, score] {
        auto* p = OnlineServices::Platform();
        if (!p) return Unavailable<platform::Done>();
        // Done carries no data; its mere presence in the optional becomes true below.
        return PlatformTask<platform::Done>([&](auto done) { p->SubmitScore(board, score, done); });
    }).Then([out](const std::optional<platform::Done>& r) { out.SetResult(r.has_value()); });
    return out;
}

void TapTapLeaderboardService::ShowUserProfile(const std::string& openId) {
    if (auto* p = OnlineServices::Platform()) p->ShowProfile(openId);
}

Task<std::optional<LeaderboardEntry>> TapTapLeaderboardService::LoadCurrentPlayerScore(
    const std::string& board, bool friendsOnly) {
    Task<std::optional<LeaderboardEntry>> out;
    using Own = std::optional<platform::ScoreRecord>;
    ExecuteWithLoginRetry<Own>([board, friendsOnly] {
        auto* p = OnlineServices::Platform();
        if (!p) return Unavailable<Own>();
        return PlatformTask<Own>([&](auto done) { p->LoadOwnScore(board, friendsOnly, done); });
    }).Then([out](const std::optional<Own>& r) {
        // Two levels of optional: an empty outer one means the request failed and was already
        // logged, while an empty inner one means the player has no record. Callers get the same
        // empty answer for both.
        if (!r || !*r) {
            if (r) Log::Info("User has no score on this leaderboard");
            out.SetResult(std::nullopt);
            return;
        }
        const platform::ScoreRecord& rec = **r;
        Log::InfoF("Current player score: {0}, rank: {1}", rec.score ? std::to_string(*rec.score) : "none",
                   rec.rank);
        // A record can exist without a score. Passing it to EntryOf would show the player with a
        // score of 0.
        if (!rec.score) {
            Log::Info("用户不存在排行榜");
            out.SetResult(std::nullopt);
            return;
        }
        out.SetResult(EntryOf(rec));
    });
    return out;
}

Task<std::optional<std::vector<LeaderboardEntry>>> TapTapLeaderboardService::LoadLeaderboardScores(
    const std::string& board, bool friendsOnly, bool loadMore) {
    using List = std::optional<std::vector<LeaderboardEntry>>;
    // An empty list means nothing was requested; a missing list, further down, means the request
    // failed or the page had no rows.
    if (_isFetching) return Task<List>::FromResult(std::vector<LeaderboardEntry>{});
    // A fresh load forgets the old position before the request, so its failure cannot leave a
    // token from the previous list behind.
    if (!loadMore) {
        nextPageToken.reset();
        atEnd_ = false;
    }
    if (loadMore && nextPageToken && nextPageToken->empty())
        return Task<List>::FromResult(std::vector<LeaderboardEntry>{});
    // A continuation after the last page has nothing more to load (not the first page again).
    if (loadMore && atEnd_) return Task<List>::FromResult(std::vector<LeaderboardEntry>{});
    // Set before the request starts, because the continuation that clears it may run at once.
    _isFetching = true;
    // With loadMore but no page loaded yet, the token is empty and this asks for the first page.
    const std::optional<std::string> token = loadMore ? nextPageToken : std::nullopt;
    Task<List> out;
    ExecuteWithLoginRetry<platform::ScorePage>([board, friendsOnly, token] {
        auto* p = OnlineServices::Platform();
        if (!p) return Unavailable<platform::ScorePage>();
        return PlatformTask<platform::ScorePage>(
            [&](auto done) { p->LoadScores(board, friendsOnly, token, done); });
    }).Then([this, out](const std::optional<platform::ScorePage>& page) {
        // Cleared before the result is examined, so a failed request does not block later ones.
        _isFetching = false;
        // On failure the token and atEnd_ stay as they were, so the same continuation can be asked
        // for again.
        if (!page || page->scores.empty()) {
            if (page) Log::Info("No scores available");
            out.SetResult(std::nullopt);
            return;
        }
        nextPageToken = page->nextPageToken;
        // A missing token alone is ambiguous: it is also the state before the first page. This
        // flag marks the case where a page arrived and named no successor.
        atEnd_ = !page->nextPageToken.has_value();
        std::vector<LeaderboardEntry> list;
        for (const auto& s : page->scores) {
            Log::InfoF("Rank {0}: {1} - Score: {2}", s.rank, s.name, s.score.value_or(0));
            list.push_back(EntryOf(s));
        }
        Log::InfoF("LeaderboardEntry 数量 {0}", list.size());
        out.SetResult(std::move(list));
    });
    return out;
}

// ---- offline ---------------------------------------------------------------------------------

namespace {
template <class T>
engine::Routine After(float seconds, T value, Task<T> out) {
    co_await engine::WaitForSecondsRealtime{seconds};
    out.SetResult(std::move(value));
}
// Returns the task at once and completes it after the delay, so callers meet the same asynchronous
// order as with the real service. The value is fixed before the wait begins.
template <class T>
Task<T> Later(float seconds, T value) {
    Task<T> out;
    engine::Routines::StartDetached(After<T>(seconds, std::move(value), out));
    return out;
}
}  // namespace

// Refuses the score and reports failure, so offline play never looks like a successful submission.
Task<bool> MockLeaderboardService::SubmitScore(const std::string&, std::int64_t) {
    Log::Error("离线排行榜不接受提交");
    return Task<bool>::FromResult(false);
}

// The offline board has no row for the player; the empty answer comes after 0.2 seconds.
Task<std::optional<LeaderboardEntry>> MockLeaderboardService::LoadCurrentPlayerScore(const std::string&,
                                                                                     bool) {
    return Later<std::optional<LeaderboardEntry>>(0.2f, std::nullopt);
}

Task<std::optional<std::vector<LeaderboardEntry>>> MockLeaderboardService::LoadLeaderboardScores(
    const std::string&, bool flag, bool loadMore) {
    // The third argument is false only for loadMore without flag. The page is taken now and not
    // after the delay.
    auto page = leaderboard::MockPage(allData, currentIndex, !loadMore || flag, pageSize);
    return Later<std::optional<std::vector<LeaderboardEntry>>>(0.5f, std::move(page));
}

// ---- manager ---------------------------------------------------------------------------------

namespace {
// Built on first use, so it does not depend on the order in which static objects are initialised.
std::unique_ptr<ILeaderboardService>& Current() {
    static std::unique_ptr<ILeaderboardService> s;
    return s;
}
}  // namespace

// The build is asked only while no service is set. The returned reference is good until SetService
// or Reset replaces the object.
ILeaderboardService& LeaderboardManager::Service() {
    auto& s = Current();
    if (!s) {
        if (PlatformUtils::IsAndroidTapTap())
            s = std::make_unique<TapTapLeaderboardService>();
        else
            s = std::make_unique<MockLeaderboardService>();
    }
    return *s;
}

namespace {
// Tests start from no service and no cached avatars.
[[maybe_unused]] const bool kReset = engine::AddResetHook(engine::ResetStage::Game, [] {
    LeaderboardManager::Reset();
    AvatarLoader::Reset();
});
}  // namespace

// Destroys the previous service. Passing null has the effect of Reset: the next Service call
// chooses again.
void LeaderboardManager::SetService(std::unique_ptr<ILeaderboardService> service) {
    Current() = std::move(service);
}
void LeaderboardManager::Reset() { Current().reset(); }

// ---- avatars ---------------------------------------------------------------------------------

namespace {

struct AvatarState {
    // Successful pictures by URL.
    std::map<std::string, engine::SpritePtr> cache;
    // Loads not finished yet, including queued ones, so that a second request for a URL can join
    // the first.
    std::map<std::string, Task<engine::SpritePtr>> loading;
    // Slots in use, compared with kSlots.
    int active = 0;
    // Downloads that found no free slot, oldest first.
    std::deque<std::function<void()>> waiting;
};

AvatarState& Avatars() {
    static AvatarState s;
    return s;
}

// Decodes the picture and shrinks or enlarges it to the fixed row size. Returns null when decoding
// fails, with the reason left to the decoder through error.
engine::SpritePtr FromPng(const std::string& bytes, std::string* error) {
    engine::png::Image img;
    if (!engine::png::Decode(bytes.data(), bytes.size(), img, 1024, error)) return nullptr;
    auto full = engine::Texture::Create(img.width, img.height);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Pixels are stored row by row with four bytes each: at width 10, x = 3 and y = 2
            // start at byte (2 * 10 + 3) * 4 = 92. Widening y first keeps the product out of int
            // range trouble.
            const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
            full->SetPixel(x, y, engine::Color{p[0], p[1], p[2], p[3]});
        }
    // Kept at the row's size: a big picture is sampled down once, here.
    const int side = AvatarLoader::kPicturePx;
    // Takes the nearest source pixel, each axis scaled on its own. For a width of 480, the last
    // column reads 95 * 480 / 96 = 475, so the index stays below the width; a width of 48 gives
    // 47.
    auto small = engine::Texture::Create(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            small->SetPixel(x, y, full->GetPixel(x * img.width / side, y * img.height / side));
    small->Apply();
    return engine::Sprite::Whole(small);
}

// Frees a slot and starts the oldest waiting download in it. With 5 active and 2 waiting, active
// drops to 4 and returns to 5 as the next one begins.
void Release() {
    AvatarState& s = Avatars();
    --s.active;
    if (!s.waiting.empty()) {
        // Taken off the queue before it runs, because a generated picture finishes at once and
        // comes back into Release, which must not find the same entry again.
        auto next = std::move(s.waiting.front());
        s.waiting.pop_front();
        next();
    }
}

// One download in a free slot; the slot is given back in every case.
void Download(const std::string& url, Task<engine::SpritePtr> out) {
    AvatarState& s = Avatars();
    if (s.active >= AvatarLoader::kSlots) {
        s.waiting.push_back([url, out] { Download(url, out); });
        return;
    }
    ++s.active;
    // Generated avatars are drawn here without the network. The part of the URL after the scheme
    // is what the picture is made from.
    if (avatar_art::IsGenerated(url)) {
        out.SetResult(engine::Sprite::Whole(
            avatar_art::AvatarPicture(url.substr(avatar_art::kScheme.size()), AvatarLoader::kPicturePx)));
        Release();
        return;
    }
    if (std::string why = engine::net::CheckUrl(url); !why.empty()) {
        Log::Error("Avatar download failed: " + why);
        out.SetResult(nullptr);
        Release();
        return;
    }
    engine::net::Request rq;
    rq.url = url;
    rq.maxResponseBytes = AvatarLoader::kMaxBytes;
    rq.totalTimeoutSeconds = 10;
    engine::net::Client::Send(std::move(rq), [out](engine::net::Response r) {
        // Prepared in advance for the log, such as "HTTP 404". After a 200 reply, FromPng receives
        // it so the decoder can put its own reason there.
        std::string error = r.transportError ? r.errorText : "HTTP " + std::to_string(r.status);
        engine::SpritePtr sprite;
        if (r.transportError == 0 && r.status == 200) sprite = FromPng(r.body, &error);
        if (!sprite) Log::Error("Avatar download failed: " + error);
        // The result goes out before the slot is released, so this picture is in the cache before
        // the next download starts.
        out.SetResult(sprite);
        Release();
    });
}

}  // namespace

// Answers from the cache, else joins a running load, else starts a new one. Failure arrives as a
// null picture, not as an error.
Task<engine::SpritePtr> AvatarLoader::Load(const std::string& url) {
    if (url.empty()) return Task<engine::SpritePtr>::FromResult(nullptr);
    AvatarState& s = Avatars();
    if (auto it = s.cache.find(url); it != s.cache.end())
        return Task<engine::SpritePtr>::FromResult(it->second);
    if (auto it = s.loading.find(url); it != s.loading.end()) return it->second;
    Task<engine::SpritePtr> task;
    // Registered before Download, which can complete the task immediately. In the other order, the
    // entry would be added after its own removal and stay in loading for good.
    s.loading.emplace(url, task);
    task.Then([url](const engine::SpritePtr& sprite) {
        AvatarState& st = Avatars();
        st.loading.erase(url);
        // Failures are not cached, so a later request for the same URL tries again.
        if (sprite) st.cache[url] = sprite;
    });
    Download(url, task);
    return task;
}

// Counts successful pictures; running, queued and failed loads are not included.
std::size_t AvatarLoader::CacheSize() { return Avatars().cache.size(); }

// Empties the shared state, so the next request for a URL fetches its picture anew.
void AvatarLoader::Reset() {
    AvatarState& s = Avatars();
    s.cache.clear();
    s.loading.clear();
    s.waiting.clear();
    s.active = 0;
}
