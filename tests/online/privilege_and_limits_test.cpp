// The no-ads privilege and the daily San offer, on the movable wall clock.
#include <vector>

#include "core/model/settings.hpp"
#include "core/save/save_data.hpp"
#include "engine/base/log.hpp"
#include "online/ad_fixture.hpp"
#include "online/model/ad_rewards.hpp"

namespace {

// Times in these tests are Unix seconds, so a day can be added to a time directly.
constexpr std::int64_t kDay = PrivilegeManager::kSecondsPerDay;
// 2026-03-14 00:00:00 UTC
constexpr std::int64_t kMidnight = 1773446400;

class PrivilegeTest : public AdStateFixture {};

struct DaysCase {
    const char* name;
    std::int64_t expireFromNow;  // 0: none; negative: expired that long ago
    int days;
    std::int64_t expectFromNow;  // expected expiry relative to now; 0: none
};

TEST_F(PrivilegeTest, AddNoAdsDaysExtendsFromTheLaterOfNowAndTheExpiry) {
    // The days are added to whichever is later, now or the expiry. With 3 days left, 7 more give
    // 10. An expiry 2 days in the past is passed over, so 7 more give 7 from now, not 5.
    const std::vector<DaysCase> cases{
        {"3 days left + 7", 3 * kDay, 7, 10 * kDay},
        {"expired + 7", -2 * kDay, 7, 7 * kDay},
        {"none + 1", 0, 1, kDay},
        {"0 days change nothing", 3 * kDay, 0, 3 * kDay},
        {"negative days change nothing", 3 * kDay, -5, 3 * kDay},
    };
    SetClock(kMidnight);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetState();
        // The clock is set again after the reset, so each case starts at kMidnight whatever the
        // reset did to it.
        SetClock(kMidnight);
        auto& privilege = PrivilegeManager::Instance();
        // Zero in the table means no expiry at all, so nothing is stored then. Storing kMidnight +
        // 0 would test an expiry at this very second instead.
        if (c.expireFromNow != 0) privilege.KeepLaterExpireTime(kMidnight + c.expireFromNow);
        privilege.AddNoAdsDays(c.days);
        // A missing expiry reads as 0, not as a time relative to now, so kMidnight is added just
        // when an expiry is expected.
        EXPECT_EQ(privilege.NoAdsExpireTime(), c.expectFromNow ? kMidnight + c.expectFromNow : 0);
        EXPECT_EQ(privilege.IsNoAds(), c.expectFromNow > 0);
    }
}

TEST_F(PrivilegeTest, ThePreferenceRoundTripsAndAnUnreadableOneGivesNone) {
    SetClock(kMidnight);
    PrivilegeManager::Instance().AddNoAdsDays(2);
    EXPECT_EQ(engine::prefs::GetString("privilege"),
              "{\"noAdsExpireTime\":" + std::to_string(kMidnight + 2 * kDay) + "}");
    // Dropping the instance loses the value held in memory, so what is read next must come from
    // the stored preference.
    PrivilegeManager::ResetInstance();
    PrivilegeManager::Instance().Load();
    EXPECT_EQ(PrivilegeManager::Instance().NoAdsExpireTime(), kMidnight + 2 * kDay);
    // The privilege ends at its expiry second.
    SetClock(kMidnight + 2 * kDay - 1);
    EXPECT_TRUE(PrivilegeManager::Instance().IsNoAds());
    SetClock(kMidnight + 2 * kDay);
    EXPECT_FALSE(PrivilegeManager::Instance().IsNoAds());

    // The brackets are balanced, so this is valid JSON that is merely nested 60000 levels deep. It
    // must be turned down like a broken text instead of exhausting the stack of a recursive
    // reader.
    const std::string deep = "{\"a\":" + std::string(60000, '[') + std::string(60000, ']') + ",\"b\":0}";
    // The values cover broken syntax, a list in place of an object, a text in place of a number,
    // and two numbers too large for a signed 64-bit integer.
    for (const std::string& bad :
         {std::string("{broken"), std::string("[1,2]"), std::string("{\"noAdsExpireTime\":\"soon\"}"),
          std::string("{\"noAdsExpireTime\":1.5e300}"),
          std::string("{\"noAdsExpireTime\":18446744073709551615}"), deep}) {
        SCOPED_TRACE(bad.substr(0, 60));
        engine::prefs::SetString("privilege", bad);
        // A new capture in each pass keeps a warning from an earlier value from satisfying the
        // check below.
        engine::LogCapture log;
        PrivilegeManager::Instance().Load();
        // Before the first bad value the instance still holds the expiry of two days. Load must
        // therefore clear it, not just leave it alone.
        EXPECT_EQ(PrivilegeManager::Instance().NoAdsExpireTime(), 0);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "特权记录无法读取"));
    }
    // Far-future values are held at the last representable day, and adding still works.
    engine::prefs::SetString("privilege", "{\"noAdsExpireTime\":9223372036854775807}");
    // The stored number is the largest signed 64-bit value, so adding 30 days to it unchecked
    // would overflow.
    PrivilegeManager::Instance().Load();
    PrivilegeManager::Instance().AddNoAdsDays(30);
    EXPECT_EQ(PrivilegeManager::Instance().NoAdsExpireTime(), PrivilegeManager::kLatestExpireTime);
}

class SanOfferTest : public AdStateFixture {
  protected:
    // These parts of a save are optional, and the tests read through them directly, so they are
    // created here.
    static SaveData NewSave(int san) {
        SaveData save;
        save.playerInfo.emplace();
        save.playerInfo->maxSanValue = 100;
        save.playerInfo->sanValue = san;
        save.museumInfo.emplace();
        save.dailyAdLimit.emplace();
        return save;
    }
};

TEST_F(SanOfferTest, RewardAddsCappedSanAndCountsTheDay) {
    // The reward adds 30: 20 becomes 50, 90 stops at the maximum of 100, and a full player stays
    // at 100. The last case shows that full San does not refuse the offer and still uses up the
    // day's reward.
    const std::vector<std::pair<int, int>> sans{{20, 50}, {90, 100}, {100, 100}};
    for (auto [before, after] : sans) {
        SaveData save = NewSave(before);
        EXPECT_FALSE(ad_rewards::SanOfferRefusal(save));
        EXPECT_EQ(ad_rewards::Apply(RewardData::San(Settings::rewardSan), save), "获取San奖励成功");
        EXPECT_EQ(save.playerInfo->sanValue, after);
        EXPECT_EQ(save.museumInfo->rewardSanCount, 1);
        EXPECT_EQ(save.dailyAdLimit->counts.at(Settings::AddSanKey), 1);
        // The refusal comes from rewardSanCount, the count for the in-game day. The UTC day's
        // count is just 1 and would still allow more.
        EXPECT_EQ(ad_rewards::SanOfferRefusal(save), std::optional<std::string>("今日获取过奖励"));
    }
}

TEST_F(SanOfferTest, TheDailyLimitEndsAtUtcMidnight) {
    SetClock(kMidnight - 30);  // 23:59:30 of the day before
    SaveData save = NewSave(10);
    // One San advert per in-game day; the UTC day allows uses while at most 3 are counted.
    int granted = 0;
    // Six passes are more than the limit allows, so the loop must end by the refusal.
    for (int inGameDay = 0; inGameDay < 6; ++inGameDay) {
        save.museumInfo->rewardSanCount = 0;
        if (ad_rewards::SanOfferRefusal(save)) break;
        ad_rewards::Apply(RewardData::San(1), save);
        ++granted;
    }
    // The limit is tested before the new use is counted. With a maximum of 3, the counts 0, 1, 2
    // and 3 pass and 4 is refused, which makes four grants.
    EXPECT_EQ(granted, Settings::sanRewardDailyMaxCount + 1);
    // Clearing the in-game day's count leaves the UTC day's limit as the reason for the refusal.
    save.museumInfo->rewardSanCount = 0;
    EXPECT_EQ(ad_rewards::SanOfferRefusal(save), std::optional<std::string>("今日 San 奖励已达上限"));
    EXPECT_EQ(save.dailyAdLimit->date, "2026-03-13");

    engine::WallClock::Advance(std::chrono::seconds(60));  // 00:00:30, in the middle of the same in-game day
    // Asking for the refusal is also what rolls the record over: no reward is applied here, yet
    // the date moves on and the counts are emptied. The call therefore changes the save.
    EXPECT_FALSE(ad_rewards::SanOfferRefusal(save));
    EXPECT_EQ(save.dailyAdLimit->date, "2026-03-14");
    EXPECT_TRUE(save.dailyAdLimit->counts.empty());
}

TEST_F(SanOfferTest, RefreshAndUnlockRewards) {
    SaveData save = NewSave(50);
    EventCounter counter;
    EventHandler::RewardRefreshTask.Subscribe(&counter, &EventCounter::On);
    EXPECT_EQ(ad_rewards::Apply(RewardData::RefreshTask(), save), "刷新任务成功");
    EXPECT_EQ(save.museumInfo->usedRefreshCount, 1);
    EXPECT_EQ(counter.count, 1);

    AdUnlockSystem::Instance().Init();
    // One step is enough to unlock this feature, and the flag in GameData is set at once.
    EXPECT_EQ(ad_rewards::Apply(RewardData::Unlock(UnlockFeature::OneClickPickup), save), "解锁进度 +1");
    EXPECT_TRUE(GameData::oneClickPickup);
    // A step that cannot advance shows nothing.
    EXPECT_EQ(ad_rewards::Apply(RewardData::Unlock(UnlockFeature::OneClickPickup), save), "");
    EXPECT_EQ(ad_rewards::Apply(RewardData::Unlock(UnlockFeature::BattleSpeed4x), save), "");
}

}  // namespace
