/*
 * Owns the store platform chosen from the command line and ties its lifetime to the runtime. Setup
 * builds either an HTTP or a local platform, initialises it and hooks the network client into the
 * frame loop; Platform and Local then lend out plain pointers. Shutdown undoes this and also runs
 * first in each Setup, so one platform at most is held at a time. Pointers obtained earlier must
 * not be used after it.
 */
#include "online/online_services.hpp"

#include <memory>

#include "core/model/main_thread_queue.hpp"
#include "core/model/platform_utils.hpp"
#include "engine/base/files.hpp"
#include "engine/base/log.hpp"
#include "engine/host/app.hpp"
#include "engine/net/http_client.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/runtime/script.hpp"
#include "platform/http_store_platform.hpp"
#include "platform/local_store_platform.hpp"

namespace {

struct State {
    std::unique_ptr<platform::StorePlatform> platform;
    // Points to the object owned by platform when that is the local one, and is null for an HTTP
    // peer; it owns nothing.
    platform::LocalStorePlatform* local = nullptr;
    int pumpHook = 0;
    bool resetRegistered = false;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

bool OnlineServices::Setup(const engine::CommandLine& cmd, std::string* error) {
    Shutdown();
    State& s = S();
    const auto dir = cmd.Value("--platform-dir").value_or((engine::files::DataDir() / "platform").string());
    if (auto ca = cmd.Value("--platform-ca")) engine::net::Client::SetCaFile(*ca);
    if (auto url = cmd.Value("--platform-url")) {
        if (std::string why = engine::net::CheckUrl(*url); !why.empty()) {
            if (error) *error = "--platform-url " + *url + ": " + why;
            return false;
        }
        auto http = std::make_unique<platform::HttpStorePlatform>(*url, dir);
        if (auto name = cmd.Value("--platform-account")) http->SetDefaultAccountName(*name);
        s.platform = std::move(http);
    } else {
        auto local = platform::LocalStorePlatform::Open(dir, PlatformUtils::ClientId(), error);
        if (!local) return false;
        // The named account is a starting value: a session already held in the platform takes
        // precedence.
        if (auto name = cmd.Value("--platform-account"); name && !local->HasSession()) local->Remember(*name);
        s.local = local.get();
        s.platform = std::move(local);
    }
    // Work the platform passes to this function is queued for the main thread.
    s.platform->Init({PlatformUtils::ClientId(), PlatformUtils::ClientToken()},
                     [](std::function<void()> fn) { MainThreadQueue::Enqueue(std::move(fn)); });
    s.pumpHook =
        engine::Runtime::AddFrameHook(engine::FramePhase::AfterEvents, [] { engine::net::Client::Pump(); });
    // The flag outlives Shutdown, so repeated Setup calls do not add the handler again.
    if (!s.resetRegistered) {
        s.resetRegistered = true;
        engine::Runtime::AddResetHandler([] {
            // With the id at 0, Shutdown skips RemoveFrameHook and does the rest.
            S().pumpHook = 0;  // the runtime dropped its hooks already
            Shutdown();
        });
    }
    return true;
}

platform::StorePlatform* OnlineServices::Platform() { return S().platform.get(); }
platform::LocalStorePlatform* OnlineServices::Local() { return S().local; }

void OnlineServices::Shutdown() {
    State& s = S();
    if (s.pumpHook) engine::Runtime::RemoveFrameHook(s.pumpHook);
    s.pumpHook = 0;
    // The borrowed pointer is cleared before its owner destroys the platform.
    s.local = nullptr;
    s.platform.reset();
    engine::net::Client::Reset();
}

void OnlineServices::Register() {
    for (auto [flag, help] :
         {std::pair{"--platform-dir", "商店平台的数据目录（默认在数据目录的 platform 下）"},
          {"--platform-url", "连接这个地址上的商店平台服务（只限本机 http 或 https）"},
          {"--platform-ca", "验证商店平台服务证书用的 CA 文件"},
          {"--platform-account", "商店平台记住的账号名"}})
        engine::CommandLine::RegisterFlag(flag, help);
    engine::ScriptCommands::Register(
        "platform",
        [](engine::ScriptContext& ctx, const engine::ScriptLine& line) -> engine::Routine {
            // Looked up when the command runs, so it follows the platform chosen by the latest
            // Setup.
            platform::LocalStorePlatform* local = Local();
            std::string why;
            if (!local)
                ctx.Fail("本地平台", "未启用（使用了 --platform-url 或平台未能启动）");
            else if (!local->SetSwitch(line.args[0], line.TextFrom(1), &why))
                ctx.Fail(why);
            co_return;
        },
        2, 3, "platform KEY VALUE");
}
