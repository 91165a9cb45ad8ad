/*
 * Shows a confirmation whose buttons are rewired on each use. Create builds the widgets and hides
 * them; Show fills in the texts, stores the actions and attaches fresh listeners; a click goes
 * through Run, which calls the stored action and then closes. Close drops the listeners and
 * actions along with hiding the popup, so a dismissed confirmation leaves nothing behind to fire
 * later.
 */
#include "ui/box_popup_ui.hpp"

#include "ui/audio_manager.hpp"
#include "ui/shell_style.hpp"

namespace {

void SetButton(engine::Button* b, engine::Text* label, const std::string& text, bool visible) {
    if (!b) return;
    b->gameObject()->SetActive(visible);
    if (visible && label) label->SetText(text);
}

}  // namespace

void BoxPopupUI::Start() {
    if (engine::Button* c = closeButton.get()) c->onClick.AddListener([this] { Close(); });
}

void BoxPopupUI::ClearButtons() {
    if (engine::Button* b = leftButton.get()) b->onClick.RemoveAllListeners();
    if (engine::Button* b = rightButton.get()) b->onClick.RemoveAllListeners();
    onLeft_ = nullptr;
    onRight_ = nullptr;
}

void BoxPopupUI::Show(const std::string& message, const std::string& title, const std::string& left,
                      std::function<void()> onLeft, const std::string& right, std::function<void()> onRight) {
    ++shown_;
    if (engine::Text* t = messageText.get()) t->SetText(message);
    if (engine::Text* t = titleText.get()) t->SetText(title);
    // Listeners add up, so those of the previous use must go first, or one click would call Run
    // twice.
    ClearButtons();
    bool showLeft = !left.empty() && onLeft;
    SetButton(leftButton.get(), leftText.get(), left, showLeft);
    if (showLeft) {
        onLeft_ = std::move(onLeft);
        leftButton->onClick.AddListener([this] { Run(true); });
    }
    bool showRight = !right.empty();
    SetButton(rightButton.get(), rightText.get(), right, showRight);
    // A lone button sits in the middle.
    if (engine::Button* b = rightButton.get())
        b->GetComponent<engine::RectTransform>()->anchoredPosition = {showLeft ? 175.0f : 0.0f, 95};
    // With both shown, the 300-wide buttons sit at -175 and 175, leaving a gap of 50 between them.
    if (engine::Button* b = leftButton.get())
        b->GetComponent<engine::RectTransform>()->anchoredPosition = {showRight ? -175.0f : 0.0f, 95};
    if (showRight) {
        onRight_ = std::move(onRight);
        rightButton->onClick.AddListener([this] { Run(false); });
    }
    gameObject()->SetActive(true);
    // The last sibling is drawn on top, so the popup covers the others.
    gameObject()->SetAsLastSibling();
}

void BoxPopupUI::Run(bool left) {
    // Take the action out first: it may show another confirmation, which replaces it.
    std::function<void()> action = left ? std::move(onLeft_) : std::move(onRight_);
    // If shown_ is 3 here and the action calls Show, it becomes 4, the test below fails and the
    // new confirmation stays open.
    int before = shown_;
    // Empty when the right button was given no action; the click then only plays the sound and
    // closes.
    if (action) action();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX("dianji");
    if (shown_ == before) Close();
}

void BoxPopupUI::Close() {
    ClearButtons();
    gameObject()->SetActive(false);
}

BoxPopupUI* BoxPopupUI::Create(engine::GameObject* parent) {
    engine::GameObject* root = shell::Node(parent, "BoxPopupUI");
    shell::Blocker(root, "Shade");
    engine::Image* panel = shell::Panel(root, "Panel", {860, 620});
    engine::GameObject* p = panel->gameObject();
    auto* title = shell::Title(p, "Title", "");
    auto* trt = title->GetComponent<engine::RectTransform>();
    trt->SetAnchors({0, 1}, {1, 1});
    trt->pivot = {0.5f, 1};
    trt->anchoredPosition = {0, -36};
    // The anchors span the panel's width, so the width is relative: 860 - 160 = 700, with a height
    // of 80.
    trt->sizeDelta = {-160, 80};
    // A thin warm rule under the title.
    engine::GameObject* rule = shell::Node(p, "Rule");
    auto* rrt = rule->GetComponent<engine::RectTransform>();
    rrt->Place({0.5f, 1}, {0, -128}, {560, 3});
    auto* ri = rule->AddComponent<engine::Image>();
    ri->color = theme::kEdge;
    // Decoration only, so it takes no pointer hits.
    ri->raycastTarget = false;
    auto* msg = shell::Label(p, "Message", "", theme::kBodySize, engine::TextAnchor::MiddleCenter);
    auto* mrt = msg->GetComponent<engine::RectTransform>();
    mrt->anchorMin = {0, 0};
    mrt->anchorMax = {1, 1};
    mrt->anchoredPosition = {0, 10};
    // Stretched on both axes: 860 - 120 = 740 wide and 620 - 330 = 290 high, which leaves room for
    // title and buttons.
    mrt->sizeDelta = {-120, -330};
    msg->lineSpacing = 1.25f;
    engine::Button* left =
        shell::TextButton(p, "LeftButton", "取消", {300, 110}, shell::ButtonKind::Secondary);
    left->GetComponent<engine::RectTransform>()->Place({0.5f, 0}, {-175, 95}, {300, 110});
    engine::Button* right =
        shell::TextButton(p, "RightButton", "确定", {300, 110}, shell::ButtonKind::Primary);
    right->GetComponent<engine::RectTransform>()->Place({0.5f, 0}, {175, 95}, {300, 110});
    engine::Button* close = shell::CloseButton(p);
    auto* popup = root->AddComponent<BoxPopupUI>();
    popup->titleText = title;
    popup->messageText = msg;
    popup->leftButton = left;
    popup->rightButton = right;
    popup->closeButton = close;
    popup->leftText = shell::ButtonLabel(left);
    popup->rightText = shell::ButtonLabel(right);
    auto* esc = root->AddComponent<engine::CloseOnEscape>();
    // Escape acts like the close button: neither action runs.
    esc->onEscape = [popup] { popup->Close(); };
    root->SetActive(false);
    return popup;
}
