#pragma once
// ConfigManager: every configuration table of the game plus the two rolls that fill a new item
// instance. A plain model object reached through ConfigManager::Instance(); tests replace the
// whole thing in one call (ConfigManager::Reset(), or assign to Instance()).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/config_tables.hpp"

class ConfigManager {
  public:
    SO_BoxConfigs BoxConfigs;
    SO_ItemConfigs ItemConfigs;
    SO_MapConfigs MapConfigs;
    SO_PlayerConfigs PlayerConfigs;
    SO_TaskConfigs TaskConfigs;
    SO_BoothConfig boothConfig;
    SO_CuratorConfigs curatorConfigs;
    SO_MonsterConfigs monsterConfigs;
    SO_AffixConfigs affixConfigs;
    // Held by the system reward screen and the dialogue manager; loaded here with the rest.
    SO_RewardConfigs rewardConfigs;
    SO_DialogueConfig dialogueConfig;

    static ConfigManager& Instance();
    // Empty tables again (tests).
    static void Reset();

    // Seal value of a new instance: uniform from minSealValue to maxSealValue, both included.
    // Unknown item: error "找不到物品ID:{0}" and 0.
    int RandomItemSealValue(int itemId) const;
    // Affixes of a new instance, drawn from the pool; nothing for unknown, non-identifiable
    // kinds or an empty pool (each with its log line).
    std::optional<std::vector<AffixData>> RollAffix(int itemId, const std::vector<AppearAffix>& pool) const;

    // Reads the tables the import step wrote (one JSON file per table, names below).
    // A missing or unreadable file is reported in error and leaves that table empty.
    bool LoadFromDirectory(const std::filesystem::path& dir, std::string* error = nullptr);
    // <exe dir>/content/tables: where the build puts the tables next to the game.
    static std::filesystem::path DefaultContentDir(const std::filesystem::path& exePath);
    // The folder to load: the --content-dir value when one is given, else the content folder
    // next to the running binary (found through /proc/self/exe, else through argv0).
    static std::filesystem::path ResolveContentDir(std::string_view contentDirFlag, std::string_view argv0);

    // File names of the tables inside the content directory.
    static constexpr const char* kBoxFile = "ruins.json";
    static constexpr const char* kItemFile = "item.json";
    static constexpr const char* kMapFile = "map.json";
    static constexpr const char* kPlayerFile = "player.json";
    static constexpr const char* kTaskFile = "task.json";
    static constexpr const char* kBoothFile = "booth.json";
    static constexpr const char* kCuratorFile = "curator.json";
    static constexpr const char* kMonsterFile = "monster.json";
    static constexpr const char* kAffixFile = "affix.json";
    static constexpr const char* kRewardFile = "reward.json";
    static constexpr const char* kDialogueFile = "dialogue.json";
};
