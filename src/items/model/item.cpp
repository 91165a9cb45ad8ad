/*
 * Rolls new item instances and derives their bonuses, price, income, pollution and score. Affixes
 * are summed once per effect into a lazily built cache, and the getters read that cache through
 * two gates: identification, and pollution for the final values. ItemBase combines the instance
 * record with the kind's table row and handles the shared part of saving and loading. Code that
 * edits affixes after the cache was built must invalidate it, or the old sums stay in use.
 */
#include "items/model/item.hpp"

#include <algorithm>

#include "core/model/config_manager.hpp"
#include "core/model/run_flags.hpp"
#include "core/model/shared_random.hpp"

namespace {
// Keeps the index inside the seven-entry cache. A negative value becomes a huge size_t in the
// cast, so it falls back to entry 0 as well.
size_t EffectIndex(AffixEffect e) {
    auto i = static_cast<size_t>(e);
    return i < 7 ? i : 0;
}
}  // namespace

const ItemDetails* FindItemKind(int code) {
    return ConfigManager::Instance().ItemConfigs.GetItemDetailsByCode(code);
}

ItemPropertyPtr ItemProperty::Create(int code) {
    auto p = std::make_shared<ItemProperty>();
    p->code = code;
    p->purifyMapId_ = -1;
    p->exhibitDays = 0;
    p->isPolluted = false;
    const ConfigManager& config = ConfigManager::Instance();
    p->_sealValue = static_cast<float>(config.RandomItemSealValue(code));
    if (const ItemDetails* details = FindItemKind(code)) {
        if (auto rolled = config.RollAffix(code, details->affixs)) p->affixes = std::move(*rolled);
    }
    p->itemState = ItemState::normal;
    // Has to come after the affix roll: the status depends on whether any affix was rolled, and an
    // instance without affixes is NotRequired rather than Pending.
    p->InitIdentifyStatus();
    return p;
}

const ItemDetails* ItemProperty::GetItemDetails() const { return FindItemKind(code); }

void ItemProperty::InitIdentifyStatus() {
    identifyStatus = affixes.empty() ? IdentifyStatus::NotRequired : IdentifyStatus::Pending;
}

bool ItemProperty::Identify() {
    if (identifyStatus != IdentifyStatus::Pending) return false;
    identifyStatus = IdentifyStatus::Identified;
    return true;
}

void ItemProperty::BuildAffixCache() const {
    // Clears earlier sums, since a rebuild after invalidation would otherwise add the affixes a
    // second time.
    affixCache_.fill(0.0f);
    purifyMapId_ = -1;
    const SO_AffixConfigs& table = ConfigManager::Instance().affixConfigs;
    for (const AffixData& a : affixes) {
        const AffixDetails* row = table.GetById(a.id);
        if (!row) continue;  // rows are never removed at run time; a stray id adds nothing
        // Affixes with the same effect add up: two Attack affixes of 3 and 4 give 7. The purify
        // map is not summed; the last such affix in roll order decides it.
        affixCache_[EffectIndex(row->affixEffect)] += a.value;
        if (row->affixEffect == AffixEffect::PurifyMap) purifyMapId_ = row->mapId;
    }
    cacheBuilt_ = true;
}

float ItemProperty::GetAddByEffect(AffixEffect effect) const {
    if (!cacheBuilt_) BuildAffixCache();
    return affixCache_[EffectIndex(effect)];
}

// Only the Identified status passes, so Pending and NotRequired both yield 0. Pollution zeroes the
// final value, while the base value still shows what the affixes would give.
float ItemProperty::GetAffixValue(AffixEffect effect, bool final) const {
    if (!IsIdentified()) return 0;
    if (final && isPolluted) return 0;
    return GetAddByEffect(effect);
}

float ItemProperty::AttackBaseAdd() const { return GetAffixValue(AffixEffect::Attack, false); }
float ItemProperty::HpBaseAdd() const { return GetAffixValue(AffixEffect::HP, false); }
float ItemProperty::AttackSpeedBaseAdd() const { return GetAffixValue(AffixEffect::AttackSpeed, false); }
float ItemProperty::PriceBaseAdd() const { return GetAffixValue(AffixEffect::ValueBonus, false); }
float ItemProperty::AttackFinalAdd() const { return GetAffixValue(AffixEffect::Attack, true); }
float ItemProperty::HpFinalAdd() const { return GetAffixValue(AffixEffect::HP, true); }
float ItemProperty::AttackSpeedFinalAdd() const { return GetAffixValue(AffixEffect::AttackSpeed, true); }
float ItemProperty::PriceFinalAdd() const { return GetAffixValue(AffixEffect::ValueBonus, true); }

float ItemProperty::GetExhibitIncome(bool final) const {
    if (!GetItemDetails()) return 0;
    return GetAffixValue(AffixEffect::ExhibitIncome, final);
}

int ItemProperty::BasePurifyMapId() const {
    if (!cacheBuilt_) BuildAffixCache();
    return purifyMapId_;
}

int ItemProperty::FinalPurifyMapId() const {
    if (!cacheBuilt_) BuildAffixCache();
    return isPolluted ? 0 : purifyMapId_;
}

// Five percent per exhibit day up to a cap of one half: day 3 gives 0.15, day 10 and later 0.5.
float ItemProperty::PollutionChance(int days) { return std::min(0.05f * static_cast<float>(days), 0.5f); }

bool ItemProperty::OnNewDayCheckPollution() {
    // Tested before drawing, so an already polluted item takes no number from the shared random
    // source.
    if (isPolluted) return false;
    return OnNewDayCheckPollution(SharedRandom::NextDouble());
}

bool ItemProperty::OnNewDayCheckPollution(double r) {
    if (isPolluted) return false;
    // The day is counted before the chance is computed, so the first check already runs at five
    // percent. On the third day the chance is 0.15: a draw of 0.12 pollutes the item, a draw of
    // 0.2 does not.
    exhibitDays += 1;
    if (r < static_cast<double>(PollutionChance(exhibitDays))) {
        isPolluted = true;
        RunFlags::needPollutionStory = true;
        return true;
    }
    return false;
}

// Sum of squares of the seal value and the weighted stat bonuses, times a multiplier that special
// affixes raise. With seal 3, an identified Attack of 4 and nothing else, the score is (9 + 16) *
// 1 = 25; a purify map id of 1 or more makes it 25 * 3.5 = 87.5.
float ItemProperty::GetBaseScore() const {
    const bool identified = IsIdentified();
    const float s = SealBaseValue();
    const float a = identified ? GetAddByEffect(AffixEffect::Attack) : 0.0f;
    const float h = identified ? 0.5f * GetAddByEffect(AffixEffect::HP) : 0.0f;
    const float v = identified ? GetAddByEffect(AffixEffect::AttackSpeed) / 5.0f : 0.0f;
    float m = BasePurifyMapId() >= 1 ? 3.5f : 1.0f;
    if (GetAddByEffect(AffixEffect::ExhibitIncome) > 0) m += 2;
    if (identified && GetAddByEffect(AffixEffect::ValueBonus) > 0) m += 2;
    return (s * s + a * a + h * h + v * v) * m;
}

float ItemProperty::GetFinalScore() const { return isPolluted ? 0.0f : GetBaseScore(); }

// ---- ItemBase ----

const ItemDetails* ItemBase::GetItemDetails() const { return FindItemKind(_code); }

float ItemBase::Price() const {
    const ItemDetails* d = GetItemDetails();
    if (!d) return 0;
    float add = itemProperty ? itemProperty->PriceFinalAdd() : 0.0f;
    // The bonus is a fraction of the table price: 200 with a bonus of 0.25 gives 250. Without an
    // instance record the plain table price applies.
    return d->price * (1 + add);
}

float ItemBase::Interest() const {
    const ItemDetails* d = GetItemDetails();
    if (!d) return 0;
    float income = itemProperty ? itemProperty->GetExhibitIncome(true) : 0.0f;
    return d->interest + income * d->interest;
}

void ItemBase::WriteBaseJson(engine::Json& j) const {
    j = engine::Json::object();
    engine::json::Write(j["_code"], _code);
    // An absent instance record is written in its empty form, as every absent record is.
    if (itemProperty)
        engine::json::Write(j["itemProperty"], *itemProperty);
    else
        engine::json::Write(j["itemProperty"], ItemProperty{});
}

void ItemBase::ReadBaseJson(const engine::Json& j) {
    if (!j.is_object()) return;
    if (auto it = j.find("_code"); it != j.end()) engine::json::Read(*it, _code, "_code");
    if (auto it = j.find("itemProperty"); it != j.end() && it->is_object()) {
        // Reads into a new record instead of the current one, so other holders of the old shared
        // record keep their values and the new one starts with no affix cache. Missing keys leave
        // the current members as they are.
        auto p = std::make_shared<ItemProperty>();
        engine::json::Read(*it, *p);
        itemProperty = std::move(p);
    }
}
