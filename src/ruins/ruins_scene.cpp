/*
 * Assembles the ruins scene in code: the explorer, the world around it and the HUD on the canvas.
 * Build makes the player first, because the camera, the poison circle, the head bar and the
 * joystick link all need it, and switches it on last, when those links are set. The helpers follow
 * one pattern: create objects, add components, then store pointers to them in the controlling
 * script's fields. Groups of scripts that depend on such fields are kept inactive while they are
 * being wired. Registration is separate from building: it hands Build to the scene system and adds
 * a script command that starts the circle's shrinking.
 */
#include "ruins/ruins_scene.hpp"

#include "core/content_scenes.hpp"
#include "core/model/config_manager.hpp"
#include "core/save/game_data.hpp"
#include "core/save/save_store.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/render/world.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/runtime/script.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/ui_build.hpp"
#include "museum/death_screens.hpp"
#include "ruins/game_instance.hpp"
#include "ruins/game_manager.hpp"
#include "ruins/game_ui.hpp"
#include "ruins/mini_map.hpp"
#include "ruins/player.hpp"
#include "ruins/ruins_art.hpp"
#include "ruins/tile_map_manager.hpp"
#include "ui/lighting_control.hpp"
#include "ui/shell_style.hpp"
#include "ui/ui_fade_controller.hpp"

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

// Places a UI object by a single anchor point, with pos measured from that anchor to the object's
// pivot. With anchor and pivot both {0, 1}, pos {30, -40} puts the top left corner 30 right of and
// 40 below the parent's top left corner.
GameObject* UiAt(GameObject* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size,
                 Vec2 pivot = {0.5f, 0.5f}) {
    GameObject* o = engine::ui::CreateUiObject(name, parent, false);
    engine::RectOf(o)->Place(anchor, pos, size, pivot);
    return o;
}

// Touch is off unless hit is true, so decoration does not swallow taps meant for the controls
// below it. Pass true where the surface itself must catch input.
engine::Image* Fill(GameObject* o, Color c, float corner = 0, bool hit = false) {
    auto* img = o->AddComponent<engine::Image>();
    img->color = c;
    img->cornerRadius = corner;
    img->raycastTarget = hit;
    return img;
}

// The size goes both to the shell button and to the placement, so the two agree. Here pos is
// measured to the button's default pivot, unlike the UiAt calls that pass a corner pivot.
engine::Button* HudButton(GameObject* parent, const char* name, const char* label, Vec2 anchor, Vec2 pos,
                          Vec2 size, shell::ButtonKind kind = shell::ButtonKind::Secondary) {
    engine::Button* b = shell::TextButton(parent, name, label, size, kind);
    engine::RectOf(b->gameObject())->Place(anchor, pos, size);
    return b;
}

// ---- world ----------------------------------------------------------------------------------

GameObject* BuildPlayer(engine::Scene& scene) {
    GameObject* p = scene.CreateObject("Player");
    // Stays inactive until ruins_scene::Build has set headBar and BuildHud has set the joystick,
    // so Player does not go to work with those links empty.
    p->SetActive(false);
    p->SetTag("Player");
    auto* col = p->AddComponent<engine::CircleCollider2D>();
    col->radius = 0.3f;
    auto* body = p->AddComponent<engine::Rigidbody2D>();

    GameObject* figureObj = GameObject::Create("Figure", p);
    // The offset equals the collider's radius, so the figure's origin sits on the lower edge of
    // the collision circle instead of at its centre.
    figureObj->SetLocalPosition({0, -0.3f, 0});
    auto* figure = figureObj->AddComponent<engine::FigureAnimation>();
    figure->SetFigure(ruins_art::ExplorerFigure());
    figure->scale = 0.85f;

    GameObject* watcherObj = GameObject::Create("Watcher", p);
    auto* watcher = watcherObj->AddComponent<engine::FigureAnimation>();
    watcher->SetFigure(ruins_art::WatcherFigure());
    watcher->unlit = true;
    watcher->scale = 0.9f;
    // Highest of the player's own overlays: gaze ring 290, arrow 300, effect rings 310, watcher
    // 400. Keep this order when adding another one.
    watcher->sortingOrder = 400;
    // The watcher starts hidden; the explorer figure is the one shown at first.
    watcherObj->SetActive(false);

    GameObject* lightObj = GameObject::Create("Light", p);
    auto* light = lightObj->AddComponent<engine::Light2D>();
    light->type = engine::Light2D::Type::Point;
    light->color = Color{255, 206, 150};
    light->intensity = 1.15f;
    light->pointLightInnerRadius = 0.6f;
    light->pointLightOuterRadius = 3.4f;
    auto* lc = lightObj->AddComponent<LightingControl>();
    // The control and the Player fields below share this one light, so a change made through
    // either shows in the other.
    lc->pointLight = light;

    GameObject* arrow = GameObject::Create("ExitArrow", p);
    arrow->SetLocalScale({0.6f, 0.6f, 1});
    auto* arrowSprite = arrow->AddComponent<engine::SpriteRenderer>();
    arrowSprite->sprite = ruins_art::ExitArrowSprite();
    arrowSprite->unlit = true;
    arrowSprite->sortingOrder = 300;
    arrowSprite->color = Color{255, 255, 255, 190};

    GameObject* gaze = GameObject::Create("Gaze", p);
    auto* ring = gaze->AddComponent<engine::OutsideCircleRenderer>();
    // The fill has zero alpha, which leaves just the red edge of the circle to be seen.
    ring->color = Color{0, 0, 0, 0};
    ring->edgeColor = Color{200, 40, 60, 150};
    ring->edgeWidth = 0.05f;
    ring->radius = 0.75f;
    ring->unlit = true;
    ring->sortingOrder = 290;
    gaze->SetActive(false);

    // Builds a hidden ring above the explorer's head. Both rings sit at the same spot with the
    // same radius and differ in name and edge colour, so with both switched on they overlap.
    auto effect = [&](const char* name, Color c) {
        GameObject* e = GameObject::Create(name, p);
        e->SetLocalPosition({0, 0.95f, 0});
        auto* r = e->AddComponent<engine::OutsideCircleRenderer>();
        r->color = Color{0, 0, 0, 0};
        r->edgeColor = c;
        r->edgeWidth = 0.04f;
        r->radius = 0.22f;
        r->unlit = true;
        r->sortingOrder = 310;
        e->SetActive(false);
        return e;
    };
    GameObject* tx1 = effect("player_tx1", Color{170, 150, 220, 170});
    GameObject* tx2 = effect("player_tx2", Color{220, 70, 90, 200});

    // Added after its children, since it takes pointers to them. A new child that Player has to
    // control needs a field set here too.
    auto* player = p->AddComponent<Player>();
    player->figure = figure;
    player->watcher = watcher;
    player->body = body;
    player->playerLight = light;
    player->lightControl = lc;
    player->exitArrow = arrow;
    player->gazeOverlay = gaze;
    player->effect1 = tx1;
    player->effect2 = tx2;
    return p;
}

void BuildWorld(engine::Scene& scene, GameObject* player) {
    // The ground and wall tilemaps are told apart by their tags, and the grid holds no tiles yet
    // at this point.
    GameObject* grid = scene.CreateObject("Grid");
    GameObject* ground = GameObject::Create("Ground", grid);
    ground->SetTag("Ground");
    // Figures sort by -100 per unit of height, so on a tall map they reach far below zero: the tiles
    // stay under every one of them.
    ground->AddComponent<engine::TilemapRenderer>()->sortingOrder = -1000000;
    GameObject* wall = GameObject::Create("Wall", grid);
    wall->SetTag("Wall");
    // Walls lie above the ground and still below the figures: at height 5000 a figure sorts near
    // -500000, which is above -900000.
    wall->AddComponent<engine::TilemapRenderer>()->sortingOrder = -900000;
    scene.CreateObject("TileMapManager")->AddComponent<TileMapManager>();

    GameObject* circleObj = scene.CreateObject("PoisonCircle");
    circleObj->SetTag("PoisonCircle");
    // The fog and the dim light share this child object, so switching the overlay on or off
    // affects both, while the circle's scripts on the parent stay active.
    GameObject* overlay = GameObject::Create("Overlay", circleObj);
    auto* fog = overlay->AddComponent<engine::OutsideCircleRenderer>();
    fog->unlit = true;
    fog->sortingOrder = 200;
    fog->color = Color{120, 16, 30, 105};
    auto* inside = overlay->AddComponent<engine::Light2D>();
    inside->type = engine::Light2D::Type::Point;
    inside->color = Color{120, 60, 60};
    inside->intensity = 0.08f;
    // The time controller and the circle hold the same fog renderer. Whatever one of them writes
    // to it, the other sees.
    auto* time = circleObj->AddComponent<PoisonCircleTimeController>();
    time->material = fog;
    auto* circle = circleObj->AddComponent<PoisonCircle>();
    circle->mask = fog;
    circle->overlay = overlay;
    circle->timeController = time;
    circle->insideLight = inside;
    circle->playerTransform = player;
    // The overlay is hidden last, so a new scene opens without fog or the circle's light.
    overlay->SetActive(false);

    GameObject* gmObj = scene.CreateObject("GameManager");
    GameObject* lightObj = GameObject::Create("GlobalLight", gmObj);
    auto* global = lightObj->AddComponent<engine::Light2D>();
    global->type = engine::Light2D::Type::Global;
    // Needs the circle built above. The global light is assigned before SetGlobalLight is called,
    // so that the call has a light to work on.
    auto* gm = gmObj->AddComponent<GameManager>();
    gm->poisonCircle = circle;
    gm->globalLight = global;
    gm->SetGlobalLight(GameManager::NormalLight());

    scene.CreateObject("GameInstanceManager")->AddComponent<GameInstanceManager>();

    GameObject* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera2D>()->orthographicSize = 5.5f;
    auto* follow = cam->AddComponent<engine::CameraFollow2D>();
    // The target is the object BuildPlayer returned; it may still be inactive here.
    follow->target = player;
    follow->damping = 0.12f;
}

// ---- HUD ------------------------------------------------------------------------------------

CharacterBarUI* BuildCharacterBar(GameObject* canvas, GameObject* player) {
    GameObject* root = UiAt(canvas, "CharacterBar", {0, 0}, {0, 0}, {260, 120});
    // Inactive while its parts are put together; it is switched on again at the end, when the name
    // and both bars are linked.
    root->SetActive(false);
    // Follows a point 1.2 units above the player in the world, so the anchor and position given to
    // UiAt are just starting values.
    root->AddComponent<engine::WorldAnchor>()->Follow(player, {0, 1.2f});
    GameObject* name = UiAt(root, "NameText", {0.5f, 0.5f}, {0, 44}, {320, 40});
    auto* nt = name->AddComponent<engine::Text>();
    nt->fontSize = 30;
    nt->alignment = engine::TextAnchor::MiddleCenter;
    nt->color = theme::kParchment;
    nt->outlineWidth = 2;
    nt->wrap = false;

    // Makes one bar: a bordered background, a coloured fill inset by 3 and a number over it. The
    // number is a sibling of the bar and not its child, placed at the same y and created later, so
    // it draws on top. BaseBarUI goes on the background object and receives the fill and the text.
    auto bar = [&](const char* barName, const char* textName, float y, Color c) {
        GameObject* o = UiAt(root, barName, {0.5f, 0.5f}, {0, y}, {230, 26});
        Fill(o, theme::kInk, 10)->borderColor = theme::kEdge;
        o->GetComponent<engine::Image>()->borderWidth = 2;
        GameObject* f = engine::ui::CreateUiObject("Fill", o);
        engine::RectOf(f)->StretchToParent(3);
        auto* fi = Fill(f, c, 7);
        // The Filled type lets the bar show a part of its length without resizing the object.
        fi->type = engine::Image::Type::Filled;
        GameObject* t = UiAt(root, textName, {0.5f, 0.5f}, {0, y}, {230, 30});
        auto* text = t->AddComponent<engine::Text>();
        text->fontSize = 22;
        text->alignment = engine::TextAnchor::MiddleCenter;
        text->color = theme::kParchment;
        text->outlineWidth = 2;
        text->wrap = false;
        auto* eased = o->AddComponent<BaseBarUI>();
        eased->fill = fi;
        eased->valueText = text;
        return eased;
    };
    // The bars are 26 high and their centres 32 apart (10 and -22), which leaves a gap of 6.
    BaseBarUI* hp = bar("HpBar", "HpText", 10, theme::kDanger);
    BaseBarUI* san = bar("SanBar", "SanText", -22, Color{96, 132, 196});
    // The HP and San scripts sit on the same object as their BaseBarUI and hand the drawing to it.
    // Only the HP one also gets the background image.
    auto* hpUi = hp->gameObject()->AddComponent<HpBarUI>();
    hpUi->bar = hp;
    hpUi->background = hp->GetComponent<engine::Image>();
    auto* sanUi = san->gameObject()->AddComponent<SanBarUI>();
    sanUi->bar = san;
    auto* ui = root->AddComponent<CharacterBarUI>();
    ui->nameText = nt;
    ui->hpBar = hpUi;
    ui->sanBar = sanUi;
    root->SetActive(true);
    return ui;
}

TaskProgress* BuildStrip(GameObject* parent, const char* name, const char* caption, float y) {
    // The pivot is at the middle of the left edge, so y is the centre line of the row. The label
    // takes the first 200 of its 700 units and the boxes the remaining 500.
    GameObject* row = UiAt(parent, name, {0, 1}, {30, y}, {700, 56}, {0, 0.5f});
    GameObject* label = UiAt(row, "Label", {0, 0.5f}, {0, 0}, {200, 56}, {0, 0.5f});
    auto* t = label->AddComponent<engine::Text>();
    t->text = caption;
    t->fontSize = 32;
    t->alignment = engine::TextAnchor::MiddleLeft;
    t->color = theme::kParchmentDim;
    t->outlineWidth = 2;
    t->wrap = false;
    GameObject* items = UiAt(row, "Items", {0, 0.5f}, {200, 0}, {500, 56}, {0, 0.5f});
    auto* layout = items->AddComponent<engine::HorizontalLayoutGroup>();
    layout->spacing = 10;
    // The layout only positions the boxes and leaves their size alone. Nine boxes of 44 with gaps
    // of 10 take 476 of the 500 units; a tenth would need 530.
    layout->childControlWidth = layout->childControlHeight = false;
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;
    layout->childAlignment = engine::TextAnchor::MiddleLeft;
    GameObject* tmpl = UiAt(items, "Template", {0, 0.5f}, {0, 0}, {44, 44});
    auto* box = Fill(tmpl, theme::kInk, 8);
    box->borderWidth = 3;
    box->borderColor = theme::kEdge;
    GameObject* check = engine::ui::CreateUiObject("CheckMark", tmpl);
    engine::RectOf(check)->StretchToParent(8);
    Fill(check, theme::kWarm, 6);
    // The template is inactive so that it does not show up as a box of its own in the row.
    tmpl->SetActive(false);
    auto* progress = row->AddComponent<TaskProgress>();
    progress->parent = items;
    progress->itemTemplate = tmpl;
    return progress;
}

// Fills in either map view, the small one or the full-screen one, and links the three parts that
// MiniMap works with. The caller adds the MiniMap component first and still has to set the other
// fields, such as the name or the close button.
void BuildMiniMap(MiniMap* map, GameObject* host, Vec2 viewSize, bool full) {
    GameObject* viewport = UiAt(host, "Viewport", {0.5f, 0.5f}, {0, 0}, viewSize);
    // Clips the map image, which at 500 by 500 is larger than the small view of 310 by 310.
    viewport->AddComponent<engine::RectMask2D>();
    Fill(viewport, Color{6, 6, 8, 230}, 0);
    GameObject* img = UiAt(viewport, "Map", {0.5f, 0.5f}, {0, 0}, {500, 500});
    auto* mapImage = Fill(img, Color::White());
    GameObject* circleObj = UiAt(viewport, "PoisonCircle", {0.5f, 0.5f}, {0, 0}, viewSize);
    auto* circle = circleObj->AddComponent<MiniMapPoisonCircle>();
    circle->raycastTarget = false;
    // In the full-screen view the circle layer takes the size of the map image instead of the 1000
    // by 1400 viewport. In the small view it covers the viewport.
    if (full) engine::RectOf(circleObj)->sizeDelta = {500, 500};
    GameObject* dot =
        UiAt(viewport, "PlayerDot", {0.5f, 0.5f}, {0, 0}, {full ? 30.0f : 22.0f, full ? 30.0f : 22.0f});
    // The dot is created after the map and the circle, so it is drawn over both.
    auto* di = Fill(dot, theme::kWarm, 15);
    di->borderWidth = 3;
    di->borderColor = theme::kParchment;
    map->mapImage = mapImage;
    map->circle = circle;
    map->playerDot = dot;
}

void BuildHud(GameObject* canvas, GameObject* player) {
    GameObject* ui = engine::ui::CreateUiObject("GameUI", canvas);
    // Inactive until the end of this function, because GameUI is added first and its buttons,
    // strips, banner and map are linked one after another below.
    ui->SetActive(false);
    auto* gameUI = ui->AddComponent<GameUI>();

    // Top left: the small map and the map's name.
    GameObject* mini = UiAt(ui, "MiniMap", {0, 1}, {30, -40}, {330, 330}, {0, 1});
    auto* frame = Fill(mini, theme::kPanelDeep, 18);
    frame->borderWidth = 4;
    frame->borderColor = theme::kEdge;
    auto* miniMap = mini->AddComponent<MiniMap>();
    // A view of 310 inside the frame of 330 leaves a margin of 10 on each side.
    BuildMiniMap(miniMap, mini, {310, 310}, false);
    GameObject* nameObj = UiAt(mini, "MapName", {0.5f, 0}, {0, -30}, {330, 50});
    auto* mapName = nameObj->AddComponent<engine::Text>();
    mapName->fontSize = 34;
    mapName->alignment = engine::TextAnchor::MiddleCenter;
    mapName->color = theme::kParchment;
    mapName->font = engine::FontFace::Serif;
    mapName->outlineWidth = 2;
    miniMap->mapName = mapName;

    // Top right: the explore log, the buttons under it.
    GameObject* log = UiAt(ui, "ExploreLog", {1, 1}, {-30, -40}, {660, 250}, {1, 1});
    // This background catches touches, giving the scroll view a surface to drag on.
    auto* logBg = Fill(log, Color{20, 16, 12, 170}, 16, true);
    logBg->borderWidth = 2;
    logBg->borderColor = Color{140, 107, 62, 160};
    auto* scroll = log->AddComponent<engine::ScrollRect>();
    GameObject* viewport = engine::ui::CreateUiObject("Viewport", log);
    engine::RectOf(viewport)->StretchToParent(14);
    viewport->AddComponent<engine::RectMask2D>();
    GameObject* content = UiAt(viewport, "Content", {0, 1}, {0, 0}, {632, 0}, {0, 1});
    // Replaces the single anchor set by UiAt with a stretch across the top edge, so the width
    // follows the viewport. The size must be cleared after this, since with stretched anchors
    // sizeDelta is a difference from the parent's width: 632 would make the content far too wide.
    engine::RectOf(content)->SetAnchors({0, 1}, {1, 1});
    engine::RectOf(content)->sizeDelta = {0, 0};
    auto* vl = content->AddComponent<engine::VerticalLayoutGroup>();
    vl->spacing = 6;
    vl->childForceExpandHeight = false;
    vl->childControlHeight = true;
    // Lets the content grow with its lines, which is what gives the scroll view something to
    // scroll.
    auto* fit = content->AddComponent<engine::ContentSizeFitter>();
    fit->verticalFit = engine::ContentSizeFitter::Fit::PreferredSize;
    GameObject* itemTmpl = UiAt(content, "ItemTemplate", {0, 1}, {0, 0}, {632, 40});
    auto* itemText = itemTmpl->AddComponent<engine::Text>();
    itemText->fontSize = 30;
    itemText->color = theme::kParchment;
    itemText->alignment = engine::TextAnchor::UpperLeft;
    scroll->content = engine::RectOf(content);
    scroll->viewport = engine::RectOf(viewport);
    scroll->horizontal = false;
    auto* logUi = log->AddComponent<ExploreLogUI>();
    logUi->scroll = scroll;
    logUi->itemTemplate = itemTmpl;

    const Vec2 small{150, 96};
    // The x values keep the three buttons apart, measured from the right edge: 30 to 180, 195 to
    // 345 and 365 to 575. Changing a width means moving its neighbours as well.
    gameUI->settingBtn = HudButton(ui, "SettingBtn", "设置", {1, 1}, {-105, -350}, small);
    gameUI->mapBtn = HudButton(ui, "MapBtn", "地图", {1, 1}, {-270, -350}, small);
    gameUI->testFillBtn = HudButton(ui, "TestFillBtn", "测试填充", {1, 1}, {-470, -350}, {210, 96});

    // Under the map: the two strips.
    gameUI->adFreeTaskProgress = BuildStrip(ui, "AdFreeTaskProgress", "Boss净化", -440);
    // The strips are 56 high and 66 apart, so 10 units stay free between them.
    gameUI->exitTaskProgress = BuildStrip(ui, "ExitTaskProgress", "清除威胁", -506);

    // The map banner, below the explorer and above the thumbs; narrow enough to stay left of the
    // backpack button (x 800 and beyond) while a five-character name still fits.
    GameObject* banner = UiAt(ui, "MapBanner", {0.5f, 0.5f}, {0, -280}, {520, 170});
    auto* bannerGroup = banner->AddComponent<engine::CanvasGroup>();
    // Taps pass through the banner, even while it is fully visible.
    bannerGroup->blocksRaycasts = false;
    auto* bannerBg = Fill(banner, Color{20, 14, 10, 200}, 24);
    bannerBg->borderWidth = 3;
    bannerBg->borderColor = theme::kEdge;
    GameObject* bannerText = engine::ui::CreateUiObject("Text", banner);
    auto* bt = bannerText->AddComponent<engine::Text>();
    bt->fontSize = 84;
    bt->alignment = engine::TextAnchor::MiddleCenter;
    bt->color = theme::kWarm;
    bt->font = engine::FontFace::Serif;
    bt->wrap = false;
    auto* bannerFade = banner->AddComponent<UIFadeController>();
    bannerFade->canvasGroup = bannerGroup;
    // One showing lasts 0.6 + 2.0 + 0.8 = 3.4 seconds.
    bannerFade->fadeInTime = 0.6f;
    bannerFade->stayTime = 2.0f;
    bannerFade->fadeOutTime = 0.8f;
    // Transparent from the start, so the empty banner is not seen before its first fade.
    bannerGroup->alpha = 0;
    gameUI->mapBannerText = bt;
    gameUI->mapBannerFade = bannerFade;

    // The lower half on the left is the joystick's: it comes to the thumb.
    GameObject* stickZone = UiAt(ui, "Joystick", {0, 0}, {0, 0}, {640, 860}, {0, 0});
    // Fully transparent, yet a touch target: the whole zone of 640 by 860 takes the thumb, not
    // just the drawn base.
    Fill(stickZone, Color{0, 0, 0, 0}, 0, true);
    GameObject* base = UiAt(stickZone, "Base", {0, 0}, {270, 330}, {250, 250});
    // A corner radius of half the size turns the square into a disc: 125 for the base of 250, 55
    // for the handle of 110.
    auto* baseImg = Fill(base, Color{20, 16, 12, 120}, 125);
    baseImg->borderWidth = 4;
    baseImg->borderColor = Color{227, 212, 185, 120};
    GameObject* handle = UiAt(base, "Handle", {0.5f, 0.5f}, {0, 0}, {110, 110});
    auto* hi = Fill(handle, Color{227, 212, 185, 200}, 55);
    hi->borderWidth = 4;
    hi->borderColor = theme::kWarmDeep;
    // Sits on the zone and not on the base, because the zone is what receives the touch.
    auto* stick = stickZone->AddComponent<VirtualJoystick>();
    stick->joystickBtn = base;
    stick->handle = handle;

    // The lower right: attack, and the way home when standing at an exit.
    engine::Button* attack =
        HudButton(ui, "AttackBtn", "攻击", {1, 0}, {-170, 260}, {230, 230}, shell::ButtonKind::Danger);
    engine::RectOf(attack->gameObject())->Place({1, 0}, {-170, 260}, {230, 230});
    // Half of 230, which makes the button round.
    attack->GetComponent<engine::Image>()->cornerRadius = 115;
    auto* attackUi = attack->gameObject()->AddComponent<AttackButtonUI>();
    gameUI->attackBtn = attack;
    gameUI->backMuseumBtn = HudButton(ui, "BackMuseumBtn", "返回博物馆", {1, 0}, {-230, 520}, {360, 120},
                                      shell::ButtonKind::Primary);

    // The full-screen map, above everything else of the HUD.
    GameObject* full = engine::ui::CreateUiObject("FullScreenMap", ui);
    // Catches touches across the screen, so the HUD underneath cannot be used while the map is
    // open.
    Fill(full, Color{8, 6, 5, 250}, 0, true);
    GameObject* fullTitle = UiAt(full, "Title", {0.5f, 1}, {0, -170}, {800, 100});
    auto* ft = fullTitle->AddComponent<engine::Text>();
    ft->text = "遗迹地图";
    ft->fontSize = 64;
    ft->alignment = engine::TextAnchor::MiddleCenter;
    ft->color = theme::kWarm;
    ft->font = engine::FontFace::Serif;
    auto* fullMap = full->AddComponent<FullScreenMiniMap>();
    // FullScreenMiniMap is passed as a MiniMap, so both views are wired by the same code.
    BuildMiniMap(fullMap, full, {1000, 1400}, true);
    engine::Button* close =
        HudButton(full, "CloseBtn", "关闭", {0.5f, 0}, {0, 170}, {360, 120}, shell::ButtonKind::Primary);
    fullMap->closeBtn = close;
    full->SetActive(false);
    gameUI->fullScreenMap = fullMap;

    auto* manager = ui->AddComponent<GameUIManager>();
    manager->canvas = canvas->GetComponent<engine::Canvas>();
    manager->virtualJoystick = stick;
    manager->gameUI = gameUI;
    manager->attackButton = attackUi;

    // The one link from the HUD back to the player. It has to be made before Build activates the
    // player.
    if (auto* p = player->GetComponent<Player>()) p->joystick = stick;
    ui->SetActive(true);
}

}  // namespace

void ruins_scene::Build(engine::Scene& scene) {
    GameObject* canvas = scene.Find("Canvas", true);
    // Reuses a canvas the scene already has, so the HUD does not end up on a second one.
    if (!canvas) canvas = ContentScenes::MakeCanvas(scene, "Canvas");
    GameObject* player = BuildPlayer(scene);
    BuildWorld(scene, player);
    GameObject* labels = engine::ui::CreateUiObject("WorldLabels", canvas);
    labels->AddComponent<GameWorldCanvasManager>();
    // First among the siblings, so the labels are drawn beneath the head bar and the HUD.
    labels->SetAsFirstSibling();
    CharacterBarUI* bar = BuildCharacterBar(canvas, player);
    player->GetComponent<Player>()->headBar = bar;
    BuildHud(canvas, player);
    // Last step on purpose: the world, the head bar and the joystick exist by now.
    player->SetActive(true);
}

void ruins_scene::Register() {
    // The codes come from the map table, so the table must be loaded before this runs; with an
    // empty table no palette codes are passed on.
    std::vector<int> codes;
    for (const MapDetails& m : ConfigManager::Instance().MapConfigs.GetList()) codes.push_back(m.code);
    SO_TilePalette::RegisterAll(codes);
    death_screens::RegisterPrefabs();
    ContentScenes::Extend("GameScene", &ruins_scene::Build);
}

void ruins_scene::RegisterScriptCommands() {
    // A repeated call leaves the first registration in place.
    if (!engine::ScriptCommands::Has("trigger-gaze"))
        engine::ScriptCommands::Register(
            "trigger-gaze",
            [](engine::ScriptContext& ctx, const engine::ScriptLine&) -> engine::Routine {
                // The handler is a coroutine and captures nothing. Keep it so: captures live in
                // the lambda object and not in the coroutine's frame, so they could be gone when a
                // suspended run resumes. Without a manager or a current run the command fails with
                // a message and changes nothing.
                GameManager* gm = GameManager::Instance();
                if (!gm || !GameData::gameInfo()) {
                    ctx.Fail("没有进行中的遗迹探索");
                    co_return;
                }
                gm->StartShrinkCoil();
                // As after a search that drew the gaze: the run is saved at once.
                if (SaveStore* store = GameData::Store()) store->SaveCurrentGame();
                co_return;
            },
            0, 0, "trigger-gaze");
}
