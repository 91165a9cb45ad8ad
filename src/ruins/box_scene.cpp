// The containers' parts of the ruins scene: GameScene/BoxParent with the manager, the search
// button GameScene/Canvas/GameUI/SearchBtn (with CostText), the labels under
// GameScene/Canvas/WorldLabels/RuinsUI, the searching text of the container panel, and one
// object per container kind's prefab path.
#include <set>

#include "combat/monster.hpp"
#include "core/content_scenes.hpp"
#include "core/model/config_manager.hpp"
#include "core/model/scene_name.hpp"
#include "core/model/utility.hpp"
#include "core/save/game_data.hpp"
#include "engine/render/world.hpp"
#include "engine/resources/resources.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/world_anchor.hpp"
#include "ruins/box_art.hpp"
#include "ruins/box_manager.hpp"
#include "ruins/test_fill_ruins_ui.hpp"
#include "ruins/tile_map_manager.hpp"
#include "ui/art_kit.hpp"
#include "ui/shell_style.hpp"

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

GameObject* UiAt(GameObject* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* o = engine::ui::CreateUiObject(name, parent, false);
    engine::RectOf(o)->Place(anchor, pos, size);
    return o;
}

engine::Image* Pill(GameObject* o, Color fill, Color edge, float corner) {
    auto* img = o->AddComponent<engine::Image>();
    img->color = fill;
    img->cornerRadius = corner;
    img->borderWidth = 3;
    img->borderColor = edge;
    img->raycastTarget = false;
    return img;
}

engine::Text* Caption(GameObject* parent, const char* name, const char* text, float size, Color color) {
    engine::Text* t = shell::Label(parent, name, text, size, engine::TextAnchor::MiddleCenter, color);
    t->wrap = false;
    t->outlineWidth = 2;
    t->outlineColor = Color{18, 14, 10, 230};
    return t;
}

// A container's label: the status marker at the left end of the name plate, on one row, so the
// explorer's head bars standing over it never hide the marker.
GameObject* MakeLabel(GameObject* parent, const std::string& name) {
    GameObject* root = engine::ui::CreateUiObject(name, parent, false);
    engine::RectOf(root)->sizeDelta = {360, 120};
    root->AddComponent<engine::WorldAnchor>();
    auto* item = root->AddComponent<RuinsUIItem>();
    GameObject* plate = UiAt(root, "Plate", {0.5f, 0.5f}, {46, -22}, {260, 58});
    Pill(plate, Color{27, 22, 17, 215}, Color{140, 107, 62, 220}, 26);
    item->nameText = Caption(plate, "Name", "", 32, theme::kParchment);
    struct Marker {
        const char* name;
        const char* text;
        Color fill, edge, ink;
    };
    const Marker markers[3] = {
        {"Searched", "已搜索", Color{58, 47, 35, 230}, Color{120, 104, 80, 220}, theme::kParchmentDim},
        {"Danger", "危险", Color{120, 30, 26, 235}, Color{224, 100, 90, 240}, Color{255, 224, 210}},
        {"Safe", "安全", Color{52, 74, 48, 230}, Color{150, 186, 120, 230}, Color{226, 240, 206}},
    };
    for (int i = 0; i < 3; ++i) {
        GameObject* m = UiAt(root, markers[i].name, {0.5f, 0.5f}, {-122, -22}, {108, 44});
        Pill(m, markers[i].fill, markers[i].edge, 20);
        Caption(m, "Text", markers[i].text, 26, markers[i].ink);
        m->SetActive(false);
        item->topRuinsSearchStatus[i] = m;
    }
    return root;
}

void BuildSearchButton(GameObject* gameUI, BoxUIManager* manager) {
    GameObject* o = UiAt(gameUI, "SearchBtn", {1, 0}, {-440, 300}, {200, 200});
    auto* img = o->AddComponent<engine::Image>();
    img->preserveAspect = true;
    auto* btn = o->AddComponent<engine::Button>();
    btn->targetGraphic = img;
    // The cost under the glass: the San icon and the range.
    GameObject* cost = UiAt(o, "CostBg", {0.5f, 0}, {0, -8}, {190, 56});
    Pill(cost, Color{20, 16, 12, 225}, Color{140, 107, 62, 220}, 26);
    GameObject* icon = UiAt(cost, "SanIcon", {0, 0.5f}, {30, 0}, {40, 40});
    auto* iconImg = icon->AddComponent<engine::Image>();
    iconImg->sprite = art::IconSprite(art::Icon::San, art::kIconSmall);
    iconImg->raycastTarget = false;
    GameObject* textObj = UiAt(o, "CostText", {0.5f, 0}, {18, -8}, {140, 56});
    auto* text = textObj->AddComponent<engine::Text>();
    text->fontSize = 34;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->color = theme::kParchment;
    text->outlineWidth = 2;
    text->wrap = false;
    manager->searchBtn = btn;
    manager->searchBtnImage = img;
    manager->costText = text;
    manager->btnSprites[0] = box_art::SearchButtonSprite(true);
    manager->btnSprites[1] = box_art::SearchButtonSprite(false);
    img->sprite = manager->btnSprites[1];
    o->SetActive(false);
}

void ExtendRuins(engine::Scene& scene) {
    GameObject* parent = scene.CreateObject("BoxParent");
    parent->SetTag("BoxParent");
    auto* boxes = parent->AddComponent<BoxManager>();
    boxes->boxParent = parent;

    GameObject* canvas = scene.Find("Canvas", true);
    if (!canvas) canvas = ContentScenes::MakeCanvas(scene, "Canvas");
    GameObject* labels = canvas->FindChild("WorldLabels");
    if (!labels) {
        labels = engine::ui::CreateUiObject("WorldLabels", canvas);
        labels->SetAsFirstSibling();
    }
    GameObject* ruinsUIObj = engine::ui::CreateUiObject("RuinsUI", labels);
    // First among the world labels: head bars and damage numbers draw over the container tags.
    ruinsUIObj->SetAsFirstSibling();
    auto* ruinsUI = ruinsUIObj->AddComponent<RuinsUI>();
    ruinsUI->labelParent = ruinsUIObj;

    GameObject* gameUI = canvas->FindChild("GameUI");
    if (!gameUI) gameUI = engine::ui::CreateUiObject("GameUI", canvas);
    GameObject* managerObj = scene.CreateObject("BoxUIManager");
    auto* manager = managerObj->AddComponent<BoxUIManager>();
    BuildSearchButton(gameUI, manager);
    // Under the full-screen map, which covers the whole HUD.
    if (GameObject* full = gameUI->FindChild("FullScreenMap"))
        manager->searchBtn->gameObject()->SetSiblingIndex(full->GetSiblingIndex());

    // The container panel's searching text runs its dots.
    if (GameObject* o = canvas->FindChild("InventoryUI/BoxInventory/SearchingTextBg/SearchingText"))
        if (auto* t = o->GetComponent<engine::Text>(); t && !o->GetComponent<SearchingTextAnim>()) {
            // Room for three dots; the words stay put while the dots come and go.
            t->wrap = false;
            t->alignment = engine::TextAnchor::MiddleLeft;
            engine::RectOf(o)->StretchToParent(18);
            if (GameObject* bg = o->parent()) engine::RectOf(bg)->sizeDelta = {250, 40};
            o->AddComponent<SearchingTextAnim>()->text = t;
        }
}

}  // namespace

namespace box_scene {

void Register() {
    RuinsUI::labelBuilder = &MakeLabel;
    std::set<std::string> paths;
    for (const BoxDetails& kind : ConfigManager::Instance().BoxConfigs.GetItems())
        paths.insert(kind.prefabPath);
    for (const std::string& path : paths) {
        if (path.empty() || engine::Resources::Exists(path)) continue;
        engine::Resources::RegisterPrefab(path, [path](GameObject* parent) {
            GameObject* o = GameObject::Create("Box", parent);
            GameObject* view = GameObject::Create("View", o);
            auto* sprite = view->AddComponent<engine::SpriteRenderer>();
            sprite->sprite = box_art::ContainerSprite(path);
            sprite->SetSortingLayer("Default");
            return o;
        });
    }
    TestFillRuinsUI::RegisterPrefab();
    // A killed monster's drop: the record, the object with its tag, the mark on the map.
    MonsterManager::createBox = [](const std::string& gridPos, int code) {
        CellPos cell;
        if (!Utility::TryParseGridPos(gridPos, cell)) return;
        if (BoxManager* boxes = BoxManager::Instance()) {
            boxes->DropBox({cell.x, cell.y}, code);
        } else if (GameInfo* run = GameData::gameInfo(); run && run->CreateBox(gridPos, code)) {
            // A scene without the containers' parts still keeps the record and the map mark.
            if (TileMapManager* tiles = TileMapManager::Instance()) tiles->DrawBox(cell.x, cell.y);
        }
    };
    ContentScenes::Extend(SceneNameText(SceneName::GameScene), &ExtendRuins);
}

}  // namespace box_scene
