/*
 * Assembles the museum hall as game objects in a fixed order: camera and lights, the hall picture,
 * cases with their screen markers, veils with unlock buttons, tourists, the player, and last the
 * screen on top. Register runs first and hands Build to ContentScenes, which ties it to
 * "MuseumScene". The cases, the tourists' entrance and their grid come from the current
 * HallLayout, so both entry points make sure one is loaded. Each case fills the lists of
 * BoothManager and BoothLightControl as it is built, and these managers are switched on only once
 * their lists are complete.
 */
#include "museum/museum_scene.hpp"

#include <fmt/format.h>

#include "core/content_scenes.hpp"
#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/settings.hpp"
#include "core/save/game_data.hpp"
#include "core/save/museum_info.hpp"
#include "engine/base/log.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/ui_build.hpp"
#include "museum/booth_manager.hpp"
#include "museum/booth_place_ui.hpp"
#include "museum/daily_settlement_ui.hpp"
#include "museum/hall/hall_layout.hpp"
#include "museum/lobby_player.hpp"
#include "museum/model/museum_text.hpp"
#include "museum/museum_art.hpp"
#include "museum/museum_script.hpp"
#include "museum/museum_ui.hpp"
#include "museum/tourist.hpp"
#include "ui/audio_content.hpp"
#include "ui/click_detector.hpp"
#include "ui/pool_manager.hpp"
#include "ui/shell_style.hpp"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vec2;

namespace {

// A lower y gives a higher order, so things nearer the front cover those behind them. The step is
// a hundredth of a unit: y 2.5 gives -250 and y 2.4 gives -240, which draws on top.
int SortOrderFor(float worldY) { return static_cast<int>(std::lround(-worldY * 100)); }

// The position is local to the parent, while the order is global among sprites, so callers work it
// out from the world y. A null sprite is allowed and leaves the renderer to be filled later, as
// the case icons do.
engine::SpriteRenderer* Sprite(GameObject* parent, std::string name, engine::SpritePtr sprite, Vec2 local,
                               int order, bool unlit = false) {
    GameObject* o = GameObject::Create(std::move(name), parent);
    o->SetLocalPosition({local.x, local.y, 0});
    auto* sr = o->AddComponent<engine::SpriteRenderer>();
    sr->sprite = std::move(sprite);
    sr->sortingOrder = order;
    sr->unlit = unlit;
    return sr;
}

// Anchors the button to its parent's centre, so a tiny 10 by 10 marker root can carry a much
// larger button around its own point.
engine::Button* RoundButton(GameObject* parent, std::string name, std::string text, Vec2 size,
                            shell::ButtonKind kind = shell::ButtonKind::Primary) {
    auto* b = shell::TextButton(parent, std::move(name), std::move(text), size, kind);
    b->gameObject()->GetComponent<engine::RectTransform>()->SetAnchor({0.5f, 0.5f});
    return b;
}

// Builds the screen side of one case: a root that follows the world point, with two alternative
// children, the add button for placing something and the plate with coins and three actions. The
// marker keeps only the booth's id, and its widgets are handed over through its fields before it
// joins the manager's list.
void BuildMarker(GameObject* markers, BoothManager& manager, BoothInstance& booth, Vec2 world) {
    GameObject* root = engine::ui::CreateUiObject("Booth_" + std::to_string(booth.id), markers, false);
    root->GetComponent<engine::RectTransform>()->sizeDelta = {10, 10};
    auto* anchor = root->AddComponent<WorldAnchorUI>();
    anchor->worldPoint = world;
    auto* marker = root->AddComponent<BoothWorldItemUI>();
    marker->id = booth.id;

    GameObject* none = engine::ui::CreateUiObject("NoneHint", root, false);
    none->GetComponent<engine::RectTransform>()->sizeDelta = {10, 10};
    auto* add = RoundButton(none, "AddBtn", "+", {60, 60});
    add->gameObject()->GetComponent<engine::Image>()->cornerRadius = 30;
    marker->noneHint = none;
    marker->addBtn = add;

    GameObject* have = engine::ui::CreateUiObject("HaveHint", root, false);
    have->GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, 56}, {396, 168});
    auto* plate = have->AddComponent<engine::Image>();
    plate->color = theme::kPanelDeep.WithAlpha(235);
    plate->cornerRadius = 20;
    plate->borderWidth = theme::kEdgeWidth;
    plate->borderColor = theme::kEdge;
    marker->haveHint = have;
    // A case by the screen's edge keeps its whole plate in view.
    anchor->keepOnScreen = have;
    // Anchored to the plate's top edge, while the three buttons below are anchored to its bottom
    // edge.
    auto* coin = shell::Label(have, "CoinText", "", 34, engine::TextAnchor::MiddleCenter, theme::kWarm);
    coin->gameObject()->GetComponent<engine::RectTransform>()->Place({0.5f, 1}, {0, -34}, {360, 52});
    marker->coinText = coin;
    const char* names[3] = {"DesBtn", "UnloadBtn", "SellBtn"};
    const char* labels[3] = {"详情", "取下", "出售"};
    for (int i = 0; i < 3; ++i) {
        auto* b = shell::TextButton(have, names[i], labels[i], {112, 68},
                                    i == 2 ? shell::ButtonKind::Danger : shell::ButtonKind::Secondary);
        // The centres fall at x -124, 0 and 124. With a width of 112 that leaves gaps of 12
        // between buttons and 18 to each side of the 396 wide plate.
        b->gameObject()->GetComponent<engine::RectTransform>()->Place({0.5f, 0}, {-124 + i * 124.0f, 46},
                                                                      {112, 68});
        (i == 0 ? marker->desBtn : i == 1 ? marker->unloadBtn : marker->sellBtn) = b;
    }
    // Both hints start hidden, so a marker shows nothing until one of them is turned on for the
    // state of its case.
    none->SetActive(false);
    have->SetActive(false);
    manager.allBoothWorldItemUIs.push_back(marker);
}

// Builds one case in the world from its layout entry and registers it with both managers. Floor
// and wall cases share the same parts and differ only in heights, so a new part needs a value for
// both kinds.
void BuildBooth(GameObject* parent, GameObject* markers, BoothManager& manager, BoothLightControl& lights,
                const HallBooth& def) {
    const WorldPoint c = PathFinder::GridToWorld({def.x, def.y, 0});
    const bool floor = def.boothType == BoothType::地面展柜;
    // Wall cases hang on the wall above their cell.
    const Vec2 base{c.x, floor ? c.y : c.y + 0.55f};
    GameObject* o = GameObject::Create("Booth_" + std::to_string(def.id), parent);
    o->SetPosition({base.x, base.y, 0});
    auto* booth = o->AddComponent<BoothInstance>();
    booth->id = def.id;
    booth->boothType = def.boothType;
    booth->boothAreaListIndex = def.area;
    // Taken from the cell's own y, not from the raised base of a wall case, so hanging higher does
    // not push it behind its neighbours. The parts then stack within the case: icon +1, light cone
    // +2, lamp +3, polluted mark +4. Cases less than 0.05 units apart in y would mix their layers.
    const int order = SortOrderFor(c.y);
    auto* caseSr = Sprite(o, "Base", museum_art::Case(def.boothType), {0, 0}, order);
    booth->baseSR = caseSr;
    booth->baseObject = caseSr->gameObject();
    // One height serves the icon, the polluted mark and the placement light, so they move
    // together. On a floor case the mark sits at 0.68 + 0.28 = 0.96.
    const float iconY = floor ? 0.68f : 0.42f;
    auto* icon = Sprite(o, "Icon", nullptr, {0, iconY}, order + 1);
    booth->iconSpriteRenderer = icon;
    booth->iconObject = icon->gameObject();
    auto* lamp = Sprite(o, "Lampshade", museum_art::Lampshade(ItemQuality::普通物品, false),
                        {0, floor ? 1.38f : 1.25f}, order + 3);
    booth->lampshadeSR = lamp;
    auto* cone = Sprite(o, "Light", museum_art::LightCone(ItemQuality::普通物品), {0, floor ? 0.05f : -0.1f},
                        order + 2, true);
    booth->lightSR = cone;
    booth->lightObject = cone->gameObject();
    auto* polluted =
        Sprite(o, "PollutedHint", museum_art::PollutedMark(), {0.28f, iconY + 0.28f}, order + 4, true);
    booth->pollutedHint = polluted->gameObject();
    // The box reaches from 0.15 below the base up to 1.15 on a floor case and 0.95 on a wall case,
    // so a tap on the picture above the cell counts as well.
    auto* hit = o->AddComponent<engine::BoxCollider2D>();
    hit->size = {0.95f, floor ? 1.3f : 1.1f};
    hit->offset = {0, floor ? 0.5f : 0.4f};
    // The placement light of this case's group.
    GameObject* spot = GameObject::Create("SpotLight", o);
    spot->SetLocalPosition({0, iconY, 0});
    auto* l = spot->AddComponent<engine::Light2D>();
    l->color = Color{255, 214, 150};
    l->pointLightInnerRadius = 0.25f;
    l->pointLightOuterRadius = 1.5f;
    l->intensity = 1.2f;
    spot->SetActive(false);
    (def.boothType == BoothType::地面展柜   ? lights.floorBoothLights
     : def.boothType == BoothType::左墙展柜 ? lights.leftWallBoothLights
                                            : lights.rightWallBoothLights)
        .push_back(spot);
    // Comes after the renderers and child objects are assigned, because setting the code can then
    // rely on the booth being complete. Every case starts with -1.
    booth->SetCode(-1);
    manager.allBooths.push_back(booth);
    BuildMarker(markers, manager, *booth, {base.x, base.y + (floor ? 1.15f : 0.9f)});
}

// Where an area's lock sits and how much of the hall its collider covers.
struct AreaFrame {
    Vec2 centre, size;
};
// Areas 0 to 2 have their own frame and any other number falls to the last one, so a fifth area
// would land on top of area 3. Sizes are full extents: area 1 covers x 0.5 to 7.5 and y 2.25 to
// 5.75.
AreaFrame FrameOf(int area) {
    switch (area) {
        case 0:
            return {{-4, 4}, {7, 3.5f}};
        case 1:
            return {{4, 4}, {7, 3.5f}};
        case 2:
            return {{-4, 7.7f}, {7, 3}};
        default:
            return {{4, 7.7f}, {7, 3}};
    }
}

// The prefab holds a recipe, not a ready object: each instantiate call makes a new tourist under
// the given parent. The variant is captured by value because the closure outlives this call.
std::shared_ptr<const engine::Prefab> TouristTemplate(int variant) {
    auto prefab = std::make_shared<engine::Prefab>();
    prefab->name = "Tourist_" + std::to_string(variant);
    prefab->instantiate = [variant](GameObject* parent) {
        GameObject* o = GameObject::Create("Tourist", parent);
        auto* t = o->AddComponent<Tourist>();
        t->variant = variant;
        // Shows the first idle frame from the start. The at(0) call throws if the clip has no
        // frames, so each variant must have at least one idle frame.
        t->skel =
            Sprite(o, "Figure", museum_art::TouristFrames(variant, "idle", false).frames.at(0), {0, 0}, 0);
        return o;
    };
    return prefab;
}

// A current layout with at least one booth counts as installed and is kept, so one set beforehand
// wins over the content folder. If the folder is missing or the load fails, the reason is logged
// and the current layout stays as it was, which means a hall without cases.
void EnsureLayout() {
    if (!HallLayout::Current().booths.empty()) return;
    std::string error;
    if (auto dir = FindContentPath("museum")) {
        if (auto layout = HallLayout::Load(*dir, &error)) {
            HallLayout::SetCurrent(std::move(*layout));
            return;
        }
    } else {
        error = "content/museum 不存在";
    }
    engine::Log::Error("[博物馆] 展厅布局加载失败: " + error);
}

}  // namespace

namespace museum_scene {

void Register() {
    EnsureLayout();
    RegisterMuseumScriptCommands();
    BoothPlaceUI::RegisterPrefab();
    DailySettlementUI::RegisterPrefab();
    ContentScenes::Extend("MuseumScene", &Build);
}

// The order of the steps matters: the canvas must exist before the markers, and the markers'
// parents before the cases and locks that fill them.
void Build(engine::Scene& scene) {
    EnsureLayout();
    const HallLayout& layout = HallLayout::Current();

    GameObject* camObj = scene.CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->SetPosition({0, 4.6f, 0});
    camObj->AddComponent<engine::Camera2D>()->orthographicSize = 15.2f;
    GameObject* global = scene.CreateObject("GlobalLight");
    global->SetTag("GlobalLight");
    auto* gl = global->AddComponent<engine::Light2D>();
    gl->type = engine::Light2D::Type::Global;
    gl->color = BoothLightControl::kNormal;
    scene.CreateObject("ClickDetector")->AddComponent<ClickDetector2D>();
    // A pool manager may already be alive from elsewhere, so a second one is not added.
    if (!PoolManager::Instance()) scene.CreateObject("PoolManager")->AddComponent<PoolManager>();

    GameObject* hall = scene.CreateObject("Hall");
    auto* hallSr = hall->AddComponent<engine::SpriteRenderer>();
    hallSr->sprite = museum_art::Hall(layout);
    // Far below the case orders, which are only in the hundreds for a hall this size. The veils at
    // -90000 lie between the two: over the hall picture and under the cases.
    hallSr->sortingOrder = -100000;
    hall->AddComponent<DecorateInstance>();

    // The canvas of the basic screen: markers below the museum screen.
    GameObject* canvas = scene.Find("Canvas");
    if (!canvas) canvas = ContentScenes::MakeCanvas(scene, "Canvas");
    // The locks' prices first: an exhibit menu opened over a locked wall stays on top.
    GameObject* hallMarkers = engine::ui::CreateUiObject("HallMarkers", canvas);
    GameObject* markers = engine::ui::CreateUiObject("BoothMarkers", canvas);

    GameObject* managerObj = scene.CreateObject("BoothManager");
    // Kept inactive until all cases, locks and price labels are registered, so its components do
    // not start working on half-filled lists.
    managerObj->SetActive(false);
    auto* manager = managerObj->AddComponent<BoothManager>();
    auto* lights = managerObj->AddComponent<BoothLightControl>();
    lights->globalLight = gl;
    manager->boothLightControl = lights;
    GameObject* booths = scene.CreateObject("Booths");
    for (const auto& def : layout.booths) BuildBooth(booths, markers, *manager, *lights, def);

    GameObject* locks = scene.CreateObject("Locks");
    // Starts at 1: area 0 gets no veil, collider or price and is open from the beginning.
    for (int area = 1; area < MuseumInfo::kBoothAreaCount; ++area) {
        const AreaFrame f = FrameOf(area);
        GameObject* lock = GameObject::Create("LockArea_" + std::to_string(area), locks);
        auto* veil = lock->AddComponent<engine::SpriteRenderer>();
        veil->sprite = museum_art::Veil(layout, area);
        veil->sortingOrder = -90000;
        auto* clickable = lock->AddComponent<BoothLockArea>();
        clickable->boothAreaListIndex = area;
        auto* col = lock->AddComponent<engine::BoxCollider2D>();
        col->size = f.size;
        // The lock object itself stays at the origin, so the area's centre goes into the
        // collider's offset. The veil needs no position of its own either.
        col->offset = f.centre;
        manager->lockObjects[area] = lock;
        // The price on the padlock, also a button for fingers and scripts.
        GameObject* label =
            engine::ui::CreateUiObject("LockArea_" + std::to_string(area), hallMarkers, false);
        label->GetComponent<engine::RectTransform>()->sizeDelta = {10, 10};
        label->AddComponent<WorldAnchorUI>()->worldPoint = {f.centre.x, f.centre.y - 0.75f};
        // An area without a configuration row still gets its button, with a price of 0.
        const BoothAreaDetails* row = ConfigManager::Instance().boothConfig.GetBoxByIndex(area);
        auto* btn = RoundButton(label, "UnlockBtn", "解锁 " + museum_text::N0(row ? row->unlockCoins : 0),
                                {300, 84}, shell::ButtonKind::Secondary);
        // The button and the lock live in different trees, so the listener holds a Ref and does
        // nothing once the lock is gone.
        Ref<BoothLockArea> ref(clickable);
        btn->onClick.AddListener([ref] {
            if (ref) ref->OnClick();
        });
        manager->lockLabels[area] = label;
    }
    managerObj->SetActive(true);

    GameObject* tourists = scene.CreateObject("Tourists");
    GameObject* tmObj = scene.CreateObject("TouristManager");
    // Inactive for the same reason as the booth manager: entrance, grid, limit and templates must
    // be set before it runs.
    tmObj->SetActive(false);
    auto* tm = tmObj->AddComponent<TouristManager>();
    tm->TouristParent = tourists;
    tm->hallEntrancePoint = {layout.hallEntranceX, layout.hallEntranceY, 0};
    tm->gridProperties = layout.grid;
    tm->maxTouristsOnScreen = layout.maxTouristsOnScreen;
    for (int v = 0; v < museum_art::TouristVariants(); ++v) tm->TouristForCopy.push_back(TouristTemplate(v));
    tmObj->SetActive(true);

    scene.CreateObject("LobbyPlayer")->AddComponent<LobbyPlayer>();

    // The museum screen, the camera, the world map and the avatar's figure.
    museum_ui::Build(scene, canvas);
}

}  // namespace museum_scene
