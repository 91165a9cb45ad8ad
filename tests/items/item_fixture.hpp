#pragma once
// Shared test set-up for the item rules: a small item table, and grids drawn as ASCII.
//
// A drawing is one string per row, top row first. '.' is an empty cell; every other character
// is one item covering the rectangle of its cells. Lower-case letters are items a search has not
// revealed yet. Kinds are chosen by shape, so a drawing needs no codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/shared_random.hpp"
#include "core/save/game_data.hpp"
#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"
#include "items/model/inventory.hpp"

namespace test_items {

// Item codes of the test table.
enum Code : int {
    k1x1 = 1,
    k2x1 = 2,
    k1x2 = 3,
    k2x2 = 4,
    k3x1 = 5,
    k1x3 = 6,
    k3x2 = 7,
    k2x3 = 8,
    k3x3 = 9,
    kStack = 10,       // stackable material, 1x1
    kStack2x1 = 11,    // stackable, 2x1
    kPropDeath = 20,   // 替死, 1x1
    kPropGaze = 21,    // 抵消注视, 1x1
    kPropSan = 22,     // 恢复san值 30, 1x1
    kPropReturn = 23,  // 回城, 1x1
    kPropStack = 24,   // stackable prop, 1x1
    kMythic = 30,      // identifiable exhibit with an affix pool, 2x2
    kExhibit = 31,     // floor exhibit without affixes, 1x1
};

// Affix ids of the test table.
enum Affix : int {
    aAttack = 100,
    aHp = 101,
    aSpeed = 102,
    aIncome = 103,
    aPurify = 104,  // map 7
    aValue = 105,
};

inline ItemDetails Kind(int code, int w, int h, ItemType type = ItemType::垃圾, bool overlay = false) {
    ItemDetails d;
    d.code = code;
    d.itemName = "物品" + std::to_string(code);
    d.width = w;
    d.height = h;
    d.itemType = type;
    d.isOverlay = overlay;
    d.price = 100;
    d.interest = 10;
    d.minSealValue = 5;
    d.maxSealValue = 5;
    return d;
}

inline ItemDetails Prop(int code, PropType type, int san = 0, bool overlay = false) {
    ItemDetails d = Kind(code, 1, 1, ItemType::道具, overlay);
    d.propDetails.code = code;
    d.propDetails.propType = type;
    d.propDetails.sanValue = san;
    d.propDetails.des = "道具说明" + std::to_string(code);
    d.propDetails.propUseType =
        type == PropType::替死 || type == PropType::抵消注视 ? PropUseType::被动使用 : PropUseType::主动使用;
    return d;
}

inline AffixDetails AffixRow(int id, AffixEffect effect, float lo, float hi, int mapId = 0) {
    AffixDetails a;
    a.id = id;
    a.name = "词条" + std::to_string(id);
    a.affixEffect = effect;
    a.minValue = lo;
    a.maxValue = hi;
    a.mapId = mapId;
    return a;
}

// Installs the test table in a fresh ConfigManager and seeds the shared random source (after the
// reset, which the caller runs: a fixture with a runtime installs them after making it).
inline void InstallTestTables() {
    ConfigManager::Reset();
    SharedRandom::Seed(12345);
    auto& c = ConfigManager::Instance();
    c.ItemConfigs.list = {
        Kind(k1x1, 1, 1),
        Kind(k2x1, 2, 1),
        Kind(k1x2, 1, 2),
        Kind(k2x2, 2, 2),
        Kind(k3x1, 3, 1),
        Kind(k1x3, 1, 3),
        Kind(k3x2, 3, 2),
        Kind(k2x3, 2, 3),
        Kind(k3x3, 3, 3),
        Kind(kStack, 1, 1, ItemType::材料, true),
        Kind(kStack2x1, 2, 1, ItemType::材料, true),
        Prop(kPropDeath, PropType::替死),
        Prop(kPropGaze, PropType::抵消注视),
        Prop(kPropSan, PropType::恢复san值, 30),
        Prop(kPropReturn, PropType::回城),
        Prop(kPropStack, PropType::恢复san值, 10, true),
    };
    ItemDetails mythic = Kind(kMythic, 2, 2, ItemType::展品);
    mythic.quality = ItemQuality::神话物品;
    mythic.authenticate = true;
    mythic.boothType = BoothType::地面展柜;
    mythic.affixs = {{aAttack, 100}, {aHp, 100}, {aSpeed, 100}};
    c.ItemConfigs.list.push_back(mythic);
    ItemDetails exhibit = Kind(kExhibit, 1, 1, ItemType::展品);
    exhibit.boothType = BoothType::左墙展柜;
    c.ItemConfigs.list.push_back(exhibit);
    c.affixConfigs.list = {
        AffixRow(aAttack, AffixEffect::Attack, 30, 30),
        AffixRow(aHp, AffixEffect::HP, 10, 20),
        AffixRow(aSpeed, AffixEffect::AttackSpeed, 50, 50),
        AffixRow(aIncome, AffixEffect::ExhibitIncome, 0.5f, 0.5f),
        AffixRow(aPurify, AffixEffect::PurifyMap, 0, 0, 7),
        AffixRow(aValue, AffixEffect::ValueBonus, 0.15f, 0.15f),
    };
}

// The kind of the test table with that shape.
inline int CodeForShape(int w, int h) {
    static const std::map<std::pair<int, int>, int> shapes = {{{1, 1}, k1x1}, {{2, 1}, k2x1}, {{1, 2}, k1x2},
                                                              {{2, 2}, k2x2}, {{3, 1}, k3x1}, {{1, 3}, k1x3},
                                                              {{3, 2}, k3x2}, {{2, 3}, k2x3}, {{3, 3}, k3x3}};
    auto it = shapes.find({w, h});
    return it == shapes.end() ? k1x1 : it->second;
}

// A grid from a drawing. The root record of each letter is returned in `roots` by its character.
inline Inventory GridFrom(const std::vector<std::string>& rows,
                          std::map<char, InventoryItemPtr>* roots = nullptr,
                          InventoryType type = InventoryType::背包) {
    const int h = static_cast<int>(rows.size());
    const int w = h == 0 ? 0 : static_cast<int>(rows[0].size());
    Inventory inv;
    inv.inventoryType = type;
    inv.Init(w, h, "测试");
    std::map<char, std::pair<GridCell, GridCell>> boxes;  // min, max
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const char c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
            if (c == '.') continue;
            auto [it, fresh] = boxes.try_emplace(c, GridCell{x, y}, GridCell{x, y});
            if (!fresh) {
                it->second.first = {std::min(it->second.first.x, x), std::min(it->second.first.y, y)};
                it->second.second = {std::max(it->second.second.x, x), std::max(it->second.second.y, y)};
            }
        }
    }
    for (const auto& [c, box] : boxes) {
        const int iw = box.second.x - box.first.x + 1, ih = box.second.y - box.first.y + 1;
        auto root = inv.Place(CodeForShape(iw, ih), iw, ih, box.first.x, box.first.y, false,
                              std::make_shared<ItemProperty>(), 1);
        root->itemProperty->code = root->Code();
        if (std::islower(static_cast<unsigned char>(c)))
            inv.SetItemLoadEndByUniqueID(root->UniqueID(), false);
        if (roots) (*roots)[c] = root;
    }
    return inv;
}

// The grid as a drawing: items lettered A, B, ... in the order first met row by row; an
// unrevealed item gets a lower-case letter.
inline std::vector<std::string> Draw(const Inventory& inv) {
    std::vector<std::string> rows(static_cast<size_t>(inv.height),
                                  std::string(static_cast<size_t>(inv.width), '.'));
    std::map<std::string, char> letters;
    for (int y = 0; y < inv.height; ++y) {
        for (int x = 0; x < inv.width; ++x) {
            auto rec = inv.GetItem(x, y);
            if (!rec) continue;
            auto it = letters.find(rec->UniqueID());
            if (it == letters.end()) {
                it = letters.emplace(rec->UniqueID(), static_cast<char>('A' + letters.size())).first;
            }
            char c = it->second;
            if (!rec->LoadEnd()) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = c;
        }
    }
    return rows;
}

inline std::string Show(const std::vector<std::string>& rows) {
    std::string s = "\n";
    for (const auto& r : rows) s += "  " + r + "\n";
    return s;
}

// Records the events the item and player rules raise.
struct EventLog {
    int playerInfo = 0, hpZero = 0, back = 0, propsUpdates = 0;
    std::vector<DeathVisualMode> sanZero;
    std::vector<PropType> passive;
    void OnPlayerInfo(PlayerInfo&) { ++playerInfo; }
    void OnHpZero() { ++hpZero; }
    void OnBack() { ++back; }
    void OnProps(PlayerProps&) { ++propsUpdates; }
    void OnSanZero(DeathVisualMode m) { sanZero.push_back(m); }
    void OnPassive(PropType t) { passive.push_back(t); }

    void Listen() {
        EventHandler::UpdatePlayerInfoEvent.Subscribe(this, &EventLog::OnPlayerInfo);
        EventHandler::HpValueZeroEvent.Subscribe(this, &EventLog::OnHpZero);
        EventHandler::BackMuseumEvent.Subscribe(this, &EventLog::OnBack);
        EventHandler::UpdatePlayerProps.Subscribe(this, &EventLog::OnProps);
        EventHandler::SanValueZeroEvent.Subscribe(this, &EventLog::OnSanZero);
        EventHandler::TriggerPassivityPropEvent.Subscribe(this, &EventLog::OnPassive);
    }
};

// Gtest fixture: the test tables installed, every process-wide state reset afterwards too.
class ItemsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::ResetAll();
        InstallTestTables();
    }
    void TearDown() override { engine::ResetAll(); }
};

}  // namespace test_items
