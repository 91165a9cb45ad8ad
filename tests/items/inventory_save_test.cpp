// The saved cell list of a grid, size changes and the reward helpers.
#include <gtest/gtest.h>

#include "engine/base/json_record.hpp"
#include "items/item_fixture.hpp"
#include "items/model/inventory.hpp"
#include "items/model/inventory_utility.hpp"

using namespace test_items;

namespace {

using InventorySaveTest = ItemsTest;

// Value copy of one grid cell, so that two grids can be compared with a single EXPECT_EQ although
// their records are different objects. The member defaults are what an empty cell yields: two
// empty cells are equal, and an empty cell differs from a filled one at least in `empty`.
struct CellSnapshot {
    bool empty = true;
    std::string id;
    int code = 0, w = 0, h = 0, rootX = 0, rootY = 0, stack = 0;
    bool rotated = false, hasProperty = false;
    float seal = 0;
    friend bool operator==(const CellSnapshot&, const CellSnapshot&) = default;
};

// Walks columns first, so cell (x, y) lands at entry x * height + y: in a 4x3 grid, (3, 2) is
// entry 11. Each cell of a large item gets its own entry, so a wrong root position in a cell other
// than the root shows up too.
std::vector<CellSnapshot> Snapshot(const Inventory& inv) {
    std::vector<CellSnapshot> out;
    for (int x = 0; x < inv.width; ++x) {
        for (int y = 0; y < inv.height; ++y) {
            CellSnapshot s;
            if (auto r = inv.GetItem(x, y)) {
                // Filled by position, in the order the members are declared. Six neighbours are
                // plain ints, so swapping two of them, here or in the struct, still compiles and
                // would compare the wrong values.
                s = {false,
                     r->UniqueID(),
                     r->Code(),
                     r->Width(),
                     r->Height(),
                     r->RootX,
                     r->RootY,
                     r->StackCount(),
                     r->IsRotate,
                     r->itemProperty != nullptr,
                     r->itemProperty ? r->itemProperty->SealBaseValue() : 0};
            }
            out.push_back(s);
        }
    }
    return out;
}

Inventory RoundTrip(const Inventory& inv) {
    const std::string text = engine::json::Dump(inv);
    Inventory loaded;
    std::string err;
    // Must be EXPECT, not ASSERT: the ASSERT macros return without a value, which does not compile
    // in a function that returns an Inventory. After a failed parse the caller still gets whatever
    // was loaded.
    EXPECT_TRUE(engine::json::Parse(text, loaded, &err)) << err;
    return loaded;
}

TEST_F(InventorySaveTest, SaveAndLoadKeepsCellsRootsIdsAndCounts) {
    Inventory inv;
    inv.Init(4, 3, "背包");
    // The size passed is the one the item has as it lies, so the 1x3 kind goes in as 3 wide and 1
    // high together with the rotate flag.
    auto turned = inv.Place(k1x3, 3, 1, 0, 0, true, ItemProperty::Create(k1x3), 1);  // lies 3x1
    inv.Place(kStack, 1, 1, 3, 2, false, ItemProperty::Create(kStack), 9);
    inv.Place(k2x2, 2, 2, 0, 1, false, ItemProperty::Create(k2x2), 1);
    // Set on the instance after placement, so the snapshots match only if the instance's own state
    // was saved, not merely the item code.
    turned->itemProperty->SetSealBaseValue(42);

    Inventory loaded = RoundTrip(inv);

    EXPECT_EQ(loaded.width, 4);
    EXPECT_EQ(loaded.height, 3);
    EXPECT_EQ(loaded.name, "背包");
    EXPECT_EQ(Snapshot(loaded), Snapshot(inv));
    EXPECT_EQ(Draw(loaded), (std::vector<std::string>{"AAA.", "BB..", "BB.C"}));
    EXPECT_EQ(loaded.GetItemCount(kStack), 9);
    // Loading fills the items but not the slots. They are made here, once `loaded` has its final
    // address, because each slot's owner is compared with that address.
    EXPECT_FALSE(loaded.HasSlots());
    loaded.InitSlots();
    ASSERT_NE(loaded.GetSlot(3, 2), nullptr);
    EXPECT_EQ(loaded.GetSlot(3, 2)->owner, &loaded);
}

TEST_F(InventorySaveTest, SavedFormIsOneWrapperPerCellInRowOrder) {
    std::map<char, InventoryItemPtr> roots;
    Inventory inv = GridFrom({"A..", ".B."}, &roots);
    inv.OnBeforeSerialize();
    ASSERT_EQ(inv.serializedItems.size(), 6u);
    EXPECT_FALSE(inv.serializedItems[0].isNull);
    // The saved list runs row by row, entry y * width + x, so B is 1 * 3 + 1 = 4. This is not the
    // column order that Snapshot uses.
    EXPECT_EQ(inv.serializedItems[4].item, roots['B']);  // entry 4 is cell (1, 1)
    for (int i : {1, 2, 3, 5}) EXPECT_TRUE(inv.serializedItems[static_cast<size_t>(i)].isNull) << i;

    engine::Json j;
    inv.WriteJson(j);
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    // Comparing vectors checks the order of the keys as well as their names, so adding or moving a
    // saved field means changing this list.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"width", "height", "name", "inventoryType", "serializedItems"}));
    EXPECT_EQ(j["serializedItems"].size(), 6u);
    EXPECT_EQ(j["serializedItems"][4]["item"]["x"], 1);
    EXPECT_EQ(j["serializedItems"][4]["item"]["y"], 1);
    EXPECT_TRUE(j["serializedItems"][5]["isNull"].get<bool>());
    EXPECT_TRUE(j["serializedItems"][5]["item"].is_object());  // empty form, not null
}

TEST_F(InventorySaveTest, OnlyTheRootCarriesTheInstanceAfterLoading) {
    Inventory inv;
    inv.Init(3, 3, "仓库");
    inv.inventoryType = InventoryType::仓库;
    inv.Place(k3x3, 3, 3, 0, 0, false, ItemProperty::Create(k3x3), 1);
    Inventory loaded = RoundTrip(inv);
    int withProperty = 0;
    // The 3x3 item fills the whole grid, so GetItem returns a record for each cell and can be
    // dereferenced without a check.
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) withProperty += loaded.GetItem(x, y)->itemProperty ? 1 : 0;
    EXPECT_EQ(withProperty, 1);
    // A count of one alone would also hold if another cell had the instance; this pins it to the
    // root.
    EXPECT_TRUE(loaded.GetItem(0, 0)->itemProperty);
}

TEST_F(InventorySaveTest, AContainerKeepsWhatWasRevealedOtherGridsRevealEverything) {
    // A revealed 1x1 and a still hidden 1x2 (lower case); a file from before the revealed flag
    // was saved leaves it out everywhere.
    struct Case {
        InventoryType type;
        bool olderFile;
        std::vector<std::string> loaded;
    };
    const Case cases[] = {
        {InventoryType::遗迹, false, {"Ab", ".b"}}, {InventoryType::遗迹, true, {"ab", ".b"}},
        {InventoryType::背包, false, {"AB", ".B"}}, {InventoryType::背包, true, {"AB", ".B"}},
        {InventoryType::仓库, true, {"AB", ".B"}},
    };
    for (const Case& c : cases) {
        // The last digit of the trace is the olderFile flag, the digits before it are the grid
        // type.
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.olderFile);
        engine::Json j;
        GridFrom({"Ab", ".b"}, nullptr, c.type).WriteJson(j);
        int flagged = 0;
        for (auto& cell : j["serializedItems"]) {
            // Counted before the flag is erased, so the total describes what WriteJson produced in
            // the older-file cases too.
            flagged += cell["item"].contains("_loadEnd") ? 1 : 0;
            if (c.olderFile) cell["item"].erase("_loadEnd");
        }
        EXPECT_EQ(flagged, 1);  // the revealed item's one cell; hidden and empty cells stay short
        Inventory loaded;
        loaded.ReadJson(j);
        // Draw shows unrevealed cells in lower case. Without the flag, the container's A comes
        // back as a, hidden again, while the backpack and the warehouse show both items even
        // though b was saved hidden.
        EXPECT_EQ(Draw(loaded), c.loaded) << Show(Draw(loaded));
        // Written again, the same text: a reload never changes what a container shows.
        engine::Json again;
        loaded.WriteJson(again);
        Inventory twice;
        twice.ReadJson(again);
        EXPECT_EQ(Draw(twice), c.loaded);
    }
}

TEST_F(InventorySaveTest, ShortOrOverlongCellListsLoadSafely) {
    // Four cells but only one list entry: the three cells without an entry must end up empty.
    engine::Json j = engine::Json::parse(R"({"width":2,"height":2,"name":"背包","inventoryType":0,
        "serializedItems":[{"item":{"_code":1,"_uniqueID":"u1","_width":1,"_height":1,"x":0,"y":0,
        "RootX":0,"RootY":0,"stackCount":1},"isNull":false}]})");
    Inventory inv;
    inv.ReadJson(j);
    EXPECT_EQ(inv.GetOccupiedCellCount(), 1);
    EXPECT_EQ(inv.GetItem(0, 0)->UniqueID(), "u1");

    // A wrapper that leaves out isNull holds its item; one without an item is empty.
    engine::Json older = engine::Json::parse(R"({"width":2,"height":1,"inventoryType":1,"serializedItems":[
        {"item":{"_code":1,"_uniqueID":"u2","_width":1,"_height":1,"x":0,"y":0,"RootX":0,"RootY":0}},
        {"isNull":false}]})");
    Inventory old;
    old.ReadJson(older);
    ASSERT_TRUE(old.GetItem(0, 0));
    EXPECT_EQ(old.GetItem(0, 0)->UniqueID(), "u2");
    EXPECT_EQ(old.GetItem(1, 0), nullptr);

    Inventory tiny;
    tiny.Init(1, 1, "背包");
    engine::Json big;
    // Four entries are saved, then the size is cut to 1x1, so only entry 0 has a cell and the
    // other three must be ignored.
    GridFrom({"AB", "CD"}).WriteJson(big);
    big["width"] = 1;
    big["height"] = 1;
    tiny.ReadJson(big);
    EXPECT_EQ(tiny.GetOccupiedCellCount(), 1);
}

TEST_F(InventorySaveTest, GrowingKeepsEveryItemWhereItWas) {
    std::map<char, InventoryItemPtr> roots;
    Inventory inv = GridFrom({"AAB", "AAB"}, &roots);
    inv.ChangeCapacity(5, 4);
    EXPECT_EQ(inv.width, 5);
    EXPECT_EQ(inv.height, 4);
    EXPECT_EQ(Draw(inv), (std::vector<std::string>{"AAB..", "AAB..", ".....", "....."}));
    EXPECT_EQ(inv.GetItem(0, 0), roots['A']);
    // ChangeCapacity resizes the saved list as well, to 5 * 4 = 20 entries, without a call to
    // OnBeforeSerialize.
    EXPECT_EQ(inv.serializedItems.size(), 20u);
    // The tested area reaches the new far corner, cell (4, 3), so the added cells must be usable
    // and not just counted.
    EXPECT_TRUE(inv.CanPlace(2, 2, 3, 2));
    // Unchanged size changes nothing.
    auto before = Draw(inv);
    inv.ChangeCapacity(5, 4);
    EXPECT_EQ(Draw(inv), before);
}

TEST_F(InventorySaveTest, ShrinkingKeepsAMovedItemUnrevealedInEveryCell) {
    Inventory box = GridFrom({"A.b", "..b"}, nullptr, InventoryType::遗迹);
    // Column 2 disappears, so b has to move to column 1. Both of its cells must stay lower case
    // there: placing it again must not reveal it, not even in part.
    box.ChangeCapacity(2, 2);
    EXPECT_EQ(Draw(box), (std::vector<std::string>{"Ab", ".b"})) << Show(Draw(box));
}

TEST_F(InventorySaveTest, GrowingALoadedGridGivesItCellsForTheNewSize) {
    // A loaded backpack has no cells for the views yet; a level change must not leave it so.
    Inventory loaded = RoundTrip(GridFrom({"A.", ".."}));
    ASSERT_FALSE(loaded.HasSlots());
    loaded.ChangeCapacity(3, 3);
    // Cell (2, 2) does not exist in the 2x2 grid that was loaded, so finding it proves the slots
    // were made for the new size.
    const InventorySlot* corner = loaded.GetSlot(2, 2);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->x, 2);
    EXPECT_EQ(corner->y, 2);
    EXPECT_EQ(corner->owner, &loaded);
}

TEST_F(InventorySaveTest, ShrinkingMovesWholeItemsOrDropsThemWithAWarning) {
    {
        engine::LogCapture log;
        std::map<char, InventoryItemPtr> roots;
        Inventory inv = GridFrom({"A..B", "...B", "CC.."}, &roots);
        inv.ChangeCapacity(3, 2);
        // C and B no longer fit where they were: each is placed again whole (B turned).
        EXPECT_EQ(Draw(inv), (std::vector<std::string>{"ABB", "CC."})) << Show(Draw(inv));
        // Draw hands out letters row by row as it meets the items, so the old C is now drawn as B
        // and the old B as C. Comparing the instance tells which item really lies at (1, 0).
        EXPECT_EQ(inv.GetItem(1, 0)->itemProperty, roots['C']->itemProperty);
        EXPECT_TRUE(inv.GetItem(0, 1)->IsRotate);
        EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "背包缩小"));
    }
    {
        engine::LogCapture log;
        Inventory inv = GridFrom({"AB"});
        // A keeps the only cell that remains, so B has nowhere to go and is removed, with its code
        // and count in the warning.
        inv.ChangeCapacity(1, 1);
        EXPECT_EQ(Draw(inv), (std::vector<std::string>{"A"}));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "背包缩小后放不下物品，已移除：code=1 数量=1"));
    }
}

using RewardTest = ItemsTest;

TEST_F(RewardTest, TryPlaceAllItemIsAllOrNothingBackpackFirst) {
    struct Case {
        const char* name;
        std::vector<int> codes;
        bool ok;
        std::vector<std::string> bag, store;
    };
    // The bag has three free cells and the warehouse two. In the spill case the three 1x1 items
    // fill the bag in the order given, and the 2x1 takes the warehouse; had the 2x1 gone first, it
    // would have fitted in the bag's second row. Six single items exceed the 3 + 2 free cells by
    // one.
    const Case cases[] = {
        {"Empty", {}, true, {"A.", ".."}, {".."}},
        // The 2x2 does not fit in the bag any more, so it goes to the warehouse... which is too
        // small too: nothing at all is placed.
        {"OneDoesNotFit", {k1x1, k2x2}, false, {"A.", ".."}, {".."}},
        {"UnknownCode", {k1x1, 999}, false, {"A.", ".."}, {".."}},
        {"SpillsIntoWarehouse", {k1x1, k1x1, k1x1, k2x1}, true, {"AB", "CD"}, {"AA"}},
        {"TooManyByOne", {k1x1, k1x1, k1x1, k1x1, k1x1, k1x1}, false, {"A.", ".."}, {".."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Inventory bag = GridFrom({"A.", ".."});
        Inventory store;
        store.Init(2, 1, "仓库");
        EXPECT_EQ(InventoryUtility::TryPlaceAllItem(c.codes, bag, store), c.ok);
        EXPECT_EQ(Draw(bag), c.bag) << Show(Draw(bag));
        EXPECT_EQ(Draw(store), c.store) << Show(Draw(store));
    }
}

TEST_F(RewardTest, PlacedRewardsAreFreshInstances) {
    Inventory bag;
    bag.Init(2, 1, "背包");
    Inventory store;
    store.Init(1, 1, "仓库");
    // The 2x2 kMythic fits neither grid, so the whole call is refused. The count of 2 checked
    // further down depends on this: stacks left behind here would make it 4.
    ASSERT_TRUE(InventoryUtility::TryPlaceAllItem({kStack, kStack, kMythic}, bag, store) == false);
    ASSERT_TRUE(InventoryUtility::TryPlaceAllItem({kStack, kStack, k1x1}, bag, store));
    auto stack = bag.GetItem(0, 0);
    // The two kStack codes merge into one stack and use one cell, which leaves (1, 0) for the 1x1
    // and the warehouse empty.
    EXPECT_EQ(stack->StackCount(), 2);
    ASSERT_TRUE(stack->itemProperty);
    EXPECT_EQ(stack->itemProperty->code, kStack);
    EXPECT_EQ(stack->itemProperty->SealBaseValue(), 5);
    EXPECT_EQ(bag.GetItem(1, 0)->itemProperty->code, k1x1);
    EXPECT_EQ(store.GetOccupiedCellCount(), 0);
}

TEST_F(RewardTest, PlaceAllItemPlacesWhatFitsAndSkipsTheRest) {
    engine::LogCapture log;
    Inventory bag;
    bag.Init(1, 1, "背包");
    Inventory store;
    store.Init(1, 1, "仓库");
    // The first item fills the bag, 999 is skipped with a warning, the next item fills the
    // warehouse and the last one finds no room. Unlike TryPlaceAllItem, what was placed stays
    // placed.
    InventoryUtility::PlaceAllItem({k1x1, 999, k1x1, k1x1}, bag, store);
    EXPECT_EQ(bag.GetItemCount(k1x1), 1);
    EXPECT_EQ(store.GetItemCount(k1x1), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "999"));
}

TEST_F(RewardTest, CloneInventoryIsAnIndependentGridSharingInstances) {
    std::map<char, InventoryItemPtr> roots;
    Inventory source = GridFrom({"AAB", "..B"}, &roots, InventoryType::仓库);
    roots['A']->SetStackCount(3);
    Inventory copy = InventoryUtility::CloneInventory(source);
    EXPECT_EQ(copy.width, 3);
    EXPECT_EQ(copy.height, 2);
    EXPECT_EQ(copy.name, source.name);
    EXPECT_EQ(copy.inventoryType, InventoryType::仓库);
    EXPECT_EQ(Draw(copy), Draw(source));
    auto a = copy.GetItem(0, 0);
    // The clone has new records with new ids, but they point to the same ItemProperty objects, so
    // a change to an instance made through the clone is seen in the source as well.
    EXPECT_NE(a->UniqueID(), roots['A']->UniqueID());
    EXPECT_EQ(a->itemProperty, roots['A']->itemProperty);
    EXPECT_EQ(a->StackCount(), 3);
    copy.ClearItemCells(a->UniqueID());
    EXPECT_EQ(source.GetItem(0, 0), roots['A']);
}

TEST_F(RewardTest, ClonedItemsAreFreshPlacementsRevealedInEveryCell) {
    Inventory box = GridFrom({"aa.", "aab"}, nullptr, InventoryType::遗迹);
    Inventory copy = InventoryUtility::CloneInventory(box);
    // The clone is fully revealed although the source is a container with everything hidden; the
    // check after it makes sure the source itself was not revealed.
    EXPECT_EQ(Draw(copy), (std::vector<std::string>{"AA.", "AAB"})) << Show(Draw(copy));
    EXPECT_EQ(Draw(box), (std::vector<std::string>{"aa.", "aab"}));
}

TEST_F(RewardTest, CopiedGridDoesNotShareRecords) {
    std::map<char, InventoryItemPtr> roots;
    Inventory source = GridFrom({"AB"}, &roots);
    Inventory copy = source;
    copy.RemoveItem(k1x1, 1);
    copy.GetItem(1, 0)->SetStackCount(5);
    EXPECT_EQ(source.GetItem(0, 0), roots['A']);
    EXPECT_EQ(roots['B']->StackCount(), 1);
    // A plain copy goes further than CloneInventory: the instances are separate too, not only the
    // records.
    EXPECT_NE(copy.GetItem(1, 0)->itemProperty, roots['B']->itemProperty);
}

}  // namespace
