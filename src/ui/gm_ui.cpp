/*
 * Builds a debug panel and applies its actions straight to the current game data. Build fills in
 * the button fields while the panel is inactive, and Awake then binds a listener to each button it
 * finds. The actions that edit player, museum or inventory data raise an update event afterwards
 * so that listeners learn of the change. Closing asks for a save and hides the panel, which can be
 * shown again.
 */
#include "ui/gm_ui.hpp"

#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "core/model/settings.hpp"
#include "core/model/utility_text.hpp"
#include "core/save/game_data.hpp"
#include "core/save/museum_info.hpp"
#include "core/save_load_manager.hpp"
#include "engine/base/log.hpp"
#include "engine/resources/resources.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/widgets.hpp"
#include "items/model/item.hpp"
#include "online/online_features.hpp"
#include "ui/button_sound.hpp"
#include "ui/global_hint_manager.hpp"
#include "ui/shell_style.hpp"

using engine::GameObject;
using engine::Vec2;

namespace {

// Without a hint manager the message is dropped, so the actions also work where no toasts can be
// shown.
void Toast(const std::string& text) {
    if (auto* hints = GlobalHintManager::Instance()) hints->ShowHint(text);
}

engine::Button* GmButton(GameObject* parent, const char* name, const char* text, Vec2 pos,
                         shell::ButtonKind kind = shell::ButtonKind::Secondary) {
    auto* b = shell::TextButton(parent, name, text, {340, 110}, kind);
    engine::RectOf(b->gameObject())->Place({0.5f, 0.5f}, pos, {340, 110});
    b->gameObject()->AddComponent<ButtonSound>();
    return b;
}

}  // namespace

// OpenGMUI in the hint manager spells the same path out as its own string, so a change to
// kPrefabPath has to be made there too.
void GMUI::RegisterPrefab() {
    engine::Resources::RegisterPrefab(kPrefabPath, [](GameObject* parent) { return Build(parent); });
}

GameObject* GMUI::Build(GameObject* parent) {
    GameObject* root = engine::ui::CreateUiObject("GMUI", parent);
    // Kept inactive until the fields are set, because Awake skips buttons that are still null and
    // they would stay without a listener.
    root->SetActive(false);
    shell::Blocker(root, "Blocker");
    auto* panel = shell::Panel(root, "Panel", {860, 1040});
    GameObject* p = panel->gameObject();
    auto* title = shell::Title(p, "Title", "调试面板");
    engine::RectOf(title->gameObject())->Place({0.5f, 1}, {0, -80}, {700, 90});
    auto* hint =
        shell::Label(p, "Hint", "物品编号", 36, engine::TextAnchor::MiddleLeft, theme::kParchmentDim);
    engine::RectOf(hint->gameObject())->Place({0.5f, 1}, {-230, -170}, {300, 60});

    // The code field: an ink well with the typed text.
    GameObject* field = engine::ui::CreateUiObject("CodeInput", root, false);
    engine::RectOf(field)->Place({0.5f, 0.5f}, {-110, 240}, {420, 110});
    auto* well = field->AddComponent<engine::Image>();
    well->color = theme::kInk;
    well->cornerRadius = 18;
    well->borderWidth = theme::kEdgeWidth;
    well->borderColor = theme::kEdge;
    auto* input = field->AddComponent<engine::InputField>();
    input->textComponent =
        shell::Label(field, "Text", "", 44, engine::TextAnchor::MiddleLeft, theme::kParchment, 24);
    input->textComponent->wrap = false;
    input->placeholder = shell::Label(field, "Placeholder", "例如 3241", 40, engine::TextAnchor::MiddleLeft,
                                      theme::kParchmentDim, 24);

    GameObject* r = root;
    auto* ui = root->AddComponent<GMUI>();
    ui->inputText = input;
    ui->AddBtn = GmButton(r, "AddBtn", "添加物品", {250, 240}, shell::ButtonKind::Primary);
    // Narrowed from 340 to share a row with the code field. The field spans -320 to 100 and the
    // button now 130 to 370; at full width it would start at 80 and overlap the field.
    ui->AddBtn->GetComponent<engine::RectTransform>()->sizeDelta = {240, 110};
    ui->SanBtn = GmButton(r, "SanBtn", "San 回满", {-190, 110});
    ui->SealBtn = GmButton(r, "SealBtn", "封印值回满", {190, 110});
    ui->CoinBtn = GmButton(r, "CoinBtn", "金币 +5000", {-190, -40});
    ui->SurvivalBtn = GmButton(r, "SurvivalBtn", "存活天数 +1", {190, -40});
    ui->DelBtn = GmButton(r, "DelBtn", "删除云存档", {0, -190}, shell::ButtonKind::Danger);
    ui->CloseBtn = GmButton(r, "CloseBtn", "保存并关闭", {0, -360}, shell::ButtonKind::Primary);
    root->SetActive(true);
    return root;
}

void GMUI::Awake() {
    engine::Ref<GMUI> self(this);
    // Binds one action to one button and ignores a missing button. The listener holds a Ref to the
    // panel, so a click after the panel is destroyed does nothing.
    auto bind = [&self](engine::Ref<engine::Button>& b, void (GMUI::*action)()) {
        if (b)
            b->onClick.AddListener([self, action] {
                if (self) (self.get()->*action)();
            });
    };
    // Bound by hand because AddToInventory returns bool and does not fit the void member pointer
    // that bind takes.
    if (AddBtn)
        AddBtn->onClick.AddListener([self] {
            if (self) self->AddToInventory();
        });
    bind(SanBtn, &GMUI::FullSan);
    bind(SealBtn, &GMUI::FullSeal);
    bind(CoinBtn, &GMUI::AddCoins);
    bind(SurvivalBtn, &GMUI::AddSurvivalDay);
    bind(CloseBtn, &GMUI::Close);
    bind(DelBtn, &GMUI::DeleteCloudArchive);
}

void GMUI::DeleteCloudArchive() { OnlineFeatures::DeleteCloudArchives(); }

// Tries the backpack first and the warehouse only when the backpack is absent or has no room, so
// one press adds at most one item. Text that is not an integer only leaves a log line, while an
// unknown code or a lack of room shows a toast.
bool GMUI::AddToInventory() {
    const std::string text = inputText ? inputText->text : std::string();
    int code = 0;
    if (!TextUtil::TryParseInt(text, code)) {
        engine::Log::Info("转换失败: 「" + std::string(TextUtil::TrimView(text)) + "」不是一个整数");
        return false;
    }
    const ItemDetails* row = ConfigManager::Instance().ItemConfigs.GetItemDetailsByCode(code);
    if (!row) {
        Toast(std::to_string(code) + "未找到");
        return false;
    }
    auto property = ItemProperty::Create(code);
    Inventory* backpack = GameData::GetPlayerInventory();
    Inventory* warehouse = GameData::GetMuseumInventory();
    // Room is checked with the same code and size that QuickPlace gets; the success toast follows
    // the placing without another test, so this check has to come first.
    if (backpack && backpack->CheckExchangeProp(code, row->width, row->height, "")) {
        backpack->QuickPlace(code, row->width, row->height, false, property, 1);
        Toast(row->itemName + "添加到玩家背包成功！");
    } else if (warehouse && warehouse->CheckExchangeProp(code, row->width, row->height, "")) {
        warehouse->QuickPlace(code, row->width, row->height, false, property, 1);
        Toast(row->itemName + "添加到仓库成功！");
    } else {
        Toast("背包仓库已满，无法取下展品");
        return false;
    }
    // Reached only after an item was placed; each failing path has returned before this.
    EventHandler::CallInventoryUpdate();
    if (PlayerInfo* p = GameData::player()) EventHandler::CallUpdatePlayerInfoEvent(*p);
    return true;
}

void GMUI::FullSan() {
    PlayerInfo* p = GameData::player();
    if (!p) return;
    // The limit is the player's own maxSanValue, unlike the seal, whose maximum is a shared
    // setting.
    p->sanValue = p->maxSanValue;
    EventHandler::CallUpdatePlayerInfoEvent(*p);
}

void GMUI::FullSeal() {
    MuseumInfo* m = GameData::museumInfo();
    if (!m) return;
    m->sealValue = static_cast<float>(Settings::maxSealValue);
    EventHandler::CalllUpdateSealValueEvent(*m);
}

void GMUI::AddCoins() {
    PlayerInfo* p = GameData::player();
    if (!p) return;
    // Added with no upper limit applied here: 120 coins become 5120. The event comes after the
    // change so that listeners read the new amount.
    p->coin += kCoinGift;
    EventHandler::CallUpdatePlayerInfoEvent(*p);
}

void GMUI::AddSurvivalDay() {
    PlayerInfo* p = GameData::player();
    if (!p) return;
    // Goes through the setter rather than a plain field change, so that the level check tied to
    // the day count runs as well.
    p->SetSurvivalDays(p->SurvivalDays() + 1);
    EventHandler::CallUpdatePlayerInfoEvent(*p);
}

// The San, seal, coin and day actions make no save call themselves; this is where the panel asks
// for one. Without a save manager or a current save that step is skipped, but the panel still
// hides.
void GMUI::Close() {
    if (auto* saves = SaveLoadManager::Instance(); saves && GameData::Save()) saves->SaveCurrentGame();
    gameObject()->SetActive(false);
}
