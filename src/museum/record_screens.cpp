/*
 * Ties the record screens and the dialogues to scenes, buttons and script commands. Register
 * stores prefabs and callbacks up front; the scene callbacks then build a dialogue canvas and
 * manager for the museum or the ruins. The museum's buttons and the open-screen command both go
 * through OpenScreen, which leaves the opening to GlobalHintManager. DialogueManager::momentsOn is
 * the shared switch: it is read when a moment comes up, so the story command can change it during
 * a run.
 */
#include "museum/record_screens.hpp"

#include <string>

#include "core/content_scenes.hpp"
#include "core/model/config_enums.hpp"
#include "engine/resources/resources.hpp"
#include "engine/runtime/scene.hpp"
#include "engine/runtime/script.hpp"
#include "museum/archives_ui.hpp"
#include "museum/museum_ui.hpp"
#include "museum/museum_view.hpp"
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

// The ruins' first-exploration moment, tried once the scene has started. The museum's arrival
// moments are tried by its view control when it starts.
class RuinsDialogueMoment : public engine::Component {
  protected:
    void Start() override {
        // Read once, at the start of the scene: turning the switch on later does not bring this
        // moment back.
        if (!DialogueManager::momentsOn) return;
        if (auto* m = DialogueManager::Instance()) m->TryTrigger(DialogueTriggerType::FirstEnterExplore);
    }
};

// The screen's prefab under its path, built by its own Build.
template <class Screen>
void RegisterScreen() {
    // A prefab already under the path is kept, so registering again changes nothing.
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
    // Added after the manager, on the same object, so there is a manager to ask when its Start
    // runs.
    if (ruins) o->AddComponent<RuinsDialogueMoment>();
}

// The museum screen's buttons of these screens: the archives, the wish screen and the details
// over the curator's avatar.
void AttachMuseumButtons() {
    // The buttons drop OpenScreen's result, so a press that opens nothing passes silently.
    MuseumUI::AttachScreen("ArchivesBtn", [] { record_screens::OpenScreen("archives"); });
    MuseumUI::AttachScreen("WishBtn", [] { record_screens::OpenScreen("wish"); });
    MuseumUI::AttachScreen("PlayerDetailsBtn", [] { record_screens::OpenScreen("player-info"); });
}

// Reads args[0] without a check, relying on the argument counts given in RegisterScriptCommands. A
// word other than on or off fails and leaves the switch as it was.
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
    // Gives the opened screen a frame before the script's next line.
    co_await engine::NextFrame{};
}

}  // namespace

namespace record_screens {

void Register(bool scripted) {
    // Scripted runs begin with the moments off, so no dialogue opens by itself over the script
    // until it says "story on".
    DialogueManager::momentsOn = !scripted;
    TaskUI::Register();
    RegisterScreen<ArchivesUI>();
    RegisterScreen<PlayerInfoUI>();
    RegisterScreen<WishUI>();
    // The player is looked up at each call, since it may not exist at registration; without one
    // the call does nothing.
    DialogueManager::ExplorerInput() = [](bool held) {
        if (Player* p = Player::Instance()) p->PlayerInputIsDisabled = held;
    };
    // The switch is tested inside the callback, so its value when the museum starts counts, not
    // its value now.
    MuseumViewControl::tryArrivalDialogues = [] {
        if (DialogueManager::momentsOn) DialogueManager::MuseumArrival();
    };
    ContentScenes::Extend("MuseumScene", [](engine::Scene& scene) {
        BuildDialogue(scene, false);
        AttachMuseumButtons();
    });
    ContentScenes::Extend("GameScene", [](engine::Scene& scene) { BuildDialogue(scene, true); });
}

// True only when the hint manager returned a screen; no manager or an unknown name gives false.
// The name must not be null, because it is copied into a string, and it must match exactly.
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
    // One test covers both commands, because they are registered together.
    if (engine::ScriptCommands::Has("open-screen")) return;
    engine::ScriptCommands::Register("open-screen", OpenScreenCommand, 1, 1,
                                     "open-screen archives|player-info|wish");
    engine::ScriptCommands::Register("story", StoryCommand, 1, 1, "story on|off");
}

}  // namespace record_screens
