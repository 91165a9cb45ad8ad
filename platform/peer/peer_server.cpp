/*
 * Runs an httplib server on a thread of its own and passes what it receives to the router. The
 * handler copies a request into a RouterRequest, gets a RouterReply, then either sends it or acts
 * out the fault it carries. Handlers run on httplib's worker threads, so the counters and the stop
 * flag they share with the owner are atomic. Bind must succeed before Start, and Stop ends the
 * thread.
 */
#include "platform/peer/peer_server.hpp"

#include <httplib.h>

#include <cctype>
#include <chrono>

namespace platform {

namespace {
std::int64_t Ticks() { return std::chrono::steady_clock::now().time_since_epoch().count(); }
}  // namespace

PeerServer::PeerServer(PlatformRouter& router)
    : router_(router), server_(std::make_unique<httplib::Server>()) {
    last_ = Ticks();
    server_->set_payload_max_length(8u << 20);
    // One request a connection: a stop never waits for idle keep-alive connections to time out.
    server_->set_keep_alive_max_count(1);
    // Replies go out as soon as they are written (no wait for the client's delayed ack).
    server_->set_tcp_nodelay(true);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        last_ = Ticks();
        RouterRequest in;
        in.method = req.method;
        in.path = req.path;
        // Rebuilt from the parsed parameters as plain text: page=50 and x=1 become "page=50&x=1".
        for (const auto& [k, v] : req.params) in.query += (in.query.empty() ? "" : "&") + k + "=" + v;
        in.body = req.body;
        for (const auto& [k, v] : req.headers) {
            std::string key = k;
            // The router looks headers up by lower-case name, "authorization" for one; of a
            // repeated header the last value stays.
            for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            in.headers[key] = v;
        }
        RouterReply out = router_.Handle(in);
        // Counted after the router has answered, so the request that reaches the limit is still
        // carried out.
        if (++requests_ >= maxRequests_) server_->stop();
        using T = RouterReply::Transport;
        if (out.transport == T::Hang) {
            // Longer than any client waits; ends early when the server stops.
            auto until = std::chrono::steady_clock::now() +
                         std::chrono::duration<double>(out.delaySeconds > 0 ? out.delaySeconds : 15);
            // Sleeps in 20 ms steps so that Stop, which waits for this thread, is not held up for
            // the whole hang.
            while (std::chrono::steady_clock::now() < until && !stopping_)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            res.status = 504;
            return;
        }
        if (out.delaySeconds > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(out.delaySeconds));
        if (out.transport == T::Drop) {
            // A provider that gives up at once: the connection closes without a reply.
            res.set_content_provider(16, "application/json",
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        res.status = out.status;
        if (out.transport == T::Truncate) {
            // Shared with the lambda because httplib calls it after this handler has returned.
            auto body = std::make_shared<std::string>(std::move(out.body));
            // The declared length is never met: for a 100-byte body it promises 164, sends 50,
            // then fails at offset 50.
            res.set_content_provider(body->size() + 64, "application/json",
                                     [body](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset > 0) return false;
                                         sink.write(body->data(), body->size() / 2);
                                         return true;
                                     });
            return;
        }
        res.set_content(out.body, "application/json");
    };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->Delete(".*", handler);
}

PeerServer::~PeerServer() { Stop(); }

int PeerServer::Bind(int port) {
    if (port == 0) return server_->bind_to_any_port("127.0.0.1");
    return server_->bind_to_port("127.0.0.1", port) ? port : -1;
}

void PeerServer::Start() {
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

void PeerServer::Stop() {
    // Set before the join, or a hanging handler would sleep out its full time first.
    stopping_ = true;
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

bool PeerServer::Running() const { return server_->is_running(); }

}  // namespace platform
