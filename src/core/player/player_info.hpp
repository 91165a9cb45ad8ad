#pragma once
// The record of the current curator: days survived, sanity and health, attack values, coins,
// the backpack, the prop slots and whether the curator is resting or out exploring.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/model/config_rows.hpp"
#include "core/model/player_props.hpp"
#include "core/model/serializable_dicts.hpp"
#include "core/player/seal_daily_result.hpp"
#include "engine/base/json_record.hpp"
#include "items/model/inventory.hpp"

class DeathLeaderboard;

enum class PlayerBehaviorStatus : int { 休整 = 0, 探索 = 1 };
SM_JSON_ENUM_RANGE(PlayerBehaviorStatus, 休整, 探索)
// How a day in the museum ends.
enum class SettleType : int { 躺平 = 0, 休整 = 1 };
SM_JSON_ENUM_RANGE(SettleType, 躺平, 休整)
enum class PlayerSanState : int { Good = 0, Confused = 1, NearBreakdown = 2 };
SM_JSON_ENUM_RANGE(PlayerSanState, Good, NearBreakdown)
// The explorer's facing.
enum class Direction : int { up = 0, down = 1, left = 2, right = 3, none = 4 };
SM_JSON_ENUM_RANGE(Direction, up, none)

class PlayerInfo {
  public:
    int _survivalDays = 0;
    // Completed sacrifice tasks per task level (RecordTaskFinish).
    SerializableIntIntDict taskFinishCount;
    int layFlatDays = 0;
    int sanValue = 0;
    int maxSanValue = 0;
    float coin = 0;
    int level = 0;
    float hpValue = 0;
    float maxHpValue = 0;
    float atkValue = 0;
    float atkSpeedValue = 0;
    Inventory inventory;
    engine::Vector3 playerWorldPos;
    Direction playerDirection = Direction::up;
    PlayerProps playerProps;
    std::string uid;
    std::string createTime;
    int curSelectMapId = -1;
    int _Ad_freeTaskProgress = 0;
    PlayerBehaviorStatus behaviorStatus = PlayerBehaviorStatus::休整;

    SM_JSON_FIELDS(_survivalDays, taskFinishCount, layFlatDays, sanValue, maxSanValue, coin, level, hpValue,
                   maxHpValue, atkValue, atkSpeedValue, inventory, playerWorldPos, playerDirection,
                   playerProps, uid, createTime, curSelectMapId, _Ad_freeTaskProgress, behaviorStatus)

    // Fills a new curator from the level row of day 1; the arguments are not used.
    void CreateNew(int width = 0, int height = 0);
    void ClearState();

    int SurvivalDays() const { return _survivalDays; }
    void SetSurvivalDays(int days);
    void CheckUpgrade();
    void StartRest(SettleType settleType);

    void AddSanValue(float value);
    void AddHpValue(int value, bool isNotice);
    void RecoverHp();
    void TakeDamage(int damage);
    // Sanity cost of opening a container; returns the remaining sanity.
    int ReduceSumValueByBoxDetails(const BoxDetails& boxDetails, int& reduceSan);

    PlayerSanState GetPlayerStates() const { return GetPlayerStates(sanValue); }
    PlayerSanState GetPlayerStates(int san) const;
    PlayerLevelDes GetLevelDes() const;
    // "第{0}任馆主": the curator's ordinal in the museum's succession.
    std::string Name() const;

    float TotalHp() const;
    float TotalAtk() const;
    float TotalAtkSpeed() const;

    int Ad_freeTaskProgress() const { return _Ad_freeTaskProgress; }
    void SetAd_freeTaskProgress(int value);
    bool TryNoAd();

    // A completed sacrifice task counted under its level, so that death records carry real counts.
    void RecordTaskFinish(int taskLevel);

    // With the museum's current stage multiplier.
    static SealDailyResult CalculateDailySealChange(int survivalDays, float sealStageBonus,
                                                    float totalSealLevel);
    static SealDailyResult CalculateDailySealChange(int survivalDays, float sealStageBonus,
                                                    float totalSealLevel, float stageMultiplier);

    // Copies the explorer's position and facing while an explorer exists (see explorerSnapshot).
    void OnBeforeSave();
    // Rebuilds the backpack's cells; a resting curator's save drops its run record.
    void OnAfterLoad();

    // The explorer's state for the save, provided by the explorer while it exists in the ruins
    // scene; empty (or returning nothing) in the museum.
    struct ExplorerSnapshot {
        engine::Vector3 position;
        Direction direction = Direction::up;
    };
    static inline std::function<std::optional<ExplorerSnapshot>()> explorerSnapshot;

    // The rest of the save in play, as far as the record reads it: the current curator, the
    // dead curators and the exhibits standing in the museum. The save layer binds it
    // (GameData::Bind); unbound, there is no current curator, no dead one and no exhibit.
    struct SaveContext {
        std::function<const PlayerInfo*()> currentPlayer;
        std::function<const DeathLeaderboard*()> deathLeaderboard;
        std::function<std::vector<const ItemProperty*>()> exhibits;
    };
    static inline SaveContext saveContext;
    static const PlayerInfo* CurrentPlayer();
    static const DeathLeaderboard* CurrentDeathLeaderboard();
};
