/*
 * Shows short notices that hide themselves after a delay. Create adds the component to a new node
 * and calls BuildLayout, which makes the panel and stores the text that Open fills. Open shows the
 * notice and starts the closing routine, and CloseImmediately cancels it. Both notices share this
 * layout.
 */
#include "ui/loading_ui.hpp"

#include "engine/ui/ui_build.hpp"
#include "ui/shell_style.hpp"
#include "ui/uploading_ui.hpp"

void TimedNotice::Open(const std::string& message) {
    if (engine::Text* t = text.get()) t->SetText(message);
    gameObject()->SetActive(true);
    gameObject()->SetAsLastSibling();
    // A second Open restarts the countdown.
    StopRoutine(closing_);
    closing_ = StartRoutine(CloseLater());
}

void TimedNotice::CloseImmediately() {
    StopRoutine(closing_);
    closing_ = {};
    gameObject()->SetActive(false);
}

// Only hides the object, so the same notice can be opened again.
engine::Routine TimedNotice::CloseLater() {
    co_await engine::WaitForSeconds{closeAfter_};
    gameObject()->SetActive(false);
}

void TimedNotice::BuildLayout() {
    engine::GameObject* root = gameObject();
    auto* group = root->AddComponent<engine::CanvasGroup>();
    // The notice never takes presses from the screen under it.
    group->blocksRaycasts = false;
    engine::GameObject* panel = engine::ui::CreateUiObject("Panel", root, false);
    panel->GetComponent<engine::RectTransform>()->Place({0.5f, 0}, {0, 300}, {640, 120});
    auto* bg = panel->AddComponent<engine::Image>();
    bg->color = engine::Color{0x14, 0x10, 0x0c, 230};
    // Half the panel's height of 120, which makes the ends fully round. The lamp dot below does
    // the same with 17 of 34.
    bg->cornerRadius = 60;
    bg->borderWidth = 3;
    bg->borderColor = theme::kEdge;
    bg->raycastTarget = false;
    // A warm lamp dot at the left marks a notice that is still at work.
    engine::GameObject* dot = engine::ui::CreateUiObject("Lamp", panel, false);
    dot->GetComponent<engine::RectTransform>()->Place({0, 0.5f}, {70, 0}, {34, 34});
    auto* di = dot->AddComponent<engine::Image>();
    di->color = theme::kWarm;
    di->cornerRadius = 17;
    di->raycastTarget = false;
    auto* t = shell::Label(panel, "Text", "", theme::kBodySize, engine::TextAnchor::MiddleCenter);
    auto* trt = t->GetComponent<engine::RectTransform>();
    // The label spans the panel, so this leaves 640 - 200 = 440 for the text. The shift to the
    // right keeps more of the free room on the lamp's side.
    trt->sizeDelta = {-200, 0};
    trt->anchoredPosition = {20, 0};
    t->bestFit = true;
    // With wrapping off, a long message shrinks to fit its single line.
    t->wrap = false;
    text = t;
    root->SetActive(false);
}

LoadingUI* LoadingUI::Create(engine::GameObject* parent) {
    auto* ui = shell::Node(parent, "LoadingUI")->AddComponent<LoadingUI>();
    ui->BuildLayout();
    return ui;
}

UploadingUI* UploadingUI::Create(engine::GameObject* parent) {
    auto* ui = shell::Node(parent, "UploadingUI")->AddComponent<UploadingUI>();
    ui->BuildLayout();
    return ui;
}
