/*
 * Starts the load sequence from the login screen, once on the first frame and again on a click,
 * and shows the version.
 */
#include "core/basic_login_ui.hpp"

#include <string>

#include "core/model/settings.hpp"
#include "core/scene_controller_manager.hpp"
#include "engine/ui/widgets.hpp"

void BasicLoginUI::Awake() {
    if (auto* button = loginBtn.get()) {
        button->onClick.AddListener([] {
            if (auto* controller = SceneControllerManager::Instance()) controller->LoadGame();
        });
    }
    if (auto* text = versionText.get()) text->text = std::string("v") + Settings::version;
}

void BasicLoginUI::Start() {
    StartRoutine(RestButton());
    if (auto* controller = SceneControllerManager::Instance()) controller->LoadGame();
}

engine::Routine BasicLoginUI::RestButton() {
    if (auto* button = loginBtn.get()) button->interactable = false;
    co_await engine::WaitForSeconds{3.0f};
    // Fetched again after the wait, because a pointer kept across the suspension could outlive the
    // button.
    if (auto* button = loginBtn.get()) button->interactable = true;
}
