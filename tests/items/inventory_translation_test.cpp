// Dropping an item onto others: the drop evaluation and the swap that follows it.
#include <gtest/gtest.h>

#include "items/item_fixture.hpp"
#include "items/model/inventory.hpp"

using namespace test_items;

namespace {

struct CanTranslationCase {
    const char* name;
    std::vector<std::string> grid;
    int w, h, x, y;
    char exclude;
    bool onlyProps;
    TranslationResult expected;
    std::vector<std::pair<char, int>> occupied;  // letter, cells inside the target
};

class CanTranslationTable : public ItemsTest, public ::testing::WithParamInterface<CanTranslationCase> {};

TEST_P(CanTranslationTable, Evaluates) {
    const auto& c = GetParam();
    std::map<char, InventoryItemPtr> roots;
    Inventory inv = GridFrom(c.grid, &roots);
    OccupiedMap occupied{{"stale", {1, 1}}};
    std::string exclude = c.exclude ? roots.at(c.exclude)->UniqueID() : "";
    EXPECT_EQ(inv.CanTranslation(c.w, c.h, c.x, c.y, occupied, exclude, c.onlyProps), c.expected)
        << Show(c.grid);
    if (c.expected != TranslationResult::Success) return;
    ASSERT_EQ(occupied.size(), c.occupied.size());
    for (size_t i = 0; i < occupied.size(); ++i) {
        const auto& root = roots.at(c.occupied[i].first);
        EXPECT_EQ(occupied[i].first, root->UniqueID());
        EXPECT_EQ(occupied[i].second.code, root->Code());
        EXPECT_EQ(occupied[i].second.count, c.occupied[i].second);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Grids, CanTranslationTable,
    ::testing::Values(
        CanTranslationCase{
            "EmptyTargetSucceeds", {"...", "..."}, 2, 2, 1, 0, 0, false, TranslationResult::Success, {}},
        CanTranslationCase{
            "PastRight", {"...", "..."}, 2, 1, 2, 0, 0, false, TranslationResult::ExceedBoundary, {}},
        CanTranslationCase{
            "PastBottom", {"...", "..."}, 1, 2, 0, 1, 0, false, TranslationResult::ExceedBoundary, {}},
        CanTranslationCase{
            "NegativeX", {"...", "..."}, 1, 1, -1, 0, 0, false, TranslationResult::ExceedBoundary, {}},
        CanTranslationCase{
            "NegativeY", {"...", "..."}, 1, 1, 0, -1, 0, false, TranslationResult::ExceedBoundary, {}},
        CanTranslationCase{
            "ExactlyToTheEdges", {"...", "..."}, 3, 2, 0, 0, 0, false, TranslationResult::Success, {}},
        // Half of a 2x2 item lies in the target: it would stick out.
        CanTranslationCase{"HalfOfTwoByTwo",
                           {".AA", ".AA"},
                           1,
                           2,
                           1,
                           0,
                           0,
                           false,
                           TranslationResult::TargetItemExceedBoundary,
                           {}},
        // A 1x1 and a whole 1x2 both inside: success, both listed in the order first met.
        CanTranslationCase{"WholeItemsListed",
                           {"AB.", ".B.", "..."},
                           2,
                           2,
                           0,
                           0,
                           0,
                           false,
                           TranslationResult::Success,
                           {{'A', 1}, {'B', 2}}},
        // The dragged item's own cells do not count.
        CanTranslationCase{"OwnCellsIgnored",
                           {"AAB", "AAB"},
                           2,
                           2,
                           1,
                           0,
                           'A',
                           false,
                           TranslationResult::Success,
                           {{'B', 2}}},
        // An item a search has not revealed blocks every drop, even the dragged one's own.
        CanTranslationCase{
            "UnrevealedBlocks", {"a..", "..."}, 2, 1, 0, 0, 0, false, TranslationResult::Fail, {}},
        CanTranslationCase{
            "UnrevealedSelfBlocks", {"a..", "..."}, 1, 1, 0, 0, 'a', false, TranslationResult::Fail, {}},
        CanTranslationCase{
            "PropOnlyRefusesOtherKinds", {"A..", "..."}, 1, 1, 0, 0, 0, true, TranslationResult::Fail, {}}),
    [](const auto& info) { return std::string(info.param.name); });

using TranslationTest = ItemsTest;

TEST_F(TranslationTest, PropOnlyDropMayCoverAtMostOneProp) {
    Inventory inv;
    inv.Init(3, 1, "背包");
    auto p1 = inv.Place(kPropDeath, 1, 1, 0, 0, false, nullptr, 1);
    inv.Place(kPropSan, 1, 1, 1, 0, false, nullptr, 1);
    OccupiedMap occupied;
    EXPECT_EQ(inv.CanTranslation(1, 1, 0, 0, occupied, "", true), TranslationResult::Success);
    ASSERT_EQ(occupied.size(), 1u);
    EXPECT_EQ(occupied[0].first, p1->UniqueID());
    EXPECT_EQ(inv.CanTranslation(2, 1, 0, 0, occupied, "", true), TranslationResult::Fail);
}

TEST_F(TranslationTest, DragRightOntoColumnMovesCoveredItemIntoFreedCells) {
    std::map<char, InventoryItemPtr> roots;
    Inventory inv = GridFrom({"AAB", "AAB"}, &roots);
    auto prop = roots['A']->itemProperty;
    auto coveredProp = roots['B']->itemProperty;
    const std::string oldA = roots['A']->UniqueID(), oldB = roots['B']->UniqueID();

    auto [result, delta] = inv.Translation(2, 2, 1, 0, oldA, inv, false);

    ASSERT_EQ(result, TranslationResult::Success);
    EXPECT_EQ(Draw(inv), (std::vector<std::string>{"ABB", "ABB"})) << Show(Draw(inv));
    auto moved = inv.GetItem(1, 0);
    auto pushed = inv.GetItem(0, 0);
    EXPECT_EQ(moved->itemProperty, prop);
    EXPECT_EQ(pushed->itemProperty, coveredProp);
    EXPECT_FALSE(pushed->IsRotate);
    EXPECT_NE(moved->UniqueID(), oldA);
    EXPECT_NE(pushed->UniqueID(), oldB);
    EXPECT_EQ(delta.DestroyInTheseInventories[&inv], (std::vector<std::string>{oldA, oldB}));
    EXPECT_EQ(delta.CreateInTheseInventories[&inv],
              (std::vector<std::string>{moved->UniqueID(), pushed->UniqueID()}));
}

TEST_F(TranslationTest, SwapBetweenGridsCarriesPropertyAndStack) {
    Inventory bag;
    bag.Init(2, 2, "背包");
    auto stackProp = std::make_shared<ItemProperty>();
    auto stack = bag.Place(kStack, 1, 1, 0, 0, false, stackProp, 6);
    std::map<char, InventoryItemPtr> roots;
    Inventory box = GridFrom({".A.", ".A."}, &roots, InventoryType::遗迹);
    auto tall = roots['A'];
    auto tallProp = tall->itemProperty;

    // The stack dropped onto half of the 1x2 item: it would stick out, and nothing moves.
    OccupiedMap occupied;
    EXPECT_EQ(box.CanTranslation(1, 1, 1, 0, occupied, stack->UniqueID(), false),
              TranslationResult::TargetItemExceedBoundary);
    EXPECT_EQ(box.Translation(1, 1, 1, 0, stack->UniqueID(), bag, false).first,
              TranslationResult::ExceedBoundary);
    EXPECT_EQ(bag.GetItem(0, 0), stack);
    EXPECT_EQ(box.GetItem(1, 0), tall);

    // The 1x2 dragged from the box onto the stack's column: the stack goes where the 1x2 was.
    auto [ok, delta] = bag.Translation(1, 2, 0, 0, tall->UniqueID(), box, false);
    ASSERT_EQ(ok, TranslationResult::Success);
    EXPECT_EQ(Draw(bag), (std::vector<std::string>{"A.", "A."}));
    EXPECT_EQ(Draw(box), (std::vector<std::string>{".A.", "..."}));
    auto inBag = bag.GetItem(0, 0);
    auto inBox = box.GetItem(1, 0);
    EXPECT_EQ(inBag->itemProperty, tallProp);
    EXPECT_EQ(inBox->itemProperty, stackProp);
    EXPECT_EQ(inBox->StackCount(), 6);
    EXPECT_EQ(delta.DestroyInTheseInventories[&box], (std::vector<std::string>{tall->UniqueID()}));
    EXPECT_EQ(delta.DestroyInTheseInventories[&bag], (std::vector<std::string>{stack->UniqueID()}));
    EXPECT_EQ(delta.CreateInTheseInventories[&bag], (std::vector<std::string>{inBag->UniqueID()}));
    EXPECT_EQ(delta.CreateInTheseInventories[&box], (std::vector<std::string>{inBox->UniqueID()}));
}

TEST_F(TranslationTest, SwapTurnsDisplacedItemWhenOnlyThatFits) {
    // A 2x1 in the box is covered by a 1x2 dragged from the bag; the freed 1x2 takes it turned.
    Inventory bag;
    bag.Init(1, 2, "背包");
    auto tall = bag.Place(k1x2, 1, 2, 0, 0, false, nullptr, 1);
    Inventory box;
    box.Init(2, 2, "宝箱");
    auto wideProp = std::make_shared<ItemProperty>();
    auto wide = box.Place(k2x1, 2, 1, 0, 0, false, wideProp, 1);
    auto other = box.Place(k2x1, 2, 1, 0, 1, false, nullptr, 1);

    auto [result, delta] = box.Translation(2, 1, 0, 0, tall->UniqueID(), bag, true);
    ASSERT_EQ(result, TranslationResult::Success);
    auto turned = bag.GetItem(0, 0);
    EXPECT_EQ(turned->Code(), k2x1);
    EXPECT_EQ(turned->Width(), 1);
    EXPECT_EQ(turned->Height(), 2);
    EXPECT_TRUE(turned->IsRotate);
    EXPECT_EQ(turned->itemProperty, wideProp);
    auto dropped = box.GetItem(0, 0);
    EXPECT_EQ(dropped->Code(), k1x2);
    EXPECT_TRUE(dropped->IsRotate);
    EXPECT_EQ(box.GetItem(0, 1), other);
}

TEST_F(TranslationTest, EveryRefusedDropReportsOutOfBoundsAndChangesNothing) {
    // A is dragged within its grid; whatever the evaluation's reason for refusing the drop, the
    // move itself answers ExceedBoundary (only a swap that cannot be packed answers Fail).
    struct Case {
        const char* name;
        std::vector<std::string> grid;
        int w, h, x, y;
        TranslationResult expected;
    };
    const Case cases[] = {
        {"PastTheEdge", {"A..", "..."}, 1, 1, 3, 0, TranslationResult::ExceedBoundary},
        {"OntoUnrevealed", {"Ab.", "..."}, 1, 1, 1, 0, TranslationResult::ExceedBoundary},
        {"OntoHalfAnItem", {"AB.", ".B."}, 1, 1, 1, 0, TranslationResult::ExceedBoundary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<char, InventoryItemPtr> roots;
        Inventory inv = GridFrom(c.grid, &roots);
        const std::string dragged = roots.at('A')->UniqueID();
        auto [result, delta] = inv.Translation(c.w, c.h, c.x, c.y, dragged, inv, false);
        EXPECT_EQ(result, c.expected);
        EXPECT_TRUE(delta.DestroyInTheseInventories.empty());
        EXPECT_TRUE(delta.CreateInTheseInventories.empty());
        EXPECT_EQ(Draw(inv), Draw(GridFrom(c.grid))) << Show(Draw(inv));
        EXPECT_EQ(inv.GetItemByUniqueID(dragged), roots.at('A'));
    }
}

TEST_F(TranslationTest, PackingAvoidsBlockedCellsAndKeepsPartialPlansOnFailure) {
    Inventory inv;
    inv.Init(4, 3, "背包");
    auto big = std::make_shared<InventoryItem>(k2x2, 2, 2, 0, 0, 0, 0, std::nullopt, false);
    auto wide = std::make_shared<InventoryItem>(k2x1, 2, 1, 0, 0, 0, 0, std::nullopt, false);
    auto small = std::make_shared<InventoryItem>(k1x1, 1, 1, 0, 0, 0, 0, std::nullopt, false);

    // The rectangle is columns 1-3 of the grid, with its two top-left cells blocked (#):
    //   .##.     the 2x2 goes first (largest), at the first free offset in column order;
    //   .BB.     the 2x1 finds no place unturned and goes turned into the last column;
    //   .BB.     the 1x1 takes what is left.
    PlaceRequest req{GridCell{1, 0}, 3, 3, {GridCell{1, 0}, GridCell{2, 0}}};
    PlacementResult plan = Inventory::TryPlaceMultipleItems(inv, {small, wide, big}, req);
    ASSERT_TRUE(plan.success);
    ASSERT_EQ(plan.placements.size(), 3u);
    EXPECT_EQ(plan.placements[0].first, big);
    EXPECT_EQ(plan.placements[0].second.position, (GridCell{1, 1}));
    EXPECT_FALSE(plan.placements[0].second.rotated);
    EXPECT_EQ(plan.placements[1].first, wide);
    EXPECT_EQ(plan.placements[1].second.position, (GridCell{3, 0}));
    EXPECT_TRUE(plan.placements[1].second.rotated);
    EXPECT_EQ(plan.placements[2].first, small);
    EXPECT_EQ(plan.placements[2].second.position, (GridCell{3, 2}));
    EXPECT_FALSE(plan.placements[2].second.rotated);

    // A second 2x2 cannot join the first in a 2x3 rectangle: the first one's place is kept.
    PlaceRequest narrow{GridCell{0, 0}, 2, 3, {}};
    auto big2 = std::make_shared<InventoryItem>(k2x2, 2, 2, 0, 0, 0, 0, std::nullopt, false);
    PlacementResult failed = Inventory::TryPlaceMultipleItems(inv, {big, big2}, narrow);
    EXPECT_FALSE(failed.success);
    ASSERT_EQ(failed.placements.size(), 1u);
    EXPECT_EQ(failed.placements[0].first, big);
    EXPECT_EQ(failed.placements[0].second.position, (GridCell{0, 0}));
}

TEST_F(TranslationTest, UnknownDraggedIdChangesNothing) {
    engine::LogCapture log;
    Inventory inv = GridFrom({"A.", ".."});
    const auto before = Draw(inv);
    auto [result, delta] = inv.Translation(1, 1, 1, 1, "no-such-id", inv, false);
    EXPECT_EQ(result, TranslationResult::ExceedBoundary);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Translation: 未找到 rootItem"));
    EXPECT_EQ(Draw(inv), before);
}

TEST_F(TranslationTest, DisplacedItemsPackLargestFirstInColumnOrder) {
    // D covers A, B (1x2) and C; the freed 2x2 takes B first, then A and C.
    std::map<char, InventoryItemPtr> roots;
    Inventory inv = GridFrom({"AB..", "CB..", "..DD", "..DD"}, &roots);
    auto [result, delta] = inv.Translation(2, 2, 0, 0, roots['D']->UniqueID(), inv, false);
    ASSERT_EQ(result, TranslationResult::Success);
    EXPECT_EQ(Draw(inv), (std::vector<std::string>{"AA..", "AA..", "..BC", "..BD"})) << Show(Draw(inv));
    EXPECT_EQ(inv.GetItem(2, 2)->itemProperty, roots['B']->itemProperty);
    EXPECT_EQ(inv.GetItem(3, 2)->itemProperty, roots['A']->itemProperty);
    EXPECT_EQ(inv.GetItem(3, 3)->itemProperty, roots['C']->itemProperty);
}

TEST_F(TranslationTest, TurnedDropFailsWhenCoveredItemCannotFitAroundIt) {
    // The 1x3 turned onto row 1 covers B; the freed column minus the target row has no 1x2 room.
    std::map<char, InventoryItemPtr> roots;
    Inventory inv = GridFrom({"A..", "ABB", "A.."}, &roots);
    const auto before = Draw(inv);
    auto [result, delta] = inv.Translation(3, 1, 0, 1, roots['A']->UniqueID(), inv, true);
    EXPECT_EQ(result, TranslationResult::Fail);
    EXPECT_TRUE(delta.DestroyInTheseInventories.empty());
    EXPECT_EQ(Draw(inv), before);
    EXPECT_EQ(inv.GetItem(0, 0), roots['A']);
    EXPECT_EQ(inv.GetItem(1, 1), roots['B']);
}

}  // namespace
