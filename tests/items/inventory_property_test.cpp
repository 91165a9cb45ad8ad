// Random sequences of grid operations on random grids: no unit is ever lost or duplicated, no two
// items overlap, and every record points at a live root of its own item.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "engine/base/json_record.hpp"
#include "items/item_fixture.hpp"
#include "items/model/inventory.hpp"

using namespace test_items;

namespace {

// Mixes square, long and stackable shapes, so that turning, merging and plain placing all come up
// in the random runs.
const int kKinds[] = {k1x1, k2x1, k1x2, k2x2, k3x1, k1x3, k3x2, k2x3, kStack, kStack2x1, kPropStack};

using Units = std::map<int, int>;

// Adds to the map without clearing it, so calling it once per grid gives the total over both. A
// stackable item counts its whole stack, any other item counts as one.
void AddUnits(const Inventory& inv, Units& units) {
    for (const auto& root : inv.GetAllItems())
        units[root->Code()] += root->IsOverlayItem() ? root->StackCount() : 1;
}

// Checks every invariant of one grid; ids collects the item ids seen (they must be unique).
void CheckGrid(const Inventory& inv, std::set<std::string>& ids, const std::string& where) {
    // The first pass goes cell by cell and ties each record to its root; the second goes root by
    // root and ties it to its kind. A fatal assertion leaves only this function, so the caller has
    // to test for failure itself.
    SCOPED_TRACE(where + Show(Draw(inv)));
    std::map<std::string, int> cellsOf;
    for (int x = 0; x < inv.width; ++x) {
        for (int y = 0; y < inv.height; ++y) {
            auto rec = inv.GetItem(x, y);
            if (!rec) continue;
            ASSERT_EQ(rec->x, x);
            ASSERT_EQ(rec->y, y);
            ASSERT_GE(x, rec->RootX);
            ASSERT_GE(y, rec->RootY);
            ASSERT_LT(x, rec->RootX + rec->Width());
            ASSERT_LT(y, rec->RootY + rec->Height());
            // Following the root position from any cell must lead to a root with the same id, size
            // and turn; a leftover cell of a moved item would fail here.
            auto root = inv.GetItem(rec->RootX, rec->RootY);
            ASSERT_TRUE(root);
            ASSERT_TRUE(root->IsRoot());
            ASSERT_EQ(root->UniqueID(), rec->UniqueID());
            ASSERT_EQ(root->Width(), rec->Width());
            ASSERT_EQ(root->Height(), rec->Height());
            ASSERT_EQ(root->IsRotate, rec->IsRotate);
            if (rec != root) {
                ASSERT_EQ(rec->itemProperty, nullptr);
                ASSERT_EQ(rec->StackCount(), 1);
            }
            cellsOf[rec->UniqueID()] += 1;
        }
    }
    for (const auto& root : inv.GetAllItems()) {
        // The set is shared by both grids of a step, so an item left behind in its old grid after
        // a move is caught as a duplicate.
        ASSERT_TRUE(ids.insert(root->UniqueID()).second) << "duplicate id " << root->UniqueID();
        // The cells were already shown to lie inside the item's rectangle, so a count equal to the
        // area, such as 6 for a 3x2 item, means that none was lost or overwritten.
        ASSERT_EQ(cellsOf[root->UniqueID()], root->Width() * root->Height());
        ASSERT_TRUE(inv.IsInBounds(root->RootX, root->RootY, root->Width(), root->Height()));
        ASSERT_TRUE(root->itemProperty);
        ASSERT_GE(root->StackCount(), 1);
        const ItemDetails* kind = ConfigManager::Instance().ItemConfigs.GetItemDetailsByCode(root->Code());
        ASSERT_TRUE(kind);
        const bool asKind = root->Width() == kind->width && root->Height() == kind->height;
        const bool turned = root->Width() == kind->height && root->Height() == kind->width;
        ASSERT_TRUE(asKind || turned);
        // For a square kind both tests above are true, so the size says nothing about the flag and
        // it is not checked.
        if (kind->width != kind->height) {
            ASSERT_EQ(root->IsRotate, turned);
        }
    }
    // Every id found in the cells must belong to a listed root, which rules out orphaned records.
    ASSERT_EQ(static_cast<int>(cellsOf.size()), static_cast<int>(inv.GetAllItems().size()));
}

Inventory Reload(const Inventory& inv) {
    Inventory loaded;
    // EXPECT is used because a fatal assertion can't appear in a function that returns a value.
    EXPECT_TRUE(engine::json::Parse(engine::json::Dump(inv, false), loaded));
    return loaded;
}

using InventoryPropertyTest = ItemsTest;

// Keeps a simple ledger of units per item code beside two real grids. After every random step both
// grids are checked in full and their combined units compared with the ledger, which moves,
// reloads and growth must not change.
TEST_F(InventoryPropertyTest, RandomOperationSequencesKeepEveryInvariant) {
    // A fixed seed repeats the same run with a given standard library; the distribution's results
    // may differ between libraries.
    std::mt19937 rng(20240611);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int sequence = 0; sequence < 150; ++sequence) {
        Inventory grids[2];
        grids[0].Init(pick(1, 8), pick(1, 6), "背包");
        grids[1].Init(pick(1, 8), pick(1, 6), "仓库");
        grids[1].inventoryType = InventoryType::仓库;
        Units expected;
        for (int step = 0; step < 80; ++step) {
            // 0 to 2 place, 3 to 5 move, 6 removes by code, 7 takes from one item, 8 reloads and 9
            // grows. When the chosen grid is empty, 3 to 5 and 7 fall through to growing.
            const int op = pick(0, 9);
            // Drawn separately, so a and b are often the same grid and moves within one grid are
            // covered too.
            Inventory& a = grids[pick(0, 1)];
            Inventory& b = grids[pick(0, 1)];
            auto roots = a.GetAllItems();
            std::string what;
            if (op <= 2) {  // place, stacking where the kind allows
                const int code = kKinds[pick(0, static_cast<int>(std::size(kKinds)) - 1)];
                const ItemDetails* kind = ConfigManager::Instance().ItemConfigs.GetItemDetailsByCode(code);
                const int n = kind->isOverlay ? pick(1, 3) : 1;
                auto [ok, rec] =
                    a.QuickPlace(code, kind->width, kind->height, false, ItemProperty::Create(code), n);
                // A full grid may refuse the item; the ledger then stays as it is.
                if (ok) expected[code] += n;
                what = "place " + std::to_string(code);
            } else if (op <= 5 && !roots.empty()) {  // move or swap, inside a grid or across
                auto item = roots[static_cast<size_t>(pick(0, static_cast<int>(roots.size()) - 1))];
                const bool turn = pick(0, 1) == 1;
                const int w = turn ? item->Height() : item->Width();
                const int h = turn ? item->Width() : item->Height();
                const ItemDetails* kind =
                    ConfigManager::Instance().ItemConfigs.GetItemDetailsByCode(item->Code());
                // Judged against the kind's own size, not the item's present one: a 2x1 kind now
                // lying as 1x2 and turned once more is 2x1 again, so rotated is false.
                const bool rotated = kind->width != kind->height && (w != kind->width || h != kind->height);
                // The target runs from -1 to the width or height itself, so starts outside the
                // grid on either side are tried too. The result is not needed, since a refused
                // move must keep the units as well.
                b.Translation(w, h, pick(-1, b.width), pick(-1, b.height), item->UniqueID(), a, rotated);
                what = "move " + std::to_string(item->Code());
            } else if (op == 6) {  // remove by code and count
                const int code = kKinds[pick(0, static_cast<int>(std::size(kKinds)) - 1)];
                const int n = pick(1, 4);
                const int have = a.GetItemCount(code);
                const bool ok = a.RemoveItem(code, n);
                const bool overlay =
                    ConfigManager::Instance().ItemConfigs.GetItemDetailsByCode(code)->isOverlay;
                // A stackable kind gives up what it has even when that is too little: asked for 4
                // with 2 present, it loses 2 and returns false. Other kinds lose all n or nothing.
                const int removed = overlay ? std::min(n, have) : (ok ? n : 0);
                ASSERT_EQ(ok, have >= n);
                expected[code] -= removed;
                what = "remove " + std::to_string(code);
            } else if (op == 7 && !roots.empty()) {  // take some units off one item
                auto item = roots[static_cast<size_t>(pick(0, static_cast<int>(roots.size()) - 1))];
                const int n = pick(1, 3);
                // Worked out before Remove, which may change the count. An item that doesn't stack
                // goes as a whole, so it costs one unit whatever n is.
                const int units = item->IsOverlayItem() ? std::min(n, item->StackCount()) : 1;
                a.Remove(item->RootX, item->RootY, n);
                expected[item->Code()] -= units;
                what = "take " + std::to_string(item->Code());
            } else if (op == 8) {  // save and load both grids
                grids[0] = Reload(grids[0]);
                grids[1] = Reload(grids[1]);
                what = "reload";
            } else {  // grow a grid
                // Adds at most one column and one row, and stops at 9 x 7 so that long sequences
                // still meet full grids.
                a.ChangeCapacity(std::min(a.width + pick(0, 1), 9), std::min(a.height + pick(0, 1), 7));
                what = "grow";
            }
            const std::string where =
                "sequence " + std::to_string(sequence) + " step " + std::to_string(step) + " " + what;
            std::set<std::string> ids;
            CheckGrid(grids[0], ids, where);
            CheckGrid(grids[1], ids, where);
            if (HasFatalFailure()) return;
            Units actual;
            AddUnits(grids[0], actual);
            AddUnits(grids[1], actual);
            // Codes that dropped to zero are erased, since the count taken from the grids has no
            // entry for them and the maps would differ.
            for (auto it = expected.begin(); it != expected.end();)
                it = it->second == 0 ? expected.erase(it) : ++it;
            ASSERT_EQ(actual, expected) << where;
        }
    }
}

}  // namespace
