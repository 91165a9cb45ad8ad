/*
 * Keeps the curator's stats in step with the days survived and applies changes to health and
 * sanity. The day count selects a config row, from which CreateNew fills a new record and
 * CheckUpgrade refreshes an existing one. Damage drains health first and spills into sanity
 * through AddSanValue, and changes are announced through EventHandler. Exhibit bonuses are added
 * on reading and never stored in the base values. Data from the rest of the save arrives through
 * the static saveContext and explorerSnapshot hooks, each tested for being bound before it is
 * called.
 */
#include "core/player/player_info.hpp"

#include <algorithm>
#include <cmath>

#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/settings.hpp"
#include "core/model/shared_random.hpp"
#include "core/model/utc_time.hpp"
#include "core/player/death_leaderboard.hpp"
#include "engine/base/log.hpp"
#include "items/model/guid.hpp"

namespace {

// Two decimals, halves to the even neighbour, in single precision.
float RoundTwoDecimals(float value) {
    const float scaled = value * 100.0f;
    // nearbyint follows the current rounding mode, which by default sends halves to even: 0.125
    // scales to 12.5, rounds to 12 and gives 0.12.
    return std::nearbyint(scaled) / 100.0f;
}

const PlayerDetails& LevelRow(int survivalDays) {
    return ConfigManager::Instance().PlayerConfigs.GetPlayerDetailsBySurvivalDays(survivalDays);
}

// Sum of one final bonus over the exhibits standing in the museum.
template <class Getter>
float ExhibitSum(Getter get) {
    // An unbound hook counts as no exhibits, so the totals fall back to the base values. The
    // pointers it returns are dereferenced unchecked and must not be null.
    if (!PlayerInfo::saveContext.exhibits) return 0;
    float sum = 0;
    for (const ItemProperty* exhibit : PlayerInfo::saveContext.exhibits()) sum += get(*exhibit);
    return sum;
}

}  // namespace

void PlayerInfo::CreateNew(int /*width*/, int /*height*/) {
    uid = NewGuidString();
    createTime = utc_time::DateTimeText();
    _survivalDays = 1;
    curSelectMapId = 101;
    taskFinishCount = SerializableIntIntDict{};
    layFlatDays = 0;
    const PlayerDetails& row = LevelRow(1);
    sanValue = maxSanValue = row.sanValue;
    hpValue = maxHpValue = static_cast<float>(row.hp);
    atkValue = static_cast<float>(row.atk);
    atkSpeedValue = row.atkSpeed;
    coin = static_cast<float>(Settings::startCoin);
    behaviorStatus = PlayerBehaviorStatus::休整;
    // Must match the row used above, since CheckUpgrade compares it with the row's level to decide
    // whether anything has to change.
    level = row.Level;
    inventory = Inventory{};
    inventory.inventoryType = InventoryType::背包;
    inventory.Init(row.inventoryWidth, row.inventoryHeight, "背包");
    playerProps = PlayerProps{};
    playerProps.Initialize(row.propCapacity);
}

void PlayerInfo::ClearState() { playerWorldPos = engine::Vector3{}; }

void PlayerInfo::SetSurvivalDays(int days) {
    _survivalDays = days;
    CheckUpgrade();
}

// Does nothing while the level stays the same, so it can run after every change of day. On a new
// level health is refilled, but sanValue keeps its amount and only its maximum moves. Prop slots
// only ever grow here, whereas the backpack takes the row's size as it is.
void PlayerInfo::CheckUpgrade() {
    const PlayerDetails& row = LevelRow(_survivalDays);
    if (row.Level == level) return;
    maxSanValue = row.sanValue;
    hpValue = maxHpValue = static_cast<float>(row.hp);
    atkValue = static_cast<float>(row.atk);
    level = row.Level;
    atkSpeedValue = row.atkSpeed;
    inventory.ChangeCapacity(row.inventoryWidth, row.inventoryHeight);
    if (row.propCapacity > playerProps.PropCapacity()) playerProps.UpgradeCapacity(row.propCapacity);
}

// The order matters: the day advances and the level is refreshed first, so that health refills to
// the new maximum and the recovered sanity is capped by the new one. AddSanValue comes last and
// raises the update event once everything is in place.
void PlayerInfo::StartRest(SettleType settleType) {
    _survivalDays += 1;
    CheckUpgrade();
    if (settleType == SettleType::躺平) layFlatDays += 1;
    hpValue = maxHpValue;
    AddSanValue(static_cast<float>(Settings::recoverSan));
}

// Adds a signed amount and keeps the result between 0 and maxSanValue. With a maximum of 100, 50
// plus 80 ends at 100. Reaching 0 raises the zero event before the general update event, and does
// so on each call that ends there.
void PlayerInfo::AddSanValue(float value) {
    engine::Log::InfoF("当前San:{0} $扣除{1}剩余San:{2}", sanValue, value,
                       static_cast<float>(sanValue) + value);
    // The fraction is dropped toward zero, so -3.7 costs 3 and -0.5 costs nothing.
    sanValue += static_cast<int>(std::trunc(value));
    if (sanValue <= 0) {
        sanValue = 0;
        EventHandler::CallSanValueZeroEvent(DeathVisualMode::Full);
    } else {
        sanValue = std::min(sanValue, maxSanValue);
    }
    EventHandler::CallUpdatePlayerInfoEvent(*this);
}

// With a maximum of 100, a gain of 10 takes 95 to 100 but leaves 120 at 120. Losses are not
// clamped, so hpValue may end below 0. isNotice matters only while health remains; at 0 or below
// both events are raised regardless.
void PlayerInfo::AddHpValue(int value, bool isNotice) {
    // A gain stops at the maximum but never takes away HP a fight left above it.
    const float raised = hpValue + static_cast<float>(value);
    hpValue = value > 0 ? std::max(hpValue, std::min(raised, maxHpValue)) : raised;
    if (hpValue <= 0) {
        EventHandler::CallHpValueZeroEvent();
        EventHandler::CallUpdatePlayerInfoEvent(*this);
    } else if (isNotice) {
        EventHandler::CallUpdatePlayerInfoEvent(*this);
    }
}

void PlayerInfo::RecoverHp() { hpValue = maxHpValue; }

// Health absorbs the hit first and only the rest reaches sanity: 50 damage against 30 health
// leaves 0 health and takes 20 sanity. With no health left, the whole hit goes to sanity.
void PlayerInfo::TakeDamage(int damage) {
    if (damage <= 0) return;
    float excess = 0;
    if (hpValue > 0) {
        const float before = hpValue;
        hpValue -= static_cast<float>(damage);
        if (hpValue >= 0) {
            EventHandler::CallUpdatePlayerInfoEvent(*this);
            // An exact kill, such as 30 damage against 30 health, has no excess and leaves sanity
            // alone.
            if (hpValue == 0) EventHandler::CallHpValueZeroEvent();
            return;
        }
        hpValue = 0;
        excess = static_cast<float>(damage) - before;
    } else {
        excess = static_cast<float>(damage);
    }
    EventHandler::CallUpdatePlayerInfoEvent(*this);
    // Skipped once sanity is gone, so further hits do not raise its zero event again.
    if (excess > 0 && sanValue >= 1) AddSanValue(-excess);
    if (hpValue <= 0) EventHandler::CallHpValueZeroEvent();
}

// Draws a cost between the container's bounds for the current level. reduceSan reports the drawn
// cost, not the actual loss: with 3 sanity and a cost of 5 it is 5, and the method returns 0.
int PlayerInfo::ReduceSumValueByBoxDetails(const BoxDetails& boxDetails, int& reduceSan) {
    if (Settings::invincible) {
        reduceSan = 0;
        return sanValue;
    }
    const int lo = boxDetails.MinimumSan(level), hi = boxDetails.MaximumSan(level);
    // The upper bound is exclusive, so hi + 1 makes hi itself a possible cost.
    const int r = SharedRandom::Range(lo, hi + 1);
    reduceSan = r;
    AddSanValue(static_cast<float>(-r));
    return sanValue;
}

// Both limits are inclusive: with a maximum of 100, 75 is Good, 25 is Confused and 24 is
// NearBreakdown.
PlayerSanState PlayerInfo::GetPlayerStates(int san) const {
    // Without a maximum there is no sanity to speak of (and nothing to divide by).
    if (maxSanValue <= 0) return PlayerSanState::NearBreakdown;
    const float ratio = static_cast<float>(san) / static_cast<float>(maxSanValue);
    if (ratio >= 0.75f) return PlayerSanState::Good;
    if (ratio >= 0.25f) return PlayerSanState::Confused;
    return PlayerSanState::NearBreakdown;
}

PlayerLevelDes PlayerInfo::GetLevelDes() const {
    return static_cast<PlayerLevelDes>(LevelRow(_survivalDays).Level);
}

std::string PlayerInfo::Name() const {
    const DeathLeaderboard* deaths = CurrentDeathLeaderboard();
    // The ordinal follows from the death records: two of them make this the third curator, and no
    // bound list makes the first.
    const size_t before = deaths ? deaths->records.size() : 0;
    return fmt::format("第{0}任馆主", before + 1);
}

float PlayerInfo::TotalHp() const {
    return maxHpValue + ExhibitSum([](const ItemProperty& p) { return p.HpFinalAdd(); });
}

float PlayerInfo::TotalAtk() const {
    return atkValue + ExhibitSum([](const ItemProperty& p) { return p.AttackFinalAdd(); });
}

// The exhibit bonus is subtracted after division by 1000, so a sum of 200 lowers the value by 0.2.
float PlayerInfo::TotalAtkSpeed() const {
    return atkSpeedValue -
           ExhibitSum([](const ItemProperty& p) { return p.AttackSpeedFinalAdd(); }) / 1000.0f;
}

void PlayerInfo::SetAd_freeTaskProgress(int value) { _Ad_freeTaskProgress = std::min(value, 3); }

// Success spends the progress by resetting it to 0, so call this only when the reward is really
// being granted. The setter caps progress at 3.
bool PlayerInfo::TryNoAd() {
    if (_Ad_freeTaskProgress >= Settings::AD_FREE_KILL_MONSTER) {
        _Ad_freeTaskProgress = 0;
        return true;
    }
    return false;
}

// DeathLeaderboard reads the count under key 2 separately, so the level numbers passed here must
// stay consistent with it.
void PlayerInfo::RecordTaskFinish(int taskLevel) { taskFinishCount[taskLevel] += 1; }

SealDailyResult PlayerInfo::CalculateDailySealChange(int survivalDays, float sealStageBonus,
                                                     float totalSealLevel) {
    return CalculateDailySealChange(survivalDays, sealStageBonus, totalSealLevel,
                                    SealStageMultiplier(MuseumOperatingDays()));
}

SealDailyResult PlayerInfo::CalculateDailySealChange(int survivalDays, float sealStageBonus,
                                                     float totalSealLevel, float stageMultiplier) {
    // With a coefficient of 0.1, 10 days, a multiplier of 1.5 and a bonus of 0.2, this is 0.8 * (2
    // * 1.5) = 2.4. A bonus of 1 cancels the decay.
    const float decay =
        (1.0f - sealStageBonus) *
        ((Settings::sealAttenuationCoefficient * static_cast<float>(survivalDays) + 1.0f) * stageMultiplier);
    const float recover = std::min(Settings::sealLevelCoefficient * totalSealLevel, 20.0f);
    SealDailyResult result;
    result.DailyRecover = RoundTwoDecimals(recover);
    result.DailyDecay = RoundTwoDecimals(decay);
    // Taken from the rounded parts, so that the net change agrees with the two figures stored
    // beside it.
    result.NetChange = result.DailyRecover - result.DailyDecay;
    return result;
}

// Without an explorer the last stored position and facing stay as they are.
void PlayerInfo::OnBeforeSave() {
    if (!explorerSnapshot) return;
    if (auto snapshot = explorerSnapshot()) {
        playerDirection = snapshot->direction;
        playerWorldPos = snapshot->position;
    }
}

void PlayerInfo::OnAfterLoad() {
    inventory.InitSlots();
    // A resting curator has no run in progress; the save drops its run record (SaveData does it
    // right after this hook, as it owns the record).
}

const PlayerInfo* PlayerInfo::CurrentPlayer() {
    return saveContext.currentPlayer ? saveContext.currentPlayer() : nullptr;
}

const DeathLeaderboard* PlayerInfo::CurrentDeathLeaderboard() {
    return saveContext.deathLeaderboard ? saveContext.deathLeaderboard() : nullptr;
}
