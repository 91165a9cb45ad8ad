#include "online/system_reward_ui.hpp"

#include "core/model/config_manager.hpp"
#include "core/model/event_handler.hpp"
#include "engine/base/log.hpp"
#include "engine/resources/resources.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/widgets.hpp"
#include "online/model/taptap_entry.hpp"
#include "online/online_widgets.hpp"
#include "online/taptap_entry_manager.hpp"
#include "ui/art_kit.hpp"
#include "ui/button_sound.hpp"
#include "ui/shell_style.hpp"
#include "ui/theme.hpp"

using namespace engine;
using online_ui::Place;

namespace {

std::string Thousands(long long v) {
    std::string digits = std::to_string(v < 0 ? -v : v), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

// One reward: its picture and its amount below it.
void RewardEntry(GameObject* list, int index, float x, SpritePtr picture, const std::string& amount) {
    GameObject* e = ui::CreateUiObject("Reward" + std::to_string(index), list, false);
    RectOf(e)->Place({0.5f, 0.5f}, {x, 0}, {170, 210});
    auto* frame = e->AddComponent<Image>();
    frame->color = theme::kPanelDeep;
    frame->cornerRadius = 18;
    frame->borderWidth = 2;
    frame->borderColor = theme::kEdge;
    frame->raycastTarget = false;
    GameObject* pic = ui::CreateUiObject("Icon", e, false);
    const float w = picture && picture->rect.w > 0 ? std::min(120.0f, picture->rect.w) : 100;
    const float h = picture && picture->rect.w > 0 ? w * picture->rect.h / picture->rect.w : 100;
    RectOf(pic)->Place({0.5f, 0.5f}, {0, 22}, {w, std::min(h, 130.0f)});
    auto* img = pic->AddComponent<Image>();
    img->sprite = std::move(picture);
    img->preserveAspect = true;
    img->raycastTarget = false;
    GameObject* label = shell::Node(e, "Amount");
    RectOf(label)->Place({0.5f, 0.0f}, {0, 30}, {160, 50});
    shell::Label(label, "Text", amount, 34, TextAnchor::MiddleCenter, theme::kParchment)->raycastTarget =
        false;
}

}  // namespace

GameObject* SystemRewardUI::Build(GameObject* parent) {
    GameObject* root = shell::Node(parent, "RewardUI");
    root->SetActive(false);
    shell::Blocker(root, "Blocker");
    GameObject* panel = shell::Panel(root, "Panel", {900, 1100})->gameObject();
    GameObject* head = shell::Node(panel, "Title");
    RectOf(head)->Place({0.5f, 1.0f}, {0, -95}, {780, 100});
    auto* ui = root->AddComponent<SystemRewardUI>();
    ui->titleText = shell::Title(head, "Text", "", 62);
    GameObject* content = shell::Node(panel, "Content");
    RectOf(content)->Place({0.5f, 1.0f}, {0, -290}, {760, 220});
    ui->contentText = shell::Label(content, "Text", "", 36, TextAnchor::MiddleCenter, theme::kParchment);
    GameObject* list = ui::CreateUiObject("RewardList", panel, false);
    RectOf(list)->Place({0.5f, 1.0f}, {0, -560}, {800, 220});
    ui->rewardList = list;
    Button* action = shell::TextButton(root, "ActionBtn", "去评价", {520, 130});
    Place(action->gameObject(), {0.5f, 0.5f}, {0, -300});
    Button* claim = shell::TextButton(root, "ClaimBtn", "领取奖励", {520, 130});
    Place(claim->gameObject(), {0.5f, 0.5f}, {0, -300});
    Button* back = shell::TextButton(root, "BackBtn", "返回", {400, 110}, shell::ButtonKind::Secondary);
    Place(back->gameObject(), {0.5f, 0.5f}, {0, -450});
    for (Button* b : {action, claim, back}) b->gameObject()->AddComponent<ButtonSound>();
    ui->actionBtn = action;
    ui->actionText = shell::ButtonLabel(action);
    ui->claimBtn = claim;
    ui->backBtn = back;
    ui->Wire();
    root->SetActive(true);
    return root;
}

void SystemRewardUI::RegisterPrefab() {
    Resources::RegisterPrefab(kPrefabPath, [](GameObject* parent) { return Build(parent); });
}

void SystemRewardUI::Wire() {
    if (wired_ || !actionBtn) return;
    wired_ = true;
    actionBtn->onClick.AddListener([] {
        TapTapEntryManager* entry = TapTapEntryManager::Instance();
        if (!entry) return;
        if (entry->_data.stage == TapTapEntryStage::Review) entry->OnClickReview();
        if (entry->_data.stage == TapTapEntryStage::Share) entry->OnClickShare();
    });
    claimBtn->onClick.AddListener([] {
        TapTapEntryManager* entry = TapTapEntryManager::Instance();
        if (!entry) return;
        const TapTapEntryStage stage = entry->_data.stage;
        if (stage != TapTapEntryStage::Review && stage != TapTapEntryStage::Share) return;
        const RewardDetails* reward =
            ConfigManager::Instance().rewardConfigs.GetByType(static_cast<SystemRewardType>(stage));
        if (!reward) return;
        if (stage == TapTapEntryStage::Review)
            entry->ClaimReviewReward(*reward);
        else
            entry->ClaimShareReward(*reward);
    });
    backBtn->onClick.AddListener([this] { gameObject()->SetActive(false); });
}

void SystemRewardUI::OnEnable() {
    EventHandler::TapTapReward.Subscribe(this, &SystemRewardUI::OnStage);
    UpdateUI();
}

void SystemRewardUI::OnDisable() { EventHandler::TapTapReward.Unsubscribe(this, &SystemRewardUI::OnStage); }

void SystemRewardUI::UpdateUI() {
    TapTapEntryManager* entry = TapTapEntryManager::Instance();
    if (!entry || !titleText) return;
    const TapTapEntryStage stage = entry->_data.stage;
    if (stage == TapTapEntryStage::Forum) {
        gameObject()->SetActive(false);
        return;
    }
    const RewardDetails* reward =
        stage == TapTapEntryStage::None
            ? nullptr
            : ConfigManager::Instance().rewardConfigs.GetByType(static_cast<SystemRewardType>(stage));
    if (!reward) {
        Log::Warning("未找到奖励配置");
        return;
    }
    titleText->text = reward->name;
    contentText->text = reward->content;
    if (actionText) actionText->text = stage == TapTapEntryStage::Review ? "去评价" : "去分享";
    // The reward list, rebuilt: coins first, then each item.
    if (GameObject* list = rewardList.get()) {
        for (std::size_t i = list->childCount(); i-- > 0;) engine::Destroy(list->GetChild(i));
        int index = 0;
        std::vector<std::pair<SpritePtr, std::string>> entries;
        if (reward->coin > 0)
            entries.emplace_back(art::IconSprite(art::Icon::Coin, art::kIconLarge),
                                 "x" + Thousands(reward->coin));
        for (const auto& item : reward->systemRewardItems) {
            const ItemDetails* details = ConfigManager::Instance().ItemConfigs.GetItemDetailsByCode(item.id);
            entries.emplace_back(details ? art::ItemSprite(art::LookOf(*details)) : nullptr,
                                 "x" + std::to_string(item.quantity));
        }
        const float step = 190;
        const float left = -(static_cast<float>(entries.size()) - 1) * step / 2;
        for (auto& [picture, amount] : entries) {
            RewardEntry(list, index, left + index * step, picture, amount);
            ++index;
        }
    }
    const bool finished =
        stage == TapTapEntryStage::Review ? entry->_data.reviewFinished : entry->_data.shareFinished;
    const bool claimed = stage == TapTapEntryStage::Review ? entry->_data.reviewRewardClaimed
                                                           : entry->_data.shareRewardClaimed;
    actionBtn->gameObject()->SetActive(!finished);
    claimBtn->gameObject()->SetActive(finished && !claimed);
}
