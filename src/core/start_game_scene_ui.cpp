/*
 * Wires the start button to the game load and fills in the version label, skipping whichever
 * widget is absent.
 */
#include "core/start_game_scene_ui.hpp"

#include <string>

#include "core/model/settings.hpp"
#include "core/scene_controller_manager.hpp"
#include "engine/ui/widgets.hpp"

void StartGameSceneUI::Awake() {
    if (auto* button = startGameBtn.get()) button->onClick.AddListener([this] { OnStartClicked(); });
    if (auto* text = versionText.get()) text->text = std::string("v") + Settings::version;
}

void StartGameSceneUI::OnStartClicked() {
    // Disabled before loading, so a second click cannot start another load.
    if (auto* button = startGameBtn.get()) button->interactable = false;
    if (auto* controller = SceneControllerManager::Instance()) controller->LoadGame();
}
