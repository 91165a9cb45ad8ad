// Where new items land: free-space searches walk rows, unrotated before rotated.
#include <gtest/gtest.h>

#include <cstdint>

#include "items/item_fixture.hpp"
#include "items/model/inventory.hpp"

using namespace test_items;

namespace {

// Grids are drawn as one string per row, with a dot for a free cell and a letter for each cell of
// an item. The string index is y and the character index is x.
struct QuickPlaceCase {
    const char* name;
    std::vector<std::string> before;
    int w, h;
    bool placed;
    std::vector<std::string> after;  // B is the new item when A exists, A otherwise
    bool rotatedFlag;
};

class QuickPlaceTable : public ItemsTest, public ::testing::WithParamInterface<QuickPlaceCase> {};

TEST_P(QuickPlaceTable, LandsOnExpectedCells) {
    const auto& c = GetParam();
    Inventory inv = GridFrom(c.before);
    const int code = CodeForShape(c.w, c.h);
    auto [ok, rec] = inv.QuickPlace(code, c.w, c.h, false, nullptr, 1);
    // Stops here on a mismatch. A refused item must also leave the grid untouched, which is why
    // before and after are equal in the cases that expect false.
    ASSERT_EQ(ok, c.placed) << Show(Draw(inv));
    EXPECT_EQ(Draw(inv), c.after) << "got" << Show(Draw(inv)) << "expected" << Show(c.after);
    if (ok) {
        EXPECT_EQ(rec->IsRotate, c.rotatedFlag);
        EXPECT_TRUE(rec->IsRoot());
        EXPECT_EQ(rec->Code(), code);
    }
}

// Letters in the drawing follow position, not age. In TurnedWhenNoRowIsFree the middle column
// blocks all three rows, so the 3x1 item stands upright in column 0 and is drawn as A, while the
// item that was there before becomes B.
INSTANTIATE_TEST_SUITE_P(
    Grids, QuickPlaceTable,
    ::testing::Values(
        QuickPlaceCase{"FirstIntoEmptyTopLeft", {"...", "..."}, 2, 1, true, {"AA.", "..."}, false},
        // (1, 0) is taken and (2, 0) is too narrow, so the second row is used.
        QuickPlaceCase{"SecondTwoByOneDropsARow", {"AA.", "..."}, 2, 1, true, {"AA.", "BB."}, false},
        // Row order: (1, 0) comes before (0, 1).
        QuickPlaceCase{"RowBeforeColumn", {"A.", ".."}, 1, 1, true, {"AB", ".."}, false},
        // The unturned item fits in the last row; that wins over a turned fit at (0, 0).
        QuickPlaceCase{
            "UnturnedBeforeTurned", {".AA", ".AA", "..."}, 2, 1, true, {".AA", ".AA", "BB."}, false},
        // A 1x3 item in a 3x2 grid only fits turned, as 3x1 at (0, 0).
        QuickPlaceCase{"TurnedWhenOnlyThatFits", {"...", "..."}, 1, 3, true, {"AAA", "..."}, true},
        QuickPlaceCase{
            "TurnedWhenNoRowIsFree", {".A.", ".A.", ".A."}, 3, 1, true, {"AB.", "AB.", "AB."}, true},
        QuickPlaceCase{"HoleTooSmall", {"AB", "C."}, 2, 1, false, {"AB", "C."}, false},
        QuickPlaceCase{"LargerThanGrid", {"..", ".."}, 3, 3, false, {"..", ".."}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Asks about one w x h rectangle with its top left cell at (x, y), optionally treating one item
// already in the grid as gone.
struct CanPlaceCase {
    const char* name;
    std::vector<std::string> grid;
    int w, h, x, y;
    char exclude;  // letter of the excluded item, 0 for none
    bool expected;
};

class CanPlaceTable : public ItemsTest, public ::testing::WithParamInterface<CanPlaceCase> {};

TEST_P(CanPlaceTable, Answers) {
    const auto& c = GetParam();
    std::map<char, InventoryItemPtr> roots;
    Inventory inv = GridFrom(c.grid, &roots);
    // The letter is turned into the id of the item drawn with it; at() throws if a case names a
    // letter its grid doesn't contain.
    std::string exclude = c.exclude ? roots.at(c.exclude)->UniqueID() : "";
    EXPECT_EQ(inv.CanPlace(c.w, c.h, c.x, c.y, exclude), c.expected) << Show(c.grid);
}

// PastRightEdge: x 1 plus width 2 is 3, beyond the 2 columns. OtherItemStillBlocks: excluding A
// frees (0, 0), but the 2x1 rectangle also needs (1, 0), where B stays.
INSTANTIATE_TEST_SUITE_P(
    Grids, CanPlaceTable,
    ::testing::Values(CanPlaceCase{"Empty", {"..", ".."}, 2, 2, 0, 0, 0, true},
                      CanPlaceCase{"PastRightEdge", {"..", ".."}, 2, 1, 1, 0, 0, false},
                      CanPlaceCase{"PastBottomEdge", {"..", ".."}, 1, 2, 0, 1, 0, false},
                      CanPlaceCase{"NegativeStart", {"..", ".."}, 1, 1, -1, 0, 0, false},
                      CanPlaceCase{"Occupied", {"A.", ".."}, 2, 1, 0, 0, 0, false},
                      CanPlaceCase{"OwnCellsFreeWhenExcluded", {"AA", ".."}, 2, 2, 0, 0, 'A', true},
                      CanPlaceCase{"OtherItemStillBlocks", {"AB", ".."}, 2, 1, 0, 0, 'A', false}),
    [](const auto& info) { return std::string(info.param.name); });

using PlacementTest = ItemsTest;

// Excluding an item stands for one unit of it leaving. A stack of two would still have a unit in
// the cell, so the cell stays taken; at a count of one it becomes free.
TEST_F(PlacementTest, StackOfTwoNeverCountsAsFreeEvenWhenExcluded) {
    Inventory inv;
    inv.Init(2, 1, "背包");
    auto stack = inv.Place(kStack, 1, 1, 0, 0, false, nullptr, 2);
    EXPECT_FALSE(inv.CanPlace(1, 1, 0, 0, stack->UniqueID()));
    stack->SetStackCount(1);
    EXPECT_TRUE(inv.CanPlace(1, 1, 0, 0, stack->UniqueID()));
}

TEST_F(PlacementTest, PlaceFillsEveryCellWithRecordsOfOneItem) {
    Inventory inv;
    inv.Init(4, 3, "背包");
    auto prop = std::make_shared<ItemProperty>();
    // Covers x 1 to 3 and y 1 to 2, six cells that touch the right and bottom edges of the 4 x 3
    // grid.
    auto root = inv.Place(k3x2, 3, 2, 1, 1, false, prop, 4);
    EXPECT_EQ(root->StackCount(), 4);
    EXPECT_EQ(inv.GetOccupiedCellCount(), 6);
    for (int x = 1; x < 4; ++x) {
        for (int y = 1; y < 3; ++y) {
            auto rec = inv.GetItem(x, y);
            ASSERT_TRUE(rec);
            EXPECT_EQ(rec->UniqueID(), root->UniqueID());
            EXPECT_EQ(rec->RootX, 1);
            EXPECT_EQ(rec->RootY, 1);
            EXPECT_EQ(rec->x, x);
            EXPECT_EQ(rec->y, y);
            // Only the root record carries the property and the real count; the others report no
            // property and a count of 1. Code that totals units must therefore go by roots, not by
            // cells.
            if (rec != root) {
                EXPECT_EQ(rec->itemProperty, nullptr);
                EXPECT_EQ(rec->StackCount(), 1);
            }
        }
    }
    EXPECT_EQ(root->itemProperty, prop);
    EXPECT_EQ(inv.GetItemByUniqueID(root->UniqueID()), root);
}

TEST_F(PlacementTest, PreparedRecordOutsideTheGridIsRefused) {
    engine::LogCapture log;
    Inventory inv;
    inv.Init(3, 2, "背包");
    // Two cells wide from x 2 would reach x 3, outside a grid of width 3. The refusal has to come
    // before any cell is written, so the occupied count stays 0.
    auto rec = std::make_shared<InventoryItem>(k2x1, 2, 1, 2, 0, 2, 0, std::nullopt, false);
    EXPECT_FALSE(inv.Place(rec));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "非法放置，越界！"));
    EXPECT_EQ(inv.GetOccupiedCellCount(), 0);

    auto ok = std::make_shared<InventoryItem>(k2x1, 2, 1, 1, 1, 1, 1, std::nullopt, false);
    EXPECT_TRUE(inv.Place(ok));
    EXPECT_EQ(Draw(inv), (std::vector<std::string>{"...", ".AA"}));
    // The grid keeps the very record passed in as the root, not a copy of it.
    EXPECT_EQ(inv.GetItem(1, 1), ok);
}

TEST_F(PlacementTest, CheckExchangePropSeesRoomLeftByTheExcludedItem) {
    std::map<char, InventoryItemPtr> roots;
    Inventory inv = GridFrom({"AB", "CD"}, &roots);
    // The grid is full, so a 1x1 item fits only where D leaves. A 2x1 item doesn't fit even then,
    // because one freed cell is not enough.
    EXPECT_FALSE(inv.CheckExchangeProp(k1x1, 1, 1, ""));
    EXPECT_TRUE(inv.CheckExchangeProp(k1x1, 1, 1, roots['D']->UniqueID()));
    EXPECT_FALSE(inv.CheckExchangeProp(k2x1, 2, 1, roots['D']->UniqueID()));
    // A stackable kind always goes onto its existing stack.
    inv.ClearItemCells(roots['A']->UniqueID());
    // The stack takes the cell A gave up, so the grid is full again. The answer below can then
    // come only from joining the stack, not from free room.
    inv.Place(kStack, 1, 1, 0, 0, false, nullptr, 1);
    EXPECT_TRUE(inv.CheckExchangeProp(kStack, 1, 1, ""));
}

// Each case excludes one item, sometimes enlarged to a stack, and asks whether the new item could
// go in, lying either way.
TEST_F(PlacementTest, CheckExchangePropTriesTheTurnedItemAndNeverFreesAStack) {
    struct Case {
        const char* name;
        std::vector<std::string> grid;
        int code, w, h;
        char exclude;
        int excludedStack;  // stack count given to the excluded item
        bool expected;
    };
    const Case cases[] = {
        // Column 0 is freed: a 2x1 only fits there turned.
        {"TurnedFitsInFreedColumn", {"AB", "AC"}, k2x1, 2, 1, 'A', 1, true},
        {"NeitherWayFits", {"AB", "CD"}, k2x1, 2, 1, 'A', 1, false},
        // A stack of the excluded item still holds its cell.
        {"StackOfTwoStays", {"AB", "CD"}, k1x1, 1, 1, 'D', 2, false},
        {"SingleUnitLeaves", {"AB", "CD"}, k1x1, 1, 1, 'D', 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<char, InventoryItemPtr> roots;
        Inventory inv = GridFrom(c.grid, &roots);
        InventoryItemPtr excluded = roots.at(c.exclude);
        // The position is copied before the cells are cleared, and excluded is pointed at the new
        // stack because the check looks the item up by its id.
        if (c.excludedStack > 1) {
            // Replace the excluded item by a stack of a stackable kind in the same cells.
            const int x = excluded->RootX, y = excluded->RootY;
            inv.ClearItemCells(excluded->UniqueID());
            excluded = inv.Place(kStack, 1, 1, x, y, false, nullptr, c.excludedStack);
        }
        EXPECT_EQ(inv.CheckExchangeProp(c.code, c.w, c.h, excluded->UniqueID()), c.expected) << Show(c.grid);
    }
}

// Item B fills the 2x2 block at (1, 1) and A the left column. Code 999 matches no kind: it is
// passed over and never counts as a fit, so a list holding nothing else gives false.
TEST_F(PlacementTest, CanPlaceAnyItemTriesBothOrientationsAndSkipsUnknownKinds) {
    Inventory inv = GridFrom({"A..", "ABB", "ABB"});
    std::vector<AppearItems> unknown = {{999, 100}};
    EXPECT_FALSE(Inventory::CanPlaceAnyItem(inv, unknown));
    // Only (1, 0) and (2, 0) are free: three in a line fits neither way.
    EXPECT_FALSE(Inventory::CanPlaceAnyItem(inv, {{999, 100}, {k1x3, 100}, {k3x1, 100}}));
    // One fitting entry is enough: the 3x3 item has no room, but the 2x1 item goes into the top
    // row.
    EXPECT_TRUE(Inventory::CanPlaceAnyItem(inv, {{k3x3, 100}, {k2x1, 100}}));
    EXPECT_TRUE(Inventory::CanPlaceAnyItem(inv, {{k1x2, 100}}));  // turned: 2x1 at (1, 0)
}

TEST_F(PlacementTest, FirstItemGuaranteedOnlyActsOnAnEmptyGrid) {
    // There is plenty of room for a 2x2 item beside A, so the refusal comes from the grid not
    // being empty.
    Inventory full = GridFrom({"A...", "...."});
    auto [ok, rec] = full.QuickPlaceFirstItemGuaranteed(k2x2, 2, 2, true, nullptr, 1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(rec, nullptr);
    EXPECT_EQ(full.GetAllItems().size(), 1u);

    // The place and the turn are drawn at random, so the rounds check what must hold for every
    // result instead of exact cells.
    for (int round = 0; round < 30; ++round) {
        Inventory inv;
        inv.Init(4, 3, "宝箱");
        auto [placed, root] = inv.QuickPlaceFirstItemGuaranteed(k3x2, 3, 2, true, nullptr, 1);
        ASSERT_TRUE(placed);
        EXPECT_TRUE(inv.IsInBounds(root->RootX, root->RootY, root->Width(), root->Height()));
        // Unturned the item is 3 wide and turned it is 2 wide, so the flag must agree with the
        // width.
        EXPECT_EQ(root->IsRotate, root->Width() == 2);
        EXPECT_EQ(inv.GetOccupiedCellCount(), 6);
    }
    Inventory narrow;
    narrow.Init(2, 5, "宝箱");
    // Three cells can't lie across two columns. Turned, the item would fit in the five rows, but
    // turning is not allowed here.
    EXPECT_FALSE(narrow.QuickPlaceFirstItemGuaranteed(k3x1, 3, 1, false, nullptr, 1).first);
}

// Repeats the expected draws by hand, then seeds again and lets the inventory make its own. Both
// match only if the inventory uses the same number of draws in the same order.
TEST_F(PlacementTest, FirstItemGuaranteedDrawsTheTurnOnlyWhenAllowedThenColumnThenRow) {
    // A 3x1 item in a 6x4 grid: 4 columns x 4 rows of places unturned, 6 x 2 turned.
    for (const bool mayTurn : {false, true}) {
        for (std::uint32_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(::testing::Message() << "mayTurn " << mayTurn << " seed " << seed);
            SharedRandom::Seed(seed);
            // The short circuit matters: with mayTurn false no number is consumed, so the column
            // comes from the first draw after seeding.
            const bool turned = mayTurn && SharedRandom::NextDouble() > 0.5;
            // The upper bound is exclusive. Unturned, 6 - 3 + 1 = 4 start columns are possible;
            // turned, the item is one wide and all 6 are.
            const int x = SharedRandom::Range(0, turned ? 6 : 4);
            // Turned, the item is three high, which leaves 4 - 3 + 1 = 2 start rows; unturned, all
            // 4 are open.
            const int y = SharedRandom::Range(0, turned ? 2 : 4);

            SharedRandom::Seed(seed);
            Inventory inv;
            inv.Init(6, 4, "宝箱");
            auto [ok, root] = inv.QuickPlaceFirstItemGuaranteed(k3x1, 3, 1, mayTurn, nullptr, 2);
            ASSERT_TRUE(ok);
            EXPECT_EQ(root->IsRotate, turned);
            EXPECT_EQ(root->Width(), turned ? 1 : 3);
            EXPECT_EQ(root->RootX, x);
            EXPECT_EQ(root->RootY, y);
            EXPECT_EQ(root->StackCount(), 2);
        }
    }
}

}  // namespace

namespace {

using GridSafetyTest = ItemsTest;

// Width and height are public and can be written without Init, so the cell storage has to catch up
// with them on the next use, including use through a copy.
TEST_F(GridSafetyTest, SizeSetByHandGetsCellsAndBadPlacementsAreRefused) {
    engine::LogCapture log;
    Inventory inv;
    inv.width = 3;
    inv.height = 2;
    // The last cell of the new size: it must read as empty and not reach past the storage.
    EXPECT_EQ(inv.GetItem(2, 1), nullptr);
    auto [ok, rec] = inv.QuickPlace(k2x1, 2, 1, false, nullptr, 1);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Draw(inv), (std::vector<std::string>{"AA.", "..."}));
    // Growing by hand keeps what still fits.
    inv.width = 4;
    const Inventory copy = inv;  // taken before anything else looks at the new size
    EXPECT_EQ(Draw(copy), (std::vector<std::string>{"AA..", "...."}));
    EXPECT_EQ(Draw(inv), (std::vector<std::string>{"AA..", "...."}));
    EXPECT_EQ(inv.GetSlot(0, 0), nullptr);

    // Starting at x 3, a 2 wide item needs x 4, past the width of 4; the next call starts left of
    // the grid. Both return null, log one error each and leave the two occupied cells alone.
    EXPECT_EQ(inv.Place(k2x2, 2, 2, 3, 0, false, nullptr, 1), nullptr);
    EXPECT_EQ(inv.Place(k1x1, 1, 1, -1, 0, false, nullptr, 1), nullptr);
    EXPECT_EQ(log.Count("非法放置，越界！"), 2);
    EXPECT_EQ(inv.GetOccupiedCellCount(), 2);
}

}  // namespace
