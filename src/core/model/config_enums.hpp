#pragma once
// Enumerations that the configuration rows carry. Stored and compared as integers;
// the member names are the texts the game shows where a name is shown.
// Other code uses these rather than declaring its own copies.

#include "engine/base/json_record.hpp"

// Item kinds
enum class ItemQuality : int { 普通物品 = 0, 非凡道具 = 1, 禁忌道具 = 2, 圣级物品 = 3, 神话物品 = 4 };
SM_JSON_ENUM_RANGE(ItemQuality, 普通物品, 神话物品)
// The name the player sees: the enumerator's own text ("普通物品" outside the range).
constexpr const char* ItemQualityName(ItemQuality q) {
    constexpr const char* kNames[] = {"普通物品", "非凡道具", "禁忌道具", "圣级物品", "神话物品"};
    const int i = static_cast<int>(q);
    return i >= 0 && i < 5 ? kNames[i] : kNames[0];
}
enum class ItemType : int { 垃圾 = 0, 道具 = 1, 展品 = 2, 材料 = 3 };
SM_JSON_ENUM_RANGE(ItemType, 垃圾, 材料)
enum class AffixEffect : int {
    AttackSpeed = 1,
    Attack = 2,
    HP = 3,
    ExhibitIncome = 4,
    PurifyMap = 5,
    ValueBonus = 6
};
SM_JSON_ENUM_RANGE(AffixEffect, AttackSpeed, ValueBonus)
enum class AffixPolarity : int { Positive = 1, Negative = 2 };
SM_JSON_ENUM_RANGE(AffixPolarity, Positive, Negative)
// The nine item shapes: 1x1, 2x1, 1x2, 3x1, 1x3, 2x2, 3x2, 2x3, 3x3 (width x height).
enum class MatrixType : int { 类型1 = 0, 类型2, 类型3, 类型4, 类型5, 类型6, 类型7, 类型8, 类型9 };
SM_JSON_ENUM_RANGE(MatrixType, 类型1, 类型9)
enum class PropType : int { 恢复san值 = 0, 回城 = 1, 替死 = 2, 抵消注视 = 3 };
SM_JSON_ENUM_RANGE(PropType, 恢复san值, 抵消注视)
enum class PropUseType : int { 主动使用 = 0, 被动使用 = 1 };
SM_JSON_ENUM_RANGE(PropUseType, 主动使用, 被动使用)

// Museum
enum class BoothType : int { 地面展柜 = 0, 左墙展柜 = 1, 右墙展柜 = 2, NONE = 3 };
SM_JSON_ENUM_RANGE(BoothType, 地面展柜, NONE)
enum class BoothArea : int { 左区域地面展馆 = 0, 右区域地面展馆 = 1, 左墙展柜 = 2, 右墙展柜 = 3 };
SM_JSON_ENUM_RANGE(BoothArea, 左区域地面展馆, 右墙展柜)

// Ruins and monsters
enum class RuinsQuality : int { 净化 = 0, 初级 = 1, 中级 = 2, 高级 = 3, 圣级 = 4 };
SM_JSON_ENUM_RANGE(RuinsQuality, 净化, 圣级)
enum class MonsterType : int { Normal = 1, Boss = 2 };
SM_JSON_ENUM_RANGE(MonsterType, Normal, Boss)
enum class MonsterAttackType : int { Passive = 0, Active = 1 };
SM_JSON_ENUM_RANGE(MonsterAttackType, Passive, Active)

// Curator levels and successor titles
enum class PlayerLevelDes : int {
    凡人 = 1,
    非凡者 = 2,
    资深者 = 3,
    守护者 = 4,
    圣者 = 5,
    天使 = 6,
    真神 = 7
};
SM_JSON_ENUM_RANGE(PlayerLevelDes, 凡人, 真神)
enum class CuratorConditionType : int {
    None = 0,
    EqualsValue = 1,
    EqualsField = 2,
    Greater = 3,
    GreaterOrEqual = 4,
    Less = 5,
    LessOrEqual = 6,
    All = 7
};
SM_JSON_ENUM_RANGE(CuratorConditionType, None, All)

// System rewards and dialogue
enum class SystemRewardType : int { 评价奖励 = 1, 分享奖励 = 2 };
SM_JSON_ENUM_RANGE(SystemRewardType, 评价奖励, 分享奖励)
enum class DialogueActorType : int { NPC = 1, Player = 2 };
SM_JSON_ENUM_RANGE(DialogueActorType, NPC, Player)
enum class DialogueTriggerType : int {
    FirstEnterGame = 0,
    FirstEnterExplore = 1,
    ReturnAfterDeath = 2,
    FirstHasBeenExplored = 3,
    ItemFirstPollute = 4
};
SM_JSON_ENUM_RANGE(DialogueTriggerType, FirstEnterGame, ItemFirstPollute)
