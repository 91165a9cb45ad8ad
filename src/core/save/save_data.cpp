#include "core/save/save_data.hpp"

void SaveData::OnBeforeSave() {
    if (playerInfo) playerInfo->OnBeforeSave();
    if (gameInfo) gameInfo->OnBeforeSave();
    if (museumInfo) museumInfo->OnBeforeSave();
}

void SaveData::OnAfterLoad() {
    if (playerInfo) {
        playerInfo->OnAfterLoad();
        // A resting curator has no run in progress: whatever run record the file held is stale.
        if (playerInfo->behaviorStatus == PlayerBehaviorStatus::休整) gameInfo.reset();
    }
    if (gameInfo) gameInfo->OnAfterLoad();
    if (museumInfo) museumInfo->OnAfterLoad();
}
