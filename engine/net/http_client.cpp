/*
 * Carries out HTTP requests on one background thread and hands the results back on whichever
 * thread calls Pump. Send checks a request and queues it; the worker takes it through its waiting
 * and active lists and leaves the outcome in the finished list, from which Pump runs the
 * completion. The mutex guards the incoming and finished queues and the in-flight count, while
 * waiting and active jobs belong to the worker alone. A request may name an owner, and once that
 * owner is gone its result is dropped. Reset stops the thread before it frees what the thread
 * uses.
 */
#include "engine/net/http_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <list>
#include <mutex>
#include <thread>

#include "engine/base/reset.hpp"

namespace engine::net {

namespace {

using Clock = std::chrono::steady_clock;

// curl keeps raw pointers to the job, its error buffer and its request body during a transfer, so
// a Job must not change address. The lists therefore move unique_ptrs, never the Job itself.
struct Job {
    Request request;
    Completion completion;
    std::weak_ptr<const void> owner;
    bool hasOwner = false;
    int attempts = 0;
    Clock::time_point notBefore{};
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    bool overflow = false;
    char error[CURL_ERROR_SIZE] = {};

    // An empty weak_ptr also counts as expired, so hasOwner tells a request without an owner from
    // one whose owner has died.
    bool OwnerGone() const { return hasOwner && owner.expired(); }
    // Runs between attempts and again from the destructor; nulling both pointers makes the second
    // call harmless.
    void Release() {
        if (headers) curl_slist_free_all(headers);
        headers = nullptr;
        if (easy) curl_easy_cleanup(easy);
        easy = nullptr;
    }
    ~Job() { Release(); }
};

struct Finished {
    Completion completion;
    std::weak_ptr<const void> owner;
    bool hasOwner = false;
    Response response;
};

struct State {
    std::mutex mutex;
    std::deque<std::unique_ptr<Job>> incoming;
    std::vector<Finished> finished;
    std::size_t inFlight = 0;
    std::string caFile;
    LocalHandler local;
    std::thread worker;
    std::atomic<bool> stop{false};
    CURLM* multi = nullptr;
};

State& S() {
    static State s;
    return s;
}

bool IsLoopback(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
}

// Compares the parsed host, so the name appearing in a path or query does not match.
bool IsLocalPlatform(const std::string& url) {
    CURLU* u = curl_url();
    bool local = false;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* host = nullptr;
        if (curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host)
            local = std::string(host) == kLocalHost;
        curl_free(host);
    }
    curl_url_cleanup(u);
    return local;
}

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    std::size_t n = size * count;
    if (job->body.size() + n > job->request.maxResponseBytes) {
        // Lets the worker report an oversized reply instead of curl's general write error. With a
        // limit of 1000 bytes and 900 stored, a chunk of 200 sets this and is not kept.
        job->overflow = true;
        return 0;  // aborts the transfer
    }
    job->body.append(data, n);
    return n;
}

// Start has already counted the attempt: the first failure sees 1 and may retry, the second sees 2
// and may not. Other methods are not repeated, as a POST that did reach the server could then act
// twice.
bool Retryable(const Job& job, const Response& r) {
    return job.request.method == "GET" && job.attempts < 2 && (r.transportError != 0 || r.status >= 500);
}

void Finish(State& s, std::unique_ptr<Job> job, Response r) {
    r.attempts = job->attempts;
    std::lock_guard lock(s.mutex);
    // The count drops under the same lock that adds the result to finished. InFlight sums the two,
    // so it neither misses a request on its way across nor counts it twice.
    --s.inFlight;
    if (job->OwnerGone()) return;
    s.finished.push_back({std::move(job->completion), job->owner, job->hasOwner, std::move(r)});
}

Response Refused(std::string why) {
    Response r;
    r.transportError = kRefused;
    r.errorText = std::move(why);
    return r;
}

bool Start(State& s, Job& job) {
    job.easy = curl_easy_init();
    if (!job.easy) return false;
    CURL* e = job.easy;
    // A retry reuses the Job, so what the failed attempt left behind is cleared first.
    job.body.clear();
    job.overflow = false;
    job.error[0] = 0;
    curl_easy_setopt(e, CURLOPT_URL, job.request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // A redirect comes back as its 3xx status and is not followed, so the request stays at the
    // address that CheckUrl accepted.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for timeouts, which does not work well in a program with
    // several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, s.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(job.request.connectTimeoutSeconds * 1000));
    // Seconds become whole milliseconds, 2.5 giving 2500. To curl, a total of 0 means no limit.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(job.request.totalTimeoutSeconds * 1000));
    // Stops a transfer early when the server announces its size; OnData catches replies that grow
    // past the limit unannounced.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.request.maxResponseBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.error);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &job);
    if (job.request.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
    } else if (job.request.method != "GET") {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, job.request.method.c_str());
    }
    if (job.request.method != "GET") {
        // curl does not copy this body, so it must stay unchanged until the transfer ends. The
        // explicit size lets it contain zero bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, job.request.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.request.body.size()));
    }
    // No "Expect: 100-continue" round trip for larger bodies.
    job.headers = curl_slist_append(job.headers, "Expect:");
    for (const auto& [k, v] : job.request.headers)
        job.headers = curl_slist_append(job.headers, (k + ": " + v).c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, job.headers);
    ++job.attempts;
    return curl_multi_add_handle(s.multi, e) == CURLM_OK;
}

// Each pass takes in new jobs, starts those that are due, lets curl make progress, collects
// finished transfers, cancels orphaned ones and then sleeps until there is activity or the wait
// runs out.
void WorkerLoop() {
    State& s = S();
    std::list<std::unique_ptr<Job>> waiting, active;
    while (!s.stop.load()) {
        {
            std::lock_guard lock(s.mutex);
            while (!s.incoming.empty()) {
                waiting.push_back(std::move(s.incoming.front()));
                s.incoming.pop_front();
            }
        }
        const auto now = Clock::now();
        for (auto it = waiting.begin(); it != waiting.end();) {
            Job& job = **it;
            if (job.OwnerGone()) {
                // With the owner gone, Finish only lowers the in-flight count; the empty response
                // goes nowhere.
                Finish(s, std::move(*it), {});
                it = waiting.erase(it);
                continue;
            }
            if (job.notBefore > now) {
                ++it;
                continue;
            }
            if (IsLocalPlatform(job.request.url)) {
                // The handler is copied under the lock but called outside it, so it may use the
                // client without deadlocking. It runs on this thread, and a slow one holds up the
                // other transfers.
                LocalHandler handler;
                {
                    std::lock_guard lock(s.mutex);
                    handler = s.local;
                }
                ++job.attempts;
                Response r = handler ? handler(job.request) : Refused("no local platform");
                Finish(s, std::move(*it), std::move(r));
                it = waiting.erase(it);
                continue;
            }
            if (!Start(s, job)) {
                Finish(s, std::move(*it), Refused("cannot start the transfer"));
                it = waiting.erase(it);
                continue;
            }
            active.push_back(std::move(*it));
            it = waiting.erase(it);
        }
        int running = 0;
        curl_multi_perform(s.multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(s.multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(active.begin(), active.end(), [&](const std::unique_ptr<Job>& j) {
                return j->easy == msg->easy_handle;
            });
            if (it == active.end()) continue;
            std::unique_ptr<Job> job = std::move(*it);
            active.erase(it);
            Response r;
            // Read before the handle is removed, because removal invalidates the message.
            CURLcode code = msg->data.result;
            curl_multi_remove_handle(s.multi, job->easy);
            if (code == CURLE_OK) {
                long status = 0;
                curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &status);
                r.status = static_cast<int>(status);
                r.body = std::move(job->body);
            } else {
                r.transportError = static_cast<int>(code);
                r.errorText = job->overflow   ? "reply too large"
                              : job->error[0] ? job->error
                                              : curl_easy_strerror(code);
            }
            // Has to follow the reads of the status and error text above, and precede a retry,
            // which creates a new handle and header list.
            job->Release();
            if (Retryable(*job, r)) {
                // The job goes back to waiting for half a second and still counts as in flight.
                job->notBefore = Clock::now() + std::chrono::milliseconds(500);
                waiting.push_back(std::move(job));
                continue;
            }
            Finish(s, std::move(job), std::move(r));
        }
        // A transfer whose owner is gone is cancelled at once.
        for (auto it = active.begin(); it != active.end();) {
            if (!(*it)->OwnerGone()) {
                ++it;
                continue;
            }
            // The handle must leave the multi handle before the Job's destructor cleans it up.
            curl_multi_remove_handle(s.multi, (*it)->easy);
            Finish(s, std::move(*it), {});
            it = active.erase(it);
        }
        // Send wakes this wait, but a due time does not. With jobs waiting it therefore lasts at
        // most 20 ms, so a delayed request starts only slightly late; otherwise up to 100 ms.
        curl_multi_poll(s.multi, nullptr, 0, waiting.empty() ? 100 : 20, nullptr);
    }
    // Detaches the handles before the lists go out of scope and destroy their jobs. Those jobs get
    // no completion.
    for (auto& job : active) curl_multi_remove_handle(s.multi, job->easy);
}

// Send calls this with the mutex held, so two callers cannot both start a thread. After a Reset it
// starts a new worker, while curl's global setup still runs only once.
void EnsureWorker(State& s) {
    if (s.worker.joinable()) return;
    static std::once_flag global;
    std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    s.multi = curl_multi_init();
    s.stop = false;
    s.worker = std::thread(WorkerLoop);
}

}  // namespace

// Returns the reason for refusing, or an empty string when the address is acceptable. An address
// without a scheme fails to parse; https may go to any host, while plain http passes for localhost
// but not for an outside host.
std::string CheckUrl(const std::string& url) {
    CURLU* u = curl_url();
    std::string why;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        why = "not a web address";
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(u, CURLUPART_HOST, &host, 0);
        std::string sc = scheme ? scheme : "", h = host ? host : "";
        curl_free(scheme);
        curl_free(host);
        if (sc != "http" && sc != "https")
            why = "only http and https are allowed";
        else if (sc == "http" && !IsLoopback(h) && h != kLocalHost)
            why = "plain http is allowed only to this machine";
    }
    curl_url_cleanup(u);
    return why;
}

void Client::Send(Request request, Completion completion, std::weak_ptr<const void> owner) {
    State& s = S();
    auto job = std::make_unique<Job>();
    // A default (empty) owner means nobody: the completion always runs.
    const std::weak_ptr<const void> none;
    // An empty owner and an expired one both report expired(). Ordering against an empty weak_ptr
    // separates them, so an owner that has already died still counts as one.
    job->hasOwner = owner.owner_before(none) || none.owner_before(owner);
    job->owner = std::move(owner);
    job->completion = std::move(completion);
    std::string why = CheckUrl(request.url);
    static const char* methods[] = {"GET", "POST", "PUT", "DELETE"};
    if (why.empty() && std::none_of(std::begin(methods), std::end(methods),
                                    [&](const char* m) { return request.method == m; }))
        why = "method not allowed";
    // A negative delay counts as 0, and 1.5 seconds becomes 1500 ms. Like the checks above, this
    // reads request before it is moved away below.
    job->notBefore = Clock::now() +
                     std::chrono::milliseconds(static_cast<long>(std::max(0.0, request.delaySeconds) * 1000));
    job->request = std::move(request);
    std::lock_guard lock(s.mutex);
    if (!why.empty()) {
        // Refused at once, but still answered through Pump like every other request.
        s.finished.push_back({std::move(job->completion), job->owner, job->hasOwner, Refused(why)});
        return;
    }
    // Counted under the lock that also covers the queueing, so the worker cannot finish the job
    // before it has been counted.
    ++s.inFlight;
    EnsureWorker(s);
    s.incoming.push_back(std::move(job));
    curl_multi_wakeup(s.multi);
}

int Client::Pump() {
    State& s = S();
    std::vector<Finished> ready;
    {
        std::lock_guard lock(s.mutex);
        // Taking the results out lets completions run without the lock, so they can call Send.
        // Anything that finishes meanwhile waits for the next Pump.
        ready.swap(s.finished);
    }
    int ran = 0;
    for (auto& f : ready) {
        // Checked again because the owner may have died after the worker queued the result. Such
        // results are not included in the returned count.
        if (f.hasOwner && f.owner.expired()) continue;
        if (f.completion) f.completion(std::move(f.response));
        ++ran;
    }
    return ran;
}

std::size_t Client::InFlight() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // A finished request still counts until Pump takes it out.
    return s.inFlight + s.finished.size();
}

void Client::SetCaFile(std::string path) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.caFile = std::move(path);
}

void Client::SetLocalHandler(LocalHandler handler) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.local = std::move(handler);
}

void Client::Reset() {
    State& s = S();
    if (s.worker.joinable()) {
        s.stop = true;
        curl_multi_wakeup(s.multi);
        // Joined before the mutex is taken: the worker needs that mutex to finish its pass, so
        // holding it here would deadlock.
        s.worker.join();
    }
    if (s.multi) curl_multi_cleanup(s.multi);
    s.multi = nullptr;
    std::lock_guard lock(s.mutex);
    s.incoming.clear();
    // Results not yet pumped are discarded without running their completions.
    s.finished.clear();
    s.inFlight = 0;
    s.caFile.clear();
    s.local = nullptr;
}

namespace {
// After the scenes, whose teardown may still cancel requests.
[[maybe_unused]] const bool kReset = AddResetHook(ResetStage::Engine, [] { Client::Reset(); });
}  // namespace

}  // namespace engine::net
