#pragma once
// Short access to the save in play and the run-wide flags of this process.
//
// The accessors read through the save store bound with Bind() (the save manager binds its
// store when it is created). Without a bound store or a current save, the record accessors
// return nullptr and the value accessors 0; setters then change nothing.
// ResetAll() puts every flag back to its starting value and unbinds the store, so a test can
// start from a clean process state in one call.
#include "core/model/config_enums.hpp"
#include "core/model/run_flags.hpp"
#include "core/player/player_info.hpp"
#include "engine/base/json_record.hpp"
#include "ruins/model/dungeon_generator.hpp"

class SaveStore;
class SaveData;
class GameInfo;
class MuseumInfo;
class DailyAdLimitData;
class DeathLeaderboard;
class Inventory;
class SerializableIntIntArrDict;

class GameData : public RunFlags {
  public:
    GameData() = delete;

    static void Bind(SaveStore* store);
    // Unbinds only when this store is the bound one.
    static void Unbind(SaveStore* store);
    static SaveStore* Store();
    static void ResetAll();

    // ---- the current save ----
    static SaveData* Save();
    static PlayerInfo* player();
    static GameInfo* gameInfo();  // nullptr while no run is in progress
    static MuseumInfo* museumInfo();
    static DailyAdLimitData* dailyAdLimitData();
    static const DeathLeaderboard* deathLeaderboard();
    static Inventory* GetPlayerInventory();  // the backpack
    static Inventory* GetMuseumInventory();  // the warehouse
    static SerializableIntIntArrDict* GetTaskConditionDic();
    static ::PlayerProps* PlayerProps();
    // A run is in progress and its circle is shrinking.
    static bool IsShrinkCoil();

    // Stored unchanged: no clamping and no event.
    static float SealValue();
    static void SetSealValue(float value);
    static int PlayerLevel();
    static engine::Vector3 playerWorldPos();
    static Direction playerDirection();
    // Setting re-checks the curator's level.
    static int SurvivalDays();
    static void SetSurvivalDays(int days);
    // Stored unchanged, even below 0; the clamped changes go through PlayerInfo.
    static int SanValue();
    static void SetSanValue(int value);
    static float HpValue();
    static float Coin();
    static void SetCoin(float value);

    // The current run's map is advert-free by the museum's purified exhibits.
    static bool IsAdFreeExperience();
    // GetRandomSpawnPosAvoidCell over the current save's run (no occupied cells without one).
    static engine::Vector3 GetRandomSpawnPosAvoidCell(engine::Vector3 center, Vector2Int playerGridPos,
                                                      float minRadius, float maxRadius);

    // The run-wide flags (RunFlags) are reached through GameData as well.
};
