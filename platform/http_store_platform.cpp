/*
 * Carries out the game's platform operations as JSON requests to an HTTP service: sign-in,
 * archives, score boards, forum and profiles. Most go through Call, which adds the session token
 * and hands the reply to Deliver, and so to the dispatcher received in Init. Reply handlers run
 * ErrorOf first, then pick fields with the lenient Str and Int readers. SignIn obtains the token
 * and SaveToken keeps it in memory and on disk, so a later run can resume the session;
 * CurrentAccount drops it when the service no longer knows it.
 */
#include "platform/http_store_platform.hpp"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/base/codec.hpp"
#include "engine/base/files.hpp"
#include "engine/base/json_record.hpp"
#include "platform/platform_service.hpp"

namespace platform {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kSessionFile = "session";

// Replies are outside input: a size cap on the transfer, a bounded parse, numbers checked.
json ParseObject(const std::string& body) {
    json j = engine::json::ParseBounded(body, engine::json::ReadLimits{8u << 20, 16});
    // Anything but an object, such as an array, becomes null. Looking up a key in null finds
    // nothing, so the readers below still work on it.
    return j.is_object() ? j : json();
}

// A missing key or a wrong type reads as "", never as an exception: "name": 5 gives "". Callers
// that need the field must test for empty.
std::string Str(const json& j, const char* k) {
    auto it = j.find(k);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Both 2.5 and "7" read as 0, so a real zero and an absent field look the same to the caller.
std::int64_t Int(const json& j, const char* k) {
    auto it = j.find(k);
    return it != j.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

Account AccountFrom(const json& j) {
    Account a;
    a.openId = Str(j, "openId");
    a.unionId = Str(j, "unionId");
    a.name = Str(j, "name");
    a.avatarUrl = Str(j, "avatar");
    auto ad = j.find("adult");
    // Only a boolean false clears the flag; a missing key or "adult": 0 leaves it true.
    a.adult = ad == j.end() || !ad->is_boolean() || ad->get<bool>();
    return a;
}

Archive ArchiveFrom(const json& j) {
    Archive a;
    a.archiveId = Str(j, "archiveId");
    a.fileId = Str(j, "fileId");
    a.name = Str(j, "name");
    a.summary = Str(j, "summary");
    a.extra = Str(j, "extra");
    a.playTime = Int(j, "playTime");
    a.fileSize = Int(j, "fileSize");
    a.coverSize = Int(j, "coverSize");
    a.createdAt = Int(j, "createdAt");
    a.updatedAt = Int(j, "updatedAt");
    return a;
}

ScoreRecord ScoreFrom(const json& j) {
    ScoreRecord r;
    auto s = j.find("score");
    // Not read through Int: a missing score leaves the record's own default in place instead of
    // forcing 0.
    if (s != j.end() && s->is_number_integer()) r.score = s->get<std::int64_t>();
    // Clamped in 64 bits before narrowing: 5000000000 becomes 1073741824 instead of wrapping, and
    // -1 becomes 0.
    r.rank = static_cast<int>(std::clamp<std::int64_t>(Int(j, "rank"), 0, 1 << 30));
    r.submittedAt = Int(j, "submittedAt");
    r.name = Str(j, "name");
    r.openId = Str(j, "openId");
    r.avatarUrl = Str(j, "avatar");
    return r;
}

PlatformError BadReply() { return {errors::kBadReply, "unexpected reply"}; }

std::string UrlEncode(const std::string& s) {
    std::string out;
    char buf[4];
    // The unsigned type matters: isalnum is undefined for negative values, and %02X would print a
    // sign-extended byte with too many digits for buf. "a/b" becomes "a%2Fb", so a slash in an id
    // stays within its path segment.
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

}  // namespace

// Tests transport, then status, then body shape. An empty result means a 2xx status with a JSON
// object as body, which handlers rely on when they parse the body again. A 204 with no body
// therefore counts as a bad reply.
std::optional<PlatformError> ErrorOf(const engine::net::Response& r) {
    if (r.transportError != 0) return PlatformError{errors::kTransport, r.errorText};
    json j = ParseObject(r.body);
    if (r.status < 200 || r.status >= 300) {
        // The service's own code wins over the HTTP status: a 401 whose body has "code": 7 yields
        // 7, and without an integer code it yields 401.
        if (j.is_object() && j.contains("code") && j["code"].is_number_integer())
            return PlatformError{j["code"].get<int>(), Str(j, "message")};
        return PlatformError{r.status, "HTTP " + std::to_string(r.status)};
    }
    if (!j.is_object()) return BadReply();
    return std::nullopt;
}

HttpStorePlatform::HttpStorePlatform(std::string baseUrl, fs::path platformDir)
    : baseUrl_(std::move(baseUrl)), dir_(std::move(platformDir)) {
    // Resumes the session saved by an earlier run. An unreadable file is no error; the player just
    // has no session yet.
    if (auto t = engine::files::ReadText(dir_ / kSessionFile)) token_ = *t;
}

HttpStorePlatform::~HttpStorePlatform() = default;

// An empty token means signed out and deletes the file. Memory is updated first, so the session
// works for this run even if the disk fails, and the error_code overloads keep directory errors
// from throwing.
void HttpStorePlatform::SaveToken(const std::string& token) {
    token_ = token;
    std::error_code ec;
    fs::create_directories(dir_, ec);
    const fs::path file = dir_ / kSessionFile;
    if (token.empty()) {
        fs::remove(file, ec);
        return;
    }
    engine::files::WriteText(file, token);
    // The token is a credential: owner only.
    ::chmod(file.c_str(), S_IRUSR | S_IWUSR);
}

// With no dispatcher set, fn runs at once on the calling thread, so a callback may fire before the
// method that was given it returns.
void HttpStorePlatform::Deliver(std::function<void()> fn) {
    if (dispatcher_)
        dispatcher_(std::move(fn));
    else
        fn();
}

void HttpStorePlatform::Call(std::string method, const std::string& path, std::string body,
                             std::function<void(const engine::net::Response&)> handle, double totalTimeout) {
    engine::net::Request rq;
    rq.method = std::move(method);
    rq.url = baseUrl_ + path;
    rq.body = std::move(body);
    rq.totalTimeoutSeconds = totalTimeout;
    rq.headers.push_back({"Content-Type", "application/json"});
    // Left out while there is no session, as before a first sign-in.
    if (!token_.empty()) rq.headers.push_back({"Authorization", "Bearer " + token_});
    engine::net::Client::Send(
        std::move(rq),
        [this, handle = std::move(handle)](engine::net::Response r) {
            // The response is moved into the closure because a dispatcher may run it after this
            // lambda, and its r, are gone.
            Deliver([handle, r = std::move(r)] { handle(r); });
        },
        alive_);
}

void HttpStorePlatform::Init(const PlatformConfig&, Dispatcher dispatcher) {
    dispatcher_ = std::move(dispatcher);
}

void HttpStorePlatform::SetComplianceCallback(std::function<void(int, std::string)> handler) {
    compliance_ = std::move(handler);
}

// Builds its request by hand because Call has no parameter for the delay.
void HttpStorePlatform::StartCompliance(const std::string&) {
    engine::net::Request rq;
    rq.url = baseUrl_ + "/v1/compliance";
    rq.headers.push_back({"Authorization", "Bearer " + token_});
    rq.delaySeconds = ComplianceDelay();
    engine::net::Client::Send(
        std::move(rq),
        [this](engine::net::Response r) {
            // The handler is looked up at delivery, so one set after the request went out still
            // gets the answer.
            Deliver([this, r = std::move(r)] {
                // Only the platform's answer is an answer: a check that failed in transport or
                // with an error reply has not refused the player, it simply never answered (the
                // game's wait times out and the player may try again).
                if (!compliance_ || ErrorOf(r)) return;
                json j = ParseObject(r.body);
                compliance_(static_cast<int>(Int(j, "code")), Str(j, "extra"));
            });
        },
        alive_);
}

// An override error ends the attempt at once. Otherwise the name comes from the sign-in page if
// one is set, else from defaultName_; a missing or empty name is reported as cancelled without any
// request.
void HttpStorePlatform::SignIn(const std::vector<std::string>&, Callback<Account> done) {
    if (auto e = SignInOverride()) {
        Deliver([done, e = *e] { done(e); });
        return;
    }
    // Holds done by value because a sign-in page may call this after SignIn has returned.
    auto withName = [this, done](std::optional<std::string> name) {
        if (!name || name->empty()) {
            Deliver([done] { done(PlatformError{errors::kCancelled, "登录已取消"}); });
            return;
        }
        Call("POST", "/v1/session", json{{"name", *name}}.dump(),
             [this, done](const engine::net::Response& r) {
                 if (auto e = ErrorOf(r)) return done(*e);
                 json j = ParseObject(r.body);
                 const std::string token = Str(j, "token");
                 auto acc = j.find("account");
                 // Checked before SaveToken, so a malformed reply leaves the previous session
                 // untouched.
                 if (token.empty() || acc == j.end() || !acc->is_object()) return done(BadReply());
                 // Saved before done runs, so requests started from the callback already carry the
                 // new token.
                 SaveToken(token);
                 done(AccountFrom(*acc));
             });
    };
    if (signInPage_)
        signInPage_(withName);
    else
        withName(defaultName_);
}

// Being signed out is a success with an empty optional, not an error, and with no token it needs
// no request.
void HttpStorePlatform::CurrentAccount(Callback<std::optional<Account>> done) {
    if (token_.empty()) {
        Deliver([done] { done(std::optional<Account>{}); });
        return;
    }
    Call("GET", "/v1/account", "", [this, done](const engine::net::Response& r) {
        auto e = ErrorOf(r);
        // Only these two codes end the session. Other failures, such as a lost connection, keep
        // the token so that a later call can succeed.
        if (e && (e->code == errors::kNotLoggedIn || e->code == errors::kNotLoggedInToo)) {
            SaveToken("");  // the platform forgot the session
            return done(std::optional<Account>{});
        }
        if (e) return done(*e);
        done(std::optional<Account>{AccountFrom(ParseObject(r.body))});
    });
}

void HttpStorePlatform::SetForumCallback(std::function<void(int, std::string)> handler) {
    forum_ = std::move(handler);
}

void HttpStorePlatform::FetchForumNotification() {
    Call("GET", "/v1/forum", "", [this](const engine::net::Response& r) {
        if (ErrorOf(r) || !forum_) return;
        json j = ParseObject(r.body);
        // An absent count reads as 0, and the rest is clamped: -3 is sent as "0" and 250000 as
        // "99999".
        forum_(20000, std::to_string(std::clamp<std::int64_t>(Int(j, "unread"), 0, 99999)));
    });
}

void HttpStorePlatform::OpenForum() {
    // The reply is ignored on purpose: the page opens whether or not the read mark arrives.
    Call("POST", "/v1/forum/read", "{}", [](const engine::net::Response&) {});
    if (pageOpener_) pageOpener_("forum", "");
}

void HttpStorePlatform::ReportForumClosed() {
    if (forum_) Deliver([this] { forum_(30100, ""); });
}

void HttpStorePlatform::OpenReview() {
    if (pageOpener_) pageOpener_("review", "");
}

void HttpStorePlatform::SetShareListener(std::function<void(int, std::string)> handler) {
    share_ = std::move(handler);
}

void HttpStorePlatform::ReportShare(int code, const std::string& message) {
    if (share_) Deliver([this, code, message] { share_(code, message); });
}

void HttpStorePlatform::ListArchives(Callback<std::vector<Archive>> done) {
    Call("GET", "/v1/archives", "", [done](const engine::net::Response& r) {
        if (auto e = ErrorOf(r)) return done(*e);
        json j = ParseObject(r.body);
        auto arr = j.find("archives");
        if (arr == j.end() || !arr->is_array()) return done(BadReply());
        std::vector<Archive> out;
        // A stray entry that is not an object is skipped, while a missing list fails the whole
        // call. An empty list is a valid result.
        for (const auto& a : *arr)
            if (a.is_object()) out.push_back(ArchiveFrom(a));
        done(std::move(out));
    });
}

namespace {
// The file's bytes cannot go into the JSON as they are, since dump() throws on invalid UTF-8.
// Base64 turns every 3 bytes into 4 characters, so the body is about a third larger than the file.
std::optional<std::string> ArchiveBody(const ArchiveMeta& meta, const std::string& filePath) {
    auto bytes = engine::files::ReadText(filePath);
    if (!bytes) return std::nullopt;
    return json{{"name", meta.name},
                {"summary", meta.summary},
                {"extra", meta.extra},
                {"playTime", meta.playTime},
                {"data", engine::codec::Base64Encode(*bytes)}}
        .dump();
}
}  // namespace

void HttpStorePlatform::CreateArchive(const ArchiveMeta& meta, const std::string& filePath,
                                      Callback<Archive> done) {
    // The file is read before any request is made, so a read failure reaches done as kInvalid
    // without network traffic.
    auto body = ArchiveBody(meta, filePath);
    if (!body) {
        Deliver([done] { done(PlatformError{errors::kInvalid, "cannot read the archive file"}); });
        return;
    }
    // Archive transfers carry whole files, so they pass a total timeout of 30 seconds in place of
    // Call's default.
    Call(
        "POST", "/v1/archives", std::move(*body),
        [done](const engine::net::Response& r) {
            if (auto e = ErrorOf(r)) return done(*e);
            done(ArchiveFrom(ParseObject(r.body)));
        },
        30);
}

void HttpStorePlatform::UpdateArchive(const std::string& archiveId, const ArchiveMeta& meta,
                                      const std::string& filePath, Callback<Archive> done) {
    auto body = ArchiveBody(meta, filePath);
    if (!body) {
        Deliver([done] { done(PlatformError{errors::kInvalid, "cannot read the archive file"}); });
        return;
    }
    Call(
        "PUT", "/v1/archives/" + UrlEncode(archiveId), std::move(*body),
        [done](const engine::net::Response& r) {
            if (auto e = ErrorOf(r)) return done(*e);
            done(ArchiveFrom(ParseObject(r.body)));
        },
        30);
}

void HttpStorePlatform::DeleteArchive(const std::string& archiveId, Callback<Done> done) {
    Call("DELETE", "/v1/archives/" + UrlEncode(archiveId), "", [done](const engine::net::Response& r) {
        if (auto e = ErrorOf(r)) return done(*e);
        done(Done{});
    });
}

void HttpStorePlatform::FetchArchiveFile(const std::string& archiveId, const std::string& fileId,
                                         Callback<std::string> done) {
    Call(
        "GET", "/v1/archives/" + UrlEncode(archiveId) + "/file/" + UrlEncode(fileId), "",
        [done](const engine::net::Response& r) {
            if (auto e = ErrorOf(r)) return done(*e);
            json j = ParseObject(r.body);
            auto bytes = engine::codec::Base64Decode(Str(j, "data"));
            if (!bytes) return done(BadReply());
            std::string data(bytes->begin(), bytes->end());
            // The hash covers the decoded bytes, not the Base64 text. A reply without "sha256"
            // cannot match, and as this is a plain string comparison, the hex digits must agree in
            // case too.
            if (PlatformService::Sha256Hex(data) != Str(j, "sha256"))
                return done(PlatformError{errors::kHashMismatch, "archive hash mismatch"});
            done(std::move(data));
        },
        30);
}

void HttpStorePlatform::LoadOwnScore(const std::string& board, bool friendsOnly,
                                     Callback<std::optional<ScoreRecord>> done) {
    Call("GET", "/v1/boards/" + UrlEncode(board) + "/me?collection=" + (friendsOnly ? "friends" : "public"),
         "", [done](const engine::net::Response& r) {
             if (auto e = ErrorOf(r)) return done(*e);
             json j = ParseObject(r.body);
             auto rec = j.find("record");
             // No "record" key is a bad reply, but a null one is a valid answer meaning there is
             // no score to return.
             if (rec == j.end()) return done(BadReply());
             if (!rec->is_object()) return done(std::optional<ScoreRecord>{});
             done(std::optional<ScoreRecord>{ScoreFrom(*rec)});
         });
}

void HttpStorePlatform::SubmitScore(const std::string& board, std::int64_t score, Callback<Done> done) {
    Call("POST", "/v1/boards/" + UrlEncode(board) + "/scores", json{{"score", score}}.dump(),
         [done](const engine::net::Response& r) {
             if (auto e = ErrorOf(r)) return done(*e);
             done(Done{});
         });
}

void HttpStorePlatform::LoadScores(const std::string& board, bool friendsOnly,
                                   const std::optional<std::string>& pageToken, Callback<ScorePage> done) {
    std::string path =
        "/v1/boards/" + UrlEncode(board) + "/scores?collection=" + (friendsOnly ? "friends" : "public");
    // The token is encoded because it is the service's own text and could hold characters such as
    // & that would split the query.
    if (pageToken) path += "&page=" + UrlEncode(*pageToken);
    Call("GET", path, "", [done](const engine::net::Response& r) {
        if (auto e = ErrorOf(r)) return done(*e);
        json j = ParseObject(r.body);
        auto arr = j.find("scores");
        if (arr == j.end() || !arr->is_array()) return done(BadReply());
        ScorePage page;
        for (const auto& s : *arr)
            if (s.is_object()) page.scores.push_back(ScoreFrom(s));
        // A null or absent "next" is not an error; the page is delivered without a token being set
        // here.
        if (auto n = j.find("next"); n != j.end() && n->is_string())
            page.nextPageToken = n->get<std::string>();
        done(std::move(page));
    });
}

void HttpStorePlatform::ShowProfile(const std::string& openId) {
    if (pageOpener_) pageOpener_("profile", openId);
}

void HttpStorePlatform::FetchProfile(const std::string& openId, Callback<Account> done) {
    Call("GET", "/v1/profile/" + UrlEncode(openId), "", [done](const engine::net::Response& r) {
        if (auto e = ErrorOf(r)) return done(*e);
        // Absent fields arrive as empty strings, so done may receive an account whose openId is
        // empty.
        done(AccountFrom(ParseObject(r.body)));
    });
}

}  // namespace platform
