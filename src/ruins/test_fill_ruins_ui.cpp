/*
 * A test panel for the ruins that presets box contents, changes San and HP, starts the circle's
 * shrinking, returns to the museum or begins a new map. Build creates the widgets and links them
 * while the panel is inactive, and Start then connects the buttons. The preset itself lives in
 * BoxManager, so it outlasts the panel and is read back whenever the status is refreshed. Actions
 * that change the run save it at once, and leaving or making a map also closes the panel.
 */
#include "ruins/test_fill_ruins_ui.hpp"

#include "core/model/event_handler.hpp"
#include "core/player/player_info.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_store.hpp"
#include "core/scene_controller_manager.hpp"
#include "engine/resources/resources.hpp"
#include "engine/ui/ui_build.hpp"
#include "ruins/box_manager.hpp"
#include "ruins/game_manager.hpp"
#include "ruins/model/box_rules.hpp"
#include "ruins/player.hpp"
#include "ui/global_hint_manager.hpp"
#include "ui/shell_style.hpp"

using engine::GameObject;
using engine::Vec2;

namespace {

// Does nothing when there is no store.
void Save() {
    if (SaveStore* store = GameData::Store()) store->SaveCurrentGame();
}

engine::Button* PanelButton(GameObject* parent, const char* name, const char* text, Vec2 pos, Vec2 size,
                            shell::ButtonKind kind = shell::ButtonKind::Secondary) {
    engine::Button* b = shell::TextButton(parent, name, text, size, kind);
    engine::RectOf(b->gameObject())->Place({0.5f, 0.5f}, pos, size);
    return b;
}

}  // namespace

void TestFillRuinsUI::OnEnable() { RefreshStatus(); }

void TestFillRuinsUI::Start() {
    // Guards against binding twice, which would make one click on San +10 add 20.
    if (bound_) return;
    bound_ = true;
    // Skips a button that is not linked, so a panel lacking one still works with the others.
    auto bind = [](engine::Ref<engine::Button>& b, auto fn) {
        if (engine::Button* btn = b.get()) btn->onClick.AddListener(fn);
    };
    bind(fillBtn, [this] { Fill(); });
    bind(clearBtn, [this] { Clear(); });
    bind(closeBtn, [this] { Close(); });
    // The value buttons look up the player at the moment of the click and not when bound, so they
    // act on whichever player is current then.
    bind(addSanBtn, [] {
        if (PlayerInfo* p = GameData::player()) p->AddSanValue(10);
    });
    bind(reduceSanBtn, [] {
        if (PlayerInfo* p = GameData::player()) p->AddSanValue(-10);
    });
    bind(reduceHpBtn, [] {
        if (PlayerInfo* p = GameData::player()) p->AddHpValue(-10, true);
    });
    bind(shrinkCoilBtn, [] {
        if (GameManager* gm = GameManager::Instance()) gm->StartShrinkCoil();
        Save();
    });
    bind(backBtn, [this] {
        // The event goes out before Close, which destroys the panel this handler belongs to.
        EventHandler::CallBackMuseumEvent();
        Close();
    });
    bind(createMapBtn, [this] { CreateMap(); });
    RefreshStatus();
}

// Stores the parsed codes for BoxManager and touches no box itself. The new list replaces the old
// one, and the flag is set even if the parse yields no codes. Messages from the parser appear as
// hints for 2 seconds each.
void TestFillRuinsUI::Fill() {
    const box_rules::FillListParse parsed =
        box_rules::ParseFillList(inputText ? inputText->text : std::string());
    if (auto* hints = GlobalHintManager::Instance())
        for (const std::string& m : parsed.messages) hints->ShowHint(m, 2.0f);
    if (BoxManager* boxes = BoxManager::Instance()) {
        boxes->testFillArr = parsed.codes;
        boxes->isTestFill = true;
    }
    RefreshStatus();
}

void TestFillRuinsUI::Clear() {
    if (BoxManager* boxes = BoxManager::Instance()) {
        boxes->testFillArr.clear();
        boxes->isTestFill = false;
    }
    RefreshStatus();
}

// Reads the state from BoxManager, so a reopened panel shows a preset made earlier. Without a
// manager it counts as not filled, and the clear button is hidden.
void TestFillRuinsUI::RefreshStatus() {
    const BoxManager* boxes = BoxManager::Instance();
    const bool on = boxes && boxes->isTestFill;
    if (auto* t = statusText.get()) t->SetText(on ? "当前状态：已填充" : "当前状态：未填充");
    if (auto* b = clearBtn.get()) b->gameObject()->SetActive(on);
}

void TestFillRuinsUI::CreateMap() {
    SaveStore* store = GameData::Store();
    PlayerInfo* player = GameData::player();
    if (!store || !player) return;
    // A curator who never chose a map goes again into the map of the run under way.
    int mapId = player->curSelectMapId;
    // The old run's map is read before the new run is created. With curSelectMapId at -1 and a run
    // in map 3, the new run uses 3.
    if (mapId < 0 && GameData::gameInfo()) mapId = GameData::gameInfo()->mapId;
    store->CreateNewGameInfo(mapId, *player);
    player->behaviorStatus = PlayerBehaviorStatus::探索;
    if (auto* scenes = SceneControllerManager::Instance()) scenes->FadeAndLoadScene("GameScene");
    if (Player* p = Player::Instance()) p->gameObject()->SetPosition({0, 0, 0});
    player->ClearState();
    // Saving comes after the status change and ClearState, so the stored game holds both.
    Save();
    Close();
}

// Destroys the whole panel, so callers make it their last step.
void TestFillRuinsUI::Close() { engine::Destroy(gameObject()); }

GameObject* TestFillRuinsUI::Build(GameObject* parent) {
    GameObject* root = shell::Node(parent, "TestFillRuinsUI");
    // Kept inactive until the fields are set, so that the RefreshStatus in OnEnable finds the
    // status text and the clear button.
    root->SetActive(false);
    shell::Blocker(root, "Background");
    engine::Image* panel = shell::Panel(root, "Panel", {900, 1060});
    GameObject* p = panel->gameObject();
    shell::Title(p, "Title", "遗迹测试面板");
    engine::RectOf(p->FindChild("Title"))->Place({0.5f, 1}, {0, -70}, {800, 90});
    auto* ui = root->AddComponent<TestFillRuinsUI>();

    // The panel's named parts sit directly under the screen, where scripts look for them.
    GameObject* field = engine::ui::CreateUiObject("FillInput", root, false);
    engine::RectOf(field)->Place({0.5f, 0.5f}, {0, 330}, {780, 100});
    auto* fieldBg = field->AddComponent<engine::Image>();
    fieldBg->color = theme::kInk;
    fieldBg->cornerRadius = 16;
    fieldBg->borderWidth = 3;
    fieldBg->borderColor = theme::kEdge;
    auto* input = field->AddComponent<engine::InputField>();
    engine::Text* text =
        shell::Label(field, "Text", "", 36, engine::TextAnchor::MiddleLeft, theme::kParchment, 24);
    text->wrap = false;
    engine::Text* hint = shell::Label(field, "Placeholder", "物品编号，用逗号或空格分开", 32,
                                      engine::TextAnchor::MiddleLeft, theme::kParchmentDim, 24);
    hint->wrap = false;
    input->textComponent = text;
    input->placeholder = hint;
    ui->inputText = input;

    GameObject* statusObj = engine::ui::CreateUiObject("StatusText", root, false);
    engine::RectOf(statusObj)->Place({0.5f, 0.5f}, {0, 225}, {780, 60});
    auto* status = statusObj->AddComponent<engine::Text>();
    status->fontSize = 36;
    status->alignment = engine::TextAnchor::MiddleCenter;
    status->color = theme::kWarm;
    status->wrap = false;
    ui->statusText = status;

    // Columns at -195 and 195 with a width of 370 leave 20 between them; rows 130 apart with a
    // height of 110 leave 20 as well.
    const Vec2 half{370, 110};
    ui->fillBtn = PanelButton(root, "FillBtn", "填充", {-195, 105}, half, shell::ButtonKind::Primary);
    ui->clearBtn = PanelButton(root, "ClearBtn", "清除填充", {195, 105}, half);
    ui->addSanBtn = PanelButton(root, "AddSanBtn", "San +10", {-195, -25}, half);
    ui->reduceSanBtn = PanelButton(root, "ReduceSanBtn", "San -10", {195, -25}, half);
    ui->reduceHpBtn = PanelButton(root, "ReduceHpBtn", "HP -10", {-195, -155}, half);
    ui->shrinkCoilBtn =
        PanelButton(root, "ShrinkCoilBtn", "开始注视", {195, -155}, half, shell::ButtonKind::Danger);
    ui->backBtn = PanelButton(root, "BackBtn", "返回博物馆", {-195, -285}, half);
    ui->createMapBtn = PanelButton(root, "CreateMapBtn", "新建地图", {195, -285}, half);
    ui->closeBtn = PanelButton(root, "CloseBtn", "关闭", {0, -420}, {500, 110}, shell::ButtonKind::Primary);
    root->SetActive(true);
    return root;
}

void TestFillRuinsUI::RegisterPrefab() {
    // A second call keeps the prefab already registered under this path.
    if (!engine::Resources::Exists(kPrefabPath))
        engine::Resources::RegisterPrefab(kPrefabPath, [](GameObject* parent) { return Build(parent); });
}
