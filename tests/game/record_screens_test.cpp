// The record screens headless in the museum scene: the task cards and their buttons (submit,
// fill through the popup, the advert-gated redraw heard while the panel is hidden), the archives
// with silhouettes and the slide to the fallen curators, the player screen's texts and gauge,
// the wish screen against the unlock lines, and the story dialogue's rules.
#include "museum/record_screens.hpp"

#include <gtest/gtest.h>

#include "core/content_scenes.hpp"
#include "core/main_thread_executor.hpp"
#include "core/model/dialogue_save.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/main_thread_queue.hpp"
#include "core/save/task_rules.hpp"
#include "core/save_load_manager.hpp"
#include "engine/base/prefs.hpp"
#include "engine/host/test_runtime.hpp"
#include "engine/runtime/scene.hpp"
#include "items/item_popup_ui.hpp"
#include "museum/archives_ui.hpp"
#include "museum/model/record_screens_text.hpp"
#include "museum/museum_fixture.hpp"
#include "museum/museum_scene.hpp"
#include "museum/museum_ui.hpp"
#include "museum/player_info_ui.hpp"
#include "museum/task_ui.hpp"
#include "museum/wish_ui.hpp"
#include "online/ad_manager.hpp"
#include "online/model/ad_unlock_system.hpp"
#include "online/model/privilege_manager.hpp"
#include "online/no_ad_hint_ui.hpp"
#include "platform/local_ad_service.hpp"
#include "ui/dialogue_manager.hpp"
#include "ui/dialogue_ui.hpp"
#include "ui/global_hint_manager.hpp"
#include "ui/input_lock.hpp"

using namespace museum_test;
using engine::GameObject;

namespace {

// The only kind that SetUp registers with the last argument true; the tests place it with a count
// instead of one piece at a time.
constexpr int kStack = kFloorStack;

// Every task made here has the same rewards, 2 seal and 10 sanity, so the expected "+10" badge and
// the seal total after a submit depend on these lines.
TaskDetails Task(int code, int level, std::vector<TaskConditionDetails> conditions) {
    TaskDetails t;
    t.code = code;
    t.level = level;
    t.playerLevel = 1;
    t.taskConditionDetails = std::move(conditions);
    t.sealRewardValue = 2;
    t.sanRewardValue = 10;
    return t;
}

// The name and portrait follow from the actor type. A next id of 0 ends the dialogue, while an id
// that no node has is used to test a broken chain.
DialogueNode Node(int id, int next, DialogueActorType actor, std::string text) {
    DialogueNode n;
    n.id = id;
    n.nextId = next;
    n.actorType = actor;
    n.text = std::move(text);
    n.actorName = actor == DialogueActorType::NPC ? "艾格尼丝" : "馆主";
    n.portrait = actor == DialogueActorType::NPC ? "Portrait_Agnes" : "Portrait_Curator";
    return n;
}

class RecordScreensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rt = std::make_unique<engine::TestRuntime>();  // resets every process-wide state first
        // Seeds the shared random source, so anything drawn while the game is set up is the same
        // on each run.
        SharedRandom::Seed(7);
        auto& c = ConfigManager::Instance();
        c.PlayerConfigs.list = {config_test::StarterLevel()};
        // Eight kinds, of which seven can be exhibited; the one with type NONE cannot. The archive
        // tests count on these numbers.
        c.ItemConfigs.list = {Kind(kFloor, BoothType::地面展柜),
                              Kind(kFloorB, BoothType::地面展柜),
                              Kind(kLeft, BoothType::左墙展柜),
                              Kind(kRight, BoothType::右墙展柜),
                              Kind(kStack, BoothType::地面展柜, 1, 1, true),
                              Kind(kJunk, BoothType::NONE),
                              Kind(kFloorC, BoothType::地面展柜),
                              Kind(kFloorD, BoothType::地面展柜)};
        // Index 1 is kFloorB, the single kind of the higher quality, with a price of 50.
        // Reordering the list would move both settings to another kind and break the fill and
        // archive tests.
        c.ItemConfigs.list[1].quality = ItemQuality::非凡道具;
        c.ItemConfigs.list[1].price = 50;
        // One task for each level, so a redraw has no other task to choose for a level. Each has
        // two conditions with ids 1 and 2, and Today refers to them by those ids.
        c.TaskConfigs.list = {
            Task(8011, 1, {{1, kStack, 3}, {2, kFloor, 1}}),
            Task(8012, 2, {{1, kLeft, 1}, {2, kFloorB, 3}}),
            Task(8013, 3, {{1, kRight, 1}, {2, kFloorC, 1}}),
        };
        for (int area = 0; area < 4; ++area) {
            BoothAreaDetails row;
            row.index = area;
            c.boothConfig.list.push_back(row);
        }
        auto layout = HallLayout::Load(std::filesystem::path(SEAL_SOURCE_DIR) / "content" / "museum");
        // A failed assertion leaves SetUp here, before the layout is dereferenced.
        ASSERT_TRUE(layout);
        HallLayout::SetCurrent(*layout);
        Settings::debug = true;  // an advert is granted at once
        // The managers must exist before anything below uses them; store() goes through the
        // SaveLoadManager made here.
        engine::SceneManager::SetupPersistentScene("Persistent", [](engine::Scene& s) {
            s.CreateObject("MainThreadExecutor")->AddComponent<MainThreadExecutor>();
            s.CreateObject("SaveLoadManager")->AddComponent<SaveLoadManager>();
            s.CreateObject("GlobalHintManager")->AddComponent<GlobalHintManager>();
            s.CreateObject("AdManager")
                ->AddComponent<AdManager>(std::make_unique<platform::LocalAdService>(1.0f), "placement");
        });
        ItemPopupUI::RegisterPrefab();
        museum_scene::Register();
        record_screens::Register();
        ContentScenes::RegisterAll();
        // Comes after the configs are filled and the manager exists. The player() and museum()
        // helpers dereference the data that belongs to this new game.
        store().CreateNewGame(false);
        AdUnlockSystem::Instance().Init();
    }
    void TearDown() override {
        rt.reset();
        // The flag is static and outlives the runtime. Left on, it would grant adverts at once in
        // later tests of the same process.
        Settings::debug = false;
    }

    SaveStore& store() { return SaveLoadManager::Instance()->Store(); }
    PlayerInfo& player() { return *GameData::player(); }
    MuseumInfo& museum() { return *GameData::museumInfo(); }

    void LoadMuseum() {
        rt->LoadScene("MuseumScene");
        // The scene is loaded directly through the runtime, so the event that announces the
        // arrival is sent by hand. The frames after it let the interface settle.
        EventHandler::CallAfterSceneLoadEvent();
        rt->Step(2);
    }
    static GameObject* Find(const std::string& path) { return GameObject::Find(path); }
    // Calls the button's own Press, so neither pointer position nor overlap plays a part. A failed
    // ASSERT returns from this helper only; the calling test carries on after it.
    void Press(const std::string& path) {
        GameObject* o = Find(path);
        ASSERT_TRUE(o) << path;
        auto* b = o->GetComponent<engine::Button>();
        ASSERT_TRUE(b) << path;
        b->Press();
        rt->Step();
    }
    // Searches inactive objects as well and accepts a text in a child, so a button's label can be
    // read through the button. When nothing is found the path comes back in the result, which
    // makes the failed comparison name it.
    std::string TextOf(const std::string& path) {
        GameObject* o = GameObject::Find(path, true);
        auto* t = o ? o->GetComponentInChildren<engine::Text>(true) : nullptr;
        return t ? t->text : "<none: " + path + ">";
    }
    // The search skips inactive objects, so a hidden object and a path that does not exist both
    // give false.
    static bool Shown(const std::string& path) { return GameObject::Find(path) != nullptr; }
    std::string PopupText() { return GlobalHintManager::Instance()->boxPopup->messageText->text; }
    std::string LastHint() { return GlobalHintManager::Instance()->hint->text->text; }
    // Fixes one level's task and the ids of its conditions. The cached task items are cleared
    // because they may describe the task that was drawn before. Nothing is redrawn until an update
    // event is sent.
    void Today(int level, int taskId, std::vector<int> ids) {
        museum().taskIdKeyValuePairs[level] = taskId;
        museum().taskConditionValuePairs[level].values = std::move(ids);
        museum().taskItems.clear();
    }
    // The three tasks in a known order, with the stack item asked 3 times on card 1.
    void KnownTasks() {
        Today(1, 8011, {1, 2});
        Today(2, 8012, {2, 1});
        Today(3, 8013, {1, 2});
        // One event after all three levels are set, so the cards are redrawn from a complete
        // state.
        EventHandler::CallUpdateTaskEvent(museum());
        rt->Step();
        // The panel starts folded down to its tab.
        if (TaskUI::Instance()->IsFolded()) Press(std::string(kTask) + "FoldBtn");
    }
    static void Stack(Inventory& inv, int count) {
        // Always uses the cell at 0, 0, so call it once for each inventory unless the earlier
        // stack has been taken away.
        inv.Place(kStack, 1, 1, 0, 0, false, ItemProperty::Create(kStack), count);
    }
    static void Single(Inventory& inv, int code, int x, int y) {
        inv.Place(code, 1, 1, x, y, false, ItemProperty::Create(code));
    }

    static constexpr const char* kTask = "MuseumScene/Canvas/TaskUI/";
    std::unique_ptr<engine::TestRuntime> rt;
    // As a member it captures from before SetUp until the fixture is gone, so messages logged
    // while a scene loads can be checked too.
    engine::LogCapture log;
};

TEST_F(RecordScreensTest, CardsShowWhatIsHeldAndTheSelection) {
    LoadMuseum();
    KnownTasks();
    Stack(player().inventory, 1);
    Stack(museum().inventory, 1);
    // The items were placed directly in the inventories, so the cards are told to count again.
    EventHandler::CallUpdateTaskEvent(museum());
    for (int level = 1; level <= 3; ++level)
        EXPECT_TRUE(Shown(std::string(kTask) + "TaskPanel/TaskDetailsUI" + std::to_string(level))) << level;
    const std::string card1 = std::string(kTask) + "TaskPanel/TaskDetailsUI1/Items/";
    // One in the backpack and one in the warehouse make 2 of the 3 asked for.
    EXPECT_EQ(TextOf(card1 + "TaskItemUI_0/QuantityText"), "2/3") << "backpack plus warehouse";
    EXPECT_EQ(TextOf(card1 + "TaskItemUI_1/QuantityText"), "0/1");
    EXPECT_EQ(TextOf(card1 + "TaskItemUI_0/ItemName"), "展品6");
    EXPECT_EQ(TextOf(std::string(kTask) + "TaskPanel/TaskDetailsUI1/SanBadge/Text"), "+10");
    // Level 1 is marked before anything is pressed; the next press must move the mark and not add
    // a second one.
    EXPECT_TRUE(Shown(std::string(kTask) + "TaskPanel/TaskDetailsUI1/SelectMark"));
    Press(std::string(kTask) + "TaskPanel/TaskDetailsUI2/SelectBtn");
    EXPECT_EQ(museum().curSelectTaskLevel, 2);
    EXPECT_FALSE(Shown(std::string(kTask) + "TaskPanel/TaskDetailsUI1/SelectMark"));
    EXPECT_TRUE(Shown(std::string(kTask) + "TaskPanel/TaskDetailsUI2/SelectMark"));
    // The inventory's task marks ask the same codes as the cards.
    EXPECT_TRUE(museum().IsTaskItem(kStack));
    // This code belongs to card 2 and the one before it to card 1. Marks therefore cover all of
    // today's cards, not only the selected one.
    EXPECT_TRUE(museum().IsTaskItem(kFloorB));
    EXPECT_FALSE(museum().IsTaskItem(kJunk));
}

TEST_F(RecordScreensTest, SubmitRefusesShortItemsThenCompletesIntoTheCompletedPanel) {
    LoadMuseum();
    KnownTasks();
    // Two of three stack items in the backpack and the other condition met in the warehouse: the
    // submit fails by a single piece.
    Stack(player().inventory, 2);
    Single(museum().inventory, kFloor, 3, 3);
    Press(std::string(kTask) + "SubmitBtn");
    EXPECT_EQ(LastHint(), task_rules::kShortHint);
    EXPECT_TRUE(log.Contains("数量不足"));
    EXPECT_FALSE(museum().todayTaskIsComplete);
    // A refused submit must take nothing, not even the part that was there.
    EXPECT_EQ(player().inventory.GetItemCount(kStack), 2);
    // The third piece lies in the other inventory, so the submit only succeeds if it draws on
    // both.
    Stack(museum().inventory, 1);
    Press(std::string(kTask) + "SubmitBtn");
    EXPECT_TRUE(museum().todayTaskIsComplete);
    EXPECT_EQ(player().inventory.GetItemCount(kStack), 0);
    EXPECT_EQ(museum().inventory.GetItemCount(kStack), 0);
    EXPECT_TRUE(Shown(std::string(kTask) + "CompletePanel"));
    EXPECT_FALSE(Shown(std::string(kTask) + "TaskPanel"));
    EXPECT_FALSE(Shown(std::string(kTask) + "SubmitBtn"));
    // The total includes the 2 that the Task helper gives as the seal reward, so changing the
    // helper changes this number.
    EXPECT_FLOAT_EQ(museum().sealValue, 52);
}

TEST_F(RecordScreensTest, FillOpensThePopupAndPaysOnConfirm) {
    LoadMuseum();
    KnownTasks();
    Press(std::string(kTask) + "TaskPanel/TaskDetailsUI2/SelectBtn");
    // Card 2 asks for one kLeft and three kFloorB. With the first one held, only the second has to
    // be bought.
    Single(museum().inventory, kLeft, 0, 0);
    player().coin = 500;
    Press(std::string(kTask) + "FillBtn");
    ASSERT_TRUE(Shown("Persistent/GlobalHintManager/Screens/ItemPopupUI"));
    const std::string popup = "Persistent/GlobalHintManager/Screens/ItemPopupUI/";
    EXPECT_EQ(TextOf(popup + "Title"), "补齐确认");
    // Each missing item at the price the fill charges (twice 50), adding up to the total.
    const std::string cell = popup + "Items/Item_" + std::to_string(kFloorB) + "/";
    EXPECT_EQ(TextOf(cell + "Coin"), "100");
    EXPECT_EQ(TextOf(cell + "Quantity"), "x3");
    EXPECT_EQ(TextOf(popup + "TotalText"), "300");
    EXPECT_EQ(TextOf(popup + "ExtraLine"), ItemPopupUI::kFillNote);
    EXPECT_FALSE(Shown(popup + "Items/Item_" + std::to_string(kLeft))) << "held items are not bought";
    Press("Persistent/GlobalHintManager/Screens/ItemPopupUI/ConfirmBtn");
    EXPECT_TRUE(museum().todayTaskIsComplete);
    // Three pieces at 100 each cost 300, which leaves 200 of the 500.
    EXPECT_FLOAT_EQ(player().coin, 200) << "3 missing at price 50, twice the price";
    EXPECT_TRUE(log.Contains("使用金币补足物品，消耗金币：300"));
    EXPECT_TRUE(Shown(std::string(kTask) + "CompletePanel"));
}

TEST_F(RecordScreensTest, TheRedrawWaitsForTheAdvertOnceAndIsHeardWhileHidden) {
    LoadMuseum();
    KnownTasks();
    // Set directly, without pressing the card, to a level other than the first. A redraw that
    // reset the selection would be noticed below.
    museum().curSelectTaskLevel = 3;
    int redraws = 0;
    // The event takes an object and a member function, so a local type carries the count.
    struct Counter {
        int* n;
        void On(MuseumInfo&) { ++*n; }
    } counter{&redraws};
    EventHandler::UpdateTaskEvent.Subscribe(&counter, &Counter::On);
    Press(std::string(kTask) + "RefreshBtn");
    EXPECT_EQ(PopupText(), task_rules::kRefreshConfirmText);
    EXPECT_EQ(redraws, 0) << "nothing before the advert";
    // The panel is hidden (the world map) when the reward arrives.
    GameObject* panel = Find("MuseumScene/Canvas/TaskUI");
    ASSERT_TRUE(panel);
    panel->SetActive(false);
    // The right button is the one that confirms. The frames that follow let the advert finish and
    // its reward reach the game.
    GlobalHintManager::Instance()->boxPopup->rightButton->Press();
    rt->Step(3);
    EXPECT_EQ(museum().usedRefreshCount, 1);
    // The panel was inactive at this time, so the redraw does not depend on the panel being shown.
    EXPECT_EQ(redraws, 1) << "redrawn exactly once";
    EXPECT_EQ(museum().curSelectTaskLevel, 3) << "the selection is kept";
    // The only level 2 task in the configs, so the redraw must arrive at it again.
    EXPECT_EQ(museum().taskIdKeyValuePairs[2], 8012);
    panel->SetActive(true);
    rt->Step();
    // Now free: no confirmation, drawn at once, written to the save.
    GlobalHintManager::Instance()->boxPopup->gameObject()->SetActive(false);
    // The popup was hidden by hand just before, so finding it inactive after this press shows that
    // no new confirmation was opened.
    Press(std::string(kTask) + "RefreshBtn");
    EXPECT_EQ(redraws, 2);
    EXPECT_FALSE(GlobalHintManager::Instance()->boxPopup->gameObject()->activeSelf());
    // Only the redraw paid for with the advert is counted; the free one leaves the number alone.
    EXPECT_EQ(museum().usedRefreshCount, 1);
    // Reads the save file as text, so the key and the spacing must match what the writer produces.
    // A missing file reads as empty and fails the check.
    EXPECT_NE(engine::files::ReadText(store().SavePath()).value_or("").find("\"usedRefreshCount\": 1"),
              std::string::npos);
    // The event is static and the counter is on the stack, so it must be removed before the test
    // returns.
    EventHandler::UpdateTaskEvent.Unsubscribe(&counter, &Counter::On);
}

// What the hub shows at once lies on the screen and apart: the task drawer and its tab (open,
// folded, done) clear of the player panel; the no-ads badge clear of the top strip, the side
// buttons and the player panel in the hall, and of the map's name plate on the world map.
TEST_F(RecordScreensTest, HubPiecesStayOnScreenAndApart) {
    const engine::RectF screen{0, 0, 540, 960};
    // A missing object is reported here and gives an empty rectangle, so the remaining pairs can
    // still be checked.
    auto rectOf = [](const std::string& path) {
        GameObject* o = GameObject::Find(path);
        EXPECT_TRUE(o) << path << " is not shown";
        auto* rt = o ? o->GetComponent<engine::RectTransform>() : nullptr;
        return rt ? rt->ScreenRect() : engine::RectF{};
    };
    // Two rectangles are apart when their intersection is empty. A rectangle lies wholly on the
    // screen when cutting it to the screen leaves it unchanged.
    auto expectApart = [&](const std::string& a, const std::string& b) {
        const engine::RectF ra = rectOf(a), rb = rectOf(b);
        EXPECT_TRUE(engine::RectF::Intersect(ra, rb).Empty()) << a << " overlaps " << b;
        for (const engine::RectF& r : {ra, rb})
            EXPECT_EQ(engine::RectF::Intersect(r, screen), r) << "off the screen: " << a << " or " << b;
    };
    const std::string ui = "MuseumScene/Canvas/MuseumUI/", panel = "MuseumScene/Canvas/MuseumPlayerInfoUI";
    LoadMuseum();
    KnownTasks();
    expectApart(std::string(kTask) + "Body", panel);
    expectApart(std::string(kTask) + "FoldBtn", panel);
    Press(std::string(kTask) + "FoldBtn");
    expectApart(std::string(kTask) + "FoldBtn", panel);
    expectApart(std::string(kTask) + "FoldBtn", panel + "/LevelText");
    Press(std::string(kTask) + "FoldBtn");
    // Sets the finished state directly and announces it, which brings up the completed panel
    // without going through a submit.
    museum().todayTaskIsComplete = true;
    EventHandler::CallTodayTaskUpdateEvent();
    rt->Step();
    expectApart(std::string(kTask) + "CompletePanel", panel);
    expectApart(std::string(kTask) + "FoldBtn", panel);
    expectApart(std::string(kTask) + "FoldBtn", std::string(kTask) + "CompletePanel");

    NoAdNotice::Create(Find("MuseumScene/Canvas/MuseumUI"), NoAdNotice::kMuseumPlacement);
    // The badge depends on the privilege, so a day without adverts is granted before its place is
    // checked.
    PrivilegeManager::Instance().AddNoAdsDays(1);
    rt->Step(2);
    for (const char* other : {"TopStrip", "SettingsBtn", "LeaderboardBtn", "MapNamePlate"}) {
        if (!Find(ui + other)) continue;  // the map's plate only on the map
        expectApart(ui + "NoAdBadge", ui + other);
    }
    expectApart(ui + "NoAdBadge", panel);
    expectApart(ui + "NoAdText", panel);
    MuseumUI::Current()->OnCentreBtn();
    // Gives the change to the world map time to finish, so that resting positions are compared.
    rt->RunFor(1.0);
    expectApart(ui + "NoAdBadge", ui + "MapNamePlate");
    expectApart(ui + "NoAdBadge", panel);
    if (Find(ui + "LeaderboardBtn")) expectApart(ui + "NoAdBadge", ui + "LeaderboardBtn");
}

TEST_F(RecordScreensTest, ArchivesShowSilhouettesAndSlideToTheCurators) {
    // Set before the museum and the screen open, so the archives are built from this state.
    museum().TryAddCollectedItem(kFloor);
    museum().TryAddCollectedItem(kJunk);  // not exhibitable: does not count
    for (int i = 0; i < 2; ++i) store().deathLeaderboard.AddRecord(player());
    LoadMuseum();
    ASSERT_TRUE(record_screens::OpenScreen("archives"));
    rt->Step(2);
    const std::string root = "Persistent/GlobalHintManager/Screens/ArchivesUI/";
    ASSERT_TRUE(Shown(root + "CollectedPage"));
    EXPECT_TRUE(InputLock::HallCameraHeld());
    // 1 / 7 is 14.29 percent, shown with one decimal. Counting the junk kind would give 2 of 8, or
    // 25 percent.
    EXPECT_EQ(TextOf(root + "CollectedPage/PercentageText"), "14.3%") << "1 of 7 exhibitable kinds";
    auto* catalogue = Find(root + "CollectedPage")->GetComponent<CollectedUI>();
    ASSERT_EQ(catalogue->Entries().size(), 7u);
    // 全部 first, then the two qualities present.
    ASSERT_EQ(catalogue->qualityButtonUIs.size(), 3u);
    EXPECT_EQ(catalogue->qualityButtonUIs[1]->label->text, "普通物品");
    EXPECT_EQ(catalogue->qualityButtonUIs[2]->label->text, "非凡道具");
    for (GameObject* e : catalogue->Entries()) {
        const bool collected = e->name() == "CollectItem_" + std::to_string(kFloor);
        // An uncollected kind shows the dark icon and hides its name; the single collected one
        // shows neither mask.
        EXPECT_EQ(e->FindChild("BlackItemIcon")->activeSelf(), !collected) << e->name();
        EXPECT_EQ(e->FindChild("Name")->GetComponent<engine::Text>()->text, collected ? "展品1" : "????????");
    }
    Press(root + "CollectedPage/NotCollectBtn");
    // The seven kinds less the one collected.
    EXPECT_EQ(catalogue->Entries().size(), 6u);
    catalogue->qualityButtonUIs[2]->button->Press();
    rt->Step();
    // The two filters work together: of the six uncollected kinds only kFloorB has the higher
    // quality.
    EXPECT_EQ(catalogue->Entries().size(), 1u) << "one uncollected 非凡道具";
    EXPECT_EQ(catalogue->qualityButtonUIs[2]->label->color, CollectedUI::selectClassifyLabColor);
    EXPECT_FALSE(catalogue->qualityButtonUIs[2]->unSelectGO->activeSelf());

    rt->RunFor(0.5);
    Press(root + "CuratorBtn");
    // The tab marks are checked before the slide has had time to finish; the pages themselves are
    // checked after it.
    EXPECT_TRUE(Find(root + "CuratorBtn/CheckMask"));
    EXPECT_FALSE(Find(root + "CollectBtn/CheckMask"));
    rt->RunFor(0.4);
    ASSERT_TRUE(Shown(root + "CuratorPage"));
    EXPECT_FALSE(Shown(root + "CollectedPage"));
    // Recorded once the slide has come to rest, as the position that a later slide must return to.
    const engine::Vec2 home = engine::RectOf(Find(root + "CuratorPage"))->anchoredPosition;
    EXPECT_FLOAT_EQ(home.x, 0);
    EXPECT_EQ(TextOf(root + "CuratorPage/ScrollView/Content/CuratorEntry_2/TitleText"), "第2任馆主");
    EXPECT_TRUE(InputLock::HallCameraHeld()) << "the camera stays off under the curator page";
    // Back midway: the slide stops and goes back from where the pages were.
    Press(root + "CollectBtn");
    // Five frames are about 0.08 s, which leaves the pages between their two places when the
    // direction turns again.
    rt->Step(5);
    Press(root + "CuratorBtn");
    rt->RunFor(0.4);
    EXPECT_FLOAT_EQ(engine::RectOf(Find(root + "CuratorPage"))->anchoredPosition.x, home.x)
        << "back at home, not where the turned slide began";
    EXPECT_FALSE(Shown(root + "CollectedPage"));
    Press(root + "CloseBtn");
    EXPECT_FALSE(Shown("Persistent/GlobalHintManager/Screens/ArchivesUI"));
    // Closing must give back the hold on the hall camera, or the museum could not be moved
    // afterwards.
    EXPECT_FALSE(InputLock::HallCameraHeld());
}

TEST_F(RecordScreensTest, PlayerScreenFillsEveryFieldAndMovesTheGauge) {
    // Three fallen curators make the present one the fourth, which is the number expected in the
    // title.
    for (int i = 0; i < 3; ++i) store().deathLeaderboard.AddRecord(player());
    museum().sealValue = 47.5f;
    LoadMuseum();
    ASSERT_TRUE(record_screens::OpenScreen("player-info"));
    rt->Step();
    const std::string root = "Persistent/GlobalHintManager/Screens/PlayerInfoUI/";
    EXPECT_EQ(TextOf(root + "Panel/OfficeIndexText"), "第4任馆主");
    EXPECT_EQ(TextOf(root + "Panel/CurSealValueText"), "当前封印：47.5");
    EXPECT_EQ(TextOf(root + "Panel/SurvivalDaysText"), "生存1天");
    EXPECT_EQ(TextOf(root + "Panel/PlayerLevelDesText"), "凡人");
    EXPECT_EQ(TextOf(root + "Panel/SanTextRow/SanText"), std::to_string(player().sanValue));
    auto* ui = Find("Persistent/GlobalHintManager/Screens/PlayerInfoUI")->GetComponent<PlayerInfoUI>();
    // The expected change comes from the same calculation that the game uses, fed with the present
    // state. The test therefore checks that the screen passes the right inputs and shows the
    // result, not the formula itself.
    const SealDailyResult f = PlayerInfo::CalculateDailySealChange(
        GameData::SurvivalDays(), museum().GetStageSealBonusCoefficient(), museum().GetTotalSealLevel());
    EXPECT_EQ(TextOf(root + "Panel/SliderSealNetChangeText"), player_screen::ColoredChange(f.NetChange));
    // The gauge moves to its value over time, so it is read only after it has had time to stop.
    rt->RunFor(0.3);
    EXPECT_FALSE(ui->GaugeMoving());
    EXPECT_FLOAT_EQ(ui->slider->value(), player_screen::CalculateSliderValue(f.NetChange));
    EXPECT_TRUE(InputLock::HallCameraHeld());
    Press(root + "CloseBtn");
    EXPECT_FALSE(InputLock::HallCameraHeld());
}

TEST_F(RecordScreensTest, WishScreenShowsUnlockedCurrentAndHidesLaterSteps) {
    // The first step asks for two adverts, so both are watched here before the screen opens and
    // the step shows as done.
    for (int i = 0; i < 2; ++i) AdUnlockSystem::Instance().OnWatchAdForFeature(UnlockFeature::BattleSpeed2x);
    LoadMuseum();
    ASSERT_TRUE(record_screens::OpenScreen("wish"));
    rt->Step();
    const std::string root = "Persistent/GlobalHintManager/Screens/WishUI/";
    EXPECT_EQ(TextOf(root + "WishItem_0/ProgressText"), "2/2");
    EXPECT_TRUE(Shown(root + "WishItem_0/HavaUnlockHint"));
    EXPECT_FALSE(Shown(root + "WishItem_0/LookAdBtn"));
    EXPECT_EQ(TextOf(root + "WishItem_1/ProgressText"), "0/3");
    EXPECT_TRUE(Shown(root + "WishItem_1/LookAdBtn"));
    // Step 1 is the current one at 0 of 3, and the step after it stays hidden until that is
    // finished.
    EXPECT_FALSE(Shown(root + "WishItem_2")) << "a later step is hidden";
    // Item 7 is offered while item 2 is not, so a later index alone does not hide an entry.
    EXPECT_TRUE(Shown(root + "WishItem_7/LookAdBtn"));
    // A watched advert (debug: granted at once) updates the open screen.
    Press(root + "WishItem_1/LookAdBtn");
    // The advert's reward arrives some frames after the press. The screen stays open meanwhile and
    // must refresh itself.
    rt->Step(3);
    EXPECT_EQ(TextOf(root + "WishItem_1/ProgressText"), "1/3");
    EXPECT_TRUE(log.Contains("WishUI RefreshAll"));
}

TEST_F(RecordScreensTest, TheMuseumButtonsOpenTheirScreens) {
    LoadMuseum();
    rt->Step();
    struct Case {
        const char* button;
        const char* screen;
        const char* back;
    } cases[] = {
        {"MuseumScene/Canvas/MuseumUI/ArchivesBtn", "ArchivesUI", "CloseBtn"},
        {"MuseumScene/Canvas/MuseumUI/WishBtn", "WishUI", "BackBtn"},
        {"MuseumScene/Canvas/MuseumWorldSpaceCanvasUI/PlayerDetailsBtn", "PlayerInfoUI", "CloseBtn"},
    };
    // The screens open one after another in the same museum. Each must be gone and have released
    // the camera before the next case, or that case would start from a wrong state.
    for (const Case& c : cases) {
        const std::string screen = std::string("Persistent/GlobalHintManager/Screens/") + c.screen;
        ASSERT_TRUE(Shown(c.button)) << c.button;
        Press(c.button);
        rt->Step();
        EXPECT_TRUE(Shown(screen)) << c.screen;
        EXPECT_TRUE(InputLock::HallCameraHeld()) << c.screen;
        Press(screen + "/" + c.back);
        EXPECT_FALSE(Shown(screen)) << c.screen;
        EXPECT_FALSE(InputLock::HallCameraHeld()) << c.screen;
    }
}

class DialogueTest : public RecordScreensTest {
  protected:
    void SetUp() override {
        // The base goes first because it creates the runtime and the other configs. The nodes are
        // added before any test loads the museum, since the first dialogue already starts on
        // arrival.
        RecordScreensTest::SetUp();
        ConfigManager::Instance().dialogueConfig.list = {
            Node(100101, 100102, DialogueActorType::NPC, "欢迎来到这里"),
            Node(100102, 0, DialogueActorType::Player, "好的"),
            Node(100201, 999, DialogueActorType::NPC, "下一句不见了"),
            Node(100301, 0, DialogueActorType::NPC, "又一位馆主倒下了"),
            Node(100302, 0, DialogueActorType::NPC, "又一位馆主倒下了"),
            Node(100303, 0, DialogueActorType::NPC, "又一位馆主倒下了"),
            Node(100304, 0, DialogueActorType::NPC, "又一位馆主倒下了"),
            Node(100401, 0, DialogueActorType::NPC, "你回来了"),
        };
    }
    DialogueManager& Manager() { return *DialogueManager::Instance(); }
    // The view belongs to the museum scene, so call this only after LoadMuseum.
    DialogueUI& View() { return *Manager().view.get(); }
    static constexpr const char* kUi = "MuseumScene/DialogueCanvas/DialogueUI/";
};

TEST_F(DialogueTest, TheFirstStartPlaysTypesByCharacterAndNextCompletesThenAdvances) {
    LoadMuseum();
    ASSERT_TRUE(Manager().isPlaying) << "the welcome plays on arrival";
    EXPECT_TRUE(Shown(std::string(kUi) + "LeftPanel"));
    EXPECT_FALSE(Shown(std::string(kUi) + "RightPanel"));
    EXPECT_TRUE(InputLock::HallCameraHeld());
    // Points at the label itself, so the checks below see its text change from frame to frame.
    auto* line = View().left.lineText.get();
    const std::string full = "欢迎来到这里";
    rt->Step();
    // Typed one whole character at a time (three bytes each), never a broken byte sequence.
    EXPECT_LT(line->text.size(), full.size());
    EXPECT_EQ(line->text.size() % 3, 0u) << line->text;
    // Searching backwards from position 0 succeeds only when the typed text is a prefix of the
    // full line.
    EXPECT_EQ(full.rfind(line->text, 0), 0u);
    const std::size_t before = line->text.size();
    rt->RunFor(0.1);
    EXPECT_GT(line->text.size(), before);
    EXPECT_EQ(line->text.size() % 3, 0u);
    Press(std::string(kUi) + "NextArea");
    EXPECT_EQ(line->text, "欢迎来到这里") << "the first press completes the line";
    EXPECT_TRUE(View().left.continueArrow->activeSelf());
    // The node is unchanged: a press during typing finishes the line and does not move on.
    EXPECT_EQ(Manager().CurrentNodeId(), 100101);
    Press(std::string(kUi) + "NextArea");
    EXPECT_EQ(Manager().CurrentNodeId(), 100102) << "the second press goes on";
    EXPECT_TRUE(Shown(std::string(kUi) + "RightPanel"));
    // When the other speaker takes over, the name on this side is cleared as well as its panel
    // hidden.
    EXPECT_EQ(View().left.nameText->text, "");
    // Lets the two-character line finish typing, so the next press ends the dialogue instead of
    // completing the line.
    rt->RunFor(0.5);
    Press(std::string(kUi) + "NextArea");
    EXPECT_FALSE(Manager().isPlaying);
    EXPECT_TRUE(DialogueSave::IsPlayed(DialogueTriggerType::FirstEnterGame));
    EXPECT_FALSE(InputLock::HallCameraHeld());
    // The mark set at the end of the dialogue makes the trigger refuse a second start.
    EXPECT_FALSE(Manager().TryTrigger(DialogueTriggerType::FirstEnterGame)) << "once";
}

TEST_F(DialogueTest, SkipMarksAndBrokenOrMissingNodesBehave) {
    LoadMuseum();
    Press(std::string(kUi) + "SkipBtn");
    EXPECT_FALSE(Manager().isPlaying);
    EXPECT_TRUE(DialogueSave::IsPlayed(DialogueTriggerType::FirstEnterGame)) << "skipping marks it";
    // A missing next node ends the dialogue and marks it.
    ASSERT_TRUE(Manager().TryTrigger(DialogueTriggerType::FirstEnterExplore));
    // With the line complete, the following click goes on to the next id, 999, which no node has.
    View().CompleteLine();
    Manager().OnClickNext();
    EXPECT_FALSE(Manager().isPlaying);
    EXPECT_TRUE(DialogueSave::IsPlayed(DialogueTriggerType::FirstEnterExplore));
    // A missing start node shows nothing and leaves no mark.
    EXPECT_FALSE(Manager().TryTrigger(DialogueTriggerType::ItemFirstPollute));
    EXPECT_FALSE(Manager().isPlaying);
    // Without a mark the trigger stays open, so a start that failed is not counted as played.
    EXPECT_FALSE(DialogueSave::IsPlayed(DialogueTriggerType::ItemFirstPollute));
}

TEST_F(DialogueTest, ArrivalsMeetingAPlayingDialogueWaitAndADeathPlaysEachTime) {
    DialogueSave::MarkPlayed(DialogueTriggerType::ReturnAfterDeath);  // needed after a death
    // Together with the mark above, this makes the arrival raise three triggers at once. They play
    // one at a time: the welcome, then the death, then the return from exploring.
    GameData::exploredBackMuseum = true;
    LoadMuseum();
    ASSERT_EQ(Manager().pendingTrigger, DialogueTriggerType::FirstEnterGame);
    // Skipping ends the dialogue that is playing and starts the next one in the queue.
    Manager().Skip();
    EXPECT_EQ(Manager().pendingTrigger, DialogueTriggerType::ReturnAfterDeath) << "queued, not dropped";
    const int start = Manager().CurrentNodeId();
    // Four nodes can open the dialogue after a death, so the test accepts the whole range rather
    // than one id.
    EXPECT_TRUE(start >= 100301 && start <= 100304) << start;
    Manager().Skip();
    // Playing it clears the need, which is the reverse of the other triggers, where the mark means
    // that they are finished.
    EXPECT_FALSE(DialogueSave::NeedPlayed(DialogueTriggerType::ReturnAfterDeath));
    EXPECT_EQ(Manager().pendingTrigger, DialogueTriggerType::FirstHasBeenExplored);
    Manager().Skip();
    EXPECT_FALSE(Manager().isPlaying);
    // The next death asks again.
    DialogueSave::MarkPlayed(DialogueTriggerType::ReturnAfterDeath);
    EXPECT_TRUE(Manager().TryTrigger(DialogueTriggerType::ReturnAfterDeath));
}

TEST_F(DialogueTest, ADialogueCutShortByASceneChangeIsNotMarked) {
    LoadMuseum();
    ASSERT_TRUE(Manager().isPlaying);
    // Unloads the museum while the welcome is still typing, so the dialogue ends neither by its
    // last line nor by a skip.
    rt->UnloadScene(engine::SceneManager::GetActiveScene());
    rt->Step(2);
    // Still unmarked, so the player can meet the welcome again. The camera hold has to be released
    // all the same, since nobody is left to close the dialogue.
    EXPECT_FALSE(DialogueSave::IsPlayed(DialogueTriggerType::FirstEnterGame));
    EXPECT_FALSE(InputLock::HallCameraHeld());
}

}  // namespace
