#pragma once
// The rows of the configuration tables: read-only content loaded at start.
// Every row is a JSON record so the import step can write it and the game can read it back.
#include <array>
#include <concepts>
#include <string>
#include <vector>

#include "core/model/config_enums.hpp"
#include "engine/base/json_record.hpp"

// A weighted entry: one code and a weight, drawn by Utility::SelectItemByWeight.
template <class T>
concept IWeighted = requires(const T& t) {
    { t.weight() } -> std::convertible_to<int>;
};

#define SM_WEIGHTED_ENTRY(Name)                                     \
    struct Name {                                                   \
        int code = 0;                                               \
        int _weight = 100;                                          \
        int weight() const { return _weight; }                      \
        SM_JSON_FIELDS(code, _weight)                               \
        friend bool operator==(const Name&, const Name&) = default; \
    }

SM_WEIGHTED_ENTRY(AppearItems);    // item kinds in a container kind
SM_WEIGHTED_ENTRY(AppearAffix);    // affixes an item kind may get
SM_WEIGHTED_ENTRY(AppearRuins);    // container kinds (of a map level, or dropped by a monster)
SM_WEIGHTED_ENTRY(AppearMonster);  // normal monsters of a map level
SM_WEIGHTED_ENTRY(AppearBoss);     // bosses of a map level
#undef SM_WEIGHTED_ENTRY

// ---- items -----------------------------------------------------------------------------------

struct PropDetails {
    int code = 0;
    PropType propType = PropType::恢复san值;
    int sanValue = 0;
    std::string des;
    PropUseType propUseType = PropUseType::主动使用;
    SM_JSON_FIELDS(code, propType, sanValue, des, propUseType)
};

struct ItemDetails {
    int code = 0;
    ItemQuality quality = ItemQuality::普通物品;
    std::string itemName;
    std::string description;
    int sealLevel = 0;
    ItemType itemType = ItemType::垃圾;
    PropDetails propDetails;
    bool isOverlay = false;
    BoothType boothType = BoothType::NONE;
    float price = 0;
    float interest = 0;
    float loadTime = 0;
    std::string prefab;        // view template by shape, "Prefabs/Item/类型N"
    std::string rotatePrefab;  // not read by the game logic
    std::string bgSprite;      // background picture by quality
    std::string matrixSprite;  // picture in a grid; drawn from the name when empty
    std::string icon;          // icon in panels; drawn from the name when empty
    int width = 1;
    int height = 1;
    int minSealValue = 0;
    int maxSealValue = 0;
    bool authenticate = false;
    std::vector<AppearAffix> affixs;
    MatrixType matrixType = MatrixType::类型1;
    // Allocated with every row and never read; kept out of the tables' files.
    std::array<std::array<int, 10>, 10> occupyMatrix{};

    SM_JSON_FIELDS(code, quality, itemName, description, sealLevel, itemType, propDetails, isOverlay,
                   boothType, price, interest, loadTime, prefab, rotatePrefab, bgSprite, matrixSprite, icon,
                   width, height, minSealValue, maxSealValue, authenticate, affixs, matrixType)
};

struct AffixDetails {
    int id = 0;
    std::string name;
    AffixPolarity affixPolarity = AffixPolarity::Positive;
    AffixEffect affixEffect = AffixEffect::Attack;
    float minValue = 0;
    float maxValue = 0;
    int mapId = 0;  // PurifyMap rows: the map whose containers it purifies
    SM_JSON_FIELDS(id, name, affixPolarity, affixEffect, minValue, maxValue, mapId)
};

// One rolled affix of an item instance.
struct AffixData {
    int id = 0;
    float value = 0;
    SM_JSON_FIELDS(id, value)
    friend bool operator==(const AffixData&, const AffixData&) = default;
};

// ---- containers ------------------------------------------------------------------------------

struct BoxDetails {
    int code = 0;
    std::string boxName;
    int level = 0;
    RuinsQuality ruinsQuality = RuinsQuality::净化;
    std::string description;
    int minimumQuantity = 0;
    int maximumQuantity = 0;
    bool isFillInItems = false;
    std::vector<AppearItems> items;
    int minimumSan = 0;
    int maximumSan = 0;
    double gazeProbability = 0;
    bool needPlayAdvertising = false;
    bool justOnceInLevel = false;
    int playerLevelLimit = 0;
    std::string prefabPath;
    int width = 8;
    int height = 6;

    // San cost range for a curator of the given level: below the safe level the cost grows.
    int SanFactor(int playerLevel) const {
        int f = playerLevelLimit - playerLevel + 1;
        return f < 1 ? 1 : f;
    }
    int MinimumSan(int playerLevel) const { return minimumSan * SanFactor(playerLevel); }
    int MaximumSan(int playerLevel) const { return maximumSan * SanFactor(playerLevel); }
    std::string GetSanValueStr(int playerLevel) const {
        return std::to_string(MinimumSan(playerLevel)) + "-" + std::to_string(MaximumSan(playerLevel));
    }

    SM_JSON_FIELDS(code, boxName, level, ruinsQuality, description, minimumQuantity, maximumQuantity,
                   isFillInItems, items, minimumSan, maximumSan, gazeProbability, needPlayAdvertising,
                   justOnceInLevel, playerLevelLimit, prefabPath, width, height)
};

// ---- maps ------------------------------------------------------------------------------------

struct MapLevelDetails {
    int code = 0;
    int mapCode = 0;
    int createWidth = 0;
    int createHeight = 0;
    int exitQuantity = 0;
    int maxRooms = 0;
    int roomMinSize = 0;
    int roomMaxSize = 0;
    int roomAttempts = 0;
    int levelMaxRuinsQuantity = 0;
    int roomMinRuinsQuantity = 0;
    int roomMaxRuinsQuantity = 0;
    int playerStage = 0;
    std::vector<AppearRuins> ruins;
    std::vector<AppearMonster> monsters;
    std::vector<AppearBoss> bosses;
    int exitNeedClearMonsterQuantity = 0;
    std::string combatBgPath;
    SM_JSON_FIELDS(code, mapCode, createWidth, createHeight, exitQuantity, maxRooms, roomMinSize, roomMaxSize,
                   roomAttempts, levelMaxRuinsQuantity, roomMinRuinsQuantity, roomMaxRuinsQuantity,
                   playerStage, ruins, monsters, bosses, exitNeedClearMonsterQuantity, combatBgPath)
};

struct MapDetails {
    int code = 0;
    std::string mapName;
    std::string description;
    int unlockPlayerlLevel = 0;
    std::vector<MapLevelDetails> mapLevelDetails;
    SM_JSON_FIELDS(code, mapName, description, unlockPlayerlLevel, mapLevelDetails)
};

// ---- monsters --------------------------------------------------------------------------------

struct MonsterDetails {
    int code = 0;
    std::string name;
    std::string desc;
    MonsterType monsterType = MonsterType::Normal;
    float scale = 1;
    float atkRange = 0;
    int atk = 0;
    float atkSpeed = 0;
    int hp = 0;
    MonsterAttackType attackType = MonsterAttackType::Passive;
    int sanReward = 0;
    int hpReward = 0;
    float sanProbability = 0;
    std::vector<AppearRuins> boxs;
    std::string prefabPath;
    std::string combatPrefabPath;
    SM_JSON_FIELDS(code, name, desc, monsterType, scale, atkRange, atk, atkSpeed, hp, attackType, sanReward,
                   hpReward, sanProbability, boxs, prefabPath, combatPrefabPath)
};

// ---- curator levels and successor titles -----------------------------------------------------

struct PlayerDetails {
    int code = 0;
    int Level = 0;
    PlayerLevelDes playerLevelDes = PlayerLevelDes::凡人;
    int survivalDays = 0;  // first survival day of this level
    int sanValue = 0;
    int inventoryWidth = 0;
    int inventoryHeight = 0;
    int propCapacity = 0;
    int hp = 0;
    int atk = 0;
    float atkSpeed = 0;
    SM_JSON_FIELDS(code, Level, playerLevelDes, survivalDays, sanValue, inventoryWidth, inventoryHeight,
                   propCapacity, hp, atk, atkSpeed)
};

struct CuratorCondition {
    CuratorConditionType type = CuratorConditionType::None;
    int value = 0;
    std::string referenceField;  // EqualsField: the name of another counter of the record

    // Reads a condition text such as ">=10", "=survivalDays", "ALL" or "NONE".
    static CuratorCondition Parse(const std::string& input);

    SM_JSON_FIELDS(type, value, referenceField)
    friend bool operator==(const CuratorCondition&, const CuratorCondition&) = default;
};

struct CuratorDetails {
    int code = 0;
    std::string name;
    int nameIndex = 0;
    CuratorCondition survivalDays;
    CuratorCondition lyingCount;
    CuratorCondition sTaskCount;
    std::string comment;
    SM_JSON_FIELDS(code, name, nameIndex, survivalDays, lyingCount, sTaskCount, comment)
};

// ---- system rewards --------------------------------------------------------------------------

struct SystemRewardItem {
    int id = 0;  // item code
    int quantity = 0;
    SM_JSON_FIELDS(id, quantity)
    friend bool operator==(const SystemRewardItem&, const SystemRewardItem&) = default;
};

struct RewardDetails {
    int id = 0;
    std::string name;
    SystemRewardType systemRewardType = SystemRewardType::评价奖励;
    int coin = 0;
    std::string content;
    std::vector<SystemRewardItem> systemRewardItems;
    SM_JSON_FIELDS(id, name, systemRewardType, coin, content, systemRewardItems)
};

// ---- sacrifice tasks -------------------------------------------------------------------------

struct TaskConditionDetails {
    int conditionId = 0;
    int code = 0;  // item code asked for
    int quantity = 0;
    SM_JSON_FIELDS(conditionId, code, quantity)
    friend bool operator==(const TaskConditionDetails&, const TaskConditionDetails&) = default;
};

struct TaskDetails {
    int code = 0;
    int level = 0;
    int playerLevel = 0;
    std::vector<TaskConditionDetails> taskConditionDetails;
    int sealRewardValue = 0;
    int sanRewardValue = 0;

    // Two distinct conditions drawn at random (fewer when the task has fewer).
    std::vector<TaskConditionDetails> GetRandomTwoDetails() const;

    SM_JSON_FIELDS(code, level, playerLevel, taskConditionDetails, sealRewardValue, sanRewardValue)
};

// ---- dialogue --------------------------------------------------------------------------------

struct DialogueNode {
    int id = 0;
    std::string text;
    int preId = 0;
    int nextId = 0;  // 0 ends the dialogue
    DialogueActorType actorType = DialogueActorType::NPC;
    std::string actorName;
    std::string portrait;  // speaker picture name
    SM_JSON_FIELDS(id, text, preId, nextId, actorType, actorName, portrait)
};

// ---- booth areas -----------------------------------------------------------------------------

struct BoothAreaDetails {
    int index = 0;
    BoothArea boothArea = BoothArea::左区域地面展馆;
    int unlockCoins = 0;
    SM_JSON_FIELDS(index, boothArea, unlockCoins)
};
