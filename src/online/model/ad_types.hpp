#pragma once
// What an advert request asks for: a gate (watching lets an action go ahead) or a list of
// rewards (San, a free task redraw, progress on an unlock line).
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/base/json_record.hpp"

enum class AdRequestType : int { Gate = 0, Reward = 1 };
SM_JSON_ENUM_RANGE(AdRequestType, Gate, Reward)
enum class RewardType : int { AddSan = 0, RefreshTask = 1, UnlockFeature = 2 };
SM_JSON_ENUM_RANGE(RewardType, AddSan, UnlockFeature)
enum class UnlockLine : int { BattleSpeed = 0, MoveSpeed = 1, SearchSpeed = 2, OneClickPickup = 3 };
SM_JSON_ENUM_RANGE(UnlockLine, BattleSpeed, OneClickPickup)
enum class UnlockFeature : int {
    BattleSpeed2x = 0,
    BattleSpeed3x = 1,
    BattleSpeed4x = 2,
    MoveSpeed1_5x = 3,
    MoveSpeed2x = 4,
    SearchSpeed_1_5x = 5,
    SearchSpeed_2x = 6,
    OneClickPickup = 7,
};
SM_JSON_ENUM_RANGE(UnlockFeature, BattleSpeed2x, OneClickPickup)
enum class RewardLimitType : int { AddSan = 0 };
SM_JSON_ENUM_RANGE(RewardLimitType, AddSan, AddSan)

// The enumerator's name ("BattleSpeed2x"), and back; nullopt for an unknown name.
const char* UnlockFeatureName(UnlockFeature feature);
std::optional<UnlockFeature> ParseUnlockFeature(std::string_view name);
const char* RewardTypeName(RewardType type);

struct RewardData {
    RewardType type = RewardType::AddSan;
    int amount = 0;  // San added (AddSan)
    UnlockFeature unlockFeature = UnlockFeature::BattleSpeed2x;
    // Carried with the reward; the caller tests limits before it asks for the advert.
    std::optional<RewardLimitType> limitType;
    int maxPerDay = 0;

    static RewardData San(int amount) {
        return RewardData{.type = RewardType::AddSan, .amount = amount, .limitType = RewardLimitType::AddSan};
    }
    static RewardData RefreshTask() { return RewardData{.type = RewardType::RefreshTask}; }
    static RewardData Unlock(UnlockFeature feature) {
        return RewardData{.type = RewardType::UnlockFeature, .unlockFeature = feature};
    }
};

struct AdRequest {
    AdRequestType requestType = AdRequestType::Reward;
    std::function<void()> OnGatePassed;  // a gate's continuation, run on the main thread
    std::vector<RewardData> rewards;     // a reward's list

    static AdRequest Gate(std::function<void()> onPassed) {
        AdRequest r;
        r.requestType = AdRequestType::Gate;
        r.OnGatePassed = std::move(onPassed);
        return r;
    }
    static AdRequest Reward(std::vector<RewardData> rewards) {
        AdRequest r;
        r.requestType = AdRequestType::Reward;
        r.rewards = std::move(rewards);
        return r;
    }
};
