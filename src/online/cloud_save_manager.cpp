/*
 * Packs the local save files into one archive, keeps it in the store platform's cloud and brings
 * it back on request. The manager gathers, packs, unpacks and restores data, while an
 * ICloudSaveService moves the packed file at CloudPath. Work runs in coroutines that report
 * through an engine::Task<bool>, with the platform's callbacks wrapped by PlatformTask. A download
 * that fails marks the user as needing a check, and the auto-upload loop then downloads again
 * instead of uploading, so an unread archive is not overwritten. A successful upload in that loop
 * is followed by leaderboard scores.
 */
#include "online/cloud_save_manager.hpp"

#include <ctime>
#include <filesystem>

#include "core/model/event_handler.hpp"
#include "core/model/file_limits.hpp"
#include "core/model/local_storage.hpp"
#include "core/model/platform_utils.hpp"
#include "core/model/settings.hpp"
#include "core/model/utc_time.hpp"
#include "core/save/game_data.hpp"
#include "core/save/museum_info.hpp"
#include "core/save_load_manager.hpp"
#include "core/scene_controller_manager.hpp"
#include "engine/base/files.hpp"
#include "engine/base/log.hpp"
#include "engine/base/prefs.hpp"
#include "engine/base/reset.hpp"
#include "engine/runtime/time.hpp"
#include "online/online_services.hpp"
#include "online/platform_task.hpp"

namespace fs = std::filesystem;
using engine::Log;
using platform::Archive;
using platform::ArchiveMeta;
using platform::Done;
using platform::Result;

// ---- offline stand-in ------------------------------------------------------------------------

engine::Task<bool> LocalMockCloudService::UploadAsync(const std::string&, const std::string&) {
    return engine::Task<bool>::FromResult(true);
}
// Reports success without writing a file, so RunDownload's own existence test decides what
// follows. If an earlier RunUpload left a packed file at CloudPath, that file is what gets
// restored.
engine::Task<bool> LocalMockCloudService::DownloadAsync(const std::string&, const std::string&) {
    return engine::Task<bool>::FromResult(true);
}
engine::Task<bool> LocalMockCloudService::DeleteAsync(const std::string&) {
    return engine::Task<bool>::FromResult(true);
}

// ---- the store platform's cloud --------------------------------------------------------------

namespace {

// The key includes the user id, so accounts sharing a device each remember their own archive.
std::string ArchiveKey(const std::string& userId) { return TapTapCloudService::kArchiveKeyPrefix + userId; }

void Remember(const std::string& userId, const std::string& archiveId) {
    engine::prefs::SetString(ArchiveKey(userId), archiveId);
    engine::prefs::Save();
}

void Forget(const std::string& userId) {
    engine::prefs::DeleteKey(ArchiveKey(userId));
    engine::prefs::Save();
}

// The archive version travels in the metadata; FirstOfVersion later compares an archive's summary
// with the same constant.
ArchiveMeta Meta() { return {TapTapCloudService::kArchiveName, Settings::ARCHIVE_VER, "", 0}; }

// The result points into the given list and is valid only while that list lives. Null means that
// no summary equals the current version exactly.
const Archive* FirstOfVersion(const std::vector<Archive>& list) {
    for (const Archive& a : list)
        if (a.summary == Settings::ARCHIVE_VER) return &a;
    return nullptr;
}

using AliveRef = std::weak_ptr<int>;

// Updates the remembered archive, or adopts or creates one if none is remembered. Parameters are
// held by value because the routine is detached and outlives the call that started it. The service
// may be destroyed during a wait, so self is used only before the first co_await and alive is
// tested after each one.
engine::Routine UploadRoutine(TapTapCloudService* self, AliveRef alive,
                              std::function<platform::StorePlatform*()> getPlatform, std::string path,
                              std::string userId, engine::Task<bool> out) {
    Log::Info(std::string("Tap云开始上传，当前版本: ") + Settings::ARCHIVE_VER);
    auto fail = [&](const platform::PlatformError& e) {
        Log::ErrorF("TapTap 上传失败: {0} {1}", e.code, e.message);
        out.SetResult(false);
    };
    platform::StorePlatform* p = getPlatform();
    if (!p) co_return fail(NoPlatformError());
    // Set by DownloadRoutine when the cloud holds an archive that is not older than this version
    // yet does not match it.
    if (self->UploadsPaused(userId)) {
        Log::Warning("云端存档来自更新的版本，暂停上传");
        out.SetResult(false);
        co_return;
    }
    std::string archiveId = engine::prefs::GetString(ArchiveKey(userId));
    if (archiveId.empty()) {
        // Adopt an archive of this version made elsewhere instead of making a second one.
        auto list = co_await PlatformTask<std::vector<Archive>>([&](auto done) { p->ListArchives(done); });
        // The platform pointer is fetched again after the wait, since the old one may no longer be
        // valid. The comma with void() lets one statement both settle the task and leave the
        // coroutine.
        if (alive.expired() || !(p = getPlatform())) co_return out.SetResult(false), void();
        if (!list.Ok()) co_return fail(list.Error());
        if (const Archive* match = FirstOfVersion(list.Value())) {
            archiveId = match->archiveId;
            Remember(userId, archiveId);
        }
    }
    if (!archiveId.empty()) {
        auto updated = co_await PlatformTask<Archive>(
            [&](auto done) { p->UpdateArchive(archiveId, Meta(), path, done); });
        if (alive.expired() || !(p = getPlatform())) co_return out.SetResult(false), void();
        if (updated.Ok()) {
            out.SetResult(true);
            co_return;
        }
        // Only "not found" falls through to creation. Any other error ends the upload with the
        // remembered id intact, so the next attempt updates the same archive rather than adding a
        // second.
        if (updated.Error().code != platform::errors::kNotFound) co_return fail(updated.Error());
        // The remembered archive was deleted elsewhere: make a new one.
        Forget(userId);
    }
    auto created = co_await PlatformTask<Archive>([&](auto done) { p->CreateArchive(Meta(), path, done); });
    if (alive.expired()) co_return out.SetResult(false), void();
    if (!created.Ok()) co_return fail(created.Error());
    // Remembering the new id makes the next upload take the update path without listing archives
    // first.
    Remember(userId, created.Value().archiveId);
    out.SetResult(true);
}

// Deletes the archives that the predicate accepts, one after another, and stops at the first
// failure; those already deleted stay deleted. The error and predicate are references into the
// caller's coroutine frame, so the caller must co_await this routine and keep both alive until it
// ends.
engine::Routine DeleteAll(std::function<platform::StorePlatform*()> getPlatform, AliveRef alive,
                          std::vector<Archive> archives, std::optional<platform::PlatformError>& error,
                          const std::function<bool(const Archive&)>& which) {
    for (const Archive& a : archives) {
        if (!which(a)) continue;
        platform::StorePlatform* p = getPlatform();
        // A destroyed service is reported as a missing platform too, which is why callers test
        // alive before they look at the error.
        if (!p || alive.expired()) {
            error = NoPlatformError();
            co_return;
        }
        auto r = co_await PlatformTask<Done>([&](auto done) { p->DeleteArchive(a.archiveId, done); });
        if (!r.Ok()) {
            error = r.Error();
            co_return;
        }
    }
}

// Yields true only once a matching archive has been written to path. The two set pointers refer to
// members of the service, so they may be touched only while alive has not expired. False covers
// both "nothing to restore" and "failed"; the needsCheck set tells them apart, being cleared for
// the first and filled for the second.
engine::Routine DownloadRoutine(TapTapCloudService* self, AliveRef alive,
                                std::function<platform::StorePlatform*()> getPlatform, std::string path,
                                std::string userId, std::set<std::string>* needsCheck,
                                std::set<std::string>* paused, engine::Task<bool> out) {
    Log::Info("开始检查云端存档版本...");
    auto fail = [&](const platform::PlatformError& e) {
        Log::ErrorF("TapTap 下载失败: {0} {1}", e.code, e.message);
        if (!alive.expired()) needsCheck->insert(userId);
        out.SetResult(false);
    };
    platform::StorePlatform* p = getPlatform();
    if (!p) co_return fail(NoPlatformError());
    auto list = co_await PlatformTask<std::vector<Archive>>([&](auto done) { p->ListArchives(done); });
    if (alive.expired() || !(p = getPlatform())) co_return out.SetResult(false), void();
    if (!list.Ok()) co_return fail(list.Error());
    // An empty cloud gives false because there is nothing to restore, but clearing the check lets
    // automatic uploads go ahead for this new user.
    if (list.Value().empty()) {
        Log::Info("云端无存档，视为新用户");
        needsCheck->erase(userId);
        out.SetResult(false);
        co_return;
    }
    const Archive* match = FirstOfVersion(list.Value());
    if (!match) {
        Log::Warning("未找到匹配版本存档，删除旧存档");
        // Only older versions go; an archive of a newer game is kept and not overwritten.
        std::optional<platform::PlatformError> error;
        // Versions are ordered by CompareVersions, not by exact text. An archive whose summary is
        // worded differently but compares equal therefore counts as not older and is kept.
        const std::function<bool(const Archive&)> older = [](const Archive& a) {
            return TapTapCloudService::CompareVersions(a.summary, Settings::ARCHIVE_VER) < 0;
        };
        co_await DeleteAll(getPlatform, alive, list.Value(), error, older);
        if (alive.expired()) co_return out.SetResult(false), void();
        if (error) co_return fail(*error);
        // Anything that survived the deletion was not older, so uploads for this user are paused
        // rather than creating a rival archive beside it.
        for (const Archive& a : list.Value())
            if (!older(a)) paused->insert(userId);
        // The remembered id may belong to an archive that was just deleted.
        Forget(userId);
        needsCheck->erase(userId);
        out.SetResult(false);
        co_return;
    }
    const Archive archive = *match;
    Remember(userId, archive.archiveId);
    auto bytes = co_await PlatformTask<std::string>(
        [&](auto done) { p->FetchArchiveFile(archive.archiveId, archive.fileId, done); });
    if (alive.expired()) co_return out.SetResult(false), void();
    if (!bytes.Ok()) co_return fail(bytes.Error());
    std::string error;
    // The bytes are stored as received; unpacking and validation happen later in RunDownload.
    if (!engine::files::WriteText(path, bytes.Value(), &error))
        co_return fail({platform::errors::kInvalid, error});
    Log::Info("存档版本匹配，下载成功");
    needsCheck->erase(userId);
    (void)self;
    out.SetResult(true);
}

// Removes the user's archives of every version. An empty list also ends in success, because
// DeleteAll then has nothing to do. The remembered id is dropped only after all deletions succeed.
engine::Routine DeleteRoutine(AliveRef alive, std::function<platform::StorePlatform*()> getPlatform,
                              std::string userId, engine::Task<bool> out) {
    auto fail = [&](const platform::PlatformError& e) {
        Log::ErrorF("TapTap 删除失败: {0} {1}", e.code, e.message);
        out.SetResult(false);
    };
    platform::StorePlatform* p = getPlatform();
    if (!p) co_return fail(NoPlatformError());
    auto list = co_await PlatformTask<std::vector<Archive>>([&](auto done) { p->ListArchives(done); });
    if (alive.expired()) co_return out.SetResult(false), void();
    if (!list.Ok()) co_return fail(list.Error());
    std::optional<platform::PlatformError> error;
    const std::function<bool(const Archive&)> every = [](const Archive&) { return true; };
    co_await DeleteAll(getPlatform, alive, list.Value(), error, every);
    if (alive.expired()) co_return out.SetResult(false), void();
    if (error) co_return fail(*error);
    Forget(userId);
    out.SetResult(true);
}

}  // namespace

TapTapCloudService::TapTapCloudService(std::function<platform::StorePlatform*()> platform)
    : platform_(std::move(platform)) {}
TapTapCloudService::~TapTapCloudService() = default;

std::string TapTapCloudService::CurrentVersion() { return Settings::ARCHIVE_VER; }

// Compares dot-separated parts from the left and returns -1, 0 or 1. Parts are compared as
// numbers, so "1.10" against "1.9" gives 1 because 10 > 9. A missing part counts as "0", so "1.2"
// equals "1.2.0". If either part is not numeric, the two are compared as text.
int TapTapCloudService::CompareVersions(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        std::size_t ni = a.find('.', i), nj = b.find('.', j);
        std::string pa = i < a.size() ? a.substr(i, ni - i) : "0",
                    pb = j < b.size() ? b.substr(j, nj - j) : "0";
        // At most nine digits are accepted, so the value fits a 32-bit long and std::stol cannot
        // throw.
        auto numeric = [](const std::string& s) {
            return !s.empty() && s.size() < 10 && s.find_first_not_of("0123456789") == std::string::npos;
        };
        if (numeric(pa) && numeric(pb)) {
            long va = std::stol(pa), vb = std::stol(pb);
            if (va != vb) return va < vb ? -1 : 1;
        } else if (pa != pb) {
            return pa < pb ? -1 : 1;
        }
        // With no further dot, the index jumps to the end of the string, and from then on that
        // side supplies "0" until the other side runs out too.
        i = ni == std::string::npos ? a.size() : ni + 1;
        j = nj == std::string::npos ? b.size() : nj + 1;
    }
    return 0;
}

// The routine and the caller hold copies of one task, so the result set inside the routine reaches
// whoever awaits the returned copy.
engine::Task<bool> TapTapCloudService::UploadAsync(const std::string& path, const std::string& userId) {
    engine::Task<bool> out;
    engine::Routines::StartDetached(UploadRoutine(this, alive_, platform_, path, userId, out));
    return out;
}

engine::Task<bool> TapTapCloudService::DownloadAsync(const std::string& path, const std::string& userId) {
    engine::Task<bool> out;
    engine::Routines::StartDetached(
        DownloadRoutine(this, alive_, platform_, path, userId, &needsCheck_, &paused_, out));
    return out;
}

engine::Task<bool> TapTapCloudService::DeleteAsync(const std::string& userId) {
    engine::Task<bool> out;
    // Asking for deletion lifts the upload pause at once, without waiting for the outcome.
    paused_.erase(userId);
    engine::Routines::StartDetached(DeleteRoutine(alive_, platform_, userId, out));
    return out;
}

// ---- the manager -----------------------------------------------------------------------------

std::unique_ptr<ICloudSaveService> CloudSaveManager::MakeService() {
    // The platform is passed as a getter, not a pointer, so the routines can ask for the current
    // one after each wait.
    if (PlatformUtils::IsAndroidTapTap())
        return std::make_unique<TapTapCloudService>([] { return OnlineServices::Platform(); });
    return std::make_unique<LocalMockCloudService>();
}

// Returns a reference to a static slot that other code fills with the submit function. It may be
// empty, so RunUploadAndSubmit tests it before calling. The reset hook below empties it again.
std::function<engine::Task<bool>(const std::string&, std::int64_t)>& CloudSaveManager::ScoreSubmitter() {
    static std::function<engine::Task<bool>(const std::string&, std::int64_t)> f;
    return f;
}

namespace {
[[maybe_unused]] const bool kReset =
    engine::AddResetHook(engine::ResetStage::Game, [] { CloudSaveManager::ScoreSubmitter() = nullptr; });
}  // namespace

std::string& CloudSaveManager::OperatingDaysBoard() {
    static std::string id;
    return id;
}

std::string& CloudSaveManager::EquipmentScoreBoard() {
    static std::string id;
    return id;
}

void CloudSaveManager::OnSingletonAwake() {
    // A service assigned before this point is kept.
    if (!cloudService) cloudService = MakeService();
}

// Accepts either a bare file name or a full path. A string that already begins with the data
// directory is returned unchanged, so it is not prefixed twice.
fs::path CloudSaveManager::PathOf(const std::string& fileName) {
    const std::string dir = engine::files::DataDir().string();
    if (!dir.empty() && fileName.rfind(dir, 0) == 0) return fileName;
    return engine::files::InData(fileName);
}

// A missing file and a failed read both come back as an empty string, which the rest of the code
// treats as "no content".
std::string CloudSaveManager::ReadIfExist(const std::string& fileName) {
    const fs::path path = PathOf(fileName);
    if (!engine::files::Exists(path)) return "";
    return engine::files::ReadText(path, nullptr, FileLimits::Save.maxBytes).value_or("");
}

// Empty content means there is nothing to restore, so it must not blank an existing file.
void CloudSaveManager::WriteIfNotNull(const std::string& fileName, const std::string& content) {
    if (content.empty()) return;
    std::string error;
    if (!engine::files::WriteText(PathOf(fileName), content, &error))
        Log::Error("云存档写回失败 " + fileName + ": " + error);
}

CloudGameData CloudSaveManager::BuildLocalData() const {
    CloudGameData d;
    d.gameSaveJson = ReadIfExist(SaveStore::SAVE_FILE);
    d.deathJson = ReadIfExist(SaveStore::DEATH_FILE);
    d.adUnlockJson = ReadIfExist(SideStoreNames::AdUnlockFile);
    d.tapTapEntryJson = ReadIfExist(SideStoreNames::TapTapEntryFile);
    d.playerPrivilegeData = PlayerPrivilegeData{PrivilegeManager::Instance().NoAdsExpireTime()};
    d.version = Settings::version;
    return d;
}

std::string CloudSaveManager::BuildCloudJson() const { return cloud_data::BuildCloudJson(BuildLocalData()); }

namespace {

std::string UtcStamp() {
    std::time_t t = static_cast<std::time_t>(utc_time::UnixNow());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// A local file the archive is about to replace is copied aside first, so a restore never
// silently loses newer local progress.
void ReplaceKeepingCopy(const std::string& name, const std::string& content, const std::string& stamp) {
    // Empty content leaves the local file alone, and identical content returns before a needless
    // copy is made.
    if (content.empty()) return;
    const std::string local = CloudSaveManager::ReadIfExist(name);
    if (local == content) return;
    if (!local.empty()) {
        const fs::path aside = CloudSaveManager::PathOf(name + ".before-cloud-" + stamp);
        if (engine::files::WriteText(aside, local)) Log::Info("本地文件已备份: " + aside.filename().string());
    }
    CloudSaveManager::WriteIfNotNull(name, content);
}

}  // namespace

// The main save and the death file are replaced, while the unlock and entry files are merged with
// their local versions. One stamp is taken up front so that all copies set aside by a single
// restore share the same suffix.
void CloudSaveManager::RestoreToLocal(const std::optional<CloudGameData>& data) {
    if (!data) return;
    const std::string stamp = UtcStamp();
    ReplaceKeepingCopy(SaveStore::SAVE_FILE, data->gameSaveJson, stamp);
    ReplaceKeepingCopy(SaveStore::DEATH_FILE, data->deathJson, stamp);
    if (!data->adUnlockJson.empty())
        ReplaceKeepingCopy(
            SideStoreNames::AdUnlockFile,
            cloud_data::MergeAdUnlockJson(ReadIfExist(SideStoreNames::AdUnlockFile), data->adUnlockJson),
            stamp);
    if (!data->tapTapEntryJson.empty())
        ReplaceKeepingCopy(SideStoreNames::TapTapEntryFile,
                           cloud_data::MergeTapTapEntryJson(ReadIfExist(SideStoreNames::TapTapEntryFile),
                                                            data->tapTapEntryJson),
                           stamp);
    // Keeps the later of the two expiry times, so an older archive cannot shorten a privilege held
    // locally.
    if (data->playerPrivilegeData)
        PrivilegeManager::Instance().KeepLaterExpireTime(data->playerPrivilegeData->noAdsExpireTime);
    // Raised last, so that listeners find the files and the privilege already restored.
    EventHandler::CallOnLoadCloudDataLoadSucceed();
}

// The previous loop is stopped first so that only one runs. The new loop waits a full
// AutoUploadInterval before its first upload.
void CloudSaveManager::StartAutoUpload(const std::string& userId) {
    currentUserId = userId;
    if (autoUploadRoutine.IsRunning()) StopRoutine(autoUploadRoutine);
    autoUploadRoutine = StartRoutine(AutoUploadLoop());
}

engine::Routine CloudSaveManager::AutoUploadLoop() {
    for (;;) {
        co_await engine::WaitForSeconds{AutoUploadInterval};
        if (currentUserId.empty()) continue;
        // While the last download is unresolved, this turn is spent checking the cloud again.
        // Uploading instead could overwrite an archive whose content was never read.
        if (cloudService && cloudService->NeedsCheck(currentUserId))
            StartRoutine(RunCheckAgain(currentUserId));
        else
            UploadAndSubmitLeaderboard(currentUserId);
    }
}

engine::Task<bool> CloudSaveManager::Download(const std::string& userId) {
    engine::Task<bool> out;
    StartRoutine(RunDownload(userId, out));
    return out;
}

// Fetches the packed file, unpacks it and restores it. CloudPath is also where RunUpload writes
// its package, so the file there is a transfer buffer and not a lasting save. Local saves are
// touched only after Unpack has succeeded.
engine::Routine CloudSaveManager::RunDownload(std::string userId, engine::Task<bool> out) {
    if (!cloudService) co_return out.SetResult(false), void();
    const fs::path path = PathOf(CloudPath);
    const bool ok = co_await cloudService->DownloadAsync(path.string(), userId);
    if (!ok || !engine::files::Exists(path)) co_return out.SetResult(false), void();
    auto bytes = engine::files::ReadText(path, nullptr, cloud_data::kMaxUnpackedBytes);
    // This default text is logged when the file cannot be read, as Unpack is not called in that
    // case.
    std::string why = "读取失败";
    auto data = bytes ? cloud_data::Unpack(*bytes, &why) : std::nullopt;
    if (!data) {
        // Nothing is written from an unusable archive, and it is not replaced by this game.
        Log::Error("云存档无法使用，保留本地文件: " + why);
        // The service cleared its mark once the file had arrived, so the mark is set again here
        // now that the content has proved unusable.
        cloudService->MarkNeedsCheck(userId);
        co_return out.SetResult(false), void();
    }
    RestoreToLocal(data);
    out.SetResult(true);
}

// The flag keeps a slow check from overlapping with the next turn of the loop. It is cleared as
// soon as the download ends, before the result is examined.
engine::Routine CloudSaveManager::RunCheckAgain(std::string userId) {
    if (checking_) co_return;
    checking_ = true;
    Log::Info("上次云存档检查未通过，重新检查");
    engine::Task<bool> restored;
    co_await RunDownload(userId, restored);
    checking_ = false;
    if (restored.IsDone() && restored.Result()) {
        // The cloud held this player's museum after all: play on from it.
        Log::Info("云端存档已恢复，重新载入");
        // The running game still holds the state from before the restore, so it is loaded again
        // from the replaced files.
        if (auto* scenes = SceneControllerManager::Instance()) scenes->LoadGame();
    }
}

engine::Task<bool> CloudSaveManager::UploadAsync(const std::string& userId) {
    engine::Task<bool> out;
    StartRoutine(RunUpload(userId, out));
    return out;
}

// Two guards come before any work: an upload already in flight, and one attempted less than
// UploadInterval ago. Both settle the task with false, so callers see a skipped upload as one that
// did not succeed.
engine::Routine CloudSaveManager::RunUpload(std::string userId, engine::Task<bool> out) {
    if (uploading_) {
        Log::Info("云存档正在上传，已跳过");
        co_return out.SetResult(false), void();
    }
    const float now = engine::Time::unscaledTime();
    if (now - lastUploadTime < UploadInterval) {
        Log::Info("云存档上传太频繁，已跳过");
        co_return out.SetResult(false), void();
    }
    // The interval counts from the attempt, not from success, so a failed upload also delays the
    // next one. Unscaled time keeps this independent of the game's time scale.
    lastUploadTime = now;
    Log::Info("开始上传");
    const auto bytes = cloud_data::Pack(BuildLocalData());
    const fs::path path = PathOf(CloudPath);
    std::string error;
    // The view carries an explicit length because packed data may contain zero bytes.
    if (!engine::files::WriteText(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error)) {
        Log::Error("云存档打包失败: " + error);
        co_return out.SetResult(false), void();
    }
    if (!cloudService) co_return out.SetResult(false), void();
    // The flag covers only the wait. Every early return lies before it, so none can leave it set.
    uploading_ = true;
    const bool ok = co_await cloudService->UploadAsync(path.string(), userId);
    uploading_ = false;
    out.SetResult(ok);
}

engine::Task<bool> CloudSaveManager::UploadAndSubmitLeaderboard(const std::string& userId) {
    engine::Task<bool> out;
    StartRoutine(RunUploadAndSubmit(userId, out));
    return out;
}

// The result tells whether the save was uploaded. Leaderboard failures are logged but still give
// true, since the archive is already in the cloud by then.
engine::Routine CloudSaveManager::RunUploadAndSubmit(std::string userId, engine::Task<bool> out) {
    engine::Task<bool> uploaded;
    co_await RunUpload(userId, uploaded);
    // The result can be read straight away because RunUpload settles its task on every path before
    // it ends.
    if (!uploaded.Result()) co_return out.SetResult(false), void();
    Log::Info("云存档上传成功，开始提交排行榜");
    const int days = MuseumInfo::OperatingDays();
    Log::Info("OperatingDays " + std::to_string(days));
    if (MuseumInfo* museum = GameData::museumInfo()) {
        auto& submit = ScoreSubmitter();
        if (!submit) {
            Log::Error("排行榜上传失败: 排行榜服务未启用");
            co_return out.SetResult(true), void();
        }
        // The score is read before the first wait, so the museum pointer is not used after a
        // suspension during which the game data could change.
        const std::int64_t score = museum->GetTotalEquipmentScore();
        // The scores are sent one after the other, and the second is sent even if the first fails.
        // If both fail, the log names only the operating-days board.
        const bool daysOk = co_await submit(OperatingDaysBoard(), days);
        const bool scoreOk = co_await submit(EquipmentScoreBoard(), score);
        if (!daysOk || !scoreOk) {
            Log::Error(std::string("排行榜上传失败: ") + (!daysOk ? "营业天数榜" : "装备评分榜") +
                       "提交未成功");
            co_return out.SetResult(true), void();
        }
    }
    Log::Info("排行榜上传成功");
    out.SetResult(true);
}

engine::Task<bool> CloudSaveManager::DeleteAsync(const std::string& userId) {
    if (!cloudService) return engine::Task<bool>::FromResult(false);
    return cloudService->DeleteAsync(userId);
}
