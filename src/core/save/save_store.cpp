#include "core/save/save_store.hpp"

#include <exception>
#include <stdexcept>
#include <system_error>

#include "core/model/dialogue_save.hpp"
#include "core/model/file_limits.hpp"
#include "core/model/utc_time.hpp"
#include "core/save/save_data.hpp"
#include "engine/base/files.hpp"
#include "engine/base/log.hpp"

namespace fs = std::filesystem;
using engine::Log;

SaveStore::SaveStore() : SaveStore(engine::files::DataDir()) {}

SaveStore::SaveStore(fs::path dataDir) : savePath_(dataDir / SAVE_FILE), deathPath_(dataDir / DEATH_FILE) {}

SaveStore::SaveStore(fs::path savePath, fs::path deathPath)
    : savePath_(std::move(savePath)), deathPath_(std::move(deathPath)) {}

SaveStore::~SaveStore() = default;

std::string SaveStore::ToText(const SaveData& save) { return engine::json::Dump(save, true); }

std::function<void(const std::string&)>& SaveStore::WriteFailureNotice() {
    static std::function<void(const std::string&)> notice;
    return notice;
}

void SaveStore::InstallSave(std::unique_ptr<SaveData> save) { current_ = std::move(save); }

// Temporary files of writes that a crash interrupted; the save itself is always whole. Only the
// names the file writer makes ("<save>.tmp<pid>_<n>") go: any other file is the player's.
void SaveStore::RemoveStaleTempFiles() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(savePath_.parent_path(), ec)) {
        if (engine::files::IsTempNameOf(entry.path().filename().string(), savePath_.filename().string()) &&
            entry.is_regular_file(ec))
            fs::remove(entry.path(), ec);
    }
}

SaveData* SaveStore::LoadCurrentGame() {
    lastLoadError_.clear();
    if (moveAsideUnreadable_) RemoveStaleTempFiles();
    if (std::error_code ec; fs::exists(savePath_, ec) && !fs::is_regular_file(savePath_, ec)) {
        // Something else stands where the save belongs: it is left alone (it may be the player's),
        // the new game is played in memory and its failed saves tell the player.
        current_.reset();
        lastLoadError_ = "存档位置 " + savePath_.string() + " 不是文件";
        Log::Error("加载存档失败，创建新游戏: " + lastLoadError_);
        IsNewGame = true;
        return nullptr;
    }
    if (!engine::files::Exists(savePath_)) {
        lastLoadError_ = "没有存档文件 " + savePath_.string();
        IsNewGame = true;
        return nullptr;
    }
    try {
        std::string error;
        auto text = engine::files::ReadText(savePath_, &error, FileLimits::Save.maxBytes);
        if (!text) throw std::runtime_error(error);
        bool blank = text->find_first_not_of(" \t\r\n") == std::string::npos;
        engine::Json json =
            blank ? engine::Json(nullptr) : engine::json::ParseBounded(*text, FileLimits::Save, &error);
        if (json.is_discarded())
            throw std::runtime_error(error == "invalid JSON" ? std::string("存档不是有效的 JSON") : error);
        if (json.is_null()) {
            current_.reset();
            lastLoadError_ = "存档内容为空";
            Log::Warning("[存档] JSON 解析为 null，创建新游戏");
            MoveAsideBrokenSave();
            return nullptr;
        }
        // Any other JSON value would read as an all-default save and wipe the museum at the next save.
        if (!json.is_object()) throw std::runtime_error("存档内容不是 JSON 对象");
        auto save = std::make_unique<SaveData>();
        save->ReadJson(json);
        // The writer never leaves a record out; a file that does (or holds something else in its
        // place) gets a new record as a new game starts it: a new curator, a new museum. The run
        // record stays absent: an empty run is no run to resume.
        if (!save->playerInfo) {
            Log::Warning("[存档] 没有馆长记录，按新馆长读取");
            save->playerInfo.emplace();
            save->playerInfo->CreateNew();
            save->playerInfo->ClearState();
        }
        if (!save->museumInfo) {
            Log::Warning("[存档] 没有博物馆记录，按新博物馆读取");
            save->museumInfo.emplace();
            save->museumInfo->CreateNew();
        }
        if (!save->dailyAdLimit) save->dailyAdLimit.emplace();
        InstallSave(std::move(save));
        current_->OnAfterLoad();
        IsNewGame = false;
        Log::InfoF("[存档] 加载成功，存活天数：{0}",
                   current_->playerInfo ? current_->playerInfo->SurvivalDays() : 0);
        return current_.get();
    } catch (const std::exception& e) {
        current_.reset();
        lastLoadError_ = e.what();
        Log::Error(std::string("加载存档失败，创建新游戏: ") + e.what());
        MoveAsideBrokenSave();
        return nullptr;
    }
}

// An unreadable save is kept beside the new one, so a new game never destroys a museum that a
// maintainer could still repair.
void SaveStore::MoveAsideBrokenSave() {
    if (!moveAsideUnreadable_) return;
    std::string stamp = utc_time::FileStamp();
    fs::path target = savePath_;
    target += ".broken-" + stamp;
    for (int i = 1; engine::files::Exists(target); ++i) {
        target = savePath_;
        target += ".broken-" + stamp + "-" + std::to_string(i);
    }
    std::string error;
    if (engine::files::Move(savePath_, target, &error)) {
        lastBrokenCopy_ = target;
        Log::Warning("[存档] 无法读取的存档已保留为 " + target.string());
        return;
    }
    std::error_code ec;
    if (fs::copy_file(savePath_, target, ec)) {
        lastBrokenCopy_ = target;
        Log::Warning("[存档] 无法读取的存档已复制为 " + target.string());
        return;
    }
    Log::Error("[存档] 无法保留损坏的存档 " + savePath_.string() + ": " + error);
}

bool SaveStore::SaveCurrentGame() {
    if (!current_) return false;
    if (gameOver_) {
        Log::Warning("[存档] 封印已破，游戏已结束，不再写入存档");
        return false;
    }
    std::string error;
    try {
        if (engine::files::WriteText(savePath_, CurrentSaveText(), &error)) {
            Log::Info("[存档] 已保存完整游戏数据 → " + savePath_.string());
            writeFailureNoticed_ = false;
            return true;
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    Log::Error("[存档] 保存失败: " + error);
    // The player hears of it once, not at every save point, until a save works again.
    if (!writeFailureNoticed_) {
        writeFailureNoticed_ = true;
        if (WriteFailureNotice()) WriteFailureNotice()(kWriteFailedNotice);
    }
    return false;
}

std::string SaveStore::CurrentSaveText() {
    if (!current_) return {};
    current_->OnBeforeSave();
    return ToText(*current_);
}

SaveData& SaveStore::CreateNewGame(bool extend) {
    // A successor needs a museum to inherit; without a save there is none, so start afresh.
    if (!extend || !current_) {
        current_ = std::make_unique<SaveData>();
        gameOver_ = false;
        deathLeaderboard.Clear();
        CreateNewMuseumInfo();
    }
    current_->dailyAdLimit = DailyAdLimitData{};
    PlayerInfo player;
    player.CreateNew();
    player.ClearState();
    current_->playerInfo = std::move(player);
    Log::Info("CreateNewGame");
    SaveCurrentGame();
    return *current_;
}

void SaveStore::CreateNewGameInfo(int mapId, PlayerInfo& playerInfo) {
    if (!current_) return;
    current_->gameInfo.emplace();
    current_->gameInfo->CreateNew(mapId, playerInfo);
}

void SaveStore::CreateNewMuseumInfo() {
    if (!current_) return;
    current_->museumInfo.emplace();
    current_->museumInfo->CreateNew();
}

void SaveStore::LoadDeathLeaderboard() {
    if (!engine::files::Exists(deathPath_)) return;
    std::string error;
    auto text = engine::files::ReadText(deathPath_, &error, FileLimits::DeathBoard.maxBytes);
    if (!text) {
        Log::Error("[死亡榜] 加载失败: " + error);
        return;
    }
    // Read into a copy, so that a damaged file leaves the records in memory as they were.
    DeathLeaderboard loaded = deathLeaderboard;
    bool isNull = false;
    if (!engine::json::Parse(*text, loaded, &error, &isNull, FileLimits::DeathBoard)) {
        Log::Error("[死亡榜] 加载失败: " + error);
        return;
    }
    deathLeaderboard = std::move(loaded);
    Log::InfoF("[死亡榜] 加载 {0} 条", deathLeaderboard.records.size());
}

void SaveStore::OnPlayerDeath() {
    if (!current_ || !current_->playerInfo) return;
    deathLeaderboard.AddRecord(*current_->playerInfo);
    std::string error;
    if (!engine::files::WriteText(deathPath_, engine::json::Dump(deathLeaderboard, true), &error)) {
        Log::Error("[死亡榜] 保存失败: " + error);
        return;
    }
    Log::InfoF("[死亡记录] 存活 {0} 天，总 {1} 条", current_->playerInfo->SurvivalDays(),
               deathLeaderboard.records.size());
}

void SaveStore::ClearGameSave() {
    // Nothing may write the broken museum back until a new one is created.
    gameOver_ = true;
    engine::files::Delete(savePath_);
    engine::files::Delete(deathPath_);
    DialogueSave::Clear();
}

void SaveStore::OnCloudDataLoaded() {
    Log::Info("云存档恢复完成，重新加载死亡榜");
    LoadDeathLeaderboard();
}
