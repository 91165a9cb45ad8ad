// The display-case rules on the records: unlocking an area, placing one unit, swapping, taking
// down and selling, with the refusals that must change nothing.
#include "museum/model/booth_rules.hpp"

#include <gtest/gtest.h>

#include "museum/museum_fixture.hpp"

using namespace museum_test;

namespace {

// Checks the display-case rules on the museum, player and inventory records. Placing and taking
// down move a unit between a case and the two inventories and answer with a hint text, which is
// empty when there is nothing to tell the player. Each test therefore compares the hint and also
// the records it could have touched. Put and Place are the short forms for filling an inventory
// and showing one of its items.
class BoothRulesTest : public MuseumFixture {
  protected:
    // The size comes from the kind's table row, so the code must exist there. Every call creates a
    // new property record, which lets tests tell units apart by pointer.
    InventoryItemPtr Put(Inventory& inv, int code, int x, int y, int count = 1) {
        const ItemDetails* d = FindItemKind(code);
        return inv.Place(code, d->width, d->height, x, y, false, ItemProperty::Create(code), count);
    }
    // Both inventories are passed along with the source, because an exhibit already on the case
    // needs somewhere to go.
    std::string Place(int boothId, BoothType type, const InventoryItemPtr& item, Inventory& from) {
        return PlaceExhibit(museum(), boothId, type, *item, from, backpack(), warehouse());
    }
    int Shown(int boothId) {
        // A lookup with find leaves the map alone; the index operator would add an entry for an
        // empty case and change the state under test.
        auto it = museum().boothKeyValuePairs.find(boothId);
        return it == museum().boothKeyValuePairs.end() ? -1 : it->second.Code();
    }
};

}  // namespace

TEST_F(BoothRulesTest, UnlockingAnArea) {
    struct Case {
        const char* name;
        float coins;
        int area;
        const char* hint;
        bool opened;
        float coinsAfter;
    };
    // Area 1 costs 1200 and area 2 costs 5000 - 2600 = 2400. An unknown or already open area gives
    // an empty hint too, so the hint alone does not tell success; the opened flag does.
    const Case cases[] = {
        {"exactly enough", 1200, 1, "", true, 0},
        {"one coin short", 1199, 1, booth_text::kNoCoins, false, 1199},
        {"a dearer area", 5000, 2, "", true, 2600},
        {"no such area", 5000, 9, "", false, 5000},
        {"the open area", 5000, 0, "", false, 5000},
    };
    for (const auto& c : cases) {
        store->CreateNewGame(false);
        player().coin = c.coins;
        // Starting from true proves that a refusal writes false and does not merely leave the flag
        // as it was.
        bool opened = true;
        EXPECT_EQ(UnlockBoothArea(museum(), player(), ConfigManager::Instance().boothConfig, c.area, &opened),
                  c.hint)
            << c.name;
        EXPECT_EQ(opened, c.opened) << c.name;
        EXPECT_FLOAT_EQ(player().coin, c.coinsAfter) << c.name;
        // Area 9 does not exist, so the guard keeps it from being used as an index.
        if (c.area < 4) {
            EXPECT_EQ(museum().boothUnlocks[c.area], c.opened || c.area == 0) << c.name;
        }
    }
}

TEST_F(BoothRulesTest, PlacingRefusalsChangeNothing) {
    auto floor = Put(backpack(), kFloor, 0, 0);
    auto left = Put(backpack(), kLeft, 1, 0);
    auto junk = Put(backpack(), kJunk, 2, 0);
    Exhibit(2, kFloor);
    struct Case {
        const char* name;
        int booth;
        BoothType type;
        InventoryItemPtr item;
        const char* hint;
    };
    // Case 2 already shows the floor kind. The third row still expects the wrong-case hint, so the
    // case type is checked before the rule against showing a kind twice.
    const Case cases[] = {
        {"the kind is shown on another case", 1, BoothType::地面展柜, floor, booth_text::kSameKindShown},
        {"a wall exhibit on a floor case", 1, BoothType::地面展柜, left, booth_text::kWrongCase},
        {"a floor exhibit on a wall case", 5, BoothType::左墙展柜, floor, booth_text::kWrongCase},
        {"a thing that is no exhibit", 1, BoothType::地面展柜, junk, booth_text::kWrongCase},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Place(c.booth, c.type, c.item, backpack()), c.hint) << c.name;
        EXPECT_EQ(Shown(c.booth), c.booth == 2 ? kFloor : -1) << c.name;
        EXPECT_EQ(backpack().GetItemCount(c.item->Code()), 1) << c.name;
    }
}

TEST_F(BoothRulesTest, SameKindOnItsOwnCaseSwapsTheUnits) {
    BoothItem& shown = Exhibit(1, kFloor, 40);
    // The pointer is copied before the swap, because Place changes the entry that shown refers to.
    const ItemPropertyPtr oldProperty = shown.itemProperty;
    auto incoming = Put(backpack(), kFloor, 2, 1);
    incoming->itemProperty->SetSealBaseValue(77);
    EXPECT_EQ(Place(1, BoothType::地面展柜, incoming, backpack()), "");
    EXPECT_FLOAT_EQ(museum().boothKeyValuePairs[1].itemProperty->SealBaseValue(), 77);
    ASSERT_EQ(backpack().GetItemCount(kFloor), 1);
    // Comparing pointers shows that the old unit came back with its own record and not with a new
    // one of the same kind.
    EXPECT_EQ(backpack().GetAllItems().front()->itemProperty, oldProperty) << "the old unit keeps its record";
}

TEST_F(BoothRulesTest, SwapIntoAFullBackpackUsesTheFreedCells) {
    Fill(backpack());
    Fill(warehouse());
    // Both inventories are filled first, then one cell is opened for the incoming item. That cell
    // is free again only once the item has left it, so the old exhibit must be stored after the
    // removal and lands at 3,2.
    backpack().Remove(3, 2, 1);
    auto incoming = Put(backpack(), kFloorB, 3, 2);
    Exhibit(1, kFloor);
    EXPECT_EQ(Place(1, BoothType::地面展柜, incoming, backpack()), "");
    EXPECT_EQ(Shown(1), kFloorB);
    EXPECT_EQ(backpack().GetItem(3, 2)->Code(), kFloor);
}

TEST_F(BoothRulesTest, SwapRefusedWhenTheOldExhibitHasNowhereToGo) {
    Fill(warehouse());
    Fill(backpack());
    backpack().Remove(0, 0, 1);
    // Taking one unit from a stack of 2 still leaves one in the cell, so no space opens up for the
    // old exhibit.
    auto incoming = Put(backpack(), kFloorStack, 0, 0, 2);  // a stack: its cells stay taken
    Exhibit(1, kFloor);
    EXPECT_EQ(Place(1, BoothType::地面展柜, incoming, backpack()), booth_text::kNoRoom);
    EXPECT_EQ(Shown(1), kFloor);
    // The refusal must leave the stack whole: a unit taken before the check for room would have to
    // be put back.
    EXPECT_EQ(incoming->StackCount(), 2);
}

TEST_F(BoothRulesTest, OneUnitOfAStackGetsItsOwnRecord) {
    auto stack = Put(warehouse(), kFloorStack, 0, 0, 5);
    EXPECT_EQ(Place(1, BoothType::地面展柜, stack, warehouse()), "");
    EXPECT_EQ(warehouse().GetItemCount(kFloorStack), 4);
    const ItemPropertyPtr& exhibit = museum().boothKeyValuePairs[1].itemProperty;
    ASSERT_TRUE(exhibit);
    // The units of a stack share one record. If the exhibit used it too, ageing the exhibit would
    // also age the four units left in the warehouse.
    EXPECT_NE(exhibit, warehouse().GetItem(0, 0)->itemProperty);
    museum().AgeExhibits();
    EXPECT_EQ(exhibit->exhibitDays, 1);
    EXPECT_EQ(warehouse().GetItem(0, 0)->itemProperty->exhibitDays, 0)
        << "ageing the exhibit leaves the stack alone";
}

TEST_F(BoothRulesTest, WholeItemKeepsItsRecordOnTheCase) {
    auto big = Put(backpack(), kFloorBig, 0, 0);
    const ItemPropertyPtr property = big->itemProperty;
    EXPECT_EQ(Place(3, BoothType::地面展柜, big, backpack()), "");
    // A single item leaves the inventory completely, so its record moves with it. A new record
    // here would lose its seal value and affixes.
    EXPECT_EQ(museum().boothKeyValuePairs[3].itemProperty, property);
    EXPECT_TRUE(backpack().IsEmpty());
}

TEST_F(BoothRulesTest, TakingDown) {
    struct Case {
        const char* name;
        bool fillBackpack, fillWarehouse;
        const char* hint;
        int inBackpack, inWarehouse;
    };
    const Case cases[] = {
        {"into the backpack first", false, false, "", 1, 0},
        {"the warehouse when the backpack is full", true, false, "", 0, 1},
        {"refused when both are full", true, true, booth_text::kNoRoom, 0, 0},
    };
    for (const auto& c : cases) {
        // A new game for each case clears the inventories and the booths, so the fillings do not
        // carry over.
        store->CreateNewGame(false);
        if (c.fillBackpack) Fill(backpack());
        if (c.fillWarehouse) Fill(warehouse());
        const ItemPropertyPtr property = Exhibit(1, kFloor).itemProperty;
        EXPECT_EQ(TakeDownExhibit(museum(), 1, backpack(), warehouse()), c.hint) << c.name;
        EXPECT_EQ(backpack().GetItemCount(kFloor), c.inBackpack) << c.name;
        EXPECT_EQ(warehouse().GetItemCount(kFloor), c.inWarehouse) << c.name;
        // A non-empty hint means a refusal, and then the exhibit must still be on its case.
        EXPECT_EQ(Shown(1), *c.hint ? kFloor : -1) << c.name;
    }
    EXPECT_EQ(TakeDownExhibit(museum(), 4, backpack(), warehouse()), "") << "an empty case: nothing to do";
}

TEST_F(BoothRulesTest, SellingAddsThePriceAndEmptiesTheCase) {
    Exhibit(1, kFloor);
    player().coin = 5;
    // The caller supplies the price and it is added as given: 5 + 123.5 = 128.5.
    EXPECT_TRUE(SellExhibit(museum(), player(), 1, 123.5f));
    EXPECT_FLOAT_EQ(player().coin, 128.5f);
    EXPECT_EQ(Shown(1), -1);
    // The case is empty now, so a repeated sale returns false and pays nothing.
    EXPECT_FALSE(SellExhibit(museum(), player(), 1, 50));
    EXPECT_FLOAT_EQ(player().coin, 128.5f);
}
