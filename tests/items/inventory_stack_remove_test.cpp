// Stacks, removal by code and count, and counting.
#include <gtest/gtest.h>

#include "items/item_fixture.hpp"
#include "items/model/inventory.hpp"

using namespace test_items;

namespace {

using StackTest = ItemsTest;

TEST_F(StackTest, QuickPlaceOfStackableKindGrowsFirstStackInColumnOrder) {
    Inventory inv;
    inv.Init(3, 2, "背包");
    // Placed first but lying in column 2. The expected target is the stack in column 0, so the
    // choice follows the column walk and not the order of placement.
    auto right = inv.Place(kStack, 1, 1, 2, 0, false, nullptr, 1);
    auto left = inv.Place(kStack, 1, 1, 0, 1, false, nullptr, 2);  // column 0 comes first
    auto [ok, rec] = inv.QuickPlace(kStack, 1, 1, false, std::make_shared<ItemProperty>(), 5);
    // The 5 units join the 2 already there, and the record returned is the existing stack, not a
    // new one. No further cell is used, and the total is 7 + 1 = 8.
    ASSERT_TRUE(ok);
    EXPECT_EQ(rec, left);
    EXPECT_EQ(left->StackCount(), 7);
    EXPECT_EQ(right->StackCount(), 1);
    EXPECT_EQ(inv.GetOccupiedCellCount(), 2);
    EXPECT_EQ(inv.GetItemCount(kStack), 8);
}

TEST_F(StackTest, NonStackableKindsNeverMerge) {
    Inventory inv;
    inv.Init(3, 1, "背包");
    inv.QuickPlace(k1x1, 1, 1, false, nullptr, 1);
    // The same call as before must make a second record beside the first, so the count of 2 comes
    // from two items of one unit each.
    inv.QuickPlace(k1x1, 1, 1, false, nullptr, 1);
    EXPECT_EQ(Draw(inv), (std::vector<std::string>{"AB."}));
    EXPECT_EQ(inv.GetItemCount(k1x1), 2);
}

TEST_F(StackTest, RemoveSplitsAStackAndClearsItWhenExhausted) {
    Inventory inv;
    inv.Init(3, 1, "背包");
    auto stack = inv.Place(kStack2x1, 2, 1, 0, 0, false, nullptr, 5);
    // Any cell of the item names it; the count lives on the root.
    auto rec = inv.Remove(1, 0, 2);
    EXPECT_EQ(rec, stack);
    EXPECT_EQ(stack->StackCount(), 3);
    EXPECT_EQ(inv.GetOccupiedCellCount(), 2);
    // Takes exactly the 3 units that are left, so both cells of the 2x1 are cleared; the same call
    // on the now empty cell then returns null.
    inv.Remove(0, 0, 3);
    EXPECT_EQ(inv.GetOccupiedCellCount(), 0);
    EXPECT_EQ(inv.Remove(0, 0, 1), nullptr);

    auto plain = inv.Place(k2x1, 2, 1, 0, 0, false, nullptr, 1);
    EXPECT_EQ(inv.Remove(0, 0, 1), plain);
    EXPECT_EQ(inv.GetOccupiedCellCount(), 0);
}

TEST_F(StackTest, RemoveItemTakesStacksInColumnOrder) {
    // Stacks of 3 at (1, 0) and 3 at (0, 1): column order takes (0, 1) first.
    Inventory inv;
    inv.Init(2, 2, "背包");
    auto second = inv.Place(kStack, 1, 1, 1, 0, false, nullptr, 3);
    auto first = inv.Place(kStack, 1, 1, 0, 1, false, nullptr, 3);
    // 4 units are 3 from the stack in column 0 and 1 from the other, which keeps 2.
    EXPECT_TRUE(inv.RemoveItem(kStack, 4));
    EXPECT_EQ(inv.GetItem(0, 1), nullptr);
    // The test's own pointer keeps the removed record alive, so its count can still be read: it
    // was brought down to 0 before the cells were cleared or as part of it.
    EXPECT_EQ(first->StackCount(), 0);
    EXPECT_EQ(inv.GetItem(1, 0), second);
    EXPECT_EQ(second->StackCount(), 2);
    EXPECT_EQ(inv.GetItemCount(kStack), 2);
}

TEST_F(StackTest, RemoveItemShortfalls) {
    struct Case {
        const char* name;
        int code;
        int have;  // units (stacks of 2 for the stackable kind, single items otherwise)
        int remove;
        bool ok;
        int left;
        // Null means that the call must log nothing at all, at any level.
        const char* warning;
    };
    const Case cases[] = {
        {"NothingAsked", k1x1, 1, 0, true, 1, nullptr},
        {"NegativeAsked", k1x1, 1, -3, true, 1, nullptr},
        {"PlainExact", k1x1, 2, 2, true, 0, nullptr},
        // Too few non-stackable items: nothing is removed.
        {"PlainShort", k1x1, 2, 3, false, 2, "RemoveItem 失败（非叠加）：code=1 需要=3 实际=2"},
        // Too few units in stacks: what was there is taken anyway.
        {"StackShort", kStack, 4, 5, false, 0,
         "RemoveItem 失败（可叠加）：code=10 需要=5 实际删除=4 剩余未删=1"},
        {"UnknownCodeShort", 999, 0, 1, false, 0, "RemoveItem 失败（非叠加）：code=999 需要=1 实际=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        Inventory inv;
        inv.Init(4, 2, "背包");
        if (c.code == kStack) {
            // `have` counts units, so 4 units become two stacks of 2 in columns 0 and 1. An odd
            // number would be rounded down and no longer match the row.
            for (int i = 0; i < c.have / 2; ++i) inv.Place(kStack, 1, 1, i, 0, false, nullptr, 2);
        } else {
            // All items go into row 0 of a grid 4 wide, so a row of the table can ask for at most
            // 4 of them.
            for (int i = 0; i < c.have; ++i) inv.Place(c.code, 1, 1, i, 0, false, nullptr, 1);
        }
        EXPECT_EQ(inv.RemoveItem(c.code, c.remove), c.ok);
        EXPECT_EQ(inv.GetItemCount(c.code), c.left);
        if (c.warning) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.warning));
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
    }
}

TEST_F(StackTest, QueriesWalkColumnOrder) {
    std::map<char, InventoryItemPtr> roots;
    Inventory inv = GridFrom({"A.B", "CCB"}, &roots);
    // Each item is listed once, where the walk first meets it. Column 0 holds A and then C, and B
    // follows in column 2; a walk by rows would give A, B, C.
    auto all = inv.GetAllItems();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], roots['A']);
    EXPECT_EQ(all[1], roots['C']);
    EXPECT_EQ(all[2], roots['B']);
    EXPECT_EQ(inv.GetAllItemCodes(), (std::vector<int>{k1x1, k2x1, k1x2}));
    EXPECT_EQ(inv.GetOccupiedCellCount(), 5);
    EXPECT_EQ(inv.GetItemByUniqueID(roots['B']->UniqueID()), roots['B']);
    EXPECT_EQ(inv.GetItemByUniqueID("missing"), nullptr);
    // One step outside on either side, x = -1 and x = width, must give null and not a neighbouring
    // cell.
    EXPECT_EQ(inv.GetItem(-1, 0), nullptr);
    EXPECT_EQ(inv.GetItem(3, 0), nullptr);

    Inventory hall;
    hall.Init(4, 2, "仓库");
    hall.Place(k1x1, 1, 1, 0, 0, false, nullptr, 1);
    hall.Place(kExhibit, 1, 1, 1, 0, false, nullptr, 1);
    hall.Place(kMythic, 2, 2, 2, 0, false, nullptr, 1);
    // The 2x2 item covers four cells but must appear once, since only root cells are collected.
    auto floor = hall.GetRootItemsByBoothType(BoothType::地面展柜);
    ASSERT_EQ(floor.size(), 1u);
    EXPECT_EQ(floor[0]->Code(), kMythic);
}

TEST_F(StackTest, RevealFlagCoversEveryCellOfTheItem) {
    std::map<char, InventoryItemPtr> roots;
    Inventory inv = GridFrom({"aa.", "aa."}, &roots, InventoryType::遗迹);
    EXPECT_EQ(Draw(inv), (std::vector<std::string>{"aa.", "aa."}));
    // One call with the item's id must update all four cells: Draw takes the case of each letter
    // from its own cell, so a cell that was missed would stay lower case.
    inv.SetItemLoadEndByUniqueID(roots['a']->UniqueID(), true);
    EXPECT_EQ(Draw(inv), (std::vector<std::string>{"AA.", "AA."}));
}

}  // namespace
