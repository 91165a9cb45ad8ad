/*
 * Fills a panel of labels from the saved game and eases a gauge to the forecast seal change. Build
 * wires the widgets while the tree is inactive and then shows it; Start sets up the slider and
 * does the first refresh, and later enables do the rest. UpdateUI computes one forecast, which
 * feeds the recovery label, the change label and the gauge. The slider's value, with 0.5 as no
 * change, is the gauge's only position state: SmoothSlider moves it and PlaceChangeBar draws the
 * bar from it.
 */
#include "museum/player_info_ui.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "core/player/death_leaderboard.hpp"
#include "core/player/player_info.hpp"
#include "core/save/game_data.hpp"
#include "core/save/museum_info.hpp"
#include "engine/runtime/time.hpp"
#include "engine/ui/ui_build.hpp"
#include "museum/model/museum_text.hpp"
#include "museum/model/record_screens_text.hpp"
#include "ui/art_kit.hpp"
#include "ui/button_sound.hpp"
#include "ui/input_lock.hpp"
#include "ui/shell_style.hpp"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::Vec2;

namespace ps = player_screen;

void PlayerInfoUI::Start() {
    // A second run would add a second close listener.
    if (started_) return;
    started_ = true;
    if (auto* s = slider.get()) {
        s->minValue = 0;
        s->maxValue = 1;
        // Begins at the middle, so the first sweep grows out of no change.
        s->SetValueWithoutNotify(0.5f);
    }
    if (auto* b = closeBtn.get()) {
        // The listener tests the Ref before using it instead of holding a bare this. Closing only
        // deactivates the screen, so it can be shown again.
        Ref<PlayerInfoUI> self(this);
        b->onClick.AddListener([self] {
            if (self) self->gameObject()->SetActive(false);
        });
    }
    UpdateUI();
}

void PlayerInfoUI::OnEnable() {
    // Keyed by this component and paired with OnDisable, so closing the screen also gives input
    // back.
    InputLock::Hold(this, true);
    // On the first enable the slider has no range or middle value yet, so that refresh is left to
    // Start.
    if (started_) UpdateUI();
}

void PlayerInfoUI::OnDisable() {
    InputLock::Hold(this, false);
    // SmoothSlider clears the flag only when it ends, so a screen hidden during a sweep clears it
    // here, and GaugeMoving does not stay true.
    moving_ = false;
}

void PlayerInfoUI::UpdateUI() {
    PlayerInfo* player = GameData::player();
    MuseumInfo* museum = GameData::museumInfo();
    // With no player or museum data the labels and gauge keep what they last showed.
    if (!player || !museum) return;
    const SealDailyResult f = PlayerInfo::CalculateDailySealChange(
        GameData::SurvivalDays(), museum->GetStageSealBonusCoefficient(), museum->GetTotalSealLevel());
    const DeathLeaderboard* board = GameData::deathLeaderboard();
    // The curator's ordinal is the recorded deaths plus one: three records make the fourth
    // curator, and a missing board counts as none, which makes the first.
    const std::size_t deaths = board ? board->records.size() : 0;
    // Skips a label that is not there, so the others still update.
    auto set = [](Ref<engine::Text>& t, const std::string& s) {
        if (auto* text = t.get()) text->SetText(s);
    };
    set(officeIndexText, fmt::format("第{0}任馆主", deaths + 1));
    set(survivalDaysText, fmt::format("生存{0}天", player->_survivalDays));
    set(playerLevelDesText, PlayerLevelDesName(player->GetLevelDes()));
    set(curSealValueText, ps::SealText(museum->sealValue));
    set(hpText, museum_text::DefaultFloat(player->TotalHp()));
    set(atkSpeedText, ps::UpToTwoDecimals(player->TotalAtkSpeed()));
    set(sealLevelText, ps::UpToTwoDecimals(museum->GetTotalSealLevel()));
    set(atkText, museum_text::DefaultFloat(player->TotalAtk()));
    set(SanText, std::to_string(player->sanValue));
    UpdateSealNetChangeText(f.DailyRecover, sealRecoverText.get());
    UpdateSealNetChangeText(f.NetChange, sliderSealNetChangeText.get());
    // The same net change as the label above, so the number and the bar agree in sign.
    UpdateSlider(f.NetChange);
}

// Shared by the recovery and net change labels, so both get the same sign colours and format; a
// null target is ignored.
void PlayerInfoUI::UpdateSealNetChangeText(float netChange, engine::Text* target) {
    if (target) target->SetText(ps::ColoredChange(netChange));
}

void PlayerInfoUI::UpdateSlider(float netChange) {
    // A sweep still running would write the slider in the same frames as the new one.
    StopRoutine(sliderRoutine_);
    const float target = ps::CalculateSliderValue(netChange);
    // The colour changes at once while the length eases, so on a change of sign the bar can show
    // the new colour on the old side until it crosses the middle. Exactly zero takes the neutral
    // colour.
    if (auto* fill = sliderFill.get())
        fill->color = netChange > 0   ? Color::Hex(ps::COLOR_POSITIVE)
                      : netChange < 0 ? Color::Hex(ps::COLOR_NEGATIVE)
                                      : theme::kParchmentDim;
    // Raised before the routine starts: with no slider, SmoothSlider clears it in its first step,
    // and setting it afterwards could undo that.
    moving_ = true;
    sliderRoutine_ = StartRoutine(SmoothSlider(target));
}

// Turns the slider's value into a bar with one end fixed at the middle. With the 760 wide gauge
// the track is 720: a value of 0.75 gives an offset of 180, so the bar is 180 wide and centred at
// 90; 0.25 gives the same width centred at -90.
void PlayerInfoUI::PlaceChangeBar() {
    engine::Slider* s = slider.get();
    engine::Image* bar = sliderFill.get();
    if (!s || !bar) return;
    auto* rt = engine::RectOf(bar->gameObject());
    // Held at zero for a slider narrower than 40, where a negative track would put the bar on the
    // wrong side.
    const float track = std::max(0.0f, engine::RectOf(s->gameObject())->sizeDelta.x - 40);
    const float offset = (s->value() - 0.5f) * track;
    rt->sizeDelta.x = std::abs(offset);
    rt->anchoredPosition.x = offset / 2;
}

// A linear sweep from where the slider stands now, so a refresh during a sweep carries on from the
// bar's current place. From 0.5 to 0.8, half the time gives 0.65.
engine::Routine PlayerInfoUI::SmoothSlider(float target) {
    engine::Slider* s = slider.get();
    if (!s) {
        moving_ = false;
        co_return;
    }
    const float start = s->value();
    float elapsed = 0;
    while (elapsed < ps::kGaugeSeconds) {
        elapsed += engine::Time::deltaTime();
        // Fetched again each frame, because the slider may be gone after a wait. The clamp below
        // matters on the last step, where elapsed usually passes the full time.
        if (auto* live = slider.get())
            live->SetValueWithoutNotify(start + std::clamp(elapsed / ps::kGaugeSeconds, 0.0f, 1.0f) *
                                                    (target - start));
        PlaceChangeBar();
        co_await engine::NextFrame{};
    }
    // Lands on the exact target, free of rounding from the steps.
    if (auto* live = slider.get()) live->SetValueWithoutNotify(target);
    PlaceChangeBar();
    moving_ = false;
}

namespace {

// Builds one row and returns its value text, empty until UpdateUI fills it. The text takes the
// given name and the row takes it with "Row" added, so the two can be told apart in the tree.
engine::Text* Stat(GameObject* parent, const char* name, const char* label, art::Icon icon, Vec2 pos) {
    auto* plate =
        shell::Box(parent, std::string(name) + "Row", {0.5f, 0.5f}, pos, {380, 96}, theme::kPanelDeep, 16);
    auto* pic = shell::Box(plate->gameObject(), "Icon", {0, 0.5f}, {52, 0}, {72, 72}, Color::White());
    pic->sprite = art::IconSprite(icon, art::kIconMedium);
    shell::TextAt(plate->gameObject(), "Label", label, {0, 0.5f}, {150, 0}, {110, 56}, 32,
                  theme::kParchmentDim, TextAnchor::MiddleLeft);
    return shell::TextAt(plate->gameObject(), name, "", {1, 0.5f}, {-80, 0}, {140, 60}, 38, theme::kParchment,
                         TextAnchor::MiddleRight);
}

}  // namespace

GameObject* PlayerInfoUI::Build(GameObject* parent) {
    GameObject* root = shell::Node(parent, "PlayerInfoUI");
    // Kept inactive while it is built, so the component is not enabled before its references are
    // set.
    root->SetActive(false);
    shell::Blocker(root, "Background");
    auto* panel = shell::Panel(root, "Panel", {920, 1360});
    panel->gradientTop = theme::kPanelLight;
    GameObject* p = panel->gameObject();
    // Sits on the root, not the panel, so closing hides the blocker, the panel and the close
    // button together.
    auto* ui = root->AddComponent<PlayerInfoUI>();

    auto* portrait = shell::Box(p, "Portrait", {0, 1}, {170, -200}, {220, 280}, Color::White());
    portrait->sprite =
        engine::Sprite::Whole(art::FigureStill(art::CuratorFigure(), "idle", 0, 280), 1.0f, "curator");
    portrait->preserveAspect = true;
    ui->officeIndexText = shell::TextAt(p, "OfficeIndexText", "", {0, 1}, {520, -110}, {520, 80}, 56,
                                        theme::kWarm, TextAnchor::MiddleLeft);
    ui->officeIndexText->font = engine::FontFace::Serif;
    ui->playerLevelDesText = shell::TextAt(p, "PlayerLevelDesText", "", {0, 1}, {520, -200}, {520, 64}, 42,
                                           theme::kParchment, TextAnchor::MiddleLeft);
    ui->survivalDaysText = shell::TextAt(p, "SurvivalDaysText", "", {0, 1}, {520, -280}, {520, 60}, 38,
                                         theme::kParchmentDim, TextAnchor::MiddleLeft);

    // The four rows form a grid of two columns at x -210 and 210, with a step of 116 between rows:
    // 96 of height and a gap of 20.
    ui->hpText = Stat(p, "HpText", "生命", art::Icon::Hp, {-210, 240});
    ui->atkText = Stat(p, "AtkText", "攻击", art::Icon::Attack, {210, 240});
    ui->atkSpeedText = Stat(p, "AtkSpeedText", "攻速", art::Icon::AttackSpeed, {-210, 124});
    ui->SanText = Stat(p, "SanText", "San", art::Icon::San, {210, 124});

    shell::Box(p, "Rule", {0.5f, 0.5f}, {0, 40}, {800, 3}, theme::kEdge);
    auto* sealIcon = shell::Box(p, "SealIcon", {0.5f, 0.5f}, {-340, -40}, {96, 96}, Color::White());
    sealIcon->sprite = art::IconSprite(art::Icon::Seal, art::kIconLarge);
    ui->curSealValueText = shell::TextAt(p, "CurSealValueText", "", {0.5f, 0.5f}, {-20, -40}, {520, 70}, 46,
                                         theme::kParchment, TextAnchor::MiddleLeft);
    shell::TextAt(p, "SealLevelLabel", "展品封印", {0.5f, 0.5f}, {-250, -130}, {240, 56}, 32,
                  theme::kParchmentDim, TextAnchor::MiddleLeft);
    ui->sealLevelText = shell::TextAt(p, "SealLevelText", "", {0.5f, 0.5f}, {-40, -130}, {180, 56}, 36,
                                      theme::kParchment, TextAnchor::MiddleLeft);
    shell::TextAt(p, "SealRecoverLabel", "每日恢复", {0.5f, 0.5f}, {110, -130}, {180, 56}, 32,
                  theme::kParchmentDim, TextAnchor::MiddleLeft);
    ui->sealRecoverText = shell::TextAt(p, "SealRecoverText", "", {0.5f, 0.5f}, {300, -130}, {160, 56}, 36,
                                        theme::kParchment, TextAnchor::MiddleLeft);

    shell::TextAt(p, "ForecastLabel", "明日封印变化", {0.5f, 0.5f}, {0, -230}, {500, 56}, 34, theme::kWarm);
    auto* gauge = shell::Slider(p, "Slider", {760, 70});
    engine::RectOf(gauge->gameObject())->Place({0.5f, 0.5f}, {0, -310}, {760, 70});
    // The gauge is for display only; the player cannot drag it.
    gauge->interactable = false;
    // The change grows from the middle: the slider's own fill is replaced by a bar from the centre.
    if (GameObject* fill = gauge->gameObject()->FindChild("Fill Area/Fill"))
        fill->GetComponent<engine::Image>()->color = Color::Clear();
    // Starts with no width and hangs from the gauge's middle, which PlaceChangeBar counts on; only
    // its width and x change later.
    auto* bar =
        shell::Box(gauge->gameObject(), "ChangeBar", {0.5f, 0.5f}, {0, 0}, {0, 20}, theme::kParchmentDim, 6);
    ui->sliderFill = bar;
    // The middle of the gauge: no change.
    shell::Box(gauge->gameObject(), "Zero", {0.5f, 0.5f}, {0, 0}, {4, 52}, theme::kParchment);
    // The end labels are fixed text, while CalculateSliderValue does the mapping, so a change to
    // that range needs these two changed as well.
    shell::TextAt(gauge->gameObject(), "MinLabel", "-16", {0, 0.5f}, {0, -52}, {100, 40}, 26,
                  theme::kParchmentDim);
    shell::TextAt(gauge->gameObject(), "MaxLabel", "+20", {1, 0.5f}, {0, -52}, {100, 40}, 26,
                  theme::kParchmentDim);
    ui->slider = gauge;
    ui->sliderSealNetChangeText = shell::TextAt(p, "SliderSealNetChangeText", "", {0.5f, 0.5f}, {0, -400},
                                                {300, 70}, 48, theme::kParchment);

    auto* close = shell::TextButton(root, "CloseBtn", "返回", {320, 110}, shell::ButtonKind::Secondary);
    engine::RectOf(close->gameObject())->Place({0.5f, 0.5f}, {0, -580}, {320, 110});
    close->gameObject()->AddComponent<ButtonSound>();
    ui->closeBtn = close;
    // Shown only now that every reference is set; enabling takes the input lock, and Start then
    // fills the labels.
    root->SetActive(true);
    return root;
}
