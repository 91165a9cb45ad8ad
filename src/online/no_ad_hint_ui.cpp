/*
 * Shows how long the ad-free privilege still runs and takes the display away after it ends.
 * NoAdNotice::Refresh asks PrivilegeManager for the state and passes the expiry to
 * NoAdHintUI::Init, whose routine rewrites the label from the clock. At zero the routine writes
 * the ended text and raises the privilege event, which brings control back to Refresh; finding
 * that text in the label, it hides the notice after a delay instead of at once. The label's text
 * is therefore state shared by the two components.
 */
#include "online/no_ad_hint_ui.hpp"

#include <fmt/format.h>

#include "core/model/event_handler.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_build.hpp"
#include "online/model/privilege_manager.hpp"
#include "ui/art_kit.hpp"
#include "ui/shell_style.hpp"

using engine::GameObject;

// Negative input counts as zero. Hours are not reduced modulo a day: 3725 gives 01:02:05 and
// 360000 gives 100:00:00.
std::string NoAdHintUI::CountdownText(std::int64_t remainSeconds) {
    if (remainSeconds < 0) remainSeconds = 0;
    return fmt::format("{:02}:{:02}:{:02}", remainSeconds / 3600, remainSeconds / 60 % 60,
                       remainSeconds % 60);
}

void NoAdHintUI::Awake() {
    if (!GetComponent<engine::Text>()) gameObject()->AddComponent<engine::Text>();
}

// Replaces the deadline and restarts the routine. On an inactive object the deadline is stored but
// no routine starts, so the label must be active before this call.
void NoAdHintUI::Init(std::int64_t remainTimestamp) {
    if (routine_.IsRunning()) StopRoutine(routine_);
    expireTime_ = remainTimestamp;
    if (gameObject()->activeInHierarchy()) routine_ = StartRoutine(Countdown());
}

void NoAdHintUI::OnDisable() {
    if (routine_.IsRunning()) StopRoutine(routine_);
}

engine::Routine NoAdHintUI::Countdown() {
    for (;;) {
        // Recomputed from the clock on each pass, not counted down, so a late wake-up cannot build
        // up an error.
        const std::int64_t remain = expireTime_ - PrivilegeManager::GetNow();
        auto* text = GetComponent<engine::Text>();
        if (remain <= 0) {
            // The text goes in before the event because NoAdNotice::Refresh recognises a fresh end
            // by comparing the label with kEndedText.
            if (text) text->SetText(kEndedText);
            EventHandler::CallOnPrivilegeChanged();
            co_return;
        }
        if (text) text->SetText(CountdownText(remain));
        co_await engine::WaitForSecondsRealtime{1.0f};
    }
}

NoAdNotice* NoAdNotice::Create(GameObject* parent, Placement at) {
    GameObject* badgeObj = engine::ui::CreateUiObject("NoAdBadge", parent, false);
    badgeObj->GetComponent<engine::RectTransform>()->Place(at.corner, at.offset, kBadgeSize, at.corner);
    auto* badge = badgeObj->AddComponent<engine::Image>();
    badge->color = engine::Color{0x2a, 0x22, 0x19, 230};
    badge->cornerRadius = 28;
    badge->borderWidth = theme::kEdgeWidth;
    badge->borderColor = theme::kEdge;
    badge->raycastTarget = false;
    // Top row: the advert icon and what the countdown is for.
    GameObject* iconObj = engine::ui::CreateUiObject("AdvertIcon", badgeObj, false);
    iconObj->GetComponent<engine::RectTransform>()->Place({0, 1}, {22, -8}, {48, 48}, {0, 1});
    auto* icon = iconObj->AddComponent<engine::Image>();
    icon->sprite = art::IconSprite(art::Icon::Advert, art::kIconSmall);
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    auto* caption =
        shell::Label(badgeObj, "Caption", "免广告", 30, engine::TextAnchor::MiddleLeft, theme::kWarm);
    caption->GetComponent<engine::RectTransform>()->Place({0, 1}, {80, -6}, {190, 52}, {0, 1});
    caption->wrap = false;

    // Bottom row: the countdown. The label is a sibling drawn after the badge, so it stays
    // reachable as …/NoAdText; it lies inside the badge's lower half.
    const float inset = at.corner.x > 0.5f ? -16.0f : 16.0f;
    // With the museum placement the badge spans x 20 to 310 and the label 36 to 294, 16 units in
    // on both sides; a right-hand corner needs the negative inset, since offsets there run
    // leftwards.
    GameObject* labelObj = engine::ui::CreateUiObject("NoAdText", parent, false);
    labelObj->GetComponent<engine::RectTransform>()->Place(at.corner, {at.offset.x + inset, at.offset.y - 56},
                                                           {kBadgeSize.x - 32, 50}, at.corner);
    auto* text = labelObj->AddComponent<engine::Text>();
    text->fontSize = 36;
    text->color = theme::kParchment;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->wrap = false;
    text->bestFit = true;
    text->minFontSize = 22;
    labelObj->AddComponent<NoAdHintUI>();

    auto* notice = badgeObj->AddComponent<NoAdNotice>();
    notice->label = labelObj;
    // A Refresh before this point finds no label and returns, so the first real state is applied
    // here.
    notice->Refresh();
    return notice;
}

namespace {
class NoAdMount : public engine::Component {
  public:
    NoAdMount(std::string parentPath, NoAdNotice::Placement at)
        : parentPath_(std::move(parentPath)), at_(at) {}

  protected:
    void Start() override {
        GameObject* parent = GameObject::Find(parentPath_, true);
        if (!parent) {
            // "MuseumScene/Canvas/MuseumUI" splits into the parent path "MuseumScene/Canvas" and
            // the new object's name "MuseumUI". A path without a slash has no parent to create
            // under, so nothing is mounted.
            auto cut = parentPath_.rfind('/');
            GameObject* grand =
                cut == std::string::npos ? nullptr : GameObject::Find(parentPath_.substr(0, cut), true);
            if (grand) {
                parent = engine::ui::CreateUiObject(parentPath_.substr(cut + 1), grand);
            }
        }
        if (parent && !parent->FindChild("NoAdText")) NoAdNotice::Create(parent, at_);
        engine::Destroy(gameObject());
    }

  private:
    std::string parentPath_;
    NoAdNotice::Placement at_;
};
}  // namespace

void NoAdNotice::MountLater(GameObject* anchor, std::string parentPath, Placement at) {
    GameObject::Create("NoAdMount", anchor)->AddComponent<NoAdMount>(std::move(parentPath), at);
}

void NoAdNotice::OnEnable() {
    EventHandler::OnPrivilegeChanged.Subscribe(this, &NoAdNotice::Refresh);
    Refresh();
}

void NoAdNotice::OnDisable() { EventHandler::OnPrivilegeChanged.Unsubscribe(this, &NoAdNotice::Refresh); }

void NoAdNotice::SetShown(bool shown) {
    // Just the image is switched off, not the badge's object: this component has to stay active to
    // receive the privilege event and show the notice again.
    if (auto* badge = GetComponent<engine::Image>()) badge->SetEnabled(shown);
    for (std::size_t i = 0; i < gameObject()->childCount(); ++i) gameObject()->GetChild(i)->SetActive(shown);
    if (GameObject* l = label.get()) l->SetActive(shown);
}

void NoAdNotice::Refresh() {
    GameObject* l = label.get();
    if (!l) return;
    PrivilegeManager& privilege = PrivilegeManager::Instance();
    if (privilege.IsNoAds()) {
        // A pending hide from an earlier end would otherwise blank the renewed countdown.
        if (hide_.IsRunning()) StopRoutine(hide_);
        SetShown(true);
        if (auto* hint = l->GetComponent<NoAdHintUI>()) hint->Init(privilege.NoAdsExpireTime());
        return;
    }
    auto* text = l->GetComponent<engine::Text>();
    // An inactive label may still hold the old ended text, hence the activity test.
    const bool justEnded = l->activeInHierarchy() && text && text->text == NoAdHintUI::kEndedText;
    if (justEnded) {
        if (!hide_.IsRunning()) hide_ = StartRoutine(HideLater());
        return;
    }
    SetShown(false);
}

engine::Routine NoAdNotice::HideLater() {
    co_await engine::WaitForSecondsRealtime{kEndedShowSeconds};
    SetShown(false);
}
