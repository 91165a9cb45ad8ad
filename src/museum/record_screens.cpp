#include "museum/record_screens.hpp"

#include <string>

#include "core/content_scenes.hpp"
#include "core/model/config_enums.hpp"
#include "engine/resources/resources.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/runtime/script.hpp"
#include "museum/archives_ui.hpp"
#include "museum/player_info_ui.hpp"
#include "museum/task_ui.hpp"
#include "museum/wish_ui.hpp"
#include "ruins/player.hpp"
#include "ui/dialogue_manager.hpp"
#include "ui/dialogue_ui.hpp"
#include "ui/global_hint_manager.hpp"

using engine::GameObject;

namespace {

// Above the scene's screens, below the hint manager's popups and toasts.
constexpr int kDialogueSortingOrder = 800;

// Tries the scene's dialogue moments once the scene has started.
class DialogueMoments : public engine::Component {
  public:
    bool ruins = false;

  protected:
    void Start() override {
        if (!DialogueManager::momentsOn) return;
        if (ruins) {
            if (auto* m = DialogueManager::Instance()) m->TryTrigger(DialogueTriggerType::FirstEnterExplore);
        } else {
            DialogueManager::MuseumArrival();
        }
    }
};

// The screen's prefab under its path, built by its own Build.
template <class Screen>
void RegisterScreen() {
    if (!engine::Resources::Exists(Screen::kPrefabPath))
        engine::Resources::RegisterPrefab(Screen::kPrefabPath,
                                          [](GameObject* parent) { return Screen::Build(parent); });
}

void BuildDialogue(engine::Scene& scene, bool ruins) {
    GameObject* canvas = ContentScenes::MakeCanvas(scene, "DialogueCanvas", kDialogueSortingOrder);
    DialogueUI* view = DialogueUI::Build(canvas);
    GameObject* o = scene.CreateObject("DialogueManager");
    auto* manager = o->AddComponent<DialogueManager>();
    manager->view = view;
    o->AddComponent<DialogueMoments>()->ruins = ruins;
}

engine::Routine StoryCommand(engine::ScriptContext& ctx, const engine::ScriptLine& line) {
    if (line.args[0] == "on" || line.args[0] == "off")
        DialogueManager::momentsOn = line.args[0] == "on";
    else
        ctx.Fail("on|off", line.args[0]);
    co_return;
}

engine::Routine OpenScreenCommand(engine::ScriptContext& ctx, const engine::ScriptLine& line) {
    if (!record_screens::OpenScreen(line.args[0].c_str()))
        ctx.Fail("archives|player-info|wish", line.args[0]);
    co_await engine::NextFrame{};
}

}  // namespace

namespace record_screens {

void Register(bool scripted) {
    DialogueManager::momentsOn = !scripted;
    TaskUI::Register();
    RegisterScreen<ArchivesUI>();
    RegisterScreen<PlayerInfoUI>();
    RegisterScreen<WishUI>();
    DialogueManager::ExplorerInput() = [](bool held) {
        if (Player* p = Player::Instance()) p->PlayerInputIsDisabled = held;
    };
    ContentScenes::Extend("MuseumScene", [](engine::Scene& scene) { BuildDialogue(scene, false); });
    ContentScenes::Extend("GameScene", [](engine::Scene& scene) { BuildDialogue(scene, true); });
}

bool OpenScreen(const char* name) {
    GlobalHintManager* hints = GlobalHintManager::Instance();
    if (!hints) return false;
    const std::string n = name;
    if (n == "archives") return hints->OpenArchivesUI() != nullptr;
    if (n == "player-info") return hints->OpenPlayerInfoUI() != nullptr;
    if (n == "wish") return hints->OpenWishUI() != nullptr;
    return false;
}

void RegisterScriptCommands() {
    if (engine::ScriptCommands::Has("open-screen")) return;
    engine::ScriptCommands::Register("open-screen", OpenScreenCommand, 1, 1,
                                     "open-screen archives|player-info|wish");
    engine::ScriptCommands::Register("story", StoryCommand, 1, 1, "story on|off");
}

}  // namespace record_screens
