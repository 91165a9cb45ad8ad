/*
 * Shows the reward of the current engagement stage and passes presses on to TapTapEntryManager,
 * which owns the progress. The panel keeps no copy of that state: a press or a refresh reads the
 * manager's record anew. Changes are announced through the TapTapReward event, which the panel
 * hears while enabled, so a press comes back as a redraw by UpdateUI. Build has to fill in the
 * fields before the object is switched on, as enabling it draws at once.
 */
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

namespace {}  // namespace

GameObject* SystemRewardUI::Build(GameObject* parent) {
    auto page = online_ui::MakePage(parent, "RewardUI", "", {900, 1100});
    GameObject* root = page.root;
    GameObject* panel = page.panel;
    // Keeps the component from being enabled half built: OnEnable, with its subscription and first
    // UpdateUI, waits for SetActive(true) at the end.
    root->SetActive(false);
    auto* ui = root->AddComponent<SystemRewardUI>();
    ui->titleText = page.title;
    GameObject* content = shell::Node(panel, "Content");
    RectOf(content)->Place({0.5f, 1.0f}, {0, -290}, {760, 220});
    ui->contentText = shell::Label(content, "Text", "", 36, TextAnchor::MiddleCenter, theme::kParchment);
    GameObject* list = ui::CreateUiObject("RewardList", panel, false);
    RectOf(list)->Place({0.5f, 1.0f}, {0, -560}, {800, 220});
    ui->rewardList = list;
    Button* action = shell::TextButton(root, "ActionBtn", "去评价", {520, 130});
    // Shares its place with the claim button below; UpdateUI shows at most one of the two.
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
    // wired_ keeps a second call from adding the listeners again, which would handle a press
    // twice.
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
        // The cast needs both enums to use the same number for the same stage; change one and the
        // other must follow.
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

// Events sent while the panel was disabled didn't reach it, so it redraws right after subscribing.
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
    // None skips the lookup and ends in the same warning as a stage without a configured reward,
    // with the panel's contents left as they were.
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
        // Counts down so that the indices still to come stay valid even if a destroyed child
        // leaves the list at once.
        for (std::size_t i = list->childCount(); i-- > 0;) engine::Destroy(list->GetChild(i));
        int index = 0;
        std::vector<std::pair<SpritePtr, std::string>> entries;
        if (reward->coin > 0)
            entries.emplace_back(art::IconSprite(art::Icon::Coin, art::kIconLarge),
                                 "x" + online_ui::Thousands(reward->coin));
        for (const auto& item : reward->systemRewardItems) {
            const ItemDetails* details = ConfigManager::Instance().ItemConfigs.GetItemDetailsByCode(item.id);
            entries.emplace_back(details ? art::ItemSprite(art::LookOf(*details)) : nullptr,
                                 "x" + std::to_string(item.quantity));
        }
        const float step = 190;
        // Centres the row on x = 0: three entries give left = -(3 - 1) * 190 / 2 = -190 and cards
        // at -190, 0 and 190. The cast comes before the subtraction because an unsigned size of
        // zero would wrap.
        const float left = -(static_cast<float>(entries.size()) - 1) * step / 2;
        for (auto& [picture, amount] : entries) {
            online_ui::RewardCard(list, "Reward" + std::to_string(index), left + index * step, picture,
                                  amount);
            ++index;
        }
    }
    // None and Forum have returned by now, so the choice is between the review flags and the share
    // flags. The action shows until the step is done, the claim button from then until the reward
    // is taken, and afterwards neither.
    const bool finished =
        stage == TapTapEntryStage::Review ? entry->_data.reviewFinished : entry->_data.shareFinished;
    const bool claimed = stage == TapTapEntryStage::Review ? entry->_data.reviewRewardClaimed
                                                           : entry->_data.shareRewardClaimed;
    actionBtn->gameObject()->SetActive(!finished);
    claimBtn->gameObject()->SetActive(finished && !claimed);
}
