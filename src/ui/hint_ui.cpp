/*
 * Builds a toast and shows it on demand. Create assembles a root with a canvas group, a band and a
 * label, hands the same group to the fade controller and leaves the root inactive. Open then
 * activates it, starts the fade, sets the message and sizes the band to fit.
 */
#include "ui/hint_ui.hpp"

#include <algorithm>

#include "engine/ui/ui_build.hpp"
#include "ui/shell_style.hpp"

namespace {
constexpr float kMaxTextWidth = 860;
// Padding on each side of the text. The widest band is therefore 860 + 2 * 56 = 972.
constexpr float kPadX = 56, kPadY = 30;
}  // namespace

void HintUI::Open(const std::string& message) {
    gameObject()->SetAsLastSibling();
    gameObject()->SetActive(true);
    if (UIFadeController* f = fade.get()) f->Play();
    if (engine::Text* t = text.get()) t->SetText(message);
    FitBackground();
}

// Measures twice: first without a width limit, then at the width really used, which gives the
// wrapped height. A message 400 wide gets a band 512 wide; one 1200 wide is held to 860 and wraps.
void HintUI::FitBackground() {
    engine::Text* t = text.get();
    engine::Image* bg = background.get();
    if (!t || !bg) return;
    engine::Vec2 one = t->PreferredSize(-1);
    float w = std::min(one.x, kMaxTextWidth);
    engine::Vec2 wrapped = t->PreferredSize(w);
    auto* rt = bg->GetComponent<engine::RectTransform>();
    rt->sizeDelta = {w + 2 * kPadX, std::max(wrapped.y, one.y) + 2 * kPadY};
    rt->UpdateLayoutNow();
}

HintUI* HintUI::Create(engine::GameObject* parent, std::string name, bool danger) {
    engine::GameObject* root = shell::Node(parent, std::move(name));
    auto* group = root->AddComponent<engine::CanvasGroup>();
    // A toast never blocks the screen under it.
    group->blocksRaycasts = false;
    group->interactable = false;
    engine::GameObject* bgObj = engine::ui::CreateUiObject("Background", root, false);
    bgObj->GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, danger ? 420.0f : 260.0f},
                                                        {600, 120});
    auto* bg = bgObj->AddComponent<engine::Image>();
    bg->color = danger ? engine::Color{0x4a, 0x14, 0x12, 235} : engine::Color{0x14, 0x10, 0x0c, 225};
    bg->cornerRadius = 30;
    bg->borderWidth = 3;
    bg->borderColor = danger ? theme::kDanger : theme::kEdge;
    bg->raycastTarget = false;
    auto* t = shell::Label(bgObj, "Text", "", theme::kBodySize, engine::TextAnchor::MiddleCenter,
                           danger ? engine::Color{0xf2, 0xc4, 0xb8} : theme::kParchment);
    t->GetComponent<engine::RectTransform>()->StretchToParent(0);
    // The label is stretched over the band, so a negative delta shrinks it by the padding and
    // leaves it exactly the width FitBackground measured for.
    t->GetComponent<engine::RectTransform>()->sizeDelta = {-2 * kPadX, -2 * kPadY};
    t->lineSpacing = 1.2f;
    auto* hint = root->AddComponent<HintUI>();
    hint->text = t;
    hint->background = bg;
    hint->canvasGroup = group;
    auto* fader = root->AddComponent<UIFadeController>();
    fader->canvasGroup = group;
    hint->fade = fader;
    root->SetActive(false);
    return hint;
}
