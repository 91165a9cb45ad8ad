#pragma once
// The rules behind advert rewards: whether the San offer may ask for an advert now, and what
// one reward changes in the save.
#include <optional>
#include <string>

#include "online/model/ad_types.hpp"

class SaveData;

namespace ad_rewards {

inline constexpr const char* kSanOfferText = "观看一段视频，获得神灵祝福恢复san值";
inline constexpr const char* kSanDailyLimitText = "今日 San 奖励已达上限";
inline constexpr const char* kSanDayUsedText = "今日获取过奖励";

// The hint that refuses the San offer, or nullopt when the advert may be requested. The UTC
// day allows uses while at most sanRewardDailyMaxCount have been counted (so one more than
// that in all); the in-game day allows maxRewardSanCount.
std::optional<std::string> SanOfferRefusal(SaveData& save);

// Applies one reward to the save and returns the hint to show ("" for none).
std::string Apply(const RewardData& reward, SaveData& save);

}  // namespace ad_rewards
