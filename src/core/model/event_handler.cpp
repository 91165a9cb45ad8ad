#include "core/model/event_handler.hpp"

void EventHandler::ClearAll() {
    SaveDataLoadSuccessEvent.Clear();
    AfterSceneLoadFadeInEvent.Clear();
    BeforeSceneUnloadFadeOutEvent.Clear();
    AfterSceneLoadEvent.Clear();
    BeforeSceneUnloadEvent.Clear();
    AfterMapLoadSucEvent.Clear();
    NearMapExitEvent.Clear();
    FarFromMapExitEvent.Clear();
    UpdatePlayerInfoEvent.Clear();
    UpdateSanUIEvent.Clear();
    UpdateSealValueEvent.Clear();
    UpdateBoothEvent.Clear();
    SanValueZeroEvent.Clear();
    HpValueZeroEvent.Clear();
    ShowExitEvent.Clear();
    MiniMapTexChange.Clear();
    StartShrinkTheCircleEvent.Clear();
    TodayTaskUpdateEvent.Clear();
    RewardRefreshTask.Clear();
    UpdateTaskEvent.Clear();
    UpdatePlayerProps.Clear();
    TriggerPassivityPropEvent.Clear();
    BackMuseumEvent.Clear();
    AfterSaveDataLoadSuc.Clear();
    TapTapReward.Clear();
    TapTapForumMessageUpdate.Clear();
    ExploreLogUpdate.Clear();
    TriggerStartCombatEvent.Clear();
    OnAdUnlockChanged.Clear();
    OnPrivilegeChanged.Clear();
    OnLoadCloudDataLoadSucceed.Clear();
    OnNewDay.Clear();
    OnInventoryUpdate.Clear();
}
