/*
 * Ties the save store to the manager's life: awake binds it to GameData and subscribes to the
 * cloud restore, and destroy undoes both.
 */
#include "core/save_load_manager.hpp"

#include "core/model/event_handler.hpp"
#include "core/save/game_data.hpp"

SaveLoadManager::SaveLoadManager() : store_(std::make_unique<SaveStore>()) {}

// Unbinds here too, before store_ is freed, in case OnDestroy did not run.
SaveLoadManager::~SaveLoadManager() { GameData::Unbind(store_.get()); }

void SaveLoadManager::OnSingletonAwake() {
    GameData::Bind(store_.get());
    store_->LoadDeathLeaderboard();
    EventHandler::OnLoadCloudDataLoadSucceed.Subscribe(this, &SaveLoadManager::OnCloudDataLoaded);
    subscribed_ = true;
}

void SaveLoadManager::OnDestroy() {
    if (subscribed_)
        EventHandler::OnLoadCloudDataLoadSucceed.Unsubscribe(this, &SaveLoadManager::OnCloudDataLoaded);
    subscribed_ = false;
    GameData::Unbind(store_.get());
}
