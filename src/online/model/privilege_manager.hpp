#pragma once
// The timed no-ads privilege: while it runs, task redraws and sealed containers skip their
// advert. Kept as JSON under the preference key "privilege", so it belongs to the device and
// survives new games; times are Unix seconds (UTC) of the game's wall clock.
#include <cstdint>

#include "engine/base/json_record.hpp"

struct PlayerPrivilegeData {
    std::int64_t noAdsExpireTime = 0;  // 0: none

    SM_JSON_FIELDS(noAdsExpireTime)
};

class PrivilegeManager {
  public:
    static constexpr std::int64_t kSecondsPerDay = 86400;
    // Expiry times beyond this (the end of year 9999) are held at it.
    static constexpr std::int64_t kLatestExpireTime = 253402300799;

    static PrivilegeManager& Instance();
    static void ResetInstance();

    std::int64_t NoAdsExpireTime() const { return data_.noAdsExpireTime; }
    bool IsNoAds() const;
    // Extends from the later of now and the current expiry; days <= 0 change nothing.
    void AddNoAdsDays(int days);
    // A cloud restore keeps the later of the two expiry times.
    void KeepLaterExpireTime(std::int64_t expireTime);
    // Reads the preference (an unreadable one gives the default record with a warning) and
    // raises OnPrivilegeChanged.
    void Load();
    void Save() const;
    static std::int64_t GetNow();

  private:
    void SetExpireTime(std::int64_t expireTime);
    PlayerPrivilegeData data_;
};
