// The store platform's client against the real HTTP peer on 127.0.0.1 and against the local
// platform in process: the same calls give the same answers, faults map to their errors, a
// POST is never sent twice, and two data directories on one platform directory are one player.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "engine/base/codec.hpp"
#include "engine/base/files.hpp"
#include "engine/base/reset.hpp"
#include "engine/net/http_client.hpp"
#include "platform/local_store_platform.hpp"
#include "platform/peer/peer_server.hpp"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// The process id keeps test runs at the same time apart. Anything left under the same name is
// removed first, so a test starts with an empty directory.
fs::path TempDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("seal-platform-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// Pumps the client until done() holds or a few seconds pass.
bool PumpUntil(const std::function<bool()>& done, double seconds = 5) {
    // The steady clock is used because a change of the system time must not shorten or stretch the
    // wait.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the time, so an answer that is already there returns at once
    // without pumping.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        // The client's requests move forward when it is pumped. The short sleep keeps the loop
        // from using a whole core and leaves time to the peer's thread.
        engine::net::Client::Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Runs one asynchronous call to its answer.
template <class T, class F>
Result<T> Await(F&& call) {
    // The optional stands for "no answer yet", which keeps a missing answer apart from an answer
    // that is an error.
    std::optional<Result<T>> out;
    call([&](Result<T> r) { out.emplace(std::move(r)); });
    EXPECT_TRUE(PumpUntil([&] { return out.has_value(); })) << "no answer";
    // A missing answer has already failed the test above, but an EXPECT lets the test go on. The
    // made-up error gives the caller something it can read.
    return out ? std::move(*out) : Result<T>(PlatformError{-999, "no answer"});
}

// A peer on a thread of this test, on its own in-memory database.
struct Peer {
    // The order of these members matters. The router refers to the service and the server to the
    // router, and members are built from top to bottom and destroyed in reverse, so the server
    // goes away before what it uses.
    std::unique_ptr<PlatformService> service = PlatformService::Open(":memory:");
    PlatformRouter router{*service, "sealmuseumlocal01", true};
    PeerServer server{router};
    // Port 0 lets the system choose a free port, so peers do not collide. The port really bound is
    // kept for Url.
    int port = server.Bind(0);
    // The server starts in the constructor's body, when the members it depends on are complete.
    Peer() { server.Start(); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }
    // The remaining number says how many requests the fault hits. With 1, the request after it is
    // answered normally, which the retry test relies on. The status and body serve the "status"
    // kind.
    void Fault(const std::string& kind, int remaining = 1, int status = 0, std::string body = {}) {
        router.SetFault({kind, remaining, status, std::move(body), 0});
    }
};

class PlatformClientTest : public ::testing::Test {
  protected:
    // The engine is reached through static calls, so its state would otherwise carry over from one
    // test to the next.
    void TearDown() override { engine::ResetAll(); }
};

// Everything observable of a session of calls, with the random parts (ids, tokens) left out.
std::string Transcript(StorePlatform& p, const fs::path& dir) {
    // This JSON type keeps its keys sorted, so the dumped text depends on the answers and not on
    // the order in which they are filled in.
    nlohmann::json t;
    auto acc = Await<Account>([&](auto cb) { p.SignIn({"public_profile"}, cb); });
    t["signIn"] = acc.Ok() ? acc.Value().name : "error";
    auto cur = Await<std::optional<Account>>([&](auto cb) { p.CurrentAccount(cb); });
    t["current"] = cur.Ok() && cur.Value() ? cur.Value()->name : "none";
    t["submit"] = Await<Done>([&](auto cb) { p.SubmitScore("days", 77, cb); }).Ok();
    // The lower score is accepted but must not replace the 77 sent before it, which the own-score
    // entry below shows.
    t["lower"] = Await<Done>([&](auto cb) { p.SubmitScore("days", 5, cb); }).Ok();
    auto own = Await<std::optional<ScoreRecord>>([&](auto cb) { p.LoadOwnScore("days", false, cb); });
    // A record without a score is written as -1, so it stays apart from having no record at all.
    t["own"] = own.Ok() && own.Value() ? nlohmann::json{own.Value()->score.value_or(-1), own.Value()->rank}
                                       : nlohmann::json("none");
    auto page1 = Await<ScorePage>([&](auto cb) { p.LoadScores("days", false, std::nullopt, cb); });
    if (!page1.Ok()) return "page1 failed: " + page1.Error().message;
    t["page1"] = {page1.Value().scores.size(), page1.Value().scores.front().name,
                  page1.Value().nextPageToken.has_value()};
    // The token is passed as plain text without first reading the page before it, so both
    // platforms must understand the same form of token.
    auto page3 = Await<ScorePage>([&](auto cb) { p.LoadScores("days", false, std::string("40"), cb); });
    t["page3"] = {page3.Value().scores.size(), page3.Value().nextPageToken.has_value()};

    // The length is given because the bytes contain a zero, where a plain literal would be cut
    // off. The 16 bytes are 9 before the zero, the zero itself and 6 after it.
    engine::files::WriteText(dir / "archive.gz", std::string("\x1f\x8b binary\0 bytes", 16));
    ArchiveMeta meta{"museumArchive", "1.2", "", 42};
    auto created = Await<Archive>([&](auto cb) { p.CreateArchive(meta, (dir / "archive.gz").string(), cb); });
    if (!created.Ok()) return "create failed: " + created.Error().message;
    auto list = Await<std::vector<Archive>>([&](auto cb) { p.ListArchives(cb); });
    t["archives"] = {list.Value().size(), list.Value().front().summary, list.Value().front().fileSize};
    // The same file gets new content before the update, so the bytes fetched later show which
    // version is stored.
    engine::files::WriteText(dir / "archive.gz", "second version");
    auto updated = Await<Archive>([&](auto cb) {
        p.UpdateArchive(created.Value().archiveId, meta, (dir / "archive.gz").string(), cb);
    });
    auto bytes = Await<std::string>(
        [&](auto cb) { p.FetchArchiveFile(updated.Value().archiveId, updated.Value().fileId, cb); });
    t["fetched"] = bytes.Ok() ? bytes.Value() : "error";
    // The result of the creation still holds the first file id, so this asks for the version that
    // was replaced. Whatever the answer is, both platforms must give the same one; 0 stands for
    // success.
    auto stale = Await<std::string>(
        [&](auto cb) { p.FetchArchiveFile(created.Value().archiveId, created.Value().fileId, cb); });
    t["staleFile"] = stale.Ok() ? 0 : stale.Error().code;
    t["delete"] = Await<Done>([&](auto cb) { p.DeleteArchive(created.Value().archiveId, cb); }).Ok();
    // The second deletion adds its error code to the transcript, so a missing archive must be
    // refused alike on both sides.
    t["deleteAgain"] =
        Await<Done>([&](auto cb) { p.DeleteArchive(created.Value().archiveId, cb); }).Error().code;
    return t.dump();
}

TEST_F(PlatformClientTest, LocalPlatformAndPeerAnswerAlike) {
    // Each platform gets its own directory, so neither can answer from the other's data.
    fs::path a = TempDir("local"), b = TempDir("http");
    auto local = LocalStorePlatform::Open(a, "sealmuseumlocal01");
    ASSERT_NE(local, nullptr);
    std::string fromLocal = Transcript(*local, a);
    // The local platform is closed before the HTTP run, so the second transcript cannot lean on
    // it.
    local.reset();

    Peer peer;
    HttpStorePlatform http(peer.Url(), b);
    std::string fromPeer = Transcript(http, b);
    // Two equal transcripts could still be wrong in the same way, so the check after this one pins
    // a known value.
    EXPECT_EQ(fromLocal, fromPeer);
    EXPECT_NE(fromLocal.find("\"own\":[77,"), std::string::npos) << fromLocal;  // the best score stays
}

// The status and body are what the peer is told to send. Kinds that make up their own answer leave
// them at 0 and empty.
struct FaultCase {
    const char* kind;
    int status;
    const char* body;
    int wantCode;
};

// Each way a peer can misbehave ends in its error, never in a crash or a false success.
TEST_F(PlatformClientTest, FaultsMapToTheirErrors) {
    // A code in a JSON error body wins over the HTTP status, so 7 is expected and not 500. If the
    // body is no JSON, the status itself becomes the code, as with 502. A reply cut short counts
    // as a transport error, whereas a complete but unreadable one is a bad reply.
    const FaultCase cases[] = {
        {"status", 500, R"({"code":7,"message":"boom"})", 7},
        {"status", 502, "<html>bad gateway</html>", 502},
        {"garbage", 0, "", errors::kBadReply},
        {"empty", 0, "", errors::kBadReply},
        {"drop", 0, "", errors::kTransport},
        {"truncated", 0, "", errors::kTransport},
        {"not-logged-in", 0, "", errors::kNotLoggedIn},
    };
    Peer peer;
    fs::path dir = TempDir("faults");
    HttpStorePlatform http(peer.Url(), dir);
    // Signing in comes before the first fault is set, so the fault hits the score request. It also
    // means that "not-logged-in" comes from the peer's answer and not from a missing session.
    ASSERT_TRUE(Await<Account>([&](auto cb) { http.SignIn({}, cb); }).Ok());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // A POST: no retry may hide the fault.
        peer.Fault(c.kind, 1, c.status, c.body);
        auto r = Await<Done>([&](auto cb) { http.SubmitScore("days", 3, cb); });
        // This must be an ASSERT, because the error read next exists just for a failed result.
        ASSERT_FALSE(r.Ok());
        EXPECT_EQ(r.Error().code, c.wantCode) << r.Error().message;
    }
    // The archive's bytes must match their hash.
    engine::files::WriteText(dir / "a.gz", "payload");
    auto made = Await<Archive>([&](auto cb) {
        http.CreateArchive({"museumArchive", "1.2", "", 0}, (dir / "a.gz").string(), cb);
    });
    ASSERT_TRUE(made.Ok());
    // The fault is set after the archive was created, so it hits the download. It lasts for one
    // request, so a repeated download would have succeeded: the mismatch is reported, not retried.
    peer.Fault("wrong-hash");
    auto fetched = Await<std::string>(
        [&](auto cb) { http.FetchArchiveFile(made.Value().archiveId, made.Value().fileId, cb); });
    ASSERT_FALSE(fetched.Ok());
    EXPECT_EQ(fetched.Error().code, errors::kHashMismatch);
}

// A POST that failed is reported, not sent again; a GET that failed with 5xx is tried once more.
TEST_F(PlatformClientTest, OnlyIdempotentRequestsAreRetried) {
    Peer peer;
    HttpStorePlatform http(peer.Url(), TempDir("retry"));
    ASSERT_TRUE(Await<Account>([&](auto cb) { http.SignIn({}, cb); }).Ok());
    // The count is taken after signing in, so the requests of the sign-in are left out of the
    // difference.
    int before = peer.router.RequestCount();
    peer.Fault("status", 1, 503, "{}");
    EXPECT_FALSE(Await<Done>([&](auto cb) { http.SubmitScore("days", 9, cb); }).Ok());
    EXPECT_EQ(peer.router.RequestCount() - before, 1);

    before = peer.router.RequestCount();
    peer.Fault("status", 1, 503, "{}");
    // The fault lasts for one request: the first try gets the 503 and the second a normal answer.
    // The caller sees a success, and the count rises by 2.
    auto list = Await<std::vector<Archive>>([&](auto cb) { http.ListArchives(cb); });
    EXPECT_TRUE(list.Ok());
    EXPECT_EQ(peer.router.RequestCount() - before, 2);
}

// A request that never gets an answer ends at its time-out.
TEST_F(PlatformClientTest, AHungRequestEndsAtItsTimeout) {
    Peer peer;
    peer.Fault("hang", 1, 0, "");
    std::optional<engine::net::Response> got;
    engine::net::Request rq;
    rq.method = "POST";
    rq.url = peer.Url() + "/v1/session";
    rq.body = R"({"name":"x"})";
    // This is far below the 5 seconds that PumpUntil waits, so it is the request's own limit that
    // ends the wait.
    rq.totalTimeoutSeconds = 0.4;
    auto start = std::chrono::steady_clock::now();
    engine::net::Client::Send(rq, [&](engine::net::Response r) { got = std::move(r); });
    ASSERT_TRUE(PumpUntil([&] { return got.has_value(); }, 5));
    EXPECT_EQ(got->transportError, 28);  // CURLE_OPERATION_TIMEDOUT
    // The bound is loose to leave room for a slow machine, yet still shows that the request did
    // not hang.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    // The peer may have acted on a POST before the time ran out, so it must not be sent a second
    // time.
    EXPECT_EQ(got->attempts, 1);
    peer.server.Stop();
}

// The client's own rules: schemes, plain http off this machine, reply size, a gone owner.
TEST_F(PlatformClientTest, RequestsFollowTheClientsRules) {
    struct UrlCase {
        const char* url;
        bool allowed;
    } urls[] = {{"https://example.com/x", true},
                {"http://127.0.0.1:1/x", true},
                {"http://localhost/x", true},
                {"http://example.com/x", false},
                {"file:///etc/passwd", false},
                {"ftp://127.0.0.1/x", false},
                {"gopher://127.0.0.1/", false},
                {"not a url", false},
                {"http://local-platform.invalid/", true}};
    // CheckUrl returns an empty text for an address that is allowed and some text for one that is
    // refused. Https may go to other machines, while plain http is kept to this machine and the
    // local platform's host name.
    for (const auto& c : urls) EXPECT_EQ(engine::net::CheckUrl(c.url).empty(), c.allowed) << c.url;

    Peer peer;
    std::optional<engine::net::Response> big;
    engine::net::Request rq;
    rq.method = "POST";
    rq.url = peer.Url() + "/v1/session";
    rq.body = R"({"name":"someone"})";
    // The session reply is longer than 16 bytes, so the request must end in a transport error and
    // not in a shortened body.
    rq.maxResponseBytes = 16;
    engine::net::Client::Send(rq, [&](engine::net::Response r) { big = std::move(r); });
    ASSERT_TRUE(PumpUntil([&] { return big.has_value(); }));
    EXPECT_NE(big->transportError, 0);

    // An owner that goes away takes its completion with it.
    bool ran = false;
    auto owner = std::make_shared<int>(1);
    // The limit goes back up to 1 MiB, so the request would now finish normally if its owner
    // stayed.
    rq.maxResponseBytes = 1 << 20;
    engine::net::Client::Send(
        rq, [&](engine::net::Response) { ran = true; }, owner);
    // This drops the test's reference while the request is under way. The client must not keep the
    // owner alive itself, or the completion would still run.
    owner.reset();
    // The request has to be finished before the flag is read. Right after sending, the flag would
    // be false in any case and prove nothing.
    PumpUntil([] { return engine::net::Client::InFlight() == 0; });
    EXPECT_FALSE(ran);
}

// Two data directories on one platform directory: one session, one account, one archive list.
TEST_F(PlatformClientTest, OnePlatformDirectoryIsOnePlayer) {
    fs::path platformDir = TempDir("shared");
    std::string openId, archiveId;
    {
        // The first platform lives just in this block, so it is closed before the second one
        // opens. What the second knows must come from the directory.
        auto first = LocalStorePlatform::Open(platformDir, "sealmuseumlocal01");
        auto acc = Await<Account>([&](auto cb) { first->SignIn({}, cb); });
        ASSERT_TRUE(acc.Ok());
        openId = acc.Value().openId;
        engine::files::WriteText(platformDir / "a.gz", "museum");
        auto made = Await<Archive>([&](auto cb) {
            first->CreateArchive({"museumArchive", "1.2", "", 0}, (platformDir / "a.gz").string(), cb);
        });
        archiveId = made.Value().archiveId;
    }
    struct stat st {};
    ASSERT_EQ(::stat((platformDir / "session").c_str(), &st), 0);
    // The mask leaves the permission bits and drops the file type. 0600 lets the owner read and
    // write and gives others nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the session token is for its owner only";

    auto second = LocalStorePlatform::Open(platformDir, "sealmuseumlocal01");
    // The second platform is not signed in here, so an account can come just from the session that
    // the first one stored.
    auto cur = Await<std::optional<Account>>([&](auto cb) { second->CurrentAccount(cb); });
    ASSERT_TRUE(cur.Ok() && cur.Value());
    EXPECT_EQ(cur.Value()->openId, openId);
    auto list = Await<std::vector<Archive>>([&](auto cb) { second->ListArchives(cb); });
    ASSERT_EQ(list.Value().size(), 1u);
    EXPECT_EQ(list.Value()[0].archiveId, archiveId);
}

// The gift-code request keeps its web shape offline and is checked as the service checks it.
TEST_F(PlatformClientTest, GiftCodesAreRedeemedOnceWithAValidSignature) {
    fs::path dir = TempDir("gift");
    auto local = LocalStorePlatform::Open(dir, "sealmuseumlocal01");
    local->Service().AddGiftCode("welcome2026abc",
                                 R"([{"name":"coin","number":500},{"name":"ad","number":3}])", 0, 0);
    auto post = [&](const std::string& code, const std::string& character, long long ts,
                    const std::string& nonce, std::string sign = {}) {
        // Without a signature of its own, a call gets a valid one: SHA-1 over the timestamp, the
        // nonce and the client id, joined without separators. A case that passes a signature can
        // then test a bad one.
        if (sign.empty()) sign = engine::codec::Sha1Hex(std::to_string(ts) + nonce + "sealmuseumlocal01");
        // The ordered type writes the keys in the order given here, where the plain JSON type
        // would sort them.
        nlohmann::ordered_json body{{"client_id", "sealmuseumlocal01"},
                                    {"gift_code", code},
                                    {"character_id", character},
                                    {"nonce_str", nonce},
                                    {"timestamp", ts},
                                    {"sign", sign}};
        std::optional<engine::net::Response> got;
        engine::net::Request rq;
        rq.method = "POST";
        // This host name stands for the platform opened above, so the request takes the usual path
        // through the client without a server.
        rq.url = std::string("http://") + engine::net::kLocalHost + "/api/v1.0/cdk/game/submit-simple";
        rq.body = body.dump();
        engine::net::Client::Send(rq, [&](engine::net::Response r) { got = std::move(r); });
        PumpUntil([&] { return got.has_value(); });
        return *got;
    };
    // The service compares the timestamp with the real time, so a fixed number would soon count as
    // stale.
    const long long now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    auto ok = post("welcome2026abc", "u1", now, "12345");
    EXPECT_EQ(ok.status, 200);
    EXPECT_NE(ok.body.find("\"number\":500"), std::string::npos) << ok.body;
    // The requests are sent while the array is built, from top to bottom, after the successful one
    // above. Each case changes one thing: the second try of u1 has a fresh nonce, so the 409 is
    // about the player. The replay comes from u2 with a correct signature, so the 403 is about the
    // nonce.
    struct Case {
        const char* name;
        engine::net::Response r;
        int status;
    } cases[] = {
        {"same player again", post("welcome2026abc", "u1", now, "12346"), 409},
        {"replayed nonce", post("welcome2026abc", "u2", now, "12345"), 403},
        {"bad signature", post("welcome2026abc", "u2", now, "12347", std::string(40, 'a')), 403},
        {"stale time", post("welcome2026abc", "u2", now - 3600, "12348"), 403},
        {"unknown code", post("nosuchcode", "u2", now, "12349"), 404},
    };
    for (const auto& c : cases) EXPECT_EQ(c.r.status, c.status) << c.name << ": " << c.r.body;
}

}  // namespace
