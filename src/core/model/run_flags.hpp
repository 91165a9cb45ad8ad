#pragma once
// The run-wide flags of this process: not saved, reset with the game's state. They sit below
// the records so that a rule of any subsystem can raise one (GameData exposes them too).
#include <map>
#include <vector>

#include "core/model/config_enums.hpp"

class BoothInstance;  // a display case of the museum scene

struct RunFlags {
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

    // Every flag back to its starting value.
    static void ResetFlags() {
        reconnectToRuins = false;
        IsCombat = false;
        combatSpeedIndex = 0;
        unLockCombatSpeedIndex = 0;
        moveSpeedMul = 1;
        searchSpeedMul = 1;
        oneClickPickup = false;
        needPollutionStory = false;
        exploredBackMuseum = false;
        hasCheckLogin = false;
        boothInstanceDic.clear();
        boothsByType.clear();
        boothsByUnlockGroup.clear();
    }
};
