// The store platform over loopback: one request round trip to the peer, and a 100 KB archive
// uploaded and downloaded, each beside a raw loopback transfer of the same bytes.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "engine/base/files.hpp"
#include "engine/net/http_client.hpp"
#include "platform/http_store_platform.hpp"
#include "platform/peer/peer_server.hpp"

namespace {

using namespace platform;
namespace fs = std::filesystem;

// Runs the peer server and its client in one process, joined over loopback HTTP, and turns the
// client's callback calls into blocking ones through Wait. The order of the members matters: the
// router is built on the service, the server on the router, and the port comes from the server,
// while destruction goes the other way round.
struct PeerFixture {
    std::unique_ptr<PlatformService> service = PlatformService::Open(":memory:");
    PlatformRouter router{*service, "bench", false};
    PeerServer server{router};
    // Port 0 lets the system choose a free port; the client's address is built from the number
    // returned.
    int port = server.Bind(0);
    // The process id keeps the folders of two simultaneous runs apart.
    fs::path dir = fs::temp_directory_path() / ("seal-platform-bench-" + std::to_string(::getpid()));
    std::unique_ptr<HttpStorePlatform> client;
    PeerFixture() {
        server.Start();
        fs::create_directories(dir);
        client = std::make_unique<HttpStorePlatform>("http://127.0.0.1:" + std::to_string(port), dir);
        // Signing in is finished here, before a benchmark's loop starts, so it is not in the
        // figures.
        Wait<Account>([&](auto cb) { client->SignIn({}, cb); });
    }
    ~PeerFixture() {
        // The client goes while the server is still running, and the folder it was given is
        // removed last.
        client.reset();
        engine::net::Client::Reset();
        server.Stop();
        fs::remove_all(dir);
    }
    // Starts a call and pumps the HTTP client on this thread until the callback has stored its
    // result. The callback writes to a local by reference, which holds because the function does
    // not return before that. There is no time limit, so a call must report failures through its
    // callback too. T has to be named by the caller, as it cannot be deduced from the lambda.
    template <class T, class F>
    Result<T> Wait(F&& call) {
        std::optional<Result<T>> out;
        call([&](Result<T> r) { out.emplace(std::move(r)); });
        while (!out) {
            engine::net::Client::Pump();
            std::this_thread::yield();
        }
        return std::move(*out);
    }
};

void BM_PeerRoundTrip(benchmark::State& state) {
    PeerFixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.Wait<Done>([&](auto cb) { f.client->SubmitScore("days", 7, cb); }).Ok());
}
BENCHMARK(BM_PeerRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_PeerArchive100KB(benchmark::State& state) {
    PeerFixture f;
    std::string bytes(100 * 1024, '\0');
    std::mt19937 rng(7);
    // Random bytes hardly compress, so the payload keeps its size, and the fixed seed makes it the
    // same in every run.
    for (char& c : bytes) c = static_cast<char>(rng());
    const fs::path file = f.dir / "archive.gz";
    engine::files::WriteText(file, bytes);
    // The archive is created once, untimed; the loop then updates this same one.
    auto made = f.Wait<Archive>([&](auto cb) {
        f.client->CreateArchive({"museumArchive", "1.2", "", 0}, file.string(), cb);
    });
    for (auto _ : state) {
        auto up = f.Wait<Archive>([&](auto cb) {
            f.client->UpdateArchive(made.Value().archiveId, {"museumArchive", "1.2", "", 0}, file.string(),
                                    cb);
        });
        // The ids come from the update just answered, so the download has to wait for the upload's
        // reply.
        auto down = f.Wait<std::string>(
            [&](auto cb) { f.client->FetchArchiveFile(up.Value().archiveId, up.Value().fileId, cb); });
        benchmark::DoNotOptimize(down.Ok());
    }
}
BENCHMARK(BM_PeerArchive100KB)->Unit(benchmark::kMicrosecond);

// The floor: the same 100 KB sent up and back over a loopback TCP connection, nothing else.
void BM_Floor_Loopback100KBBothWays(benchmark::State& state) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // The address was bound with port 0, so the real port is read back into addr before the
    // connect below uses it.
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    ::listen(listener, 1);
    const std::size_t n = 100 * 1024;
    // Serves a single connection, and answers only when all n bytes are in, so the two directions
    // do not overlap.
    std::thread echo([&] {
        int c = ::accept(listener, nullptr, nullptr);
        std::string buf(n, '\0');
        for (;;) {
            std::size_t got = 0;
            // TCP keeps no message boundaries: 102400 bytes may arrive as 65536 and then 36864, so
            // the pieces are added up.
            while (got < n) {
                ssize_t r = ::recv(c, buf.data() + got, n - got, 0);
                if (r <= 0) {
                    ::close(c);
                    return;
                }
                got += static_cast<std::size_t>(r);
            }
            ::send(c, buf.data(), n, 0);
        }
    });
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // Switches off Nagle's algorithm, which could hold back a last, partly filled segment until
    // earlier data is acknowledged.
    int one = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    std::string data(n, 'x'), back(n, '\0');
    for (auto _ : state) {
        ::send(s, data.data(), n, 0);
        std::size_t got = 0;
        while (got < n)
            got += static_cast<std::size_t>(std::max<ssize_t>(0, ::recv(s, back.data() + got, n - got, 0)));
    }
    ::close(s);
    // The socket must be closed before this join: the close ends the echo thread's recv, and with
    // it the thread.
    echo.join();
    ::close(listener);
}
BENCHMARK(BM_Floor_Loopback100KBBothWays)->Unit(benchmark::kMicrosecond);

}  // namespace
