/*
 * Runs the TapTap side of the game: sign-in, the age check after it, and a saved record of play
 * time, engagement stage and rewards. Platform answers arrive in callbacks, which settle the tasks
 * that routines await. A sign-in starts the age check before its own task completes, so
 * WaitComplianceAsync can then pick that check up. Each frame adds play time and may move the
 * stage on; a new stage or finished step goes into _data first, then out through the TapTapReward
 * event for the UI to read back.
 */
#include "online/taptap_entry_manager.hpp"

#include <SDL.h>

#include <chrono>
#include <filesystem>

#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/local_storage.hpp"
#include "core/model/platform_utils.hpp"
#include "core/model/utc_time.hpp"
#include "core/save/game_data.hpp"
#include "core/save_load_manager.hpp"
#include "engine/base/log.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/runtime/time.hpp"
#include "items/model/inventory_utility.hpp"
#include "online/online_services.hpp"
#include "online/platform_task.hpp"
#include "ui/audio_manager.hpp"
#include "ui/global_hint_manager.hpp"

using engine::Log;
using platform::Account;
using platform::Result;

namespace {

void Hint(const std::string& text) {
    if (auto* hints = GlobalHintManager::Instance()) hints->ShowHint(text, 2.0f);
}

platform::StorePlatform* Platform() { return OnlineServices::Platform(); }

}  // namespace

// The record is loaded before the offline time is added, because that time is worked out from the
// record's last save; RefreshUI then announces the loaded stage.
void TapTapEntryManager::OnSingletonAwake() {
    Init();
    LoadTaptapEntryData();
    RestoreOfflineTime();
    RefreshUI();
    // A platform page may mute the game and close without a notice; focus coming back ends it.
    focusHook_ = engine::Runtime::AddEventListener([this](const SDL_Event& e) {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) RestoreAudio();
    });
}

void TapTapEntryManager::OnDestroy() {
    // The listener captures this, so it has to be removed before the object goes.
    if (focusHook_) engine::Runtime::RemoveEventListener(focusHook_);
    focusHook_ = 0;
    SingletonComponent::OnDestroy();
}

void TapTapEntryManager::OnEnable() {
    if (IsRegisteredInstance())
        EventHandler::OnLoadCloudDataLoadSucceed.Subscribe(this, &TapTapEntryManager::OnCloudRestored);
}

void TapTapEntryManager::OnDisable() {
    EventHandler::OnLoadCloudDataLoadSucceed.Unsubscribe(this, &TapTapEntryManager::OnCloudRestored);
}

void TapTapEntryManager::OnCloudRestored() { LoadTaptapEntryData(); }

void TapTapEntryManager::Init() {
    if (auto* p = Platform()) {
        // The callbacks hold a Ref, so an answer that comes after the manager is destroyed is
        // dropped. Both are set before the forum request below, so that its answer finds a
        // receiver.
        p->SetComplianceCallback([ref = engine::Ref<TapTapEntryManager>(this)](int code, std::string extra) {
            if (ref) ref->OnComplianceCallback(code, extra);
        });
        p->SetForumCallback([ref = engine::Ref<TapTapEntryManager>(this)](int code, std::string message) {
            if (ref) ref->OnForumCallback(code, message);
        });
        p->FetchForumNotification();
    }
    Log::Info("tap初始化完成");
}

// ---- sign-in ---------------------------------------------------------------------------------

engine::Task<bool> TapTapEntryManager::LoginTapTapAsync() {
    // A second call during a running sign-in gets the same task, so both callers see one result
    // and the platform is asked once. signIn_ is set before the platform call for the same reason.
    if (SignInRunning()) return *signIn_;
    engine::Task<bool> result;
    signIn_ = result;
    auto* p = Platform();
    if (!p) {
        Log::ErrorF("登录失败，出现异常：{0}", NoPlatformError().message);
        Hint("登录失败，出现异常");
        result.SetResult(false);
        return result;
    }
    p->SignIn(loginScopes, [ref = engine::Ref<TapTapEntryManager>(this), result](Result<Account> r) {
        if (!ref) {
            result.SetResult(false);
            return;
        }
        TapTapEntryManager& m = *ref;
        if (r.Ok()) {
            m.IsLoggedIn = true;
            m.account_ = r.Value();
            // Has to come before SetResult(true): the routine that resumes may wait for the age
            // check, which must have its task by then.
            m.StartCompliance(r.Value().unionId);
            Log::Info("登录成功，当前用户 ID：" + r.Value().unionId);
            result.SetResult(true);
            return;
        }
        m.IsLoggedIn = false;
        if (r.Error().code == platform::errors::kCancelled) {
            Log::Info("用户取消登录");
            Hint("取消登陆");
        } else {
            Log::ErrorF("登录失败，出现异常：{0} {1}", r.Error().code, r.Error().message);
            Hint("登录失败，出现异常");
        }
        result.SetResult(false);
    });
    return result;
}

// An empty result means that nobody is signed in or that the request failed; the log tells them
// apart. Unlike CheckLoginStatus, this refreshes account_ alone and leaves IsLoggedIn and the age
// check untouched.
engine::Task<std::optional<Account>> TapTapEntryManager::GetCurrentTapAccount() {
    engine::Task<std::optional<Account>> result;
    auto* p = Platform();
    if (!p) {
        Log::Error("获取登录状态异常: " + NoPlatformError().message);
        result.SetResult(std::nullopt);
        return result;
    }
    p->CurrentAccount(
        [ref = engine::Ref<TapTapEntryManager>(this), result](Result<std::optional<Account>> r) {
            if (!r.Ok()) {
                Log::Error("获取登录状态异常: " + r.Error().message);
                result.SetResult(std::nullopt);
                return;
            }
            if (!r.Value()) Log::Info("尚未登录");
            if (ref && r.Value()) ref->account_ = r.Value();
            result.SetResult(r.Value());
        });
    return result;
}

engine::Task<bool> TapTapEntryManager::CheckLoginStatus() {
    engine::Task<bool> result;
    auto* p = Platform();
    if (!p) {
        Log::Error("获取登录状态异常: " + NoPlatformError().message);
        result.SetResult(false);
        return result;
    }
    p->CurrentAccount(
        [ref = engine::Ref<TapTapEntryManager>(this), result](Result<std::optional<Account>> r) {
            if (!r.Ok()) {
                Log::Error("获取登录状态异常: " + r.Error().message);
                result.SetResult(false);
                return;
            }
            if (!r.Value()) {
                Log::Info("尚未登录");
                result.SetResult(false);
                return;
            }
            if (ref) {
                ref->account_ = r.Value();
                ref->StartCompliance(r.Value()->unionId);
                ref->IsLoggedIn = true;
            }
            Log::Info("已登录, 用户 openId: " + r.Value()->openId);
            result.SetResult(true);
        });
    return result;
}

// ---- age check -------------------------------------------------------------------------------

void TapTapEntryManager::StartCompliance(const std::string& unionId) {
    // A pending task is kept, so routines already waiting on it get the answer. A settled or
    // absent one gives way to a fresh task, set up before the platform call so that an immediate
    // callback has something to settle.
    if (!_complianceTcs || _complianceTcs->IsDone()) {
        _complianceTcs = engine::Task<bool>();
        complianceWaiters_ = 0;
    }
    if (auto* p = Platform()) p->StartCompliance(unionId);
}

// Returns a task of its own that settles with the check's answer, or with false after
// timeoutSeconds. A pending check is joined, with a hint if someone already waits for it; a
// settled one is used up at once; with none, a new task waits for the next callback.
engine::Task<bool> TapTapEntryManager::WaitComplianceAsync(int timeoutSeconds) {
    engine::Task<bool> out;
    if (_complianceTcs && !_complianceTcs->IsDone() && complianceWaiters_ > 0) {
        Hint("已有实名认证流程在进行");
    } else if (_complianceTcs && _complianceTcs->IsDone()) {
        // The answer came before anyone waited for it.
        bool passed = _complianceTcs->Result();
        _complianceTcs.reset();
        out.SetResult(passed);
        return out;
    } else if (!_complianceTcs) {
        _complianceTcs = engine::Task<bool>();
        complianceWaiters_ = 0;
    }
    ++complianceWaiters_;
    StartRoutine(RaceCompliance(*_complianceTcs, timeoutSeconds, out));
    return out;
}

engine::Routine TapTapEntryManager::RaceCompliance(engine::Task<bool> answer, int timeoutSeconds,
                                                   engine::Task<bool> out) {
    // The steady clock keeps the limit right when the system time is changed. answer is a separate
    // handle, so this routine keeps watching the same check even if _complianceTcs is cleared or
    // replaced meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    auto settled = [answer, deadline] {
        return answer.IsDone() || std::chrono::steady_clock::now() >= deadline;
    };
    co_await engine::WaitUntil{settled};
    if (_complianceTcs && !_complianceTcs->IsDone() && complianceWaiters_ > 0) --complianceWaiters_;
    // Tested before the timeout is handled, so an answer that is in when the deadline passes still
    // counts.
    if (answer.IsDone()) {
        if (_complianceTcs && _complianceTcs->IsDone()) _complianceTcs.reset();
        out.SetResult(answer.Result());
        co_return;
    }
    Log::Warning("实名认证超时");
    Hint("实名认证超时，请检查网络后重新登陆！");
    // The late answer of this check is dropped; the next attempt waits for its own.
    if (complianceWaiters_ == 0) _complianceTcs.reset();
    out.SetResult(false);
}

void TapTapEntryManager::OnComplianceCallback(int code, const std::string&) {
    Log::InfoF("AntiAddiction Callback: {0}", code);
    if (code == kComplianceOk) {
        Log::Info("认证通过");
    } else {
        Log::WarningF("认证失败 code: {0}", code);
        // Both buttons ask the game to quit, so the popup offers no way on after a failed check.
        if (auto* hints = GlobalHintManager::Instance()) {
            auto quit = [] { engine::Runtime::RequestQuit(0); };
            hints->ShowBoxPopup("未满 18 岁，禁止进入游戏", "提示", "取消", quit, "确定", quit);
        }
    }
    if (_complianceTcs) _complianceTcs->SetResult(code == kComplianceOk);
}

// ---- record and stages -----------------------------------------------------------------------

void TapTapEntryManager::LoadTaptapEntryData() {
    const char* file = SideStoreNames::TapTapEntryFile;
    auto record = LocalStorage::Load<TapTapEntrySaveData>(file);
    if (record) {
        _data = *record;
    } else {
        // A damaged record is kept aside, so claims it held are not lost to a fresh one.
        std::error_code ec;
        // With ec passed in, these filesystem calls report errors instead of throwing, and loading
        // goes on to a fresh record. An absent or empty file is simply replaced.
        const auto path = LocalStorage::GetPath(file);
        if (std::filesystem::exists(path, ec) && std::filesystem::file_size(path, ec) > 0) {
            auto aside = path;
            aside += ".damaged-" + std::to_string(utc_time::UnixNow());
            std::filesystem::rename(path, aside, ec);
            Log::Warning("taptap_entry.json 已损坏，已移到 " + aside.filename().string());
        }
        _data = TapTapEntrySaveData{};
        SaveLocalTaptapEntryData();
    }
    Log::InfoF("LoadTaptapEntryData {0}", TapTapEntryStageName(_data.stage));
}

void TapTapEntryManager::SaveLocalTaptapEntryData() {
    _data.lastSaveTimestampUtc = utc_time::UnixNow();
    LocalStorage::Save(_data, SideStoreNames::TapTapEntryFile);
}

// Leaves the time stamp as it is, so a second call before a save would measure the same gap again;
// it runs at awake, once the record is loaded.
void TapTapEntryManager::RestoreOfflineTime() {
    _data.totalOnlineSeconds +=
        taptap_entry::OfflineSecondsToAdd(_data.lastSaveTimestampUtc, utc_time::UnixNow());
}

void TapTapEntryManager::Update() {
    // Time is added first, so the stage rule already sees this frame's share. Unscaled time goes
    // on counting when the game's time scale is zero.
    TickOnlineTime(engine::Time::unscaledDeltaTime());
    TryAdvanceStage();
}

void TapTapEntryManager::TickOnlineTime(float frameSeconds) {
    taptap_entry::TickOnlineTime(_data, _onlineTimeAccumulator, frameSeconds);
}

void TapTapEntryManager::TryAdvanceStage() { SetStage(taptap_entry::NextStage(_data)); }

void TapTapEntryManager::SetStage(TapTapEntryStage stage) {
    // Update comes here every frame; without this test each frame would send the event and write
    // the file. The new stage is stored before the event because SystemRewardUI reads it from
    // _data, not from the argument.
    if (stage == _data.stage) return;
    _data.stage = stage;
    EventHandler::CallTapTapReward(stage);
    SaveLocalTaptapEntryData();
}

void TapTapEntryManager::RefreshUI() { EventHandler::CallTapTapReward(_data.stage); }

// ---- engagement ------------------------------------------------------------------------------

void TapTapEntryManager::MuteForPage() {
    if (auto* audio = AudioManager::Instance()) {
        audio->SetDisable(true);
        mutedByPage_ = true;
    }
}

void TapTapEntryManager::RestoreAudio() {
    // Regaining focus calls this whether or not a page was open, so the flag limits it to mutes
    // made by MuteForPage.
    if (!mutedByPage_) return;
    mutedByPage_ = false;
    if (auto* audio = AudioManager::Instance()) audio->SetDisable(false);
}

void TapTapEntryManager::OnClickReview() {
    if (_data.stage != TapTapEntryStage::Review || _data.reviewFinished) return;
    if (auto* p = Platform()) p->OpenReview();
    MuteForPage();
    // The step counts as done once the page has been asked for, without waiting for a rating. The
    // event then lets the panel swap its action button for the claim button.
    _data.reviewFinished = true;
    SaveLocalTaptapEntryData();
    EventHandler::CallTapTapReward(_data.stage);
}

void TapTapEntryManager::OnClickShare() {
    if (_data.stage != TapTapEntryStage::Share || _data.shareFinished) return;
    if (auto* p = Platform()) p->OpenForum();
    _data.shareFinished = true;
    MuteForPage();
    SaveLocalTaptapEntryData();
    EventHandler::CallTapTapReward(_data.stage);
}

bool TapTapEntryManager::ClaimReward(const RewardDetails& reward, bool finished, bool& claimed) {
    if (!finished || claimed) return false;
    Inventory* backpack = GameData::GetPlayerInventory();
    Inventory* warehouse = GameData::GetMuseumInventory();
    std::vector<int> codes;
    // Adds one code per unit: id 7 with quantity 3 gives 7, 7, 7. One entry adds at most 1000.
    for (const auto& item : reward.systemRewardItems)
        for (int i = 0; i < item.quantity && i < 1000; ++i) codes.push_back(item.id);
    // Items need both inventories and a successful placement; a reward without items just needs a
    // save to exist. Coins and the claimed flag change after this passes, so a refused claim can
    // be made again.
    const bool fits = !codes.empty() ? backpack && warehouse &&
                                           InventoryUtility::TryPlaceAllItem(codes, *backpack, *warehouse)
                                     : GameData::Save() != nullptr;
    if (!fits) {
        Hint("背包已满");
        return false;
    }
    GameData::SetCoin(GameData::Coin() + static_cast<float>(reward.coin));
    // claimed refers to the flag inside _data, so it has to be set before the record is written,
    // or the reward could be claimed again after a restart.
    claimed = true;
    if (auto* saves = SaveLoadManager::Instance()) saves->SaveCurrentGame();
    SaveLocalTaptapEntryData();
    if (PlayerInfo* player = GameData::player()) EventHandler::CallUpdatePlayerInfoEvent(*player);
    Hint("已领取所有奖励");
    EventHandler::CallTapTapReward(_data.stage);
    return true;
}

bool TapTapEntryManager::ClaimReviewReward(const RewardDetails& reward) {
    return ClaimReward(reward, _data.reviewFinished, _data.reviewRewardClaimed);
}

bool TapTapEntryManager::ClaimShareReward(const RewardDetails& reward) {
    return ClaimReward(reward, _data.shareFinished, _data.shareRewardClaimed);
}

void TapTapEntryManager::OnClickForum() {
    // The unread count drops to zero on opening, and listeners hear of it at once. The stage and
    // its flags stay as they are, unlike in OnClickShare.
    messageCount = 0;
    EventHandler::CallTapTapForumMessageUpdate(0);
    MuteForPage();
    if (auto* p = Platform()) p->OpenForum();
}

void TapTapEntryManager::OnForumCallback(int code, const std::string& message) {
    // Code 30100 gives the sound back and 20000 brings a message count; other codes are ignored. A
    // message that yields no count leaves the old one standing.
    if (code == 30100) {
        RestoreAudio();
    } else if (code == 20000) {
        if (auto count = taptap_entry::ParseForumCount(message)) {
            messageCount = *count;
            EventHandler::CallTapTapForumMessageUpdate(messageCount);
        }
    }
}
