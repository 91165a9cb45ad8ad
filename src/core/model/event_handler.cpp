/*
 * Defines the static events through which parts of the game signal each other, and ties their
 * clearing to the engine's reset. Each event is one object shared by the whole program, with its
 * payload types fixed by the template arguments. During static initialization a hook is registered
 * for the Game stage, and when that hook runs it calls ClearAll, which clears the events one by
 * one.
 */
#include "core/model/event_handler.hpp"

#include "engine/base/reset.hpp"

// Defined here, not inline in the header, so that every program that uses an event links this
// file and with it the reset hook below.
GameEvent<> EventHandler::SaveDataLoadSuccessEvent;
GameEvent<> EventHandler::AfterSceneLoadFadeInEvent;
GameEvent<> EventHandler::BeforeSceneUnloadFadeOutEvent;
GameEvent<> EventHandler::AfterSceneLoadEvent;
GameEvent<> EventHandler::BeforeSceneUnloadEvent;
GameEvent<> EventHandler::AfterMapLoadSucEvent;
GameEvent<> EventHandler::NearMapExitEvent;
GameEvent<> EventHandler::FarFromMapExitEvent;
GameEvent<PlayerInfo&> EventHandler::UpdatePlayerInfoEvent;
GameEvent<int> EventHandler::UpdateSanUIEvent;
GameEvent<MuseumInfo&> EventHandler::UpdateSealValueEvent;
GameEvent<MuseumInfo&> EventHandler::UpdateBoothEvent;
GameEvent<DeathVisualMode> EventHandler::SanValueZeroEvent;
GameEvent<> EventHandler::HpValueZeroEvent;
GameEvent<> EventHandler::ShowExitEvent;
GameEvent<> EventHandler::MiniMapTexChange;
GameEvent<> EventHandler::StartShrinkTheCircleEvent;
GameEvent<> EventHandler::TodayTaskUpdateEvent;
GameEvent<> EventHandler::RewardRefreshTask;
GameEvent<MuseumInfo&> EventHandler::UpdateTaskEvent;
GameEvent<PlayerProps&> EventHandler::UpdatePlayerProps;
GameEvent<PropType> EventHandler::TriggerPassivityPropEvent;
GameEvent<> EventHandler::BackMuseumEvent;
GameEvent<> EventHandler::AfterSaveDataLoadSuc;
GameEvent<TapTapEntryStage> EventHandler::TapTapReward;
GameEvent<int> EventHandler::TapTapForumMessageUpdate;
GameEvent<> EventHandler::ExploreLogUpdate;
GameEvent<Monster&> EventHandler::TriggerStartCombatEvent;
GameEvent<> EventHandler::OnAdUnlockChanged;
GameEvent<> EventHandler::OnPrivilegeChanged;
GameEvent<> EventHandler::OnLoadCloudDataLoadSucceed;
GameEvent<> EventHandler::OnNewDay;
GameEvent<> EventHandler::OnInventoryUpdate;

// The list is kept by hand. A new event needs its definition above and its own line here,
// otherwise whatever it holds survives a reset.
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

namespace {
// The constant is never read, hence maybe_unused; it exists so that its initializer registers the
// hook before the game needs it. Objects in one source file are initialized from top to bottom, so
// the events above are already constructed when this line runs. The lambda captures nothing, as
// ClearAll works only on static members.
[[maybe_unused]] const bool kReset =
    engine::AddResetHook(engine::ResetStage::Game, [] { EventHandler::ClearAll(); });
}  // namespace
