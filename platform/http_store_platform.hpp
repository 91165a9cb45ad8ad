#pragma once
// The store platform reached through web requests: over loopback to the platform peer
// (--platform-url), or in process through the reserved local host (LocalStorePlatform).
// The session token is kept in the platform directory, readable by its owner only, and is
// never logged.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/net/http_client.hpp"
#include "platform/store_platform.hpp"

namespace platform {

// How the sign-in page asks for an account name: the answer is a name, or none when the player
// closed the page. The game draws the page; without one the default name is used.
using SignInPage = std::function<void(std::function<void(std::optional<std::string>)>)>;

class HttpStorePlatform : public StorePlatform {
  public:
    HttpStorePlatform(std::string baseUrl, std::filesystem::path platformDir);
    ~HttpStorePlatform() override;

    void SetSignInPage(SignInPage page) { signInPage_ = std::move(page); }
    void SetDefaultAccountName(std::string name) { defaultName_ = std::move(name); }
    // Pages that open over the game (review, forum, profile); the game draws them.
    void SetPageOpener(std::function<void(const std::string& page, const std::string& arg)> opener) {
        pageOpener_ = std::move(opener);
    }
    bool HasSession() const { return !token_.empty(); }

    void Init(const PlatformConfig& config, Dispatcher dispatcher) override;
    void SetComplianceCallback(std::function<void(int, std::string)> handler) override;
    void StartCompliance(const std::string& unionId) override;
    void SignIn(const std::vector<std::string>& scopes, Callback<Account> done) override;
    void CurrentAccount(Callback<std::optional<Account>> done) override;
    void SetForumCallback(std::function<void(int, std::string)> handler) override;
    void FetchForumNotification() override;
    void OpenForum() override;
    void OpenReview() override;
    void SetShareListener(std::function<void(int, std::string)> handler) override;
    // The forum page's share action reports here.
    void ReportShare(int code, const std::string& message);
    // The forum page was closed.
    void ReportForumClosed();
    void ListArchives(Callback<std::vector<Archive>> done) override;
    void CreateArchive(const ArchiveMeta& meta, const std::string& filePath, Callback<Archive> done) override;
    void UpdateArchive(const std::string& archiveId, const ArchiveMeta& meta, const std::string& filePath,
                       Callback<Archive> done) override;
    void DeleteArchive(const std::string& archiveId, Callback<Done> done) override;
    void FetchArchiveFile(const std::string& archiveId, const std::string& fileId,
                          Callback<std::string> done) override;
    void LoadOwnScore(const std::string& board, bool friendsOnly,
                      Callback<std::optional<ScoreRecord>> done) override;
    void SubmitScore(const std::string& board, std::int64_t score, Callback<Done> done) override;
    void LoadScores(const std::string& board, bool friendsOnly, const std::optional<std::string>& pageToken,
                    Callback<ScorePage> done) override;
    void ShowProfile(const std::string& openId) override;
    // A player's public profile (no union identifier), for the profile page.
    void FetchProfile(const std::string& openId, Callback<Account> done);

    const std::string& BaseUrl() const { return baseUrl_; }

  protected:
    // How a sign-in answer is decided before the page (the local platform's script switch).
    virtual std::optional<PlatformError> SignInOverride() { return std::nullopt; }
    virtual double ComplianceDelay() const { return 0; }
    void Call(std::string method, const std::string& path, std::string body,
              std::function<void(const engine::net::Response&)> handle, double totalTimeout = 10);
    void Deliver(std::function<void()> fn);

    void SaveToken(const std::string& token);

  private:
    std::string baseUrl_;
    std::filesystem::path dir_;
    std::string token_;
    Dispatcher dispatcher_;
    std::function<void(int, std::string)> compliance_, forum_, share_;
    std::function<void(const std::string&, const std::string&)> pageOpener_;
    SignInPage signInPage_;
    std::string defaultName_ = "馆长";
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Maps a reply to the call's error, or none when it is a success with a JSON object body.
std::optional<PlatformError> ErrorOf(const engine::net::Response& r);

}  // namespace platform
