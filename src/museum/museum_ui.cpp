/*
 * Runs the museum screen, which has two faces, the hall and the world map. MuseumViewControl holds
 * which face is current, and the screen reads it back whenever it paints buttons. A switch fades
 * out, changes the view, calls ShowView and fades in, while values in the texts follow game events
 * through Refresh and its helpers. Other modules attach screens to named buttons through a table
 * that outlives any one MuseumUI. The smaller classes show the player's values, slide a panel in
 * and out, and toggle a button in the world.
 */
#include "museum/museum_ui.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/settings.hpp"
#include "core/save/game_data.hpp"
#include "core/save/museum_info.hpp"
#include "core/save/save_data.hpp"
#include "core/save_load_manager.hpp"
#include "core/scene_controller_manager.hpp"
#include "engine/anim/figure_animation.hpp"
#include "engine/base/log.hpp"
#include "engine/base/reset.hpp"
#include "engine/render/world.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/runtime/time.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/world_anchor.hpp"
#include "items/inventory_ui_manager.hpp"
#include "museum/booth_place_ui.hpp"
#include "museum/lobby_player.hpp"
#include "museum/map_manager.hpp"
#include "museum/model/hub_text.hpp"
#include "museum/model/museum_text.hpp"
#include "museum/museum_view.hpp"
#include "online/model/ad_unlock_system.hpp"
#include "ruins/model/game_info.hpp"
#include "ruins/model/ruins_rules.hpp"
#include "ui/art_kit.hpp"
#include "ui/audio_manager.hpp"
#include "ui/button_sound.hpp"
#include "ui/click_detector.hpp"
#include "ui/global_hint_manager.hpp"
#include "ui/shell_style.hpp"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vec2;

namespace {

// Kept outside MuseumUI, so screens can be attached before the museum scene exists and stay
// attached when it is rebuilt. Being a local static, it is ready even when other start-up code
// uses it first.
std::map<std::string, std::function<void()>>& Screens() {
    static std::map<std::string, std::function<void()>> screens;
    return screens;
}

Ref<MuseumUI>& CurrentRef() {
    static Ref<MuseumUI> current;
    return current;
}

// The variable exists only for its initializer, which registers the hook. A reset of the game
// stage empties the table and drops the view's two callbacks, so nothing from an earlier game is
// called.
[[maybe_unused]] const bool kReset = engine::AddResetHook(engine::ResetStage::Game, [] {
    Screens().clear();
    MuseumViewControl::tryArrivalDialogues = nullptr;
    MuseumViewControl::checkLogin = nullptr;
});

// Every button the screens attach to: hidden until then.
constexpr const char* kAttachable[] = {"LeaderboardBtn", "ArchivesBtn", "WishBtn", "PlayerDetailsBtn"};

// Searches depth first and includes the root itself. With duplicate names the first in child order
// wins; a null root gives null.
GameObject* FindDeep(GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->name() == name) return root;
    for (std::size_t i = 0; i < root->childCount(); ++i)
        if (GameObject* o = FindDeep(root->GetChild(i), name)) return o;
    return nullptr;
}

// Does nothing for a null button or one without a label.
void SetLabel(engine::Button* b, const std::string& text) {
    if (engine::Text* t = b ? shell::ButtonLabel(b) : nullptr) t->SetText(text);
}

}  // namespace

// ---- MuseumUI ----

MuseumUI* MuseumUI::Current() { return CurrentRef().get(); }

// An empty function detaches the button, and a second attach under the same name replaces the
// first. If a museum screen is alive it changes at once; otherwise the table is read when the next
// one starts.
void MuseumUI::AttachScreen(const std::string& buttonName, std::function<void()> open) {
    if (open)
        Screens()[buttonName] = std::move(open);
    else
        Screens().erase(buttonName);
    if (MuseumUI* ui = Current()) ui->ApplyScreens();
}

bool MuseumUI::HasScreen(const std::string& buttonName) { return Screens().contains(buttonName); }

void MuseumUI::DetachAllScreens() {
    Screens().clear();
    if (MuseumUI* ui = Current()) ui->ApplyScreens();
}

// Brings the attachable buttons in line with the table and the current view. It can run any number
// of times, and does so after each attach and each view switch. The search starts at the parent,
// because the buttons may sit beside this object and not under it.
void MuseumUI::ApplyScreens() {
    GameObject* scene = gameObject()->parent() ? gameObject()->parent() : gameObject();
    auto* view = MuseumViewControl::Instance();
    const bool map = view && view->IsMapView();
    auto hallOnlyButton = [this](GameObject* o) {
        return std::any_of(hallOnly.begin(), hallOnly.end(),
                           [o](const Ref<GameObject>& h) { return h == o; });
    };
    for (const char* name : kAttachable) {
        GameObject* o = FindDeep(scene, name);
        if (!o) continue;
        auto* b = o->GetComponent<engine::Button>();
        if (!b) continue;
        // Without this, each call would add one more listener and a click would open the screen
        // several times. It also drops listeners added to these buttons by anyone else.
        b->onClick.RemoveAllListeners();
        auto it = Screens().find(name);
        if (it != Screens().end()) {
            std::string key = name;
            // The name is looked up again at the click, so the listener follows a later change of
            // the table and does nothing after a detach.
            b->onClick.AddListener([key] {
                if (auto found = Screens().find(key); found != Screens().end()) found->second();
            });
        }
        // The side buttons belong to the hall: attached or not, the world map hides them.
        o->SetActive(it != Screens().end() && !(map && hallOnlyButton(o)));
    }
}

// The latest screen to wake becomes the current one.
void MuseumUI::Awake() { CurrentRef() = this; }

// Runs once the scene's other objects can be found by name, and ends in the hall view with all
// values filled in.
void MuseumUI::Start() {
    // The scene's corner settings button joins the side column, so that the top strip keeps the
    // whole width; this screen's own settings button then stays out of sight.
    if (GameObject* corner = GameObject::Find("MuseumScene/SettingsCanvas/SettingsBtn")) {
        engine::RectOf(corner)->Place({1, 1}, {-40, -230}, {132, 132}, {1, 1});
        if (auto* img = corner->GetComponent<engine::Image>()) img->cornerRadius = 66;
        if (settingsBtn) settingsBtn->gameObject()->SetActive(false);
        // The hidden settings button must also leave the hall-only list, or the next
        // ShowView(false), just below, would switch it on again.
        hallOnly.erase(std::remove_if(hallOnly.begin(), hallOnly.end(),
                                      [this](const Ref<GameObject>& o) {
                                          return settingsBtn && o == settingsBtn->gameObject();
                                      }),
                       hallOnly.end());
    }
    // The backpack button joins the screen after it is built; on the world map it opens the
    // backpack alone.
    if (!backpackBtn)
        if (GameObject* o = gameObject()->FindChild("BackpackBtn"))
            backpackBtn = o->GetComponent<engine::Button>();
    if (backpackBtn) {
        // Whatever the button did before is replaced, so that a click goes through OnBackpackBtn
        // alone.
        backpackBtn->onClick.RemoveAllListeners();
        Ref<MuseumUI> self(this);
        backpackBtn->onClick.AddListener([self] {
            if (self) self->OnBackpackBtn();
        });
    }
    ApplyScreens();
    ShowView(false);
    Refresh();
}

// Subscribes to everything that changes a shown value. The Refresh at the end catches up on events
// missed while the screen was disabled.
void MuseumUI::OnEnable() {
    EventHandler::UpdateBoothEvent.Subscribe(this, &MuseumUI::OnMuseumEvent);
    EventHandler::UpdateSealValueEvent.Subscribe(this, &MuseumUI::OnMuseumEvent);
    EventHandler::UpdatePlayerInfoEvent.Subscribe(this, &MuseumUI::OnPlayerEvent);
    EventHandler::TodayTaskUpdateEvent.Subscribe(this, &MuseumUI::TodayTaskUpdateEvent);
    EventHandler::AfterSceneLoadEvent.Subscribe(this, &MuseumUI::Refresh);
    EventHandler::OnAdUnlockChanged.Subscribe(this, &MuseumUI::OnAdUnlockChanged);
    EventHandler::OnPrivilegeChanged.Subscribe(this, &MuseumUI::OnPrivilegeChanged);
    Refresh();
}

// Must mirror OnEnable line by line: a subscription left behind would call into a disabled or
// destroyed screen.
void MuseumUI::OnDisable() {
    EventHandler::UpdateBoothEvent.Unsubscribe(this, &MuseumUI::OnMuseumEvent);
    EventHandler::UpdateSealValueEvent.Unsubscribe(this, &MuseumUI::OnMuseumEvent);
    EventHandler::UpdatePlayerInfoEvent.Unsubscribe(this, &MuseumUI::OnPlayerEvent);
    EventHandler::TodayTaskUpdateEvent.Unsubscribe(this, &MuseumUI::TodayTaskUpdateEvent);
    EventHandler::AfterSceneLoadEvent.Unsubscribe(this, &MuseumUI::Refresh);
    EventHandler::OnAdUnlockChanged.Unsubscribe(this, &MuseumUI::OnAdUnlockChanged);
    EventHandler::OnPrivilegeChanged.Unsubscribe(this, &MuseumUI::OnPrivilegeChanged);
}

void MuseumUI::OnPlayerEvent(PlayerInfo&) {
    // The forecast depends on the curator's days, so it follows the player record too.
    if (MuseumInfo* m = GameData::museumInfo()) UpdateMuseumInfoUI(*m);
}

// Fills in everything that does not depend on a view switch. Without a museum record the seal and
// coin texts keep their old values, but the days, the red point and the right button are still
// updated.
void MuseumUI::Refresh() {
    if (MuseumInfo* m = GameData::museumInfo()) UpdateMuseumInfoUI(*m);
    if (operatingDaysText) operatingDaysText->SetText(hub_text::OperatingDays(MuseumInfo::OperatingDays()));
    OnAdUnlockChanged();
    PaintRightButton();
}

// The forecast combines the days survived with the museum's stage bonus and total seal level.
// Without a player it counts as day 0, and the coin text is left alone.
void MuseumUI::UpdateMuseumInfoUI(MuseumInfo& museum) {
    UpdateScoreAndInterest();
    const PlayerInfo* player = GameData::player();
    const int days = player ? player->SurvivalDays() : 0;
    const float net = PlayerInfo::CalculateDailySealChange(days, museum.GetStageSealBonusCoefficient(),
                                                           museum.GetTotalSealLevel())
                          .NetChange;
    if (sealText) sealText->SetText(hub_text::Seal(museum.sealValue, Settings::maxSealValue));
    UpdateSealNetChangeText(net, forecastText.get());
    if (sealBar) {
        auto* rt = engine::RectOf(sealBar->gameObject());
        // Only the width follows the seal's share of the maximum; the height is kept as laid out.
        rt->sizeDelta = {hub_text::BarWidth(museum.sealValue, Settings::maxSealValue, barImageMaxWidth),
                         rt->sizeDelta.y};
    }
    // The fraction is cut off before formatting, so 1999.9 coins go in as 1999 and never show more
    // than the player has.
    if (coinText && player) coinText->SetText(museum_text::N0(std::trunc(player->coin)));
    if (operatingDaysText) operatingDaysText->SetText(hub_text::OperatingDays(MuseumInfo::OperatingDays()));
}

void MuseumUI::UpdateScoreAndInterest() {
    MuseumInfo* m = GameData::museumInfo();
    if (!m) return;
    if (scoreText) scoreText->SetText(hub_text::ScoreSprites(m->GetTotalEquipmentScore()));
    if (incomeText) incomeText->SetText(hub_text::Income(m->SettleBoothInterest()));
}

// The outline changes with the sign: a negative change gets the light, wider rim, while zero and
// gains get the dark one. Both values are set each time, so a label returns to normal after a
// loss.
void MuseumUI::UpdateSealNetChangeText(float netChange, engine::Text* label) {
    if (!label) return;
    label->SetText(hub_text::Forecast(netChange));
    // The loss's dark red reads on the ink strip only with a light rim.
    label->outlineColor = netChange < 0 ? theme::kParchmentDim : theme::kInk;
    label->outlineWidth = netChange < 0 ? 3.0f : 2.0f;
}

void MuseumUI::UpdateWorldMapName(const std::string& mapName) {
    if (mapNameText) mapNameText->SetText(mapName);
}

// On the map the right button means going back and does not depend on the task. Coming back
// repaints it through ShowView, so no change is lost.
void MuseumUI::TodayTaskUpdateEvent() {
    if (auto* view = MuseumViewControl::Instance(); !view || !view->IsMapView()) PaintRightButton();
}

void MuseumUI::OnAdUnlockChanged() {
    if (wishRedPoint) wishRedPoint->SetActive(AdUnlockSystem::Instance().HasUnfinishedTask());
}

void MuseumUI::OnPrivilegeChanged() {}

// The view decides first and the task second. Without a view control the screen counts as being in
// the hall.
void MuseumUI::PaintRightButton() {
    if (!rightBtn) return;
    auto* view = MuseumViewControl::Instance();
    if (view && view->IsMapView()) {
        SetLabel(rightBtn.get(), "返回");
        shell::PaintButton(rightBtn.get(), shell::ButtonKind::Secondary);
        return;
    }
    const MuseumInfo* m = GameData::museumInfo();
    const bool done = m && m->todayTaskIsComplete;
    SetLabel(rightBtn.get(), "休整");
    // Today's task is done: the rest button lights up as the screen's main action.
    shell::PaintButton(rightBtn.get(), done ? shell::ButtonKind::Primary : shell::ButtonKind::Secondary);
}

// Changes only what is visible, not the view itself. MuseumViewControl must already have been
// switched, because PaintRightButton and ApplyScreens ask it and not the parameter.
void MuseumUI::ShowView(bool map) {
    for (auto& o : hallOnly)
        if (o) o->SetActive(!map);
    for (auto& o : mapOnly)
        if (o) o->SetActive(map);
    const MuseumInfo* m = GameData::museumInfo();
    const bool explored = m && m->todayHasBeenExplored;
    if (centreBtn) {
        // In the hall the button leads to the map and always shows. On the map it sets out, and
        // once today's exploration is done it gives way to the explored text.
        centreBtn->gameObject()->SetActive(!map || !explored);
        SetLabel(centreBtn.get(), map ? "出发" : "世界");
    }
    if (exploredText) exploredText->gameObject()->SetActive(map && explored);
    // Comes after the two lists, so the backpack stays reachable in both views even if one of them
    // contains it.
    if (backpackBtn) backpackBtn->gameObject()->SetActive(true);
    if (GameObject* labels =
            gameObject()->parent() ? gameObject()->parent()->FindChild("WorldMapUI") : nullptr)
        labels->SetActive(map);
    if (auto* info =
            gameObject()->parent() ? gameObject()->parent()->FindChild("MuseumPlayerInfoUI") : nullptr)
        if (auto* panel = info->GetComponent<MuseumPlayerInfoUI>()) panel->PlaceAtTop(map);
    if (map)
        if (MapManager* maps = MapManager::Instance())
            if (PlayerInfo* p = GameData::player()) {
                // The selection is resolved to a map id before the name is looked up. An id
                // without details clears the name.
                const int id = maps->ResolveSelectedMap(*p);
                const MapDetails* d = ConfigManager::Instance().MapConfigs.GetMapDetailsByCode(id);
                UpdateWorldMapName(d ? d->mapName : "");
                maps->Refresh();
            }
    PaintRightButton();
    // Has to come last: the hall-only loop above switches on buttons that have no screen attached,
    // and this hides them again.
    ApplyScreens();
}

// Without a scene controller there is nothing to fade with, so the switch goes on at once and
// still completes.
engine::Routine MuseumUI::Fade(bool out) {
    SceneControllerManager* scenes = SceneControllerManager::Instance();
    if (!scenes) co_return;
    if (out)
        co_await scenes->FadeOut(fadeDuration);
    else
        co_await scenes->FadeIn(fadeDuration);
}

// Everything changes behind the faded screen, with the view control first because ShowView relies
// on it. The extra frame lets the new layout settle before the fade in.
engine::Routine MuseumUI::ToWorldMap() {
    co_await Fade(true);
    if (auto* view = MuseumViewControl::Instance()) view->GoMapView();
    if (auto* avatar = LobbyPlayer::Instance()) avatar->MoveToWorldMapArea(true);
    ShowView(true);
    co_await engine::NextFrame{};
    co_await Fade(false);
}

// Same order as ToWorldMap: fade out, switch the view control, then repaint, wait a frame and fade
// in.
engine::Routine MuseumUI::ToMuseum() {
    co_await Fade(true);
    if (auto* view = MuseumViewControl::Instance()) view->GoMuseumView();
    ShowView(false);
    co_await engine::NextFrame{};
    co_await Fade(false);
}

// One button with two meanings: in the hall it starts the switch to the map, on the map it sets
// out. Presses are ignored during a running switch and after setting out has begun.
void MuseumUI::OnCentreBtn() {
    if (switching_.IsRunning() || settingOut_) return;
    auto* view = MuseumViewControl::Instance();
    if (!view || !view->IsMapView()) {
        switching_ = StartRoutine(ToWorldMap());
        return;
    }
    MuseumInfo* m = GameData::museumInfo();
    Inventory* backpack = GameData::GetPlayerInventory();
    if (!m) return;
    // The button is normally hidden by now, but it may still be on screen if the day's state
    // changed after the last ShowView.
    if (m->todayHasBeenExplored) {
        if (auto* audio = AudioManager::Instance()) audio->PlaySFX("dianji");
        engine::Log::Info(kExploredText);
        if (auto* hints = GlobalHintManager::Instance()) hints->ShowHint(kExploredText);
        return;
    }
    // A missing backpack is treated like an empty one. Only a backpack with something in it asks
    // for confirmation.
    if (!backpack || backpack->GetOccupiedCellCount() == 0) {
        StartExpored();
        return;
    }
    if (auto* hints = GlobalHintManager::Instance()) {
        // The popup can outlive this screen, so its answer goes through a Ref. Without a hint
        // manager no question can be asked and the player stays in the museum.
        Ref<MuseumUI> self(this);
        hints->ShowBoxPopup(
            kBackpackNotEmpty, "提醒", "取消", [] {}, "确定",
            [self] {
                if (self) self->StartExpored();
            });
    }
}

// Returns false before anything is changed if the services, the save or a valid map is missing.
// After that point it runs through to the scene change.
bool MuseumUI::StartExpored() {
    if (settingOut_) return false;
    SaveLoadManager* saves = SaveLoadManager::Instance();
    PlayerInfo* player = GameData::player();
    MapManager* maps = MapManager::Instance();
    if (!saves || !player || !GameData::Save() || !maps) return false;
    const int mapId = maps->ResolveSelectedMap(*player);
    const MapDetails* map = ConfigManager::Instance().MapConfigs.GetMapDetailsByCode(mapId);
    if (!map) {
        engine::Log::Warning("[出发] 没有可以前往的地图");
        if (auto* hints = GlobalHintManager::Instance()) hints->ShowHint("没有可以前往的地图");
        return false;
    }
    // Blocks both main buttons, so a second press during the fade cannot create another run.
    settingOut_ = true;
    if (centreBtn) centreBtn->interactable = false;
    if (auto* audio = AudioManager::Instance()) audio->PlaySFX("chufa");
    saves->CreateNewGameInfo(mapId, *player);
    // The run exists only after CreateNewGameInfo, so its first log entry has to be written here,
    // before the save.
    if (GameInfo* run = GameData::gameInfo())
        AddExploreLog(run->ExploreLogData(), ExploreLogType::EnterArea, map->mapName);
    player->behaviorStatus = PlayerBehaviorStatus::探索;
    // Saved after the run, the log entry and the new status are in place, and before the scene
    // changes, so the stored game already counts as exploring.
    saves->SaveCurrentGame();
    engine::Log::InfoF("[出发] 前往{0}（地图 {1}）", map->mapName, mapId);
    if (auto* scenes = SceneControllerManager::Instance()) scenes->FadeAndLoadScene("GameScene");
    return true;
}

// On the map it goes back to the hall. In the hall it only passes the wish to rest on to the
// avatar, which handles the rest of it.
void MuseumUI::OnRightBtn() {
    if (switching_.IsRunning() || settingOut_) return;
    auto* view = MuseumViewControl::Instance();
    if (view && view->IsMapView()) {
        switching_ = StartRoutine(ToMuseum());
        return;
    }
    if (auto* avatar = LobbyPlayer::Instance()) avatar->AskRest();
}

void MuseumUI::OnBackpackBtn() {
    auto* inventory = InventoryUIManager::Instance();
    // Leaves before the view is disabled; otherwise the hall would stop responding with no
    // backpack open.
    if (!inventory) return;
    auto* view = MuseumViewControl::Instance();
    if (view) view->IsDisabled = true;
    // Tells the inventory which view it was opened from; without a view control that is the hall.
    inventory->OpenFromMuseum(view && view->IsMapView());
}

// ---- MuseumPlayerInfoUI ----

void MuseumPlayerInfoUI::OnEnable() {
    EventHandler::UpdatePlayerInfoEvent.Subscribe(this, &MuseumPlayerInfoUI::OnPlayer);
    EventHandler::UpdateSanUIEvent.Subscribe(this, &MuseumPlayerInfoUI::UpdateSanUIEvent);
    EventHandler::AfterSceneLoadEvent.Subscribe(this, &MuseumPlayerInfoUI::OnAfterLoad);
    // Fills the panel at once, since events sent while it was disabled did not reach it.
    OnAfterLoad();
}

// Removes the same three subscriptions that OnEnable adds; keep the two lists matched.
void MuseumPlayerInfoUI::OnDisable() {
    EventHandler::UpdatePlayerInfoEvent.Unsubscribe(this, &MuseumPlayerInfoUI::OnPlayer);
    EventHandler::UpdateSanUIEvent.Unsubscribe(this, &MuseumPlayerInfoUI::UpdateSanUIEvent);
    EventHandler::AfterSceneLoadEvent.Unsubscribe(this, &MuseumPlayerInfoUI::OnAfterLoad);
}

void MuseumPlayerInfoUI::OnAfterLoad() {
    if (PlayerInfo* p = GameData::player()) UpdatePlayerInfo(*p);
}

// The sanity value goes through the event handler's own method, so text and bar are painted in one
// place whichever event arrives.
void MuseumPlayerInfoUI::UpdatePlayerInfo(PlayerInfo& p) {
    UpdateSanUIEvent(p.sanValue);
    if (coinText) coinText->SetText(museum_text::N0(std::trunc(p.coin)));
    if (daysText) daysText->SetText(std::to_string(p.SurvivalDays()) + "天");
    if (levelText) levelText->SetText(hub_text::LevelDesName(p.GetLevelDes()));
    if (capacityText) {
        const int used = p.inventory.GetOccupiedCellCount();
        // Shows used cells against the whole grid: 7 used cells in a 6 by 5 backpack read "7/30".
        capacityText->SetText(std::to_string(used) + "/" +
                              std::to_string(p.inventory.width * p.inventory.height));
    }
}

// The event carries only the current value, so the maximum is read from the player record. Without
// a player it is 0, and a value of 80 would read "80/0".
void MuseumPlayerInfoUI::UpdateSanUIEvent(int value) {
    const PlayerInfo* p = GameData::player();
    const int max = p ? p->maxSanValue : 0;
    if (sanText) sanText->SetText(std::to_string(value) + "/" + std::to_string(max));
    if (sanBar) {
        auto* rt = engine::RectOf(sanBar->gameObject());
        rt->sizeDelta = {
            hub_text::BarWidth(static_cast<float>(value), static_cast<float>(max), barImageMaxWidth),
            rt->sizeDelta.y};
    }
}

// Anchor and pivot move together, so the offset counts from the chosen edge: 24 below the top on
// the map, 226 above the bottom in the hall. The size is read first and passed back unchanged.
void MuseumPlayerInfoUI::PlaceAtTop(bool top) {
    auto* rt = engine::RectOf(gameObject());
    const Vec2 size = rt->sizeDelta;
    if (top)
        rt->Place({0.5f, 1}, {0, -24}, size, {0.5f, 1});
    else
        rt->Place({0.5f, 0}, {0, 226}, size, {0.5f, 0});
}

// ---- PanelSlide ----

float PanelSlide::Progress(float elapsed, float time) {
    // A time of zero or less, or one that is not a number, counts as finished, which also avoids
    // the division.
    if (!(time > 0)) return 1;
    // Fast at first and slowing towards the end: halfway through the time the value is sin(45
    // degrees), about 0.71. The min keeps a late frame from running past the peak and back down.
    return std::sin(std::numbers::pi_v<float> / 2 * std::min(1.0f, elapsed / time));
}

// The laid-out positions are remembered as the places of rest, so they must be right before this
// runs. The panel starts open and the tab waits one screen height above.
void PanelSlide::Awake() {
    if (panel) panelStart_ = panel->anchoredPosition;
    if (tab) {
        tabStart_ = tab->anchoredPosition;
        tab->anchoredPosition = {tabStart_.x, tabStart_.y + screenHeight};
    }
    Ref<PanelSlide> self(this);
    if (packUpBtn)
        packUpBtn->onClick.AddListener([self] {
            if (self) self->PackUp();
        });
    if (expandBtn)
        expandBtn->onClick.AddListener([self] {
            if (self) self->Expand();
        });
}

// Sends the panel up out of view and brings the tab down to its place; Expand does the reverse.
void PanelSlide::PackUp() {
    packedUp_ = true;
    // Two slides at once would both write the same positions. The new one starts from wherever the
    // old one stopped, so turning back midway does not jump.
    if (slide_.IsRunning()) StopRoutine(slide_);
    slide_ = StartRoutine(Slide({panelStart_.x, panelStart_.y + screenHeight}, tabStart_));
}

void PanelSlide::Expand() {
    packedUp_ = false;
    if (slide_.IsRunning()) StopRoutine(slide_);
    slide_ = StartRoutine(Slide(panelStart_, {tabStart_.x, tabStart_.y + screenHeight}));
}

// Moves both parts with the same progress from where they are now. The start points are read once,
// before the first frame.
engine::Routine PanelSlide::Slide(Vec2 panelTo, Vec2 tabTo) {
    const Vec2 panelFrom = panel ? panel->anchoredPosition : Vec2{};
    const Vec2 tabFrom = tab ? tab->anchoredPosition : Vec2{};
    auto place = [this](engine::RectTransform* rt, Vec2 from, Vec2 to, float a) {
        if (!rt) return;
        const float len = Vec2::Distance(from, to);
        // A part already at its target has no direction, and dividing by a zero length would give
        // invalid positions.
        const Vec2 dir = len > 0 ? Vec2{(to.x - from.x) / len, (to.y - from.y) / len} : Vec2{};
        // A push along the direction of travel that is zero at both ends. Halfway over 1000 units
        // with an overshoot of 40 it adds 0.5 * 40 * 1 = 20, giving 520.
        const float extra = a * overshoot * std::sin(std::numbers::pi_v<float> * a);
        rt->anchoredPosition = {from.x + (to.x - from.x) * a + dir.x * extra,
                                from.y + (to.y - from.y) * a + dir.y * extra};
    };
    float elapsed = 0;
    // The first pass places both parts at their start, and time is added only after a frame has
    // passed. An animTime of 0 skips the loop.
    while (elapsed < animTime) {
        const float a = Progress(elapsed, animTime);
        place(panel.get(), panelFrom, panelTo, a);
        place(tab.get(), tabFrom, tabTo, a);
        co_await engine::NextFrame{};
        elapsed += engine::Time::deltaTime();
    }
    // The loop ends before progress reaches 1, so the exact targets are set here.
    if (panel) panel->anchoredPosition = panelTo;
    if (tab) tab->anchoredPosition = tabTo;
}

// ---- MuseumWorldSpaceCanvasUI ----

void MuseumWorldSpaceCanvasUI::LateUpdate() {
    // Checked every frame, so the button follows both attached screens and view switches without
    // needing an event for either.
    auto* view = MuseumViewControl::Instance();
    if (button) button->SetActive(MuseumUI::HasScreen("PlayerDetailsBtn") && (!view || !view->IsMapView()));
}
