#pragma once
// A new game on a save store of its own, a small item table of exhibits of every case kind and
// a small hall: two cases per area (ids 1-2 floor of area 0, 3-4 floor of area 1, 5-6 left wall,
// 7-8 right wall).
#include <memory>

#include "core/model/settings.hpp"
#include "core/model/shared_random.hpp"
#include "core/player/player_info.hpp"
#include "core/save/museum_info.hpp"
#include "core/save_fixture.hpp"
#include "items/model/item.hpp"
#include "museum/hall/hall_layout.hpp"

namespace museum_test {

enum Code : int {
    kFloor = 1,       // floor exhibit, 1x1, interest 10, price 100
    kFloorB = 2,      // another floor exhibit, 1x1
    kFloorBig = 3,    // floor exhibit, 2x2
    kLeft = 4,        // left-wall exhibit, 1x1
    kRight = 5,       // right-wall exhibit, 1x1
    kFloorStack = 6,  // stackable floor exhibit, 1x1
    kJunk = 7,        // not exhibitable, 1x1
    kFloorC = 8,
    kFloorD = 9,
};

inline ItemDetails Kind(int code, BoothType booth, int w = 1, int h = 1, bool overlay = false) {
    ItemDetails d;
    d.code = code;
    d.itemName = "展品" + std::to_string(code);
    d.itemType = booth == BoothType::NONE ? ItemType::垃圾 : ItemType::展品;
    d.boothType = booth;
    d.width = w;
    d.height = h;
    d.isOverlay = overlay;
    d.price = 100;
    d.interest = 10;
    d.minSealValue = 40;
    d.maxSealValue = 40;
    return d;
}

inline HallLayout SmallHall() {
    HallLayout h;
    const BoothType types[4] = {BoothType::地面展柜, BoothType::地面展柜, BoothType::左墙展柜,
                                BoothType::右墙展柜};
    for (int area = 0; area < 4; ++area)
        for (int i = 0; i < 2; ++i) h.booths.push_back({area * 2 + i + 1, types[area], area, area, i});
    return h;
}

}  // namespace museum_test

class MuseumFixture : public SaveStoreFixture {
  protected:
    void SetUp() override {
        SaveStoreFixture::SetUp();
        using namespace museum_test;
        SharedRandom::Seed(4242);
        ConfigManager::Instance().ItemConfigs.list = {
            Kind(kFloor, BoothType::地面展柜),
            Kind(kFloorB, BoothType::地面展柜),
            Kind(kFloorBig, BoothType::地面展柜, 2, 2),
            Kind(kLeft, BoothType::左墙展柜),
            Kind(kRight, BoothType::右墙展柜),
            Kind(kFloorStack, BoothType::地面展柜, 1, 1, true),
            Kind(kJunk, BoothType::NONE),
            Kind(kFloorC, BoothType::地面展柜),
            Kind(kFloorD, BoothType::地面展柜),
        };
        for (int area = 0; area < 4; ++area) {
            BoothAreaDetails row;
            row.index = area;
            row.boothArea = static_cast<BoothArea>(area);
            row.unlockCoins = area == 0 ? 0 : area * 1200;
            ConfigManager::Instance().boothConfig.list.push_back(row);
        }
        HallLayout::SetCurrent(SmallHall());
        store->CreateNewGame(false);
    }

    PlayerInfo& player() { return *GameData::player(); }
    MuseumInfo& museum() { return *GameData::museumInfo(); }
    Inventory& backpack() { return player().inventory; }
    Inventory& warehouse() { return museum().inventory; }

    // An exhibit of that kind on the case, with a fresh instance record.
    BoothItem& Exhibit(int boothId, int code, float sealValue = 40, bool polluted = false) {
        auto property = ItemProperty::Create(code);
        property->SetSealBaseValue(sealValue);
        property->isPolluted = polluted;
        museum().boothKeyValuePairs[boothId] = BoothItem(code, property);
        return museum().boothKeyValuePairs[boothId];
    }
    // Fills every cell of a grid with 1x1 junk.
    static void Fill(Inventory& inv) {
        for (int x = 0; x < inv.width; ++x)
            for (int y = 0; y < inv.height; ++y)
                inv.Place(museum_test::kJunk, 1, 1, x, y, false, ItemProperty::Create(museum_test::kJunk));
    }
};
