/*
 * Builds and runs a confirmation popup that lists item kinds in two columns with a total and two
 * buttons. Build makes the hierarchy, wires the buttons and leaves it hidden. SellInit or FillInit
 * comes before Show, because Show multiplies each price by the factor they set while it creates
 * the cells. A press on either button runs the callback stored by Show and then closes the popup;
 * closing, or being disabled from outside, drops the callbacks and the cells.
 */
#include "items/item_popup_ui.hpp"

#include "core/save/task_rules.hpp"
#include "engine/resources/resources.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/ui_build.hpp"
#include "items/item_art.hpp"
#include "items/model/item.hpp"
#include "items/model/item_text.hpp"
#include "ui/audio_manager.hpp"
#include "ui/shell_style.hpp"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::TextAnchor;

namespace {

constexpr float kCellW = 360, kCellH = 150, kGap = 20;

void Click() {
    if (auto* audio = AudioManager::Instance()) audio->PlaySFX("dianji");
}

}  // namespace

void ItemPopupUI::Show(const std::map<int, int>& itemDic, const std::string& left,
                       std::function<void()> onLeft, const std::string& right,
                       std::function<void(float)> onRight, float coin) {
    // Clear comes first because it also resets both callbacks; after the assignments below it
    // would wipe the new ones.
    Clear();
    gameObject()->SetActive(true);
    gameObject()->SetAsLastSibling();
    if (coinText) coinText->SetText(ItemText::N0(coin));
    if (leftText) leftText->SetText(left);
    onLeftClick = std::move(onLeft);
    if (rightButton) rightButton->gameObject()->SetActive(true);
    if (rightText) rightText->SetText(right);
    // The total comes from the caller and is not summed from the cells; the right button hands it
    // back to onRight.
    rightCoin = coin;
    onRightClick = std::move(onRight);
    // Two cells to a row, in map order.
    int i = 0;
    for (const auto& [code, count] : itemDic) {
        // An unknown code still gets a cell: the placeholder picture, "?" as its name, a price of
        // 0 and the plain edge colour.
        const ItemDetails* d = FindItemKind(code);
        const int col = i % 2, row = i / 2;
        GameObject* cell =
            engine::ui::CreateUiObject("Item_" + std::to_string(code), itemContent.get(), false);
        // Cells are placed by their top centre, 380 units apart across and 170 down. The fourth
        // kind has i = 3, so col 1 and row 1, and sits at (190, -170).
        engine::RectOf(cell)->Place({0.5f, 1},
                                    {(col == 0 ? -1 : 1) * (kCellW + kGap) / 2, -row * (kCellH + kGap)},
                                    {kCellW, kCellH}, {0.5f, 1});
        auto* bg = cell->AddComponent<engine::Image>();
        bg->color = theme::kPanelDeep;
        bg->cornerRadius = 14;
        bg->borderWidth = 2;
        bg->borderColor = d ? ItemArt::QualityColor(d->quality) : theme::kEdge;
        auto* ui = cell->AddComponent<PopupUIItemUI>();
        GameObject* icon = engine::ui::CreateUiObject("Icon", cell, false);
        engine::RectOf(icon)->Place({0, 0.5f}, {12, 0}, {120, 120}, {0, 0.5f});
        ui->iconImage = icon->AddComponent<engine::Image>();
        ui->iconImage->sprite = ItemArt::Picture(d, false);
        ui->iconImage->preserveAspect = true;
        auto text = [&](const char* name, const std::string& s, float y, float size, Color c) {
            GameObject* o = engine::ui::CreateUiObject(name, cell, false);
            engine::RectOf(o)->Place({0, 1}, {146, y}, {kCellW - 156, 44}, {0, 1});
            return shell::Label(o, "Text", s, size, TextAnchor::MiddleLeft, c);
        };
        ui->nameText = text("Name", d ? d->itemName : "?", -10, 32, theme::kParchment);
        ui->coinText = text("Coin", ItemText::N0(d ? d->price * priceFactor_ : 0), -56, 30, theme::kWarm);
        ui->quantityText = text("Quantity", "x" + std::to_string(count), -100, 30, theme::kParchmentDim);
        ++i;
    }
}

void ItemPopupUI::SellInit() {
    if (titleText) titleText->SetText("出售确认");
    if (extraLine) extraLine->SetActive(false);
    // The popup keeps its factor between uses, so selling after a fill must set it back to 1.
    priceFactor_ = 1;
}

void ItemPopupUI::FillInit() {
    if (titleText) titleText->SetText("补齐确认");
    if (extraLine) extraLine->SetActive(true);
    // Each cell shows what one missing item costs, so that the cells add up to the total.
    priceFactor_ = task_rules::kFillPriceFactor;
}

void ItemPopupUI::Clear() {
    onLeftClick = nullptr;
    onRightClick = nullptr;
    if (!itemContent) return;
    // Detaching the child is what lowers childCount, so the loop ends whether or not Destroy
    // removes the object at once.
    while (itemContent->childCount() > 0) {
        GameObject* c = itemContent->GetChild(itemContent->childCount() - 1);
        c->SetParent(nullptr, false);
        engine::Destroy(c);
    }
}

void ItemPopupUI::Close() {
    if (closing_) return;
    // SetActive(false) can lead to OnDisable; the flag keeps that from clearing a second time and
    // makes a nested Close return at once.
    closing_ = true;
    Clear();
    gameObject()->SetActive(false);
    closing_ = false;
}

void ItemPopupUI::OnDisable() {
    if (!closing_) Clear();
}

GameObject* ItemPopupUI::Build(GameObject* parent) {
    GameObject* root = shell::Node(parent, "ItemPopupUI");
    shell::Blocker(root, "Blocker");
    engine::Image* panel = shell::Panel(root, "Panel", {860, 1100});
    GameObject* body = panel->gameObject();
    auto* ui = root->AddComponent<ItemPopupUI>();

    GameObject* title = shell::Node(root, "Title");
    engine::RectOf(title)->Place({0.5f, 0.5f}, {0, 470}, {700, 100});
    ui->titleText = shell::Title(title, "Text", "出售确认", 64);
    GameObject* items = engine::ui::CreateUiObject("Items", root, false);
    // The pivot is the top edge, so the list hangs from y = 390 down to -210 and ends above the
    // extra line at -250.
    engine::RectOf(items)->Place({0.5f, 0.5f}, {0, 390}, {780, 600}, {0.5f, 1});
    ui->itemContent = items;
    GameObject* extra = shell::Node(root, "ExtraLine");
    engine::RectOf(extra)->Place({0.5f, 0.5f}, {0, -250}, {760, 60});
    shell::Label(extra, "Text", kFillNote, 32, TextAnchor::MiddleCenter, theme::kParchmentDim);
    ui->extraLine = extra;
    GameObject* total = shell::Node(root, "TotalText");
    engine::RectOf(total)->Place({0.5f, 0.5f}, {0, -320}, {760, 70});
    ui->coinText = shell::Label(total, "Text", "0", 48, TextAnchor::MiddleCenter, theme::kWarm);

    engine::Button* cancel =
        shell::TextButton(root, "CancelBtn", "取消", {320, 120}, shell::ButtonKind::Secondary);
    engine::RectOf(cancel->gameObject())->Place({0.5f, 0.5f}, {-190, -440}, {320, 120});
    engine::Button* confirm = shell::TextButton(root, "ConfirmBtn", "确认", {320, 120});
    engine::RectOf(confirm->gameObject())->Place({0.5f, 0.5f}, {190, -440}, {320, 120});
    engine::Button* close = shell::CloseButton(body, "CloseBtn");
    ui->leftButton = cancel;
    ui->rightButton = confirm;
    ui->closeBtn = close;
    ui->leftText = shell::ButtonLabel(cancel);
    ui->rightText = shell::ButtonLabel(confirm);
    Ref<ItemPopupUI> ref(ui);
    cancel->onClick.AddListener([ref] {
        if (!ref) return;
        // The callback is copied before the call because it may close or refill this popup, which
        // resets onLeftClick while the function is still running.
        auto f = ref->onLeftClick;
        if (f) f();
        Click();
        ref->Close();
    });
    confirm->onClick.AddListener([ref] {
        if (!ref) return;
        auto f = ref->onRightClick;
        const float coin = ref->rightCoin;
        if (f) f(coin);
        Click();
        ref->Close();
    });
    close->onClick.AddListener([ref] {
        if (ref) ref->Close();
    });
    auto* esc = root->AddComponent<engine::CloseOnEscape>();
    // Escape and the close button dismiss the popup without running either callback, unlike the
    // cancel button.
    esc->onEscape = [ref] {
        if (ref) ref->Close();
    };
    root->SetActive(false);
    return root;
}

void ItemPopupUI::RegisterPrefab() {
    engine::Resources::RegisterPrefab(kPrefabPath, [](GameObject* parent) { return Build(parent); });
}
