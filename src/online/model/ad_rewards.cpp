/*
 * Decides whether a San advert may be requested and writes a granted reward into the save.
 * SanOfferRefusal tests the counts and Apply raises them without testing, so the caller must ask
 * first.
 */
#include "online/model/ad_rewards.hpp"

#include "core/model/event_handler.hpp"
#include "core/model/settings.hpp"
#include "core/save/save_data.hpp"
#include "online/model/ad_unlock_system.hpp"

namespace ad_rewards {

std::optional<std::string> SanOfferRefusal(SaveData& save) {
    if (!save.dailyAdLimit) save.dailyAdLimit.emplace();
    if (!save.dailyAdLimit->CanUse(Settings::AddSanKey, Settings::sanRewardDailyMaxCount))
        return std::string(kSanDailyLimitText);
    // A save without a museum skips this second test.
    if (save.museumInfo && save.museumInfo->rewardSanCount >= Settings::maxRewardSanCount)
        return std::string(kSanDayUsedText);
    return std::nullopt;
}

std::string Apply(const RewardData& reward, SaveData& save) {
    switch (reward.type) {
        case RewardType::AddSan:
            // Both San counters rise together, the in-game day's here and the daily limit's below.
            if (save.museumInfo) save.museumInfo->rewardSanCount += 1;
            if (save.playerInfo) save.playerInfo->AddSanValue(static_cast<float>(reward.amount));
            if (!save.dailyAdLimit) save.dailyAdLimit.emplace();
            save.dailyAdLimit->AddUse(Settings::AddSanKey);
            return "获取San奖励成功";
        case RewardType::RefreshTask:
            // Counted before the event, so its listeners already see the new number.
            if (save.museumInfo) save.museumInfo->usedRefreshCount += 1;
            EventHandler::CallRewardRefreshTask();
            return "刷新任务成功";
        case RewardType::UnlockFeature:
            return AdUnlockSystem::Instance().OnWatchAdForFeature(reward.unlockFeature) ? "解锁进度 +1" : "";
    }
    // Reached only by a value outside the enum.
    return "";
}

}  // namespace ad_rewards
