// seal-platform-peer: the store platform's service over HTTP on 127.0.0.1, for tests and for
// playing against a real network peer. It always stops by itself: after --max-requests
// requests, after --idle-seconds without one, or when the --run child exits.
//
//   seal-platform-peer [--port N] [--port-file F] [--db FILE] [--seed FILE] [--client-id ID]
//                      [--max-requests N] [--idle-seconds S] [--run -- CMD ARGS… ({url} is replaced)]
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/files.hpp"
#include "platform/peer/peer_server.hpp"
#include "platform/platform_router.hpp"
#include "platform/platform_service.hpp"

// POSIX leaves this declaration to the program. It is handed to posix_spawnp so that the child
// inherits this process's environment.
extern char** environ;

namespace {

struct Options {
    // Port 0 asks the system for a free port; the number actually bound comes back from Bind.
    int port = 0;
    std::string portFile, db = ":memory:", seed, clientId = "sealmuseumlocal01";
    long maxRequests = 100000;
    int idleSeconds = 300;
    std::vector<std::string> run;
};

// Trailing text and values outside lo..hi are refused. A refused value may still have been written
// to out, so callers stop on false.
bool ParseLong(const std::string& s, long lo, long hi, long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= lo && out <= hi;
}

// Returns the exit code, so main can end with "return Usage(...)". Start-up failures, such as a
// database that does not open, take the same way out.
int Usage(const std::string& why) {
    std::cerr
        << "seal-platform-peer: " << why << "\n"
        << "usage: seal-platform-peer [--port N] [--port-file F] [--db FILE] [--seed FILE] [--client-id ID]\n"
        << "                          [--max-requests N] [--idle-seconds S] [--run -- CMD ARGS...]\n";
    return 2;
}

// Seed file: {"accounts":[{"name":…}], "giftCodes":[{"code":…, "rewards":[…], "expiresAt":0, "maxUses":0}]}
bool Seed(platform::PlatformService& service, const std::string& path, std::string& why) {
    auto text = engine::files::ReadText(path);
    if (!text) {
        why = "cannot read " + path;
        return false;
    }
    // With exceptions switched off, malformed text yields a discarded value, which is not an
    // object and so fails the next test.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        why = "seed file is not a JSON object";
        return false;
    }
    // Accounts are seeded by signing each name in. Entries of the wrong shape are skipped without
    // failing the seed, here and for the gift codes.
    for (const auto& a : j.value("accounts", nlohmann::json::array()))
        if (a.is_object() && a.contains("name") && a["name"].is_string())
            service.SignIn(a["name"].get<std::string>());
    for (const auto& g : j.value("giftCodes", nlohmann::json::array())) {
        if (!g.is_object() || !g.contains("code") || !g["code"].is_string()) continue;
        service.AddGiftCode(g["code"].get<std::string>(), g.value("rewards", nlohmann::json::array()).dump(),
                            g.value("expiresAt", std::int64_t{0}), g.value("maxUses", 0));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i onto the value, so the loop's own step then passes over it. The next argument is
        // taken whatever it looks like, even if it starts with "--".
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        long n = 0;
        if (a == "--port") {
            if (!next(v) || !ParseLong(v, 0, 65535, n)) return Usage("--port takes 0..65535");
            o.port = static_cast<int>(n);
        } else if (a == "--port-file") {
            if (!next(o.portFile)) return Usage("--port-file takes a file");
        } else if (a == "--db") {
            if (!next(o.db)) return Usage("--db takes a file");
        } else if (a == "--seed") {
            if (!next(o.seed)) return Usage("--seed takes a file");
        } else if (a == "--client-id") {
            if (!next(o.clientId)) return Usage("--client-id takes a text");
        } else if (a == "--max-requests") {
            if (!next(v) || !ParseLong(v, 1, 10000000, o.maxRequests))
                return Usage("--max-requests takes 1..10000000");
        } else if (a == "--idle-seconds") {
            if (!next(v) || !ParseLong(v, 1, 86400, n)) return Usage("--idle-seconds takes 1..86400");
            o.idleSeconds = static_cast<int>(n);
        } else if (a == "--run") {
            // The "--" is optional. Everything after it belongs to the child, so --run has to be
            // the last option; a later "--port" would go to the command.
            if (i + 1 < argc && std::string(argv[i + 1]) == "--") ++i;
            for (++i; i < argc; ++i) o.run.push_back(argv[i]);
            if (o.run.empty()) return Usage("--run needs a command");
        } else {
            return Usage("unknown argument " + a);
        }
    }

    std::string error;
    auto service = platform::PlatformService::Open(o.db, &error);
    if (!service) return Usage("cannot open the database: " + error);
    if (!o.seed.empty() && !Seed(*service, o.seed, error)) return Usage(error);
    platform::PlatformRouter router(*service, o.clientId, true);

    platform::PeerServer server(router);
    server.SetMaxRequests(o.maxRequests);
    int port = server.Bind(o.port);
    if (port <= 0) return Usage("cannot listen on 127.0.0.1");
    // Written only after Bind, since with port 0 the number is not known earlier.
    if (!o.portFile.empty() && !engine::files::WriteText(o.portFile, std::to_string(port)))
        return Usage("cannot write " + o.portFile);
    // std::endl flushes, so a program reading this through a pipe sees the port at once.
    std::cout << "listening on http://127.0.0.1:" << port << std::endl;
    server.Start();
    std::atomic<bool> done{false};
    // Checks every 200 ms and ends after the idle time, or when the server has stopped by itself
    // after serving at least one request. The main thread can also end it by setting done, which
    // is why the flag is atomic.
    std::thread idle([&] {
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            auto last = std::chrono::steady_clock::time_point(
                std::chrono::steady_clock::duration(server.LastRequestTicks()));
            if (std::chrono::steady_clock::now() - last > std::chrono::seconds(o.idleSeconds) ||
                (!server.Running() && server.Requests() > 0)) {
                done = true;
                return;
            }
        }
    });

    int code = 0;
    if (!o.run.empty()) {
        const std::string url = "http://127.0.0.1:" + std::to_string(port);
        std::vector<std::string> args;
        for (auto a : o.run) {
            // Replaces each occurrence, searching from the start again every time. This ends
            // because the URL itself contains no "{url}".
            for (auto p = a.find("{url}"); p != std::string::npos; p = a.find("{url}")) a.replace(p, 5, url);
            args.push_back(a);
        }
        std::vector<char*> argvChild;
        // The pointers refer into args, so args must be complete first: growing the vector later
        // could move the strings and leave the pointers dangling.
        for (auto& a : args) argvChild.push_back(a.data());
        argvChild.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, argvChild[0], nullptr, nullptr, argvChild.data(), environ) != 0) {
            std::cerr << "seal-platform-peer: cannot start " << args[0] << "\n";
            // 127 is what shells return for a command that cannot be started.
            code = 127;
        } else {
            int status = 0;
            waitpid(pid, &status, 0);
            // A normal exit passes the child's code on. A child killed by a signal gives 128 plus
            // its number, as shells do: signal 9 becomes 137.
            code =
                WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        }
        done = true;
    }
    // Without --run this join is what keeps the process alive while the server works. With --run,
    // done is already set and the thread ends at its next check. Stop comes afterwards because the
    // thread still reads the server.
    idle.join();
    server.Stop();
    return code;
}
