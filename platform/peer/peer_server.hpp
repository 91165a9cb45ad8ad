#pragma once
// The platform router served over HTTP on 127.0.0.1 (cpp-httplib), with the transport faults
// acted out for real: hangs, dropped connections and cut-off bodies.
#include <atomic>
#include <memory>
#include <thread>

#include "platform/platform_router.hpp"

namespace httplib {
class Server;
}

namespace platform {

class PeerServer {
  public:
    explicit PeerServer(PlatformRouter& router);
    ~PeerServer();
    // Binds 127.0.0.1:port (0 = any free port); the bound port, or -1.
    int Bind(int port);
    // Serves on a thread of its own until Stop.
    void Start();
    void Stop();
    bool Running() const;
    // Stops by itself after this many requests.
    void SetMaxRequests(long n) { maxRequests_ = n; }
    long Requests() const { return requests_.load(); }
    // Steady-clock ticks of the last request (or of the start).
    std::int64_t LastRequestTicks() const { return last_.load(); }

  private:
    PlatformRouter& router_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<long> requests_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<std::int64_t> last_{0};
    long maxRequests_ = 100000;
};

}  // namespace platform
