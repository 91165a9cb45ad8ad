/*
 * Runs the sign-in screen through two routes that end in Load: a quiet one for a remembered
 * account, started by CheckPlatform, and one behind the button. Both pass the compliance wait
 * before any save is touched. The flags busy_, rested_ and loading_ are shared by both routes, and
 * Refresh turns them into the button's state.
 */
#include "online/login_scene_ui.hpp"

#include <string>

#include "core/model/platform_utils.hpp"
#include "core/model/settings.hpp"
#include "core/scene_controller_manager.hpp"
#include "engine/base/prefs.hpp"
#include "engine/ui/widgets.hpp"
#include "online/cloud_save_manager.hpp"
#include "online/taptap_entry_manager.hpp"
#include "ui/global_hint_manager.hpp"

void LoginSceneUI::Awake() {
    if (auto* button = taptapBtn.get()) button->onClick.AddListener([this] { TapTapLogin(); });
    if (auto* text = versionText.get()) text->text = std::string("v") + Settings::version;
}

void LoginSceneUI::Start() { StartRoutine(CheckPlatform()); }

void LoginSceneUI::Refresh() {
    // All three conditions must hold, so a failed sign-in during the opening rest does not enable
    // the button early.
    if (auto* button = taptapBtn.get()) button->interactable = rested_ && !busy_ && !loading_;
}

void LoginSceneUI::SetBusy(bool busy) {
    busy_ = busy;
    Refresh();
}

engine::Routine LoginSceneUI::CheckPlatform() {
    rested_ = false;
    Refresh();
    if (!PlatformUtils::IsAndroidTapTap()) {
        if (auto* controller = SceneControllerManager::Instance()) controller->LoadGame();
    } else {
        // Started without waiting for it, so the rest below runs alongside the quiet sign-in.
        StartRoutine(OnTapLoginClicked());
    }
    co_await engine::WaitForSeconds{kRestSeconds};
    rested_ = true;
    Refresh();
}

namespace {

void Load() {
    // The loading hint is closed before the scene controller takes over.
    if (auto* hints = GlobalHintManager::Instance()) hints->CloseLoadingUI();
    if (auto* controller = SceneControllerManager::Instance()) controller->LoginSuc();
}

bool HasRememberedArchive(const std::string& unionId) {
    return !engine::prefs::GetString(std::string(TapTapCloudService::kArchiveKeyPrefix) + unionId).empty();
}

}  // namespace

engine::Routine LoginSceneUI::OnTapLoginClicked() {
    TapTapEntryManager* entry = TapTapEntryManager::Instance();
    // TapTapLogin tests the same flags, so whichever route starts first shuts out the other.
    if (!entry || busy_ || loading_) co_return;
    SetBusy(true);
    auto account = co_await entry->GetCurrentTapAccount();
    if (!account) {
        SetBusy(false);
        co_return;
    }
    entry->StartCompliance(account->unionId);
    entry->IsLoggedIn = true;
    const bool passed = co_await entry->WaitComplianceAsync(kComplianceTimeout);
    if (!passed) {
        SetBusy(false);
        co_return;
    }
    // Set once the check has passed and not cleared again here, so the button stays off from this
    // point.
    loading_ = true;
    Refresh();
    CloudSaveManager* cloud = CloudSaveManager::Instance();
    // A device that never saw this player's archive looks for it first, so a fresh game never
    // replaces the museum kept in the cloud.
    if (cloud && !HasRememberedArchive(account->unionId)) {
        if (auto* hints = GlobalHintManager::Instance()) hints->ShowLoadingUI("", 2.0f);
        co_await cloud->Download(account->unionId);
    }
    // Runs after any download has returned, not beside it.
    if (cloud) cloud->StartAutoUpload(account->unionId);
    Load();
}

void LoginSceneUI::TapTapLogin() {
    if (busy_ || loading_) return;
    // Marked busy before the routine starts, so a second tap finds the flag already set.
    SetBusy(true);
    StartRoutine(InteractiveLogin());
}

engine::Routine LoginSceneUI::InteractiveLogin() {
    TapTapEntryManager* entry = TapTapEntryManager::Instance();
    if (!entry) {
        SetBusy(false);
        co_return;
    }
    if (!co_await entry->LoginTapTapAsync()) {
        SetBusy(false);
        co_return;
    }
    if (!co_await entry->WaitComplianceAsync(kComplianceTimeout)) {
        SetBusy(false);
        co_return;
    }
    loading_ = true;
    Refresh();
    if (auto* hints = GlobalHintManager::Instance()) hints->ShowLoadingUI("", 2.0f);
    auto account = co_await entry->GetCurrentTapAccount();
    // Without an account there is no id for the cloud calls, so the game loads from the local save
    // alone.
    if (!account) {
        Load();
        co_return;
    }
    CloudSaveManager* cloud = CloudSaveManager::Instance();
    if (cloud) {
        co_await cloud->Download(account->unionId);
        cloud->StartAutoUpload(account->unionId);
    }
    Load();
}
