#pragma once
// Leaderboards behind one interface: the store platform's boards (with one sign-in and retry
// when the platform says the player is not logged in, and page tokens), or an offline board of
// generated rows. Avatars are loaded once per URL, five at a time, and kept for the process.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/singleton_component.hpp"
#include "engine/render/texture.hpp"
#include "engine/runtime/routine.hpp"
#include "online/model/leaderboard.hpp"

namespace platform {
class StorePlatform;
}

class ILeaderboardService {
  public:
    virtual ~ILeaderboardService() = default;
    virtual engine::Task<bool> SubmitScore(const std::string& leaderboardId, std::int64_t score) = 0;
    virtual void ShowUserProfile(const std::string& openId) = 0;
    virtual engine::Task<std::optional<LeaderboardEntry>> LoadCurrentPlayerScore(
        const std::string& leaderboardId, bool friendsOnly) = 0;
    virtual engine::Task<std::optional<std::vector<LeaderboardEntry>>> LoadLeaderboardScores(
        const std::string& leaderboardId, bool friendsOnly, bool loadMore) = 0;
    // A page request is running (a new one now would answer empty at once).
    virtual bool IsFetching() const { return false; }
};

class TapTapLeaderboardService : public ILeaderboardService {
  public:
    engine::Task<bool> SubmitScore(const std::string& leaderboardId, std::int64_t score) override;
    void ShowUserProfile(const std::string& openId) override;
    engine::Task<std::optional<LeaderboardEntry>> LoadCurrentPlayerScore(const std::string& leaderboardId,
                                                                         bool friendsOnly) override;
    engine::Task<std::optional<std::vector<LeaderboardEntry>>> LoadLeaderboardScores(
        const std::string& leaderboardId, bool friendsOnly, bool loadMore) override;
    bool IsFetching() const override { return _isFetching; }
    bool IsFirstPage(bool loadMore) const { return !loadMore || !nextPageToken.has_value(); }

    std::optional<std::string> nextPageToken;
    bool _isFetching = false;

  private:
    bool atEnd_ = false;
};

class MockLeaderboardService : public ILeaderboardService {
  public:
    MockLeaderboardService() : allData(leaderboard::MockEntries()) {}
    engine::Task<bool> SubmitScore(const std::string&, std::int64_t) override;
    void ShowUserProfile(const std::string&) override {}
    engine::Task<std::optional<LeaderboardEntry>> LoadCurrentPlayerScore(const std::string&, bool) override;
    engine::Task<std::optional<std::vector<LeaderboardEntry>>> LoadLeaderboardScores(const std::string&,
                                                                                     bool flag,
                                                                                     bool loadMore) override;

    std::vector<LeaderboardEntry> allData;
    int pageSize = 100;
    int currentIndex = 0;
};

class LeaderboardManager {
  public:
    // The service for the build, chosen on first use and kept for the process.
    static ILeaderboardService& Service();
    static void SetService(std::unique_ptr<ILeaderboardService> service);
    static void Reset();
};

class AvatarLoader {
  public:
    static constexpr int kSlots = 5;
    static constexpr int kPicturePx = 96;  // rows show avatars at this size; the cache keeps it small
    static constexpr std::size_t kMaxBytes = 512u << 10;
    // The picture for the URL (none for an empty URL, a refused one or a failed download).
    static engine::Task<engine::SpritePtr> Load(const std::string& url);
    static std::size_t CacheSize();
    static void Reset();
};
