/*
 * Builds the settings screen in code and connects its controls. Build creates the panel, adds the
 * component, fills in its references and calls Wire, which attaches the listeners once. Slider
 * moves go straight to the audio manager; Close saves both volumes and hides the screen. The link
 * and the gift screen are opened through replaceable functions that are looked up when a button is
 * pressed.
 */
#include "ui/setting_ui.hpp"

#include <SDL.h>

#include "engine/base/log.hpp"
#include "engine/base/web_link.hpp"
#include "engine/resources/resources.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/audio_content.hpp"
#include "ui/audio_manager.hpp"
#include "ui/button_sound.hpp"
#include "ui/global_hint_manager.hpp"
#include "ui/shell_style.hpp"

using namespace engine;

namespace {

void OpenInBrowser(const std::string& url) {
    if (url.empty()) {
        Log::Warning("未配置玩家社群链接");
        return;
    }
    // A link from a settings file opens in a browser only: no file, program or other scheme.
    if (!engine::IsWebLink(url)) {
        Log::Warning("玩家社群链接不是 http(s) 网址，不打开: " + url);
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0) Log::Warning(std::string("无法打开链接: ") + SDL_GetError());
}

// Buttons of this screen click with the usual sound.
Button* SoundButton(Button* b) {
    b->gameObject()->AddComponent<ButtonSound>();
    return b;
}

// Sets anchor and position only, so the size given by the shell builder is kept.
void Place(GameObject* o, Vec2 anchor, Vec2 pos) {
    auto* rt = RectOf(o);
    rt->SetAnchor(anchor);
    rt->anchoredPosition = pos;
}

}  // namespace

// Returns a reference to one shared function, so assigning to it changes what the community button
// does on screens already built as well.
std::function<void(const std::string&)>& SettingUI::UrlOpener() {
    static std::function<void(const std::string&)> f = OpenInBrowser;
    return f;
}

std::function<void()>& SettingUI::GiftScreenOpener() {
    static std::function<void()> f = [] {
        // The hint manager is looked up on each press; while there is none, the press opens
        // nothing.
        if (auto* hints = GlobalHintManager::Instance()) hints->OpenGiftUI();
    };
    return f;
}

GameObject* SettingUI::Build(GameObject* parent) {
    GameObject* root = shell::Node(parent, "SettingUI");
    shell::Blocker(root, "Blocker");
    Image* panelImage = shell::Panel(root, "Panel", {880, 1000}, {0.5f, 0.5f}, {0, 40});
    GameObject* panel = panelImage->gameObject();

    GameObject* title = shell::Node(panel, "Title");
    RectOf(title)->Place({0.5f, 1.0f}, {0, -105}, {700, 110});
    shell::Title(title, "Text", "设置", 72);
    GameObject* rule = engine::ui::CreateUiObject("Rule", panel, false);
    RectOf(rule)->Place({0.5f, 1.0f}, {0, -180}, {680, 3});
    auto* ruleImage = rule->AddComponent<Image>();
    ruleImage->color = theme::kEdge;
    ruleImage->raycastTarget = false;

    // Adds a caption at the left of the panel. The slider made for it below uses the same y, which
    // puts the two on one line, so change both together.
    auto row = [&](const char* name, const char* caption, float y) {
        GameObject* r = shell::Node(panel, name);
        RectOf(r)->Place({0.5f, 1.0f}, {-260, y}, {180, 80});
        shell::Label(r, "Text", caption, 46, TextAnchor::MiddleLeft);
    };
    row("BGMLabel", "音乐", -300);
    row("SFXLabel", "音效", -430);
    Slider* bgm = shell::Slider(panel, "BGMSlider", {500, 80});
    Place(bgm->gameObject(), {0.5f, 1.0f}, {100, -300});
    Slider* sfx = shell::Slider(panel, "SFXSlider", {500, 80});
    Place(sfx->gameObject(), {0.5f, 1.0f}, {100, -430});

    Button* gift =
        SoundButton(shell::TextButton(panel, "GiftBtn", "兑换码", {330, 120}, shell::ButtonKind::Secondary));
    // The two buttons are 330 wide and their positions 370 apart, which leaves a gap of 40.
    Place(gift->gameObject(), {0.5f, 1.0f}, {-185, -590});
    Button* community = SoundButton(
        shell::TextButton(panel, "CommunityBtn", "玩家社群", {330, 120}, shell::ButtonKind::Secondary));
    Place(community->gameObject(), {0.5f, 1.0f}, {185, -590});

    GameObject* hint = shell::Node(panel, "Hint");
    RectOf(hint)->Place({0.5f, 0.0f}, {0, 285}, {760, 50});
    shell::Label(hint, "Text", "音量即时生效，关闭时保存", 32, TextAnchor::MiddleCenter,
                 theme::kParchmentDim);

    Button* close = SoundButton(shell::TextButton(panel, "CloseBtn", "关闭", {420, 120}));
    Place(close->gameObject(), {0.5f, 0.0f}, {0, 165});
    Button* corner = SoundButton(shell::CloseButton(panel, "CornerCloseBtn"));

    // Added after the controls exist, but its references are still null at this point, so a Wire
    // call from Awake returns early here.
    auto* ui = root->AddComponent<SettingUI>();
    ui->bgmSlider = bgm;
    ui->sfxSlider = sfx;
    ui->closeButton = close;
    ui->giftButton = gift;
    ui->communityButton = community;
    // Holds a Ref and not a plain pointer, so a press after the component is destroyed does
    // nothing. The escape handler does the same.
    corner->onClick.AddListener([ref = Ref<SettingUI>(ui)] {
        if (ref) ref->Close();
    });
    auto* esc = root->AddComponent<CloseOnEscape>();
    esc->onEscape = [ref = Ref<SettingUI>(ui)] {
        if (ref) ref->Close();
    };
    ui->Wire();
    return root;
}

void SettingUI::RegisterPrefab() {
    // Has to run before the screen is opened by its path, since the prefab is made in code.
    Resources::RegisterPrefab(kPrefabPath, [](GameObject* parent) { return Build(parent); });
}

void SettingUI::Awake() { Wire(); }

void SettingUI::Wire() {
    // Awake runs while Build is still setting the references; Build wires once they are set.
    if (wired_ || !closeButton) return;
    // Both Awake and Build call Wire. Without this flag the listeners could be added twice, and
    // one press would act twice.
    wired_ = true;
    // The link is read from the settings at the press, so an empty one only leads to the warning
    // in OpenInBrowser.
    if (communityButton)
        communityButton->onClick.AddListener([] { UrlOpener()(PlatformSetting(kCommunityKey)); });
    closeButton->onClick.AddListener([this] { Close(); });
    if (giftButton)
        giftButton->onClick.AddListener([this] {
            // This screen is hidden first, then the gift screen opens in its place.
            gameObject()->SetActive(false);
            if (auto& open = GiftScreenOpener()) open();
        });
    // Makes the change handler for one slider; the flag picks music or sound. The audio manager is
    // fetched on each change, so none is needed while the screen is built.
    auto apply = [](bool music) {
        return [music](float v) {
            auto* audio = AudioManager::Instance();
            if (!audio) return;
            if (music)
                audio->SetBGMVolume(v);
            else
                audio->SetSFXVolume(v);
        };
    };
    if (bgmSlider) bgmSlider->onValueChanged.AddListener(apply(true));
    if (sfxSlider) sfxSlider->onValueChanged.AddListener(apply(false));
    SyncSliders();
}

// The volumes may have changed while the screen was hidden, so the sliders are read afresh each
// time it is shown.
void SettingUI::OnEnable() { SyncSliders(); }

void SettingUI::SyncSliders() {
    auto* audio = AudioManager::Instance();
    if (!audio) return;
    // Set without notifying, or the sync would send the value straight back to the audio manager
    // as if the player had moved the slider.
    if (bgmSlider) bgmSlider->SetValueWithoutNotify(audio->GetBGMVolume());
    if (sfxSlider) sfxSlider->SetValueWithoutNotify(audio->GetSFXVolume());
}

// Saves what the sliders show; where a slider is missing, the manager's current volume is saved
// instead, so it is not lost. The screen is only hidden and can be shown again.
void SettingUI::Close() {
    if (auto* audio = AudioManager::Instance())
        audio->Save(bgmSlider ? bgmSlider->value() : audio->GetBGMVolume(),
                    sfxSlider ? sfxSlider->value() : audio->GetSFXVolume());
    gameObject()->SetActive(false);
}
