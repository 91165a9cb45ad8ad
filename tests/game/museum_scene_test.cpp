// The museum hall headless: the cases shown from the record, unlocking, the placement panel
// and its long-press drag, taking down and selling, the day's end from the rest button, and
// the tourists' rhythm, limit and walks.
#include "museum/museum_scene.hpp"

#include <gtest/gtest.h>

#include <set>

#include "core/content_scenes.hpp"
#include "core/save_load_manager.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/input/input.hpp"
#include "engine/render/world.hpp"
#include "engine/runtime/scene.hpp"
#include "game/museum_setup.hpp"
#include "museum/booth_manager.hpp"
#include "museum/booth_place_ui.hpp"
#include "museum/daily_settlement_ui.hpp"
#include "museum/lobby_player.hpp"
#include "museum/model/booth_rules.hpp"
#include "museum/museum_fixture.hpp"
#include "museum/tourist.hpp"
#include "ui/global_hint_manager.hpp"

using namespace museum_test;
using engine::GameObject;

namespace {

// Every test starts from a fresh runtime, a fixed random seed, a small hand-made item table and
// the real hall layout. A test first writes what it wants into the player and museum records (Put,
// Exhibit, Fill, player().coin), then calls LoadMuseum, whose cases show those records. After that
// it acts through Press, Confirm, OnClick or injected pointer input, and reads the result from
// both the record and the scene.
class MuseumSceneTest : public ::testing::Test {
  protected:
    // The order matters: starting the runtime resets the tables, so they are filled after it, and
    // the layout is made current before the services and the new game. If the layout does not
    // load, the ASSERT ends SetUp and the test body does not run.
    void SetUp() override {
        rt = std::make_unique<engine::TestRuntime>();
        SharedRandom::Seed(99);
        auto& c = ConfigManager::Instance();
        c.PlayerConfigs.list = {config_test::StarterLevel()};
        // Kinds are picked so that rules can be told apart: three plain floor kinds, one per wall,
        // a stackable floor kind that can be put down with a count above one, and kJunk, whose
        // type NONE belongs to no case and which only takes up room.
        c.ItemConfigs.list = {Kind(kFloor, BoothType::地面展柜),
                              Kind(kFloorB, BoothType::地面展柜),
                              Kind(kFloorBig, BoothType::地面展柜, 2, 2),
                              Kind(kLeft, BoothType::左墙展柜),
                              Kind(kRight, BoothType::右墙展柜),
                              Kind(kFloorStack, BoothType::地面展柜, 1, 1, true),
                              Kind(kJunk, BoothType::NONE)};
        // Area 0 is free and the others cost 1200, 4000 and 10000. UnlockingAnArea depends on the
        // 1200 of area 1, both for its coins and for the popup's text.
        for (int area = 0; area < 4; ++area) {
            BoothAreaDetails row;
            row.index = area;
            row.unlockCoins = area == 0 ? 0 : area == 1 ? 1200 : area == 2 ? 4000 : 10000;
            c.boothConfig.list.push_back(row);
        }
        auto layout = HallLayout::Load(std::filesystem::path(SEAL_SOURCE_DIR) / "content" / "museum");
        ASSERT_TRUE(layout);
        HallLayout::SetCurrent(*layout);
        museum_setup::StartServices();
        store().CreateNewGame(false);
    }
    // Members are destroyed in reverse order, so without this reset the log capture would go
    // before the runtime. Resetting here ends the runtime while the capture still exists.
    void TearDown() override { rt.reset(); }

    SaveStore& store() { return SaveLoadManager::Instance()->Store(); }
    PlayerInfo& player() { return *GameData::player(); }
    MuseumInfo& museum() { return *GameData::museumInfo(); }

    // The after-load event is raised by hand, and one frame is run so that the scene has started
    // before a test looks at it. A test may call this again after changing the record to have the
    // cases show the new state.
    void LoadMuseum() {
        rt->LoadScene("MuseumScene");
        EventHandler::CallAfterSceneLoadEvent();
        rt->Step();
    }
    // Paths are relative to the scene root. The tests take a null result as "not on screen": a
    // hidden bottom bar and a removed lock are both checked this way.
    static GameObject* Find(const std::string& path) { return GameObject::Find("MuseumScene/" + path); }
    static engine::Button* Btn(const std::string& path) {
        GameObject* o = Find(path);
        return o ? o->GetComponent<engine::Button>() : nullptr;
    }
    // Calls the button directly instead of sending a pointer, so it works even where other UI
    // would cover the button; the drag tests use injected input for that reason. The ASSERT leaves
    // only this helper, so the calling test goes on after a missing button.
    void Press(const std::string& path) {
        engine::Button* b = Btn(path);
        ASSERT_TRUE(b) << path;
        b->Press();
        rt->Step();
    }
    // Unlocking, selling and resting all ask through the same popup, and its right button is the
    // one that agrees. Nothing is paid or changed until this is pressed.
    void Confirm() {
        GlobalHintManager::Instance()->boxPopup->rightButton->Press();
        rt->Step();
    }
    std::string PopupText() { return GlobalHintManager::Instance()->boxPopup->messageText->text; }
    std::string LastHint() { return GlobalHintManager::Instance()->hint->text->text; }
    BoothInstance* Case(int id) { return BoothManager::Instance()->Find(id); }
    BoothPlaceUI* Panel() { return MuseumUIManager::Instance()->boothPlaceUI.get(); }
    // Takes the size from the item table and places the item unrotated. The returned pointer
    // refers to the stack inside the grid, so a test can hold on to it and watch its count fall as
    // units are placed.
    InventoryItemPtr Put(Inventory& inv, int code, int x, int y, int count = 1) {
        const ItemDetails* d = FindItemKind(code);
        return inv.Place(code, d->width, d->height, x, y, false, ItemProperty::Create(code), count);
    }
    // Writes the museum record only, replacing what the case held. The tests load the scene
    // afterwards so that the case itself shows it.
    BoothItem& Exhibit(int id, int code) {
        museum().boothKeyValuePairs[id] = BoothItem(code, ItemProperty::Create(code));
        return museum().boothKeyValuePairs[id];
    }
    // Goes over every cell with 1 by 1 junk, so removing a single junk item later frees exactly
    // one cell.
    static void Fill(Inventory& inv) {
        for (int x = 0; x < inv.width; ++x)
            for (int y = 0; y < inv.height; ++y)
                inv.Place(kJunk, 1, 1, x, y, false, ItemProperty::Create(kJunk));
    }
    // Aims 0.4 units above the case's own position. The result holds only for the camera's current
    // place, so it is taken after the camera has finished gliding to a picked case.
    engine::Vec2 ScreenOf(int boothId) {
        const auto p = Case(boothId)->gameObject()->position();
        return engine::Camera2D::main()->WorldToScreen({p.x, p.y + 0.4f});
    }

    std::unique_ptr<engine::TestRuntime> rt;
    // Collects log lines for tests that check how something was found, such as the raycast in the
    // long-press test.
    engine::LogCapture log;
};

}  // namespace

TEST_F(MuseumSceneTest, ANewMuseumShowsAreaZeroAndLocksTheRest) {
    LoadMuseum();
    ASSERT_EQ(GameData::boothInstanceDic.size(), HallLayout::Current().booths.size());
    for (const auto& [id, b] : GameData::boothInstanceDic) {
        // Locked must be true exactly when the area is not 0, so the comparison catches both a
        // case left shut in area 0 and one left open elsewhere.
        EXPECT_EQ(b->IsLock(), b->boothAreaListIndex != 0) << id;
        EXPECT_TRUE(b->IsEmpty()) << id;
        // All cases are empty here, but a locked one must not offer its "+": the hint depends on
        // the area as well as on emptiness.
        EXPECT_EQ(b->boothWorldItemUI->noneHint->activeSelf(), b->boothAreaListIndex == 0) << id;
    }
    for (int area = 1; area < 4; ++area) EXPECT_TRUE(Find("Locks/LockArea_" + std::to_string(area))) << area;
    EXPECT_EQ(BoothManager::Instance()->CurSelectId(), -1) << "nothing selected at first";
    // The starting seal value of 50 is also the base of TheDayEndsOncePerPress, where 50 - 30
    // leaves 20.
    EXPECT_EQ(GameObject::Find("MuseumScene/Canvas/MuseumUI/SealText")->GetComponent<engine::Text>()->text,
              "50/100");
}

// Both tries run in one fixture, so each makes a new game before setting its coins and unloads its
// scene at the end. Otherwise the second would start from the first one's record.
TEST_F(MuseumSceneTest, UnlockingAnArea) {
    struct Try {
        const char* name;
        float coins;
        bool opened;
    };
    // The two sides of the price: 1199 coins are refused and kept in full, 1200 are accepted and
    // leave 0, so having exactly the price is enough.
    for (const Try& c : {Try{"one coin short", 1199, false}, Try{"exactly enough", 1200, true}}) {
        SCOPED_TRACE(c.name);
        store().CreateNewGame(false);
        player().coin = c.coins;
        LoadMuseum();
        // The press only opens the question, with the price grouped by thousands. The coins are
        // checked when it is confirmed, which is why the short try sees the same popup.
        Press("Canvas/HallMarkers/LockArea_1/UnlockBtn");
        EXPECT_EQ(PopupText(), "花费1,200解锁该区域？");
        Confirm();
        EXPECT_EQ(museum().boothUnlocks[1], c.opened);
        EXPECT_FLOAT_EQ(player().coin, c.opened ? 0 : c.coins);
        if (!c.opened) {
            EXPECT_EQ(LastHint(), "金币不足");
        }
        // Lock and cases must follow the record at once, without loading the scene again: on
        // success the lock object can no longer be found and each case of the area is open.
        EXPECT_EQ(Find("Locks/LockArea_1") != nullptr, !c.opened);
        for (const auto* b : HallLayout::Current().BoothsOfArea(1))
            EXPECT_EQ(Case(b->id)->IsLock(), !c.opened);
        // Unlocking writes the save at once.
        const std::string saved = engine::files::ReadText(store().SavePath()).value_or("");
        const auto json = engine::Json::parse(saved);
        EXPECT_EQ(json["museumInfo"]["boothUnlocks"][1].get<bool>(), c.opened);
        rt->UnloadScene(engine::SceneManager::GetActiveScene());
        rt->Step();
    }
}

TEST_F(MuseumSceneTest, PanelListsOneEntryPerUnitAndPlacesThroughItsButton) {
    // Five units in one stack and one floor exhibit in the warehouse give six entries. The
    // left-wall exhibit is there to be left out, since case 1 takes floor exhibits.
    auto stack = Put(player().inventory, kFloorStack, 0, 0, 5);
    Put(museum().inventory, kFloor, 0, 0);
    Put(museum().inventory, kLeft, 1, 0);
    LoadMuseum();
    // One press on a case's "+" does two things: it selects the case and opens the panel listing
    // what fits it.
    Press("Canvas/BoothMarkers/Booth_1/NoneHint/AddBtn");
    ASSERT_TRUE(MuseumUIManager::Instance()->GetBoothPlaceUIActiveSelf());
    EXPECT_EQ(BoothManager::Instance()->CurSelectId(), 1);
    ASSERT_EQ(Panel()->Entries().size(), 6u) << "5 units of the stack and the warehouse's floor exhibit";
    EXPECT_EQ(Panel()->Entries()[0]->Code(), kFloorStack) << "the backpack before the warehouse";
    EXPECT_EQ(Panel()->Entries()[5]->Code(), kFloor);
    EXPECT_FALSE(Find("Canvas/MuseumUI/RightBtn")) << "the bottom bar hides under the panel";
    Press("Canvas/MuseumUI/BoothPlaceUI/Bg/ScrollView/Content/BoothItemUI_0/ExhibitBtn");
    EXPECT_EQ(Case(1)->Code(), kFloorStack);
    // The unit leaves its stack right away, 5 - 1 = 4, while the list is checked a frame later: 4
    // units and the warehouse exhibit make 5 entries.
    EXPECT_EQ(stack->StackCount(), 4);
    rt->Step();
    EXPECT_EQ(Panel()->Entries().size(), 5u) << "the list refills after the placement";

    // The same kind elsewhere is refused (with the panel open, a case is picked in the hall).
    Case(2)->OnClick();
    rt->Step();
    EXPECT_EQ(BoothManager::Instance()->CurSelectId(), 2);
    // Entry 0 is still a unit of the stack, whose kind case 1 now shows. The refusal goes by kind,
    // so another unit of it may not go into case 2.
    Press("Canvas/MuseumUI/BoothPlaceUI/Bg/ScrollView/Content/BoothItemUI_0/ExhibitBtn");
    EXPECT_EQ(LastHint(), "已经有该物品在展出");
    EXPECT_TRUE(Case(2)->IsEmpty());

    Press("Canvas/MuseumUI/BoothPlaceUI/Bg/CloseBtn");
    EXPECT_FALSE(MuseumUIManager::Instance()->GetBoothPlaceUIActiveSelf());
    // Closing the panel also drops the selection back to -1, and the bottom bar returns.
    EXPECT_EQ(BoothManager::Instance()->CurSelectId(), -1);
    EXPECT_TRUE(Find("Canvas/MuseumUI/RightBtn"));
}

TEST_F(MuseumSceneTest, ARefillReusesTheEntriesAndKeepsTheListWhereItWasScrolled) {
    // Eight units and one warehouse exhibit make nine entries, 0 to 7 from the stack and 8 the
    // warehouse's. That is enough to overflow the view, without which there would be no scroll
    // position to keep.
    auto stack = Put(player().inventory, kFloorStack, 0, 0, 8);
    Put(museum().inventory, kFloor, 0, 0);
    LoadMuseum();
    Press("Canvas/BoothMarkers/Booth_1/NoneHint/AddBtn");
    ASSERT_EQ(Panel()->Entries().size(), 9u);
    std::set<GameObject*> before;
    // Remembers the objects themselves, not their contents, so that after the refill a rebuilt
    // entry can be told from a reused one.
    for (const auto& e : Panel()->Entries()) before.insert(e->gameObject());
    engine::ScrollRect* scroll = Panel()->scrollRect.get();
    rt->Step();
    // A normalized x of 1 is the far end of the list. The frames around it let the layout settle
    // before the position is set and read.
    scroll->SetNormalizedPosition({1, 0.5f});
    rt->Step();
    const float contentX = scroll->content->anchoredPosition.x;
    ASSERT_LT(contentX, -100) << "nine entries are wider than the view";

    // Entry 7 is the last unit of the stack. After placing it 7 units and the exhibit remain, so
    // index 7 now has to show kFloor: the reused entry must take on new content and not just keep
    // its place.
    Panel()->SetSelectIndex(7);
    Press("Canvas/MuseumUI/BoothPlaceUI/Bg/ScrollView/Content/BoothItemUI_7/ExhibitBtn");
    EXPECT_EQ(stack->StackCount(), 7);
    rt->Step();
    ASSERT_EQ(Panel()->Entries().size(), 8u);
    for (const auto& e : Panel()->Entries()) EXPECT_TRUE(before.contains(e->gameObject())) << "a new entry";
    for (std::size_t i = 0; i < Panel()->Entries().size(); ++i) {
        const auto& e = Panel()->Entries()[i];
        // Name, index and sibling order must agree after reuse: the tests find entries by name,
        // and the sibling order is the order on screen.
        EXPECT_EQ(e->gameObject()->name(), "BoothItemUI_" + std::to_string(i));
        EXPECT_EQ(e->index, static_cast<int>(i));
        EXPECT_EQ(e->gameObject()->GetSiblingIndex(), i) << "list order is sibling order";
    }
    EXPECT_EQ(Panel()->Entries()[7]->Code(), kFloor) << "a reused entry shows its new unit";
    EXPECT_NEAR(scroll->normalizedPosition().x, 1, 0.01f) << "still at the end of the list";
    // The ninth entry must no longer be a child of the content. Eight listed entries alone would
    // not show that.
    EXPECT_EQ(Find("Canvas/MuseumUI/BoothPlaceUI/Bg/ScrollView/Content")->childCount(), 8u);

    // Opened again, the list starts at its beginning.
    Press("Canvas/MuseumUI/BoothPlaceUI/Bg/CloseBtn");
    Press("Canvas/BoothMarkers/Booth_2/NoneHint/AddBtn");
    rt->Step();
    // Only a refill while the panel is open keeps the scroll position; opening it for another case
    // starts from 0.
    EXPECT_NEAR(scroll->normalizedPosition().x, 0, 0.01f);
}

// The "展出中" badge speaks of the case just picked: the panel opened from a case's "+" and a
// case picked while it is open.
TEST_F(MuseumSceneTest, PanelBadgesTheKindsAnotherCaseShowsForTheCasePicked) {
    // Case 1 shows kFloor and the backpack holds another unit of it. Seen from case 2 that unit is
    // badged, seen from case 1 it is not, while the stackable kind, shown nowhere, is never
    // badged.
    Exhibit(1, kFloor);
    Put(player().inventory, kFloor, 0, 0);
    Put(player().inventory, kFloorStack, 1, 0);
    LoadMuseum();
    // Reads the badge of the first entry of a kind. A missing entry is reported as a failure,
    // because the returned false would otherwise let an EXPECT_FALSE pass with nothing in the
    // list.
    auto badged = [this](int code) {
        for (const auto& e : Panel()->Entries())
            if (e->Code() == code) return e->shownElsewhere->activeSelf();
        ADD_FAILURE() << "no entry for " << code;
        return false;
    };
    Press("Canvas/BoothMarkers/Booth_2/NoneHint/AddBtn");
    ASSERT_EQ(BoothManager::Instance()->CurSelectId(), 2);
    EXPECT_TRUE(badged(kFloor)) << "case 1 shows this kind";
    EXPECT_FALSE(badged(kFloorStack));
    Case(1)->OnClick();
    rt->Step();
    ASSERT_EQ(BoothManager::Instance()->CurSelectId(), 1);
    EXPECT_FALSE(badged(kFloor)) << "its own case may swap it";
}

TEST_F(MuseumSceneTest, PlacingRefusals) {
    auto floor = Put(player().inventory, kFloor, 0, 0);
    LoadMuseum();
    auto* m = BoothManager::Instance();
    // Calls the manager directly, since the panel lists only what fits the picked case and so
    // could not offer this unit. The count of 1 shows that a refusal takes nothing out of the
    // backpack.
    m->SwapBoothItems(9, *floor, player().inventory);  // booth 9 is a left-wall case
    EXPECT_EQ(LastHint(), booth_text::kWrongCase);
    EXPECT_EQ(player().inventory.GetItemCount(kFloor), 1);
    m->SwapBoothItems(999, *floor, player().inventory);
    EXPECT_EQ(player().inventory.GetItemCount(kFloor), 1) << "an id that names no case does nothing";
    // The panel's button without a selected case.
    Press("Canvas/BoothMarkers/Booth_1/NoneHint/AddBtn");
    // Clearing the selection through the manager leaves the panel open, so its button can still be
    // pressed with no case chosen.
    m->SetCurSelectId(-1);
    Press("Canvas/MuseumUI/BoothPlaceUI/Bg/ScrollView/Content/BoothItemUI_0/ExhibitBtn");
    EXPECT_EQ(LastHint(), "请先选择一个展位");
    // No selection (-1) and a selection that matches no case (77) give different hints, so the two
    // checks must stay apart.
    m->SetCurSelectId(77);
    Press("Canvas/MuseumUI/BoothPlaceUI/Bg/ScrollView/Content/BoothItemUI_0/ExhibitBtn");
    EXPECT_EQ(LastHint(), "展位不存在");
}

TEST_F(MuseumSceneTest, SwapTakeDownAndSell) {
    // The exhibit and the incoming unit are of the same kind on purpose: a kind already on show is
    // refused for other cases, but its own case may swap it.
    Exhibit(1, kFloor);
    auto incoming = Put(player().inventory, kFloor, 0, 0);
    LoadMuseum();
    auto* m = BoothManager::Instance();
    EXPECT_EQ(Case(1)->Code(), kFloor);
    m->SwapBoothItems(1, *incoming, player().inventory);
    EXPECT_EQ(Case(1)->Code(), kFloor);
    // The incoming unit left and the old one came back, so the count is 1 - 1 + 1 = 1. A lost unit
    // would give 0, a doubled one 2.
    EXPECT_EQ(player().inventory.GetItemCount(kFloor), 1) << "the old unit came back";

    // Taking down with both grids full is refused; the exhibit stays.
    Fill(player().inventory);
    Fill(museum().inventory);
    // With no free cell in either grid the unit would have nowhere to go, so both the case and the
    // record must keep it.
    m->UnloadBoothItems(Case(1));
    EXPECT_EQ(LastHint(), "背包仓库已满，无法取下展品");
    EXPECT_EQ(Case(1)->Code(), kFloor);
    EXPECT_TRUE(museum().boothKeyValuePairs.contains(1));

    // Selling from the case's marker: the exhibit's price, the case empty again.
    int boothEvents = 0;
    // Counts the museum events, to show that one sale raises exactly one. It lives on the stack,
    // so it has to be unsubscribed before the test ends, or the event would keep a dangling
    // pointer.
    struct Counter {
        int* n;
        void On(MuseumInfo&) { ++*n; }
    } counter{&boothEvents};
    EventHandler::UpdateBoothEvent.Subscribe(&counter, &Counter::On);
    player().coin = 10;
    // Brings up the exhibit menu of case 1 through the manager, without the click that would also
    // open the panel.
    m->SetCurSelectId(1);
    m->UpdateCurrentSelectBooth(-1);
    rt->Step();
    EXPECT_EQ(Find("Canvas/BoothMarkers/Booth_1/HaveHint/CoinText")->GetComponent<engine::Text>()->text,
              "100");
    Press("Canvas/BoothMarkers/Booth_1/HaveHint/SellBtn");
    Confirm();
    // 10 coins and the 100 shown on the marker make 110. The later sale from the details box adds
    // another 100, giving 210.
    EXPECT_FLOAT_EQ(player().coin, 110);
    EXPECT_TRUE(Case(1)->IsEmpty());
    EXPECT_FALSE(museum().boothKeyValuePairs.contains(1));
    EXPECT_EQ(boothEvents, 1) << "selling tells the museum screen";
    EventHandler::UpdateBoothEvent.Unsubscribe(&counter, &Counter::On);
    EXPECT_TRUE(Find("Canvas/BoothMarkers/Booth_1/NoneHint/AddBtn")) << "an empty case offers its + again";

    // Taking down from the marker once the backpack has room: the unit goes back to the backpack.
    player().inventory.RemoveItem(kJunk, 1);
    Exhibit(1, kFloorB);
    LoadMuseum();
    Case(1)->OnClick();  // picking the case in the hall opens the panel and its exhibit menu
    rt->Step();
    ASSERT_TRUE(Find("Canvas/BoothMarkers/Booth_1/HaveHint"));
    Press("Canvas/BoothMarkers/Booth_1/HaveHint/UnloadBtn");
    EXPECT_TRUE(Case(1)->IsEmpty());
    EXPECT_FALSE(museum().boothKeyValuePairs.contains(1));
    EXPECT_EQ(player().inventory.GetItemCount(kFloorB), 1);
    EXPECT_FALSE(Find("Canvas/BoothMarkers/Booth_1/HaveHint"));
    EXPECT_FALSE(Find("Canvas/MuseumUI/BoothPlaceUI/UIInventoryTextBox")) << "no details of a gone exhibit";

    // Selling from the panel's details box of a picked case.
    Exhibit(1, kFloorBig);
    LoadMuseum();
    Case(1)->OnClick();
    rt->Step();
    ASSERT_TRUE(Find("Canvas/MuseumUI/BoothPlaceUI/UIInventoryTextBox/SellBtn"));
    EXPECT_EQ(
        Find("Canvas/MuseumUI/BoothPlaceUI/UIInventoryTextBox/Title")->GetComponent<engine::Text>()->text,
        "展品3");
    Press("Canvas/MuseumUI/BoothPlaceUI/UIInventoryTextBox/SellBtn");
    Confirm();
    EXPECT_FLOAT_EQ(player().coin, 210);
    EXPECT_TRUE(Case(1)->IsEmpty());
}

TEST_F(MuseumSceneTest, ADragPastAnExhibitMenuLandsOnTheCaseUnderThePointer) {
    // Case 1 shows an exhibit and its menu; the menu spreads over its neighbours.
    Exhibit(1, kFloor);
    // A different kind from the one in case 1, so the drop is not refused as a kind already on
    // show, and the codes tell which case received it.
    Put(player().inventory, kFloorB, 0, 0);
    LoadMuseum();
    Case(1)->OnClick();
    rt->RunFor(1.0);  // the camera glides to the picked case first
    ASSERT_TRUE(Find("Canvas/BoothMarkers/Booth_1/HaveHint"));
    const engine::Vec2 from = Find("Canvas/MuseumUI/BoothPlaceUI/Bg/ScrollView/Content/BoothItemUI_0")
                                  ->GetComponent<engine::RectTransform>()
                                  ->ScreenRect()
                                  .Center();
    // Case 4 stands just behind case 1, under its menu.
    const engine::Vec2 to = ScreenOf(4);
    engine::Input::InjectPointerDown(-1, from);
    // Holding still for 0.4 seconds is long enough for the press to become a drag. Moving sooner
    // would scroll the list instead.
    rt->RunFor(0.4);
    EXPECT_FALSE(Find("Canvas/BoothMarkers/Booth_1/HaveHint")) << "the menu steps aside for the drag";
    // Moves in six steps with a frame after each, as a finger would, ending exactly on the target
    // at 6/6.
    for (int i = 1; i <= 6; ++i) {
        engine::Input::InjectPointerMove(-1, engine::Vec2::Lerp(from, to, i / 6.0f));
        rt->Step();
    }
    engine::Input::InjectPointerUp(-1, to);
    rt->Step(2);
    // These two go together: dropping on the selected case instead of the one under the pointer
    // would change case 1 and leave case 4 empty.
    EXPECT_EQ(Case(1)->Code(), kFloor) << "the selected case keeps its exhibit";
    EXPECT_EQ(Case(4)->Code(), kFloorB);
    EXPECT_TRUE(Find("Canvas/BoothMarkers/Booth_4/HaveHint")) << "the new exhibit's case is selected";
}

TEST_F(MuseumSceneTest, ALongPressDragsAUnitOntoACaseAndASwipeDoesNot) {
    Put(player().inventory, kFloor, 0, 0);
    Put(player().inventory, kFloorB, 1, 0);
    LoadMuseum();
    Press("Canvas/BoothMarkers/Booth_1/NoneHint/AddBtn");
    rt->RunFor(1.0);  // the camera glides to the picked case first
    // Looks up the entry's place on each call, because the swipe may scroll the list and a stored
    // position would then be out of date.
    auto entryAt = [&](int i) {
        return Find("Canvas/MuseumUI/BoothPlaceUI/Bg/ScrollView/Content/BoothItemUI_" + std::to_string(i))
            ->GetComponent<engine::RectTransform>()
            ->ScreenRect()
            .Center();
    };
    // A quick swipe from the entry to the case: the list scrolls, nothing is placed.
    const engine::Vec2 from = entryAt(0), to = ScreenOf(3);
    // Differs from the drag below in the hold: only one frame passes before the pointer moves, so
    // the same path to the same case must place nothing.
    engine::Input::InjectPointerDown(-1, from);
    rt->Step();
    for (int i = 1; i <= 4; ++i) {
        engine::Input::InjectPointerMove(-1, engine::Vec2::Lerp(from, to, i / 4.0f));
        rt->Step();
    }
    engine::Input::InjectPointerUp(-1, to);
    rt->Step(2);
    EXPECT_TRUE(Case(3)->IsEmpty());
    // Held past the delay, the unit lifts off and lands on the case under the pointer.
    const engine::Vec2 from2 = entryAt(1);
    engine::Input::InjectPointerDown(-1, from2);
    rt->RunFor(0.4);
    for (int i = 1; i <= 6; ++i) {
        engine::Input::InjectPointerMove(-1, engine::Vec2::Lerp(from2, to, i / 6.0f));
        rt->Step();
    }
    engine::Input::InjectPointerUp(-1, to);
    rt->Step(2);
    EXPECT_FALSE(Case(3)->IsEmpty());
    // Shows that the target was found by a raycast from the pointer, and that the ray hit case 3.
    EXPECT_TRUE(log.Contains("射线检测到展柜：Booth_3"));
}

TEST_F(MuseumSceneTest, TheDayEndsOncePerPress) {
    LoadMuseum();
    Press("Canvas/MuseumUI/RightBtn");
    EXPECT_EQ(PopupText(), LobbyPlayer::kLayFlatText);
    Confirm();
    auto* lobby = LobbyPlayer::Instance();
    // Confirm has already run the rest once, so this second call must return false and change
    // nothing. The day count of 2 and the seal value of 50 - 30 = 20 show that it was charged only
    // once.
    EXPECT_FALSE(lobby->DoRest(SettleType::躺平, Settings::deductSeal)) << "a second press before the reload";
    EXPECT_EQ(player().SurvivalDays(), 2);
    EXPECT_FLOAT_EQ(museum().sealValue, 20);
    // Gives the reload and the settlement screen time to come up before the screen is looked for
    // in the cache.
    rt->Step(40);
    auto* screen = GlobalHintManager::Instance()->uiCache.Cached("Prefabs/DailySettlementUI");
    ASSERT_TRUE(screen);
    auto* ui = screen->GetComponent<DailySettlementUI>();
    EXPECT_EQ(ui->statusText->text, "失败");
    EXPECT_TRUE(ui->dayTextLose->gameObject()->activeSelf());
    EXPECT_EQ(ui->dayTextLose->text, "<sprite index=1>");
    // The number is the value after the change and the brackets hold the change itself: 20 left
    // after losing 30. Losses are red, and a change of zero counts as a gain, in green with a
    // plus.
    EXPECT_EQ(ui->sealText->text, "20 <color=#FF4444><size=80%>(-30)</size></color>");
    EXPECT_EQ(ui->sanText->text, "100 <color=#00FF00><size=80%>(+0)</size></color>") << "San was full";
    EXPECT_EQ(ui->coinText->text, "0 <color=#00FF00><size=80%>(+0)</size></color>");
}

TEST_F(MuseumSceneTest, LyingFlatAtThirtyEndsTheGame) {
    // Lying flat costs 30, so this is the boundary: 30 - 30 = 0 already ends the game.
    museum().sealValue = 30;
    LoadMuseum();
    EXPECT_TRUE(LobbyPlayer::Instance()->DoRest(SettleType::躺平, Settings::deductSeal));
    EXPECT_FALSE(engine::files::Exists(store().SavePath()));
    // Ending the game deletes the save. A later attempt to save must report false and must not
    // create the file again, or the finished game could be continued.
    EXPECT_FALSE(store().SaveCurrentGame());
    EXPECT_FALSE(engine::files::Exists(store().SavePath()));
}

TEST_F(MuseumSceneTest, TouristsKeepTheirRhythmAndLimit) {
    LoadMuseum();
    auto* tm = Find("TouristManager")->GetComponent<TouristManager>();
    ASSERT_EQ(tm->maxTouristsOnScreen, 10);
    int most = 0;
    // Runs four minutes of game time and looks at the count every second. At about 6 seconds a gap
    // that makes some 40 arrivals, enough for the average below to settle.
    for (int s = 0; s < 240; ++s) {
        rt->RunFor(1.0);
        most = std::max(most, tm->currentTouristCount);
        ASSERT_LE(tm->currentTouristCount, tm->maxTouristsOnScreen);
    }
    const auto& gaps = tm->SpawnGaps();
    ASSERT_GE(gaps.size(), 10u);
    double sum = 0;
    for (float g : gaps) {
        EXPECT_GE(g, 0.4f);
        sum += g;
    }
    // The average gap must lie between 4.5 and 7.5 seconds, and no single gap may be under 0.4.
    EXPECT_NEAR(sum / gaps.size(), 6.0, 1.5);
    EXPECT_GE(most, 3) << "tourists stay a while";
    int walking = 0;
    // Tourists who have left stay under the parent as pooled objects with an empty phase, so only
    // those with a phase count. Their number must match the manager's own counter.
    for (auto* t : Find("Tourists")->GetComponentsInChildren<Tourist>()) walking += t->phase.empty() ? 0 : 1;
    EXPECT_EQ(walking, tm->currentTouristCount);
}

TEST_F(MuseumSceneTest, TouristWalks) {
    LoadMuseum();
    auto* tm = Find("TouristManager")->GetComponent<TouristManager>();
    // Stops the timed arrivals, so that only the SpawnOne calls below add tourists and the counts
    // can be checked exactly.
    tm->StopAllRoutines();
    tm->maxTouristsOnScreen = 3;
    {
        SCOPED_TRACE("no templates, no tourists");
        auto templates = std::move(tm->TouristForCopy);
        // A moved-from container may still hold something, so it is cleared to be surely empty.
        // The templates go back afterwards because the next blocks need them.
        tm->TouristForCopy.clear();
        EXPECT_EQ(tm->SpawnOne(), nullptr);
        EXPECT_EQ(tm->currentTouristCount, 0);
        tm->TouristForCopy = std::move(templates);
    }
    {
        SCOPED_TRACE("a tourist reaches the hall and looks at exhibits");
        Tourist* t = tm->SpawnOne();
        ASSERT_TRUE(t);
        EXPECT_TRUE(rt->RunUntil([&] { return t->phase == "visiting"; }, 60 * 60));
        const auto p = t->gameObject()->position();
        // Checked the moment the phase turns to visiting, when the tourist must be standing on the
        // cell of the hall entrance.
        EXPECT_EQ(PathFinder::WorldToGrid({p.x, p.y}), tm->hallEntrancePoint);
    }
    {
        SCOPED_TRACE("walking disabled: the tourist stands and the frames go on");
        Tourist* t = Find("Tourists")->GetComponentInChildren<Tourist>();
        ASSERT_TRUE(t);
        t->SetTouristWalkIsDisabled(true);
        // One frame lets the switch take effect before the first position is read.
        rt->Step();
        const auto before = t->gameObject()->position();
        rt->RunFor(5);
        const auto after = t->gameObject()->position();
        EXPECT_FLOAT_EQ(before.x, after.x);
        EXPECT_FLOAT_EQ(before.y, after.y);
        t->SetTouristWalkIsDisabled(false);
    }
    {
        SCOPED_TRACE("a spawn point without a route leaves at once");
        const int before = tm->currentTouristCount;
        // Replaces all spawn points with one far outside the hall, so SpawnOne has to use it and
        // no route can be found.
        tm->SpawnPoints = {{-30, -30, 0}};
        Tourist* t = tm->SpawnOne();
        ASSERT_TRUE(t);
        rt->Step(3);
        // Counted in and out again, the number returns to what it was. The tourist is pooled, not
        // destroyed, so t may still be read here.
        EXPECT_EQ(tm->currentTouristCount, before) << "it left and was counted out again";
        EXPECT_TRUE(t->phase.empty()) << "every hall cell unreachable: back to the pool";
    }
}

TEST_F(MuseumSceneTest, AFastTouristLandsOnEveryCellItSteps) {
    LoadMuseum();
    auto* tm = Find("TouristManager")->GetComponent<TouristManager>();
    tm->StopAllRoutines();
    Tourist* t = tm->SpawnOne();
    ASSERT_TRUE(t);
    // Far more than a cell a frame: without landing on its targets it would pass them.
    t->movementSpeed = 200;
    std::vector<engine::Vec2> steps;
    // Ends when the tourist has left, or after 240 frames at the latest.
    for (int i = 0; i < 240 && !t->phase.empty(); ++i) {
        rt->Step();
        const auto p = t->gameObject()->position();
        // The phase is checked again after the step, because the tourist may have left during it,
        // and a position after leaving is not part of the walk.
        if (!t->phase.empty()) steps.push_back({p.x, p.y});
    }
    // Guards the check below, which would pass with no positions at all.
    EXPECT_GT(steps.size(), 60u);
    int offCell = 0;
    for (const auto& p : steps) {
        // Turning a position into its cell and back gives that cell's centre, so any distance from
        // it means that the step ended between cells or ran past its target.
        const WorldPoint c = PathFinder::GridToWorld(PathFinder::WorldToGrid({p.x, p.y}));
        offCell += std::abs(c.x - p.x) > 1e-4f || std::abs(c.y - p.y) > 1e-4f;
    }
    EXPECT_EQ(offCell, 0) << "every step ends on a cell's centre";
}
