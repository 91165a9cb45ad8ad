#pragma once
// The store platform's own state on one machine, in SQLite: accounts and sessions, cloud
// archives, leaderboard scores, gift codes and their redemptions. The in-process platform and
// the HTTP peer both call it, so they answer alike. Every call is safe from any thread.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/store_platform.hpp"

struct sqlite3;

namespace platform {

class PlatformService {
  public:
    // A database file, or ":memory:". None (and the reason) when it cannot be opened.
    static std::unique_ptr<PlatformService> Open(const std::string& path, std::string* error = nullptr);
    ~PlatformService();
    PlatformService(const PlatformService&) = delete;
    PlatformService& operator=(const PlatformService&) = delete;

    // Signs in by name (the account is made on first use) and starts a session.
    struct Session {
        Account account;
        std::string token;
    };
    Result<Session> SignIn(const std::string& name);
    std::optional<Account> AccountForToken(const std::string& token);
    void EndSession(const std::string& token);

    Result<std::vector<Archive>> ListArchives(const std::string& openId);
    Result<Archive> CreateArchive(const std::string& openId, const ArchiveMeta& meta,
                                  const std::string& bytes);
    Result<Archive> UpdateArchive(const std::string& openId, const std::string& archiveId,
                                  const ArchiveMeta& meta, const std::string& bytes);
    Result<Done> DeleteArchive(const std::string& openId, const std::string& archiveId);
    struct FileBytes {
        std::string bytes, sha256;
    };
    Result<FileBytes> FetchArchiveFile(const std::string& openId, const std::string& archiveId,
                                       const std::string& fileId);

    // A board keeps each player's best score; the first look at a board seeds its rivals.
    Result<Done> SubmitScore(const std::string& board, const std::string& openId, std::int64_t score);
    Result<std::optional<ScoreRecord>> OwnScore(const std::string& board, const std::string& openId);
    // Pages of pageSize records, best first; the token is the next page's first rank.
    Result<ScorePage> LoadScores(const std::string& board, const std::optional<std::string>& pageToken,
                                 int pageSize = 20);
    std::optional<Account> AccountByOpenId(const std::string& openId);

    int ForumUnread(const std::string& openId);
    void SetForumUnread(const std::string& openId, int count);
    void SetForumUnreadForAll(int count);

    // Gift codes: rewards as the reply's JSON array of {name, number}; expiresAt 0 = never.
    void AddGiftCode(const std::string& code, const std::string& rewardsJson, std::int64_t expiresAt,
                     int maxUses);
    struct HttpReply {
        int status = 200;
        std::string body;
    };
    // The gift-code web request, answered as the publisher's service does. The request must
    // carry this client's id, a fresh timestamp, an unused nonce and the matching signature.
    HttpReply RedeemGiftCode(const std::string& requestBody, const std::string& clientId);

    static std::string Sha256Hex(const std::string& bytes);

  private:
    explicit PlatformService(sqlite3* db) : db_(db) {}
    void SeedBoard(const std::string& board);
    sqlite3* db_;
    std::recursive_mutex mutex_;
};

}  // namespace platform
