#pragma once
// Short access to the save in play and the run-wide flags of this process.
//
// The accessors read through the save store bound with Bind() (the save manager binds its
// store when it is created). Without a bound store or a current save, the record accessors
// return nullptr and the value accessors 0; setters then change nothing.
// ResetAll() puts every flag back to its starting value and unbinds the store, so a test can
// start from a clean process state in one call.
#include <map>
#include <vector>

#include "core/model/config_enums.hpp"
#include "core/model/player_info.hpp"
#include "engine/base/json_record.hpp"

class SaveStore;
class SaveData;
class GameInfo;
class MuseumInfo;
class DailyAdLimitData;
class DeathLeaderboard;
class Inventory;
class SerializableIntIntArrDict;
class BoothInstance;  // a display case of the museum scene

class GameData {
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

    // ---- run-wide flags, not saved ----
    static inline bool reconnectToRuins = false;
    static inline bool IsCombat = false;
    static inline int combatSpeedIndex = 0;
    static inline int unLockCombatSpeedIndex = 0;
    static inline float moveSpeedMul = 1;
    static inline float searchSpeedMul = 1;
    static inline bool oneClickPickup = false;
    static inline bool needPollutionStory = false;
    static inline bool exploredBackMuseum = false;
    static inline bool hasCheckLogin = false;
    // Filled by the museum's booth manager; it must clear them when its scene goes away.
    static inline std::map<int, BoothInstance*> boothInstanceDic;
    static inline std::map<BoothType, std::vector<BoothInstance*>> boothsByType;
    static inline std::map<int, std::vector<BoothInstance*>> boothsByUnlockGroup;
};
