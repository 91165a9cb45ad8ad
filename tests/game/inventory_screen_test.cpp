// The inventory screen besides dragging: taps and double taps, the container reveal frame by
// frame, the prop bar in both directions, the details panel and selling.
#include "core/model/settings.hpp"
#include "engine/ui/ui_build.hpp"
#include "game/inventory_fixture.hpp"
#include "items/item_popup_ui.hpp"

using namespace test_items;

namespace {

// ---- taps ---------------------------------------------------------------------------------------

struct TapCase {
    const char* name;
    double gap;  // seconds between the two taps
    bool moved;
};

// A class of its own, because GoogleTest does not allow TEST_F and TEST_P in the same suite.
class DoubleTapTable : public InventoryScreenTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(DoubleTapTable, SecondTapWithinHalfASecondMovesTheItem) {
    const TapCase& c = GetParam();
    OpenMuseum({"A..", "..."}, {"..", ".."});
    ItemUI* view = View(Mgr().playerInventoryUI.get(), bag.at('A'));
    const engine::Vec2 at = Centre(view->gameObject());
    Tap(at);
    // The first tap acts at once and opens the panel; it does not wait to see whether a second one
    // follows.
    EXPECT_TRUE(Mgr().uIInventoryTextBox->IsShown());
    rt->RunFor(c.gap - 2.0 / 60.0);  // a tap itself takes two frames
    Tap(at);
    EXPECT_EQ(Backpack().IsEmpty(), c.moved);
    EXPECT_EQ(Warehouse().IsEmpty(), !c.moved);
    // The log line shows that the item moved because of a double tap, and that it was handled
    // once.
    EXPECT_EQ(log.Count("双击 "), c.moved ? 1 : 0);
    // A double tap closes the panel; a slow second tap opens it again.
    EXPECT_EQ(Mgr().uIInventoryTextBox->IsShown(), !c.moved);
}

// The two gaps lie 0.1 s, or six frames, on either side of the limit, so a frame more or less in
// the tap itself can't change the outcome.
INSTANTIATE_TEST_SUITE_P(Taps, DoubleTapTable,
                         ::testing::Values(TapCase{"FourTenthsApart", 0.4, true},
                                           TapCase{"SixTenthsApart", 0.6, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no second grid on screen there is nowhere to send an item; the hidden panel forgets its grid.
TEST_F(InventoryScreenTest, DoubleTapWithTheBackpackAloneDoesNothing) {
    OpenMuseum({"A..", "..."}, {"..", ".."});
    // Opening the backpack alone after the museum's screen makes the box grid drop the warehouse
    // it was showing. Without that, the double tap below would still find a target.
    Mgr().OpenPlayerInventory();
    rt->Step();
    EXPECT_EQ(Mgr().boxInventoryUI->GetInventory(), nullptr);
    ItemUI* view = View(Mgr().playerInventoryUI.get(), bag.at('A'));
    const engine::Vec2 at = Centre(view->gameObject());
    Tap(at);
    Tap(at);
    EXPECT_EQ(Draw(Backpack()), (std::vector<std::string>{"A..", "..."}));
    EXPECT_TRUE(Warehouse().IsEmpty());
}

TEST_F(InventoryScreenTest, OneClickPickupWithoutSecondGridDoesNothing) {
    Backpack() = GridFrom({"..", ".."});
    Inventory container = GridFrom({"A."}, nullptr, InventoryType::遗迹);
    // Marks the item as already found, so that the missing second grid is the only thing left to
    // stop the pickup.
    container.SetItemLoadEndByUniqueID(container.GetItem(0, 0)->UniqueID(), true);
    Mgr().OpenPlayerInventory();
    Mgr().OneClickPickup(&container);
    EXPECT_FALSE(container.IsEmpty());
    EXPECT_TRUE(Backpack().IsEmpty());
}

// ---- the container reveal --------------------------------------------------------------------

struct RevealCase {
    const char* name;
    float searchSpeedMul;
    // Frames counted from opening to the first reveal, then from the first reveal to the second.
    int firstFrames, secondFrames;  // loadTime 0.5 s then 0.25 s at 60 frames per second
};

class RevealTable : public InventoryScreenTest, public ::testing::WithParamInterface<RevealCase> {};

// Checks each item one frame before it is due and again on the frame itself, so a reveal that is
// early or late by a single frame fails.
TEST_P(RevealTable, EachItemIsRevealedOnItsFrame) {
    const RevealCase& c = GetParam();
    auto& kinds = ConfigManager::Instance().ItemConfigs.list;
    kinds[0].loadTime = 0.5f;   // 1x1
    kinds[1].loadTime = 0.25f;  // 2x1
    // Set before the container is opened, so the whole search runs at this speed.
    GameData::searchSpeedMul = c.searchSpeedMul;
    std::map<char, InventoryItemPtr> roots;
    // Lowercase letters draw items that are not yet revealed: a 1x1 in column 0 and a 2x1 in
    // columns 2-3. They are searched one after the other, left to right.
    Inventory container = GridFrom({"a.bb"}, &roots, InventoryType::遗迹);
    Mgr().inventoryManagerFrom = InventoryManagerFrom::游戏;
    Mgr().OpenBoxInventory(&container);
    EXPECT_TRUE(Mgr().boxInventoryUI->inSearching);
    EXPECT_TRUE(Mgr().boxInventoryUI->magnifyingGlass->gameObject()->activeSelf());
    rt->Step(c.firstFrames - 1);
    EXPECT_FALSE(roots.at('a')->LoadEnd()) << "one frame early";
    rt->Step();
    EXPECT_TRUE(roots.at('a')->LoadEnd());
    // The second item's time starts only when the first is revealed, so it must still be hidden
    // here.
    EXPECT_FALSE(roots.at('b')->LoadEnd());
    rt->Step(c.secondFrames - 1);
    EXPECT_FALSE(roots.at('b')->LoadEnd()) << "one frame early";
    rt->Step();
    EXPECT_TRUE(roots.at('b')->LoadEnd());
    // The search flag and the magnifying glass both go off on the frame of the last reveal, not
    // one later.
    EXPECT_FALSE(Mgr().boxInventoryUI->inSearching);
    EXPECT_FALSE(Mgr().boxInventoryUI->magnifyingGlass->gameObject()->activeSelf());
    ItemUI* view = View(Mgr().boxInventoryUI.get(), roots.at('b'));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->nameText->gameObject()->activeSelf());
}

// Frames are loadTime / speed * 60, rounded up. At 1.5 the first item takes 0.5 / 1.5 * 60 = 20
// frames. At 2.0 the second takes 0.25 / 2 * 60 = 7.5, so it appears on the 8th.
INSTANTIATE_TEST_SUITE_P(Speeds, RevealTable,
                         ::testing::Values(RevealCase{"Normal", 1.0f, 30, 15},
                                           RevealCase{"Faster", 1.5f, 20, 10},
                                           RevealCase{"Double", 2.0f, 15, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InventoryScreenTest, ClosingStopsTheRevealAndTheRestWaitsForNextTime) {
    ConfigManager::Instance().ItemConfigs.list[0].loadTime = 0.5f;
    std::map<char, InventoryItemPtr> roots;
    // Two items of the same 1x1 kind, each needing 30 frames.
    Inventory container = GridFrom({"ab"}, &roots, InventoryType::遗迹);
    Mgr().OpenBoxInventory(&container);
    rt->Step(30);
    ASSERT_TRUE(roots.at('a')->LoadEnd());
    Mgr().OnCloseButtonClick();
    // Twice the time the second item needs, so a search still running behind the closed screen
    // would have revealed it.
    rt->Step(60);
    EXPECT_FALSE(roots.at('b')->LoadEnd());
    Mgr().OpenBoxInventory(&container);
    // Thirty frames are enough only if the first item stays revealed and is skipped; searching it
    // again would put the second at 60.
    rt->Step(30);
    EXPECT_TRUE(roots.at('b')->LoadEnd());
}

// ---- the prop bar ---------------------------------------------------------------------------------

struct PropDropCase {
    const char* name;
    int stack;  // units of the dragged prop
    std::vector<std::string> backpackAfter;
    int slotAfter;
    // An empty string means that no log line is checked.
    const char* logLine;
};

class PropIntoFilledSlotTable : public InventoryScreenTest,
                                public ::testing::WithParamInterface<PropDropCase> {};

// A full backpack; slot 0 holds the return prop. A single unit frees its own cell for the swap,
// a stack does not: it is refused and nothing is lost.
TEST_P(PropIntoFilledSlotTable, ExchangesOnlyWhenTheOldPropFits) {
    const PropDropCase& c = GetParam();
    // Leaves only (0, 0) free for the dragged prop, so once it is placed the backpack has no spare
    // cell.
    Backpack() = GridFrom({".B", "CD"}, &bag);
    auto prop = Backpack().Place(kPropStack, 1, 1, 0, 0, false, ItemProperty::Create(kPropStack), c.stack);
    Warehouse() = GridFrom({".."}, nullptr, InventoryType::仓库);
    GameData::PlayerProps()->SetProp(0, kPropReturn);
    Mgr().OpenFromMuseum(false);
    rt->Step();
    PropSlotUI* slot = Mgr().propUIManager->GetPropSlotUI(0);
    ItemUI* view = View(Mgr().playerInventoryUI.get(), prop);
    const engine::Vec2 from = Centre(view->gameObject()), to = Centre(slot->gameObject());
    Press(from);
    MoveTo(from, to);
    // The preview must already announce the outcome, so its colour is derived from the code the
    // slot should hold after the release.
    EXPECT_EQ(slot->dragPreprocessingImage->color, c.slotAfter == kPropStack
                                                       ? InventoryDragController::kAccept
                                                       : InventoryDragController::kRefuse);
    Release(to);
    EXPECT_EQ(GameData::PlayerProps()->GetPropCode(0), c.slotAfter);
    EXPECT_EQ(Draw(Backpack()), c.backpackAfter) << Show(Draw(Backpack()));
    // Both outcomes give the same drawing, because a 1x1 prop fills this cell either way. The code
    // tells them apart: the return prop after a swap, the dragged prop after a refusal.
    InventoryItemPtr first = Backpack().GetItem(0, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Code(), c.slotAfter == kPropStack ? kPropReturn : kPropStack);
    if (c.slotAfter != kPropStack) {
        // A refused stack keeps all its units; none may be taken off for a slot that did not
        // accept it.
        EXPECT_EQ(first->StackCount(), c.stack);
    }
    if (*c.logLine) {
        EXPECT_TRUE(log.Contains(c.logLine));
    }
}

// With 1 unit, taking it empties (0, 0) and the old prop goes there. With 3 units, 2 would stay in
// the cell, so the old prop has no place and the swap is refused.
INSTANTIATE_TEST_SUITE_P(
    Units, PropIntoFilledSlotTable,
    ::testing::Values(
        PropDropCase{"SingleUnitSwaps", 1, {"AB", "CD"}, kPropStack, "道具栏槽位 0：23 ↔ 24（交换成功）"},
        PropDropCase{"StackInFullBackpackRefused", 3, {"AB", "CD"}, kPropReturn, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InventoryScreenTest, PropIntoEmptySlotAndLockedSlot) {
    Backpack() = GridFrom({"..", ".."});
    auto prop = Backpack().Place(kPropSan, 1, 1, 0, 0, false, ItemProperty::Create(kPropSan), 1);
    Warehouse() = GridFrom({".."}, nullptr, InventoryType::仓库);
    // SetUp opened two slots; with one, the slot at index 1 becomes the locked one.
    GameData::PlayerProps()->Initialize(1);
    Mgr().OpenFromMuseum(false);
    rt->Step();
    PropSlotUI* locked = Mgr().propUIManager->GetPropSlotUI(1);
    ASSERT_TRUE(locked->lockMarker->activeSelf());
    ItemUI* view = View(Mgr().playerInventoryUI.get(), prop);
    // The locked slot is tried first, while the prop is still in the backpack. The refusal leaves
    // it at (0, 0) for the second drag.
    Drag(Centre(view->gameObject()), Centre(locked->gameObject()));
    EXPECT_EQ(Backpack().GetItem(0, 0), prop);
    Drag(Centre(view->gameObject()), Centre(Mgr().propUIManager->GetPropSlotUI(0)->gameObject()));
    EXPECT_EQ(GameData::PlayerProps()->GetPropCode(0), kPropSan);
    EXPECT_TRUE(Backpack().IsEmpty());
    EXPECT_TRUE(log.Contains("道具栏槽位 0：空 → 22（放入成功）"));
    EXPECT_NE(Mgr().propUIManager->GetPropSlotUI(0)->picture->sprite, nullptr);
}

struct PropOutCase {
    const char* name;
    std::vector<std::string> backpack;  // 'P' marks a stack of props of another kind
    // Units of the other prop lying on the target cell; 0 leaves the cell empty.
    int coveredStack;
    bool searching;  // the target is a container still being searched
    // Code left in the slot, with -1 for an empty one. The slot starts with kPropSan, so that
    // value means the drop was refused.
    int slotAfter;
};

class PropOutOfSlotTable : public InventoryScreenTest, public ::testing::WithParamInterface<PropOutCase> {};

TEST_P(PropOutOfSlotTable, DropsOntoTheGrid) {
    const PropOutCase& c = GetParam();
    Backpack() = GridFrom({"..", ".."});
    if (c.coveredStack > 0)
        Backpack().Place(kPropStack, 1, 1, 0, 0, false, ItemProperty::Create(kPropStack), c.coveredStack);
    GameData::PlayerProps()->SetProp(0, kPropSan);
    Inventory container = GridFrom({"..", ".."}, nullptr, InventoryType::遗迹);
    if (c.searching) {
        ConfigManager::Instance().ItemConfigs.list[0].loadTime = 5;
        // The hidden item lies at (1, 1), away from the drop at (0, 0). The target cell is free,
        // so only the running search can cause the refusal.
        container.Place(k1x1, 1, 1, 1, 1, false, ItemProperty::Create(k1x1), 1);
        // Place is given no reveal state, so the item is marked as not found before the container
        // is opened.
        container.SetItemLoadEndByUniqueID(container.GetItem(1, 1)->UniqueID(), false);
        Mgr().OpenBoxInventory(&container);
    } else {
        Mgr().OpenPlayerInventory();
    }
    rt->Step();
    InventoryUI* target = c.searching ? Mgr().boxInventoryUI.get() : Mgr().playerInventoryUI.get();
    PropSlotUI* slot = Mgr().propUIManager->GetPropSlotUI(0);
    Drag(Centre(slot->gameObject()), FootprintCentre(target, 0, 0, 1, 1));
    EXPECT_EQ(GameData::PlayerProps()->GetPropCode(0), c.slotAfter);
    // Looks at the grid the prop was dropped on, so the same checks serve the backpack and the
    // container.
    Inventory& grid = c.searching ? container : Backpack();
    InventoryItemPtr at = grid.GetItem(0, 0);
    if (c.slotAfter == kPropSan) {
        // Refused: the grid is as it was.
        if (c.coveredStack > 0) {
            EXPECT_EQ(at->StackCount(), c.coveredStack);
        } else {
            EXPECT_FALSE(at);
        }
    } else {
        ASSERT_TRUE(at);
        EXPECT_EQ(at->Code(), kPropSan);
    }
    // The picture's object must be on again after every outcome, including the case where the slot
    // has become empty.
    EXPECT_TRUE(slot->picture->gameObject()->activeSelf());
}

// A slot stores a prop code without a count. One covered unit can therefore change places with the
// slot's prop, while a stack of three can't go in and the drop is refused.
INSTANTIATE_TEST_SUITE_P(
    Targets, PropOutOfSlotTable,
    ::testing::Values(PropOutCase{"IntoEmptyCell", {}, 0, false, -1},
                      PropOutCase{"SwapsWithSingleProp", {}, 1, false, kPropStack},
                      PropOutCase{"OntoStackOfAnotherPropRefused", {}, 3, false, kPropSan},
                      PropOutCase{"IntoSearchingContainerRefused", {}, 0, true, kPropSan}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the details panel and selling -----------------------------------------------------------------

struct SellButtonCase {
    const char* name;
    bool worldMap;
    bool fromPropSlot;
    bool sellShown;
};

class SellButtonTable : public InventoryScreenTest, public ::testing::WithParamInterface<SellButtonCase> {};

TEST_P(SellButtonTable, SellIsOfferedOnlyWhereASaleHappens) {
    const SellButtonCase& c = GetParam();
    Backpack() = GridFrom({"A.", ".."}, &bag);
    Warehouse() = GridFrom({".."}, nullptr, InventoryType::仓库);
    // The slot is filled in every case, though only the last one taps it, so the cases differ in
    // nothing but the place and the tapped object.
    GameData::PlayerProps()->SetProp(0, kPropSan);
    Mgr().OpenFromMuseum(c.worldMap);
    rt->Step();
    engine::GameObject* target = c.fromPropSlot
                                     ? Mgr().propUIManager->GetPropSlotUI(0)->gameObject()
                                     : View(Mgr().playerInventoryUI.get(), bag.at('A'))->gameObject();
    Tap(Centre(target));
    UIInventoryTextBox* box = Mgr().uIInventoryTextBox.get();
    ASSERT_TRUE(box->IsShown());
    // The cellBtn button is the one that sells, as the selling tests below show by pressing it.
    EXPECT_EQ(box->cellBtn->gameObject()->activeSelf(), c.sellShown);
    if (c.fromPropSlot) {
        EXPECT_FALSE(box->authenticateBtn->gameObject()->activeSelf());
    }
}

// Compared with the first row, each of the others changes one thing: the world map instead of the
// hall, or a prop slot instead of the backpack. Either change alone hides the button.
INSTANTIATE_TEST_SUITE_P(Contexts, SellButtonTable,
                         ::testing::Values(SellButtonCase{"MuseumHall", false, false, true},
                                           SellButtonCase{"WorldMap", true, false, false},
                                           SellButtonCase{"PropSlot", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InventoryScreenTest, PendingItemShowsHiddenScoreAndIdentifiesRowByRow) {
    Backpack() = Inventory{};
    Backpack().Init(3, 3, "背包");
    auto prop = ItemProperty::Create(kMythic);
    // Checked as preconditions, because the row counts below need exactly three affixes and the
    // button needs an item not yet identified.
    ASSERT_EQ(prop->affixes.size(), 3u);
    ASSERT_EQ(prop->identifyStatus, IdentifyStatus::Pending);
    auto item = Backpack().Place(kMythic, 2, 2, 0, 0, false, prop, 1);
    Warehouse() = GridFrom({".."}, nullptr, InventoryType::仓库);
    Mgr().OpenFromMuseum(false);
    rt->Step();
    TapItem(item);
    UIInventoryTextBox* box = Mgr().uIInventoryTextBox.get();
    // Before identification the panel gives away neither value: the seal shows question marks and
    // the score three identical sprites.
    EXPECT_EQ(box->sealValue->text, "???");
    EXPECT_EQ(box->scoreValue->text, "<sprite=10><sprite=10><sprite=10>");
    ASSERT_TRUE(box->authenticateBtn->gameObject()->activeSelf());
    // The item's status and the score change within the press itself; only the affix rows take
    // time to appear.
    box->authenticateBtn->Press();
    EXPECT_TRUE(prop->IsIdentified());
    // The expected text comes from the item's own base score, cut to a whole number, so the check
    // holds whatever affixes it was given.
    EXPECT_EQ(box->scoreValue->text,
              UIInventoryTextBox::BuildScoreSpriteText(static_cast<int>(prop->GetBaseScore())));
    // Counts the active rows anew on each call, since the panel switches its existing row objects
    // on one at a time.
    auto shownRows = [&] {
        int n = 0;
        for (auto& r : box->itemPropertyAffixUIs) n += r->gameObject()->activeSelf() ? 1 : 0;
        return n;
    };
    // Rows appear 0.35 s (21 frames) apart.
    EXPECT_EQ(shownRows(), 1);
    // 0.35 s * 60 is 21 frames: after 20 there is still one row, the next frame brings the second,
    // and 21 more bring the third.
    rt->Step(20);
    EXPECT_EQ(shownRows(), 1);
    rt->Step(1);
    EXPECT_EQ(shownRows(), 2);
    rt->Step(21);
    EXPECT_EQ(shownRows(), 3);
    EXPECT_EQ(box->itemPropertyAffixUIs[0]->typeText->text, "攻击");
}

TEST_F(InventoryScreenTest, PendingItemInTheRuinsHasNoIdentifyButton) {
    Backpack() = Inventory{};
    Backpack().Init(3, 3, "背包");
    auto item = Backpack().Place(kMythic, 2, 2, 0, 0, false, ItemProperty::Create(kMythic), 1);
    // Set before opening, so the panel treats the screen as opened in the ruins. There even a
    // mythic item that is still pending gets neither the identify nor the sell button.
    Mgr().inventoryManagerFrom = InventoryManagerFrom::游戏;
    Mgr().OpenPlayerInventory();
    rt->Step();
    TapItem(item);
    EXPECT_FALSE(Mgr().uIInventoryTextBox->authenticateBtn->gameObject()->activeSelf());
    EXPECT_FALSE(Mgr().uIInventoryTextBox->cellBtn->gameObject()->activeSelf());
}

TEST_F(InventoryScreenTest, SellingFromThePanelTakesOneUnit) {
    // OpenWithOne sets the coins to 0, so the 100 at the end is the price of the one unit sold.
    auto stack = OpenWithOne(kStack, 1, 1, 4);
    TapItem(stack);
    Mgr().uIInventoryTextBox->cellBtn->Press();
    EXPECT_EQ(stack->StackCount(), 3);
    EXPECT_FLOAT_EQ(GameData::Coin(), 100);
}

// The panel outlived its item (removed behind its back): nothing is paid for nothing.
TEST_F(InventoryScreenTest, SaleOfAnItemNoLongerThereIsNotPaid) {
    OpenMuseum({"A.", ".."}, {".."});
    GameData::player()->coin = 0;
    InventoryItemPtr item = bag.at('A');
    TapItem(item);
    // Takes the item out of the grid directly while the panel stays open on it. The sale has to
    // check the grid again instead of relying on what the panel shows.
    Backpack().Remove(item->RootX, item->RootY, 1);
    Mgr().uIInventoryTextBox->cellBtn->Press();
    EXPECT_FLOAT_EQ(GameData::Coin(), 0);
}

TEST_F(InventoryScreenTest, MythicSaleAsksFirstAndCancelKeepsIt) {
    auto item = OpenWithOne(kMythic, 2, 2, 1);
    TapItem(item);
    // Unlike the ordinary stack above, a mythic item is not sold by this press; it only opens the
    // question.
    Mgr().uIInventoryTextBox->cellBtn->Press();
    BoxPopupUI* popup = GlobalHintManager::Instance()->boxPopup.get();
    ASSERT_TRUE(popup->IsShown());
    EXPECT_EQ(popup->messageText->text, "是否要出售神话物品 物品30");
    popup->leftButton->Press();
    EXPECT_TRUE(log.Contains("取消"));
    // The same item must still be at its cell, not a copy put back after a sale that was undone.
    EXPECT_EQ(Backpack().GetItem(0, 0), item);
    EXPECT_FLOAT_EQ(GameData::Coin(), 0);
}

// The total shown is recomputed from the selection, and it is what the curator gains.
TEST_F(InventoryScreenTest, BatchSaleGainsTheTotalShown) {
    Backpack() = Inventory{};
    Backpack().Init(4, 2, "背包");
    auto stack = Backpack().Place(kStack, 1, 1, 0, 0, false, ItemProperty::Create(kStack), 4);
    auto junk = Backpack().Place(k2x1, 2, 1, 1, 0, false, ItemProperty::Create(k2x1), 1);
    auto pending = Backpack().Place(kMythic, 2, 2, 2, 0, false, ItemProperty::Create(kMythic), 1);
    Warehouse() = GridFrom({".."}, nullptr, InventoryType::仓库);
    // A plain item that would qualify by its kind but lies in the warehouse, so quick select must
    // pass it over.
    auto stored = Warehouse().Place(k1x1, 1, 1, 0, 0, false, ItemProperty::Create(k1x1), 1);
    GameData::player()->coin = 0;
    Mgr().OpenFromMuseum(false);
    rt->Step();
    Mgr().OnBatchSellButton();
    Mgr().batchSellUI->quickSelectBtn->Press();
    // Quick select: identified or plain backpack items only.
    EXPECT_EQ(Mgr().selectSellItems.size(), 2u);
    // The panel test above earned 100 for one unit of kStack, so the four units here make 400 and
    // the 2x1 item adds the other 100.
    EXPECT_EQ(Mgr().batchSellUI->totalPricesText->text, "500");
    // Counts selected items by kind, not units: the stack of four is counted once.
    EXPECT_EQ((Mgr().SelectSellItemDic()), (std::map<int, int>{{kStack, 1}, {k2x1, 1}}));
    Mgr().batchSellUI->sellBtn->Press();
    auto* popup = GlobalHintManager::Instance()->screensParent->GetComponentInChildren<ItemPopupUI>(true);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->titleText->text, "出售确认");
    EXPECT_EQ(popup->coinText->text, "500");
    // The coins are checked only after this confirmation; the sell button before it just opens the
    // popup with the total.
    popup->rightButton->Press();
    EXPECT_FLOAT_EQ(GameData::Coin(), 500);
    EXPECT_FALSE(Backpack().GetItemByUniqueID(stack->UniqueID()));
    EXPECT_FALSE(Backpack().GetItemByUniqueID(junk->UniqueID()));
    // The pending mythic item and the stored one were never selected, so both must survive the
    // sale.
    EXPECT_TRUE(Backpack().GetItemByUniqueID(pending->UniqueID()));
    EXPECT_TRUE(Warehouse().GetItemByUniqueID(stored->UniqueID()));
    // A finished sale also leaves sell mode, so dragging and normal taps work again.
    EXPECT_EQ(Mgr().GetInventoryHandleState(), InventoryHandleState::None);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
}

// An item whose kind is no longer in the table (an old save) shows "?" and keeps its record.
TEST_F(InventoryScreenTest, UnknownKindShowsPlaceholderAndStays) {
    // Code 999 has no table entry. The size comes from the arguments, so the item can be placed
    // without one.
    auto stray = OpenWithOne(999, 1, 1, 1);
    ItemUI* view = View(Mgr().playerInventoryUI.get(), stray);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->nameText->text, "?");
    EXPECT_NE(view->iconImage->sprite, nullptr);
    // The details panel looks the kind up for itself, so it needs the same fallback as the view in
    // the grid.
    Tap(Centre(view->gameObject()));
    EXPECT_EQ(Mgr().uIInventoryTextBox->nameText->text, "?");
    // Showing the item must not remove it: the record stays in the backpack although its kind is
    // unknown.
    EXPECT_EQ(Backpack().GetItem(0, 0), stray);
}

// ---- the ruins bar ---------------------------------------------------------------------------------

TEST_F(InventoryScreenTest, RuinsBarShowsFilledSlotsAndIgnoresTapsInAFight) {
    engine::GameObject* ui = engine::ui::CreateUiObject("GameUI", Mgr().gameObject()->parent());
    GamePropUI* bar = InventoryScreen::BuildGamePropUI(ui);
    // Only slot 1 is filled, so the bar has to hide slot 0 while slot 1 keeps its own index.
    GameData::PlayerProps()->SetProp(1, kPropSan);
    rt->Step();
    EXPECT_FALSE(bar->slots[0]->gameObject()->activeSelf());
    ASSERT_TRUE(bar->slots[1]->gameObject()->activeSelf());
    BoxPopupUI* popup = GlobalHintManager::Instance()->boxPopup.get();
    // The same button is pressed with the flag on and then off, so the first silence can only come
    // from the fight.
    GameData::IsCombat = true;
    bar->slots[1]->button->Press();
    EXPECT_FALSE(popup->IsShown());
    GameData::IsCombat = false;
    bar->slots[1]->button->Press();
    ASSERT_TRUE(popup->IsShown());
    EXPECT_EQ(popup->messageText->text, "确定使用道具物品22？");
    // The right button confirms. Using the prop empties its slot, which then reads -1.
    popup->rightButton->Press();
    EXPECT_TRUE(log.Contains("使用道具 道具说明22"));
    EXPECT_EQ(GameData::PlayerProps()->GetPropCode(1), -1);
    // No frame runs after the confirmation, so the bar has to refresh as part of using the prop.
    EXPECT_FALSE(bar->slots[1]->gameObject()->activeSelf());
}

}  // namespace
