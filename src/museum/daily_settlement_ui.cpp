/*
 * Builds the end-of-day screen as an inactive widget tree and later fills it with one day's
 * result. RegisterPrefab hands Build to the resource registry, and Build stores the plates and
 * texts it creates in the component's references. Init depends on those references: it turns the
 * settle type into one index that picks the colours, the banner word and the visible day text,
 * writes the values, switches the object on and starts FadeIn, which raises the alpha of the
 * canvas group that Build attached.
 */
#include "museum/daily_settlement_ui.hpp"

#include "engine/resources/resources.hpp"
#include "engine/runtime/time.hpp"
#include "engine/ui/ui_build.hpp"
#include "museum/model/museum_text.hpp"
#include "museum/museum_art.hpp"
#include "ui/shell_style.hpp"

using engine::Color;
using engine::GameObject;

namespace {

// Index 0 rest (win), 1 lie flat (lose).
constexpr std::array<Color, 2> kTopColors{Color{0x6b, 0x50, 0x34}, Color{0x5c, 0x1c, 0x18}};
// Tints of the three value rows, read with the same index as kTopColors, so both arrays must keep
// the order of BG_INDEX_WIN and BG_INDEX_LOSE.
constexpr std::array<Color, 2> kValueColors{Color{0x3a, 0x2f, 0x23}, Color{0x2e, 0x1c, 0x19}};

// Places a bordered, rounded image at an offset from its parent's centre. The fill colour is not
// set here: Build sets it for the panel, and Init sets it for the banner and the rows.
engine::Image* Plate(GameObject* parent, std::string name, engine::Vec2 pos, engine::Vec2 size,
                     float radius) {
    GameObject* o = engine::ui::CreateUiObject(std::move(name), parent, false);
    o->GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, pos, size);
    auto* img = o->AddComponent<engine::Image>();
    img->cornerRadius = radius;
    img->borderWidth = theme::kEdgeWidth;
    img->borderColor = theme::kEdge;
    return img;
}

// Makes a label with empty text, which Init fills in; the inset is passed on so that row values
// can keep off the plate's edge.
engine::Text* Line(GameObject* parent, std::string name, float size, engine::TextAnchor align,
                   float inset = 0) {
    auto* t = shell::Label(parent, std::move(name), "", size, align, theme::kParchment, inset);
    return t;
}

}  // namespace

void DailySettlementUI::RegisterPrefab() {
    engine::Resources::RegisterPrefab(kPrefabPath, [](GameObject* parent) { return Build(parent); });
}

GameObject* DailySettlementUI::Build(GameObject* parent) {
    GameObject* root = engine::ui::CreateUiObject("DailySettlementUI", parent);
    // Stays hidden until Init has written the texts and switches it on.
    root->SetActive(false);
    auto* ui = root->AddComponent<DailySettlementUI>();
    ui->group = root->AddComponent<engine::CanvasGroup>();
    // The whole screen takes the presses: one press, one day.
    shell::Blocker(root, "Blocker", Color{8, 6, 5, 225});
    auto* panel = Plate(root, "Panel", {0, 60}, {900, 1160}, 36);
    panel->color = theme::kPanelDeep;
    GameObject* p = panel->gameObject();
    // The banner sits flush with the panel's top: its centre at 470 plus half its height, 110,
    // gives 580, which is half the panel's 1160.
    ui->topBg = Plate(p, "TopBg", {0, 470}, {900, 220}, 36);
    // A radius of 65 is half the height of 130, which gives the plate fully round ends.
    ui->topTextBg = Plate(p, "TopTextBg", {0, 470}, {420, 130}, 65);
    ui->statusText = Line(ui->topTextBg->gameObject(), "StatusText", 76, engine::TextAnchor::MiddleCenter);
    ui->statusText->font = engine::FontFace::Serif;
    auto* dayTitle =
        shell::Label(p, "DayTitle", "存活天数", 40, engine::TextAnchor::MiddleCenter, theme::kParchmentDim);
    dayTitle->gameObject()->GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, 300}, {600, 60});
    // Both day texts share one place, so at most one may be active; Init chooses which.
    for (int i = 0; i < 2; ++i) {
        auto* t =
            shell::Label(p, i == 0 ? "DayTextWin" : "DayTextLose", "", 88, engine::TextAnchor::MiddleCenter);
        t->gameObject()->GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, 200}, {700, 120});
        t->spriteSheet = museum_art::DigitSheet();
        (i == 0 ? ui->dayTextWin : ui->dayTextLose) = t;
    }
    const char* names[3] = {"San", "Seal", "Coin"};
    const char* labels[3] = {"San值", "封印值", "金币"};
    for (int i = 0; i < 3; ++i) {
        // Rows step down by 150 from y = 40, so they lie at 40, -110 and -260; at 120 high they
        // leave gaps of 30.
        auto* bg = Plate(p, std::string(names[i]) + "Bg", {0, 40 - i * 150.0f}, {760, 120}, 24);
        auto* label = shell::Label(bg->gameObject(), "Label", labels[i], 42, engine::TextAnchor::MiddleLeft,
                                   theme::kParchmentDim, 36);
        (void)label;
        auto* value =
            Line(bg->gameObject(), std::string(names[i]) + "Text", 46, engine::TextAnchor::MiddleRight, 36);
        // The index ties each row to its member, so these three lines must follow the order of
        // names and labels.
        if (i == 0) ui->sanBg = bg, ui->sanText = value;
        if (i == 1) ui->sealBg = bg, ui->sealText = value;
        if (i == 2) ui->coinBg = bg, ui->coinText = value;
    }
    auto* note = shell::Label(p, "ReturnHint", "新的一天即将开始……", 36, engine::TextAnchor::MiddleCenter,
                              theme::kParchmentDim);
    note->gameObject()->GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, -460}, {700, 60});
    return root;
}

// Only 休整 counts as a win; every other settle type gets the losing look. Each reference is tested
// before use, so a missing widget is skipped and the rest is still filled.
void DailySettlementUI::Init(SettleType settleType, int survivalDays, int sanValue, int sanAdd,
                             float sealValue, float sealAdd, float coinValue, float coinAdd) {
    const int bg = settleType == SettleType::休整 ? BG_INDEX_WIN : BG_INDEX_LOSE;
    if (topBg) topBg->color = kTopColors[bg];
    if (topTextBg) topTextBg->color = kTopColors[bg].WithAlpha(255);
    for (auto& v : {sanBg, sealBg, coinBg})
        if (v) v->color = kValueColors[bg];
    if (statusText) {
        statusText->SetText(bg == BG_INDEX_WIN ? "胜利" : "失败");
        statusText->color = bg == BG_INDEX_WIN ? theme::kWarm : Color::Hex("#ff8a7a");
    }
    const std::string days = museum_text::DigitSprites(survivalDays);
    // The active flag is set on both day texts, not just switched on for one, so a second Init
    // with the other result also hides the text shown before.
    if (dayTextWin) {
        dayTextWin->gameObject()->SetActive(bg == BG_INDEX_WIN);
        dayTextWin->SetText(days);
    }
    if (dayTextLose) {
        dayTextLose->gameObject()->SetActive(bg == BG_INDEX_LOSE);
        dayTextLose->SetText(days);
    }
    if (sanText)
        sanText->SetText(museum_text::ValueLine(static_cast<float>(sanValue), static_cast<float>(sanAdd)));
    if (sealText) sealText->SetText(museum_text::ValueLine(sealValue, sealAdd));
    if (coinText) coinText->SetText(museum_text::CoinLine(coinValue, coinAdd));
    gameObject()->SetActive(true);
    StartRoutine(FadeIn());
}

// Raises alpha linearly over half a second: at t = 0.1 it is 0.2. Without a canvas group it ends
// at once and leaves the screen as it is. The frame time is added after the wait, so the first
// step shows alpha 0.
engine::Routine DailySettlementUI::FadeIn() {
    if (!group) co_return;
    const float duration = 0.5f;
    float t = 0;
    group->alpha = 0;
    while (t < duration) {
        group->alpha = t / duration;
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime();
    }
    // The loop ends once t reaches the duration, before writing that last step, so full opacity
    // has to be set here.
    group->alpha = 1;
}
