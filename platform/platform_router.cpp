/*
 * Turns one request into one reply, with optional faults in between. Handle deals with the admin
 * call, picks up a matching fault under the mutex, and either answers with the fault at once or
 * lets Route do the real work and then spoils the reply. Route matches path and method, checks the
 * bearer token, calls the service and wraps its result as JSON. Only the armed fault is guarded by
 * the mutex here; the service is called outside it.
 */
#include "platform/platform_router.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/base/codec.hpp"

namespace platform {

namespace {

using nlohmann::json;

json ToJson(const Account& a) {
    return {{"openId", a.openId},
            {"unionId", a.unionId},
            {"name", a.name},
            {"avatar", a.avatarUrl},
            {"adult", a.adult}};
}

json ToJson(const Archive& a) {
    return {{"archiveId", a.archiveId}, {"fileId", a.fileId},       {"name", a.name},
            {"summary", a.summary},     {"extra", a.extra},         {"playTime", a.playTime},
            {"fileSize", a.fileSize},   {"coverSize", a.coverSize}, {"createdAt", a.createdAt},
            {"updatedAt", a.updatedAt}};
}

json ToJson(const ScoreRecord& r) {
    // A record without a score is sent as null, which keeps it apart from a score of 0.
    return {{"score", r.score ? json(*r.score) : json(nullptr)},
            {"rank", r.rank},
            {"submittedAt", r.submittedAt},
            {"name", r.name},
            {"openId", r.openId},
            {"avatar", r.avatarUrl}};
}

RouterReply Reply(int status, const json& body) { return {status, body.dump(), {}}; }
// Every failure built here has the same body shape, a code and a message; 400 is used unless the
// caller picks another status.
RouterReply Fail(const PlatformError& e, int status = 400) {
    return Reply(status, json{{"code", e.code}, {"message", e.message}});
}
RouterReply NotLoggedIn() { return Fail({errors::kNotLoggedIn, "not logged in"}, 401); }

// Empty segments are dropped, so "/v1/archives/" and "//v1/archives" both give {"v1", "archives"}.
// Routes that compare the whole path have no such leeway.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : path) {
        if (c == '/') {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

// Compares whole names from the start of each pair, so "page" does not match "mypage=2";
// "x=1&page=50" gives "50". Nothing is percent-decoded here. A missing key and an empty value both
// return "".
std::string QueryValue(const std::string& query, const std::string& key) {
    std::size_t pos = 0;
    while (pos <= query.size()) {
        std::size_t end = query.find('&', pos);
        if (end == std::string::npos) end = query.size();
        std::string pair = query.substr(pos, end - pos);
        if (pair.rfind(key + "=", 0) == 0) return pair.substr(key.size() + 1);
        pos = end + 1;
    }
    return {};
}

// Missing texts become "". A playTime that is absent or not an integer leaves the default of
// ArchiveMeta in place; only a body that is not an object gives nullopt.
std::optional<ArchiveMeta> MetaFrom(const json& j) {
    if (!j.is_object()) return std::nullopt;
    ArchiveMeta m;
    m.name = j.value("name", "");
    m.summary = j.value("summary", "");
    m.extra = j.value("extra", "");
    auto t = j.find("playTime");
    if (t != j.end() && t->is_number_integer()) m.playTime = t->get<std::int64_t>();
    return m;
}

// Gives nullopt when "data" is missing, is not a string or does not decode, so the caller needs a
// single check. An empty file is still a value.
std::optional<std::string> DataFrom(const json& j) {
    auto it = j.find("data");
    if (it == j.end() || !it->is_string()) return std::nullopt;
    auto bytes = engine::codec::Base64Decode(it->get<std::string>());
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace

PlatformRouter::PlatformRouter(PlatformService& service, std::string clientId, bool adminEnabled)
    : service_(service), clientId_(std::move(clientId)), admin_(adminEnabled) {}

// Replaces the armed fault as a whole: there is one at a time, and a Faults with an empty kind
// clears it.
void PlatformRouter::SetFault(Faults faults) {
    std::lock_guard lock(mutex_);
    faults_ = std::move(faults);
}

RouterReply PlatformRouter::Admin(const RouterRequest& request) {
    // With exceptions turned off, malformed text parses to a discarded value, which the object
    // check below refuses along with arrays and numbers.
    json j = json::parse(request.body, nullptr, false);
    if (!j.is_object()) return Fail({errors::kInvalid, "bad fault"});
    Faults f;
    f.kind = j.value("kind", "");
    // Left out, this means one request, unlike the default of 0 in Faults, which would never fire.
    f.remaining = j.value("remaining", 1);
    f.status = j.value("status", 0);
    f.body = j.value("body", "");
    f.seconds = j.value("seconds", 0.0);
    f.path = j.value("path", "");
    SetFault(f);
    return Reply(200, json::object());
}

RouterReply PlatformRouter::Handle(const RouterRequest& request) {
    // Handled before the counter and the fault check, so a fault can be replaced or cleared even
    // while every request misbehaves, and arming one does not use it up.
    if (request.path == "/admin/fault" && request.method == "POST") {
        // The same reply as for an unknown path.
        if (!admin_) return Fail({errors::kNotFound, "no such call"}, 404);
        return Admin(request);
    }
    ++requests_;
    Faults f;
    {
        std::lock_guard lock(mutex_);
        // Matching and counting down happen under one lock, so two requests at once cannot both
        // take the last use. With remaining = 2, two matching requests get the fault and the
        // second resets it; -1 is never counted down. The copy in f lets the rest run without the
        // lock.
        if (!faults_.kind.empty() && faults_.remaining != 0 &&
            (faults_.path.empty() || faults_.path == request.path)) {
            f = faults_;
            if (faults_.remaining > 0 && --faults_.remaining == 0) faults_ = {};
        }
    }
    const std::string& k = f.kind;
    // The kinds from here to "not-logged-in" answer without calling Route, so the service is
    // neither asked nor changed.
    if (k == "hang") return {0, "", {}, RouterReply::Transport::Hang, f.seconds};
    if (k == "drop") return {0, "", {}, RouterReply::Transport::Drop, 0};
    if (k == "status") return {f.status, f.body, {}};
    if (k == "garbage") return {200, "\x01<not json>\xff", {}};
    if (k == "empty") return {200, "", {}};
    if (k == "not-logged-in") return NotLoggedIn();
    // Also answers in place of Route, so no token is needed. On other paths this kind changes
    // nothing, though the request has still used up one of its turns.
    if (k == "compliance" && request.path == "/v1/compliance") {
        if (f.status == 0) return {0, "", {}, RouterReply::Transport::Hang, f.seconds};
        return Reply(200, json{{"code", f.status}, {"extra", f.body}});
    }
    // From here on the request has really been carried out: an upload whose reply is delayed or
    // cut off is stored all the same.
    RouterReply reply = Route(request);
    if (k == "delay") reply.delaySeconds = f.seconds;
    if (k == "truncated") reply.transport = RouterReply::Transport::Truncate;
    // Only the hash is replaced and the data stays intact, so a client that compares the two sees
    // a mismatch.
    if (k == "wrong-hash" && reply.status == 200 && request.path.find("/file/") != std::string::npos) {
        json j = json::parse(reply.body, nullptr, false);
        if (j.is_object()) {
            j["sha256"] = std::string(64, '0');
            reply.body = j.dump();
        }
    }
    if ((k == "archive-version" || k == "two-archives") && reply.status == 200 && request.method == "GET" &&
        request.path == "/v1/archives") {
        json j = json::parse(reply.body, nullptr, false);
        // An empty list is passed on unchanged, as there is no entry to alter or copy.
        if (j.is_object() && j["archives"].is_array() && !j["archives"].empty()) {
            if (k == "archive-version") {
                for (auto& a : j["archives"]) a["summary"] = f.body;
            } else {
                json twin = j["archives"][0];
                // The twin differs from the first archive in archiveId alone; fileId, times and
                // sizes are the same.
                twin["archiveId"] = twin["archiveId"].get<std::string>() + "-twin";
                j["archives"].push_back(twin);
            }
            reply.body = j.dump();
        }
    }
    return reply;
}

// The order of the branches matters: gift codes and sign-in come before the token is looked at,
// sign-out before it is required, and everything below the NotLoggedIn line can rely on who being
// set.
RouterReply PlatformRouter::Route(const RouterRequest& rq) {
    const auto parts = Split(rq.path);
    const std::string& m = rq.method;
    // No body counts as an empty object. Malformed text becomes a discarded value, not an error,
    // so each branch that reads the body checks is_object first.
    json body = rq.body.empty() ? json::object() : json::parse(rq.body, nullptr, false);

    // The raw text is handed over because the service parses and checks it itself; its status and
    // body go back unchanged.
    if (rq.path == "/api/v1.0/cdk/game/submit-simple" && m == "POST") {
        auto r = service_.RedeemGiftCode(rq.body, clientId_);
        return {r.status, r.body, {}};
    }
    if (rq.path == "/v1/session" && m == "POST") {
        if (!body.is_object() || !body.contains("name") || !body["name"].is_string())
            return Fail({errors::kInvalid, "no name"});
        auto s = service_.SignIn(body["name"].get<std::string>());
        if (!s.Ok()) return Fail(s.Error());
        return Reply(200, json{{"token", s.Value().token}, {"account", ToJson(s.Value().account)}});
    }

    auto auth = rq.headers.find("authorization");
    std::string token;
    // The 7 is the length of "Bearer " with its space: "Bearer abc" gives "abc". Any other scheme
    // leaves the token empty, which matches no account.
    if (auth != rq.headers.end() && auth->second.rfind("Bearer ", 0) == 0) token = auth->second.substr(7);
    std::optional<Account> who = service_.AccountForToken(token);

    // Comes before the login check, so signing out with an unknown or already ended token still
    // gets 200.
    if (rq.path == "/v1/session" && m == "DELETE") {
        service_.EndSession(token);
        return Reply(200, json::object());
    }
    if (!who) return NotLoggedIn();
    if (rq.path == "/v1/account" && m == "GET") return Reply(200, ToJson(*who));
    if (rq.path == "/v1/compliance" && m == "GET")
        return Reply(200, json{{"code", who->adult ? 500 : 1030}, {"extra", ""}});
    if (rq.path == "/v1/forum" && m == "GET")
        return Reply(200, json{{"unread", service_.ForumUnread(who->openId)}});
    if (rq.path == "/v1/forum/read" && m == "POST") {
        service_.SetForumUnread(who->openId, 0);
        return Reply(200, json::object());
    }
    // The number of parts tells the calls apart: /v1/archives/a1/file/f1 has five, with the
    // archive in parts[2] and the file in parts[4].
    if (parts.size() >= 2 && parts[0] == "v1" && parts[1] == "archives") {
        if (parts.size() == 2 && m == "GET") {
            auto list = service_.ListArchives(who->openId);
            if (!list.Ok()) return Fail(list.Error());
            json arr = json::array();
            for (const auto& a : list.Value()) arr.push_back(ToJson(a));
            return Reply(200, json{{"archives", arr}});
        }
        // Create and update take the same body; only the update has an archive id in the path.
        if ((parts.size() == 2 && m == "POST") || (parts.size() == 3 && m == "PUT")) {
            auto meta = MetaFrom(body);
            auto data = body.is_object() ? DataFrom(body) : std::nullopt;
            if (!meta || !data) return Fail({errors::kInvalid, "bad archive"});
            auto a = parts.size() == 2 ? service_.CreateArchive(who->openId, *meta, *data)
                                       : service_.UpdateArchive(who->openId, parts[2], *meta, *data);
            // An archive that cannot be found is told apart from other failures, so a client can
            // see that its id no longer holds.
            if (!a.Ok()) return Fail(a.Error(), a.Error().code == errors::kNotFound ? 404 : 400);
            return Reply(200, ToJson(a.Value()));
        }
        if (parts.size() == 3 && m == "DELETE") {
            auto d = service_.DeleteArchive(who->openId, parts[2]);
            if (!d.Ok()) return Fail(d.Error(), 404);
            return Reply(200, json::object());
        }
        if (parts.size() == 5 && parts[3] == "file" && m == "GET") {
            auto f = service_.FetchArchiveFile(who->openId, parts[2], parts[4]);
            if (!f.Ok()) return Fail(f.Error(), 404);
            // Base64 because a JSON string cannot carry arbitrary bytes. The hash is that of the
            // decoded bytes, not of the Base64 text.
            return Reply(200, json{{"data", engine::codec::Base64Encode(f.Value().bytes)},
                                   {"sha256", f.Value().sha256}});
        }
    }
    if (parts.size() == 4 && parts[0] == "v1" && parts[1] == "boards") {
        const std::string& board = parts[2];
        if (parts[3] == "me" && m == "GET") {
            auto r = service_.OwnScore(board, who->openId);
            if (!r.Ok()) return Fail(r.Error());
            // Having no score yet is a success with a null record, not an error.
            return Reply(200, json{{"record", r.Value() ? ToJson(*r.Value()) : json(nullptr)}});
        }
        if (parts[3] == "scores" && m == "POST") {
            // Only whole numbers pass; 12.5 and "12" are refused.
            auto s = body.is_object() ? body.find("score") : body.end();
            if (!body.is_object() || s == body.end() || !s->is_number_integer())
                return Fail({errors::kInvalid, "bad score"});
            auto r = service_.SubmitScore(board, who->openId, s->get<std::int64_t>());
            if (!r.Ok()) return Fail(r.Error());
            return Reply(200, json::object());
        }
        if (parts[3] == "scores" && m == "GET") {
            std::string page = QueryValue(rq.query, "page");
            // A missing page and "page=" both ask for the first page.
            auto r =
                service_.LoadScores(board, page.empty() ? std::nullopt : std::optional<std::string>(page));
            if (!r.Ok()) return Fail(r.Error());
            json arr = json::array();
            for (const auto& s : r.Value().scores) arr.push_back(ToJson(s));
            // The client sends next back as page; null tells it that this was the last one.
            return Reply(200, json{{"scores", arr},
                                   {"next", r.Value().nextPageToken ? json(*r.Value().nextPageToken)
                                                                    : json(nullptr)}});
        }
    }
    // Sits below the login check, so looking up another player needs a valid token too.
    if (parts.size() == 3 && parts[0] == "v1" && parts[1] == "profile" && m == "GET") {
        auto a = service_.AccountByOpenId(parts[2]);
        if (!a) return Fail({errors::kNotFound, "no such player"}, 404);
        json j = ToJson(*a);
        // The unionId is only given to its owner, through /v1/session and /v1/account.
        j.erase("unionId");
        return Reply(200, j);
    }
    // Also reached by a known path with a method it does not serve, such as PUT on /v1/account.
    return Fail({errors::kNotFound, "no such call"}, 404);
}

}  // namespace platform
