#pragma once
// Web requests on one worker thread (a libcurl multi handle). Completions never run on the
// worker: they wait in a queue that Pump() drains on the main thread, once a frame.
//
// Rules every request follows: only http and https, no redirects, plain http only to this
// machine, TLS always verified (a CA file may be set, for a test peer), a cap on the reply size,
// connect and total time-outs, and one retry after 0.5 s of an idempotent GET that failed in
// transport or with a 5xx status. A POST, PUT or DELETE is never sent twice.
//
// The reserved host `local-platform.invalid` never reaches the network: a handler set by the
// game answers it in process, so offline services keep the shape of their web requests.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine::net {

struct Request {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    double connectTimeoutSeconds = 3;
    double totalTimeoutSeconds = 10;
    std::size_t maxResponseBytes = 4u << 20;
    double delaySeconds = 0;  // sent no earlier than this after Send
};

struct Response {
    int status = 0;  // the HTTP status; 0 when no reply came
    std::string body;
    int transportError = 0;  // libcurl's code (or kRefused) when no reply came; 0 otherwise
    std::string errorText;   // libcurl's text for transportError
    int attempts = 0;        // how many times the request was sent
    bool Ok() const { return transportError == 0 && status >= 200 && status < 300; }
};

// transportError of a request refused before it was sent (a scheme, host or method the rules
// do not allow); errorText says why.
inline constexpr int kRefused = -100;

inline constexpr const char* kLocalHost = "local-platform.invalid";

using Completion = std::function<void(Response)>;
using LocalHandler = std::function<Response(const Request&)>;

// Why a URL may not be requested, or empty when it may.
std::string CheckUrl(const std::string& url);

class Client {
  public:
    // Sends the request; completion runs from Pump() on the main thread. With an owner, the
    // transfer is cancelled once the owner is gone and its completion never runs.
    static void Send(Request request, Completion completion, std::weak_ptr<const void> owner = {});
    // Runs the completions that have arrived; returns how many ran.
    static int Pump();
    // Requests sent and not yet completed (or completed and not yet pumped).
    static std::size_t InFlight();
    static void SetCaFile(std::string path);
    static void SetLocalHandler(LocalHandler handler);
    // Stops the worker, drops every request and completion, forgets the settings.
    static void Reset();
};

}  // namespace engine::net
