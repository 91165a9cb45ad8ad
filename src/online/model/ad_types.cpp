/*
 * Converts unlock features and reward types to names, and feature names back to values, through
 * tables indexed by the enum's number.
 */
#include "online/model/ad_types.hpp"

#include <array>

namespace {
// The order must follow the enum: index 3 is "MoveSpeed1_5x" because its value is 3.
constexpr std::array<const char*, 8> kFeatureNames{"BattleSpeed2x",  "BattleSpeed3x", "BattleSpeed4x",
                                                   "MoveSpeed1_5x",  "MoveSpeed2x",   "SearchSpeed_1_5x",
                                                   "SearchSpeed_2x", "OneClickPickup"};
constexpr std::array<const char*, 3> kRewardTypeNames{"AddSan", "RefreshTask", "UnlockFeature"};
}  // namespace

const char* UnlockFeatureName(UnlockFeature feature) {
    // A negative value becomes a huge index here and so also yields "?".
    auto i = static_cast<size_t>(feature);
    return i < kFeatureNames.size() ? kFeatureNames[i] : "?";
}

std::optional<UnlockFeature> ParseUnlockFeature(std::string_view name) {
    for (size_t i = 0; i < kFeatureNames.size(); ++i)
        if (name == kFeatureNames[i]) return static_cast<UnlockFeature>(i);
    return std::nullopt;
}

const char* RewardTypeName(RewardType type) {
    auto i = static_cast<size_t>(type);
    return i < kRewardTypeNames.size() ? kRewardTypeNames[i] : "?";
}
