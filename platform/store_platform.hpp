#pragma once
// The store platform as the game calls it: sign-in with its age check, the forum, the rating
// and share pages, cloud archives and leaderboards. Every call answers once, through the
// dispatcher given at Init (the game passes its main-thread queue), with a value or an error.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

struct PlatformError {
    int code = 0;
    std::string message;
};

// Error codes of our own (the platform's own codes pass through unchanged).
namespace errors {
inline constexpr int kTransport = -1;        // no reply (the message is the transport's text)
inline constexpr int kBadReply = -2;         // a reply that is not what the call expects
inline constexpr int kHashMismatch = -3;     // an archive whose bytes do not match its hash
inline constexpr int kCancelled = -4;        // the player closed the sign-in page
inline constexpr int kNotLoggedIn = 500102;  // the platform's "not logged in" codes
inline constexpr int kNotLoggedInToo = 500199;
inline constexpr int kNotFound = 404;
inline constexpr int kInvalid = 400;
}  // namespace errors

template <class T>
class Result {
  public:
    Result(T value) : v_(std::move(value)) {}
    Result(PlatformError error) : v_(std::move(error)) {}
    bool Ok() const { return v_.index() == 0; }
    const T& Value() const { return std::get<0>(v_); }
    T& Value() { return std::get<0>(v_); }
    const PlatformError& Error() const { return std::get<1>(v_); }

  private:
    std::variant<T, PlatformError> v_;
};

struct Done {};

template <class T>
using Callback = std::function<void(Result<T>)>;

struct Account {
    std::string openId, unionId, name, avatarUrl;
    bool adult = true;
};

struct ArchiveMeta {
    std::string name, summary, extra;
    std::int64_t playTime = 0;
};

struct Archive {
    std::string archiveId, fileId, name, summary, extra;
    std::int64_t playTime = 0, fileSize = 0, coverSize = 0, createdAt = 0, updatedAt = 0;
};

struct ScoreRecord {
    std::optional<std::int64_t> score;
    int rank = 0;
    std::int64_t submittedAt = 0;
    std::string name, openId, avatarUrl;
};

struct ScorePage {
    std::vector<ScoreRecord> scores;
    std::optional<std::string> nextPageToken;
};

struct PlatformConfig {
    std::string clientId, clientToken;
};

using Dispatcher = std::function<void(std::function<void()>)>;

class StorePlatform {
  public:
    virtual ~StorePlatform() = default;
    virtual void Init(const PlatformConfig& config, Dispatcher dispatcher) = 0;

    // Age check: the handler is called once per check; code 500 means the player may play.
    virtual void SetComplianceCallback(std::function<void(int code, std::string extra)> handler) = 0;
    virtual void StartCompliance(const std::string& unionId) = 0;

    virtual void SignIn(const std::vector<std::string>& scopes, Callback<Account> done) = 0;
    // The remembered account, or none.
    virtual void CurrentAccount(Callback<std::optional<Account>> done) = 0;

    // Forum: code 20000 carries the unread count as decimal text, 30100 says the page closed.
    virtual void SetForumCallback(std::function<void(int code, std::string message)> handler) = 0;
    virtual void FetchForumNotification() = 0;
    virtual void OpenForum() = 0;
    virtual void OpenReview() = 0;
    // Share results: code 0 shared, anything else not.
    virtual void SetShareListener(std::function<void(int code, std::string message)> handler) = 0;

    virtual void ListArchives(Callback<std::vector<Archive>> done) = 0;
    virtual void CreateArchive(const ArchiveMeta& meta, const std::string& filePath,
                               Callback<Archive> done) = 0;
    virtual void UpdateArchive(const std::string& archiveId, const ArchiveMeta& meta,
                               const std::string& filePath, Callback<Archive> done) = 0;
    virtual void DeleteArchive(const std::string& archiveId, Callback<Done> done) = 0;
    virtual void FetchArchiveFile(const std::string& archiveId, const std::string& fileId,
                                  Callback<std::string> done) = 0;

    virtual void LoadOwnScore(const std::string& board, bool friendsOnly,
                              Callback<std::optional<ScoreRecord>> done) = 0;
    virtual void SubmitScore(const std::string& board, std::int64_t score, Callback<Done> done) = 0;
    virtual void LoadScores(const std::string& board, bool friendsOnly,
                            const std::optional<std::string>& pageToken, Callback<ScorePage> done) = 0;
    virtual void ShowProfile(const std::string& openId) = 0;
};

}  // namespace platform
