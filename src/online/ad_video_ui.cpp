/*
 * Draws the local service's advert video as a full-screen overlay and drives its clock.
 * OnSingletonAwake builds all the parts once and hides them; each Update then advances the
 * service, takes a copy of its Video state and shows, hides and animates the parts from it. The
 * screen keeps no progress of its own, and its close button only passes the press to the service.
 * Showing also mutes the game's sound, and hiding brings it back.
 */
#include "online/ad_video_ui.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/runtime/time.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_build.hpp"
#include "online/ad_manager.hpp"
#include "platform/local_ad_service.hpp"
#include "ui/art_kit.hpp"
#include "ui/audio_manager.hpp"
#include "ui/shell_style.hpp"

using engine::Color;
using engine::GameObject;

namespace {
// Animate gives each line an equal share of the video, using the array's size. That size is
// written in the type, so it has to grow together with the list.
constexpr std::array<const char*, 3> kCaptions{"封印之下，众神低语……", "守住展品，便守住人间",
                                               "神灵的祝福即将降临"};
constexpr float kBarWidth = 860;
// Ring sizes fall by 110 from 900, so the seventh is 240 wide. Ten rings would bring the last one
// to -90.
constexpr int kGlowRings = 7;

// A corner radius of half the size turns the square image into a circle.
engine::Image* Disc(GameObject* parent, std::string name, float size, Color color, engine::Vec2 pos) {
    GameObject* o = engine::ui::CreateUiObject(std::move(name), parent, false);
    o->GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, pos, {size, size});
    auto* img = o->AddComponent<engine::Image>();
    img->color = color;
    img->cornerRadius = size / 2;
    img->raycastTarget = false;
    return img;
}

}  // namespace

AdVideoUI* AdVideoUI::Create(GameObject* root) {
    if (!root->GetComponent<engine::RectTransform>()) root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
    // Added last, because its awake step builds the children under the root and needs the
    // transform and canvas in place.
    return root->AddComponent<AdVideoUI>();
}

void AdVideoUI::OnSingletonAwake() {
    GameObject* root = gameObject();
    // The backdrop takes every press, so nothing under the video reacts.
    auto* bg = shell::Blocker(root, "Background", theme::kInk);
    bg->gradientTop = Color{0x2a, 0x22, 0x19};

    GameObject* film = engine::ui::CreateUiObject("Film", root, false);
    film->GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, 120}, {1000, 1000});
    film_ = film;
    // A soft lamp glow from stacked faint discs, brightest at the heart.
    GameObject* glow = engine::ui::CreateUiObject("Halo", film);
    // The discs share one centre, so their faint alphas add up inwards: the rim has one layer of
    // 14/255, about 5%, while the heart lies under all seven, about 33%.
    for (int i = 0; i < kGlowRings; ++i) {
        const float size = 900.0f - static_cast<float>(i) * 110.0f;
        Disc(glow, "Ring" + std::to_string(i), size, Color{0xd9, 0xa3, 0x5b, 14}, {0, 0});
    }
    halo_ = glow;
    // The hanging lamp above the seal: cord, shade and flame.
    auto* cord = engine::ui::CreateUiObject("Cord", film, false);
    cord->GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, 430}, {4, 140});
    auto* cordImg = cord->AddComponent<engine::Image>();
    cordImg->color = theme::kEdge;
    cordImg->raycastTarget = false;
    Disc(film, "LampGlow", 150, Color{0xf0, 0xc8, 0x82, 60}, {0, 330});
    // Only the flame is kept for Animate; the wider glow behind it holds its alpha.
    lamp_ = Disc(film, "Lamp", 54, Color{0xf6, 0xd6, 0x96, 230}, {0, 330});
    auto* sealPanel = shell::Panel(film, "Seal", {380, 380});
    sealPanel->raycastTarget = false;
    // Animate resizes the seal around the same 380, so a new size has to be set in both places.
    seal_ = sealPanel;
    auto* glyph = shell::Title(sealPanel->gameObject(), "Glyph", "封", 230);
    glyph->outlineWidth = 2;
    glyph->outlineColor = theme::kWarmDeep;
    caption_ = shell::Label(film, "Caption", kCaptions[0], theme::kBodySize + 4);
    caption_->GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, -330}, {960, 80});

    auto* title = shell::Title(root, "Title", "神秘频道", theme::kTitleSize + 10);
    title->GetComponent<engine::RectTransform>()->Place({0.5f, 1}, {0, -170}, {800, 100});
    GameObject* iconObj = engine::ui::CreateUiObject("AdvertIcon", root, false);
    iconObj->GetComponent<engine::RectTransform>()->Place({0.5f, 1}, {-210, -170}, {84, 84});
    auto* icon = iconObj->AddComponent<engine::Image>();
    icon->sprite = art::IconSprite(art::Icon::Advert, art::kIconMedium);
    icon->preserveAspect = true;
    icon->raycastTarget = false;

    GameObject* bar = engine::ui::CreateUiObject("Progress", root, false);
    bar->GetComponent<engine::RectTransform>()->Place({0.5f, 0}, {0, 330}, {kBarWidth, 30});
    auto* track = bar->AddComponent<engine::Image>();
    track->color = theme::kPanelDeep;
    track->cornerRadius = 15;
    track->borderWidth = theme::kEdgeWidth;
    track->borderColor = theme::kEdge;
    track->raycastTarget = false;
    GameObject* fillObj = engine::ui::CreateUiObject("Fill", bar);
    fillObj->GetComponent<engine::RectTransform>()->StretchToParent(5);
    auto* fill = fillObj->AddComponent<engine::Image>();
    fill->color = theme::kWarm;
    // The fill amount that Update sets drives the bar only in the Filled image type.
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    progressFill_ = fill;

    secondsText_ = shell::Label(root, "SecondsText", "", theme::kBodySize, engine::TextAnchor::MiddleCenter,
                                theme::kParchmentDim);
    secondsText_->GetComponent<engine::RectTransform>()->Place({0.5f, 0}, {0, 250}, {900, 70});

    auto* close = shell::CloseButton(root, "CloseBtn");
    close->GetComponent<engine::RectTransform>()->Place({1, 1}, {-40, -60}, {100, 100}, {1, 1});
    close->GetComponent<engine::Image>()->cornerRadius = 50;
    // The press does not hide anything by itself: the screen goes away when a later Update reads
    // that the service has stopped showing. The button is a child of this object, so the captured
    // pointer is used only from within its own tree.
    close->onClick.AddListener([this] {
        if (auto* service = Service()) service->PressClose();
    });
    closeButton_ = close;
    showing_ = true;  // so that the first Show(false) hides every part
    Show(false);
}

// Hiding gives the sound back if the screen is destroyed in the middle of a video. A duplicate
// instance built no parts and muted nothing, so it skips this.
void AdVideoUI::OnDestroy() {
    if (!IsRegisteredInstance()) return;
    Show(false);
}

// Null without a manager or with another SDK; Update then keeps the screen hidden.
platform::LocalAdService* AdVideoUI::Service() const {
    AdManager* manager = AdManager::Instance();
    return manager ? dynamic_cast<platform::LocalAdService*>(&manager->Sdk()) : nullptr;
}

std::string AdVideoUI::SecondsLabel(float elapsed, float duration, bool rewarded) {
    if (rewarded) return "奖励已获得，点击右上角 × 关闭";
    // With 5 s in all and 1.2 s elapsed, 3.8 s remain and the label says 4. The small subtraction
    // stops rounding noise such as 3.00001 from showing as 4, and the floor of 1 avoids a "0
    // seconds" label before the reward is reported.
    int left = static_cast<int>(std::ceil(std::max(0.0f, duration - elapsed) - 1e-4f));
    return std::to_string(std::max(left, 1)) + " 秒后获得奖励";
}

void AdVideoUI::Show(bool show) {
    // Called every frame, so the children are touched only on a change. The root itself stays
    // active, because its Update has to notice the next video.
    if (show != showing_) {
        showing_ = show;
        GameObject* root = gameObject();
        for (std::size_t i = 0; i < root->childCount(); ++i) root->GetChild(i)->SetActive(show);
    }
    // Game sound pauses while the video plays, and comes back as it was.
    AudioManager* audio = AudioManager::Instance();
    // Outside the change test, so muting is tried again on later frames if the audio manager was
    // not there at first. The flag records that this screen did the muting; sound that was already
    // off is left off afterwards.
    if (show && !mutedAudio_ && audio && !audio->IsDisabled()) {
        audio->SetDisable(true);
        mutedAudio_ = true;
    } else if (!show && mutedAudio_) {
        if (audio) audio->SetDisable(false);
        mutedAudio_ = false;
    }
}

// Everything here is computed from the elapsed time alone, so each video starts from the same
// picture.
void AdVideoUI::Animate(float elapsed, float duration) {
    const float t = elapsed;
    // The glow breathes and the flame flickers.
    if (GameObject* glow = halo_.get()) {
        // Swings between 12 and 24.
        const auto alpha = static_cast<std::uint8_t>(12 + 6 * (1 + std::sin(t * 2.1f)));
        for (std::size_t i = 0; i < glow->childCount(); ++i)
            if (auto* ring = glow->GetChild(i)->GetComponent<engine::Image>()) ring->color.a = alpha;
    }
    if (auto* lamp = lamp_.get())
        lamp->color.a = static_cast<std::uint8_t>(200 + 40 * std::sin(t * 7.3f) * std::sin(t * 3.1f));
    if (auto* seal = seal_.get()) {
        // Between 366 and 394 wide.
        float s = 380 + 14 * std::sin(t * 1.6f);
        seal->GetComponent<engine::RectTransform>()->sizeDelta = {s, s};
    }
    if (auto* caption = caption_.get()) {
        // At 2 s of 5 the result is 1.2, so the second line shows. At the very end it reaches 3,
        // which the clamp below brings back to the last line.
        size_t i = duration > 0 ? static_cast<size_t>(elapsed / duration * kCaptions.size()) : 0;
        caption->SetText(kCaptions[std::min(i, kCaptions.size() - 1)]);
    }
}

void AdVideoUI::Update() {
    platform::LocalAdService* service = Service();
    if (!service) {
        Show(false);
        return;
    }
    // Runs even when nothing is showing, since this is where the service gets its time. Real time
    // keeps the video moving whatever the game's time scale is.
    service->Tick(engine::Time::unscaledDeltaTime());
    // Copied after the tick, so that the bar, the label and the animation all draw the same
    // moment.
    const platform::LocalAdService::Video video = service->video();
    Show(video.showing);
    if (!video.showing) return;
    if (auto* fill = progressFill_.get())
        fill->fillAmount = video.duration > 0 ? std::clamp(video.elapsed / video.duration, 0.0f, 1.0f) : 1.0f;
    if (auto* text = secondsText_.get())
        text->SetText(SecondsLabel(video.elapsed, video.duration, video.rewarded));
    Animate(video.elapsed, video.duration);
}
