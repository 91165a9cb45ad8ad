/*
 * Builds three round buttons and a red dot on a canvas, then shows the one button whose stage the
 * entry manager holds, or none. The stage and the unread count stay in TapTapEntryManager; this
 * component keeps no copy, so the two events it subscribes to just trigger a fresh read in
 * UpdateUI. Review and share clicks open the shared reward window, while a forum click goes to the
 * manager. The share listener works apart from the component and turns a platform result into a
 * hint on screen.
 */
#include "online/taptap_ui.hpp"

#include "core/model/event_handler.hpp"
#include "core/model/platform_utils.hpp"
#include "engine/base/log.hpp"
#include "engine/runtime/routine.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/widgets.hpp"
#include "online/model/taptap_entry.hpp"
#include "online/online_services.hpp"
#include "online/taptap_entry_manager.hpp"
#include "ui/button_sound.hpp"
#include "ui/global_hint_manager.hpp"
#include "ui/shell_style.hpp"
#include "ui/theme.hpp"

using namespace engine;

namespace {

// At the end of the museum screen's row of side buttons under the top strip (four of 132 from
// the right edge), clear of the hall's padlocks.
constexpr Vec2 kRowSpot{-40 - 4 * 150.0f, -221};

// The three buttons are all placed on the same spot, which works because UpdateUI leaves at most
// one of them active.
GameObject* RoundButton(GameObject* parent, const char* name, const char* glyph, const char* label) {
    GameObject* o = ui::CreateUiObject(name, parent, false);
    RectOf(o)->Place({1.0f, 1.0f}, kRowSpot, {150, 150}, {1.0f, 1.0f});
    auto* img = o->AddComponent<Image>();
    img->color = theme::kPanel;
    // Half of the 150 side, so the square image becomes a circle.
    img->cornerRadius = 75;
    img->borderWidth = theme::kEdgeWidth + 1;
    img->borderColor = theme::kWarm;
    GameObject* g = shell::Node(o, "Glyph");
    RectOf(g)->Place({0.5f, 0.5f}, {0, 14}, {140, 80});
    auto* gt = shell::Label(g, "Text", glyph, 58, TextAnchor::MiddleCenter, theme::kWarm);
    gt->raycastTarget = false;
    GameObject* l = shell::Node(o, "Label");
    RectOf(l)->Place({0.5f, 0.5f}, {0, -40}, {140, 44});
    auto* lt = shell::Label(l, "Text", label, 30, TextAnchor::MiddleCenter, theme::kParchment);
    lt->raycastTarget = false;
    o->AddComponent<Button>();
    o->AddComponent<ButtonSound>();
    return o;
}

}  // namespace

TaptapUI* TaptapUI::Build(GameObject* canvas) {
    GameObject* root = ui::CreateUiObject("TaptapUI", canvas, true);
    // Kept inactive until the references below are filled, then switched on only if the platform
    // check passes.
    root->SetActive(false);
    auto* ui = root->AddComponent<TaptapUI>();
    ui->ReviewBtn = RoundButton(root, "ReviewBtn", "★", "评价");
    ui->ShareBtn = RoundButton(root, "ShareBtn", "↗", "分享");
    ui->ForumBtn = RoundButton(root, "ForumBtn", "✉", "社区");
    GameObject* dot = ui::CreateUiObject("RedPoint", ui->ForumBtn.get(), false);
    RectOf(dot)->Place({1.0f, 1.0f}, {-22, -22}, {36, 36});
    auto* dotImage = dot->AddComponent<Image>();
    dotImage->color = theme::kDanger;
    dotImage->cornerRadius = 18;
    dotImage->borderWidth = 3;
    dotImage->borderColor = theme::kParchment;
    dotImage->raycastTarget = false;
    ui->RedPoint = dot;
    root->SetActive(PlatformUtils::IsAndroidTapTap());
    return ui;
}

void TaptapUI::OnEnable() {
    // Both handlers ignore the event's argument and reread the manager, so stage and message
    // events may arrive in either order.
    EventHandler::TapTapReward.Subscribe(this, &TaptapUI::OnStage);
    EventHandler::TapTapForumMessageUpdate.Subscribe(this, &TaptapUI::OnForum);
}

void TaptapUI::OnDisable() {
    EventHandler::TapTapReward.Unsubscribe(this, &TaptapUI::OnStage);
    EventHandler::TapTapForumMessageUpdate.Unsubscribe(this, &TaptapUI::OnForum);
}

void TaptapUI::Start() {
    // The instance is looked up at each click instead of being captured here, so a click does
    // nothing while there is no hint manager.
    auto openReward = [] {
        if (auto* hints = GlobalHintManager::Instance()) hints->OpenRewardUI();
    };
    if (auto* b = ReviewBtn ? ReviewBtn->GetComponent<Button>() : nullptr) b->onClick.AddListener(openReward);
    if (auto* b = ShareBtn ? ShareBtn->GetComponent<Button>() : nullptr) b->onClick.AddListener(openReward);
    if (auto* b = ForumBtn ? ForumBtn->GetComponent<Button>() : nullptr)
        b->onClick.AddListener([] {
            if (auto* entry = TapTapEntryManager::Instance()) entry->OnClickForum();
        });
    UpdateUI();
}

// A missing manager counts as stage None and hides everything. With 3 unread messages the dot
// shows in the Forum stage but not in the Share stage.
void TaptapUI::UpdateUI() {
    TapTapEntryManager* entry = TapTapEntryManager::Instance();
    const TapTapEntryStage stage = entry ? entry->_data.stage : TapTapEntryStage::None;
    if (ReviewBtn) ReviewBtn->SetActive(stage == TapTapEntryStage::Review);
    if (ShareBtn) ShareBtn->SetActive(stage == TapTapEntryStage::Share);
    if (ForumBtn) ForumBtn->SetActive(stage == TapTapEntryStage::Forum);
    if (RedPoint) RedPoint->SetActive(entry && entry->messageCount > 0 && stage == TapTapEntryStage::Forum);
}

void TapTapShareListener::OnTapTapShareResult(const std::string& result) {
    Log::Info("TapTap Share Result: " + result);
    const char* hint = result == "SUCCESS"             ? "分享成功"
                       : result == "ERROR_NOT_INSTALL" ? "未安装 TapTap"
                                                       : "分享失败";
    if (auto* hints = GlobalHintManager::Instance()) hints->DelayedShowHint(hint);
}

// A non-empty message wins over the code. An empty one with code 0 becomes "SUCCESS", and an empty
// one with another code becomes "ERROR", which ends in the general failure hint.
void TapTapShareListener::Attach() {
    if (auto* p = OnlineServices::Platform())
        p->SetShareListener([](int code, std::string message) {
            OnTapTapShareResult(!message.empty() ? message : code == 0 ? "SUCCESS" : "ERROR");
        });
}
