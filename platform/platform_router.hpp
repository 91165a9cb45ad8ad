#pragma once
// The platform's web protocol (docs/platform-protocol.md) over a PlatformService: one function
// from a request to a reply, used by the in-process transport and by the HTTP peer alike, plus
// the faults a test can switch on to make the platform misbehave as a network does.
#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "platform/platform_service.hpp"

namespace platform {

struct RouterRequest {
    std::string method, path, query, body;
    std::map<std::string, std::string> headers;  // lower-case names
};

struct RouterReply {
    int status = 200;
    std::string body;
    std::map<std::string, std::string> headers;
    // Transport faults the HTTP peer acts out (the in-process transport reports them as failures).
    enum class Transport { Normal, Hang, Drop, Truncate } transport = Transport::Normal;
    double delaySeconds = 0;
};

// Faults switched on by the peer's admin request (or by tests). Each applies to the next
// `remaining` platform requests (-1 = until cleared).
struct Faults {
    std::string kind;  // "", delay, hang, status, garbage, empty, truncated, drop, wrong-hash,
                       // not-logged-in, compliance, archive-version, two-archives
    int remaining = 0;
    int status = 0;
    std::string body;
    double seconds = 0;
    std::string path;  // only requests to this path misbehave ("" = every request)
};

class PlatformRouter {
  public:
    PlatformRouter(PlatformService& service, std::string clientId, bool adminEnabled);
    RouterReply Handle(const RouterRequest& request);
    void SetFault(Faults faults);
    int RequestCount() const { return requests_.load(); }

  private:
    RouterReply Route(const RouterRequest& request);
    RouterReply Admin(const RouterRequest& request);
    PlatformService& service_;
    std::string clientId_;
    bool admin_;
    std::mutex mutex_;
    Faults faults_;
    std::atomic<int> requests_{0};
};

}  // namespace platform
