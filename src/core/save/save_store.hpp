#pragma once
// The save file and the death leaderboard file, and the rules that read, write and replace them.
// The save manager component owns one store and forwards to it; tests and the developer tool
// use a store directly on a directory of their own.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/player/death_leaderboard.hpp"
#include "engine/base/json_record.hpp"

class SaveData;
class PlayerInfo;

class SaveStore {
  public:
    static constexpr const char* SAVE_FILE = "game_save.json";
    static constexpr const char* DEATH_FILE = "death_leaderboard.json";
    // Shown to the player when the save cannot be written (the reason goes to the log).
    static constexpr const char* kWriteFailedNotice = "存档无法写入，本次进度暂未保存";
    // Shows kWriteFailedNotice to the player; set by the game's wiring (a toast), empty in tools.
    static std::function<void(const std::string&)>& WriteFailureNotice();

    // The files live in dataDir; without one, in the game's data directory.
    SaveStore();
    explicit SaveStore(std::filesystem::path dataDir);
    // Explicit file paths (the developer tool reads a save wherever it lies).
    SaveStore(std::filesystem::path savePath, std::filesystem::path deathPath);
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // The save in play; nullptr until the first load or creation.
    SaveData* CurrentSave() const { return current_.get(); }
    // Created empty with the store and never replaced, only refilled or cleared.
    DeathLeaderboard deathLeaderboard;
    // True after a load found no save file; false after a successful load.
    bool IsNewGame = false;

    const std::filesystem::path& SavePath() const { return savePath_; }
    const std::filesystem::path& DeathPath() const { return deathPath_; }
    // Where the last unreadable save file was moved, if one was.
    const std::optional<std::filesystem::path>& LastBrokenSaveCopy() const { return lastBrokenCopy_; }
    // Why the last load gave no save ("" after a successful load).
    const std::string& LastLoadError() const { return lastLoadError_; }
    // The game moves an unreadable save aside; a tool that only inspects a file turns it off.
    void SetMoveAsideUnreadable(bool move) { moveAsideUnreadable_ = move; }

    // Reads and installs the save. nullptr when there is none or it cannot be read; an unreadable
    // file is first moved aside (game_save.json.broken-<UTC time>) so that a new game never
    // overwrites it.
    SaveData* LoadCurrentGame();
    // Writes the current save; nothing without one. False when the write failed.
    bool SaveCurrentGame();
    // A new curator; without extend also a whole new museum. Saves.
    SaveData& CreateNewGame(bool extend);
    void CreateNewGameInfo(int mapId, PlayerInfo& playerInfo);
    void CreateNewMuseumInfo();

    void LoadDeathLeaderboard();
    // Records the current curator in the death leaderboard and writes its file.
    void OnPlayerDeath();
    // The game is over: the save, the death file and the dialogue marks go, and no save is
    // written again until a new museum is created.
    void ClearGameSave();
    bool IsGameOver() const { return gameOver_; }
    void OnCloudDataLoaded();

    // Keeps a record's JSON text under key in the current save (memory only).
    template <class M>
    void SaveExtraModule(const std::string& key, const M& data);

    // The text the game writes for the current save, after the before-save hooks; "" without one.
    std::string CurrentSaveText();
    // The text of a save as it stands.
    static std::string ToText(const SaveData& save);

  private:
    void MoveAsideBrokenSave();
    void RemoveStaleTempFiles();
    void InstallSave(std::unique_ptr<SaveData> save);

    std::filesystem::path savePath_;
    std::filesystem::path deathPath_;
    std::unique_ptr<SaveData> current_;
    std::optional<std::filesystem::path> lastBrokenCopy_;
    std::string lastLoadError_;
    bool moveAsideUnreadable_ = true;
    bool writeFailureNoticed_ = false;
    bool gameOver_ = false;
};
