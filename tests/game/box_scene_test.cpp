// Containers in the ruins scene, headless and seeded: recreated from the run record with their
// labels, the search button following the nearest one in reach, every branch of opening (San
// used up, danger confirmation, sealed containers and their free passes), paying once, a drop on
// an occupied cell, the searching text, the test-fill panel and a reload keeping what was left.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "combat/monster.hpp"
#include "core/content_scenes.hpp"
#include "core/main_thread_executor.hpp"
#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/settings.hpp"
#include "core/model/shared_random.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_data.hpp"
#include "core/save_load_manager.hpp"
#include "engine/base/log.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/runtime/scene.hpp"
#include "game/ruins_setup.hpp"
#include "items/inventory_screen.hpp"
#include "items/inventory_ui_manager.hpp"
#include "online/ad_manager.hpp"
#include "online/model/privilege_manager.hpp"
#include "platform/local_ad_service.hpp"
#include "ruins/box_manager.hpp"
#include "ruins/game_ui.hpp"
#include "ruins/player.hpp"
#include "ruins/test_fill_ruins_ui.hpp"
#include "ruins/tile_map_manager.hpp"
#include "ui/global_hint_manager.hpp"

namespace {

using engine::GameObject;

// Runs the container part of the ruins scene frame by frame and checks it by what the player sees
// and by what the save holds. SetUp builds the services, a new game and three container records
// before the scene exists; Arrive loads the scene, which turns those records into objects with
// labels. From there a test moves the explorer with StandAt, presses the search button or a popup
// button, and reads the outcome from the run record, the HUD, the popup and the captured log.
// Record, label and scene object are tied together by the same cell key.
constexpr int kSafe = 2001;    // 破旧木箱: safe from level 1, San 2-4
constexpr int kDanger = 2006;  // 祭坛暗格: safe from level 4, San 8-12
constexpr int kSealed = 2009;  // 净化祭匣: advert, fill to the brim

// Fixture with the running game and the three container cells. The accessors go through live
// singletons each time, so they give the current save even after a reload has replaced it; a
// reference kept from before a reload must not be used afterwards.
class BoxSceneTest : public ::testing::Test {
  protected:
    // The order matters: the tables come first because the game is built from them, and the
    // persistent scene comes before Store(), which reaches the save through SaveLoadManager. A
    // skip or a failed assertion in here keeps the test body from running, but TearDown still
    // runs.
    void SetUp() override {
        rt = std::make_unique<engine::TestRuntime>();
        if (!ruins_setup::LoadTables()) GTEST_SKIP() << "imported tables not built yet";
        // Seeded before the services and the game are made, so the draws that follow repeat from
        // run to run. Tests still check a paid price by its range, not by one rolled value.
        SharedRandom::Seed(2024);
        // The names given here are part of the paths used by the helpers: Toast and Popup look
        // under Persistent/GlobalHintManager, so renaming an object breaks the lookup.
        engine::SceneManager::SetupPersistentScene("Persistent", [](engine::Scene& s) {
            s.CreateObject("MainThreadExecutor")->AddComponent<MainThreadExecutor>();
            s.CreateObject("SaveLoadManager")->AddComponent<SaveLoadManager>();
            s.CreateObject("GlobalHintManager")->AddComponent<GlobalHintManager>();
            s.CreateObject("AdManager")
                ->AddComponent<AdManager>(std::make_unique<platform::LocalAdService>(5.0f), "placement");
        });
        ContentScenes::ClearExtensions();
        ContentScenes::RegisterAll();
        ruins_scene::Register();
        InventoryScreen::Register();
        box_scene::Register();
        // Joins the ruins to the inventory screen. The hook is static, so it outlives the runtime
        // unless TearDown empties it.
        GameUIManager::openInventoryWithRuins = [](Inventory& box) {
            InventoryScreen::OpenRuinsContainer(box);
        };
        // Holds the explorer's input while the inventory is shown and gives it back on closing.
        // The null check covers the screen changing state when no player exists.
        InventoryUIManager::ScreenShown() = [](bool shown) {
            if (Player* p = Player::Instance()) p->PlayerInputIsDisabled = shown;
        };
        SaveStore& store = Store();
        SaveData& save = store.CreateNewGame(false);
        save.museumInfo->sealValue = 50;
        // Creates the run record; save.gameInfo is an optional that is dereferenced a few lines
        // below, so this has to come first.
        store.CreateNewGameInfo(101, *save.playerInfo);
        save.playerInfo->behaviorStatus = PlayerBehaviorStatus::探索;
        // Level 1 and San 100 are the base of the expected numbers. The dangerous container is
        // safe from level 4, so its price is multiplied by 4 - 1 + 1 = 4, and 8 to 12 becomes 32
        // to 48. With a full 100 San, 100 - sanValue is exactly what was paid.
        save.playerInfo->level = 1;
        save.playerInfo->maxSanValue = 100;
        save.playerInfo->sanValue = 100;
        GameInfo& run = *save.gameInfo;
        // Drops the containers the new run came with, so the counts of three objects under
        // BoxParent hold.
        run.boxKeyValuePairs.clear();
        // Three containers on floor cells near the entrance, at least three cells apart.
        const DungeonGenerator& gen = *run.dungeonGenerator;
        const RuinsGrid& grid = gen.GetMap();
        // Walks up to 13 x 13 cells around the entrance, row by row. Both loops test the count, so
        // the search ends as soon as the third cell is found.
        for (int dy = -6; dy <= 6 && cells.size() < 3; ++dy) {
            for (int dx = -6; dx <= 6 && cells.size() < 3; ++dx) {
                const Vector2Int c{gen.entrance.x + dx, gen.entrance.y + dy};
                // The entrance itself is left out. The bounds test stands before the grid access,
                // which keeps cells beyond the edge from being read.
                if ((dx == 0 && dy == 0) || !grid.InBounds(c.x, c.y) ||
                    !RuinsCell::IsWalkable(grid(c.x, c.y)))
                    continue;
                // Distance here is the larger of the two axis differences. With a cell taken at
                // (10,10), (12,11) gives 2 and is refused, while (13,10) gives 3 and passes. For
                // an empty list all_of is true, so the first walkable cell is taken. The spacing
                // keeps one container out of reach while the explorer stands on another.
                const bool apart = std::all_of(cells.begin(), cells.end(), [&](Vector2Int o) {
                    return std::max(std::abs(o.x - c.x), std::abs(o.y - c.y)) >= 3;
                });
                if (apart) cells.push_back(c);
            }
        }
        ASSERT_EQ(cells.size(), 3u) << "the entrance's row has no room for three containers";
        // The false marks the container as not yet opened; the first paid opening turns it to
        // true.
        run.boxKeyValuePairs.Set(CellKey(cells[0]), BoxData(kSafe, false));
        run.boxKeyValuePairs.Set(CellKey(cells[1]), BoxData(kDanger, false));
        run.boxKeyValuePairs.Set(CellKey(cells[2]), BoxData(kSealed, false));
        store.SaveCurrentGame();
    }
    // The debug switch and the two hooks are static and would leak into the next test. The hooks
    // are emptied before the runtime goes, so nothing can call them during its destruction.
    void TearDown() override {
        Settings::debug = false;
        GameUIManager::openInventoryWithRuins = nullptr;
        InventoryUIManager::ScreenShown() = nullptr;
        rt.reset();
    }

    // Records added to the run have to be in place before this call, because the containers are
    // recreated while the scene comes up. It waits for the tile map, since cell positions come
    // from it, and then gives the new objects two more frames.
    void Arrive() {
        ASSERT_NE(rt->LoadScene("GameScene"), nullptr);
        EventHandler::CallAfterSceneLoadEvent();
        ASSERT_TRUE(
            rt->RunUntil([] { return TileMapManager::Instance() && TileMapManager::Instance()->IsBuilt(); }));
        rt->Step(2);
    }
    static SaveStore& Store() { return SaveLoadManager::Instance()->Store(); }
    static PlayerInfo& Curator() { return *GameData::player(); }
    static GameInfo& Run() { return *GameData::gameInfo(); }
    // The second argument makes hidden objects findable too. Tests rely on it to ask a hidden
    // button or popup for its activeSelf instead of getting null.
    static GameObject* Find(const std::string& path) { return GameObject::Find(path, true); }
    static GameObject* SearchBtn() { return Find("GameScene/Canvas/GameUI/SearchBtn"); }
    static std::string Cost() {
        return Find("GameScene/Canvas/GameUI/SearchBtn/CostText")->GetComponent<engine::Text>()->text;
    }
    static std::string Toast() {
        return Find("Persistent/GlobalHintManager/HintUI/Background/Text")
            ->GetComponent<engine::Text>()
            ->text;
    }
    static GameObject* Popup() { return Find("Persistent/GlobalHintManager/BoxPopupUI"); }
    static std::string PopupText() {
        return Find("Persistent/GlobalHintManager/BoxPopupUI/Panel/Message")
            ->GetComponent<engine::Text>()
            ->text;
    }
    // In both questions the containers ask, LeftButton turns the offer down and RightButton
    // accepts it.
    static void PopupPress(const char* button) {
        Find(std::string("Persistent/GlobalHintManager/BoxPopupUI/Panel/") + button)
            ->GetComponent<engine::Button>()
            ->Press();
    }
    // Stands the explorer on the container's cell and lets the trigger see it.
    void StandAt(Vector2Int cell) {
        // CellToWorld2D gives the corner of the cell, and half a unit on both axes leads to its
        // middle.
        const engine::Vec2 at = TileMapManager::Instance()->CellToWorld2D(cell) + engine::Vec2{0.5f, 0.5f};
        Player::Instance()->gameObject()->SetPosition({at.x, at.y, 0});
        // The object and its physics body are both put on the new spot so that they agree, and the
        // three frames after it let the trigger report the container.
        Player::Instance()->body->MovePosition(at);
        rt->Step(3);
    }
    void PressSearch() {
        SearchBtn()->GetComponent<engine::Button>()->Press();
        rt->Step(1);
    }
    static bool ScreenOpen() { return InventoryUIManager::Instance()->IsShown(); }
    void CloseScreen() {
        InventoryUIManager::Instance()->OnCloseButtonClick();
        rt->Step(1);
    }
    static std::string Key(Vector2Int c) { return CellKey(c); }
    static RuinsUIItem* Label(Vector2Int c) { return RuinsUI::Instance()->LabelOf(CellKey(c)); }

    std::unique_ptr<engine::TestRuntime> rt;
    // The index tells the kind: 0 is the safe container, 1 the dangerous one and 2 the sealed one.
    // SetUp guarantees three entries.
    std::vector<Vector2Int> cells;
};

TEST_F(BoxSceneTest, ArrivalRecreatesEveryContainerWithItsLabel) {
    // Two records that cannot become objects: the first key does not parse as a cell, the second
    // is a proper cell but its code has no configuration. They take different paths, a warning and
    // an error, and neither stops the good records from being restored.
    Run().boxKeyValuePairs.Set("a_b", BoxData(kSafe, false));
    Run().boxKeyValuePairs.Set("1_1", BoxData(9999, false));
    engine::LogCapture log;
    Arrive();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[宝箱恢复] 无法解析 gridPos: a_b"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[宝箱恢复] 找不到 code 为 9999 的宝箱配置"));
    // The message counts the records, three real ones and the two bad ones, while BoxParent below
    // holds just the three objects that could be made.
    EXPECT_TRUE(log.Contains("[宝箱恢复] 成功恢复 5 个宝箱"));
    const engine::Vec2 w = TileMapManager::Instance()->CellToWorld2D(cells[1]);
    GameObject* box = Find("GameScene/BoxParent/Box_" + Key(cells[1]));
    ASSERT_NE(box, nullptr);
    // A container stands on the middle of its cell's lower edge, so x is shifted by half a unit
    // and y is not.
    EXPECT_FLOAT_EQ(box->position().x, w.x + 0.5f);
    EXPECT_FLOAT_EQ(box->position().y, w.y);
    EXPECT_EQ(Find("GameScene/BoxParent")->childCount(), 3u);
    GameObject* label = Find("GameScene/Canvas/WorldLabels/RuinsUI/Box_" + Key(cells[1]));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->FindChild("Plate/Name")->GetComponent<engine::Text>()->text, "祭坛暗格");
    EXPECT_EQ(Label(cells[1])->ShownMarker(), 1);  // dangerous for a level-1 curator
    // Marker 2 belongs to an unopened container that is safe at this level; once a container has
    // been opened its marker becomes 0.
    EXPECT_EQ(Label(cells[0])->ShownMarker(), 2);
    auto* anchor = label->GetComponent<engine::WorldAnchor>();
    ASSERT_TRUE(anchor->WorldPoint());
    EXPECT_FLOAT_EQ(anchor->WorldPoint()->y, w.y + 1.25f);
    EXPECT_FALSE(SearchBtn()->activeSelf());
}

TEST_F(BoxSceneTest, TheButtonFollowsTheContainerInReachWithItsCostAndSprite) {
    Arrive();
    auto* manager = BoxUIManager::Instance();
    StandAt(cells[0]);
    ASSERT_TRUE(SearchBtn()->activeSelf());
    EXPECT_EQ(Cost(), "2-4");
    // Sprite 1 goes with a safe container and sprite 0 with a dangerous one, so the button changes
    // its look along with the price.
    EXPECT_EQ(manager->searchBtnImage->sprite, manager->btnSprites[1]);
    StandAt(cells[1]);
    ASSERT_TRUE(SearchBtn()->activeSelf());
    EXPECT_EQ(Cost(), "32-48");  // (4 - 1 + 1) x 8 … 12
    EXPECT_EQ(manager->searchBtnImage->sprite, manager->btnSprites[0]);
    // Between two containers in reach, the nearer one is the target.
    manager->RegisterBox(Find("GameScene/BoxParent/Box_" + Key(cells[0]))->GetComponent<Box>());
    // The first container was registered by hand, as if it were in reach, although it lies at
    // least three cells away. The explorer stands on the second one, so that one wins.
    // Unregistering the target hands the button to the one left over, and unregistering that one
    // too hides the button.
    EXPECT_EQ(manager->Target()->GridPos, Key(cells[1]));
    manager->UnregisterBox(manager->Target());
    EXPECT_EQ(Cost(), "2-4");
    manager->UnregisterBox(manager->Target());
    EXPECT_FALSE(SearchBtn()->activeSelf());
}

TEST_F(BoxSceneTest, ASearchPaysOnceLogsSavesAndOpensTheContainerBesideTheBackpack) {
    Arrive();
    StandAt(cells[0]);
    const std::size_t logsBefore = Run().exploreLogData.logs.size();
    engine::LogCapture log;
    // A double tap: the second press finds the container opened and pays nothing.
    SearchBtn()->GetComponent<engine::Button>()->Press();
    // No frame passes between the two presses, so this holds only because the first press marks
    // the record as opened before it returns.
    SearchBtn()->GetComponent<engine::Button>()->Press();
    rt->Step(1);
    const int san = Curator().sanValue;
    // The price is drawn between 2 and 4, so the loss is checked against both ends.
    EXPECT_GE(100 - san, 2);
    EXPECT_LE(100 - san, 4);
    EXPECT_EQ(log.Count("当前San:"), 1);
    EXPECT_EQ(log.Count("[存档] 已保存"), 1);
    ASSERT_EQ(Run().exploreLogData.logs.size(), logsBefore + 1);
    EXPECT_EQ(Run().exploreLogData.logs.back().targetName, "破旧木箱");
    EXPECT_TRUE(Run().boxKeyValuePairs.TryGet(Key(cells[0]))->hasBeenOpened);
    ASSERT_TRUE(Run().itemInventoryKeyValuePairs.contains(Key(cells[0])));
    EXPECT_TRUE(ScreenOpen());
    EXPECT_TRUE(Find("GameScene/Canvas/InventoryUI/BoxInventory")->activeInHierarchy());
    EXPECT_TRUE(Player::Instance()->PlayerInputIsDisabled);
    EXPECT_EQ(Label(cells[0])->ShownMarker(), 0);
    // An opened container costs nothing to look into again, and the button says so at once, while
    // the explorer still stands there.
    EXPECT_EQ(Cost(), "0-0");
    // The save on disk knows it was opened (read beside the live one, which the open screen uses).
    SaveStore disk(Store().SavePath(), Store().DeathPath());
    ASSERT_NE(disk.LoadCurrentGame(), nullptr);
    ASSERT_TRUE(disk.CurrentSave()->gameInfo.has_value());
    EXPECT_TRUE(disk.CurrentSave()->gameInfo->boxKeyValuePairs.TryGet(Key(cells[0]))->hasBeenOpened);
    CloseScreen();
    EXPECT_FALSE(Player::Instance()->PlayerInputIsDisabled);
    PressSearch();
    EXPECT_TRUE(ScreenOpen());
    // Opening it again shows the same contents without a payment, a San message or a further entry
    // in the exploration log.
    EXPECT_EQ(Curator().sanValue, san);
    EXPECT_EQ(log.Count("当前San:"), 1);
    EXPECT_EQ(GameData::gameInfo()->exploreLogData.logs.size(), logsBefore + 1);
}

TEST_F(BoxSceneTest, ADangerousContainerAsksFirstAndOpensOnlyOnOpen) {
    Arrive();
    StandAt(cells[1]);
    PressSearch();
    ASSERT_TRUE(Popup()->activeSelf());
    EXPECT_EQ(PopupText(), "当前遗迹过于危险，将会产生大量精神污染，请慎重选择");
    // Asking is free: the San is taken after the answer, not when the question appears.
    EXPECT_EQ(Curator().sanValue, 100);
    PopupPress("LeftButton");
    rt->Step(1);
    EXPECT_FALSE(ScreenOpen());
    // Turning the offer down leaves the record unopened, so the next press asks the same question
    // again.
    EXPECT_FALSE(Run().boxKeyValuePairs.TryGet(Key(cells[1]))->hasBeenOpened);
    PressSearch();
    PopupPress("RightButton");
    rt->Step(1);
    EXPECT_TRUE(ScreenOpen());
    EXPECT_GE(100 - Curator().sanValue, 32);
    EXPECT_LE(100 - Curator().sanValue, 48);
    // A payment of 32 to 48 San is logged with the type for a severe loss.
    EXPECT_EQ(Run().exploreLogData.logs.back().type, ExploreLogType::SearchSevereSanLoss);
}

TEST_F(BoxSceneTest, NoSanNoSearchAndAPaymentThatUsesItUpOpensNothing) {
    Arrive();
    StandAt(cells[1]);
    // With no San left the search is refused before the danger question, which is why the popup
    // has to stay hidden.
    Curator().sanValue = 0;
    PressSearch();
    EXPECT_EQ(Toast(), "精神崩溃状态下无法探索遗迹");
    EXPECT_FALSE(Popup()->activeSelf());
    // The smallest possible price is 32, so with 10 San the outcome does not depend on the draw:
    // San stops at 0 and the container stays shut, with no log entry and no save.
    Curator().sanValue = 10;
    PressSearch();
    const std::size_t logsBefore = Run().exploreLogData.logs.size();
    engine::LogCapture log;
    PopupPress("RightButton");
    // Checked before the death sequence takes over at the next frame.
    EXPECT_EQ(Curator().sanValue, 0);
    EXPECT_FALSE(ScreenOpen());
    EXPECT_EQ(Run().exploreLogData.logs.size(), logsBefore);
    EXPECT_EQ(log.Count("[存档] 已保存"), 0);
    rt->Step(1);
    EXPECT_TRUE(log.Contains("[死亡记录]"));
}

TEST_F(BoxSceneTest, ASealedContainerOpensFreeAfterThreeBossesAndResetsTheProgress) {
    Arrive();
    Curator().level = 5;
    // Three beaten bosses make one free opening. At level 5 the search goes straight to it without
    // a question, and using it sets the progress back to 0.
    Curator().SetAd_freeTaskProgress(3);
    StandAt(cells[2]);
    engine::LogCapture log;
    PressSearch();
    EXPECT_FALSE(Popup()->activeSelf());
    EXPECT_TRUE(ScreenOpen());
    EXPECT_EQ(Curator().Ad_freeTaskProgress(), 0);
    EXPECT_TRUE(log.Contains("放入神话物品成功 "));
    const Inventory& contents = *Run().itemInventoryKeyValuePairs.TryGet(Key(cells[2]));
    const BoxDetails& kind = *ConfigManager::Instance().BoxConfigs.GetBoxByCode(kSealed);
    // The container counts as full when not one of the items of its kind would still fit in the
    // space left over.
    EXPECT_FALSE(Inventory::CanPlaceAnyItem(contents, kind.items));
}

TEST_F(BoxSceneTest, TheNoAdsPrivilegeOpensItAndLeavesTheProgressAlone) {
    Arrive();
    Curator().level = 5;
    Curator().SetAd_freeTaskProgress(3);
    // The privilege is looked at before the boss progress, so the earned free opening stays at 3
    // for later.
    PrivilegeManager::Instance().AddNoAdsDays(1);
    StandAt(cells[2]);
    PressSearch();
    EXPECT_TRUE(ScreenOpen());
    EXPECT_EQ(Curator().Ad_freeTaskProgress(), 3);
}

TEST_F(BoxSceneTest, WithoutAPassTheOfferShowsAndTheWatchedAdvertOpensIt) {
    Settings::debug = true;  // the advert is granted at once
    Arrive();
    Curator().level = 5;
    StandAt(cells[2]);
    // With neither the privilege nor three bosses the search stops at the offer. Declining it
    // opens nothing, and a second press brings it back.
    PressSearch();
    ASSERT_TRUE(Popup()->activeSelf());
    EXPECT_EQ(
        PopupText(),
        "1、观看视频请求神灵净化宝箱\n2、产出物品将填满整个箱子，不留空隙\n3、保底至少产出一个神话物品\n"
        "4、挑战3次Boss可免视频，直接净化宝箱");
    PopupPress("LeftButton");
    rt->Step(1);
    EXPECT_FALSE(ScreenOpen());
    PressSearch();
    PopupPress("RightButton");
    // Even an advert granted at once reports back later than the press itself, so the container is
    // still shut here and open after the two frames.
    EXPECT_FALSE(ScreenOpen());  // at the end of the frame
    rt->Step(2);
    EXPECT_TRUE(ScreenOpen());
    EXPECT_TRUE(Run().boxKeyValuePairs.TryGet(Key(cells[2]))->hasBeenOpened);
}

TEST_F(BoxSceneTest, OpeningACellWithoutARecordIsRefusedWithAWarning) {
    Arrive();
    Box* box = Find("GameScene/BoxParent/Box_" + Key(cells[0]))->GetComponent<Box>();
    // The record is removed after the scene has built the object, which leaves a container without
    // a record. OpenBox looks for the record before it takes San, so the 100 stays untouched.
    Run().boxKeyValuePairs.erase(Key(cells[0]));
    engine::LogCapture log;
    BoxUIManager::Instance()->OpenBox(box);
    rt->Step(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "没有宝箱记录"));
    EXPECT_FALSE(ScreenOpen());
    EXPECT_EQ(Curator().sanValue, 100);
}

TEST_F(BoxSceneTest, ADropOnACellThatHoldsAContainerReusesIt) {
    Arrive();
    BoxManager& boxes = *BoxManager::Instance();
    Box* before = Find("GameScene/BoxParent/Box_" + Key(cells[1]))->GetComponent<Box>();
    // The existing object is handed back and its record keeps code 2006; the dropped 2011 is
    // ignored and no fourth object appears.
    EXPECT_EQ(boxes.DropBox(cells[1], 2011), before);
    EXPECT_EQ(Run().boxKeyValuePairs.TryGet(Key(cells[1]))->code, kDanger);
    EXPECT_EQ(Find("GameScene/BoxParent")->childCount(), 3u);
    // A killed monster's drop on a free floor cell gets a new one with its label.
    const Vector2Int free{cells[0].x + 1, cells[0].y};
    // The monsters' side reaches the containers through this hook, so it is checked before the
    // call. The cell right of cells[0] cannot hold another container, because they are at least
    // three cells apart.
    ASSERT_TRUE(MonsterManager::createBox);
    MonsterManager::createBox(Key(free), 2011);
    Box* dropped = boxes.BoxAt(Key(free));
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->boxDetails.boxName, "守望者遗骸");
    EXPECT_NE(Label(free), nullptr);
    EXPECT_EQ(Find("GameScene/BoxParent")->childCount(), 4u);
}

TEST_F(BoxSceneTest, AReloadBringsBackEveryContainerAndWhatWasLeftInIt) {
    Arrive();
    StandAt(cells[0]);
    PressSearch();
    ASSERT_TRUE(ScreenOpen());
    Inventory& contents = *Run().itemInventoryKeyValuePairs.TryGet(Key(cells[0]));
    std::vector<InventoryItemPtr> items = contents.GetAllItems();
    ASSERT_FALSE(items.empty());
    // Something has to be missing and something has to remain, or the comparison after the reload
    // would prove nothing.
    contents.ClearItemCells(items.front()->UniqueID());  // one relic taken
    const std::vector<int> left = contents.GetAllItemCodes();
    ASSERT_FALSE(left.empty());
    // Waits until the relics have been revealed, so that the save holds them as searched and the
    // reopened container shows them at once.
    ASSERT_TRUE(rt->RunUntil([] { return !InventoryUIManager::Instance()->IsRevealRunning(); }));
    CloseScreen();
    const int san = Curator().sanValue;
    ASSERT_TRUE(Store().SaveCurrentGame());
    // The scene is unloaded before the save is read again, because loading replaces the data its
    // objects work on. The earlier contents reference is dead from then on, and the lists are
    // fetched anew below.
    ASSERT_TRUE(rt->UnloadScene(engine::SceneManager::GetSceneByName("GameScene")));
    rt->Step(1);
    ASSERT_NE(Store().LoadCurrentGame(), nullptr);
    GameData::reconnectToRuins = true;
    Arrive();
    EXPECT_EQ(Find("GameScene/BoxParent")->childCount(), 3u);
    EXPECT_EQ(Label(cells[0])->ShownMarker(), 0);
    EXPECT_EQ(Label(cells[1])->ShownMarker(), 1);
    StandAt(cells[0]);
    EXPECT_EQ(Cost(), "0-0");
    PressSearch();
    EXPECT_TRUE(ScreenOpen());
    const Inventory& back = *Run().itemInventoryKeyValuePairs.TryGet(Key(cells[0]));
    // Both lists are compared in order, so the relics must come back with the same codes in the
    // same sequence.
    EXPECT_EQ(back.GetAllItemCodes(), left);
    EXPECT_EQ(Curator().sanValue, san);
    // What was revealed before the restart is not searched again.
    EXPECT_FALSE(InventoryUIManager::Instance()->IsRevealRunning());
    for (const InventoryItemPtr& item : back.GetAllItems()) EXPECT_TRUE(item->LoadEnd()) << item->Code();
}

TEST_F(BoxSceneTest, TheTestPanelsBackButtonReturnsToTheMuseumAndCloses) {
    Settings::debug = true;
    Arrive();
    GameObject* screen = GlobalHintManager::Instance()->TestFillItem();
    ASSERT_NE(screen, nullptr);
    rt->Step(1);
    // Set to false first, so that the true at the end can come from nothing but the button.
    GameData::exploredBackMuseum = false;
    screen->FindChild("BackBtn")->GetComponent<engine::Button>()->Press();
    rt->Step(1);
    EXPECT_EQ(Find("Persistent/GlobalHintManager/Screens/TestFillRuinsUI"), nullptr);
    SaveData& save = *Store().CurrentSave();
    EXPECT_FALSE(save.gameInfo.has_value());
    EXPECT_EQ(save.playerInfo->behaviorStatus, PlayerBehaviorStatus::休整);
    EXPECT_TRUE(GameData::exploredBackMuseum);
}

TEST_F(BoxSceneTest, TheSearchingTextCountsItsDotsAndClearsWhenHidden) {
    // The step number gives (n + 1) modulo 4 dots: 0 gives one, 2 gives three, 3 gives none and 4
    // starts over with one.
    EXPECT_EQ(SearchingTextAnim::TextAt(0), "正在搜索中.");
    EXPECT_EQ(SearchingTextAnim::TextAt(2), "正在搜索中...");
    EXPECT_EQ(SearchingTextAnim::TextAt(3), "正在搜索中");
    EXPECT_EQ(SearchingTextAnim::TextAt(4), "正在搜索中.");
    Arrive();
    GameObject* textObj = Find("GameScene/Canvas/InventoryUI/BoxInventory/SearchingTextBg/SearchingText");
    ASSERT_NE(textObj, nullptr);
    ASSERT_NE(textObj->GetComponent<SearchingTextAnim>(), nullptr);
    StandAt(cells[0]);
    PressSearch();
    auto* text = textObj->GetComponent<engine::Text>();
    ASSERT_TRUE(textObj->activeInHierarchy());
    EXPECT_EQ(text->text, "正在搜索中.");
    rt->RunFor(0.5);
    EXPECT_EQ(text->text, "正在搜索中..");
    CloseScreen();
    EXPECT_EQ(text->text, "");
}

TEST_F(BoxSceneTest, TheTestFillPanelFillsTheNextContainerWithItsCodes) {
    Settings::debug = true;
    Arrive();
    GameObject* panel = GlobalHintManager::Instance()->TestFillItem();
    ASSERT_NE(panel, nullptr);
    rt->Step(1);
    // Looks the widget up by path on each call, since the panel is closed and opened again during
    // the test and earlier pointers would be dead.
    auto part = [](const char* name) {
        return Find(std::string("Persistent/GlobalHintManager/Screens/TestFillRuinsUI/") + name);
    };
    auto status = [&] { return part("StatusText")->GetComponent<engine::Text>()->text; };
    EXPECT_EQ(status(), "当前状态：未填充");
    EXPECT_FALSE(part("ClearBtn")->activeSelf());
    // The entry mixes the cases of the parser: blanks around a number are ignored, an empty piece
    // is skipped silently and a word is reported in the hint without spoiling the good numbers.
    part("FillInput")->GetComponent<engine::InputField>()->SetText("3001, 3002,,abc");
    part("FillBtn")->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(status(), "当前状态：已填充");
    EXPECT_TRUE(part("ClearBtn")->activeSelf());
    EXPECT_EQ(Toast(), "无法解析的数字: abc");
    EXPECT_EQ(BoxManager::Instance()->testFillArr, (std::vector<int>{3001, 3002}));
    part("CloseBtn")->GetComponent<engine::Button>()->Press();
    rt->Step(1);
    EXPECT_EQ(Find("Persistent/GlobalHintManager/Screens/TestFillRuinsUI"), nullptr);
    StandAt(cells[0]);
    PressSearch();
    const Inventory& contents = *Run().itemInventoryKeyValuePairs.TryGet(Key(cells[0]));
    // The list replaces the normal filling completely: two codes give two relics and nothing else.
    EXPECT_EQ(contents.GetAllItemCodes().size(), 2u);
    EXPECT_EQ(contents.GetItemCount(3001), 1);
    EXPECT_EQ(contents.GetItemCount(3002), 1);
    // Cleared, the next one fills normally again.
    CloseScreen();
    GlobalHintManager::Instance()->TestFillItem();
    rt->Step(1);
    part("ClearBtn")->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(status(), "当前状态：未填充");
    EXPECT_FALSE(BoxManager::Instance()->isTestFill);
}

}  // namespace

namespace {

TEST_F(BoxSceneTest, TheTestPanelChangesSanAndHpStartsTheGazeAndMakesAFreshRun) {
    Settings::debug = true;
    Arrive();
    Curator().sanValue = 50;
    // Fetches the panel anew for each press, because a press may have closed it, and gives the
    // button's work a frame to finish.
    auto press = [&](const char* name) {
        GameObject* screen = GlobalHintManager::Instance()->TestFillItem();
        ASSERT_NE(screen, nullptr);
        rt->Step(1);
        screen->FindChild(name)->GetComponent<engine::Button>()->Press();
        rt->Step(1);
    };
    // The San buttons work in steps of 10: 50 goes to 60, then two reductions lead to 40.
    press("AddSanBtn");
    EXPECT_EQ(Curator().sanValue, 60);
    press("ReduceSanBtn");
    press("ReduceSanBtn");
    EXPECT_EQ(Curator().sanValue, 40);
    const float hp = Curator().hpValue;
    press("ReduceHpBtn");
    EXPECT_FLOAT_EQ(Curator().hpValue, hp - 10);
    engine::LogCapture log;
    press("ShrinkCoilBtn");
    EXPECT_TRUE(Run().isShrinkCoil);
    EXPECT_EQ(log.Count("[存档] 已保存"), 1);
    press("CreateMapBtn");
    // The run record has been replaced, so it is read through GameData again. The gaze flag being
    // off shows that this is a new run and not the old one.
    ASSERT_NE(GameData::gameInfo(), nullptr);
    EXPECT_FALSE(GameData::gameInfo()->isShrinkCoil);
    EXPECT_EQ(Curator().behaviorStatus, PlayerBehaviorStatus::探索);
    EXPECT_EQ(Curator().playerWorldPos.x, 0);
    // The capture began before the gaze was started, so the count includes that save as well: one
    // for the gaze and one for the new run.
    EXPECT_EQ(log.Count("[存档] 已保存"), 2);
    EXPECT_EQ(Find("Persistent/GlobalHintManager/Screens/TestFillRuinsUI"), nullptr);
}

}  // namespace
