/*
 * Holds the expiry time of the no-ads privilege and mirrors it to a preference. AddNoAdsDays and
 * KeepLaterExpireTime change the time, save it and then raise the event, in that order, so
 * listeners see the new state. IsNoAds compares against the clock on each call, so the privilege
 * running out raises no event.
 */
#include "online/model/privilege_manager.hpp"

#include <algorithm>

#include "core/model/event_handler.hpp"
#include "core/model/file_limits.hpp"
#include "core/model/local_storage.hpp"
#include "core/model/utc_time.hpp"
#include "engine/base/log.hpp"
#include "engine/base/prefs.hpp"
#include "engine/base/reset.hpp"

namespace {
PrivilegeManager& Storage() {
    static PrivilegeManager manager;
    return manager;
}
}  // namespace

PrivilegeManager& PrivilegeManager::Instance() { return Storage(); }
// Clears only the value in memory; the preference stays and the next Load brings it back.
void PrivilegeManager::ResetInstance() { Storage() = PrivilegeManager{}; }

namespace {
[[maybe_unused]] const bool kReset =
    engine::AddResetHook(engine::ResetStage::Game, [] { PrivilegeManager::ResetInstance(); });
}  // namespace

std::int64_t PrivilegeManager::GetNow() { return utc_time::UnixNow(); }

// The expiry second itself no longer counts, and the default 0 reads as expired.
bool PrivilegeManager::IsNoAds() const { return GetNow() < data_.noAdsExpireTime; }

void PrivilegeManager::SetExpireTime(std::int64_t expireTime) {
    data_.noAdsExpireTime = std::clamp<std::int64_t>(expireTime, 0, kLatestExpireTime);
}

void PrivilegeManager::AddNoAdsDays(int days) {
    if (days <= 0) {
        engine::Log::WarningF("[免广告] 天数无效: {0}", days);
        return;
    }
    // At time 1000, one day gives 91400 when the expiry is 5000, but 87400 when it is 500. The
    // days are widened before multiplying because an int product would overflow from 24856 days
    // on.
    SetExpireTime(std::max(GetNow(), data_.noAdsExpireTime) +
                  static_cast<std::int64_t>(days) * kSecondsPerDay);
    Save();
    EventHandler::CallOnPrivilegeChanged();
}

void PrivilegeManager::KeepLaterExpireTime(std::int64_t expireTime) {
    // An equal or earlier time causes neither a write nor an event.
    if (expireTime <= data_.noAdsExpireTime) return;
    SetExpireTime(expireTime);
    Save();
    EventHandler::CallOnPrivilegeChanged();
}

void PrivilegeManager::Load() {
    // Starting from the default means that a missing or unreadable record leaves no privilege, not
    // the one held before.
    data_ = PlayerPrivilegeData{};
    if (engine::prefs::HasKey(SideStoreNames::PrivilegeKey)) {
        std::string text = engine::prefs::GetString(SideStoreNames::PrivilegeKey);
        // The record is outside input like any file: bounded before it is parsed.
        engine::Json j = engine::json::ParseBounded(text, FileLimits::SideStore);
        auto it = j.is_object() ? j.find("noAdsExpireTime") : j.end();
        std::int64_t expire = 0;
        if (it != j.end() && it->is_number_integer() && engine::json::IntegerValue(*it, expire)) {
            SetExpireTime(expire);
        } else {
            engine::Log::WarningF("[免广告] 特权记录无法读取，按无特权处理: {0}", text.substr(0, 80));
        }
    }
    EventHandler::CallOnPrivilegeChanged();
}

void PrivilegeManager::Save() const {
    engine::prefs::SetString(SideStoreNames::PrivilegeKey, engine::json::Dump(data_, false));
}
