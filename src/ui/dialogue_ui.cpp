/*
 * Shows one line of dialogue at a time on a left or right panel and types it out character by
 * character. Show stores the two callbacks, picks the side and starts the Type routine; Type or
 * CompleteLine then ends the typing and lights the arrow. A tap only runs the stored next
 * callback, so whoever supplies it chooses between CompleteLine and the next line by asking
 * IsTyping. Hide stops the typing and drops both callbacks.
 */
#include "ui/dialogue_ui.hpp"

#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_build.hpp"
#include "ui/shell_style.hpp"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;
using engine::Vec2;

namespace {

// The length in bytes of the UTF-8 character that starts at byte i.
std::size_t CharLength(const std::string& s, std::size_t i) {
    // Bytes of the form 10xxxxxx continue a character: "▼" is three bytes, so n ends at 3. The
    // result is at least 1, which keeps the typing loop moving, and the size test stops at the end
    // of a string cut short.
    std::size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    return n;
}

// Both sides share one layout, mirrored by the anchor and dir: the portrait sits 230 units in from
// the left edge (anchor 0, +230) or from the right edge (anchor 1, -230). The panel and its arrow
// are left inactive for Show to manage.
DialogueUI::Side BuildSide(GameObject* root, const char* name, bool isLeft) {
    DialogueUI::Side side;
    GameObject* panel = engine::ui::CreateUiObject(name, root, false);
    engine::RectOf(panel)->Place({0.5f, 0}, {0, 330}, {1080, 660});
    side.panel = panel;
    const float dir = isLeft ? 1.0f : -1.0f;
    // The speaker stands beside the box, lit from above.
    // The speaker stands on the box in a pool of lamp light.
    shell::Box(panel, "Glow", {isLeft ? 0.0f : 1.0f, 0}, {dir * 230, 540}, {440, 440},
               Color{0xf0, 0xc2, 0x7a, 36}, 220);
    auto* pic = shell::Box(panel, "Portrait", {isLeft ? 0.0f : 1.0f, 0}, {dir * 230, 540}, {360, 420},
                           Color::White());
    pic->preserveAspect = true;
    side.picture = pic;
    auto* box =
        shell::Box(panel, "Box", {0.5f, 0}, {0, 170}, {1020, 320}, theme::kPanelDeep.WithAlpha(245), 24);
    box->gradientTop = theme::kPanel;
    box->borderWidth = theme::kEdgeWidth;
    box->borderColor = theme::kEdge;
    auto* plate = shell::Box(panel, "NamePlate", {isLeft ? 0.0f : 1.0f, 0}, {dir * 230, 340}, {300, 70},
                             theme::kWarmDeep, 14);
    plate->borderWidth = 2;
    plate->borderColor = theme::kWarm;
    side.nameText = shell::TextAt(plate->gameObject(), "NameText", "", {0.5f, 0.5f}, {0, 0}, {280, 64}, 38,
                                  theme::kParchment);
    side.lineText = shell::TextAt(box->gameObject(), "LineText", "", {0.5f, 0.5f}, {0, -6}, {940, 250}, 40,
                                  theme::kParchment, TextAnchor::UpperLeft);
    side.lineText->lineSpacing = 1.25f;
    auto* arrow =
        shell::TextAt(box->gameObject(), "ContinueArrow", "▼", {1, 0}, {-50, 40}, {50, 50}, 36, theme::kWarm);
    side.continueArrow = arrow->gameObject();
    arrow->gameObject()->SetActive(false);
    panel->SetActive(false);
    return side;
}

}  // namespace

// Show calls this too, so the buttons work even if a line is shown before the engine runs Start.
// The wired_ flag keeps a second pass from adding listeners twice, which would run the callbacks
// twice per click.
void DialogueUI::Start() {
    if (wired_) return;
    wired_ = true;
    Ref<DialogueUI> self(this);
    if (auto* b = nextBtn.get())
        b->onClick.AddListener([self] {
            // A copy: the call may replace or clear the handler it runs from.
            if (!self || !self->onNext_) return;
            auto next = self->onNext_;
            next();
        });
    if (auto* b = skipBtn.get())
        b->onClick.AddListener([self] {
            if (!self) return;
            self->StopRoutine(self->typingRoutine_);
            self->typing_ = false;
            if (!self->onSkip_) return;
            // Copied for the same reason as the next handler: Hide clears onSkip_, which would
            // destroy the function while it runs.
            auto skip = self->onSkip_;
            skip();
        });
}

void DialogueUI::Show(const std::string& text, const std::string& name, bool npcLeft, engine::SpritePtr icon,
                      std::function<void()> onNext, std::function<void()> onSkip) {
    gameObject()->SetActive(true);
    Start();
    onNext_ = std::move(onNext);
    onSkip_ = std::move(onSkip);
    // Must be set before Shown() is used, here and in the typing routine, because Shown() picks
    // the panel by this flag.
    npcLeft_ = npcLeft;
    Side& shown = Shown();
    Side& other = npcLeft ? right : left;
    if (auto* p = shown.panel.get()) p->SetActive(true);
    if (auto* p = other.panel.get()) p->SetActive(false);
    if (auto* t = shown.nameText.get()) t->SetText(name);
    if (auto* t = other.nameText.get()) t->SetText("");
    // Both sides are cleared, so a panel that comes back later does not flash its previous line or
    // arrow.
    for (Side* s : {&left, &right}) {
        if (auto* a = s->continueArrow.get()) a->SetActive(false);
        if (auto* t = s->lineText.get()) t->SetText("");
    }
    if (auto* pic = shown.picture.get()) {
        pic->sprite = icon;
        pic->gameObject()->SetActive(icon != nullptr);
    }
    // The previous line's routine has to end first, or two routines would write different texts
    // into the dialogue.
    StopRoutine(typingRoutine_);
    fullText_ = text;
    typing_ = true;
    typingRoutine_ = StartRoutine(Type(text));
}

void DialogueUI::Hide() {
    StopRoutine(typingRoutine_);
    typing_ = false;
    onNext_ = nullptr;
    onSkip_ = nullptr;
    for (Side* s : {&left, &right})
        if (auto* p = s->panel.get()) p->SetActive(false);
    gameObject()->SetActive(false);
}

void DialogueUI::ShowArrows() {
    for (Side* s : {&left, &right})
        if (auto* p = s->panel.get(); p && p->activeSelf())
            if (auto* a = s->continueArrow.get()) a->SetActive(true);
}

void DialogueUI::CompleteLine() {
    // Stopped before the full text is set; a routine still running would overwrite it with a
    // shorter prefix.
    StopRoutine(typingRoutine_);
    typing_ = false;
    if (auto* t = Shown().lineText.get()) t->SetText(fullText_);
    ShowArrows();
}

// The text is taken by value because the coroutine goes on after Show has returned. Each character
// is preceded by a wait, so 20 characters at 0.03 s take about 0.6 s; an empty text skips the loop
// and goes straight to the arrow.
engine::Routine DialogueUI::Type(std::string full) {
    std::size_t shownBytes = 0;
    while (shownBytes < full.size()) {
        co_await engine::WaitForSeconds{charInterval};
        shownBytes += CharLength(full, shownBytes);
        if (auto* t = Shown().lineText.get()) t->SetText(full.substr(0, shownBytes));
    }
    typing_ = false;
    if (auto* a = Shown().continueArrow.get()) a->SetActive(true);
}

DialogueUI* DialogueUI::Build(GameObject* canvas) {
    GameObject* root = engine::ui::CreateUiObject("DialogueUI", canvas);
    root->SetActive(false);
    auto* ui = root->AddComponent<DialogueUI>();
    // A tap anywhere goes on: the whole screen is the next button, under a soft shade.
    GameObject* next = engine::ui::CreateUiObject("NextArea", root);
    auto* shade = next->AddComponent<engine::Image>();
    shade->color = theme::kInk.WithAlpha(120);
    shade->gradientTop = Color{0, 0, 0, 0};
    auto* nextBtn = next->AddComponent<engine::Button>();
    nextBtn->targetGraphic = shade;
    ui->nextBtn = nextBtn;
    ui->left = BuildSide(root, "LeftPanel", true);
    ui->right = BuildSide(root, "RightPanel", false);
    auto* skip = shell::TextButton(root, "SkipBtn", "跳过 ▶▶", {220, 84}, shell::ButtonKind::Secondary);
    // Below the museum's top strip and side buttons and the ruins' log and buttons, covering none.
    engine::RectOf(skip->gameObject())->Place({1, 1}, {-140, -450}, {220, 84});
    ui->skipBtn = skip;
    return ui;
}
