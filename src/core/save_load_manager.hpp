/*
 * A thin front for the one SaveStore it owns: calls are forwarded unchanged, and the manager's own
 * state is just a subscription flag. The load sequence in SceneControllerManager uses it in order:
 * LoadCurrentGame, CreateNewGame if that gave null, then IsNewGame to pick the scene.
 */
#pragma once
// The save manager of the persistent scene: owns the save store, binds it to GameData, and
// reloads the death leaderboard after a cloud restore. Every rule lives in SaveStore.
#include <filesystem>
#include <memory>
#include <string>

#include "core/save/save_data.hpp"
#include "core/save/save_store.hpp"
#include "core/singleton_component.hpp"

class SaveLoadManager : public SingletonComponent<SaveLoadManager> {
  public:
    static constexpr const char* SAVE_FILE = SaveStore::SAVE_FILE;
    static constexpr const char* DEATH_FILE = SaveStore::DEATH_FILE;

    SaveLoadManager();
    ~SaveLoadManager() override;

    // store_ is set in the constructor and not replaced, so this reference holds as long as the
    // manager lives.
    SaveStore& Store() { return *store_; }
    // May be null when no save is loaded, so test it before use.
    SaveData* CurrentSave() const { return store_->CurrentSave(); }
    DeathLeaderboard& deathLeaderboard() { return store_->deathLeaderboard; }
    bool IsNewGame() const { return store_->IsNewGame; }
    const std::filesystem::path& SavePath() const { return store_->SavePath(); }
    const std::filesystem::path& DeathPath() const { return store_->DeathPath(); }

    SaveData* LoadCurrentGame() { return store_->LoadCurrentGame(); }
    bool SaveCurrentGame() { return store_->SaveCurrentGame(); }
    SaveData& CreateNewGame(bool extend) { return store_->CreateNewGame(extend); }
    void CreateNewGameInfo(int mapId, PlayerInfo& playerInfo) {
        store_->CreateNewGameInfo(mapId, playerInfo);
    }
    void CreateNewMuseumInfo() { store_->CreateNewMuseumInfo(); }
    void LoadDeathLeaderboard() { store_->LoadDeathLeaderboard(); }
    void OnPlayerDeath() { store_->OnPlayerDeath(); }
    void ClearGameSave() { store_->ClearGameSave(); }
    void OnCloudDataLoaded() { store_->OnCloudDataLoaded(); }
    // Defined in the header because a template body must be visible wherever it is instantiated.
    template <class M>
    void SaveExtraModule(const std::string& key, const M& data) {
        store_->SaveExtraModule(key, data);
    }

  protected:
    void OnSingletonAwake() override;
    void OnDestroy() override;

  private:
    std::unique_ptr<SaveStore> store_;
    // True between the subscribe in awake and the unsubscribe in OnDestroy, so the handler is
    // removed only if it was added.
    bool subscribed_ = false;
};
