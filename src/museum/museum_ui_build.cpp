// Puts the museum screen, the player panel, the camera control, the world map and the curator's
// avatar into "MuseumScene".
#include "core/model/settings.hpp"
#include "engine/anim/figure_animation.hpp"
#include "engine/render/world.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/world_anchor.hpp"
#include "museum/booth_place_ui.hpp"
#include "museum/lobby_player.hpp"
#include "museum/map_manager.hpp"
#include "museum/museum_ui.hpp"
#include "museum/museum_view.hpp"
#include "ui/art_kit.hpp"
#include "ui/button_sound.hpp"
#include "ui/click_detector.hpp"
#include "ui/global_hint_manager.hpp"
#include "ui/shell_style.hpp"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::Vec2;

namespace {

// Sizes at the 1080 × 1920 reference.
constexpr float kSealBarWidth = 520;
// Used twice, and both uses must agree: Bar draws the San fill at this width, and the panel gets
// it as barImageMaxWidth in place of that field's default of 103. kSealBarWidth is paired the same
// way for the seal.
constexpr float kSanBarWidth = 300;
constexpr Vec2 kHome{0, 1.1f};  // the avatar's spot in the hall, by the entrance

// Positions count from the anchor corner, so labels under the top edge have a negative y and those
// by the right edge a negative x. Wrapping is switched off, which keeps a long value on one line
// rather than breaking it out of its row.
engine::Text* Label(GameObject* parent, std::string name, std::string text, float size, TextAnchor align,
                    Vec2 anchor, Vec2 pos, Vec2 box, Color colour = theme::kParchment) {
    auto* t = shell::Label(parent, std::move(name), std::move(text), size, align, colour);
    engine::RectOf(t->gameObject())->Place(anchor, pos, box);
    t->wrap = false;
    return t;
}

// Base for the icons, plates, bars and the red point. It turns raycastTarget off so that
// decoration doesn't take presses meant for what lies behind it; a shape that should stop them has
// to turn it on again, as Plate does.
engine::Image* Box(GameObject* parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size, Color fill,
                   float radius = 0, Vec2 pivot = {0.5f, 0.5f}) {
    GameObject* o = engine::ui::CreateUiObject(std::move(name), parent, false);
    engine::RectOf(o)->Place(anchor, pos, size, pivot);
    auto* img = o->AddComponent<engine::Image>();
    img->color = fill;
    img->cornerRadius = radius;
    img->raycastTarget = false;
    return img;
}

engine::Image* Icon(GameObject* parent, std::string name, art::Icon icon, Vec2 anchor, Vec2 pos, float size) {
    auto* img = Box(parent, std::move(name), anchor, pos, {size, size}, Color::White());
    // The sprite is requested at the same size as its box, in whole units, so an icon of 64 gets a
    // 64 sprite.
    img->sprite = art::IconSprite(icon, static_cast<int>(size));
    img->preserveAspect = true;
    return img;
}

// The strip's plate: ink with a brass edge and a warm top light.
engine::Image* Plate(GameObject* parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot) {
    auto* img = Box(parent, std::move(name), anchor, pos, size, theme::kPanelDeep.WithAlpha(238), 28, pivot);
    img->gradientTop = theme::kPanel.WithAlpha(238);
    img->borderWidth = theme::kEdgeWidth;
    img->borderColor = theme::kEdge;
    // A press or the wheel on a plate belongs to the screen, not to the hall behind it.
    img->raycastTarget = true;
    return img;
}

// A bar: its dark track and, as a left-anchored sibling, the fill that carries the name.
engine::Image* Bar(GameObject* parent, std::string name, Vec2 anchor, Vec2 leftAt, float width, float height,
                   Color fill) {
    // The track is 8 larger than the fill in both directions and the fill starts 4 further right,
    // which leaves a rim of 4 all round. For SanBar at x 372 and width 300, the track runs from
    // 372 to 680 and the fill from 376 to 676. Both have their pivot on the left edge, so a change
    // of the fill's width moves its right end and leaves the left one in place.
    auto* track = Box(parent, name + "Track", anchor, leftAt, {width + 8, height + 8},
                      Color{0x12, 0x0e, 0x0a, 240}, (height + 8) / 2, {0, 0.5f});
    track->borderWidth = 2;
    track->borderColor = theme::kEdge;
    // Moves the name away, so it has to come after the track, which still needs it for its own
    // name. The track is also created first so that the fill lies on top of it.
    auto* bar = Box(parent, std::move(name), anchor, {leftAt.x + 4, leftAt.y}, {width, height}, fill,
                    height / 2, {0, 0.5f});
    bar->gradientTop = Color::Lerp(fill, Color::White(), 0.35f);
    return bar;
}

// Goes through shell::TextButton for the look, then places the result and adds ButtonSound, so a
// button made here needs no sound wiring of its own. The return type is spelled engine::Button
// because this function's name hides the type's.
engine::Button* Button(GameObject* parent, std::string name, std::string text, Vec2 anchor, Vec2 pos,
                       Vec2 size, shell::ButtonKind kind = shell::ButtonKind::Primary,
                       Vec2 pivot = {0.5f, 0.5f}) {
    auto* b = shell::TextButton(parent, std::move(name), std::move(text), size, kind);
    engine::RectOf(b->gameObject())->Place(anchor, pos, size, pivot);
    b->gameObject()->AddComponent<ButtonSound>();
    return b;
}

// A round side button with a two-character caption, in the row under the top strip counted from
// the right (slot 0 is the corner's settings button): a column down the side would cover the
// right wall's padlock and its price.
engine::Button* SideButton(GameObject* parent, std::string name, std::string text, int slot) {
    // With the pivot at the top right, slots are 150 apart and 132 wide, leaving gaps of 18. Slot
    // 3 has its right edge at -40 - 450 = -490. The top strip ends at -20 - 172 = -192, so a row
    // at -230 clears it by 38.
    auto* b = Button(parent, std::move(name), std::move(text), {1, 1}, {-40 - 150.0f * slot, -230},
                     {132, 132}, shell::ButtonKind::Secondary, {1, 1});
    // Half of 132, which makes the square a circle; a change of the size needs a change here too.
    b->GetComponent<engine::Image>()->cornerRadius = 66;
    if (auto* t = shell::ButtonLabel(b)) t->fontSize = 38;
    return b;
}

// Hooks the view control to the scene's existing camera and tells the click detector about it.
// Without a "Main Camera" that has a Camera2D it returns early, and then neither the view control
// nor the detector's settings are made.
void BuildCamera(engine::Scene& scene) {
    GameObject* camObj = scene.Find("Main Camera");
    auto* cam = camObj ? camObj->GetComponent<engine::Camera2D>() : nullptr;
    if (!cam) return;
    const engine::Vector3 start = camObj->position();
    cam->orthographicSize = 10.5f;
    GameObject* centre = scene.CreateObject("GameCentre");
    // The follow point starts right under the camera, with z set to 0 so that it lies in the
    // hall's plane and not at the camera's depth.
    centre->SetPosition({start.x, start.y, 0});
    GameObject* o = scene.CreateObject("MuseumViewControl");
    // Kept inactive until the camera, follow point, views and both bounds are filled in, so that
    // the component isn't enabled with half of its fields empty.
    o->SetActive(false);
    auto* view = o->AddComponent<MuseumViewControl>();
    view->camera = cam;
    view->GameCentre = centre;
    view->Museum = scene.Find("Hall");
    view->Map = scene.Find("WorldMap", true);
    // The hall's floor and walls, and the chart.
    view->museumBounds = {{-7, -1.5f}, {-7, 11}, {7, 11}, {7, -1.5f}};
    // The chart fills the screen; the follow point may stray 0.3 units from its centre.
    const Vec2 c = MuseumViewControl::kMapCentre;
    // The inset is added to the 0.3 so that 0.3 is still left once the bounds are drawn in by it.
    // The corners below run clockwise from the bottom left, in the same order as museumBounds.
    const float r = MuseumViewControl::kBoundsInset + 0.3f;
    view->mapBounds = {{c.x - r, c.y - r}, {c.x - r, c.y + r}, {c.x + r, c.y + r}, {c.x + r, c.y - r}};
    o->SetActive(true);
    if (GameObject* d = scene.Find("ClickDetector"))
        if (auto* clicks = d->GetComponent<ClickDetector2D>()) {
            // Sharing one threshold keeps the two sides agreed on when a press has become a drag;
            // with different values the same movement could both pan the view and count as a
            // click.
            clicks->dragThreshold = MuseumViewControl::DRAG_THRESHOLD;
            // Looks the view control up at each call instead of capturing the local pointer, which
            // could outlive the object. With no live view control the answer is false, meaning the
            // hall.
            clicks->isWorldMapShown = [] {
                auto* v = MuseumViewControl::Instance();
                return v && v->IsMapView();
            };
        }
}

// Uses the scene's LobbyPlayer and its component if they are there and creates whichever is
// missing. The figure and the details button are made anew on each call, so this belongs in a
// scene's setup once.
void BuildAvatar(engine::Scene& scene, GameObject* canvas) {
    GameObject* o = scene.Find("LobbyPlayer");
    if (!o) o = scene.CreateObject("LobbyPlayer");
    auto* avatar = o->GetComponent<LobbyPlayer>();
    if (!avatar) avatar = o->AddComponent<LobbyPlayer>();
    GameObject* figObj = GameObject::Create("Figure", o);
    auto* fig = figObj->AddComponent<engine::FigureAnimation>();
    fig->SetFigure(art::CuratorFigure());
    fig->scale = 1.05f;
    avatar->skel = fig;
    // Set before MoveTo, which reads it as the target, so the avatar stands on its home spot from
    // the start.
    avatar->originalPlayerPos = {kHome.x, kHome.y, 0};
    avatar->MoveTo(avatar->originalPlayerPos, 1, 0);

    // The button over the avatar that opens the player's details.
    GameObject* holder = engine::ui::CreateUiObject("MuseumWorldSpaceCanvasUI", canvas, false);
    engine::RectOf(holder)->sizeDelta = {10, 10};
    auto* anchor = holder->AddComponent<engine::WorldAnchor>();
    // The anchor follows the avatar 1.55 units above its position: with the avatar at home, y 1.1,
    // that is y 2.65.
    anchor->Follow(o, {0, 1.55f});
    auto* ws = holder->AddComponent<MuseumWorldSpaceCanvasUI>();
    auto* b = Button(holder, "PlayerDetailsBtn", "馆主", {0.5f, 0.5f}, {0, 0}, {150, 72},
                     shell::ButtonKind::Secondary);
    if (auto* t = shell::ButtonLabel(b)) t->fontSize = 34;
    ws->button = b->gameObject();
    // Hides the button but leaves its holder active, because MuseumWorldSpaceCanvasUI sits on the
    // holder and needs its LateUpdate to keep running to manage the button.
    b->gameObject()->SetActive(false);
}

void BuildPlayerInfo(GameObject* canvas) {
    GameObject* root = engine::ui::CreateUiObject("MuseumPlayerInfoUI", canvas, false);
    // Inactive until the end of this function, so that the component's OnEnable finds its texts,
    // bar and button already assigned.
    root->SetActive(false);
    // The hall position: the bottom edge at 226 lies 26 above the centre button, which reaches
    // from 50 to 200.
    engine::RectOf(root)->Place({0.5f, 0}, {0, 226}, {1040, 190}, {0.5f, 0});
    auto* ui = root->AddComponent<MuseumPlayerInfoUI>();
    ui->barImageMaxWidth = kSanBarWidth;
    auto* plate = Plate(root, "Plate", {0.5f, 0.5f}, {0, 0}, {1040, 190}, {0.5f, 0.5f});
    // Stretching takes over from the size passed to Plate, so the backdrop keeps to the panel's
    // own rectangle.
    engine::RectOf(plate->gameObject())->StretchToParent();
    // Left: the curator's title and days.
    auto* level = Label(root, "LevelText", "", 50, TextAnchor::MiddleLeft, {0, 1}, {150, -52}, {240, 70});
    level->font = engine::FontFace::Serif;
    level->color = theme::kWarm;
    ui->levelText = level;
    Label(root, "DaysLabel", "存活", 34, TextAnchor::MiddleLeft, {0, 0}, {90, 50}, {120, 56},
          theme::kParchmentDim);
    ui->daysText = Label(root, "DaysText", "", 40, TextAnchor::MiddleLeft, {0, 0}, {200, 50}, {140, 56});
    // Middle: San with its bar and advert button, coins below.
    Icon(root, "SanIcon", art::Icon::San, {0, 1}, {330, -52}, 64);
    ui->sanBar = Bar(root, "SanBar", {0, 1}, {372, -52}, kSanBarWidth, 36, Color{0x4f, 0x9a, 0x8c});
    // Centred on the fill, not on the track's left edge: the fill starts at 376 and is 300 wide,
    // so its middle is 526. Moving or resizing the bar means working this out again.
    ui->sanText = Label(root, "SanText", "", 34, TextAnchor::MiddleCenter, {0, 1}, {526, -52}, {300, 50});
    ui->sanText->outlineWidth = 2;
    ui->sanText->outlineColor = theme::kInk;
    auto* sanBtn = Button(root, "SanBtn", "+", {0, 1}, {736, -52}, {70, 70}, shell::ButtonKind::Primary);
    sanBtn->GetComponent<engine::Image>()->cornerRadius = 35;
    sanBtn->onClick.AddListener([] {
        // The San offer belongs to the adverts; its screen opens through the hint manager.
        if (auto* hints = GlobalHintManager::Instance()) hints->OpenRewardUI();
    });
    ui->sanBtn = sanBtn;
    Icon(root, "CoinIcon", art::Icon::Coin, {0, 0}, {330, 50}, 64);
    ui->coinText =
        Label(root, "CoinText", "", 42, TextAnchor::MiddleLeft, {0, 0}, {520, 50}, {320, 60}, theme::kWarm);
    // Right: how full the backpack is.
    Label(root, "CapacityLabel", "背包", 34, TextAnchor::MiddleCenter, {1, 1}, {-120, -52}, {180, 56},
          theme::kParchmentDim);
    ui->capacityText =
        Label(root, "CapacityText", "", 44, TextAnchor::MiddleCenter, {1, 0}, {-120, 50}, {200, 60});
    root->SetActive(true);
}

void BuildMuseumUI(GameObject* canvas) {
    GameObject* root = engine::ui::CreateUiObject("MuseumUI", canvas);
    // Stays inactive while the children are built, so that MuseumUI wakes with its references and
    // its hallOnly and mapOnly lists complete.
    root->SetActive(false);
    auto* manager = root->AddComponent<MuseumUIManager>();
    auto* ui = root->AddComponent<MuseumUI>();
    ui->barImageMaxWidth = kSealBarWidth;

    // ---- the top strip (hall): seal, forecast, score, income, days ----
    auto* strip = Plate(root, "TopStrip", {0.5f, 1}, {0, -20}, {1040, 172}, {0.5f, 1});
    // The plate is a sibling of the texts and icons drawn over it, not their parent. Hiding it
    // would leave them on screen, which is why the strip's parts are entered in hallOnly one by
    // one.
    ui->hallOnly.push_back(strip->gameObject());
    std::vector<GameObject*> seal;
    seal.push_back(Icon(root, "SealIcon", art::Icon::Seal, {0, 1}, {86, -70}, 72)->gameObject());
    seal.push_back(
        engine::RectOf(Bar(root, "SealBar", {0, 1}, {136, -70}, kSealBarWidth, 44, Color{0x8c, 0x6b, 0x3e})
                           ->gameObject())
            ->gameObject());
    // Relies on the bar's fill being the last entry in the vector, so it must stay ahead of the
    // next push_back.
    ui->sealBar = seal.back()->GetComponent<engine::Image>();
    // Bar returns just the fill; its track has to be fetched by the derived name, or it would stay
    // behind as an empty groove when the hall is hidden.
    seal.push_back(root->FindChild("SealBarTrack"));
    // Centred on the seal fill, which runs from 140 to 660, hence x 400.
    auto* sealText = Label(root, "SealText", "", 40, TextAnchor::MiddleCenter, {0, 1}, {400, -70}, {400, 56});
    sealText->font = engine::FontFace::Serif;
    sealText->outlineWidth = 2;
    sealText->outlineColor = theme::kInk;
    ui->sealText = sealText;
    seal.push_back(sealText->gameObject());
    seal.push_back(Label(root, "ForecastLabel", "明日", 32, TextAnchor::MiddleRight, {0, 1}, {760, -70},
                         {90, 50}, theme::kParchmentDim)
                       ->gameObject());
    auto* forecast =
        Label(root, "ForecastText", "", 44, TextAnchor::MiddleLeft, {0, 1}, {890, -70}, {160, 56});
    forecast->outlineWidth = 2;
    forecast->outlineColor = theme::kInk;
    ui->forecastText = forecast;
    seal.push_back(forecast->gameObject());
    for (GameObject* o : seal) ui->hallOnly.push_back(o);

    ui->hallOnly.push_back(Label(root, "ScoreLabel", "评分", 32, TextAnchor::MiddleLeft, {0, 1}, {100, -144},
                                 {100, 50}, theme::kParchmentDim)
                               ->gameObject());
    auto* score = Label(root, "ScoreText", "", 52, TextAnchor::MiddleLeft, {0, 1}, {300, -144}, {300, 56});
    score->spriteSheet = art::DigitSheet();
    ui->scoreText = score;
    ui->hallOnly.push_back(score->gameObject());
    ui->hallOnly.push_back(Icon(root, "IncomeIcon", art::Icon::Coin, {0, 1}, {500, -144}, 48)->gameObject());
    auto* income = Label(root, "IncomeText", "", 38, TextAnchor::MiddleLeft, {0, 1}, {620, -144}, {180, 56},
                         theme::kWarm);
    ui->incomeText = income;
    ui->hallOnly.push_back(income->gameObject());
    auto* days =
        Label(root, "OperatingDaysText", "", 38, TextAnchor::MiddleRight, {1, 1}, {-150, -144}, {240, 56});
    ui->operatingDaysText = days;
    ui->hallOnly.push_back(days->gameObject());
    // Coins are on the player panel; this label stays for scripts and older screens.
    auto* coin =
        Label(root, "CoinText", "", 38, TextAnchor::MiddleLeft, {0, 1}, {250, -110}, {220, 60}, theme::kWarm);
    ui->coinText = coin;
    // Hidden and kept out of both hallOnly and mapOnly, so that a change of view has no reason to
    // show it.
    coin->gameObject()->SetActive(false);

    // ---- the world map's name and the explored note ----
    auto* namePlate = Plate(root, "MapNamePlate", {0.5f, 1}, {0, -232}, {440, 100}, {0.5f, 1});
    ui->mapOnly.push_back(namePlate->gameObject());
    // The plate spans -232 to -332, so its middle, and the name's, is at -282.
    auto* mapName =
        Label(root, "MapNameText", "", 56, TextAnchor::MiddleCenter, {0.5f, 1}, {0, -282}, {420, 90});
    mapName->font = engine::FontFace::Serif;
    mapName->color = theme::kWarm;
    ui->mapNameText = mapName;
    ui->mapOnly.push_back(mapName->gameObject());

    // ---- side buttons (hall) ----
    // Direct children of the screen, so that their paths stay short; shown and hidden with the hall.
    ui->settingsBtn = SideButton(root, "SettingsBtn", "设置", 0);
    ui->settingsBtn->onClick.AddListener([] {
        if (auto* hints = GlobalHintManager::Instance()) hints->OpenSettingUI();
    });
    ui->leaderboardBtn = SideButton(root, "LeaderboardBtn", "排行", 1);
    ui->archivesBtn = SideButton(root, "ArchivesBtn", "档案", 2);
    ui->wishBtn = SideButton(root, "WishBtn", "许愿", 3);
    // A child of the wish button, so it disappears along with it. The radius of 15 is half the
    // side, which gives a round dot.
    auto* red = Box(ui->wishBtn->gameObject(), "RedPoint", {1, 1}, {-14, -14}, {30, 30}, theme::kDanger, 15);
    red->borderWidth = 2;
    red->borderColor = theme::kInk;
    ui->wishRedPoint = red->gameObject();
    for (auto* b :
         {ui->settingsBtn.get(), ui->leaderboardBtn.get(), ui->archivesBtn.get(), ui->wishBtn.get()})
        ui->hallOnly.push_back(b->gameObject());
    // These three start hidden because they have no action yet; the settings button is wired above
    // and stays visible. They are in hallOnly as well, so showing the hall must still leave out
    // those with no screen attached.
    for (auto* b : {ui->leaderboardBtn.get(), ui->archivesBtn.get(), ui->wishBtn.get()})
        b->gameObject()->SetActive(false);
    // Debug is tested twice: here, so that the button isn't created and debugBtn stays empty when
    // it is off, and again in the handler, so that a button already built does nothing once debug
    // is switched off.
    if (Settings::debug) {
        ui->debugBtn =
            Button(root, "DebugBtn", "GM", {0, 1}, {40, -230}, {132, 132}, shell::ButtonKind::Danger, {0, 1});
        ui->debugBtn->GetComponent<engine::Image>()->cornerRadius = 66;
        ui->debugBtn->onClick.AddListener([] {
            if (!Settings::debug) return;
            if (auto* hints = GlobalHintManager::Instance()) hints->OpenGMUI();
        });
        ui->hallOnly.push_back(ui->debugBtn->gameObject());
    }

    // ---- bottom buttons ----
    Ref<MuseumUI> self(ui);
    ui->centreBtn = Button(root, "CentreBtn", "世界", {0.5f, 0}, {0, 50}, {380, 150},
                           shell::ButtonKind::Primary, {0.5f, 0});
    ui->centreBtn->GetComponent<engine::Image>()->cornerRadius = 75;
    if (auto* t = shell::ButtonLabel(ui->centreBtn.get())) {
        t->fontSize = 60;
        t->font = engine::FontFace::Serif;
    }
    // The handler holds a Ref and tests it before the call, so a press does nothing if the screen
    // component is gone.
    ui->centreBtn->onClick.AddListener([self] {
        if (self) self->OnCentreBtn();
    });
    // Takes the centre button's place: the button spans 50 to 200 from the bottom, and the note is
    // centred at 125. It starts hidden so that the two don't overlap.
    auto* explored = Label(root, "ExploredText", MuseumUI::kExploredText, 40, TextAnchor::MiddleCenter,
                           {0.5f, 0}, {0, 125}, {460, 110}, theme::kParchmentDim);
    explored->gameObject()->SetActive(false);
    ui->exploredText = explored;
    ui->rightBtn =
        Button(root, "RightBtn", "休整", {1, 0}, {-40, 60}, {240, 130}, shell::ButtonKind::Secondary, {1, 0});
    ui->rightBtn->onClick.AddListener([self] {
        if (self) self->OnRightBtn();
    });
    manager->bottomBar = ui->rightBtn->gameObject();
    root->SetActive(true);
}

}  // namespace

namespace museum_ui {

// Order matters here. The camera step looks up the hall, the world map and the click detector by
// name, so they must exist by then, and the canvas children stack in the order they are created.
void Build(engine::Scene& scene, GameObject* canvas) {
    world_map::Build(scene, canvas);
    BuildCamera(scene);
    BuildAvatar(scene, canvas);
    // The player panel lies under the museum screen, so that the placement panel covers it.
    BuildPlayerInfo(canvas);
    BuildMuseumUI(canvas);
}

}  // namespace museum_ui
