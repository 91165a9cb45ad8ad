/*
 * Connects the store platform's features to the rest of the game through hooks, scene extensions
 * and script commands. Register loads the board settings and installs hooks that run later, when a
 * login screen or museum is built or a score is submitted; BuildPersistent creates the managers
 * those hooks look up by Instance. Longer work runs as routines that await the managers, and an
 * absent manager is met with an early return or a failure result. A cloud delete also keeps a
 * shared task here, which overlapping callers receive together.
 */
#include "online/online_features.hpp"

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/content_scenes.hpp"
#include "core/model/file_limits.hpp"
#include "core/model/platform_utils.hpp"
#include "core/model/scene_name.hpp"
#include "engine/base/files.hpp"
#include "engine/base/json_record.hpp"
#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"
#include "engine/net/http_client.hpp"
#include "engine/resources/resources.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/runtime/script.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "museum/museum_ui.hpp"
#include "museum/museum_view.hpp"
#include "online/cloud_save_manager.hpp"
#include "online/gift_ui.hpp"
#include "online/leaderboard_services.hpp"
#include "online/leaderboard_ui.hpp"
#include "online/login_scene_ui.hpp"
#include "online/online_services.hpp"
#include "online/platform_pages.hpp"
#include "online/system_reward_ui.hpp"
#include "online/taptap_entry_manager.hpp"
#include "online/taptap_ui.hpp"
#include "platform/http_store_platform.hpp"
#include "ui/audio_content.hpp"
#include "ui/button_sound.hpp"
#include "ui/global_hint_manager.hpp"
#include "ui/shell_style.hpp"
#include "ui/theme.hpp"

namespace {

// The board identifiers come from the platform settings; the shipped local ones otherwise.
void LoadBoardSettings() {
    // The defaults go in first, so that the early returns below, for a file that is absent,
    // unreadable or not a JSON object, leave these identifiers in force.
    CloudSaveManager::OperatingDaysBoard() = "sealmuseumdays0001";
    CloudSaveManager::EquipmentScoreBoard() = "sealmuseumscore001";
    auto path = FindContentPath("platform.json");
    if (!path) return;
    auto text = engine::files::ReadText(*path, nullptr, FileLimits::Settings.maxBytes);
    if (!text) return;
    auto json = engine::json::ParseBounded(*text, FileLimits::Settings);
    if (!json.is_object()) return;
    // Copies a value when the key holds a non-empty string; a missing key, another type or an
    // empty text leaves the previous value standing.
    auto read = [&](const char* key, std::string& out) {
        if (auto it = json.find(key); it != json.end() && it->is_string() && !it->get<std::string>().empty())
            out = it->get<std::string>();
    };
    read("leaderboardOperatingDaysId", CloudSaveManager::OperatingDaysBoard());
    read("leaderboardEquipmentScoreId", CloudSaveManager::EquipmentScoreBoard());
    read("giftCodeEndpoint", GiftUI::Endpoint());
    read("offlineGiftCode", GiftUI::OfflineCode());
}

// Restyles the login screen for the store build, then attaches the same LoginSceneUI as the other
// builds. A missing label, background or title is skipped, so the login itself does not depend on
// the decoration.
void StoreLoginScreen(engine::GameObject* ui, engine::Button* button, engine::Text* version) {
    if (engine::Text* label = shell::ButtonLabel(button)) label->text = "TapTap 登录";
    if (auto* parent = ui->parent())
        if (auto* bg = parent->FindChild("Background"))
            if (auto* image = bg->GetComponent<engine::Image>()) {
                image->color = theme::kInk;
                image->gradientTop = theme::kPanel;
            }
    if (auto* title = ui->FindChild("TitleText"))
        if (auto* text = title->GetComponent<engine::Text>()) {
            text->color = theme::kWarm;
            text->font = engine::FontFace::Serif;
        }
    ui->AddComponent<LoginSceneUI>(button, version);
}

// Runs one cloud operation for the signed-in player and stays on the script line until it has
// finished. Without a manager or a user the command fails before any operation starts. args[0]
// exists because the command is registered with exactly one argument.
engine::Routine CloudCommand(engine::ScriptContext& ctx, const engine::ScriptLine& line) {
    CloudSaveManager* cloud = CloudSaveManager::Instance();
    const std::string user = OnlineFeatures::CurrentUserId();
    if (!cloud || user.empty()) {
        ctx.Fail("已登录的云存档", "未登录");
        co_return;
    }
    const std::string& what = line.args[0];
    if (what == "upload") {
        co_await cloud->UploadAndSubmitLeaderboard(user);
    } else if (what == "delete") {
        co_await cloud->DeleteAsync(user);
    } else if (what == "download") {
        co_await cloud->Download(user);
    } else {
        ctx.Fail("cloud upload|delete|download", what);
    }
}

// Platform answers come in real time while headless game time runs as fast as it can.
engine::Routine WaitNetLog(engine::ScriptContext& ctx, const engine::ScriptLine& line) {
    auto seconds = engine::ParseScriptNumber(line.args[0]);
    if (!seconds || *seconds <= 0 || *seconds > 600) {
        ctx.Fail("秒数 (0, 600]", line.args[0]);
        co_return;
    }
    const std::string text = line.TextFrom(1);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(*seconds);
    // The log is searched before the clock is checked, so a line already present succeeds at once,
    // and one arriving on the last frame still counts.
    while (!ctx.LogContains(text)) {
        if (std::chrono::steady_clock::now() > end) {
            ctx.Fail("日志行 \"" + text + "\"", "没有出现");
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

// A fault of the platform peer for the next requests (to one path, when given).
engine::Routine PeerFault(engine::ScriptContext& ctx, const engine::ScriptLine& line) {
    // The cast gives null when no platform is set up or the local one is in use, so the fault goes
    // to an HTTP peer or nowhere.
    auto* http = dynamic_cast<platform::HttpStorePlatform*>(OnlineServices::Platform());
    auto remaining = engine::ParseScriptInteger(line.args[1]);
    if (!http || OnlineServices::Local()) {
        ctx.Fail("--platform-url 的平台服务", "未使用");
        co_return;
    }
    if (!remaining) {
        ctx.Fail("次数", line.args[1]);
        co_return;
    }
    nlohmann::json body{{"kind", line.args[0]}, {"remaining", *remaining}};
    if (line.args.size() > 2) body["path"] = line.args[2];
    engine::net::Request rq;
    rq.method = "POST";
    rq.url = http->BaseUrl() + "/admin/fault";
    rq.body = body.dump();
    rq.headers.push_back({"Content-Type", "application/json"});
    // Shared ownership keeps the answer slot alive for the callback even if this routine has been
    // stopped by the time the response arrives.
    auto done = std::make_shared<std::optional<engine::net::Response>>();
    engine::net::Client::Send(std::move(rq), [done](engine::net::Response r) { *done = std::move(r); });
    auto answered = [done] { return done->has_value(); };
    // The routine resumes once the callback has filled the slot; OnlineServices pumps the client
    // each frame to deliver it.
    co_await engine::WaitUntil{answered};
    if ((*done)->status != 200) ctx.Fail("平台服务接受故障设置", "HTTP " + std::to_string((*done)->status));
}

// The museum screen's leaderboard button: attached to the museum's own button, which stays
// hidden until a screen is attached. Mounted once the museum's screen exists, since that is
// built after this extension runs.
class LeaderboardButtonMount : public engine::Component {
  protected:
    void Start() override {
        MuseumUI::AttachScreen("LeaderboardBtn", [] {
            if (auto* hints = GlobalHintManager::Instance()) hints->OpenLeaderboardUI();
        });
    }
};

// The museum's check, once a run, that the player is still signed in on the store platform; a
// player who is not is asked to sign in again.
engine::Routine MuseumLoginCheck(TapTapEntryManager* entry) {
    if (co_await entry->CheckLoginStatus()) co_return;
    const bool signedIn = co_await entry->LoginTapTapAsync();
    if (auto* hints = GlobalHintManager::Instance())
        hints->ShowHint(signedIn ? "登陆成功" : "登陆失败，请稍后重试");
}

void Toast(const std::string& text) {
    if (auto* hints = GlobalHintManager::Instance()) hints->ShowHint(text);
}

// The delete under way, so that a second press waits for the same answer.
std::optional<engine::Task<bool>>& RunningDelete() {
    // Empty until the first delete. A finished task stays here until the next delete replaces it,
    // so callers must test IsDone before sharing it.
    static std::optional<engine::Task<bool>> running;
    return running;
}

// A game reset drops the stored task, so that a delete left unfinished by the old game is not
// handed to a press in the new one.
[[maybe_unused]] const bool kReset =
    engine::AddResetHook(engine::ResetStage::Game, [] { RunningDelete().reset(); });

// The platform's current account first, then that account's archives. A failure is logged where
// it happens (no account, the platform's error) and shows no toast.
engine::Routine DeleteArchives(TapTapEntryManager* entry, engine::Task<bool> out) {
    // Every way out of this routine sets a result on out. Leaving one unset would keep its waiters
    // suspended and make DeleteCloudArchives hand back the same unfinished task on later presses.
    const std::optional<platform::Account> account = co_await entry->GetCurrentTapAccount();
    CloudSaveManager* cloud = CloudSaveManager::Instance();
    if (!account || !cloud) {
        engine::Log::Warning("删除云存档失败：未取得当前账号");
        out.SetResult(false);
        co_return;
    }
    if (!co_await cloud->DeleteAsync(account->unionId)) {
        out.SetResult(false);
        co_return;
    }
    engine::Log::Info(OnlineFeatures::kDeleteDoneText);
    Toast(OnlineFeatures::kDeleteDoneText);
    out.SetResult(true);
}

}  // namespace

// The cloud manager's own user takes precedence; the entry manager's last account serves while
// that is empty or the manager is absent.
std::string OnlineFeatures::CurrentUserId() {
    if (CloudSaveManager* cloud = CloudSaveManager::Instance(); cloud && !cloud->currentUserId.empty())
        return cloud->currentUserId;
    if (TapTapEntryManager* entry = TapTapEntryManager::Instance(); entry && entry->LastAccount())
        return entry->LastAccount()->unionId;
    return "";
}

void OnlineFeatures::Register() {
    LoadBoardSettings();
    ContentScenes::LoginScreen() = [](engine::GameObject* ui, engine::Button* button, engine::Text* version) {
        if (PlatformUtils::IsAndroidTapTap())
            StoreLoginScreen(ui, button, version);
        else
            ui->AddComponent<LoginSceneUI>(button, version);
    };
    ContentScenes::Extend(SceneNameText(SceneName::MuseumScene), [](engine::Scene& scene) {
        if (engine::GameObject* canvas = scene.Find("Canvas", true)) TaptapUI::Build(canvas);
        scene.CreateObject("LeaderboardButtonMount")->AddComponent<LeaderboardButtonMount>();
    });
    MuseumViewControl::checkLogin = [] { CheckMuseumLogin(); };
    // A panel already found at its path is kept, so these built ones serve as the fallback.
    if (!engine::Resources::Exists(SystemRewardUI::kPrefabPath)) SystemRewardUI::RegisterPrefab();
    if (!engine::Resources::Exists(GiftUI::kPrefabPath)) GiftUI::RegisterPrefab();
    if (!engine::Resources::Exists(LeaderboardUI::kPrefabPath)) LeaderboardUI::RegisterPrefab();
    // Every successful upload submits the museum's two scores.
    CloudSaveManager::ScoreSubmitter() = [](const std::string& board, std::int64_t score) {
        return LeaderboardManager::Service().SubmitScore(board, score);
    };
    RegisterScriptCommands();
}

void OnlineFeatures::BuildPersistent(engine::Scene& scene) {
    PlatformPages::Create(scene.CreateObject("PlatformPages"));
    // Closing a platform page lets the entry manager restore the sound; the manager is looked up
    // at that moment because it is created after this hook is set.
    PlatformPages::OnPageClosed() = [] {
        if (auto* entry = TapTapEntryManager::Instance()) entry->RestoreAudio();
    };
    scene.CreateObject("TapTapEntryManager")->AddComponent<TapTapEntryManager>();
    scene.CreateObject("CloudSaveManager")->AddComponent<CloudSaveManager>();
    TapTapShareListener::Attach();
}

void OnlineFeatures::RegisterScriptCommands() {
    // "cloud" stands for all three commands, which are registered together, so a second call
    // changes nothing.
    if (engine::ScriptCommands::Has("cloud")) return;
    // The two numbers bound the argument count and back the handlers' direct reads, such as
    // args[0] in cloud and args[1] in peer-fault. The third argument of peer-fault is optional,
    // hence its size test; -1 leaves the text of wait-net-log open-ended.
    engine::ScriptCommands::Register("cloud", CloudCommand, 1, 1, "cloud upload|delete|download");
    engine::ScriptCommands::Register("wait-net-log", WaitNetLog, 2, -1, "wait-net-log 真实秒数 文本");
    engine::ScriptCommands::Register("peer-fault", PeerFault, 2, 3, "peer-fault 故障 次数 [路径]");
}

void OnlineFeatures::CheckMuseumLogin() {
    if (!PlatformUtils::IsAndroidTapTap()) return;
    if (TapTapEntryManager* entry = TapTapEntryManager::Instance())
        entry->StartRoutine(MuseumLoginCheck(entry));
}

engine::Task<bool> OnlineFeatures::DeleteCloudArchives() {
    if (!PlatformUtils::IsAndroidTapTap()) {
        // Without the store platform nothing leaves the device: there is no archive to delete.
        engine::Log::Info(std::string("[调试] ") + kNoCloudText);
        Toast(kNoCloudText);
        return engine::Task<bool>::FromResult(false);
    }
    // A second press during a delete gets a copy of the same task; both callers see one result and
    // the deletion is requested once.
    if (RunningDelete() && !RunningDelete()->IsDone()) return *RunningDelete();
    TapTapEntryManager* entry = TapTapEntryManager::Instance();
    if (!entry) {
        engine::Log::Warning("删除云存档失败：商店平台未就绪");
        return engine::Task<bool>::FromResult(false);
    }
    engine::Task<bool> out;
    // Stored before the routine starts, so that the task is already findable however soon the
    // routine runs.
    RunningDelete() = out;
    entry->StartRoutine(DeleteArchives(entry, out));
    return out;
}
