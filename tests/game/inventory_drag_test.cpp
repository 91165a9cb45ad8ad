// Dragging items on the inventory screen: the drops that move, turn, swap, stack and throw away,
// and those that are refused, each on grids drawn as ASCII.
#include "game/inventory_fixture.hpp"

using namespace test_items;

namespace {

// One drop, with both grids before and after. The after drawings are lettered afresh in reading
// order, so a letter there need not mean the item that had it before: in the first case the
// dragged A lands in the middle row and is drawn as BBB.
struct DragCase {
    const char* name;
    std::vector<std::string> backpack;
    std::vector<std::string> warehouse;
    char dragged;      // letter in the backpack drawing
    bool toWarehouse;  // else within the backpack
    // The aim is given for the item before any turn. A 1x3 aimed at (1, 0) has its centre in cell
    // (1, 1), so the turned 3x1 around the same centre covers row 1 from column 0.
    int x, y;          // target cell of the item's top-left corner (unturned footprint)
    std::vector<std::string> backpackAfter;
    std::vector<std::string> warehouseAfter;
    bool previewAccepts;  // colour of the preview just before the release
};

class DragTable : public InventoryScreenTest, public ::testing::WithParamInterface<DragCase> {};

// Does the gesture in its three parts instead of calling Drag, because the preview has to be read
// while the pointer is still down.
TEST_P(DragTable, DropsAsDrawn) {
    const DragCase& c = GetParam();
    OpenMuseum(c.backpack, c.warehouse);
    InventoryItemPtr item = bag.at(c.dragged);
    ItemUI* view = View(Mgr().playerInventoryUI.get(), item);
    ASSERT_NE(view, nullptr);
    InventoryUI* to = c.toWarehouse ? Mgr().boxInventoryUI.get() : Mgr().playerInventoryUI.get();
    const engine::Vec2 from = Centre(view->gameObject());
    const engine::Vec2 target = FootprintCentre(to, c.x, c.y, item->Width(), item->Height());
    Press(from);
    MoveTo(from, target);
    // Each grid has its own preview image, so the one to read belongs to the target grid, which
    // may not be the grid the item came from.
    engine::Image* preview = to->dragPreprocessingImage.get();
    ASSERT_TRUE(preview->gameObject()->activeSelf()) << c.name;
    EXPECT_EQ(preview->color,
              c.previewAccepts ? InventoryDragController::kAccept : InventoryDragController::kRefuse);
    Release(target);
    // Both grids are compared whole, so an item that is lost, doubled or left behind shows up even
    // when the target cell looks right. A refused drop has to give back the starting drawings.
    EXPECT_EQ(Draw(Backpack()), c.backpackAfter) << Show(Draw(Backpack()));
    EXPECT_EQ(Draw(Warehouse()), c.warehouseAfter) << Show(Draw(Warehouse()));
    EXPECT_FALSE(preview->gameObject()->activeSelf());
    EXPECT_EQ(InventoryDragController::Instance()->DraggedView(), nullptr);
}

// In the swap, the 2x2 aimed at (2, 0) covers columns 2-3 and rows 0-1, which holds all of the 1x1
// at (3, 0). In the refusal, aimed at (1, 1), it covers columns 1-2 and rows 1-2, which holds (2,
// 2) of the 2x1 but not (3, 2).
INSTANTIATE_TEST_SUITE_P(
    Grids, DragTable,
    ::testing::Values(
        // Only the turned footprint fits between the two bars: it lands turned.
        DragCase{"OneByThreeTurnsIntoThreeByOneSpot",
                 {"A...", "A...", "A..."},
                 {"BBB", "...", "CCC"},
                 'A',
                 true,
                 1,
                 0,
                 {"....", "....", "...."},
                 {"AAA", "BBB", "CCC"},
                 true},
        // A 2x2 covering a 1x1 wholly: the small one moves into the place the big one left.
        DragCase{"TwoByTwoOverOneByOneSwaps",
                 {"AA.B", "AA..", "...."},
                 {"..", ".."},
                 'A',
                 false,
                 2,
                 0,
                 {"A.BB", "..BB", "...."},
                 {"..", ".."},
                 true},
        // Half of a 2x1 would be covered: refused, nothing moves.
        DragCase{"HalfOfTwoByOneRefused",
                 {"AA..", "AA..", "..BB"},
                 {"..", ".."},
                 'A',
                 false,
                 1,
                 1,
                 {"AA..", "AA..", "..BB"},
                 {"..", ".."},
                 false},
        DragCase{"MovesWithinTheBackpack",
                 {"A...", "...."},
                 {".."},
                 'A',
                 false,
                 3,
                 1,
                 {"....", "...A"},
                 {".."},
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// Repeats the first table case, but looks at the item's flag and its view, which the drawings
// can't show: a turned 1x3 and a plain 3x1 are drawn alike.
TEST_F(InventoryScreenTest, TurnedDropShowsThePictureTurned) {
    OpenMuseum({"A...", "A...", "A..."}, {"BBB", "...", "CCC"});
    ItemUI* view = View(Mgr().playerInventoryUI.get(), bag.at('A'));
    Drag(Centre(view->gameObject()), FootprintCentre(Mgr().boxInventoryUI.get(), 1, 0, 1, 3));
    // Reads the item back from the grid at the root cell it should have after turning, column 0 of
    // row 1. The view's object name below carries the same cell.
    InventoryItemPtr landed = Warehouse().GetItem(0, 1);
    ASSERT_TRUE(landed);
    EXPECT_TRUE(landed->IsRotate);
    ItemUI* after = View(Mgr().boxInventoryUI.get(), landed);
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(after->rotatedPicture);
    EXPECT_EQ(after->gameObject()->name(), "Item_0_1");
}

// A stack released anywhere over the other grid joins that grid's stack of its kind.
TEST_F(InventoryScreenTest, StackJoinsTheOtherGridsStackWhereverReleased) {
    Backpack() = Inventory{};
    Backpack().Init(3, 2, "背包");
    auto mine = Backpack().Place(kStack, 1, 1, 0, 0, false, ItemProperty::Create(kStack), 2);
    Warehouse() = Inventory{};
    // Assigning a new Inventory drops the old type along with the contents, so the type is set
    // again by hand.
    Warehouse().inventoryType = InventoryType::仓库;
    Warehouse().Init(4, 3, "仓库");
    // The stack sits in the far corner (3, 2) while the release is aimed at the empty cell (0, 0),
    // so only the search for a stack of the same kind can join them: 5 + 2 = 7.
    auto theirs = Warehouse().Place(kStack, 1, 1, 3, 2, false, ItemProperty::Create(kStack), 5);
    Mgr().OpenFromMuseum(false);
    rt->Step();
    ItemUI* view = View(Mgr().playerInventoryUI.get(), mine);
    Drag(Centre(view->gameObject()), FootprintCentre(Mgr().boxInventoryUI.get(), 0, 0, 1, 1));
    EXPECT_TRUE(Backpack().IsEmpty());
    EXPECT_EQ(theirs->StackCount(), 7);
    ItemUI* merged = View(Mgr().boxInventoryUI.get(), theirs);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->quantityText->text, "7");
}

// A container that is still being searched takes no stack (it could hide one of the same kind).
TEST_F(InventoryScreenTest, StackIntoSearchingContainerReturns) {
    Backpack() = Inventory{};
    Backpack().Init(3, 2, "背包");
    auto mine = Backpack().Place(kStack, 1, 1, 0, 0, false, ItemProperty::Create(kStack), 2);
    // Five seconds keeps the search running through the whole test: the step below and the drag
    // take 12 frames, about 0.2 s.
    ConfigManager::Instance().ItemConfigs.list[0].loadTime = 5;  // the 1x1 kind
    Inventory container = GridFrom({"a..", "..."}, nullptr, InventoryType::遗迹);
    Mgr().inventoryManagerFrom = InventoryManagerFrom::游戏;
    Mgr().OpenBoxInventory(&container);
    rt->Step();
    ASSERT_TRUE(Mgr().boxInventoryUI->inSearching);
    ItemUI* view = View(Mgr().playerInventoryUI.get(), mine);
    const engine::Vec2 from = Centre(view->gameObject());
    // Cell (2, 1) is empty and the hidden item is of another kind, so neither a taken cell nor a
    // failed merge explains the refusal. Only the running search does.
    Drag(from, FootprintCentre(Mgr().boxInventoryUI.get(), 2, 1, 1, 1));
    EXPECT_EQ(Draw(container), (std::vector<std::string>{"a..", "..."}));
    EXPECT_EQ(mine->StackCount(), 2);
    EXPECT_EQ(Backpack().GetItem(0, 0), mine);
    // A refused item must go back to exactly the place where it was picked up.
    EXPECT_EQ(Centre(view->gameObject()), from);
}

TEST_F(InventoryScreenTest, DiscardTakesOneUnitAndSaysSoOnce) {
    Backpack() = Inventory{};
    Backpack().Init(3, 2, "背包");
    auto stack = Backpack().Place(kStack, 1, 1, 1, 0, false, ItemProperty::Create(kStack), 3);
    Warehouse() = GridFrom({".."}, nullptr, InventoryType::仓库);
    Mgr().OpenFromMuseum(false);
    rt->Step();
    ItemUI* view = View(Mgr().playerInventoryUI.get(), stack);
    engine::GameObject* discard = InventoryDragController::Instance()->discardArea.get();
    EXPECT_FALSE(discard->activeSelf());
    const engine::Vec2 from = Centre(view->gameObject());
    Press(from);
    // A short move first, because the discard area is hidden until a drag is under way and its
    // visibility is checked before going there.
    MoveTo(from, from + engine::Vec2{0, 40}, 2);
    ASSERT_TRUE(discard->activeSelf());
    const engine::Vec2 bin = Centre(discard);
    MoveTo(from + engine::Vec2{0, 40}, bin);
    // Stays inside the area for four more frames. A hint logged per frame instead of once on
    // entering would push the count above 1.
    MoveTo(bin, bin + engine::Vec2{6, 0}, 4);  // several frames over the area
    EXPECT_EQ(log.Count("准备丢弃"), 1);
    Release(bin + engine::Vec2{6, 0});
    EXPECT_EQ(stack->StackCount(), 2);
    EXPECT_EQ(view->quantityText->text, "2");
    EXPECT_FALSE(discard->activeSelf());
    // Two of the three units remain, so the view returns to its cell instead of disappearing.
    EXPECT_EQ(Centre(view->gameObject()), from);
}

TEST_F(InventoryScreenTest, DiscardingTheLastUnitRemovesTheView) {
    OpenMuseum({"A..", "..."}, {".."});
    InventoryItemPtr item = bag.at('A');
    ItemUI* view = View(Mgr().playerInventoryUI.get(), item);
    Drag(Centre(view->gameObject()), Centre(InventoryDragController::Instance()->discardArea.get()));
    EXPECT_TRUE(Backpack().IsEmpty());
    // Views are looked up by the item's unique ID, so an entry left here would keep offering a
    // view for an item that is gone.
    EXPECT_EQ(Mgr().itemUIDictionary.count(item->UniqueID()), 0u);
}

TEST_F(InventoryScreenTest, SellModeBlocksDragsAndTapsToggle) {
    OpenMuseum({"A..", "..."}, {".."});
    Mgr().OnBatchSellButton();
    ItemUI* view = View(Mgr().playerInventoryUI.get(), bag.at('A'));
    // Cell (2, 1) is free, so outside sell mode this would be a valid move.
    Drag(Centre(view->gameObject()), FootprintCentre(Mgr().playerInventoryUI.get(), 2, 1, 1, 1));
    EXPECT_EQ(Draw(Backpack()), (std::vector<std::string>{"A..", "..."}));
    EXPECT_FALSE(Mgr().uIInventoryTextBox->IsShown());
    Tap(Centre(view->gameObject()));
    ASSERT_EQ(Mgr().selectSellItems.size(), 1u);
    EXPECT_TRUE(view->sellSelect->activeSelf());
    // The second tap comes well within the half second of a double tap. In sell mode it must still
    // count as a plain toggle and not send the item to the warehouse.
    rt->RunFor(0.1);
    Tap(Centre(view->gameObject()));
    EXPECT_TRUE(Mgr().selectSellItems.empty());
    EXPECT_FALSE(Mgr().uIInventoryTextBox->IsShown());
    EXPECT_EQ(Draw(Backpack()), (std::vector<std::string>{"A..", "..."}));
}

// An inventory change while a finger holds an item ends the drag first; nothing is dropped later.
TEST_F(InventoryScreenTest, InventoryUpdateDuringDragCancelsIt) {
    OpenMuseum({"A..", "..."}, {"..."});
    ItemUI* view = View(Mgr().playerInventoryUI.get(), bag.at('A'));
    const engine::Vec2 from = Centre(view->gameObject());
    // A free warehouse cell, so the later release would move the item there if the drag were still
    // alive.
    const engine::Vec2 target = FootprintCentre(Mgr().boxInventoryUI.get(), 2, 0, 1, 1);
    Press(from);
    MoveTo(from, target);
    ASSERT_NE(InventoryDragController::Instance()->DraggedView(), nullptr);
    // No frame runs between this call and the checks, so the drag has to be ended inside the event
    // itself and not on the next update.
    EventHandler::CallInventoryUpdate();
    EXPECT_EQ(InventoryDragController::Instance()->DraggedView(), nullptr);
    EXPECT_FALSE(InventoryDragController::Instance()->discardArea->activeSelf());
    // The finger lifts after the drag has been cancelled, and this late release must not be taken
    // for a drop.
    Release(target);
    EXPECT_EQ(Draw(Backpack()), (std::vector<std::string>{"A..", "..."}));
    EXPECT_TRUE(Warehouse().IsEmpty());
}

}  // namespace
