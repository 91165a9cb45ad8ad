/*
 * Builds the long-lived services and the basic content of the four scenes from plain UI objects.
 * RegisterAll gives the scene manager one builder per scene name; when it runs, it makes the basic
 * screen first and then runs the extensions stored under the same name, so these can rely on the
 * basic objects being there. The extension map and the login factory are shared state that other
 * code fills, and both are read when a scene is built, not when it is registered.
 */
#include "core/content_scenes.hpp"

#include <map>
#include <vector>

#include "core/basic_login_ui.hpp"
#include "core/main_thread_executor.hpp"
#include "core/model/scene_name.hpp"
#include "core/save_load_manager.hpp"
#include "core/scene_controller_manager.hpp"
#include "core/start_game_scene_ui.hpp"
#include "engine/base/reset.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"

using engine::Color;
using engine::GameObject;

namespace {

// The map is created on first use, so Extend also works from static initialisers of other source
// files, whatever order they run in.
std::map<std::string, std::vector<ContentScenes::Builder>>& Extensions() {
    static std::map<std::string, std::vector<ContentScenes::Builder>> extensions;
    return extensions;
}

// Positions are canvas units of the 1080 x 1920 reference, measured from the centre.
void Place(GameObject* o, float x, float y, float w, float h) {
    // Both callers add the RectTransform before they call this. The fixed centre anchor is what
    // makes x and y offsets from the middle of the parent.
    auto* rt = engine::RectOf(o);
    rt->SetAnchor({0.5f, 0.5f});
    rt->anchoredPosition = {x, y};
    rt->sizeDelta = {w, h};
}

GameObject* MakeBackground(GameObject* canvas, Color color) {
    auto* bg = GameObject::Create("Background", canvas);
    bg->AddComponent<engine::RectTransform>()->StretchToParent();
    auto* image = bg->AddComponent<engine::Image>();
    image->color = color;
    // The picture covers the whole canvas, so it is kept out of pointer hits.
    image->raycastTarget = false;
    return bg;
}

void BuildLogin(engine::Scene& scene) {
    auto* canvas = ContentScenes::MakeCanvas(scene, "Canvas");
    MakeBackground(canvas, Color{24, 28, 40});
    // Inactive while it is put together, so that its Awake sees the finished parts.
    auto* ui = GameObject::Create("LoginUI", canvas);
    ui->SetActive(false);
    ui->AddComponent<engine::RectTransform>()->StretchToParent();
    ContentScenes::MakeText(ui, "TitleText", "封印博物馆", 96, 0, 420, 900, 160);
    auto* button = ContentScenes::MakeButton(ui, "StartBtn", "开始游戏", 0, -300, 520, 150);
    auto* version = ContentScenes::MakeText(ui, "VersionText", "", 36, 0, -860, 600, 60);
    // A factory takes over completely: it gets the finished button and label and must attach
    // whatever drives them. BasicLoginUI is added only without one, as it would otherwise start a
    // load of its own.
    if (auto& factory = ContentScenes::LoginScreen())
        factory(ui, button, version);
    else
        ui->AddComponent<BasicLoginUI>(button, version);
    ui->SetActive(true);
}

// The hall is drawn in the world under this canvas; the museum adds its own screen.
void BuildMuseum(engine::Scene& scene) { ContentScenes::MakeCanvas(scene, "Canvas"); }

// The ruins draw their world under this canvas; what goes on it comes with the extensions.
void BuildRuins(engine::Scene& scene) { ContentScenes::MakeCanvas(scene, "Canvas"); }

void BuildStartGame(engine::Scene& scene) {
    auto* canvas = ContentScenes::MakeCanvas(scene, "Canvas");
    MakeBackground(canvas, Color{16, 8, 10});
    auto* ui = GameObject::Create("StartGameUI", canvas);
    // Same order as in BuildLogin: the component is added while the object is inactive, and its
    // button and label come in through the constructor.
    ui->SetActive(false);
    ui->AddComponent<engine::RectTransform>()->StretchToParent();
    auto* button = ContentScenes::MakeButton(ui, "StartGameBtn", "重新开始", 0, -300, 520, 150);
    auto* version = ContentScenes::MakeText(ui, "VersionText", "", 36, 0, -860, 600, 60);
    ui->AddComponent<StartGameSceneUI>(button, version);
    ui->SetActive(true);
}

// The name is captured by value because the returned builder outlives this call. The extensions
// are looked up on each run, so one added after registration still takes part in the next build.
// An extension must not call Extend for its own scene while the loop runs, since push_back may
// move the vector being walked.
ContentScenes::Builder WithExtensions(std::string name, void (*basic)(engine::Scene&)) {
    return [name, basic](engine::Scene& scene) {
        basic(scene);
        auto it = Extensions().find(name);
        if (it == Extensions().end()) return;
        for (const auto& extend : it->second) extend(scene);
    };
}

}  // namespace

// BasicLoginUI does nothing when it finds no scene controller, so these objects have to exist
// before a login screen can start a load.
void ContentScenes::BuildPersistent(engine::Scene& scene) {
    scene.CreateObject("MainThreadExecutor")->AddComponent<MainThreadExecutor>();
    scene.CreateObject("SaveLoadManager")->AddComponent<SaveLoadManager>();
    scene.CreateObject("SceneControllerManager")->AddComponent<SceneControllerManager>();
}

void ContentScenes::RegisterAll() {
    engine::SceneManager::RegisterScene(SceneNameText(SceneName::LoginScene),
                                        WithExtensions(SceneNameText(SceneName::LoginScene), &BuildLogin));
    engine::SceneManager::RegisterScene(SceneNameText(SceneName::MuseumScene),
                                        WithExtensions(SceneNameText(SceneName::MuseumScene), &BuildMuseum));
    engine::SceneManager::RegisterScene(SceneNameText(SceneName::GameScene),
                                        WithExtensions(SceneNameText(SceneName::GameScene), &BuildRuins));
    engine::SceneManager::RegisterScene(
        SceneNameText(SceneName::StartGameScene),
        WithExtensions(SceneNameText(SceneName::StartGameScene), &BuildStartGame));
}

// The name must equal the SceneNameText of a registered scene. Any other name is stored without an
// error and its builder is not run by these scenes.
void ContentScenes::Extend(const std::string& sceneName, Builder builder) {
    Extensions()[sceneName].push_back(std::move(builder));
}

// Builders already registered stay valid, since they hold only the name and look the map up again;
// they then make just the basic screen.
void ContentScenes::ClearExtensions() { Extensions().clear(); }

// Returned by reference so that callers can assign to it. An empty function tests false in
// BuildLogin, which then falls back to BasicLoginUI.
ContentScenes::LoginScreenFactory& ContentScenes::LoginScreen() {
    static LoginScreenFactory factory;
    return factory;
}

GameObject* ContentScenes::MakeCanvas(engine::Scene& scene, const std::string& name, int sortingOrder) {
    auto* root = scene.CreateObject(name);
    root->AddComponent<engine::RectTransform>();
    root->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    return root;
}

engine::Text* ContentScenes::MakeText(GameObject* parent, const std::string& name, const std::string& text,
                                      float fontSize, float x, float y, float w, float h) {
    auto* o = GameObject::Create(name, parent);
    o->AddComponent<engine::RectTransform>();
    Place(o, x, y, w, h);
    auto* label = o->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = engine::TextAnchor::MiddleCenter;
    return label;
}

engine::Button* ContentScenes::MakeButton(GameObject* parent, const std::string& name,
                                          const std::string& label, float x, float y, float w, float h) {
    auto* o = GameObject::Create(name, parent);
    o->AddComponent<engine::RectTransform>();
    Place(o, x, y, w, h);
    auto* image = o->AddComponent<engine::Image>();
    image->color = Color{196, 160, 92};
    image->cornerRadius = 24;
    auto* button = o->AddComponent<engine::Button>();
    // The label is a child of the button's own size at offset 0, 0, so a 520 x 150 button gets a
    // 520 x 150 text box centred on it.
    auto* text = MakeText(o, "Text", label, 48, 0, 0, w, h);
    text->color = Color{30, 22, 12};
    return button;
}

namespace {
// Scene builders other subsystems add.
[[maybe_unused]] const bool kReset =
    engine::AddResetHook(engine::ResetStage::Game, [] { ContentScenes::ClearExtensions(); });
}  // namespace
