/*
 * Keeps the world map's areas in step with the map table, the curator's level and the stored
 * selection, and builds the objects that show them. Build creates the areas, their labels and the
 * manager; Start then fills in the labels and settles the selection. A tap runs from the area's
 * click handler to Select, which stores the choice, moves the selection ring and sends the avatar
 * walking. The two area lists run parallel to the table's rows by index, while later lookups go by
 * mapId.
 */
#include "museum/map_manager.hpp"

#include "core/model/config_manager.hpp"
#include "core/save/game_data.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/render/world.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/world_anchor.hpp"
#include "museum/lobby_player.hpp"
#include "museum/model/hub_text.hpp"
#include "museum/museum_ui.hpp"
#include "museum/museum_view.hpp"
#include "ui/art_kit.hpp"
#include "ui/shell_style.hpp"

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vector3;

// ---- MapAreaUI ----

void MapAreaUI::Show(const MapDetails& map, int lockLevel) {
    // Any level from 0 up counts as locked; only a negative value means open. The two name plates
    // are swapped on this, so exactly one of them is active.
    const bool locked = lockLevel >= 0;
    if (nameText) nameText->SetText(map.mapName);
    if (lockText) lockText->SetText(locked ? MapManager::LockText(lockLevel) : "");
    if (lockMarker) lockMarker->SetActive(locked);
    if (lockNameBg) lockNameBg->SetActive(locked);
    if (nameBg) nameBg->SetActive(!locked);
    if (lockText) lockText->gameObject()->SetActive(locked);
}

void MapAreaUI::SetSelected(bool selected) {
    if (selectedMark) selectedMark->SetActive(selected);
}

// ---- MapArea ----

void MapArea::OnClick() {
    // A tap that ended a drag of the view selects nothing.
    if (auto* view = MuseumViewControl::Instance(); view && view->isDraggEvent) {
        // Clearing the flag here uses up the drag, so the next tap selects normally.
        view->isDraggEvent = false;
        return;
    }
    MapManager* maps = MapManager::Instance();
    if (!maps || maps->MapAreaIsLock(mapId) >= 0) return;
    maps->Select(mapId, true);
}

// ---- MapManager ----

int MapManager::MapAreaIsLock(int mapId) const {
    const auto& list = ConfigManager::Instance().MapConfigs.GetList();
    for (const MapDetails& m : list) {
        // Takes the first row whose code is not below mapId, so the table must be in ascending
        // order of code. An id between two codes is judged by the next row: with codes 2 and 4, id
        // 3 gets the answer for 4.
        if (m.code < mapId) continue;
        // At level 3 a map needing level 5 returns 5; from level 5 on it returns -1.
        return GameData::PlayerLevel() < m.unlockPlayerlLevel ? m.unlockPlayerlLevel : -1;
    }
    // An id past the last code also reads as open, so callers check separately that the map
    // exists.
    return -1;
}

MapArea* MapManager::FindArea(int mapId) const {
    for (const auto& a : mapAreas)
        if (a && a->mapId == mapId) return a.get();
    return nullptr;
}

// An unknown id gives a default vector, which the caller cannot tell from a real point; use
// FindArea where that matters.
Vector3 MapManager::GetMapAreaFocusPointByMapId(int mapId) const {
    MapArea* a = FindArea(mapId);
    return a ? a->focusPoint : Vector3{};
}

Vector3 MapManager::GetMapAreaPlayerPointByMapId(int mapId) const {
    MapArea* a = FindArea(mapId);
    return a ? a->playerPoint : Vector3{};
}

// Although const, this can write to the player: a fallback choice is stored as the new selection.
// When no map is usable, the stored id is left as it was and -1 is returned.
int MapManager::ResolveSelectedMap(PlayerInfo& player) const {
    const auto& maps = ConfigManager::Instance().MapConfigs;
    auto usable = [&](int id) {
        // The table and area checks are needed beside the lock test, which reports -1 for ids
        // beyond the table.
        return id >= 0 && maps.GetMapDetailsByCode(id) && FindArea(id) && MapAreaIsLock(id) < 0;
    };
    if (usable(player.curSelectMapId)) return player.curSelectMapId;
    for (const auto& a : mapAreas)
        if (a && usable(a->mapId)) {
            player.curSelectMapId = a->mapId;
            return a->mapId;
        }
    return -1;
}

bool MapManager::Select(int mapId, bool walk) {
    PlayerInfo* player = GameData::player();
    const MapDetails* map = ConfigManager::Instance().MapConfigs.GetMapDetailsByCode(mapId);
    // All checks come before the first write, so a refused selection leaves the player, the rings
    // and the avatar untouched.
    if (!player || !map || MapAreaIsLock(mapId) >= 0 || !FindArea(mapId)) return false;
    // Must be stored before the walk starts, because MoveToWorldMapArea takes its destination from
    // this field.
    player->curSelectMapId = mapId;
    for (const auto& a : mapAreas)
        if (a && a->ui) a->ui->SetSelected(a->mapId == mapId);
    if (MuseumUI* ui = MuseumUI::Current()) ui->UpdateWorldMapName(map->mapName);
    if (walk)
        if (auto* avatar = LobbyPlayer::Instance()) avatar->MoveToWorldMapArea(false);
    return true;
}

// Pairs area i with table row i, stops at the shorter list and rewrites each area's mapId. The
// ring follows the stored selection as it is, without checking that the map is still open.
void MapManager::Refresh() {
    const auto& list = ConfigManager::Instance().MapConfigs.GetList();
    const int selected = GameData::player() ? GameData::player()->curSelectMapId : -1;
    for (std::size_t i = 0; i < mapAreas.size() && i < list.size(); ++i) {
        if (!mapAreas[i]) continue;
        mapAreas[i]->mapId = list[i].code;
        const int lock = MapAreaIsLock(list[i].code);
        if (mapAreas[i]->site) mapAreas[i]->site->color = lock >= 0 ? Color{120, 110, 100} : Color::White();
        if (i < mapAreaUIs.size() && mapAreaUIs[i]) {
            mapAreaUIs[i]->Show(list[i], lock);
            mapAreaUIs[i]->SetSelected(list[i].code == selected);
        }
    }
}

// Refresh goes first because it assigns the ids that ResolveSelectedMap searches for. The rings
// are then set again, as resolving may have picked another map.
void MapManager::Start() {
    Refresh();
    if (PlayerInfo* p = GameData::player()) {
        const int id = ResolveSelectedMap(*p);
        for (const auto& a : mapAreas)
            if (a && a->ui) a->ui->SetSelected(a->mapId == id);
    }
}

std::string MapManager::LockText(int level) {
    return hub_text::LevelDesName(ConfigManager::Instance().PlayerConfigs.GetplayerLevelDesByLevel(level)) +
           "解锁";
}

// ---- the map in the scene ----

namespace world_map {

namespace {

// Where the museum and the four ruins lie on the chart, in world units.
constexpr Vec2 kMuseumSite{-3.2f, -17.4f};
// Site i belongs to row i of the map table, and the length of this array caps how many areas Build
// makes.
constexpr Vec2 kSites[] = {{-5.6f, -14.8f}, {-0.3f, -12.5f}, {-5.7f, -10.0f}, {-1.0f, -7.6f}};

// Pixel rows count downwards from the picture's top edge, so y is flipped. The museum at (-3.2,
// -17.4) lands on pixel (464, 1352).
Vec2 ToPixel(Vec2 world) { return {(world.x - kLeft) * kPixelsPerUnit, (kTop - world.y) * kPixelsPerUnit}; }

// The texture is shown at the map's own scale, so 80 pixels span one world unit. The pivot is a
// fraction of the picture: {0, 1} hangs it from its top left corner.
engine::SpriteRenderer* Sprite(GameObject* o, engine::TexturePtr tex, Vec2 pivot, int order) {
    auto* sr = o->AddComponent<engine::SpriteRenderer>();
    auto sprite = engine::Sprite::Whole(std::move(tex), kPixelsPerUnit);
    sprite->pivot = pivot;
    sr->sprite = sprite;
    sr->sortingOrder = order;
    return sr;
}

engine::Image* Plate(GameObject* parent, const std::string& name, Color fill, Color edge) {
    GameObject* o = engine::ui::CreateUiObject(name, parent);
    auto* img = o->AddComponent<engine::Image>();
    img->color = fill;
    img->cornerRadius = 30;
    img->borderWidth = theme::kEdgeWidth;
    img->borderColor = edge;
    // Plates are only decoration and must not catch taps meant for the area behind them.
    img->raycastTarget = false;
    return img;
}

MapAreaUI* BuildLabel(GameObject* parent, int code, Vec2 world) {
    GameObject* root = engine::ui::CreateUiObject("MapAreaUI_" + std::to_string(code), parent, false);
    root->GetComponent<engine::RectTransform>()->sizeDelta = {300, 130};
    auto* anchor = root->AddComponent<engine::WorldAnchor>();
    // The label floats 1.45 units above the site, clear of the emblem's foot.
    anchor->SetWorldPoint({world.x, world.y + 1.45f});
    anchor->viewMargin = 200;
    auto* ui = root->AddComponent<MapAreaUI>();
    // The selection ring behind the plate.
    auto* sel = Plate(root, "Selected", theme::kWarm.WithAlpha(70), theme::kWarm);
    engine::RectOf(sel->gameObject())->StretchToParent(-10);
    ui->selectedMark = sel->gameObject();
    // Both plates are created here; MapAreaUI::Show decides which one is visible.
    ui->nameBg = Plate(root, "NameBg", theme::kPanelDeep.WithAlpha(235), theme::kEdge)->gameObject();
    ui->lockNameBg =
        Plate(root, "LockNameBg", Color{0x16, 0x12, 0x0e, 240}, Color{0x5a, 0x4a, 0x38})->gameObject();
    auto* name = shell::Label(root, "NameText", "", 46, engine::TextAnchor::MiddleCenter, theme::kParchment);
    name->font = engine::FontFace::Serif;
    engine::RectOf(name->gameObject())->Place({0.5f, 1}, {0, -42}, {290, 64});
    ui->nameText = name;
    auto* lock = shell::Label(root, "LockText", "", 32, engine::TextAnchor::MiddleCenter, theme::kDanger);
    engine::RectOf(lock->gameObject())->Place({0.5f, 0}, {18, 32}, {250, 48});
    ui->lockText = lock;
    GameObject* marker = engine::ui::CreateUiObject("LockMarker", root, false);
    engine::RectOf(marker)->Place({0, 0}, {44, 32}, {48, 48});
    auto* icon = marker->AddComponent<engine::Image>();
    icon->sprite = art::IconSprite(art::Icon::Lock, art::kIconSmall);
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    ui->lockMarker = marker;
    // The ring stays hidden until SetSelected turns it on.
    sel->gameObject()->SetActive(false);
    return ui;
}

}  // namespace

GameObject* Build(engine::Scene& scene, GameObject* canvas) {
    const auto& list = ConfigManager::Instance().MapConfigs.GetList();
    GameObject* map = scene.CreateObject("WorldMap");
    std::vector<art::MapSite> sites{{0, ToPixel(kMuseumSite)}};
    // The shorter of table and site list decides, so an extra table row gets neither a spot on the
    // chart nor an area.
    const std::size_t count = std::min<std::size_t>(list.size(), std::size(kSites));
    for (std::size_t i = 0; i < count; ++i) sites.push_back({list[i].code, ToPixel(kSites[i])});
    GameObject* picture = GameObject::Create("Picture", map);
    // With its pivot at the top left, the picture covers the rectangle that ToPixel assumes;
    // moving one without the other would shift the sites off the chart.
    picture->SetPosition({kLeft, kTop, 0});
    Sprite(picture,
           art::WorldMapPicture(sites, static_cast<int>(kWidth * kPixelsPerUnit),
                                static_cast<int>(kHeight * kPixelsPerUnit)),
           {0, 1}, -50000);
    const int sitePx = static_cast<int>(2.4f * kPixelsPerUnit);
    GameObject* home = GameObject::Create("MuseumSite", map);
    home->SetPosition({kMuseumSite.x, kMuseumSite.y, 0});
    Sprite(home, art::MapSitePicture(0, sitePx), {0.5f, 0.8f}, -49990);

    GameObject* labels = engine::ui::CreateUiObject("WorldMapUI", canvas);
    auto* managerObj = scene.CreateObject("MapManager");
    // Inactive while the lists are being filled, so that Start, which walks them, runs only after
    // the activation near the end.
    managerObj->SetActive(false);
    auto* manager = managerObj->AddComponent<MapManager>();
    for (std::size_t i = 0; i < count; ++i) {
        const Vec2 at = kSites[i];
        GameObject* o = GameObject::Create("MapArea_" + std::to_string(list[i].code), map);
        o->SetPosition({at.x, at.y, 0});
        auto* area = o->AddComponent<MapArea>();
        area->mapId = list[i].code;
        area->focusPoint = {at.x, at.y, 0};
        // The curator stands beside the emblem, turned towards it.
        const bool standLeft = at.x > kLeft + kWidth / 2 - 2;
        area->playerPoint = {at.x + (standLeft ? -1.2f : 1.2f), at.y - 0.35f, 0};
        area->playerFacing = standLeft ? 1 : -1;
        GameObject* site = GameObject::Create("Site", o);
        // The emblems lie above the picture's order of -50000, and each later one is drawn over
        // the one before.
        area->site = Sprite(site, art::MapSitePicture(list[i].code, sitePx), {0.5f, 0.8f},
                            -49990 + static_cast<int>(i));
        auto* hit = o->AddComponent<engine::BoxCollider2D>();
        hit->size = {3.2f, 3.0f};
        // The box reaches from 0.6 below the site to 2.4 above it, so it also covers the spot
        // where the label is anchored.
        hit->offset = {0, 0.9f};
        area->ui = BuildLabel(labels, list[i].code, at);
        manager->mapAreas.push_back(area);
        manager->mapAreaUIs.push_back(area->ui);
    }
    managerObj->SetActive(true);
    // The labels hang under the canvas, not under the map, so hiding or showing the map takes both
    // objects.
    map->SetActive(false);
    labels->SetActive(false);
    return map;
}

}  // namespace world_map
