#pragma once
// The start-game screen shown after the game is over: one button that starts a new game.
#include "engine/runtime/object.hpp"

namespace engine {
class Button;
class Text;
}  // namespace engine

class StartGameSceneUI : public engine::Component {
  public:
    engine::Ref<engine::Button> startGameBtn;
    engine::Ref<engine::Text> versionText;

    StartGameSceneUI() = default;
    // The screen's parts are known when it is created, so that Awake can wire them.
    StartGameSceneUI(engine::Button* button, engine::Text* version)
        : startGameBtn(button), versionText(version) {}

    void OnStartClicked();

  protected:
    void Awake() override;
};
