#pragma once
// Small helpers shared by the configuration tests.
#include <string>
#include <vector>

#include "core/model/config_manager.hpp"
#include "core/model/shared_random.hpp"
#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"

namespace config_test {

// The lines of one level, exactly as logged.
inline std::vector<std::string> LinesAt(const engine::LogCapture& capture, engine::LogLevel level) {
    std::vector<std::string> out;
    for (const auto& l : capture.Lines())
        if (l.level == level) out.push_back(l.text);
    return out;
}

// One curator level row: enough for a new game to start.
inline PlayerDetails StarterLevel() {
    PlayerDetails row;
    row.code = 1;
    row.Level = 1;
    row.survivalDays = 1;
    row.sanValue = 100;
    row.inventoryWidth = 4;
    row.inventoryHeight = 3;
    row.propCapacity = 2;
    row.hp = 50;
    row.atk = 5;
    row.atkSpeed = 1.5f;
    return row;
}

inline ItemDetails Item(int code, ItemQuality quality = ItemQuality::普通物品, int minSeal = 1,
                        int maxSeal = 1, bool authenticate = false, BoothType booth = BoothType::NONE) {
    ItemDetails d;
    d.code = code;
    d.quality = quality;
    d.itemName = "物品" + std::to_string(code);
    d.minSealValue = minSeal;
    d.maxSealValue = maxSeal;
    d.authenticate = authenticate;
    d.boothType = booth;
    return d;
}

inline AffixDetails Affix(int id, AffixEffect effect, float minValue, float maxValue) {
    AffixDetails a;
    a.id = id;
    a.name = "词条" + std::to_string(id);
    a.affixEffect = effect;
    a.minValue = minValue;
    a.maxValue = maxValue;
    return a;
}

// Resets the shared tables and seeds the shared random source for each test.
struct ConfigFixtureGuard {
    explicit ConfigFixtureGuard(unsigned seed = 12345) {
        engine::ResetAll();
        SharedRandom::Seed(seed);
    }
    ~ConfigFixtureGuard() { engine::ResetAll(); }
};

}  // namespace config_test
