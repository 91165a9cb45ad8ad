/*
 * Runs the store platform inside the game's process by answering web requests with a router
 * instead of a socket. The base class sends its requests to the reserved host, the handler
 * installed by the constructor passes them to Answer, and Answer translates between the client's
 * request and reply types and the router's. SetSwitch changes later behaviour in three ways: a
 * stored sign-in result, a fault placed in the router, or data written to the service.
 */
#include "platform/local_store_platform.hpp"

#include <charconv>

namespace platform {

namespace {

// The whole text must be a number that fits an int: "-3" passes, while "", "+5" and "12x" fail.
// After "12x" out already holds 12, so callers have to test the result before using it.
bool ParseInt(const std::string& text, int& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

// The in-process transport: a web request to the reserved host, answered by the router.
engine::net::Response Answer(PlatformRouter& router, const engine::net::Request& rq) {
    RouterRequest in;
    in.method = rq.method;
    // The URL must contain the reserved host. What follows it is split at the first "?":
    // "/a/b?x=1" gives the path "/a/b" and the query "x=1".
    std::string rest =
        rq.url.substr(rq.url.find(engine::net::kLocalHost) + std::string(engine::net::kLocalHost).size());
    if (auto q = rest.find('?'); q != std::string::npos) {
        in.query = rest.substr(q + 1);
        rest.resize(q);
    }
    in.path = rest.empty() ? "/" : rest;
    in.body = rq.body;
    for (const auto& [k, v] : rq.headers) {
        std::string key = k;
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values.
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        in.headers[key] = v;
    }
    RouterReply out = router.Handle(in);
    engine::net::Response r;
    switch (out.transport) {
        // The simulated failures return at once, without really waiting, and leave status and body
        // unset; even Truncate passes no partial body on.
        case RouterReply::Transport::Hang:
            r.transportError = 28;  // what a time-out looks like
            r.errorText = "Operation timed out";
            return r;
        case RouterReply::Transport::Drop:
            r.transportError = 52;
            r.errorText = "Empty reply from server";
            return r;
        case RouterReply::Transport::Truncate:
            r.transportError = 18;
            r.errorText = "Transferred a partial file";
            return r;
        case RouterReply::Transport::Normal:
            break;
    }
    r.status = out.status;
    r.body = std::move(out.body);
    return r;
}

}  // namespace

std::unique_ptr<LocalStorePlatform> LocalStorePlatform::Open(const std::filesystem::path& dir,
                                                             std::string clientId, std::string* error) {
    std::error_code ec;
    // A failure here is not reported by itself; it shows up when the database cannot be opened.
    std::filesystem::create_directories(dir, ec);
    auto service = PlatformService::Open((dir / "platform.db").string(), error);
    if (!service) return nullptr;
    return std::unique_ptr<LocalStorePlatform>(
        new LocalStorePlatform(dir, std::move(service), std::move(clientId)));
}

// The service parameter has been moved from by the time the body runs, so the router is built on
// service_. The handler keeps a plain pointer to the router and does not own it.
LocalStorePlatform::LocalStorePlatform(const std::filesystem::path& dir,
                                       std::unique_ptr<PlatformService> service, std::string clientId)
    : HttpStorePlatform(std::string("http://") + engine::net::kLocalHost, dir), service_(std::move(service)) {
    router_ = std::make_unique<PlatformRouter>(*service_, std::move(clientId), false);
    PlatformRouter* router = router_.get();
    engine::net::Client::SetLocalHandler(
        [router](const engine::net::Request& rq) { return Answer(*router, rq); });
}

// This body runs before the members are destroyed. router_ is declared after service_ and so goes
// first, while the service it refers to still exists.
LocalStorePlatform::~LocalStorePlatform() {
    // Requests still in flight must not reach a router that is gone.
    engine::net::Client::Reset();
}

// Signs in on the service directly, without a web request. On failure the token and the default
// name stay as they were.
bool LocalStorePlatform::Remember(const std::string& name) {
    auto session = service_->SignIn(name);
    if (!session.Ok()) return false;
    SaveToken(session.Value().token);
    SetDefaultAccountName(name);
    return true;
}

std::optional<PlatformError> LocalStorePlatform::SignInOverride() {
    if (login_ == "cancel") return PlatformError{errors::kCancelled, "登录已取消"};
    if (login_ == "error") return PlatformError{errors::kTransport, "sign-in failed"};
    return std::nullopt;
}

bool LocalStorePlatform::SetSwitch(const std::string& key, const std::string& value, std::string* why) {
    auto fail = [&](std::string w) {
        if (why) *why = std::move(w);
        return false;
    };
    if (key == "login") {
        if (value != "ok" && value != "cancel" && value != "error")
            return fail("login 只接受 ok|cancel|error");
        login_ = value;
        return true;
    }
    if (key == "compliance") {
        int code = 0;
        if (value == "ok") {
            router_->SetFault({});
        } else if (value == "never") {
            // A code of 0 stands for "never", so "compliance 0" sets the same fault.
            router_->SetFault({"compliance", -1, 0, "", 0});
        } else if (ParseInt(value, code)) {
            router_->SetFault({"compliance", -1, code, "", 0});
        } else {
            return fail("compliance 只接受 ok|never|数字");
        }
        return true;
    }
    if (key == "forum-unread") {
        int n = 0;
        if (!ParseInt(value, n) || n < 0) return fail("forum-unread 需要非负整数");
        // Every account on this platform (there is usually one) gets the count.
        service_->SetForumUnreadForAll(n);
        return true;
    }
    if (key == "cloud-error") {
        // value: "CODE" or "CODE N"
        int code = 0, times = -1;
        auto space = value.find(' ');
        // "503 2" gives code 503 and times 2, while "503" alone leaves times at -1. The code
        // travels in the reply body; the HTTP status is 500 either way. A trailing space or a
        // third word is refused.
        if (!ParseInt(value.substr(0, space), code)) return fail("cloud-error 需要错误码");
        if (space != std::string::npos && (!ParseInt(value.substr(space + 1), times) || times <= 0))
            return fail("cloud-error 的次数需要正整数");
        router_->SetFault(
            {"status", times, 500, "{\"code\":" + std::to_string(code) + ",\"message\":\"cloud error\"}", 0});
        return true;
    }
    return fail("未知的平台开关: " + key);
}

}  // namespace platform
