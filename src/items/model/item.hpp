#pragma once
// An item instance: its kind's code plus the per-instance record of what was rolled or happened
// to this one piece, and the values derived from them.
#include <array>
#include <memory>
#include <vector>

#include "core/model/config_rows.hpp"
#include "engine/base/json_record.hpp"
#include "items/model/item_enums.hpp"

class ItemProperty;
using ItemPropertyPtr = std::shared_ptr<ItemProperty>;

// The kind's row in the item table; nullptr for a code that is not there.
const ItemDetails* FindItemKind(int code);

class ItemProperty {
  public:
    int code = 0;
    float _sealValue = 0;
    IdentifyStatus identifyStatus = IdentifyStatus::Pending;
    ItemState itemState = ItemState::normal;  // always written normal; pollution is isPolluted
    int exhibitDays = 0;
    bool isPolluted = false;
    std::vector<AffixData> affixes;  // in roll order; empty for kinds without affixes

    SM_JSON_FIELDS(code, _sealValue, identifyStatus, itemState, exhibitDays, isPolluted, affixes)

    // A fresh instance of a kind: seal value and affixes rolled, identification initialised.
    static ItemPropertyPtr Create(int code);

    float SealBaseValue() const { return _sealValue; }
    void SetSealBaseValue(float v) { _sealValue = v; }
    float SealFinalValue() const { return isPolluted ? 0.0f : _sealValue; }

    // The kind's row; nullptr when the code is not in the item table.
    const ItemDetails* GetItemDetails() const;

    void InitIdentifyStatus();
    bool IsIdentified() const { return identifyStatus == IdentifyStatus::Identified; }
    // Pending -> Identified, the only transition. True when it happened.
    bool Identify();

    void BuildAffixCache() const;
    // Call after changing affixes by hand; the cache is otherwise built once.
    void InvalidateAffixCache() { cacheBuilt_ = false; }
    float GetAddByEffect(AffixEffect effect) const;
    float GetAffixValue(AffixEffect effect, bool final) const;

    float AttackBaseAdd() const;
    float HpBaseAdd() const;
    float AttackSpeedBaseAdd() const;
    float PriceBaseAdd() const;
    float AttackFinalAdd() const;
    float HpFinalAdd() const;
    float AttackSpeedFinalAdd() const;
    float PriceFinalAdd() const;
    float GetExhibitIncome(bool final) const;

    int BasePurifyMapId() const;   // -1 when none
    int FinalPurifyMapId() const;  // 0 when polluted

    // The daily check of an exhibit; draws from the shared random source. True when it became
    // polluted now (GameData's pollution-story flag is raised then).
    bool OnNewDayCheckPollution();
    // Same with the draw r in [0, 1) given.
    bool OnNewDayCheckPollution(double r);
    // Chance of pollution on the day an exhibit reaches that many exhibit days.
    static float PollutionChance(int exhibitDays);

    float GetBaseScore() const;
    float GetFinalScore() const;

  private:
    mutable bool cacheBuilt_ = false;
    mutable std::array<float, 7> affixCache_{};  // indexed by AffixEffect
    mutable int purifyMapId_ = -1;
};

// Common base of everything that holds an instance (a grid record, an exhibit).
class ItemBase {
  public:
    int _code = 0;
    // Shared, not copied, when an item moves between grids or onto a display case.
    ItemPropertyPtr itemProperty;

    ItemBase() = default;
    explicit ItemBase(int code, ItemPropertyPtr property = nullptr)
        : _code(code), itemProperty(std::move(property)) {}
    virtual ~ItemBase() = default;
    ItemBase(const ItemBase&) = default;
    ItemBase& operator=(const ItemBase&) = default;

    int Code() const { return _code; }
    void SetCode(int code) { _code = code; }
    const ItemDetails* GetItemDetails() const;

    // Sale value of one unit.
    float Price() const;
    // Daily income while exhibited.
    float Interest() const;

  protected:
    void WriteBaseJson(engine::Json& j) const;
    void ReadBaseJson(const engine::Json& j);
};

// An exhibit on a display case; adds nothing to the base.
class BoothItem : public ItemBase {
  public:
    using ItemBase::ItemBase;
    void WriteJson(engine::Json& j) const { WriteBaseJson(j); }
    void ReadJson(const engine::Json& j) { ReadBaseJson(j); }
};
