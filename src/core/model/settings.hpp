/*
 * Gathers the tuning values as compile-time constants beside three switches that can change at run
 * time. Being static members, they are read through the type without an instance.
 */
#pragma once
// The game's fixed tuning constants. The three developer switches can be set from the command
// line at start and are then left alone for the rest of the process.

struct SettingsColor {
    // The constants below give the channels as fractions from 0 to 1.
    float r = 0, g = 0, b = 0, a = 0;
};

struct Settings {
    static constexpr int miniMapTexSize = 500;
    static constexpr int warehouseWidth = 8;
    static constexpr int warehouseHeight = 6;
    static constexpr int initialSealValue = 50;
    static constexpr int maxSealValue = 100;
    static constexpr float sealAttenuationCoefficient = 0.3f;
    static constexpr float sealLevelCoefficient = 0.01f;
    static constexpr int deductSeal = 30;
    static constexpr int recoverSan = 30;
    static constexpr int rewardSan = 30;
    static constexpr int startCoin = 0;
    static constexpr int maxRefreshTaskCount = 1;
    static constexpr int maxRewardSanCount = 1;
    static constexpr const char* AddSanKey = "Ad_AddSan";
    static constexpr int sanRewardDailyMaxCount = 3;
    // The float divisor is needed, since 10 / 255 in integers would be 0; here it gives about
    // 0.039.
    static constexpr SettingsColor shrinkCoilGlobalLightColor{10 / 255.0f, 9 / 255.0f, 9 / 255.0f,
                                                              205 / 255.0f};
    static constexpr SettingsColor normalGlobalLightColor{84 / 255.0f, 80 / 255.0f, 80 / 255.0f,
                                                          205 / 255.0f};
    // Plain variables without a lock, so they must be set before other threads read them.
    static inline bool triggerGaze = false;
    static inline bool invincible = false;
    static inline bool debug = false;
    static constexpr int AD_FREE_KILL_MONSTER = 3;
    static constexpr int PLAYER_LIFE_LOSS_MULTIPLIER = 10;
    static constexpr float HP_LOSS_INTERVAL = 1.5f;
    static constexpr int POISON_HP_LOSS = 1;
    // Independent of ARCHIVE_VER; changing one leaves the other as it is.
    static constexpr const char* version = "1.0.2";
    static constexpr const char* ARCHIVE_VER = "1.2";
};
