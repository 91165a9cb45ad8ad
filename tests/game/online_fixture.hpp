#pragma once
// The persistent services with the store platform: the local platform on a fresh platform
// directory (or the HTTP peer on a thread at 127.0.0.1), the entry manager and the cloud save.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/model/platform_utils.hpp"
#include "engine/base/files.hpp"
#include "engine/host/app.hpp"
#include "engine/net/http_client.hpp"
#include "flow_fixture.hpp"
#include "online/cloud_save_manager.hpp"
#include "online/model/privilege_manager.hpp"
#include "online/online_services.hpp"
#include "online/taptap_entry_manager.hpp"
#include "platform/local_store_platform.hpp"
#include "platform/peer/peer_server.hpp"
#include "ui/global_hint_manager.hpp"

// A peer on a thread of this test, on its own in-memory database.
struct TestPeer {
    std::unique_ptr<platform::PlatformService> service = platform::PlatformService::Open(":memory:");
    platform::PlatformRouter router{*service, "sealmuseumlocal01", true};
    platform::PeerServer server{router};
    int port = server.Bind(0);
    TestPeer() { server.Start(); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }
    void Fault(const std::string& kind, int remaining = 1, int status = 0, std::string body = {}) {
        router.SetFault({kind, remaining, status, std::move(body), 0});
    }
};

class OnlineFixture : public FlowFixture {
  protected:
    void TearDown() override {
        OnlineServices::Shutdown();
        FlowFixture::TearDown();
        PrivilegeManager::ResetInstance();
        PlatformUtils::SetAndroidTapTap(true);
    }

    // Sets up the platform (local in platformDir, or the peer at url) and the services.
    void Start(const std::string& url = {}, std::filesystem::path platformDir = {}) {
        if (platformDir.empty()) platformDir = rt->dataDir() / "platform";
        std::vector<std::string> args{"game", "--platform-dir", platformDir.string()};
        if (!url.empty()) args.insert(args.end(), {"--platform-url", url});
        std::string why;
        ASSERT_TRUE(OnlineServices::Setup(engine::CommandLine::Parse(args), &why)) << why;
        engine::SceneManager::SetupPersistentScene("Persistent", [](engine::Scene& scene) {
            scene.CreateObject("MainThreadExecutor")->AddComponent<MainThreadExecutor>();
            scene.CreateObject("SaveLoadManager")->AddComponent<SaveLoadManager>();
            scene.CreateObject("GlobalHintManager")->AddComponent<GlobalHintManager>();
            scene.CreateObject("TapTapEntryManager")->AddComponent<TapTapEntryManager>();
            scene.CreateObject("CloudSaveManager")->AddComponent<CloudSaveManager>();
        });
        rt->Step();
    }

    platform::LocalStorePlatform& Local() { return *OnlineServices::Local(); }
    static TapTapEntryManager& Entry() { return *TapTapEntryManager::Instance(); }
    static CloudSaveManager& Cloud() { return *CloudSaveManager::Instance(); }

    // Frames until the task is done; the platform answers on its own thread, in real time.
    template <class T>
    bool Finish(const engine::Task<T>& task, double seconds = 8) {
        return Until([&] { return task.IsDone(); }, seconds);
    }
    bool Until(const std::function<bool()>& pred, double seconds = 8) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            rt->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    static std::string Toast() {
        auto* text = GlobalHintManager::Instance()->hint->gameObject()->FindChild("Background/Text");
        return text->GetComponent<engine::Text>()->text;
    }
    // Signs in by the platform's page-less path (the default name) and passes the age check.
    std::string SignIn() {
        auto signedIn = Entry().LoginTapTapAsync();
        EXPECT_TRUE(Finish(signedIn));
        EXPECT_TRUE(signedIn.Result());
        auto passed = Entry().WaitComplianceAsync(5);
        EXPECT_TRUE(Finish(passed));
        return Entry().LastAccount() ? Entry().LastAccount()->unionId : "";
    }
    // Lets the throttle pass: the next upload is not "too frequent".
    static void AllowUpload() { Cloud().lastUploadTime = -999.0f; }
    static std::string Read(const std::string& name) { return CloudSaveManager::ReadIfExist(name); }
};
