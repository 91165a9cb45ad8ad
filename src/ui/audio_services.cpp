#include "ui/audio_services.hpp"

#include "core/content_scenes.hpp"
#include "core/model/scene_name.hpp"
#include "engine/resources/resources.hpp"
#include "engine/runtime/object.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/ui_build.hpp"
#include "engine/ui/widgets.hpp"
#include "ui/audio_manager.hpp"
#include "ui/button_sound.hpp"
#include "ui/global_hint_manager.hpp"
#include "ui/setting_ui.hpp"
#include "ui/shell_style.hpp"

namespace {

// Starts the museum's music as soon as the login screen shows.
class LoginMusic : public engine::Component {
  protected:
    void Start() override {
        if (auto* audio = AudioManager::Instance()) audio->PlayBGM("BGM_zhanting");
    }
};

// A corner button that opens the settings screen over the login screen.
class SettingsOpener : public engine::Component {
  public:
    engine::Ref<engine::GameObject> canvas;
    engine::Ref<engine::GameObject> screen;
    void Open() {
        // The shared opener when the hint manager runs; else the screen is made here.
        if (auto* hints = GlobalHintManager::Instance()) {
            hints->OpenSettingUI();
            return;
        }
        if (screen) {
            screen->SetActive(true);
            return;
        }
        auto prefab = engine::Resources::Load<engine::Prefab>(SettingUI::kPrefabPath);
        if (prefab && prefab->instantiate && canvas) screen = prefab->instantiate(canvas.get());
    }
};

void AddSettingsButton(engine::Scene&) {
    engine::Canvas* canvas = engine::ui::CreateCanvas("SettingsCanvas", 40);
    engine::Button* button = shell::TextButton(canvas->gameObject(), "SettingsBtn", "设置", {180, 96},
                                               shell::ButtonKind::Secondary);
    engine::RectOf(button->gameObject())->Place({1, 1}, {-40, -40}, {180, 96}, {1, 1});
    button->gameObject()->AddComponent<ButtonSound>();
    auto* opener = canvas->gameObject()->AddComponent<SettingsOpener>();
    opener->canvas = canvas->gameObject();
    button->onClick.AddListener([ref = engine::Ref<SettingsOpener>(opener)] {
        if (ref) ref->Open();
    });
}

void ExtendLogin(engine::Scene& scene) {
    // Normally made with the persistent scene; made here (and kept across scenes) when it was not.
    if (!AudioManager::Instance()) {
        engine::GameObject* audio = scene.CreateObject("AudioManager");
        audio->AddComponent<AudioManager>();
        engine::DontDestroy(audio);
    }
    scene.CreateObject("LoginMusic")->AddComponent<LoginMusic>();
}

}  // namespace

void AudioServices::BuildPersistent(engine::Scene& persistent) {
    persistent.CreateObject("AudioManager")->AddComponent<AudioManager>();
}

void AudioServices::Register(const std::vector<std::string>& settingsButtonScenes) {
    if (!engine::Resources::Exists(SettingUI::kPrefabPath)) SettingUI::RegisterPrefab();
    ContentScenes::Extend(SceneNameText(SceneName::LoginScene), &ExtendLogin);
    for (const std::string& scene : settingsButtonScenes) ContentScenes::Extend(scene, &AddSettingsButton);
}
